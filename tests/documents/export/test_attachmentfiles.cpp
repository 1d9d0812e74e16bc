#include "documents/export/AttachmentFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using docexport::AttachmentFiles;
using docexport::ExportAttachment;
using docexport::ExportError;

class TestAttachmentFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data();
    void rows();
    void writesBesideUnderBareNames();
    void unreadableAttachmentFails();
    void streamsLargeFiles();
    void cancelStops();

private:
    static ExportAttachment bytes(const QString& name, const QByteArray& contents)
    {
        return ExportAttachment::fromBytes(name, "0.01K", "2024-05-01 10:00:00", contents);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

void TestAttachmentFiles::rows_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("skipped");
    QTest::newRow("plain") << "a.txt"
                           << "a.txt"
                           << "a.txt" << false;
    QTest::newRow("blank and hash") << "my file#1.txt"
                                    << "my file#1.txt"
                                    << "my%20file%231.txt" << false;
    QTest::newRow("markup and percent") << "a&b<c>%.txt"
                                        << "a&b<c>%.txt"
                                        << "a%26b%3Cc%3E%25.txt" << false;
    QTest::newRow("chinese") << QStringLiteral("附件.txt") << QStringLiteral("附件.txt") << "%E9%99%84%E4%BB%B6.txt"
                             << false;
    QTest::newRow("stored with a path") << "C:\\docs\\..\\evil.exe"
                                        << "evil.exe"
                                        << "evil.exe" << false;
    QTest::newRow("no safe name") << "docs/.."
                                  << ".."
                                  << "" << true;
    QTest::newRow("named like the target") << "report.htm"
                                           << "report.htm"
                                           << "" << true;
    QTest::newRow("named like the pictures folder") << "report_files"
                                                    << "report_files"
                                                    << "" << true;
}

void TestAttachmentFiles::rows()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, href);
    QFETCH(bool, skipped);
    const AttachmentFiles files({bytes("first.txt", "1"), bytes(stored, "2")}, {"report.htm", "report_files"});
    const auto rows = files.rows("../");
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).href, QStringLiteral("../first.txt"));
    QCOMPARE(rows.at(1).name, shown);
    QCOMPARE(rows.at(1).href, href.isEmpty() ? QString() : "../" + href);
    QCOMPARE(rows.at(1).sizeText, QStringLiteral("0.01K"));
    QCOMPARE(rows.at(1).addedText, QStringLiteral("2024-05-01 10:00:00"));
    QCOMPARE(files.skipped(), skipped ? QStringList{stored} : QStringList{});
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

    const AttachmentFiles files({bytes("a.txt", "first a"), bytes("sub\\b.txt", "new b"), bytes("a.txt", "second a"),
                                 bytes("report.htm", "not the page"), bytes("empty.bin", {}),
                                 bytes("../../escape.txt", "x")},
                                {"report.htm"});
    QVERIFY(files.write(dir.path()).ok());
    QCOMPARE(read(dir.filePath("a.txt")), QByteArray("second a"));
    QCOMPARE(read(dir.filePath("b.txt")), QByteArray("new b"));
    QCOMPARE(read(dir.filePath("report.htm")), QByteArray("the page"));
    QCOMPARE(read(dir.filePath("empty.bin")), QByteArray());
    QCOMPARE(read(dir.filePath("escape.txt")), QByteArray("x"));
    QVERIFY(!QFileInfo::exists(dir.filePath("../escape.txt")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

void TestAttachmentFiles::unreadableAttachmentFails()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const AttachmentFiles files({ExportAttachment::fromFile("gone.txt", "1.00K", "", dir.filePath("no such file")),
                                 {"null.txt", "", "", [] { return std::unique_ptr<QIODevice>(); }}},
                                {});
    const auto written = files.write(dir.path());
    QVERIFY(!written.ok());
    QCOMPARE(written.kind(), ExportError::ReadFailed);
    QVERIFY(written.errorText().contains("gone.txt"));
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestAttachmentFiles::streamsLargeFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray big(3 * 65536 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    QFile source(dir.filePath("source.bin"));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write(big);
    source.close();
    QVERIFY(QDir(dir.path()).mkdir("out"));
    const AttachmentFiles files({ExportAttachment::fromFile("big.bin", "192.02K", "", source.fileName())}, {});
    QVERIFY(files.write(dir.filePath("out")).ok());
    QCOMPARE(read(dir.filePath("out/big.bin")), big);
}

void TestAttachmentFiles::cancelStops()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const AttachmentFiles files({bytes("a.txt", "a")}, {});
    const auto written = files.write(dir.path(), [] { return false; });
    QCOMPARE(written.kind(), ExportError::Cancelled);
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_APPLESS_MAIN(TestAttachmentFiles)
#include "test_attachmentfiles.moc"
