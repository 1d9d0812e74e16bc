/*
 * Drives the database import dialog as a user does. A Scene builds a current library and a source
 * library in a temporary folder, a fake file provider answers the browse button, and a scripted
 * prompter records each message box. Tests follow the order the dialog enforces, browse and then
 * test before import. They check which buttons each step enables, the boxes shown, the log list,
 * the imported-records label and the current library afterwards. Imports run as a job that is
 * polled until isImporting turns false. Counters from LogListWatch.h show that the log takes lines
 * in batches and measures each row once.
 */
#include "LogListWatch.h"
#include "app/core/LanguageStrings.h"
#include "controls/LongJobDialog.h"
#include "controls/OskaButton.h"
#include "exchange/dialogs/Frm_DataBaseAddIn.h"
#include "exchange/engine/ReportFeed.h"
#include "exchange/fixtures/ExchangeLibraries.h"
#include "support/library/HeldWork.h"
#include "support/ui/FakeDialogProvider.h"
#include "support/ui/ScriptedPrompter.h"

#include <QAccessible>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <limits>

using namespace exchange;
using app::LS;

namespace {

// An open database and a source of the same owner in a temporary folder, and the dialog over them.
struct Scene
{
    QTemporaryDir dir;
    // Members are initialised in declaration order, so dir exists before these paths are taken
    // from it.
    QString current = dir.filePath(QStringLiteral("Ravelo.db"));
    QString source = dir.filePath(QStringLiteral("other.db"));
    ExchangeContext context;
    ImportDialogState state;

    // Builds both libraries from their line specs, the current one holding one class path by
    // default. Only when both builds succeed does the context point at the current library, with
    // its icon folder inside the temporary folder.
    bool build(const QStringList& sourceLines, const QStringList& currentLines = {"Home/Plans"})
    {
        QString error;
        if (!buildLibrary(current, currentLines, &error) || !buildLibrary(source, sourceLines, &error)) {
            qWarning() << error;
            return false;
        }
        context.dataBaseName = current;
        context.iconFolder = dir.filePath(QStringLiteral("ico"));
        return true;
    }
};

// Finds a dialog widget by its object name, or returns null when there is none.
template <typename T> T* child(QWidget& dialog, const char* name)
{
    return dialog.findChild<T*>(QLatin1String(name));
}

controls::OskaButton* button(QWidget& dialog, const char* name)
{
    return child<controls::OskaButton>(dialog, name);
}

void click(controls::OskaButton* button)
{
    QVERIFY(button);
    // Clicks the button's centre, so the click goes through its mouse handling as a user's would.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// The texts of the log rows, top to bottom.
QStringList lines(QWidget& dialog)
{
    QStringList result;
    auto* list = child<QListWidget>(dialog, "Lst_State");
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// Flattens a tree depth first into lines, indented two spaces per level; a class one level under
// the root reads "  [01]Home". The std::function lets the lambda call itself.
QStringList texts(QTreeWidget* tree)
{
    QStringList result;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        result << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return result;
}

// Types a path into the box, as the browse button would put it there.
void choose(Frm_DataBaseAddIn& dialog, FakeDialogProvider& files, const QString& path)
{
    // The answer is queued before the click because the browse handler reads it while it runs.
    files.answerFiles(QStringList{path});
    click(button(dialog, "Cmd_Browse"));
}

// Chooses the file, tests it and imports it, as the user does, and waits for the import to end.
void importFrom(Frm_DataBaseAddIn& dialog, FakeDialogProvider& files, const QString& path)
{
    choose(dialog, files, path);
    click(button(dialog, "Cmd_Test"));
    click(button(dialog, "Cmd_AddIn"));
    // The import runs as a job, so the test polls for up to two minutes until it ends.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isImporting(), 120000);
}

} // namespace

class TestFrmDataBaseAddIn final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test starts in English, since some switch the language and the setting outlasts them.
    void init() { QVERIFY(app::LoadLanguage(QStringLiteral("ENGLISH"))); }
    void captionsInBothLanguages_data();
    void captionsInBothLanguages();
    void theListIsNamedForWhatItShows_data();
    void theListIsNamedForWhatItShows();
    void browseRefusesTheOpenDatabase();
    void test_data();
    void test();
    void aNewPathNeedsANewTest();
    void compareShowsBothTrees();
    void importRunsAsOneJob();
    void importSaysWhatItSkipped_data();
    void importSaysWhatItSkipped();
    void oddRowsComeInAndAreNamed_data();
    void oddRowsComeInAndAreNamed();
    void aLongLogShowsEveryLine_data();
    void aLongLogShowsEveryLine();
    void aLogTakenInSmallBatchesMeasuresEachRowOnce();
    void failedImportSaysWhatFailed_data();
    void failedImportSaysWhatFailed();
    void cancelledImportChangesNothing();
};

void TestFrmDataBaseAddIn::captionsInBothLanguages_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "ENGLISH";
    QTest::newRow("Chinese") << "GB2312";
}

