/*
 * Exercises the file and folder pickers against a scripted dialog provider and a throwaway
 * settings store. initTestCase points user-scope settings at a temporary directory and init clears
 * them, so every test starts with no remembered folder. Each test creates a FakeDialogProvider,
 * queues answers with answerFiles, calls a picker, then checks the returned path, the requests
 * recorded in fileRequests (title, folder, filter, mode) and the folder left under OpenPath/Path.
 * OpenFileRemember and OpenFilesMulti are expected to write that key, while BrowseForFolder and
 * OpenFileDialog are expected to leave it empty.
 */
#include "controls/Pickers.h"
#include "support/ui/FakeDialogProvider.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace controls;

class TestPickers final : public QObject
{
    Q_OBJECT

private:
    // Holds the redirected settings files and lives as long as the test object, so every test
    // writes there.
    QTemporaryDir m_config;

    // Reads the remembered folder straight from the settings store rather than through the picker
    // API, so tests see what was actually written.
    QString storedPath()
    {
        QSettings settings(QStringLiteral("Ravelo"), QStringLiteral("Ravelo"));
        return settings.value(QStringLiteral("OpenPath/Path")).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // Both formats are redirected because which store QSettings uses depends on the platform;
        // without this the tests would read and wipe the user's real settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
    }

    void init()
    {
        QSettings settings(QStringLiteral("Ravelo"), QStringLiteral("Ravelo"));
        // Clearing before every test keeps one test's remembered folder from changing where the
        // next dialog starts.
        settings.clear();
    }

    void cancelGivesEmptyAndKeepsRememberedFolder()
    {
        setRememberedFolder(QStringLiteral("/data/docs/"));
        // With no answers queued, the test expects every dialog to come back cancelled and to be
        // counted in unanswered.
        FakeDialogProvider dialogs;
        QCOMPARE(BrowseForFolder(nullptr, QStringLiteral("t")), QString());
        QCOMPARE(OpenFileDialog(nullptr, QStringLiteral("t")), QString());
        QCOMPARE(OpenFileRemember(nullptr, QStringLiteral("t"), QStringLiteral("*.*")), QString());
        QCOMPARE(OpenFilesMulti(nullptr, QStringLiteral("t"), QStringLiteral("*.*")), QStringList());
        // Four picker calls, four cancelled dialogs.
        QCOMPARE(dialogs.unanswered, 4);
        // A cancel must not overwrite the folder that setRememberedFolder stored under the key
        // storedPath reads.
        QCOMPARE(storedPath(), QStringLiteral("/data/docs/"));
    }

