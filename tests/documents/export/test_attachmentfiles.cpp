/*
 * Tests AttachmentFiles, which takes attachments and a list of reserved names. Each attachment has
 * a stored name, shown size and date texts, and a source of contents. rows gives each attachment's
 * shown name and percent-encoded link, with an optional prefix. write puts the files into a folder
 * under the last part of their names, picks another name when one is taken, and records skipped
 * attachments with a reason. The destructor undoes the files written unless keep was called, and a
 * failed read or a cancel leaves the folder as it was.
 */
#include "documents/export/AttachmentFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using docexport::AttachmentFiles;
using docexport::ExportAttachment;
using docexport::ExportError;
using docexport::SkippedAttachment;
using docexport::SkipReason;

class TestAttachmentFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data();
    void rows();
    void writesBesideUnderBareNames();
    void eachFileItsOwnName_data();
    void eachFileItsOwnName();
    void unreadableAttachmentFails();
    void failurePutsTheFolderBack_data();
    void failurePutsTheFolderBack();
    void keptFilesStay();
    void streamsLargeFiles();
    void cancelStops();

private:
    // An attachment held in memory with fixed size and date texts, which rows is checked to pass
    // through unchanged.
    static ExportAttachment bytes(const QString& name, const QByteArray& contents)
    {
        return ExportAttachment::fromBytes(name, "0.01K", "2024-05-01 10:00:00", contents);
    }
    static QStringList entries(const QString& folder)
    {
        // Hidden and system entries are listed too, sorted by name, so any stray file that a write
        // leaves shows up.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // A missing file reads as "<missing>", apart from an empty file's empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

void TestAttachmentFiles::rows_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("href");
    QTest::addColumn<int>("skipped"); // why it is not written; -1: it is
    // -1 marks a written row; the others hold the SkipReason as an int, the column's type.
    const int written = -1;
    const int unsafe = int(SkipReason::UnsafeName);
    const int reserved = int(SkipReason::Reserved);
    QTest::newRow("plain") << "a.txt"
                           << "a.txt"
                           << "a.txt" << written;
    QTest::newRow("blank and hash") << "my file#1.txt"
                                    << "my file#1.txt"
                                    << "my%20file%231.txt" << written;
    QTest::newRow("markup and percent") << "a&b<c>%.txt"
                                        << "a&b<c>%.txt"
                                        << "a%26b%3Cc%3E%25.txt" << written;
    QTest::newRow("chinese") << QStringLiteral("附件.txt") << QStringLiteral("附件.txt") << "%E9%99%84%E4%BB%B6.txt"
                             << written;
    // Only the last part of the stored path is kept, after either kind of slash, so the .. before
    // it cannot leave the folder.
    QTest::newRow("stored with a path") << "C:\\docs\\..\\evil.exe"
                                        << "evil.exe"
                                        << "evil.exe" << written;
    // The last part of docs/.. is .., which names no file: it is shown as it is, has no link and
    // is skipped as UnsafeName.
    QTest::newRow("no safe name") << "docs/.."
                                  << ".."
                                  << "" << unsafe;
    // Shown by their code points, which every font draws: a page or a message box takes neither a raw NUL nor a
    // line break in a name.
    QTest::newRow("a NUL, as an import brought it")
        << QStringLiteral("a") + QChar(0) + QStringLiteral("b.txt") << QStringLiteral("a<U+0000>b.txt") << "" << unsafe;
    QTest::newRow("a line break") << "two\nlines.txt" << QStringLiteral("two<U+000A>lines.txt") << "" << unsafe;
    // A name equal to a reserved one is skipped as Reserved; here the page and its pictures folder
    // are the reserved names.
    QTest::newRow("named like the target") << "report.htm"
                                           << "report.htm"
                                           << "" << reserved;
    QTest::newRow("named like the pictures folder") << "report_files"
                                                    << "report_files"
                                                    << "" << reserved;
}

void TestAttachmentFiles::rows()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, href);
    QFETCH(int, skipped);
    // The first attachment is always written, so only the second row varies.
    const AttachmentFiles files({bytes("first.txt", "1"), bytes(stored, "2")}, {"report.htm", "report_files"});
    const auto rows = files.rows("../");
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).href, QStringLiteral("../first.txt"));
    QCOMPARE(rows.at(1).name, shown);
    // A skipped attachment has an empty href even with a prefix.
    QCOMPARE(rows.at(1).href, href.isEmpty() ? QString() : "../" + href);
    QCOMPARE(rows.at(1).sizeText, QStringLiteral("0.01K"));
    QCOMPARE(rows.at(1).addedText, QStringLiteral("2024-05-01 10:00:00"));
    QList<SkippedAttachment> expected;
    if (skipped >= 0)
        expected.append({stored, SkipReason(skipped)});
    QCOMPARE(files.skipped(), expected);
}

