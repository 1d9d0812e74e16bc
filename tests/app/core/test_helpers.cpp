#include "app/core/CaretPosition.h"
#include "app/core/Helpers.h"
#include "support/AsUnprivilegedUser.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <sys/stat.h>
#include <unistd.h>

using namespace app;

class TestHelpers final : public QObject
{
    Q_OBJECT

private:
    // Creates any missing parent folders, then an empty file. A failed QVERIFY here returns only
    // from touch, not from the calling test.
    static void touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    void appPathFromEnvironment()
    {
        TempHome home;
        // While a TempHome is alive, the app path is its folder, and that folder ends in a slash.
        QCOMPARE(GetAppPath(), home.path());
        qputenv("RAVELO_HOME", QFile::encodeName(home.path() + "sub/"));
        QCOMPARE(GetAppPath(), home.path() + "sub/");
        // A value without a trailing slash gets one added: ".../sub" reads back as ".../sub/".
        qputenv("RAVELO_HOME", QFile::encodeName(home.path() + "sub"));
        QCOMPARE(GetAppPath(), home.path() + "sub/");
    }

    void tempFolderIsCreatedPrivate()
    {
        TempHome home;
        const auto temp = GetTempFolder();
        QVERIFY(temp.has_value());
        QCOMPARE(*temp, home.path() + "data/temp/");
        QVERIFY(QFileInfo(*temp).isDir());
        QVERIFY(!(QFileInfo(*temp).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
        QCOMPARE(GetTempFolder(), temp); // a second call finds it
    }

    void dataFolders()
    {
        TempHome home;
        QVERIFY(EnsureDataFolders());
        for (const char* folder : {"data", "data/ico", "data/img"})
            QVERIFY2(QFileInfo(home.filePath(folder)).isDir(), folder);
    }

    // data/ on a read-only mount, with or without its folders: the run's working files go to a private folder of
    // the system's temporary folder, and the icons data/ico/ holds are there too. Nothing is made under data/.
    void workingFoldersStandInWhereDataMayNotBeWritten_data()
    {
        QTest::addColumn<bool>("dataWritable");
        QTest::addColumn<bool>("iconsThere");
        QTest::newRow("data/ writable") << true << false;
        QTest::newRow("data/ read-only, with icons") << false << true;
        QTest::newRow("data/ read-only, without folders") << false << false;
    }

    void workingFoldersStandInWhereDataMayNotBeWritten()
    {
        QFETCH(bool, dataWritable);
        QFETCH(bool, iconsThere);
        TempHome home;
        const QString data = home.filePath("data");
        QVERIFY(QDir().mkpath(data));
        if (iconsThere)
            writeText(home.filePath("data/ico/shelf.ico"), "icon");
        // The ownership changes and the 0555 modes below need the test's own rights, so they all
        // come before the unprivileged scope.
        QVERIFY(::chown(QFile::encodeName(home.path()).constData(), 65534, 65534) == 0);
        QVERIFY(::chown(QFile::encodeName(data).constData(), 65534, 65534) == 0);
        if (!dataWritable) {
            QVERIFY(::chmod(QFile::encodeName(data).constData(), 0555) == 0);
            if (iconsThere)
                QVERIFY(::chmod(QFile::encodeName(home.filePath("data/ico")).constData(), 0555) == 0);
        }
        // Snapshot of data/, used later to prove that the helpers created nothing in it.
        const QStringList before = QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        QString icons;
        std::optional<QString> temp;
        QString updateFolder;
        {
            // Every helper call runs while this object is in scope; if it cannot switch user, the
            // row is skipped.
            AsUnprivilegedUser user;
            if (!user.ok())
                QSKIP("cannot run as an unprivileged user");
            icons = GetIconFolder();
            temp = GetTempFolder();
            updateFolder = GetWorkingFolder("data");
            if (!dataWritable) {
                // Opening a scratch file in each returned folder proves that the unprivileged user
                // can write there.
                for (const QString& folder : {icons, *temp, updateFolder}) {
                    QFile file(folder + "scratch");
                    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(folder));
                }
                QCOMPARE(GetIconFolder(), icons); // the same for the whole run
            }
        }
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0755) == 0);

        QVERIFY(temp);
        // With data/ writable, each helper returns its folder under data/ and nothing more is
        // checked.
        if (dataWritable) {
            QCOMPARE(icons, home.filePath("data/ico/"));
            QCOMPARE(*temp, home.filePath("data/temp/"));
            QCOMPARE(updateFolder, home.filePath("data/"));
            return;
        }
        QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        for (const QString& folder : {icons, *temp, updateFolder}) {
            QVERIFY2(!folder.startsWith(home.path()), qPrintable(folder));
            // QDir::tempPath() has no trailing slash, so one is added to match only paths inside
            // it.
            QVERIFY2(folder.startsWith(QDir::tempPath() + "/"), qPrintable(folder));
        }
        QVERIFY(icons.endsWith("/data/ico/"));
        QVERIFY(temp->endsWith("/data/temp/"));
        QCOMPARE(QFile::exists(icons + "shelf.ico"), iconsThere);
        // The stand-in is private to its user.
        const QFileInfo root(QFileInfo(QDir::cleanPath(updateFolder)).absolutePath());
        QVERIFY(!(root.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
    }

    void textBetween_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number") << "Notes[12]*" << 1 << "12";
        // An empty pair, missing markers and an unclosed marker all give an empty string.
        QTest::newRow("adjacent markers") << "Notes[]" << 1 << "";
        QTest::newRow("no markers") << "Notes" << 1 << "";
        QTest::newRow("no closing marker") << "Notes[12" << 1 << "";
        // start is 1-based. In "a[1]b[2]", position 3 is the '1', past the first '[', so the
        // search finds the next pair and gives "2".
        QTest::newRow("start after first opening") << "a[1]b[2]" << 3 << "2";
        QTest::newRow("start before 1 reads from 1") << "a[1]" << 0 << "1";
    }

