/*
 * Tests the body file functions. saveBodyAs and saveStoredBodyAs pick plain or rich text by the
 * name's ending and add .txt where they must. readImportFile reads a text or RTF file, finds its
 * encoding, refuses by size alone a text that would be too large, and says why a path cannot be
 * read. Before each test, init builds a two-line body with plain, bold and Chinese text. Every
 * test writes into the temporary folder m_dir, and each _data function gives the rows that its
 * test fetches.
 */
#include "documents/editor/core/BodyFiles.h"

#include "platform/rtf/RtfReader.h"
#include "support/Watchdog.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <sys/stat.h>

using namespace documents;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // Gives empty bytes when the file cannot be opened, so a missing file compares as empty
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed open is recorded as a test failure, and QVERIFY returns from this helper only.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestBodyFiles final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function, so each one starts from a fresh body: "Plain " normal,
    // "bold 中文" bold, then a second block.
    void init()
    {
        m_body = std::make_unique<QTextDocument>();
        QTextCursor cursor(m_body.get());
        cursor.insertText(QStringLiteral("Plain "));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("bold 中文"), bold);
        cursor.insertBlock();
        // An explicit empty format keeps the second line from taking the bold of the text before
        // it.
        cursor.insertText(QStringLiteral("second line"), QTextCharFormat());
    }

    // Only .txt and .rtf endings, in any case, are kept as given; any other name gets .txt
    // appended, so copy.doc becomes copy.doc.txt.
    void saveAsChoosesByTheNamesEnding_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("rich");
        QTest::newRow("txt") << "copy.txt"
                             << "copy.txt" << false;
        QTest::newRow("upper-case TXT keeps its name") << "COPY.TXT"
                                                       << "COPY.TXT" << false;
        QTest::newRow("rtf") << "copy.rtf"
                             << "copy.rtf" << true;
        QTest::newRow("Rtf") << "copy.Rtf"
                             << "copy.Rtf" << true;
        QTest::newRow("doc gets .txt added") << "copy.doc"
                                             << "copy.doc.txt" << false;
        QTest::newRow("no extension") << "copy"
                                      << "copy.txt" << false;
    }

    void saveAsChoosesByTheNamesEnding()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        QFETCH(bool, rich);
        const auto saved = saveBodyAs(*m_body, m_dir.filePath(name));
        QVERIFY(saved.ok());
        QCOMPARE(saved->path, m_dir.filePath(written));
        QCOMPARE(saved->format, rich ? SavedAs::RichText : SavedAs::PlainText);
        const QByteArray bytes = readAll(saved->path);
        // Rich output is checked only for its opening group; plain output must be the body's
        // UTF-8, with its blocks joined by a newline.
        if (rich) {
            QVERIFY(bytes.startsWith("{\\rtf"));
        } else {
            QCOMPARE(QString::fromUtf8(bytes), QStringLiteral("Plain bold 中文\nsecond line"));
        }
    }

    void saveAsReportsAFolderThatIsNotThere()
    {
        // The subfolder is not created for the caller, so writing fails with a Write error and a
        // text saying why.
        const auto saved = saveBodyAs(*m_body, m_dir.filePath(QStringLiteral("missing/copy.txt")));
        QVERIFY(!saved.ok());
        QCOMPARE(saved.kind(), BodyFileError::Write);
        QVERIFY(!saved.errorText().isEmpty());
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("txt") << "round.txt";
        QTest::newRow("rtf") << "round.rtf";
    }

    void roundTrips()
    {
        QFETCH(QString, name);
        QVERIFY(saveBodyAs(*m_body, m_dir.filePath(name)).ok());
        const auto imported = readImportFile(m_dir.filePath(name));
        QVERIFY(imported.ok());
        const bool rich = name.endsWith(QLatin1String("rtf"));
        QCOMPARE(imported->kind, rich ? Imported::RichText : Imported::PlainText);
        QVERIFY(!imported->tooLarge);
        QTextDocument back;
        if (rich) {
            // A rich import fills rtf and leaves text empty, and a plain import does the reverse.
            QVERIFY(imported->text.isEmpty());
            QVERIFY(rtf::RtfReader::read(imported->rtf, back).ok());
        } else {
            QVERIFY(imported->rtf.isEmpty());
            back.setPlainText(imported->text);
        }
        QCOMPARE(back.toPlainText(), m_body->toPlainText());
        QTextCursor at(&back);
        // The cursor's format is that of the character before it: "Plain " takes positions 0 to 5,
        // so position 8 reads the "o" of "bold", and only the RTF round trip keeps it bold.
        at.setPosition(8);
        QCOMPARE(at.charFormat().fontWeight() == QFont::Bold, rich);
    }

    // A text file is read as its mark says, else as its bytes plainly are: UTF-8, or UTF-16 where a byte of zero comes
    // in every other byte of text that is mostly Latin or Chinese, Japanese or Korean. Where neither is plain, the file
    // is read as GB18030, and the reading said to be a guess.
    void importsTextAsItsEncodingSays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("guessed");
        const QString chinese = QStringLiteral("中文 text\n第二行");
        QStringEncoder gb("GB18030");
        QStringEncoder utf16le(QStringEncoder::Utf16LE);
        QStringEncoder utf16be(QStringEncoder::Utf16BE);
        // Windows line ends, one of them trailing; read back, each becomes \n, so the expected
        // text is chinese plus a newline.
        const QString windows = QStringLiteral("中文 text\r\n第二行\r\n");
        const int utf8 = int(TextEncoding::Utf8);
        const int le = int(TextEncoding::Utf16LE);
        const int be = int(TextEncoding::Utf16BE);
        const int gb18030 = int(TextEncoding::Gb18030);
        QTest::newRow("UTF-8") << "in.TXT" << chinese.toUtf8() << chinese << utf8 << false;
        // GB18030 bytes are not valid UTF-8 and carry no mark, so they fall to the last choice and
        // are flagged as guessed.
        QTest::newRow("GB18030") << "in.txt" << QByteArray(gb(chinese)) << chinese << gb18030 << true;
        QTest::newRow("Windows line ends")
            << "in.txt" << QByteArray("a\r\nb\rc") << QStringLiteral("a\nb\nc") << utf8 << false;
        QTest::newRow("UTF-8 with its mark") << "in.txt"
                                             << "\xEF\xBB\xBF" + chinese.toUtf8() << chinese << utf8 << false;
        QTest::newRow("UTF-16, little end first")
            << "in.txt"
            << "\xFF\xFE" + QByteArray(utf16le(windows)) << chinese + u'\n' << le << false;
        QTest::newRow("UTF-16, big end first")
            << "in.txt"
            << "\xFE\xFF" + QByteArray(utf16be(windows)) << chinese + u'\n' << be << false;
        // Even under an .rtf name, UTF-16 with its mark is read as plain text.
        QTest::newRow("UTF-16 named .rtf") << "in.rtf"
                                           << "\xFF\xFE" + QByteArray(utf16le(chinese)) << chinese << le << false;
        // Without a mark, the side on which the Latin characters put their zero byte decides the
        // byte order.
        QTest::newRow("UTF-16 without its mark, little end first")
            << "in.txt" << QByteArray(utf16le(windows)) << chinese + u'\n' << le << false;
        QTest::newRow("UTF-16 without its mark, big end first")
            << "in.txt" << QByteArray(utf16be(windows)) << chinese + u'\n' << be << false;
        const QString english = QStringLiteral("Plain notes, as Notepad saves them.\r\nA second line.");
        QTest::newRow("English in UTF-16 without its mark")
            << "in.txt" << QByteArray(utf16le(english))
            << QStringLiteral("Plain notes, as Notepad saves them.\nA second line.") << le << false;
        // 一 is 4E00: its own byte of zero comes on the other side.
        const QString numbers = QStringLiteral("一二三\n十一\n");
        QTest::newRow("Chinese in UTF-16 without its mark")
            << "in.txt" << QByteArray(utf16le(numbers)) << numbers << le << false;
        // The byte 0xE9 on its own is not valid UTF-8, and no zero bytes point to UTF-16, so the
        // file falls to GB18030 and the expected text is whatever that decoding gives.
        const QByteArray latin1("caf\xE9 au lait.\n");
        QTest::newRow("Latin-1 is not taken for UTF-16")
            << "in.txt" << latin1 << QString(QStringDecoder("GB18030")(latin1)) << gb18030 << true;
        const QByteArray zero("abc\0def", 7);
        // A lone zero byte does not make the file UTF-16; it is read as UTF-8 but flagged as
        // guessed.
        QTest::newRow("a byte of zero in UTF-8") << "in.txt" << zero << QString::fromUtf8(zero) << utf8 << true;
    }

    void importsTextAsItsEncodingSays()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath(name);
        writeAll(path, bytes);
        const auto imported = readImportFile(path);
        QVERIFY(imported.ok());
        QVERIFY(imported->rtf.isEmpty());
        QTEST(imported->text, "text");
        QTEST(int(imported->encoding), "encoding");
        QTEST(imported->encodingGuessed, "guessed");
    }

    // A plain text file is not read when its size alone tells that its text would be more than a body holds: a line
    // end of two bytes becomes one, and in UTF-16 takes four. Rich text is always read: only its text tells.
    void aFileIsNotReadWhenItsSizeAloneIsTooLarge_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("tooLarge");
        // With a mark, 4*most+6 bytes leave 4*most+4 after the two mark bytes, which is most+1
        // characters at four bytes each, one too many; 4*most+2 leaves exactly most.
        const qint64 most = 10'000'000;
        QTest::newRow("text of twice the bytes") << "in.txt" << QByteArray("ab") << 2 * most << false;
        QTest::newRow("text of a byte more") << "in.txt" << QByteArray("ab") << 2 * most + 2 << true;
        QTest::newRow("UTF-16 of four times the bytes") << "in.txt" << QByteArray("\xFF\xFE") << 4 * most + 2 << false;
        QTest::newRow("UTF-16 of a character more") << "in.txt" << QByteArray("\xFE\xFF") << 4 * most + 6 << true;
        QTest::newRow("UTF-16 without its mark, of four times the bytes")
            << "in.txt" << QByteArray("a\0", 2) << 4 * most + 2 << false;
        QTest::newRow("UTF-16 without its mark, of a character more")
            << "in.txt" << QByteArray("a\0", 2) << 4 * most + 6 << true;
        // The same size as a refused UTF-16 row, yet an .rtf file is still read.
        QTest::newRow("rich text") << "in.rtf" << QByteArray("{\\rtf1 ") << 4 * most + 6 << false;
    }

    void aFileIsNotReadWhenItsSizeAloneIsTooLarge()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        QFETCH(qint64, size);
        QFETCH(bool, tooLarge);
        const QString path = m_dir.filePath(name);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(start);
            // The rest as spaces, written at once.
            file.write(QByteArray(size - start.size(), ' '));
        }
        const auto imported = readImportFile(path);
        QVERIFY(imported.ok());
        QCOMPARE(imported->fileBytes, size);
        QCOMPARE(imported->tooLarge, tooLarge);
        // A file refused by size gives neither text nor rtf, yet still reports its size in bytes.
        QCOMPARE(imported->text.isEmpty() && imported->rtf.isEmpty(), tooLarge);
    }

    void importOfAnotherEndingLoadsNothing()
    {
        const QString path = m_dir.filePath(QStringLiteral("in.doc"));
        writeAll(path, "something");
        const auto imported = readImportFile(path);
        QVERIFY(imported.ok());
        // Another ending is not an error: the read succeeds with kind Nothing.
        QCOMPARE(imported->kind, Imported::Nothing);
        QVERIFY(imported->text.isEmpty() && imported->rtf.isEmpty());
    }

    // A file that cannot be read says why, in a kind the window puts in the person's words. What is not a file on a
    // disk (a pipe, a device) is not opened for reading at all: a pipe would keep the window waiting for a writer.
    void aFileThatCannotBeReadSaysWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target"); // what the name links to; empty: the name itself
        QTest::addColumn<int>("error");
        QTest::newRow("not there") << "none.rtf" << QString() << int(BodyFileError::Missing);
        QTest::newRow("a folder") << "folder.txt" << QString() << int(BodyFileError::Folder);
        QTest::newRow("a pipe") << "fifo.txt" << QString() << int(BodyFileError::NotAFile);
        // A link named .txt whose target is a device; the name's ending alone does not get the
        // target read.
        QTest::newRow("a device") << "null.txt" << QStringLiteral("/dev/null") << int(BodyFileError::NotAFile);
        // The process's memory from its address 0, which is never mapped.
        QTest::newRow("an input/output error")
            << "mem.txt" << QStringLiteral("/proc/self/mem") << int(BodyFileError::DeviceError);
    }

    void aFileThatCannotBeReadSaysWhy()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        const QString path = m_dir.filePath(name);
        // Each row prepares its own kind of path; the missing-file row creates nothing.
        if (name.startsWith(QLatin1String("folder")))
            QVERIFY(QDir().mkpath(path));
        else if (name.startsWith(QLatin1String("fifo")))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (!target.isEmpty())
            QVERIFY(QFile::link(target, path));
        // Sixty seconds are given to the read, so a call that blocked on the pipe would run into
        // this watchdog.
        const Watchdog watchdog(std::chrono::seconds(60), 256);
        const auto imported = readImportFile(path);
        QVERIFY(!imported.ok());
        QTEST(int(imported.kind()), "error");
    }

    // A stored body the editor refused is saved as it is stored, as the editor would show it: rich text to a name
    // ending "rtf" where it is rich text, else its plain text, under a name ending ".txt".
    void aStoredBodyIsSavedWithoutBeingShown_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("bytes");
        const QString rich = QStringLiteral("{\\rtf1\\ansi One\\par </P>Two \\u20013?}");
        QTest::newRow("rich text as rich text")
            << rich << "copy.rtf"
            << "copy.rtf" << QByteArray("{\\rtf1\\ansi One\\par \r\nTwo \\u20013?}");
        QTest::newRow("rich text as plain text") << rich << "copy.TXT"
                                                 << "copy.TXT" << QStringLiteral("One\nTwo 中").toUtf8();
        // Stored plain text is not rich, so an .rtf name gets .txt appended and </P> becomes a
        // newline.
        QTest::newRow("plain text named rtf") << QStringLiteral("One</P>Two") << "copy.rtf"
                                              << "copy.rtf.txt" << QByteArray("One\nTwo");
        QTest::newRow("another ending") << rich << "copy.doc"
                                        << "copy.doc.txt" << QStringLiteral("One\nTwo 中").toUtf8();
    }

    void aStoredBodyIsSavedWithoutBeingShown()
    {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QFETCH(QString, written);
        const auto saved = saveStoredBodyAs(stored, m_dir.filePath(name));
        QVERIFY(saved.ok());
        QCOMPARE(saved->path, m_dir.filePath(written));
        // The format follows the name actually written, not the name asked for.
        QCOMPARE(saved->format, written.endsWith(QLatin1String("rtf")) ? SavedAs::RichText : SavedAs::PlainText);
        QTEST(readAll(saved->path), "bytes");
    }

    void aStoredBodyToAFolderThatIsNotThereFails()
    {
        const auto saved = saveStoredBodyAs(QStringLiteral("text"), m_dir.filePath(QStringLiteral("missing/copy.txt")));
        QVERIFY(!saved.ok());
        QCOMPARE(saved.kind(), BodyFileError::Write);
    }

private:
    // Shared by every test of the object and removed with its files when the object is destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<QTextDocument> m_body;
};

// Builds the application and runs each private slot; the moc file is included because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestBodyFiles)
#include "test_body_files.moc"