void TestAttachmentFiles::writesBesideUnderBareNames()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile existing(dir.filePath("b.txt"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("old contents");
    existing.close();
    QFile target(dir.filePath("report.htm"));
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.write("the page");
    target.close();

    // Taken names get a digit before the extension: the second a.txt becomes a0.txt, and since
    // b.txt is already in the folder sub\b.txt becomes b0.txt. report.htm is reserved and skipped,
    // and ../../escape.txt lands inside as escape.txt.
    AttachmentFiles files({bytes("a.txt", "first a"), bytes("sub\\b.txt", "new b"), bytes("a.txt", "second a"),
                           bytes("report.htm", "not the page"), bytes("empty.bin", {}), bytes("../../escape.txt", "x")},
                          {"report.htm"});
    QVERIFY(files.write(dir.path()).ok());
    // keep stops the destructor from removing what was written.
    files.keep();
    QCOMPARE(read(dir.filePath("a.txt")), QByteArray("first a"));
    QCOMPARE(read(dir.filePath("a0.txt")), QByteArray("second a"));
    QCOMPARE(read(dir.filePath("b.txt")), QByteArray("old contents"));
    QCOMPARE(read(dir.filePath("b0.txt")), QByteArray("new b"));
    // The reserved name was skipped, so the page keeps its contents.
    QCOMPARE(read(dir.filePath("report.htm")), QByteArray("the page"));
    QCOMPARE(read(dir.filePath("empty.bin")), QByteArray());
    QCOMPARE(read(dir.filePath("escape.txt")), QByteArray("x"));
    QVERIFY(!QFileInfo::exists(dir.filePath("../escape.txt")));
    QCOMPARE(entries(dir.path()),
             (QStringList{"a.txt", "a0.txt", "b.txt", "b0.txt", "empty.bin", "escape.txt", "report.htm"}));
}

// A Linux file name holds at most 255 bytes; these are 300 in UTF-8.
static QString tooLongName()
{
    // U+6587 takes 3 bytes in UTF-8, so 100 of them make 300 bytes before ".txt".
    return QString(100, QChar(0x6587)) + QStringLiteral(".txt");
}

void TestAttachmentFiles::eachFileItsOwnName_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("existingFiles"); // "@name": a link named so that leads nowhere
    QTest::addColumn<QStringList>("existingFolders");
    QTest::addColumn<QStringList>("written"); // per attachment, "" for not written
    QTest::newRow("same bare name") << QStringList{"one/dup", "two/dup"} << QStringList{} << QStringList{}
                                    << QStringList{"dup", "dup0"};
    QTest::newRow("digit before the extension") << QStringList{"a/x.txt", "b\\x.txt", "x.txt"} << QStringList{}
                                                << QStringList{} << QStringList{"x.txt", "x0.txt", "x1.txt"};
    // What the folder holds keeps its name: the first takes the next name free, the second the one after.
    QTest::newRow("its name and the next taken in the folder")
        << QStringList{"one/dup", "two/dup"} << QStringList{"dup", "dup0"} << QStringList{}
        << QStringList{"dup1", "dup2"};
    // With x0.txt in the folder, x.txt keeps its name and the second attachment, itself named
    // x0.txt, takes x00.txt: the digit goes after its own stem.
    QTest::newRow("a later attachment's name taken in the folder")
        << QStringList{"x.txt", "x0.txt"} << QStringList{"x0.txt"} << QStringList{} << QStringList{"x.txt", "x00.txt"};
    // The second dup would take dup0, but a later attachment is named dup0, so it takes dup1 and
    // leaves dup0 to that one.
    QTest::newRow("next name is a later attachment's")
        << QStringList{"dup", "a/dup", "dup0"} << QStringList{} << QStringList{} << QStringList{"dup", "dup1", "dup0"};
    // A name too long for the file system is skipped as Refused, and the rest are still written.
    QTest::newRow("name too long") << QStringList{"first.txt", tooLongName(), "last.txt"} << QStringList{}
                                   << QStringList{} << QStringList{"first.txt", "", "last.txt"};
    // A folder takes the name just as a file does, so the attachment goes to notes0.txt.
    QTest::newRow("a folder of that name")
        << QStringList{"first.txt", "notes.txt", "last.txt"} << QStringList{} << QStringList{"notes.txt"}
        << QStringList{"first.txt", "notes0.txt", "last.txt"};
    QTest::newRow("a link that leads nowhere")
        << QStringList{"notes.txt"} << QStringList{"@notes.txt"} << QStringList{} << QStringList{"notes0.txt"};
}