void TestFrmDataBaseAddIn::captionsInBothLanguages()
{
    QFETCH(QString, language);
    QVERIFY(app::LoadLanguage(language));
    Scene scene;
    QVERIFY(scene.build({}));
    Frm_DataBaseAddIn dialog(scene.context, scene.state);
    QCOMPARE(dialog.windowTitle(), LS(Str::Cap_Frm_DataBaseAddIn));
    QCOMPARE(child<QGroupBox>(dialog, "Fra_Aim")->title(), LS(Str::Cap_Frm_DataBaseAddIn_Fra_Aim));
    QCOMPARE(child<QLabel>(dialog, "Lab_to")->text(), LS(Str::Cap_Frm_DataBaseAddIn_Lab_to));
    QCOMPARE(child<QLabel>(dialog, "Lab_count")->text(), LS(Str::Cap_Frm_DataBaseAddIn_Lab_count));
    QCOMPARE(button(dialog, "Cmd_Browse")->Caption(), LS(Str::Cap_Frm_DataBaseAddIn_Cmd_Browse));
    QCOMPARE(button(dialog, "Cmd_Compare")->Caption(), LS(Str::Cap_Frm_DataBaseAddIn_Cmd_Compare));
    QCOMPARE(button(dialog, "Cmd_Test")->Caption(), LS(Str::Cap_Frm_DataBaseAddIn_Cmd_Test));
    QCOMPARE(button(dialog, "Cmd_AddIn")->Caption(), LS(Str::Cap_Frm_DataBaseAddIn_Cmd_AddIn));
    QCOMPARE(button(dialog, "Cmd_Cancel")->Caption(), LS(Str::Cap_Frm_DataBaseAddIn_Cmd_Cancel));
    // Nothing has been imported yet, so the count reads 0.
    QCOMPARE(child<QLabel>(dialog, "Lbl_SucceedRecord")->text(), QStringLiteral("0"));
    QCOMPARE(child<QGroupBox>(dialog, "Fra_Compare")->title(), LS(Str::Cap_Frm_DataBaseAddIn_Fra_Compare));
    // Before a file is chosen, compare, test and import are all disabled and the compare frame is
    // hidden.
    QVERIFY(!button(dialog, "Cmd_Compare")->isEnabled());
    QVERIFY(!button(dialog, "Cmd_Test")->isEnabled());
    QVERIFY(!button(dialog, "Cmd_AddIn")->isEnabled());
    QVERIFY(child<QGroupBox>(dialog, "Fra_Compare")->isHidden());
    // A switch while the window is open takes the other language's captions.
    QVERIFY(
        app::LoadLanguage(language == QLatin1String("ENGLISH") ? QStringLiteral("GB2312") : QStringLiteral("ENGLISH")));
    // Expected captions are looked up again after the switch, so they come from the newly loaded
    // language.
    QCOMPARE(button(dialog, "Cmd_AddIn")->Caption(), LS(Str::Cap_Frm_DataBaseAddIn_Cmd_AddIn));
    QCOMPARE(child<QGroupBox>(dialog, "Fra_Compare")->title(), LS(Str::Cap_Frm_DataBaseAddIn_Fra_Compare));
    QCOMPARE(child<QLabel>(dialog, "Lbl_Close")->toolTip(), LS(Str::Tip_Frm_DataBaseAddIn_Lbl_Close));
}

// What a screen reader says of the list: what it is, not the count label beneath it.
void TestFrmDataBaseAddIn::theListIsNamedForWhatItShows_data()
{
    captionsInBothLanguages_data();
}

void TestFrmDataBaseAddIn::theListIsNamedForWhatItShows()
{
    QFETCH(QString, language);
    QVERIFY(app::LoadLanguage(language));
    Scene scene;
    QVERIFY(scene.build({}));
    Frm_DataBaseAddIn dialog(scene.context, scene.state);
    dialog.show();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(child<QListWidget>(dialog, "Lst_State"));
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), LS(Str::Str_ImportLog));
    // The list's accessible name must not be the count label's text.
    QVERIFY(list->text(QAccessible::Name) != child<QLabel>(dialog, "Lab_count")->text());
}

