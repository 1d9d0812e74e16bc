/*
 * Data-driven tests of readUpdateFile. read writes each row's raw bytes from read_data to a fresh
 * temporary file, reads it back and compares the notice's version, date and description with the
 * row. Rows cover a "[File 01]" section with mixed-case keys and padded values, and markup and
 * UTF-8 kept as plain text. Inputs without a valid four-part version all fail with BadVersion.
 * missingFile checks that a path with no file behind it fails too.
 */
#include "platform/download/UpdateFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace download;

class TestUpdateFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("description");
        QTest::newRow("complete") << QByteArray("[File 01]\r\nUpdateVersion=2.4.0.1\r\nUpdateDate=2024-05-01\r\n"
                                                "Description=Faster search; fixes.\r\n")
                                  << true << "2.4.1"
                                  << "2024-05-01"
                                  << "Faster search; fixes.";
        QTest::newRow("names in other case, blanks around values")
            << QByteArray("[file 01]\nupdateversion =  3.0.0.0 \nUPDATEDATE= May \ndescription = x \n") << true
            << "3.0.0"
            << "May"
            << "x";
        // Date and description are optional; without them the read still succeeds with empty
        // strings.
        QTest::newRow("only the version") << QByteArray("[File 01]\nUpdateVersion=1.0.0.2\n") << true << "1.0.2"
                                          << ""
                                          << "";
        QTest::newRow("markup stays text")
            << QByteArray("[File 01]\nUpdateVersion=1.0.0.2\nDescription=<b>bold</b> <img src=x>\n") << true << "1.0.2"
            << ""
            << "<b>bold</b> <img src=x>";
        QTest::newRow("UTF-8 text") << QByteArray("[File 01]\nUpdateVersion=1.0.0.2\nDescription=新版本\n") << true
                                    << "1.0.2"
                                    << "" << QStringLiteral("新版本");
        // A three-part version fails the whole file rather than giving a version without a
        // revision.
        QTest::newRow("three-part version") << QByteArray("[File 01]\nUpdateVersion=2.4.1\n") << false << ""
                                            << ""
                                            << "";
        QTest::newRow("no section") << QByteArray("UpdateVersion=2.4.0.1\n") << false << ""
                                    << ""
                                    << "";
        // Keys count only inside "[File 01]"; the same key under another section is not read.
        QTest::newRow("other section") << QByteArray("[File 02]\nUpdateVersion=2.4.0.1\n") << false << ""
                                       << ""
                                       << "";
        QTest::newRow("a web page") << QByteArray("<html><body>404</body></html>") << false << ""
                                    << ""
                                    << "";
        QTest::newRow("empty") << QByteArray() << false << ""
                               << ""
                               << "";
    }

    void read()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, ok);
        QFETCH(QString, version);
        QFETCH(QString, date);
        QFETCH(QString, description);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("update.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        const auto notice = readUpdateFile(file.fileName());
        QCOMPARE(notice.ok(), ok);
        // Every failing row expects BadVersion, and the notice is only dereferenced with -> after
        // ok() is true.
        if (!ok) {
            QCOMPARE(notice.kind(), UpdateFileError::BadVersion);
            return;
        }
        QCOMPARE(notice->versionText, version);
        QCOMPARE(notice->date, date);
        QCOMPARE(notice->description, description);
    }

    void missingFile()
    {
        QTemporaryDir dir;
        // Only failure is checked here; the error kind for a missing file is not pinned down.
        QVERIFY(!readUpdateFile(dir.filePath(QStringLiteral("update.txt"))).ok());
    }
};

QTEST_APPLESS_MAIN(TestUpdateFile)
#include "test_updatefile.moc"
