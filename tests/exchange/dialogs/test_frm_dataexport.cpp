/*
 * A Qt Test suite that drives the data export dialog against a small library built in a temporary
 * folder. Each test makes a Scene, constructs Frm_DataExport on its context, and reaches the
 * dialog's widgets by object name through the helpers in the anonymous namespace: child, node,
 * ticked, setTick and lines. Message boxes and file choosers are answered by a ScriptedPrompter or
 * FakeDialogProvider that the test creates itself. The checks cover captions in two languages, the
 * class tree and how ticks spread through it, browsing, refused exports, a full export run, the
 * progress log, what screen readers are told, and a forged icon. init loads English before each
 * test, so a test that switches language cannot affect the next one.
 */
#include "LogListWatch.h"
#include "app/core/LanguageStrings.h"
#include "controls/LongJobDialog.h"
#include "controls/OskaButton.h"
#include "exchange/dialogs/Frm_DataExport.h"
#include "exchange/engine/ReportFeed.h"
#include "exchange/fixtures/ExchangeLibraries.h"
#include "support/PeakMemory.h"
#include "support/pictures/ForgedPictures.h"
#include "support/ui/FakeDialogProvider.h"
#include "support/ui/ScriptedPrompter.h"
#include "support/ui/ToldCheckChanges.h"

#include <QAccessible>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <limits>

using namespace exchange;
using app::LS;

namespace {

// Members initialize in declaration order, so dir exists before current calls its filePath; moving
// current above dir would break that.
struct Scene
{
    QTemporaryDir dir;
    QString current = dir.filePath(QStringLiteral("Ravelo.db"));
    ExchangeContext context;

    explicit Scene(const QStringList& lines)
    {
        QString error;
        // A failed build only logs a warning, so the test goes on and fails later on its own
        // checks.
        if (!buildLibrary(current, lines, &error))
            qWarning() << error;
        context.dataBaseName = current;
        // The export target sits in the same temporary folder under the name Ravelo_bak.db; the
        // browse test shows that this file name is kept when the folder changes.
        context.exportName = dir.filePath(QStringLiteral("Ravelo_bak.db"));
        context.userName = QStringLiteral("Ann");
        // rootIcon is a bare file name looked up inside iconFolder; the folder itself is not
        // created here, only in the icon test.
        context.rootIcon = QStringLiteral("Home.ico");
        context.iconFolder = dir.filePath(QStringLiteral("ico"));
    }
};

// Big classes A and B whose small classes interleave by name: a and c under A, b under B.
const QStringList kInterleaved{"A/a", "A/c", "B/b", "doc d1 A/a", "doc d2 B/b"};

// findChild returns null when no widget carries that name; of the callers, only click checks for
// it.
template <typename T> T* child(QWidget& dialog, const char* name)
{
    return dialog.findChild<T*>(QLatin1String(name));
}

void click(controls::OskaButton* button)
{
    // A QVERIFY in a helper only leaves the helper; the calling test keeps running, though the
    // failure is already recorded.
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

QTreeWidgetItem* node(QWidget& dialog, const QString& text)
{
    // The match is exact and recursive over the whole tree, so a small class must be named with
    // its count, as in "a[1]".
    const auto found = child<QTreeWidget>(dialog, "Trv_Export")->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    // value(0) yields null when nothing matched, instead of indexing an empty list.
    return found.value(0);
}

// The texts of the ticked nodes, in tree order.
QStringList ticked(QWidget& dialog)
{
    QStringList result;
    auto* tree = child<QTreeWidget>(dialog, "Trv_Export");
    // The iterator walks depth first with parents before children, giving Ann, A, a[1], c[0], B,
    // b[1] for kInterleaved.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->checkState(0) == Qt::Checked)
            result << (*it)->text(0);
    }
    return result;
}

// Ticks or unticks a node as a click on its box does.
void setTick(QWidget& dialog, const QString& text, bool tick)
{
    QTreeWidgetItem* item = node(dialog, text);
    QVERIFY2(item, qPrintable(text));
    // The check state is set directly rather than by a click; tickPropagation shows that the
    // dialog spreads this change through the tree.
    item->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
}

// Returns the texts of the Lst_State log rows, from top to bottom.
QStringList lines(QWidget& dialog)
{
    QStringList result;
    auto* list = child<QListWidget>(dialog, "Lst_State");
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

} // namespace

class TestFrmDataExport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // init runs before every test function and every data row, resetting the language that
    // captionsAndTree and the log test change.
    void init() { QVERIFY(app::LoadLanguage(QStringLiteral("ENGLISH"))); }
    void captionsAndTree_data();
    void captionsAndTree();
    void tickPropagation_data();
    void tickPropagation();
    void browseKeepsTheConfiguredName();
    void refusedSelections_data();
    void refusedSelections();
    void exportRunsAsOneJob();
    void aLongLogShowsEveryLine_data();
    void aLongLogShowsEveryLine();
    void aLogTakenInSmallBatchesMeasuresEachRowOnce();
    void rowsTellTheirTicks_data();
    void rowsTellTheirTicks();
    void iconsClaimingMoreThanTheyHoldAreNotDecoded();
};

