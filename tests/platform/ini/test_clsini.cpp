/*
 * Drives clsINI against real files in a temporary folder: each test writes a file with fileWith,
 * points clsINI at it by filename, then checks lookups, edits and the exact bytes left on disk.
 * Section and key names are matched regardless of case, while the file keeps the spelling it
 * already had. Several tests check what must not happen: a missing file is not created by a
 * delete, and a file that cannot be read back as text is never rewritten.
 */
#include "platform/ini/clsINI.h"
#include "support/AsUnprivilegedUser.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using ini::clsINI;

class TestClsIni final : public QObject
{
    Q_OBJECT

private:
    // One temporary folder for the whole test object; it and every file made in it are removed
    // when the object is destroyed.
    QTemporaryDir m_dir;

    QString fileWith(const QByteArray& content)
    {
        // The static counter gives each call a fresh name, f1.ini, f2.ini and so on, so no two
        // tests share a file; a failed open is ignored and the path is still returned.
        static int counter = 0;
        const QString path = m_dir.filePath(QStringLiteral("f%1.ini").arg(++counter));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

    static QByteArray readBytes(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as an empty array, just like an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void checkIniFile()
    {
        clsINI ini;
        QVERIFY(!ini.CheckIniFile());
        QVERIFY(!ini.CheckIniFile(m_dir.filePath("missing.ini")));
        // Blanks around the filename are expected to be trimmed before the file is checked.
        ini.setFilename("  " + fileWith("") + "  ");
        QVERIFY(ini.CheckIniFile());
        QVERIFY(!ini.CheckIniFile(m_dir.path())); // a folder is no INI file
    }

    void sections()
    {
        clsINI ini;
        // A missing file gives no list at all, whereas a file without any header gives an empty
        // list.
        QVERIFY(!ini.GetAllSectionsFromInifile(m_dir.filePath("missing.ini")).has_value());
        QCOMPARE(ini.GetAllSectionsFromInifile(fileWith("; nothing\n")), QStringList());
        const QString path = fileWith("[b]\n[A]\nk=v\n[c]\n");
        QCOMPARE(ini.GetAllSectionsFromInifile(path), QStringList({"b", "A", "c"}));
        // With sorting on, names are ordered regardless of case, so "A" comes before "b".
        QCOMPARE(ini.GetAllSectionsFromInifile(path, true), QStringList({"A", "b", "c"}));
        QVERIFY(ini.CheckSection("a", path));
        QVERIFY(!ini.CheckSection("d", path));
        QVERIFY(!ini.CheckSection("a", m_dir.filePath("missing.ini")));
    }

    void keyList_data()
    {
        QTest::addColumn<bool>("withComments");
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<QStringList>("flat"); // key, value, key, value...

        // The line a=b=c comes back as key a with value b, and a line without an equals sign comes
        // back as a key with an empty value; the blank line and the keys of [T] are left out.
        QTest::newRow("plain") << false << false << QStringList({"Name", "x", "a", "b", "single", ""});
        // A comment line shows up only when comments are asked for, as a key holding the whole
        // line with an empty value.
        QTest::newRow("with comments") << true << false
                                       << QStringList({"Name", "x", ";note", "", "a", "b", "single", ""});
        // Sorting ignores case, so "Name" falls between "a" and "single".
        QTest::newRow("sorted") << false << true << QStringList({"a", "b", "Name", "x", "single", ""});
    }

    void keyList()
    {
        QFETCH(bool, withComments);
        QFETCH(bool, sorted);
        QFETCH(QStringList, flat);

        clsINI ini;
        ini.setFilename(fileWith("[S]\nName=x\n;note\na=b=c\nsingle\n\n[T]\nq=1\n"));
        QStringList got;
        for (const auto& pair : ini.GetAllKeysFromSection("S", {}, withComments, sorted))
            got << pair.first << pair.second;
        QCOMPARE(got, flat);
    }

    void keysIgnoreCase_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("plain") << QByteArray("[S]\nName=x\n");
        QTest::newRow("blanks around the equals sign") << QByteArray("[S]\nName = x\n");
        // Blanks around key and value are dropped on read, so all three rows give the value "x".
        QTest::newRow("blanks around name and value") << QByteArray("[S]\n  Name  =  x  \n");
    }

    void keysIgnoreCase()
    {
        QFETCH(QByteArray, content);
        clsINI ini;
        ini.setFilename(fileWith(content));
        ini.setSection("s");
        QVERIFY(ini.CheckKey("NAME"));
        QCOMPARE(ini.GetKeyFromSection("NAME"), QString("x"));
        QCOMPARE(ini.GetKeyFromSection("other"), QString());
        QVERIFY(!ini.CheckKey("NAME", "T"));
        ini.DeleteKeyFromSection("name");
        QVERIFY(!ini.CheckKey("NAME"));
        // The delete rewrites the file without the key line and keeps the header in its own
        // spelling.
        QCOMPARE(readBytes(ini.Filename()), QByteArray("[S]\n"));
    }

    void createAndDelete()
    {
        clsINI ini;
        const QString path = fileWith("[S]\nName=x\n");
        ini.setFilename(path);

        // CreateSection with a name already present in another case leaves the file untouched,
        // while a new name is appended at the end.
        ini.CreateSection("s");
        QCOMPARE(readBytes(path), QByteArray("[S]\nName=x\n"));
        ini.CreateSection("T");
        QCOMPARE(readBytes(path), QByteArray("[S]\nName=x\n[T]\n"));

        // Here, with no section set on the object, the file is expected to stay as it was.
        ini.DeleteAllSectionFromInifile();
        QCOMPARE(readBytes(path), QByteArray("[S]\nName=x\n[T]\n"));

        QCOMPARE(ini.SaveKey("1", "K", "T"), false);
        QCOMPARE(ini.GetKeyFromSection("k", "t"), QString("1"));
        // A value holding a line break is refused, so the earlier value "1" stays.
        ini.SaveKey("2\n[X]", "K", "T");
        QCOMPARE(ini.GetKeyFromSection("k", "t"), QString("1"));

        ini.DeleteKeyFromSection("NAME", "S");
        QVERIFY(!ini.CheckKey("Name", "S"));
        // Deleting a section drops its header and its key lines, here "[T]" together with "K=1".
        ini.DeleteSectionFromInifile("t");
        QCOMPARE(readBytes(path), QByteArray("[S]\n"));

        // CreateIniFile on an existing file leaves it empty.
        ini.CreateIniFile();
        QVERIFY(ini.CheckIniFile());
        QCOMPARE(readBytes(path), QByteArray());
        ini.DeleteIniFile();
        QVERIFY(!QFile::exists(path));
    }

    void missingFileChangesNothing()
    {
        clsINI ini;
        ini.setFilename(m_dir.filePath("absent.ini"));
        // None of these deletes on an absent file may create it; only SaveKey does, as the last
        // two lines check.
        ini.DeleteSectionFromInifile("S");
        ini.DeleteKeyFromSection("k", "S");
        ini.DeleteAllSectionFromInifile();
        QVERIFY(ini.GetAllKeysFromSection("S").isEmpty());
        QVERIFY(!QFile::exists(ini.Filename()));
        ini.SaveKey("v", "k", "S");
        QCOMPARE(ini.GetKeyFromSection("k", "S"), QString("v"));
    }

    void fileWithoutReadPermissionIsNeverReplaced()
    {
        QTemporaryDir dir;
        const auto everyone = QFileDevice::Permissions(0x7777);
        QVERIFY(QFile::setPermissions(dir.path(), everyone)); // the save could replace the file
        const QString path = dir.filePath("locked.ini");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[S]\nName=x\n");
        }
        // With only write permission for its owner the file cannot be read, so the wrapper has no
        // text to base a rewrite on.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        clsINI ini;
        ini.setFilename(path);
        {
            AsUnprivilegedUser user;
            if (!user.ok())
                QSKIP("cannot drop privileges to make a file unreadable");
            // Runs as the unprivileged user so that the missing read permission actually applies.
            ini.CreateSection("T");
        }
        // Read permission is given back before the check so that readBytes can open the file.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(readBytes(path), QByteArray("[S]\nName=x\n"));
    }

    void unreadableFileIsNeverRewritten()
    {
        // Fourteen bytes: the text followed by three NUL bytes, which make the file unreadable as
        // text.
        const QByteArray garbled("[S]\nName=x\n\0\0\0", 14);
        clsINI ini;
        ini.setFilename(fileWith(garbled));
        ini.CreateSection("T");
        ini.SaveKey("v", "k", "S");
        ini.DeleteKeyFromSection("Name", "S");
        ini.DeleteSectionFromInifile("S");
        // None of the four edits may change a single byte.
        QCOMPARE(readBytes(ini.Filename()), garbled);
    }
};

QTEST_APPLESS_MAIN(TestClsIni)
#include "test_clsini.moc"