void TestFrmDataBaseAddIn::browseRefusesTheOpenDatabase()
{
    Scene scene;
    QVERIFY(scene.build({}));
    Frm_DataBaseAddIn dialog(scene.context, scene.state);
    dialog.show();
    ScriptedPrompter prompter;
    FakeDialogProvider files;
    auto* path = child<QLineEdit>(dialog, "Txt_AimDataBase");

    // The same file under another spelling of its path.
    choose(dialog, files, scene.dir.path() + QStringLiteral("/./Ravelo.db"));
    // One box says the chosen file is the open database. The path box stays empty and Test stays
    // disabled.
    QCOMPARE(prompter.messages().size(), 1);
    QCOMPARE(prompter.messages().last().text, LS(Str::Msg_SourceIsCurrent));
    QCOMPARE(path->text(), QString());
    QVERIFY(!button(dialog, "Cmd_Test")->isEnabled());

    // A different file fills the box and opens Test and Compare. Import waits for a test to pass.
    choose(dialog, files, scene.source);
    QCOMPARE(path->text(), scene.source);
    QVERIFY(button(dialog, "Cmd_Test")->isEnabled());
    QVERIFY(button(dialog, "Cmd_Compare")->isEnabled());
    QVERIFY(!button(dialog, "Cmd_AddIn")->isEnabled());

    files.answerFiles(std::nullopt); // cancelled: nothing changes
    click(button(dialog, "Cmd_Browse"));
    QCOMPARE(path->text(), scene.source);
    QCOMPARE(prompter.messages().size(), 1);
}

// Each row runs setup statements on the source, lists the expected box texts in order, and says
// whether Import shows and whether it is enabled. A wrong owner hides Import. A failed database
// test keeps it visible but disabled.
void TestFrmDataBaseAddIn::test_data()
{
    QTest::addColumn<QStringList>("sourceSetup");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("importVisible");
    QTest::addColumn<bool>("importEnabled");
    QTest::newRow("own library passes") << QStringList() << QStringList{"Msg_TestPassed"} << true << true;
    QTest::newRow("another owner") << QStringList{"UPDATE test SET temp_name = 'Someone else'"}
                                   << QStringList{"Msg_OwnerCheckFailed"} << false << false;
    QTest::newRow("no owner row at all") << QStringList{"DROP TABLE test"}
                                         << QStringList{"Msg_ErrorOccurs", "Msg_OwnerCheckFailed"} << false << false;
    QTest::newRow("fails the database test")
        << QStringList{"DROP TABLE Code_Info"} << QStringList{"Msg_TestFailed"} << true << false;
}

void TestFrmDataBaseAddIn::test()
{
    QFETCH(QStringList, sourceSetup);
    QFETCH(QStringList, boxes);
    QFETCH(bool, importVisible);
    QFETCH(bool, importEnabled);
    Scene scene;
    QVERIFY(scene.build({"Work/Notes", "doc s1 Work/Notes"}));
    QVERIFY(execOn(scene.source, sourceSetup));
    Frm_DataBaseAddIn dialog(scene.context, scene.state);
    dialog.show();
    ScriptedPrompter prompter;
    FakeDialogProvider files;
    choose(dialog, files, scene.source);
    click(button(dialog, "Cmd_Test"));

    QCOMPARE(prompter.messages().size(), boxes.size());
    for (int i = 0; i < boxes.size(); ++i) {
        // Names starting with "Msg_" are looked up in the loaded language, and matching is by
        // prefix, so a box may add detail after the text.
        const QString expected = boxes[i].startsWith(QLatin1String("Msg_")) ? app::LSByName(boxes[i]) : boxes[i];
        QVERIFY2(prompter.messages()[i].text.startsWith(expected), qPrintable(prompter.messages()[i].text));
    }
    QCOMPARE(button(dialog, "Cmd_AddIn")->isVisible(), importVisible);
    QCOMPARE(button(dialog, "Cmd_AddIn")->isEnabled(), importEnabled);
    // When Import is visible, the second log line says that the database is being tested.
    if (importVisible)
        QCOMPARE(lines(dialog).value(1), LS(Str::Msg_TestingDataBase));
}