// Each row names a language that LoadLanguage accepts; every expected caption is read back through
// LS, so the same checks hold in both languages.
void TestFrmDataExport::captionsAndTree_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "ENGLISH";
    QTest::newRow("Chinese") << "GB2312";
}

void TestFrmDataExport::captionsAndTree()
{
    QFETCH(QString, language);
    QVERIFY(app::LoadLanguage(language));
    Scene scene(kInterleaved);
    Frm_DataExport dialog(scene.context);
    QCOMPARE(dialog.windowTitle(), LS(Str::Cap_Frm_DataExport));
    QCOMPARE(child<QGroupBox>(dialog, "Fra_Export")->toolTip(),
             LS(Str::Str_CurrentFileName) + scene.context.exportName + LS(Str::Str_ChangeInSettings));
    QVERIFY(child<QGroupBox>(dialog, "Fra_Export")->title().startsWith(LS(Str::Str_CurrentFileName)));
    QCOMPARE(child<QLabel>(dialog, "Lab_save_dic")->text(), LS(Str::Cap_Frm_DataExport_Lab_save_dic));
    QCOMPARE(child<QLabel>(dialog, "Lab_out_num")->text(), LS(Str::Cap_Frm_DataExport_Lab_out_num));
    QCOMPARE(child<controls::OskaButton>(dialog, "Cmd_Browse")->Caption(), LS(Str::Cap_Frm_DataExport_Cmd_Browse));
    QCOMPARE(child<controls::OskaButton>(dialog, "Cmd_Export")->Caption(), LS(Str::Cap_Frm_DataExport_Cmd_Export));
    QCOMPARE(child<controls::OskaButton>(dialog, "Cmd_Cancel")->Caption(), LS(Str::Cap_Frm_DataExport_Cmd_Cancel));
    QCOMPARE(child<QLineEdit>(dialog, "Txt_ExportPath")->text(), scene.context.exportName);
    // The export count label starts at "0" before any run.
    QCOMPARE(child<QLabel>(dialog, "Lbl_ExportNum")->text(), QStringLiteral("0"));

    auto* tree = child<QTreeWidget>(dialog, "Trv_Export");
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    // The root node shows the user name from the context, not the library's name.
    QCOMPARE(root->text(0), QStringLiteral("Ann"));
    QCOMPARE(root->childCount(), 2);
    QCOMPARE(root->child(0)->text(0), QStringLiteral("A"));
    // Small classes show their document counts in brackets: a holds d1 and c holds nothing, so
    // c[0] sits under A even though b falls between a and c by name.
    QCOMPARE(root->child(0)->child(0)->text(0), QStringLiteral("a[1]"));
    QCOMPARE(root->child(0)->child(1)->text(0), QStringLiteral("c[0]"));
    QCOMPARE(root->child(1)->child(0)->text(0), QStringLiteral("b[1]"));
    // Big class A is expanded when the dialog opens, so its small classes are already visible.
    QVERIFY(root->child(0)->isExpanded());
    // Nothing is ticked at the start.
    QCOMPARE(ticked(dialog), QStringList());
}

