#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

// The error the next fsync of a regular file fails with; 0 lets it through. The folder's fsync after the rename
// is left alone: the new text is in place by then.
int g_syncError = 0;

} // namespace

// Stands in for the system's fsync in this test program, which the settings file's save calls.
extern "C" int fsync(int fd)
{
    struct stat st = {};
    if (g_syncError != 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        errno = g_syncError;
        return -1;
    }
    using Sync = int (*)(int);
    static const auto real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

class TestIniSync final : public QObject
{
    Q_OBJECT

private:
    static QByteArray readBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void cleanup() { g_syncError = 0; }

    // Some file systems say that a write failed only when its bytes are put on the disk: a save whose text did not
    // reach the disk is a failed save, said with the system's reason, and the file stays as it was.
    void aFailedSyncFailsTheSave_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<ini::IniError>("kind");
        QTest::newRow("input/output error") << EIO << ini::IniError::WriteFailed;
        QTest::newRow("disk full") << ENOSPC << ini::IniError::NoSpace;
        QTest::newRow("quota") << EDQUOT << ini::IniError::NoSpace;
    }

    void aFailedSyncFailsTheSave()
    {
        QFETCH(int, error);
        QFETCH(ini::IniError, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        const QByteArray before = "[Page]\nTheme=1\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        g_syncError = error;

        const ini::IniResult written = ini::writeIniValue(path, "Page", "Theme", "2");

        QVERIFY(!written);
        QCOMPARE(written.kind(), kind);
        QCOMPARE(written.errorText(), QString::fromLocal8Bit(std::strerror(error)));
        QCOMPARE(readBytes(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Config.ini"});

        g_syncError = 0;
        QVERIFY(ini::writeIniValue(path, "Page", "Theme", "2").ok());
        QCOMPARE(readBytes(path), QByteArray("[Page]\nTheme=2\n"));
    }
};

QTEST_APPLESS_MAIN(TestIniSync)
#include "test_inisync.moc"