    void folderGetsOneClosingSlash_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        // One slash is appended unless the path already ends in one, so "/" stays "/" and blanks
        // inside the name are kept as they are.
        QTest::newRow("folder") << "/data/docs"
                                << "/data/docs/";
        QTest::newRow("already closed") << "/data/docs/"
                                        << "/data/docs/";
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("blanks are part of the name") << "/data/ docs "
                                                     << "/data/ docs /";
    }

    void folderGetsOneClosingSlash()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        FakeDialogProvider dialogs;
        dialogs.answerFiles(QStringList{chosen});
        QCOMPARE(BrowseForFolder(nullptr, QStringLiteral("Pick")), expected);
        QCOMPARE(dialogs.fileRequests.at(0).mode, FileDialogMode::Folder);
        QCOMPARE(dialogs.fileRequests.at(0).title, QStringLiteral("Pick"));
        // Browsing for a folder returns it but stores nothing.
        QCOMPARE(storedPath(), QString());
    }

    void openFileDialogStartsInProgramFolderAndRemembersNothing()
    {
        setPickerProgramFolder(QStringLiteral("/opt/ravelo-home/"));
        FakeDialogProvider dialogs;
        dialogs.answerFiles(QStringList{QStringLiteral("/data/other.db")});
        QCOMPARE(OpenFileDialog(nullptr, QStringLiteral("Db")), QStringLiteral("/data/other.db"));
        const FileDialogRequest& request = dialogs.fileRequests.at(0);
        // The dialog opens in the folder given to setPickerProgramFolder, not in a remembered one.
        QCOMPARE(request.folder, QStringLiteral("/opt/ravelo-home/"));
        QCOMPARE(request.filter, QStringLiteral("Ravelo (*)"));
        QCOMPARE(request.mode, FileDialogMode::OpenAny);
        QCOMPARE(storedPath(), QString());
        // Resets the program folder so later tests start from home or the remembered folder.
        setPickerProgramFolder(QString());
    }

    void firstUseStartsAtHomeThenRemembers()
    {
        FakeDialogProvider dialogs;
        dialogs.answerFiles(QStringList{QStringLiteral("/data/docs/a.txt")});
        QCOMPARE(OpenFileRemember(nullptr, QStringLiteral("t"), QStringLiteral("*.*")),
                 QStringLiteral("/data/docs/a.txt"));
        // init left nothing remembered, so the first dialog opens in the home directory.
        QCOMPARE(dialogs.fileRequests.at(0).folder, QDir::homePath());
        // The chosen file's folder is remembered with its closing slash: "/data/docs/a.txt" gives
        // "/data/docs/".
        QCOMPARE(storedPath(), QStringLiteral("/data/docs/"));

        dialogs.answerFiles(QStringList{QStringLiteral("/data/more/b.txt")});
        QCOMPARE(OpenFilesMulti(nullptr, QStringLiteral("t"), QStringLiteral("*.*")),
                 QStringList{QStringLiteral("/data/more/b.txt")});
        // The second dialog, on the same provider, is the second entry in fileRequests and starts
        // where the first choice was made; the multi-file choice then moves the remembered folder
        // to "/data/more/".
        QCOMPARE(dialogs.fileRequests.at(1).folder, QStringLiteral("/data/docs/"));
        QCOMPARE(dialogs.fileRequests.at(1).mode, FileDialogMode::OpenExistingMany);
        QCOMPARE(storedPath(), QStringLiteral("/data/more/"));
    }

    void multiSelectionKeepsEveryFile()
    {
        // Far more than a fixed name buffer would ever have held.
        QStringList chosen;
        for (int i = 0; i < 200; ++i)
            chosen << QStringLiteral("/data/docs/a long attachment name number %1.txt").arg(i);
        FakeDialogProvider dialogs;
        dialogs.answerFiles(chosen);
        QCOMPARE(OpenFilesMulti(nullptr, QStringLiteral("t"), QStringLiteral("*.*")), chosen);
        // With all 200 names in one folder, that folder is remembered.
        QCOMPARE(rememberedFolder(), QStringLiteral("/data/docs/"));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        // A NUL-separated description and pattern pair becomes one entry: "Icon file(*.ico)" with
        // "*.ico" gives "Icon file (*.ico)".
        QTest::newRow("nul pairs") << QStringLiteral("Icon file(*.ico)") + QChar(0) + QStringLiteral("*.ico") + QChar(0)
                                   << "Icon file (*.ico)";
        // "*.*" alone serves as both label and pattern, the pattern written as "*".
        QTest::newRow("bare every file") << "*.*"
                                         << "*.* (*)";
        QTest::newRow("bare pattern") << "*.ico"
                                      << "*.ico (*.ico)";
        // Bar-separated pairs become entries joined by ";;", with "*.*" again turning into "*".
        QTest::newRow("bar pairs") << "Text|*.txt|All|*.*"
                                   << "Text (*.txt);;All (*)";
        QTest::newRow("none") << ""
                              << "";
    }

    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        QCOMPARE(pickerFilter(filter), expected);
        FakeDialogProvider dialogs;
        // The unanswered dialog still records its request, so the filter handed to the dialog can
        // be checked against pickerFilter's result.
        OpenFileRemember(nullptr, QStringLiteral("t"), filter);
        QCOMPARE(dialogs.fileRequests.at(0).filter, expected);
    }
};

QTEST_MAIN(TestPickers)
#include "test_pickers.moc"