void TestFrmDataExport::tickPropagation_data()
{
    QTest::addColumn<QStringList>("steps"); // "+text" ticks, "-text" unticks, in turn
    QTest::addColumn<QStringList>("expected");
    // All six nodes, in the order that ticked reports them.
    const QStringList all{"Ann", "A", "a[1]", "c[0]", "B", "b[1]"};
    QTest::newRow("the root ticks every node") << QStringList{"+Ann"} << all;
    QTest::newRow("and unticks every node") << QStringList{"+Ann", "-Ann"} << QStringList();
    QTest::newRow("a big class ticks its own small classes only")
        << QStringList{"+A"} << QStringList{"Ann", "A", "a[1]", "c[0]"};
    // Ticking a node ticks its ancestors as well, but not its siblings.
    QTest::newRow("one small class ticks its big class, not its siblings")
        << QStringList{"+c[0]"} << QStringList{"Ann", "A", "c[0]"};
    QTest::newRow("unticking one of two leaves the big class")
        << QStringList{"+A", "-a[1]"} << QStringList{"Ann", "A", "c[0]"};
    QTest::newRow("unticking the last unticks the big class and the root")
        << QStringList{"+A", "-a[1]", "-c[0]"} << QStringList();
    // The root is unticked only when no big class beneath it stays ticked.
    QTest::newRow("the root stays while another big class is ticked")
        << QStringList{"+A", "+b[1]", "-A"} << QStringList{"Ann", "B", "b[1]"};
}

void TestFrmDataExport::tickPropagation()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    Scene scene(kInterleaved);
    Frm_DataExport dialog(scene.context);
    for (const QString& step : steps)
        setTick(dialog, step.mid(1), step.startsWith(QLatin1Char('+')));
    QCOMPARE(ticked(dialog), expected);
}

void TestFrmDataExport::browseKeepsTheConfiguredName()
{
    Scene scene(kInterleaved);
    Frm_DataExport dialog(scene.context);
    // The chooser request is expected to go through FakeDialogProvider, which records each request
    // in fileRequests.
    dialog.show();
    FakeDialogProvider files;
    auto* path = child<QLineEdit>(dialog, "Txt_ExportPath");
    // The queued answer serves the dialog's next file request, which asks for a folder rather than
    // a file.
    files.answerFiles(QStringList{QStringLiteral("/media/stick")});
    click(child<controls::OskaButton>(dialog, "Cmd_Browse"));
    // The chosen folder is joined to the configured file name: "/media/stick" + "/" +
    // "Ravelo_bak.db".
    QCOMPARE(path->text(), QStringLiteral("/media/stick/Ravelo_bak.db"));
    QCOMPARE(files.fileRequests.last().mode, controls::FileDialogMode::Folder);
    QCOMPARE(files.fileRequests.last().title, LS(Str::Dlg_SelectExportFolder));
    // An empty answer, as a cancelled chooser gives, leaves the path as it was.
    files.answerFiles(std::nullopt);
    click(child<controls::OskaButton>(dialog, "Cmd_Browse"));
    QCOMPARE(path->text(), QStringLiteral("/media/stick/Ravelo_bak.db"));
}

void TestFrmDataExport::refusedSelections_data()
{
    QTest::addColumn<QStringList>("library");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QString>("box");
    // Each row gives the library's lines, the nodes to tick, and the text of the single message
    // box expected.
    QTest::newRow("nothing ticked") << kInterleaved << QStringList() << LS(Str::Msg_SelectClass);
    // An empty library still has the root node, but ticking it selects no class.
    QTest::newRow("only the root of an empty library")
        << QStringList() << QStringList{"Ann"} << LS(Str::Msg_SelectClass);
    // "Lonely" has no slash, so it makes a big class with no small classes; ticking it alone gives
    // an error text rather than the select-class prompt.
    QTest::newRow("only an empty big class") << QStringList{"Lonely", "A/a"} << QStringList{"Lonely"}
                                             << QString(LS(Str::Msg_ExportError) + "No small class is ticked");
}

