/*
 * Tests IniFile, a parser that keeps a file's lines as they were, together with readIniValue and
 * writeIniValue, which load, change and save a file on disk. Reads are checked from bytes in
 * memory with fromBytes. Writes go through real files in temporary folders, and afterwards the
 * exact bytes are compared to show that only the touched line changed. A failure comes back as an
 * IniResult whose kind names an IniError and whose errorText says why. AsUnprivilegedUser and
 * FullDisk set up the permission and disk-space failures, and tests that cannot drop privileges
 * are skipped.
 */
#include "platform/ini/IniFile.h"
#include "support/AsUnprivilegedUser.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using ini::IniError;
using ini::IniFile;

class TestIniFile final : public QObject
{
    Q_OBJECT

private:
    static QByteArray readBytes(const QString& path)
    {
        QFile file(path);
        // A missing or unreadable file reads as an empty array, which lets tests compare a file
        // that must not exist with an empty "before".
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // A QVERIFY failure here returns only from this helper, not from the calling test.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private Q_SLOTS:
    void readRules_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("value");

        // One file serves most rows: [Page] holds keys with odd spacing, a one-blank value, a
        // comment line and a value with a second equals sign, and [Else] holds KEYS, which must
        // not be found under Page.
        const QByteArray page = "[Page]\nLANGUAGE=English\nM_Auto=TRUE\n  Theme  =  1  \nblank= \n; MAX_RECORD=9\n"
                                "Eq=a=b\n[Else]\nKEYS=,\n";
        QTest::newRow("exact") << page << "Page"
                               << "LANGUAGE" << true << "English";
        QTest::newRow("section in other case") << page << "PAGE"
                                               << "LANGUAGE" << true << "English";
        QTest::newRow("key in other case") << page << "Page"
                                           << "m_auto" << true << "TRUE";
        QTest::newRow("blanks around name and value") << page << "Page"
                                                      << "Theme" << true << "1";
        // The value is trimmed, so a single blank leaves nothing, yet the key still counts as
        // present.
        QTest::newRow("value of one blank reads empty") << page << "Page"
                                                        << "blank" << true << "";
        QTest::newRow("comment is no key") << page << "Page"
                                           << "MAX_RECORD" << false << "";
        // Only the first equals sign splits the line, so "Eq=a=b" gives the value "a=b".
        QTest::newRow("value keeps later equals sign") << page << "Page"
                                                       << "Eq" << true << "a=b";
        QTest::newRow("missing key") << page << "Page"
                                     << "Nothing" << false << "";
        QTest::newRow("key of another section") << page << "Page"
                                                << "KEYS" << false << "";
        QTest::newRow("missing section") << page << "Col"
                                         << "Col_Cont" << false << "";
        QTest::newRow("empty file") << QByteArray() << "Page"
                                    << "LANGUAGE" << false << "";
        // Here x=0 stands before any header, [Page] holds Theme twice, and [PAGE] repeats the
        // first section in another case.
        const QByteArray twice = "x=0\n[Page]\nTheme=1\nTheme=2\n[else]\nKEYS=,\n[PAGE]\nTheme=3\nM_FILE=TRUE\n";
        QTest::newRow("repeated key: the first") << twice << "Page"
                                                 << "Theme" << true << "1";
        // The second [PAGE] block is ignored as a whole, so M_FILE under it is not found even
        // though no other block holds it.
        QTest::newRow("repeated section: only the first counts") << twice << "page"
                                                                 << "M_FILE" << false << "";
        // The lower-case [else] header is matched by "Else", and a section that follows a repeated
        // one is still read normally.
        QTest::newRow("section after a repeated one") << twice << "Else"
                                                      << "keys" << true << ",";
        // A key before any header belongs to no section, not even to one named by the empty
        // string.
        QTest::newRow("line before any section") << twice << ""
                                                 << "x" << false << "";
        QTest::newRow("CRLF lines") << QByteArray("[Page]\r\nTheme=2\r\n") << "Page"
                                    << "Theme" << true << "2";
        // The UTF-8 byte order mark at the very start is skipped, so the first header is still
        // read.
        QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF[Page]\nTheme=0\n") << "Page"
                                   << "Theme" << true << "0";
        // Files put one after the other, each behind its mark.
        const QByteArray joined = "[A]\nx=1\n\xEF\xBB\xBF; note\n\xEF\xBB\xBF[Page]\nTheme=0\n";
        // A mark at the start of a later line is skipped as well, so the header behind it is
        // found.
        QTest::newRow("a header behind a mark in the file") << joined << "Page"
                                                            << "Theme" << true << "0";
        // Here the mark stands before a comment line; the line stays a comment, so no key spelled
        // with the mark and the comment text exists.
        QTest::newRow("a comment behind a mark in the file")
            << joined << "A" << QStringLiteral("\uFEFF; note") << false << "";
        // Saved as "Unicode" by a Windows editor; the profile functions read these too.
        const QString utf16Text = QStringLiteral("[Page]\r\nTheme=2\r\n");
        // A UTF-16 byte order mark makes the file decode as UTF-16 in the byte order the mark
        // gives.
        QTest::newRow("UTF-16 LE with BOM")
            << QByteArray(QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(utf16Text))
            << "Page"
            << "Theme" << true << "2";
        QTest::newRow("UTF-16 BE with BOM")
            << QByteArray(QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom).encode(utf16Text))
            << "Page"
            << "Theme" << true << "2";
        const QString longValue(200, QLatin1Char('x'));
        // A long value comes back whole; 200 characters is the length tested.
        QTest::newRow("200 characters are not cut")
            << ("[DataBase]\nDATABASE_NAME=" + longValue.toUtf8() + "\n") << "DataBase"
            << "DATABASE_NAME" << true << longValue;
    }

    void readRules()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(bool, found);
        QFETCH(QString, value);

        // fromBytes returns a result, and value() takes the parsed file, which every row expects
        // to succeed.
        const IniFile file = IniFile::fromBytes(content).value();
        QCOMPARE(file.hasKey(section, key), found);
        // value gives an empty string for an absent key, so found and value are checked together.
        QCOMPARE(file.value(section, key), value);
    }

    void missingFileReadsEmpty()
    {
        QTemporaryDir dir;
        const auto file = IniFile::load(dir.filePath("none.ini"));
        // A missing file loads as an empty file, not as an error, and readIniValue on it gives an
        // empty string.
        QVERIFY(file.ok());
        QVERIFY(file->sectionNames().isEmpty());
        QCOMPARE(ini::readIniValue(dir.filePath("none.ini"), "Page", "Theme").value(), QString());
    }

    void writeRules_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        const QByteArray two = "; settings\n[Page]\nLanguage=English\nTheme=1\n\n[Else]\nKEYS=,\n";
        // Matching ignores case, and the section and key keep the spelling the file had:
        // "Language", not "LANGUAGE".
        QTest::newRow("replace in place, spelling kept")
            << two << "PAGE"
            << "LANGUAGE"
            << "GB2312" << QByteArray("; settings\n[Page]\nLanguage=GB2312\nTheme=1\n\n[Else]\nKEYS=,\n");
        // A new key goes after the section's last key line and before the blank line that
        // separates it from the next header.
        QTest::newRow("add at end of section, before the blank line")
            << two << "Page"
            << "M_Auto"
            << "TRUE" << QByteArray("; settings\n[Page]\nLanguage=English\nTheme=1\nM_Auto=TRUE\n\n[Else]\nKEYS=,\n");
        QTest::newRow("add to last section") << two << "else"
                                             << "TC_TOP"
                                             << "0"
                                             << QByteArray("; settings\n[Page]\nLanguage=English\nTheme=1\n\n"
                                                           "[Else]\nKEYS=,\nTC_TOP=0\n");
        // A new section is appended at the end of the file with no blank line before it.
        QTest::newRow("add section at end of file")
            << two << "Col"
            << "Col_Frm"
            << "16777215"
            << QByteArray("; settings\n[Page]\nLanguage=English\nTheme=1\n\n[Else]\nKEYS=,\n[Col]\nCol_Frm=16777215\n");
        QTest::newRow("empty file") << QByteArray() << "Page"
                                    << "Theme"
                                    << "1" << QByteArray("[Page]\nTheme=1\n");
        // An empty value is written as the key and an equals sign alone.
        QTest::newRow("empty value") << two << "Page"
                                     << "Theme"
                                     << ""
                                     << QByteArray("; settings\n[Page]\nLanguage=English\nTheme=\n\n[Else]\nKEYS=,\n");
        // The replaced line keeps the file's CRLF line end.
        QTest::newRow("CRLF kept") << QByteArray("[Page]\r\nTheme=1\r\n") << "Page"
                                   << "Theme"
                                   << "2" << QByteArray("[Page]\r\nTheme=2\r\n");
        // A commented line is not a key, so it stays and the new key line is added after it.
        QTest::newRow("commented key is not replaced") << QByteArray("[Page]\n;Theme=9\n") << "Page"
                                                       << "Theme"
                                                       << "1" << QByteArray("[Page]\n;Theme=9\nTheme=1\n");
    }

    void writeRules()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);

        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        writeBytes(path, before);
        QVERIFY(ini::writeIniValue(path, section, key, value).ok());
        QCOMPARE(readBytes(path), after);
        // Reading trims, so the value read back is compared with the trimmed value that was
        // written.
        QCOMPARE(ini::readIniValue(path, section, key).value(), value.trimmed());
    }

    void writeCreatesMissingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("new.ini");
        QVERIFY(ini::writeIniValue(path, "Page", "Theme", "1").ok());
        QCOMPARE(readBytes(path), QByteArray("[Page]\nTheme=1\n"));
        // The save goes through a temporary file that must not be left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"new.ini"});
    }

    void writeIntoMissingFolderFails()
    {
        QTemporaryDir dir;
        // The missing folders are not created, and the write fails with WriteFailed.
        const ini::IniResult result = ini::writeIniValue(dir.filePath("no/such/x.ini"), "Page", "Theme", "1");
        QCOMPARE(result.kind(), IniError::WriteFailed);
    }

    // A file the user may not write, or one in a folder the user may not write, is told apart from a write that
    // went wrong, and stays exactly as it was, whoever else could have replaced it.
    void readOnlyIsToldApart_data()
    {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("folderMode");
        QTest::newRow("read-only file") << 0444 << 0755;
        QTest::newRow("read-only folder") << 0644 << 0555;
    }

    void readOnlyIsToldApart()
    {
        QFETCH(int, fileMode);
        QFETCH(int, folderMode);
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        writeBytes(path, "[Page]\nTheme=1\n");
        QVERIFY(AsUnprivilegedUser::handOver(dir.path()));
        // 0444 makes the file read-only for everyone; 0555 makes the folder unwritable, so no file
        // can be made or renamed in it.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)) == 0);
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(folderMode)) == 0);
        ini::IniResult written;
        {
            AsUnprivilegedUser user;
            if (!user.ok())
                QSKIP("cannot drop privileges to make a file read-only");
            written = ini::writeIniValue(path, "Page", "Theme", "2");
        }
        // Write permission on the folder is restored before the checks so the folder can be listed
        // and later removed with dir.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0700) == 0);
        QCOMPARE(written.kind(), IniError::ReadOnly);
        QCOMPARE(readBytes(path), QByteArray("[Page]\nTheme=1\n"));
        // The listing shows that no temporary file was left beside Config.ini.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Config.ini"});
    }

    // A rewrite keeps the mode the file had, also where only root may write it: the temporary file that takes its
    // place is given that mode, not one made from what the writer may do.
    void rewriteKeepsTheMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("read-only for all") << 0444;
        QTest::newRow("read-only for its owner alone") << 0400;
        QTest::newRow("private") << 0600;
        QTest::newRow("written by its group") << 0664;
    }

    void rewriteKeepsTheMode()
    {
        QFETCH(int, mode);
        // Without the owner's write bit only a process with effective user id 0 may write the
        // file, so such rows are skipped for everyone else.
        if ((mode & S_IWUSR) == 0 && ::geteuid() != 0)
            QSKIP("only root rewrites a read-only file");
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        writeBytes(path, "[Page]\nTheme=1\n");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
        QVERIFY(ini::writeIniValue(path, "Page", "Theme", "2").ok());
        QCOMPARE(readBytes(path), QByteArray("[Page]\nTheme=2\n"));
        struct stat written = {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &written) == 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits, so the mode must match exactly.
        QCOMPARE(int(written.st_mode & 07777), mode);
    }

    // With no room on the disk the write fails and says why, and the file is exactly as it was, with nothing
    // half-written beside it: the old text stays until the new one is whole on the disk.
    void aFullDiskLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("key");
        QTest::newRow("value changed") << QByteArray("[Page]\nTheme=1\nMAX_RECORD=46\n") << "MAX_RECORD";
        QTest::newRow("key added") << QByteArray("[Page]\nTheme=1\n") << "MAX_RECORD";
        // With no file yet, the failed save must leave no Config.ini at all, not even an empty or
        // partial one.
        QTest::newRow("no file yet") << QByteArray() << "MAX_RECORD";
    }

    void aFullDiskLeavesTheFileAsItWas()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, key);
        QTemporaryDir dir;
        FullDisk disk(dir.path());
        const QString path = dir.filePath("Config.ini");
        if (!before.isEmpty())
            writeBytes(path, before);
        // The listing is taken before the disk is filled, so the filler is the only new name
        // expected afterwards.
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        QVERIFY(disk.fill());

        const ini::IniResult written = ini::writeIniValue(path, "Page", key, "20");

        QVERIFY(!written);
        // On a real file system the error is NoSpace; otherwise the test expects only WriteFailed.
        QCOMPARE(written.kind(), disk.isFileSystem() ? IniError::NoSpace : IniError::WriteFailed);
        QVERIFY(!written.errorText().isEmpty());
        // With no file before, none may exist afterwards; readBytes on the absent file gives an
        // empty array, which matches the empty "before".
        QCOMPARE(QFileInfo::exists(path), !before.isEmpty());
        QCOMPARE(readBytes(path), before);
        QStringList after = QDir(dir.path()).entryList(QDir::Files);
        after.removeOne(FullDisk::fillerName());
        QCOMPARE(after, files);
    }

    // Config.ini kept elsewhere behind a link: the file it names takes the new text, and the link stays a link.
    void aLinkIsFollowed()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath("kept.ini");
        const QString link = dir.filePath("Config.ini");
        writeBytes(real, "[Page]\nTheme=1\n");
        QVERIFY(QFile::link(real, link));
        QVERIFY(ini::writeIniValue(link, "Page", "Theme", "2").ok());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readBytes(real), QByteArray("[Page]\nTheme=2\n"));
        // The System filter counts the link as well as the file, so two entries means no temporary
        // file was left and the link was not replaced by a plain file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<IniError>("error");

        QTest::newRow("line feed in value") << "Page"
                                            << "Theme"
                                            << "1\n[Evil]" << IniError::LineBreakInValue;
        // A lone carriage return counts as a line break too.
        QTest::newRow("carriage return in value") << "Page"
                                                  << "Theme"
                                                  << "1\rX=2" << IniError::LineBreakInValue;
        QTest::newRow("CRLF in value") << "Page"
                                       << "Theme"
                                       << "1\r\nKey=2" << IniError::LineBreakInValue;
        // A key of one blank trims to nothing and counts as empty.
        QTest::newRow("empty key") << "Page"
                                   << " "
                                   << "1" << IniError::InvalidName;
        QTest::newRow("equals sign in key") << "Page"
                                            << "a=b"
                                            << "1" << IniError::InvalidName;
        QTest::newRow("line break in key") << "Page"
                                           << "a\nb"
                                           << "1" << IniError::InvalidName;
        QTest::newRow("empty section") << ""
                                       << "Theme"
                                       << "1" << IniError::InvalidName;
        QTest::newRow("bracket in section") << "Pa]ge"
                                            << "Theme"
                                            << "1" << IniError::InvalidName;
        // A NUL byte in an 8-bit file makes the whole file unreadable: the next start would set it aside.
        QTest::newRow("NUL in value") << "Page"
                                      << "Theme" << QStringView(u"1\u0000x", 3).toString() << IniError::NulInValue;
        // A NUL in a key or a section is reported as InvalidName, not as NulInValue.
        QTest::newRow("NUL in key") << "Page" << QStringView(u"The\u0000me", 6).toString() << "1"
                                    << IniError::InvalidName;
        QTest::newRow("NUL in section") << QStringView(u"Pa\u0000ge", 5).toString() << "Theme"
                                        << "1" << IniError::InvalidName;
        // Half of a character of two UTF-16 units is no text any encoding of the file can hold: UTF-8 would write
        // '?' in its place, UTF-16 a file that no longer reads.
        const QString high(QChar(0xD83D));
        const QString low(QChar(0xDE00));
        QTest::newRow("first half of a character in value")
            << "Page"
            << "Theme" << QStringLiteral("1") + high + u'x' << IniError::UnpairedSurrogateInValue;
        QTest::newRow("second half of a character in value")
            << "Page"
            << "Theme" << low + QStringLiteral("1") << IniError::UnpairedSurrogateInValue;
        QTest::newRow("halves in the wrong order in value")
            << "Page"
            << "Theme" << low + high << IniError::UnpairedSurrogateInValue;
        // A leading U+FEFF is skipped at the start of a line on read, so what follows would read
        // as the header [Else].
        QTest::newRow("a key that would read as a section")
            << "Page" << QStringLiteral("\uFEFF[Else]") << "1" << IniError::InvalidName;
        // With both marks skipped on read, nothing would be left of the key.
        QTest::newRow("a key of marks alone")
            << "Page" << QStringLiteral("\uFEFF\uFEFF") << "1" << IniError::InvalidName;
        QTest::newRow("a key that would read as a comment")
            << "Page" << QStringLiteral("\uFEFF;x") << "1" << IniError::InvalidName;
        // A lone first half at the end of a key is refused as InvalidName, while in a value the
        // same half gives UnpairedSurrogateInValue.
        QTest::newRow("half of a character at the end of a key")
            << "Page" << QStringLiteral("Theme") + high << "1" << IniError::InvalidName;
        QTest::newRow("half of a character in section") << QStringLiteral("Pa") + low + QStringLiteral("ge") << "Theme"
                                                        << "1" << IniError::InvalidName;
    }

    void refusals()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(IniError, error);

        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        const QByteArray before = "[Page]\nTheme=1\n";
        writeBytes(path, before);
        const ini::IniResult written = ini::writeIniValue(path, section, key, value);
        QVERIFY(!written.ok());
        QCOMPARE(written.kind(), error);
        // The refused write leaves the file on disk untouched.
        QCOMPARE(readBytes(path), before);
        IniFile file = IniFile::fromBytes(before).value();
        // setValue on a file in memory applies the same checks as writeIniValue and gives the same
        // error.
        const ini::IniResult set = file.setValue(section, key, value);
        QVERIFY(!set.ok());
        QCOMPARE(set.kind(), error);
        // toBytes of a file left unchanged gives back its original bytes exactly.
        QCOMPARE(file.toBytes(), before);
    }

    // Text of the whole of Unicode is kept: a character of two UTF-16 units, and U+FEFF, which begins a UTF-8 file
    // as its byte order mark, at the start of a key's line.
    void namesAndValuesReadBack_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const QString mark(QChar(0xFEFF));
        // A character beyond the first plane, held in a QString as two UTF-16 units.
        const QString laugh = QStringLiteral("\U0001F600");
        const QByteArray utf8 = "[Page]\nTheme=1\n";
        // This key begins with U+FEFF, yet it must stay a key distinct from "Theme", which keeps
        // its value 1.
        QTest::newRow("U+FEFF first in a key") << utf8 << mark + QStringLiteral("Theme") << QStringLiteral("2");
        QTest::newRow("U+FEFF first in a key, in a file with a mark")
            << QByteArray("\xEF\xBB\xBF") + utf8 << mark + QStringLiteral("Theme") << QStringLiteral("2");
        // This UTF-16 file has a header but no Theme line, so the Theme check below is skipped for
        // it.
        QTest::newRow("U+FEFF first in a key, in UTF-16")
            << QByteArray(QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(u"[Page]\r\n"))
            << mark + QStringLiteral("Theme") << QStringLiteral("2");
        QTest::newRow("U+FEFF first in a value") << utf8 << QStringLiteral("Other") << mark + QStringLiteral("2");
        QTest::newRow("a character beyond the first plane") << utf8 << laugh << laugh;
    }

    void namesAndValuesReadBack()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        writeBytes(path, file);

        QVERIFY(ini::writeIniValue(path, "Page", key, value).ok());

        QCOMPARE(ini::readIniValue(path, "Page", key).value(), value);
        // A key of its own, beside the one it starts like.
        if (file.contains("Theme"))
            QCOMPARE(ini::readIniValue(path, "Page", "Theme").value(), QStringLiteral("1"));
        // Written once: a second write of the same value finds its line.
        const QByteArray written = readBytes(path);
        QVERIFY(ini::writeIniValue(path, "Page", key, value).ok());
        QCOMPARE(readBytes(path), written);
    }

    void legacyEncodingFallback()
    {
        QStringEncoder gb("GB18030");
        QVERIFY(gb.isValid());
        const QString chinese = QStringLiteral("简体中文");
        // The GB18030 bytes of the Chinese text are not valid UTF-8, which makes the loader read
        // that line in the legacy encoding.
        const QByteArray legacy = "[Page]\r\nLANGUAGE=" + QByteArray(gb.encode(chinese)) + "\r\n";

        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        writeBytes(path, legacy);
        const IniFile file = IniFile::load(path).value();
        // The loaded file is expected to report that it was read in the legacy encoding.
        QVERIFY(file.readAsLegacyEncoding());
        QCOMPARE(file.value("Page", "LANGUAGE"), chinese);

        // A write adds its line in UTF-8 and leaves the old line as it was; both read back.
        QVERIFY(ini::writeIniValue(path, "Page", "Theme", QStringLiteral("一")).ok());
        // The new line takes the file's CRLF line end, and the LANGUAGE line keeps its GB18030
        // bytes.
        QCOMPARE(readBytes(path), legacy + "Theme=" + QStringLiteral("一").toUtf8() + "\r\n");
        const IniFile reread = IniFile::load(path).value();
        QCOMPARE(reread.value("Page", "LANGUAGE"), chinese);
        QCOMPARE(reread.value("Page", "Theme"), QStringLiteral("一"));
    }

    void eachLineHasItsOwnEncoding()
    {
        QStringEncoder gb("GB18030");
        const QString path = QStringLiteral("\\data\\资料\\我的库.db");
        // Three kinds of line in one file: a UTF-8 path, a comment whose lone high byte is no
        // valid UTF-8, and a GB18030 value; each value must decode correctly whatever the lines
        // around it hold.
        const QByteArray bytes =
            "[DataBase]\r\nDATABASE_NAME=" + path.toUtf8() +
            "\r\n; caf\xE9\r\n[Page]\r\nLANGUAGE=" + QByteArray(gb.encode(QStringLiteral("简体中文"))) + "\r\n";
        const IniFile file = IniFile::fromBytes(bytes).value();
        QCOMPARE(file.value("DataBase", "DATABASE_NAME"), path);
        QCOMPARE(file.value("Page", "LANGUAGE"), QStringLiteral("简体中文"));
    }

    void untouchedLinesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");

        const QByteArray gb = QByteArray(QStringEncoder("GB18030").encode(QStringLiteral("简体中文")));
        const QByteArray utf8Path = QStringLiteral("\\data\\资料\\我的库.db").toUtf8();
        QTest::newRow("legacy comment beside a UTF-8 line")
            << ("[Page]\nTheme=1\n; caf\xE9\n[DataBase]\nDATABASE_NAME=" + utf8Path + "\n")
            << ("[Page]\nTheme=2\n; caf\xE9\n[DataBase]\nDATABASE_NAME=" + utf8Path + "\n");
        QTest::newRow("legacy value of another key")
            << ("[Page]\r\nLANGUAGE=" + gb + "\r\nTheme=1\r\n") << ("[Page]\r\nLANGUAGE=" + gb + "\r\nTheme=2\r\n");
        // The rewritten Theme line loses its own spacing and becomes "Theme=2", while the mark,
        // the blanks around the header and the spacing of x stay.
        QTest::newRow("byte order mark and odd blanks") << QByteArray("\xEF\xBB\xBF [Page] \n  Theme = 1\nx =  y  \n")
                                                        << QByteArray("\xEF\xBB\xBF [Page] \nTheme=2\nx =  y  \n");
        // Each line keeps its own line end, so the Theme line, which ended with a lone CR, still
        // does.
        QTest::newRow("mixed line ends") << QByteArray("[Page]\r\nA=1\nTheme=1\rB=2\r\n")
                                         << QByteArray("[Page]\r\nA=1\nTheme=2\rB=2\r\n");
        // Writing the value a key already has leaves even its spacing alone, so the file does not
        // change at all.
        QTest::newRow("same value, own spacing")
            << QByteArray("[Page]\n  Theme = 2 \n") << QByteArray("[Page]\n  Theme = 2 \n");
        // A missing line end after the last line is added before the new key line.
        QTest::newRow("no line end after the last line")
            << QByteArray("[Page]\nA=1") << QByteArray("[Page]\nA=1\nTheme=2\n");
        const QString utf16 = QStringLiteral("[Page]\r\nLANGUAGE=中文\r\nTheme=1\r\n");
        const QString utf16After = QStringLiteral("[Page]\r\nLANGUAGE=中文\r\nTheme=2\r\n");
        QTest::newRow("UTF-16 LE with BOM")
            << QByteArray(QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(utf16))
            << QByteArray(QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(utf16After));
        // Written back with the mark it lacked, in its own byte order: see wideTextStaysReadable.
        QTest::newRow("UTF-16 LE without BOM")
            << QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(utf16))
            << QByteArray(QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(utf16After));
        QTest::newRow("UTF-16 BE without BOM")
            << QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(utf16))
            << QByteArray(QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom).encode(utf16After));
    }

    void untouchedLinesKeepTheirBytes()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        writeBytes(path, before);
        QVERIFY(ini::writeIniValue(path, "Page", "Theme", "2").ok());
        QCOMPARE(readBytes(path), after);
        QCOMPARE(ini::readIniValue(path, "Page", "Theme").value(), QString("2"));
    }

    void utf16WithoutBomIsRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = QStringLiteral("[DataBase]\r\nDATABASE_NAME=\\data\\我的库.db\r\n");
        QTest::newRow("little endian") << QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(text));
        QTest::newRow("big endian") << QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(text));
    }

    void utf16WithoutBomIsRead()
    {
        QFETCH(QByteArray, bytes);
        // Without a mark, the reader has to tell UTF-16 and its byte order from the bytes alone.
        QCOMPARE(IniFile::fromBytes(bytes)->value("DataBase", "DATABASE_NAME"), QStringLiteral("\\data\\我的库.db"));
    }

    // UTF-16 without a mark is told by the zero bytes of its ASCII. Once a save has made Chinese most of the
    // text, those are too few: the file is written back with its mark, so that it is still read as UTF-16.
    void wideTextStaysReadable_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::newRow("little endian") << int(QStringConverter::Utf16LE);
        QTest::newRow("big endian") << int(QStringConverter::Utf16BE);
    }

    void wideTextStaysReadable()
    {
        QFETCH(int, encoding);
        // The row stores the encoding as an int, which is cast back here.
        const auto wide = QStringConverter::Encoding(encoding);
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        // The file is written without a byte order mark, so only its zero bytes show that it is
        // UTF-16.
        writeBytes(path, QStringEncoder(wide).encode(QStringLiteral("[Page]\r\nLANGUAGE=Chinese\r\nTITLE=资料\r\n")));
        // Repeated eight times, the Chinese title outweighs the ASCII, so too few zero bytes would
        // remain to show the file is UTF-16.
        const QString title = QStringLiteral("我的资料库，收藏多年的文章、笔记和摘录").repeated(8);

        QVERIFY(ini::writeIniValue(path, "Page", "TITLE", title).ok());

        const auto reread = IniFile::load(path);
        QVERIFY2(reread.ok(), qPrintable(reread.errorText()));
        QCOMPARE(reread->value("Page", "TITLE"), title);
        QCOMPARE(reread->value("Page", "LANGUAGE"), QStringLiteral("Chinese"));
        // The first two bytes must be the byte order mark, in the file's own byte order.
        QCOMPARE(readBytes(path).left(2), QByteArray(QStringEncoder(wide, QStringEncoder::Flag::WriteBom).encode(u"")));
    }

    // A save killed on the way leaves its new text beside the file: the next start removes it, but never the one
    // a save of this moment is writing, nor a file of another name.
    void leftoversOfKilledSavesAreRemoved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        writeBytes(path, "[Page]\nTheme=1\n");
        // These names must survive: an empty suffix, a different ending, an upper-case suffix and
        // another file's leftover.
        const QStringList others = {"Config.ini.new-", "Config.ini.newer", "Config.ini.new-ABC", "Other.ini.new-1a"};
        // Besides the survivors, the loop writes two leftovers that are expected to be removed and
        // one that stands for a save still running.
        for (const QString& name :
             others + QStringList{"Config.ini.new-1a2b", "Config.ini.new-zz", "Config.ini.new-busy"})
            writeBytes(dir.filePath(name), "[Page]\nTheme=");
        // The save that is writing holds its file locked until it is renamed into place.
        const int busy = ::open(QFile::encodeName(dir.filePath("Config.ini.new-busy")).constData(), O_RDONLY);
        // Both the open and the exclusive lock must succeed, or the busy file would not stand for
        // a save in progress.
        QVERIFY(busy >= 0 && ::flock(busy, LOCK_EX) == 0);

        // removeLeftovers is expected to return an empty list here.
        QCOMPARE(IniFile::removeLeftovers(path), QStringList());

        QStringList kept = others + QStringList{"Config.ini", "Config.ini.new-busy"};
        kept.sort();
        // Sorted by name, what remains is the main file, the busy file and the four other names.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), kept);
        ::close(busy);
        // Once the lock is released, a save still works and replaces the file as usual.
        QVERIFY(ini::writeIniValue(path, "Page", "Theme", "2").ok());
        QCOMPARE(readBytes(path), QByteArray("[Page]\nTheme=2\n"));
    }

    void unreadableEncodingIsNeverRewritten()
    {
        // NUL bytes in no pattern UTF-16 gives: not a text this reader knows.
        const QByteArray bytes("[Page]\nTheme=1\n\0\0\0x\n", 19);
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        writeBytes(path, bytes);
        // Both write and read refuse with UnknownEncoding, and the file's bytes are checked
        // unchanged afterwards.
        QCOMPARE(ini::writeIniValue(path, "Page", "Theme", "2").kind(), IniError::UnknownEncoding);
        const auto read = ini::readIniValue(path, "Page", "Theme");
        QCOMPARE(read.kind(), IniError::UnknownEncoding);
        // The file is not empty: it says which bytes it holds.
        QVERIFY2(read.errorText().contains("NUL bytes"), qPrintable(read.errorText()));
        QCOMPARE(readBytes(path), bytes);
    }

    void validUtf8IsNotLegacy()
    {
        // Valid UTF-8 with non-ASCII text must be read as UTF-8, not in the legacy encoding.
        const IniFile file = IniFile::fromBytes(QStringLiteral("[Page]\nLANGUAGE=中文\n").toUtf8()).value();
        QVERIFY(!file.readAsLegacyEncoding());
        QCOMPARE(file.value("Page", "LANGUAGE"), QStringLiteral("中文"));
    }

    // One file in memory through a run of changes, as the start repairs it: every read sees the writes before.
    void readsFollowChanges()
    {
        IniFile file = IniFile::fromBytes("; c\n[A]\nx=1\n; c\n\n[B]\nz=3\n").value();
        // "a" finds [A] regardless of case, and "C" adds a new section at the end of the file.
        QVERIFY(file.setValue("a", "y", "2").ok());
        QVERIFY(file.setValue("C", "w", "4").ok());
        QCOMPARE(file.value("A", "y"), QString("2"));
        QCOMPARE(file.value("B", "z"), QString("3"));
        QCOMPARE(file.value("c", "W"), QString("4"));
        file.removeKey("A", "x");
        QVERIFY(!file.hasKey("A", "x"));
        QCOMPARE(file.value("A", "y"), QString("2"));
        // Removing section A takes its header, its key, and the comment and blank line after it,
        // up to [B]; the comment before [A] stays, which gives the bytes checked below.
        file.removeSection("A");
        QVERIFY(!file.hasSection("A"));
        QCOMPARE(file.value("B", "z"), QString("3"));
        // Replacing z keeps its line in [B], above the appended [C] section.
        QVERIFY(file.setValue("B", "z", "5").ok());
        QCOMPARE(file.value("B", "z"), QString("5"));
        QCOMPARE(file.toBytes(), QByteArray("; c\n[B]\nz=5\n[C]\nw=4\n"));
    }

    void removeKeyAndSection()
    {
        IniFile file = IniFile::fromBytes("[A]\nx=1\ny=2\n[B]\nz=3\n").value();
        // Key and section are both matched regardless of case, and removing the last section
        // leaves [A] holding y alone.
        file.removeKey("a", "X");
        file.removeSection("b");
        QCOMPARE(file.toBytes(), QByteArray("[A]\ny=2\n"));
    }
};

QTEST_APPLESS_MAIN(TestIniFile)
#include "test_inifile.moc"