void TestFrmDataBaseAddIn::aNewPathNeedsANewTest()
{
    Scene scene;
    QVERIFY(scene.build({"Work/Notes"}));
    Frm_DataBaseAddIn dialog(scene.context, scene.state);
    dialog.show();
    ScriptedPrompter prompter;
    FakeDialogProvider files;
    choose(dialog, files, scene.source);
    click(button(dialog, "Cmd_Test"));
    QVERIFY(button(dialog, "Cmd_AddIn")->isEnabled());
    // Typing into the path changes it, and a changed path loses the passed test, so Import is
    // disabled again.
    QTest::keyClicks(child<QLineEdit>(dialog, "Txt_AimDataBase"), QStringLiteral("x"));
    QVERIFY(!button(dialog, "Cmd_AddIn")->isEnabled());
}

void TestFrmDataBaseAddIn::compareShowsBothTrees()
{
    Scene scene;
    QVERIFY(scene.build({"Novels/Crime", "Novels/Poems", "Letters"}, {"Home/Plans"}));
    Frm_DataBaseAddIn dialog(scene.context, scene.state);
    dialog.show();
    ScriptedPrompter prompter;
    FakeDialogProvider files;
    choose(dialog, files, scene.source);
    click(button(dialog, "Cmd_Compare"));
    auto* frame = child<QGroupBox>(dialog, "Fra_Compare");
    QVERIFY(frame->isVisible());
    // Each tree has its root caption, then the classes numbered with two digits in order, each
    // child indented under its parent.
    QCOMPARE(texts(child<QTreeWidget>(dialog, "Trv_NowClass")),
             (QStringList{LS(Str::Str_OriginalDataBase), "  [01]Home", "    [01]Plans"}));
    QCOMPARE(
        texts(child<QTreeWidget>(dialog, "Trv_UpdateClass")),
        (QStringList{LS(Str::Str_UpdateDataBase), "  [01]Novels", "    [01]Crime", "    [02]Poems", "  [02]Letters"}));
    // Comparing sets OwnSchema in the shared state to 1 without showing any box.
    QCOMPARE(scene.state.OwnSchema, 1);
    QVERIFY(prompter.messages().isEmpty());
    // The red cross closes the comparison.
    QTest::mouseClick(child<QLabel>(dialog, "Lbl_Close"), Qt::LeftButton);
    QVERIFY(!frame->isVisible());
}

void TestFrmDataBaseAddIn::importRunsAsOneJob()
{
    Scene scene;
    QVERIFY(scene.build({"Work/Notes", "doc s1 Work/Notes", "doc s2 Work/Notes", "file s1 a.txt"}));
    Frm_DataBaseAddIn dialog(scene.context, scene.state);
    QSignalSpy imported(&dialog, &Frm_DataBaseAddIn::imported);
    dialog.show();
    ScriptedPrompter prompter;
    FakeDialogProvider files;
    choose(dialog, files, scene.source);
    click(button(dialog, "Cmd_Test"));
    const QStringList tested = lines(dialog);
    click(button(dialog, "Cmd_AddIn"));

    // While the job runs, all five buttons and the path box are disabled.
    QVERIFY(dialog.isImporting());
    for (const char* name : {"Cmd_Browse", "Cmd_Compare", "Cmd_Test", "Cmd_AddIn", "Cmd_Cancel"})
        QVERIFY2(!button(dialog, name)->isEnabled(), name);
    QVERIFY(!child<QLineEdit>(dialog, "Txt_AimDataBase")->isEnabled());
    // Neither the close box nor Escape ends the window half way.
    QVERIFY(!dialog.close());
    // Escape must not close the dialog either.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isImporting(), 120000);

    // A finished import emits imported once.
    QCOMPARE(imported.count(), 1);
    QCOMPARE(prompter.messages().last().text, LS(Str::Msg_ImportRecordsDone));
    // Two documents came in, so the label reads 2.
    QCOMPARE(child<QLabel>(dialog, "Lbl_SucceedRecord")->text(), QStringLiteral("2"));
    const QStringList all = lines(dialog);
    // The log keeps the test's lines, then adds the opening line and the import's own lines after
    // them.
    QCOMPARE(all.mid(0, tested.size()), tested);
    QCOMPARE(all.value(tested.size()), LS(Str::Msg_OpeningDataBase));
    QVERIFY(all.contains(LS(Str::Msg_NewClassArrow) + QStringLiteral("Work")));
    QCOMPARE(all.last(), LS(Str::Msg_ImportAllDone));
    // The current library now has the Work class, both documents and the attachment alongside its
    // own Home/Plans.
    QCOMPARE(describeLibrary(scene.current), (QStringList{"C Home", "C Work", "D s1 Work/Notes", "D s2 Work/Notes",
                                                          "F s1|a.txt|0", "S Home/Plans 0", "S Work/Notes 2"}));
    // Once the import has ended, Import can run again and the dialog closes.
    QVERIFY(button(dialog, "Cmd_AddIn")->isEnabled());
    QVERIFY(dialog.close());
}