void TestFrmDataExport::refusedSelections()
{
    QFETCH(QStringList, library);
    QFETCH(QStringList, ticks);
    QFETCH(QString, box);
    Scene scene(library);
    Frm_DataExport dialog(scene.context);
    dialog.show();
    ScriptedPrompter prompter;
    for (const QString& text : ticks)
        setTick(dialog, text, true);
    // The folder is listed before the click, so the comparison afterwards shows that a refused
    // export writes no file.
    const QStringList folder = folderListing(scene.dir.path());
    click(child<controls::OskaButton>(dialog, "Cmd_Export"));
    // The export never starts, and only the one message box appears.
    QVERIFY(!dialog.isExporting());
    QCOMPARE(prompter.messages().size(), 1);
    QCOMPARE(prompter.messages().last().text, box);
    QCOMPARE(folderListing(scene.dir.path()), folder);
}

void TestFrmDataExport::exportRunsAsOneJob()
{
    Scene scene(kInterleaved);
    // An empty file is created under the export name first, so the dialog writes Ravelo_bak0.db
    // beside it.
    QFile taken(scene.context.exportName);
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    Frm_DataExport dialog(scene.context);
    dialog.show();
    ScriptedPrompter prompter;
    setTick(dialog, QStringLiteral("A"), true);
    click(child<controls::OskaButton>(dialog, "Cmd_Export"));
    // While the job runs, the export button and the tree are disabled and the dialog refuses to
    // close.
    QVERIFY(dialog.isExporting());
    QVERIFY(!child<controls::OskaButton>(dialog, "Cmd_Export")->isEnabled());
    QVERIFY(!child<QTreeWidget>(dialog, "Trv_Export")->isEnabled());
    QVERIFY(!dialog.close());
    // QTRY polls while running the event loop, for up to 120000 ms, until the job ends.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isExporting(), 120000);

    const QString written = scene.dir.filePath(QStringLiteral("Ravelo_bak0.db"));
    QCOMPARE(prompter.messages().size(), 1);
    QCOMPARE(prompter.messages().last().text,
             LS(Str::Msg_ExportAllDone) + QStringLiteral("\r\n") + LS(Str::Msg_FileSavedAt) + written);
    // The log's third line is the path actually written, after the creating and created lines.
    QCOMPARE(lines(dialog).value(2), written);
    // Only A was ticked, so the copy holds big class A, document d1 filed under A/a, and small
    // classes A/a and A/c with their counts; nothing of B or d2 is exported.
    QCOMPARE(describeLibrary(written), (QStringList{"C A", "D d1 A/a", "S A/a 1", "S A/c 0"}));
    // After a run the count shows the last phase's: the one user row (the library stores no icons).
    QCOMPARE(child<QLabel>(dialog, "Lbl_ExportNum")->text(), QStringLiteral("1"));
    // Once the job has finished, close is accepted.
    QVERIFY(dialog.close());
}

void TestFrmDataExport::aLongLogShowsEveryLine_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("heldBack"); // the feed holds the job's lines back until it ends
    QTest::newRow("English") << "ENGLISH" << false;
    QTest::newRow("Chinese") << "GB2312" << false;
    QTest::newRow("English, held back") << "ENGLISH" << true;
}