    void textBetween()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(QString, expected);
        QCOMPARE(TextBetween(text, "[", "]", start), expected);
    }

    void freeFileName_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // "" when refused

        QTest::newRow("free") << QStringList() << "a.db"
                              << "a.db";
        // A taken name gets a counter before the last dot of the file name. Counters are tried
        // from 0 upward and the first free one wins, so a gap such as x0 is reused.
        QTest::newRow("taken") << QStringList{"a.db"} << "a.db"
                               << "a0.db";
        QTest::newRow("two taken") << QStringList{"x.db", "x0.db"} << "x.db"
                                   << "x1.db";
        QTest::newRow("gap is used") << QStringList{"x.db", "x1.db"} << "x.db"
                                     << "x0.db";
        QTest::newRow("last dot of name") << QStringList{"a.b.db"} << "a.b.db"
                                          << "a.b0.db";
        // Dots in folder names do not count. When the file name itself has no dot, there is
        // nowhere to insert the counter and no result is given.
        QTest::newRow("dotted folder") << QStringList{"v1.2/a.db"} << "v1.2/a.db"
                                       << "v1.2/a0.db";
        QTest::newRow("dotted folder, no extension") << QStringList() << "v1.2/readme"
                                                     << "";
        QTest::newRow("no dot at all") << QStringList() << "readme"
                                       << "";
        // Only the final name is tested, so a path in a missing folder is free as given, while a
        // folder named d.db counts as taken.
        QTest::newRow("missing folder is free") << QStringList() << "none/a.db"
                                                << "none/a.db";
        QTest::newRow("folder of that name is taken") << QStringList{"d.db/inner"} << "d.db"
                                                      << "d0.db";
    }

    void freeFileName()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, path);
        QFETCH(QString, expected);

        TempHome home;
        for (const QString& name : existing)
            touch(home.filePath(name));
        const auto free = GetFreeFileName(home.filePath(path));
        if (expected.isEmpty())
            QVERIFY(!free.has_value());
        else
            QCOMPARE(free, std::optional<QString>(home.filePath(expected)));
    }

    void shortName()
    {
        TempHome home;
        touch(home.filePath("a b.txt"));
        // For an existing file the result is the path itself, blank included; a missing file or an
        // empty path gives an empty string.
        QCOMPARE(GetShortName(home.filePath("a b.txt")), home.filePath("a b.txt"));
        QCOMPARE(GetShortName(home.filePath("missing.txt")), QString());
        QCOMPARE(GetShortName(QString()), QString());
    }

    void fontLists()
    {
        const FontLists lists = LoadFonts();
        // There are 68 sizes, held as strings and running from "5" to "72". The names must be
        // sorted ignoring letter case.
        QCOMPARE(lists.sizes.size(), 68);
        QCOMPARE(lists.sizes.first(), QString("5"));
        QCOMPARE(lists.sizes.last(), QString("72"));
        QVERIFY(!lists.names.isEmpty());
        for (qsizetype i = 1; i < lists.names.size(); ++i)
            QVERIFY(lists.names.at(i - 1).compare(lists.names.at(i), Qt::CaseInsensitive) <= 0);
        QCOMPARE(lists.defaultName, QString("Tahoma"));
        QCOMPARE(lists.defaultSize, QString("9"));
    }

    void caretLineColumn_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("line");
        // "一行\nab\n中文ab|cd": the caret after two Chinese characters and two letters of the third line.
        QTest::newRow("third line, mixed widths") << 10 << 10 << 5 << 3;
        QTest::newRow("start of document") << 0 << 0 << 1 << 1;
        QTest::newRow("start of second line") << 3 << 3 << 1 << 2;
        QTest::newRow("selection counts from its start") << 11 << 7 << 2 << 3;
    }

    void caretLineColumn()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, column);
        QFETCH(int, line);
        QTextDocument document(QStringLiteral("一行\nab\n中文abcd"));
        QTextCursor cursor(&document);
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        const CaretPosition position = GetCaretLineColumn(cursor);
        QCOMPARE(position.column, column);
        QCOMPARE(position.line, line);
        QCOMPARE(GetCaretLineColumn(QTextCursor()).line, 1);
    }
};

QTEST_MAIN(TestHelpers)
#include "test_helpers.moc"