void TestFrmDataBaseAddIn::importSaysWhatItSkipped_data()
{
    captionsInBothLanguages_data();
}

void TestFrmDataBaseAddIn::importSaysWhatItSkipped()
{
    // Two libraries made apart hold other documents under the same three ids; the source has one more.
    QFETCH(QString, language);
    QVERIFY(app::LoadLanguage(language));
    Scene scene;
    QVERIFY(scene.build({"Imported/Inbox", "doc 20240501100000 Imported/Inbox Shopping list",
                         "doc 20240501100001 Imported/Inbox Letter to Ann", "doc 20240501100002 Imported/Inbox Recipes",
                         "doc 20240601090000 Imported/Inbox Garden", "file 20240501100001 letter.txt"},
                        {"Work/Notes", "doc 20240501100000 Work/Notes Meeting", "doc 20240501100001 Work/Notes Budget",
                         "doc 20240501100002 Work/Notes Trip"}));
    Frm_DataBaseAddIn dialog(scene.context, scene.state);
    QSignalSpy imported(&dialog, &Frm_DataBaseAddIn::imported);
    dialog.show();
    ScriptedPrompter prompter;
    FakeDialogProvider files;
    // Browse, test and import in one step, then wait for the import to end.
    importFrom(dialog, files, scene.source);

    QCOMPARE(imported.count(), 1);
    // The first number is the documents imported, the second the documents skipped: one and three
    // here. The summary also counts three differing titles and one attachment left out.
    QCOMPARE(prompter.messages().last().text, LS(Str::Msg_ImportSkippedCount).arg(1).arg(3) + QLatin1Char('\n') +
                                                  LS(Str::Msg_ImportSkippedTitles).arg(3) + QLatin1Char('\n') +
                                                  LS(Str::Msg_ImportAttachmentsLeftOut).arg(1));
    // Only the fourth document came in.
    QCOMPARE(child<QLabel>(dialog, "Lbl_SucceedRecord")->text(), QStringLiteral("1"));
    const QStringList all = lines(dialog);
    // Each skipped document is named with its id, the source's title and the title kept under that
    // id.
    for (const QString& named :
         {LS(Str::Msg_ImportSkippedDocument)
              .arg(QStringLiteral("20240501100000"), QStringLiteral("Shopping list"), QStringLiteral("Meeting")),
          LS(Str::Msg_ImportSkippedDocument)
              .arg(QStringLiteral("20240501100001"), QStringLiteral("Letter to Ann"), QStringLiteral("Budget")),
          LS(Str::Msg_ImportSkippedDocument)
              .arg(QStringLiteral("20240501100002"), QStringLiteral("Recipes"), QStringLiteral("Trip"))})
        QVERIFY2(all.contains(named), qPrintable(all.join(QLatin1Char('\n'))));
    // The letter's attachment would have gone to the budget kept under its id.
    QCOMPARE(
        all.mid(all.size() - 2),
        (QStringList{
            LS(Str::Msg_ImportSkippedCount).arg(1).arg(3),
            LS(Str::Msg_ImportAttachmentLeftOut).arg(QStringLiteral("letter.txt"), QStringLiteral("20240501100001"))}));
    // The three kept documents stay under Work/Notes, and only the new one joins Imported/Inbox.
    QCOMPARE(describeLibrary(scene.current),
             (QStringList{"C Imported", "C Work", "D 20240501100000 Work/Notes", "D 20240501100001 Work/Notes",
                          "D 20240501100002 Work/Notes", "D 20240601090000 Imported/Inbox", "S Imported/Inbox 1",
                          "S Work/Notes 3"}));

    // Again: nothing is new now, and the one copied before has its own title.
    click(button(dialog, "Cmd_AddIn"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isImporting(), 120000);
    // The second run imports none and skips all four. The new document now exists, and the three
    // titles still differ.
    QCOMPARE(prompter.messages().last().text, LS(Str::Msg_ImportSkippedCount).arg(0).arg(4) + QLatin1Char('\n') +
                                                  LS(Str::Msg_ImportSkippedTitles).arg(3) + QLatin1Char('\n') +
                                                  LS(Str::Msg_ImportAttachmentsLeftOut).arg(1));
    QCOMPARE(child<QLabel>(dialog, "Lbl_SucceedRecord")->text(), QStringLiteral("0"));
}

void TestFrmDataBaseAddIn::oddRowsComeInAndAreNamed_data()
{
    captionsInBothLanguages_data();
}

// A library another writer left with rows a save refuses: every document comes in, and the list says in the
// user's language what was changed to fit.
void TestFrmDataBaseAddIn::oddRowsComeInAndAreNamed()
{
    QFETCH(QString, language);
    QVERIFY(app::LoadLanguage(language));
    Scene scene;
    QVERIFY(scene.build({}));
    // The plain source is replaced with one built by the odd-row builder.
    QVERIFY(QFile::remove(scene.source));
    QString error;
    QVERIFY2(buildLibraryOfOddRows(scene.source, &error), qPrintable(error));
    Frm_DataBaseAddIn dialog(scene.context, scene.state);
    QSignalSpy imported(&dialog, &Frm_DataBaseAddIn::imported);
    dialog.show();
    ScriptedPrompter prompter;
    FakeDialogProvider files;
    importFrom(dialog, files, scene.source);

    QCOMPARE(imported.count(), 1);
    // All five come in; the box adds how many had to be fitted.
    QCOMPARE(prompter.messages().last().text,
             LS(Str::Msg_ImportRecordsDone) + QLatin1Char('\n') + LS(Str::Msg_ImportFittedCount).arg(5));
    QCOMPARE(child<QLabel>(dialog, "Lbl_SucceedRecord")->text(), QStringLiteral("5"));
    const QStringList all = lines(dialog);
    // The 50 characters kept from the one-million-character title.
    const QString ab50 = QStringLiteral("ab").repeated(25);
    // Worked case: a 60-character title is cut to its first 50, and the line gives both lengths.
    for (const QString& named : {LS(Str::Msg_ImportTitleShortened).arg("odd60", kOddTitle60.left(50), "60", "50"),
                                 LS(Str::Msg_ImportTitleShortened).arg("odd1m", ab50, "1000000", "50"),
                                 LS(Str::Msg_ImportTitleReplaced).arg("oddnul", "Before after"),
                                 LS(Str::Msg_ImportTitleNotText).arg("oddutf", QStringLiteral("Broken \uFFFD \uFFFD")),
                                 LS(Str::Msg_ImportKeysReplaced).arg("oddkeys", "Keys")})
        QVERIFY2(all.contains(named), qPrintable(all.join(QLatin1Char('\n'))));
    // Every odd row became a document in the current library.
    QCOMPARE(readValue(scene.current, "SELECT count(*) FROM Code_Info").toInt(), 5);
}

void TestFrmDataBaseAddIn::aLongLogShowsEveryLine_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("heldBack"); // the feed holds the job's lines back until it ends
    // Only the English run holds the lines back.
    QTest::newRow("English") << "ENGLISH" << false;
    QTest::newRow("Chinese") << "GB2312" << false;
    QTest::newRow("English, held back") << "ENGLISH" << true;
}