// Three lines for each document: the log shows every one in order with the last in view, and each of its rows is
// measured once, however many it holds. The lines reach it only as the feed hands them over, however they come from
// the job: held back, they come in one batch at the end, though the window's thread had time for each.
void TestFrmDataExport::aLongLogShowsEveryLine()
{
    QFETCH(QString, language);
    QFETCH(bool, heldBack);
    QVERIFY(app::LoadLanguage(language));
    // 150 documents make a log much longer than the list widget can show.
    constexpr int documents = 150;
    QStringList library{"A/a"};
    for (int i = 0; i < documents; ++i) {
        // Ids are padded to three digits, so 7 becomes d007 and the ids sort in number order.
        const QString id = QStringLiteral("d%1").arg(i, 3, 10, QLatin1Char('0'));
        // Each document gets a doc line filing it in A/a and a file line naming a file with the
        // same id.
        library << QStringLiteral("doc %1 A/a").arg(id) << QStringLiteral("file %1 %1.txt").arg(id);
    }
    Scene scene(library);
    // Wider than the list: it scrolls sideways to show it whole.
    scene.context.exportName =
        scene.dir.filePath(QStringLiteral("the-notes-and-files-of-the-library-for-the-laptop.db"));
    Frm_DataExport dialog(scene.context);
    dialog.show();
    ScriptedPrompter prompter;
    auto* log = child<QListWidget>(dialog, "Lst_State");
    // These watchers count how many times rows of the log are measured and how many updates the
    // log receives.
    const RowMeasures* measures = new RowMeasures(log);
    const LogUpdates* updates = new LogUpdates(log);
    if (heldBack)
        dialog.findChild<ReportFeed*>()->setInterval(std::numeric_limits<int>::max());
    // Ticking the root ticks every class, so every document is exported.
    setTick(dialog, QStringLiteral("Ann"), true);
    click(child<controls::OskaButton>(dialog, "Cmd_Export"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isExporting(), 120000);
    QCOMPARE(prompter.messages().size(), 1);
    if (heldBack)
        QCOMPARE(updates->count(), 1);

    QStringList expected{LS(Str::Msg_CreatingDataBase), LS(Str::Msg_DataBaseCreatedAt), scene.context.exportName,
                         LS(Str::Msg_ExportBegin)};
    for (int i = 0; i < documents; ++i)
        expected << LS(Str::Msg_ExportFilesBegin) << LS(Str::Msg_ExportFilesDone) << QString();
    expected << LS(Str::Msg_ExportDocumentsDone) << QString() << LS(Str::Msg_ExportClassesBegin)
             << LS(Str::Msg_ExportClassesBegin) << LS(Str::Msg_ExportClassesDone) << QString()
             << LS(Str::Msg_ExportSmallClassesBegin) << LS(Str::Msg_ExportSmallClassesWait)
             << LS(Str::Msg_ExportSmallClassesDone) << LS(Str::Msg_ExportUsersBegin) << LS(Str::Msg_ExportUsersDone)
             << QString() << LS(Str::Msg_ExportFilesBegin) << LS(Str::Msg_ExportFilesDone) << QString();
    QCOMPARE(lines(dialog), expected);
    // The view must end on the last line, and the long export path must be fully reachable by
    // scrolling sideways.
    QVERIFY(lastLineInView(log));
    QVERIFY(showsWhole(log, scene.context.exportName));
    // With 150 documents the log holds 4 + 450 + 15 = 469 rows, so at most 938 measures are
    // allowed; measuring every row again on each batch would go far past that.
    QVERIFY2(measures->count() <= 2 * log->count(),
             qPrintable(QStringLiteral("%1 measures of %2 rows").arg(measures->count()).arg(log->count())));
}

// Lines that trickle in reach the log in many small batches, the window's thread turning between them: each row is
// still measured once, however long the log grows.
void TestFrmDataExport::aLogTakenInSmallBatchesMeasuresEachRowOnce()
{
    // A one-class library is enough, since lines are pushed straight into the feed and no export
    // runs.
    Scene scene({"A/a"});
    Frm_DataExport dialog(scene.context);
    dialog.show();
    auto* log = child<QListWidget>(dialog, "Lst_State");
    const RowMeasures* measures = new RowMeasures(log);
    const LogUpdates* updates = new LogUpdates(log);
    auto* feed = dialog.findChild<ReportFeed*>();
    QVERIFY(feed);
    constexpr int batches = 200;
    // The helper pushes 200 small batches, and the window's event loop runs between them.
    feedInSmallBatches(*feed, batches);
    QCOMPARE(updates->count(), batches);
    // Each batch adds five rows and causes exactly one update, so 200 batches give 200 updates and
    // 1000 rows.
    QCOMPARE(log->count(), 5 * batches);
    QVERIFY(lastLineInView(log));
    QVERIFY2(measures->count() <= 2 * log->count(),
             qPrintable(QStringLiteral("%1 measures of %2 rows").arg(measures->count()).arg(log->count())));
}

void TestFrmDataExport::rowsTellTheirTicks_data()
{
    QTest::addColumn<QStringList>("steps"); // "space:row" Space on the row, "toggle:row" a reader's Toggle action
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("told");
    // The ticked and told columns list row names in sorted order; the third row ends with nothing
    // ticked, and every affected row is told twice.
    QTest::newRow("Space on a big class")
        << QStringList{"space:A"} << QStringList{"A", "Ann", "a[1]", "c[0]"} << QStringList{"A", "Ann", "a[1]", "c[0]"};
    QTest::newRow("Space on a small class")
        << QStringList{"space:b[1]"} << QStringList{"Ann", "B", "b[1]"} << QStringList{"Ann", "B", "b[1]"};
    QTest::newRow("a reader's toggle, then Space") << QStringList{"toggle:c[0]", "space:c[0]"} << QStringList()
                                                   << QStringList{"A", "A", "Ann", "Ann", "c[0]", "c[0]"};
}

// Each row of the class tree is a box a reader is told is ticked or not, and is told when it changes.
void TestFrmDataExport::rowsTellTheirTicks()
{
    QFETCH(QStringList, steps);
    Scene scene(kInterleaved);
    Frm_DataExport dialog(scene.context);
    dialog.show();
    auto* tree = child<QTreeWidget>(dialog, "Trv_Export");
    // The tree's accessible table interface; column 0 of each row is the cell a reader meets as a
    // check box.
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(tree)->tableInterface();
    QVERIFY(table);
    // Every row as a reader meets it: a box, not ticked, that its Toggle action ticks.
    QHash<QString, QAccessibleInterface*> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QAccessibleInterface* cell = table->cellAt(row, 0);
        QVERIFY(cell->state().checkable);
        QVERIFY(!cell->state().checked);
        QCOMPARE(cell->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
        // Rows are keyed by their accessible name, which is the node text, so all six node texts
        // must differ.
        rows.insert(cell->text(QAccessible::Name), cell);
    }
    QCOMPARE(rows.size(), 6);

    // ToldCheckChanges collects the names of rows whose change in check state was announced.
    const ToldCheckChanges told;
    // Focus makes the Space key presses reach the tree.
    tree->setFocus();
    for (const QString& step : steps) {
        // The text after the colon names the row: "space:A" gives "A".
        const QString text = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QLatin1String("toggle:"))) {
            rows.value(text)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            // The Toggle action also makes its row the current item.
            QCOMPARE(tree->currentItem(), node(dialog, text));
        } else {
            tree->setCurrentItem(node(dialog, text));
            QTest::keyClick(tree, Qt::Key_Space);
        }
    }
    QStringList ticks;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (it.value()->state().checked)
            ticks << it.key();
    }
    // QHash iteration order is unspecified, so the names are sorted before comparing.
    ticks.sort();
    // QTEST compares the result with the current row's column of that name.
    QTEST(ticks, "ticked");
    QTEST(told.names(), "told");
}

