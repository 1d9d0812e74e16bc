#include "platform/ini/IniFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// A start clears what saves that were killed left beside Config.ini while another run of the program may be saving
// it: the two meet at the new text of that save, which its lock keeps. Here they meet where they are closest: the
// removal runs while the save puts its new text on the disk, and each leftover is looked at as it is unlinked.

namespace {

// Runs once, in place of the next fsync of a regular file: the save's, its new text written and still to be renamed.
std::function<void()> g_duringSync;

// Leftovers unlinked with no lock held on them: something removed a file whose lock it did not hold.
QStringList g_unlinkedUnlocked;

bool isNewText(const char* path)
{
    return QByteArray(path).contains(".ini.new-");
}

// Whether another open of `path` finds it locked, as the save's and the removal's locks are taken.
bool lockedByAnother(const char* path)
{
    const int probe = ::open(path, O_RDONLY | O_CLOEXEC);
    if (probe < 0)
        return false;
    const bool locked = ::flock(probe, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(probe);
    return locked;
}

} // namespace

// Stands in for the system's fsync in this test program, which the settings file's save calls.
extern "C" int fsync(int fd)
{
    struct stat st = {};
    if (g_duringSync && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const std::function<void()> during = std::exchange(g_duringSync, {});
        during();
    }
    using Sync = int (*)(int);
    static const auto real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

// Stands in for the system's unlink: the one who removes a save's new text holds its lock as it does.
extern "C" int unlink(const char* path)
{
    if (isNewText(path) && !lockedByAnother(path))
        g_unlinkedUnlocked << QString::fromLocal8Bit(path);
    using Unlink = int (*)(const char*);
    static const auto real = reinterpret_cast<Unlink>(::dlsym(RTLD_NEXT, "unlink"));
    return real(path);
}

using ini::IniFile;

class TestIniLeftovers final : public QObject
{
    Q_OBJECT

private:
    static QByteArray readBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private Q_SLOTS:
    void cleanup()
    {
        g_duringSync = {};
        g_unlinkedUnlocked.clear();
    }

    // The save of this moment keeps its new text, takes the file's place with it, and leaves nothing beside it; the
    // leftovers of killed saves go.
    void aSaveKeepsItsNewTextFromTheRemoval()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        writeBytes(path, "[Page]\nTheme=1\n");
        writeBytes(dir.filePath("Config.ini.new-killed1"), "[Page]\nTheme=");
        writeBytes(dir.filePath("Config.ini.new-killed2"), "[Pa");
        QStringList stuck{QStringLiteral("not run")};
        g_duringSync = [&] { stuck = IniFile::removeLeftovers(path); };

        const ini::IniResult saved = ini::writeIniValue(path, "Page", "Theme", "2");

        QVERIFY2(saved.ok(), qPrintable(saved.errorText()));
        QCOMPARE(stuck, QStringList());
        QCOMPARE(readBytes(path), QByteArray("[Page]\nTheme=2\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Config.ini"});
        QCOMPARE(g_unlinkedUnlocked, QStringList());
    }

    // A leftover is unlinked under the lock the removal took on it: a save that opened it in the moment before is
    // kept from taking it, and makes its text under another name.
    void aLeftoverIsRemovedUnderItsLock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        writeBytes(path, "[Page]\nTheme=1\n");
        writeBytes(dir.filePath("Config.ini.new-killed"), "[Page]\nTheme=");

        QCOMPARE(IniFile::removeLeftovers(path), QStringList());

        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Config.ini"});
        QCOMPARE(g_unlinkedUnlocked, QStringList());
    }
};

QTEST_APPLESS_MAIN(TestIniLeftovers)
#include "test_inileftovers.moc"