void TestAttachmentFiles::eachFileItsOwnName()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, existingFiles);
    QFETCH(QStringList, existingFolders);
    QFETCH(QStringList, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList existing = existingFolders;
    for (const QString& name : existingFiles) {
        if (name.startsWith('@')) {
            // The link points to a name that does not exist, yet it still occupies its own name.
            QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath(name.mid(1))));
            existing << name.mid(1);
            continue;
        }
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("older");
        existing << name;
    }
    for (const QString& name : existingFolders)
        QVERIFY(QDir(dir.path()).mkdir(name));
    QList<ExportAttachment> attachments;
    for (qsizetype i = 0; i < stored.size(); ++i)
        attachments << bytes(stored.at(i), "contents " + QByteArray::number(i));

    AttachmentFiles files(attachments, {});
    const auto result = files.write(dir.path());
    QVERIFY2(result.ok(), qPrintable(result.errorText()));
    files.keep();
    const auto rows = files.rows();
    QList<SkippedAttachment> skipped;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        // Compared through the static href so both sides use the same encoding; a skipped row
        // matches href of an empty name.
        QCOMPARE(rows.at(i).href, AttachmentFiles::href(written.at(i)));
        if (written.at(i).isEmpty())
            skipped.append({stored.at(i), SkipReason::Refused});
        else
            QCOMPARE(read(dir.filePath(written.at(i))), "contents " + QByteArray::number(i));
    }
    QCOMPARE(files.skipped(), skipped);
    for (const QString& name : existingFiles) {
        if (name.startsWith('@'))
            QCOMPARE(QFileInfo(dir.filePath(name.mid(1))).symLinkTarget(), dir.filePath("nowhere"));
        else
            QCOMPARE(read(dir.filePath(name)), QByteArray("older"));
    }
    // The expected folder holds what was there plus each written name, sorted as entries sorts.
    QStringList expected = existing;
    for (const QString& name : written) {
        if (!name.isEmpty() && !expected.contains(name))
            expected << name;
    }
    expected.sort();
    QCOMPARE(entries(dir.path()), expected);
}

void TestAttachmentFiles::unreadableAttachmentFails()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // One source names a missing file and the other opener gives a null device; the write fails at
    // the first, names it in the error, and leaves the folder empty.
    AttachmentFiles files({ExportAttachment::fromFile("gone.txt", "1.00K", "", dir.filePath("no such file")),
                           {"null.txt", "", "", [] { return std::unique_ptr<QIODevice>(); }}},
                          {});
    const auto written = files.write(dir.path());
    QVERIFY(!written.ok());
    QCOMPARE(written.kind(), ExportError::ReadFailed);
    QVERIFY(written.errorText().contains("gone.txt"));
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestAttachmentFiles::failurePutsTheFolderBack_data()
{
    QTest::addColumn<bool>("unreadable");
    QTest::newRow("an attachment cannot be read") << true;
    QTest::newRow("a later step of the export failed") << false;
}

// A failure part way leaves the folder as it was: files written are gone, files replaced are back.
void TestAttachmentFiles::failurePutsTheFolderBack()
{
    QFETCH(bool, unreadable);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile older(dir.filePath("a.txt"));
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("older a");
    older.close();
    // Without the unreadable one the write succeeds, but keep is never called.
    QList<ExportAttachment> attachments{bytes("a.txt", "new a"), bytes("b.txt", "new b"), bytes("c.txt", "c")};
    if (unreadable)
        attachments.insert(2, ExportAttachment::fromFile("gone.txt", "1.00K", "", dir.filePath("no such file")));
    {
        AttachmentFiles files(attachments, {});
        const auto written = files.write(dir.path());
        if (unreadable) {
            QCOMPARE(written.kind(), ExportError::ReadFailed);
        } else {
            QVERIFY(written.ok());
            QCOMPARE(read(dir.filePath("a0.txt")), QByteArray("new a"));
        }
    }
    // Only the older a.txt remains, with its old contents.
    QCOMPARE(entries(dir.path()), QStringList{"a.txt"});
    QCOMPARE(read(dir.filePath("a.txt")), QByteArray("older a"));
}

void TestAttachmentFiles::keptFilesStay()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile older(dir.filePath("a.txt"));
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("older a");
    older.close();
    {
        AttachmentFiles files({bytes("a.txt", "new a"), bytes("b.txt", "new b")}, {});
        QVERIFY(files.write(dir.path()).ok());
        files.keep();
    }
    QCOMPARE(entries(dir.path()), (QStringList{"a.txt", "a0.txt", "b.txt"}));
    QCOMPARE(read(dir.filePath("a.txt")), QByteArray("older a"));
    QCOMPARE(read(dir.filePath("a0.txt")), QByteArray("new a"));
    QCOMPARE(read(dir.filePath("b.txt")), QByteArray("new b"));
}

void TestAttachmentFiles::streamsLargeFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // 3 × 65536 + 17 = 196,625 bytes, read from a file on disk rather than from memory.
    QByteArray big(3 * 65536 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    QFile source(dir.filePath("source.bin"));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write(big);
    source.close();
    QVERIFY(QDir(dir.path()).mkdir("out"));
    AttachmentFiles files({ExportAttachment::fromFile("big.bin", "192.02K", "", source.fileName())}, {});
    // The compare runs while files is still alive, so nothing has been undone yet.
    QVERIFY(files.write(dir.filePath("out")).ok());
    QCOMPARE(read(dir.filePath("out/big.bin")), big);
}

void TestAttachmentFiles::cancelStops()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    AttachmentFiles files({bytes("a.txt", "a")}, {});
    // The check passed to write returns false, so the write stops as Cancelled and leaves the
    // folder empty.
    const auto written = files.write(dir.path(), [] { return false; });
    QCOMPARE(written.kind(), ExportError::Cancelled);
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_APPLESS_MAIN(TestAttachmentFiles)
#include "test_attachmentfiles.moc"