// The category icons come back from a library's rows: one whose picture claims more than its file holds shows as
// no icon, without being decoded.
void TestFrmDataExport::iconsClaimingMoreThanTheyHoldAreNotDecoded()
{
    Scene scene(kInterleaved);
    QVERIFY(QDir().mkpath(scene.context.iconFolder));
    QFile icon(QDir(scene.context.iconFolder).filePath(scene.context.rootIcon));
    QVERIFY(icon.open(QIODevice::WriteOnly));
    // The icon file holds a grey-pixel PNG carrying a text entry that claims far more data than
    // the file holds.
    icon.write(forged::iconHolding({forged::greyPixelPng({forged::textClaimingTwoGigabytes()})}));
    icon.close();
    // Memory growth is measured from here; started() is false when measurement cannot begin.
    const PeakMemory peak;
    QVERIFY(peak.started());
    Frm_DataExport dialog(scene.context);
    // Building the dialog, which loads the root icon, must add less than 64 MB at peak.
    QVERIFY2(peak.growthMb() < 64, qPrintable(QStringLiteral("%1 MB").arg(peak.growthMb())));
    QTreeWidgetItem* root = child<QTreeWidget>(dialog, "Trv_Export")->topLevelItem(0);
    // The unreadable picture gives the root node no icon at all.
    QVERIFY(root && root->icon(0).isNull());
}

// QTEST_MAIN provides main with a QApplication; the .moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_MAIN(TestFrmDataExport)
#include "test_frm_dataexport.moc"
