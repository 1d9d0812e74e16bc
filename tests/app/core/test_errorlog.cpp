/*
 * Tests WriteErrorLog inside a fresh TempHome. A zero error number writes nothing, and a non-zero
 * one appends a seven-line entry to data/ErrorLog.log. When the log cannot be written, the entry
 * goes out as a Qt warning instead. Each test reads the log back as UTF-8 through logBytes and
 * checks it line by line or by counting separators.
 */
#include "app/core/ErrorLog.h"
#include "support/FullDisk.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <optional>

using namespace app;

class TestErrorLog final : public QObject
{
    Q_OBJECT

private:
    // Reads the whole log. A missing file and one that cannot be opened both read as empty, so a
    // test cannot tell the two apart.
    static QByteArray logBytes(const TempHome& home)
    {
        QFile file(home.filePath("data/ErrorLog.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void noErrorWritesNothing()
    {
        TempHome home;
        // Number 0 means there is no error: the call returns false and the log file must not even
        // be created.
        QVERIFY(!WriteErrorLog("Frm_Main\\CMD_File_Open_Click", "ignored", 0));
        QVERIFY(!QFile::exists(home.filePath("data/ErrorLog.log")));
    }

    void entryFormat_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QString>("numberText");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("written"); // the description as the entry shows it
        const QString where = QStringLiteral("Mod_DataBase\\AddClass");
        QTest::newRow("positive") << "File not found" << qint32(53) << "53" << where << "File not found";
        // 0x80004005 does not fit a positive qint32, so the stored value is negative and the entry
        // prints it signed, as -2147467259.
        QTest::newRow("negative platform code")
            << "Unspecified error" << qint32(0x80004005) << "-2147467259" << where << "Unspecified error";
        QTest::newRow("non-ASCII") << QStringLiteral("找不到文件") << qint32(75) << "75" << where
                                   << QStringLiteral("找不到文件");
        // CR LF, a lone LF and a lone CR each become one space, so CR LF does not leave two
        // spaces; the line break in the location becomes a space as well.
        QTest::newRow("line breaks stay inside their line") << "first\r\nsecond\nthird\rfourth" << qint32(5) << "5"
                                                            << "Mod_DataBase\\Add\nClass"
                                                            << "first second third fourth";
    }

    void entryFormat()
    {
        QFETCH(QString, description);
        QFETCH(qint32, number);
        QFETCH(QString, numberText);
        QFETCH(QString, location);
        QFETCH(QString, written);

        TempHome home; // data/ does not exist yet: the log makes it
        QVERIFY(WriteErrorLog(location, description, number));
        const QString text = QString::fromUtf8(logBytes(home));
        // The text after the final CR LF is an empty piece, so seven lines split into eight
        // pieces, the last one empty.
        const QStringList lines = text.split("\r\n");
        QCOMPARE(lines.size(), 8); // seven lines, each closed by CR LF
        QCOMPARE(lines.at(0), QString(" "));
        QCOMPARE(lines.at(1), "Description = " + written);
        QCOMPARE(lines.at(2), "     Number = " + numberText);
        QCOMPARE(lines.at(3), "     Source = " + QString(location).replace('\n', ' '));
        // The date part only has to start with a non-blank, so any locale's date passes; the line
        // must end in hh:mm:ss.
        QVERIFY2(QRegularExpression("^       Time = \\S.*\\d\\d:\\d\\d:\\d\\d$").match(lines.at(4)).hasMatch(),
                 qPrintable(lines.at(4)));
        QCOMPARE(lines.at(5), QString(" "));
        QCOMPARE(lines.at(6), QString(28, '-'));
        QCOMPARE(lines.at(7), QString());
    }

    // A log that cannot be written, or a disk that takes no more of it: the entry is not lost on the way.
    void entryGoesToTheTerminalWhenTheLogCannotBeWritten_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("a folder in the log's place") << false;
        QTest::newRow("a full disk") << true;
    }

    void entryGoesToTheTerminalWhenTheLogCannotBeWritten()
    {
        QFETCH(bool, fullDisk);
        TempHome home;
        // FullDisk is built only for the full-disk row; being declared after home, it is destroyed
        // before home.
        std::optional<FullDisk> disk;
        if (fullDisk) {
            disk.emplace(home.path());
            // data/ is made before filling, so creating it needs no free space.
            QVERIFY(QDir().mkpath(home.filePath("data")));
            QVERIFY(disk->fill());
        } else {
            // A folder standing where the log file should be makes opening the log for writing
            // fail.
            QVERIFY(QDir().mkpath(home.filePath("data/ErrorLog.log/")));
        }
        // The warning must name the log and carry the description, number and source in that
        // order. DotMatchesEverythingOption lets .* cross the entry's line breaks, and QTest fails
        // the test if no such warning arrives.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("ErrorLog\\.log cannot be written.*Description = no room.*Number = 75"
                                                ".*Source = Main",
                                                QRegularExpression::DotMatchesEverythingOption));
        QVERIFY(!WriteErrorLog("Main", "no room", 75));
    }

    void entriesAppend()
    {
        TempHome home;
        WriteErrorLog("A\\one", "first", 5);
        WriteErrorLog("B\\two", "second", 6);
        const QString text = QString::fromUtf8(logBytes(home));
        // Two separators mean the second write appended to the file instead of replacing it.
        QCOMPARE(text.count(QString(28, '-') + "\r\n"), 2);
        QVERIFY(text.indexOf("Source = A\\one") < text.indexOf("Source = B\\two"));
    }
};

QTEST_APPLESS_MAIN(TestErrorLog)
#include "test_errorlog.moc"