// A line for each document, whose title held a tab: the log shows every one in order with the last in view, and
// each of its rows is measured once, however many it holds. The lines reach it only as the feed hands them over,
// however they come from the job: held back, they come in one batch at the end, though the window's thread had time
// for each.
void TestFrmDataBaseAddIn::aLongLogShowsEveryLine()
{
    QFETCH(QString, language);
    QFETCH(bool, heldBack);
    QVERIFY(app::LoadLanguage(language));
    // 300 documents make the log long enough that measuring every row per line would show in the
    // count.
    constexpr int documents = 300;
    QStringList source{"Work/Notes"};
    QStringList named;
    for (int i = 0; i < documents; ++i) {
        // Ids are padded to three digits, so s007 and s299 have the same width.
        const QString id = QStringLiteral("s%1").arg(i, 3, 10, QLatin1Char('0'));
        source << QStringLiteral("doc %1 Work/Notes").arg(id);
        // The tab in each title is replaced, so "Note" tab id becomes "Note s007".
        named << LS(Str::Msg_ImportTitleReplaced).arg(id, QStringLiteral("Note ") + id);
    }
    Scene scene;
    QVERIFY(scene.build(source));
    // Every source title becomes "Note", a tab, then the document's id.
    QVERIFY(execOn(scene.source, {"UPDATE Code_Info SET Code_Title = 'Note' || char(9) || Code_ID"}));
    Frm_DataBaseAddIn dialog(scene.context, scene.state);
    dialog.show();
    ScriptedPrompter prompter;
    FakeDialogProvider files;
    auto* log = child<QListWidget>(dialog, "Lst_State");
    // Both counters are parented to the log and are deleted with it.
    const RowMeasures* measures = new RowMeasures(log);
    // Per the data column, the feed then holds the job's lines back until the job ends.
    if (heldBack)
        dialog.findChild<ReportFeed*>()->setInterval(std::numeric_limits<int>::max());
    choose(dialog, files, scene.source);
    click(button(dialog, "Cmd_Test"));
    // Counting starts after the test step, so only the import's insertions are counted.
    const LogUpdates* updates = new LogUpdates(log);
    click(button(dialog, "Cmd_AddIn"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isImporting(), 120000);
    // Held back, all the import's lines arrive in one insertion.
    if (heldBack)
        QCOMPARE(updates->count(), 1);

    QCOMPARE(prompter.messages().last().text,
             LS(Str::Msg_ImportRecordsDone) + QLatin1Char('\n') + LS(Str::Msg_ImportFittedCount).arg(documents));
    QCOMPARE(child<QLabel>(dialog, "Lbl_SucceedRecord")->text(), QString::number(documents));
    const QStringList all = lines(dialog);
    const qsizetype first = all.indexOf(named.first());
    // The named lines follow earlier lines of the test and opening steps, so their index is above
    // zero.
    QVERIFY(first > 0);
    QCOMPARE(all.mid(first, documents), named);
    QCOMPARE(all.last(), LS(Str::Msg_ImportAllDone));
    QVERIFY(lastLineInView(log));
    QVERIFY(showsWhole(log, named.last()));
    // Up to two measures per row are allowed. Measuring every row for each added line would take
    // about n²/2 measures, some 45,000 for 300 lines.
    QVERIFY2(measures->count() <= 2 * log->count(),
             qPrintable(QStringLiteral("%1 measures of %2 rows").arg(measures->count()).arg(log->count())));
}

// Lines that trickle in reach the log in many small batches, the window's thread turning between them: each row is
// still measured once, however long the log grows.
void TestFrmDataBaseAddIn::aLogTakenInSmallBatchesMeasuresEachRowOnce()
{
    Scene scene;
    QVERIFY(scene.build({"Work/Notes"}));
    Frm_DataBaseAddIn dialog(scene.context, scene.state);
    dialog.show();
    auto* log = child<QListWidget>(dialog, "Lst_State");
    const RowMeasures* measures = new RowMeasures(log);
    const LogUpdates* updates = new LogUpdates(log);
    auto* feed = dialog.findChild<ReportFeed*>();
    QVERIFY(feed);
    // 200 batches of five lines, with events processed between them.
    constexpr int batches = 200;
    feedInSmallBatches(*feed, batches);
    // Each flush reaches the list as exactly one insertion.
    QCOMPARE(updates->count(), batches);
    // Five lines per batch give 1000 rows.
    QCOMPARE(log->count(), 5 * batches);
    QVERIFY(lastLineInView(log));
    QVERIFY2(measures->count() <= 2 * log->count(),
             qPrintable(QStringLiteral("%1 measures of %2 rows").arg(measures->count()).arg(log->count())));
}

void TestFrmDataBaseAddIn::failedImportSaysWhatFailed_data()
{
    QTest::addColumn<QStringList>("currentSetup");
    QTest::addColumn<QStringList>("sourceSetup");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("errorLines");
    // A trigger on the current library aborts every attachment insert with "forced failure", and
    // the box quotes that message.
    QTest::newRow("a row the open database refuses")
        << QStringList{"CREATE TRIGGER refuse BEFORE INSERT ON tab_file BEGIN SELECT RAISE(ABORT, 'forced "
                       "failure'); END"}
        << QStringList() << "ENGLISH"
        << "The attachment \"a.txt\" of s1 could not be imported: forced failure" << true;
    // Tables of the older article layout; such a source passes test and compare but is refused at
    // import.
    const QStringList article{
        "CREATE TABLE article (classid INTEGER, Nclassid INTEGER, title TEXT, content TEXT, "
        "dateandtime TEXT, writer TEXT, writefrom TEXT, name TEXT, Nkey TEXT)",
        "CREATE TABLE Aclass (classid INTEGER, class TEXT)",
        "CREATE TABLE ANclass (Nclassid INTEGER, Nclass TEXT, ClassID INTEGER, ClassNum INTEGER)"};
    QTest::newRow("a source of the article layout")
        << QStringList() << article << "ENGLISH"
        << "The file keeps its documents in the older article layout: it can be tested and compared, but not imported."
        << true;
    QTest::newRow("a source of the article layout, in Chinese")
        << QStringList() << article << "GB2312"
        << QStringLiteral("该文件以旧的文章格式保存资料：可以检测和比较，但不能导入。") << true;
}

void TestFrmDataBaseAddIn::failedImportSaysWhatFailed()
{
    QFETCH(QStringList, currentSetup);
    QFETCH(QStringList, sourceSetup);
    QFETCH(QString, language);
    QFETCH(QString, box);
    QFETCH(bool, errorLines);
    QVERIFY(app::LoadLanguage(language));
    Scene scene;
    QVERIFY(scene.build({"Work/Notes", "doc s1 Work/Notes", "file s1 a.txt"}));
    QVERIFY(execOn(scene.current, currentSetup));
    QVERIFY(execOn(scene.source, sourceSetup));
    // A dump taken before the import to compare with afterwards; a failed import must leave the
    // current library as it was.
    const QString before = dumpLibrary(scene.current);
    Frm_DataBaseAddIn dialog(scene.context, scene.state);
    QSignalSpy imported(&dialog, &Frm_DataBaseAddIn::imported);
    dialog.show();
    ScriptedPrompter prompter;
    FakeDialogProvider files;
    importFrom(dialog, files, scene.source);

    // A failed import does not emit imported.
    QCOMPARE(imported.count(), 0);
    // The box is the error caption, a colon and the detail, with a critical icon.
    QCOMPARE(prompter.messages().last().text, LS(Str::Msg_ErrorOccurs) + QStringLiteral(": ") + box);
    QCOMPARE(prompter.messages().last().icon, controls::MsgIcon::Critical);
    // The error caption is the third line from the end of the log.
    if (errorLines)
        QCOMPARE(lines(dialog).value(lines(dialog).size() - 3), LS(Str::Msg_ErrorOccurs));
    QCOMPARE(child<QLabel>(dialog, "Lbl_SucceedRecord")->text(), QStringLiteral("0"));
    QCOMPARE(dumpLibrary(scene.current), before);
}

void TestFrmDataBaseAddIn::cancelledImportChangesNothing()
{
    Scene scene;
    QStringList source{"Work/Notes"};
    // 400 documents give the job enough work to be cancelled part way.
    for (int i = 0; i < 400; ++i)
        source << QStringLiteral("doc s%1 Work/Notes").arg(i);
    QVERIFY(scene.build(source));
    const QString before = dumpLibrary(scene.current);
    Frm_DataBaseAddIn dialog(scene.context, scene.state);
    QSignalSpy imported(&dialog, &Frm_DataBaseAddIn::imported);
    dialog.show();
    ScriptedPrompter prompter;
    FakeDialogProvider files;
    choose(dialog, files, scene.source);
    click(button(dialog, "Cmd_Test"));
    // Boxes shown so far are counted, so that only the cancel's box is added after this.
    const int boxes = prompter.messages().size();
    // The job starts before its progress box is built: held at its first write, it cannot end before the
    // cancel however slowly this thread runs.
    HeldWrite save(scene.current);
    QVERIFY(save.isHeld());
    click(button(dialog, "Cmd_AddIn"));
    auto* progress = dialog.findChild<controls::LongJobDialog*>();
    QVERIFY(progress);
    // Emits canceled directly, as the progress box's cancel button would.
    Q_EMIT progress->canceled();
    // The write is released only after the cancel has been sent.
    save.release();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isImporting(), 120000);
    QCOMPARE(imported.count(), 0);
    // The user asked for it: one word that it stopped and changed nothing.
    QCOMPARE(prompter.messages().size(), boxes + 1);
    QCOMPARE(prompter.messages().constLast().text, LS(Str::Msg_JobCancelled));
    // The cancelled job left the current library exactly as it was.
    QCOMPARE(dumpLibrary(scene.current), before);
}

QTEST_MAIN(TestFrmDataBaseAddIn)
#include "test_frm_databaseaddin.moc"
