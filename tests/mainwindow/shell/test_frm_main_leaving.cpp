/*
 * A Qt Test suite that drives the main window through one way after another of taking the editor
 * out of sight, and checks what happens to the document that was in it. EditingWindow builds an
 * eight-document sample library, opens it and finds and clicks widgets by object name. Each test
 * queues answers on the fixture's prompter before the action that asks. It then counts the
 * questions asked and checks the editor frame, the open document, the menus, the toolbar, the
 * status labels and the stored rows. cleanup closes the main connection after every test function,
 * so each one opens a fresh library.
 */
#include "MainWindowFixture.h"
#include "documents/editor/StoreDocumentRepository.h"
#include "exchange/dialogs/Frm_DataBaseAddIn.h"
#include "mainwindow/browse/CategoryTreeView.h"
#include "mainwindow/shell/BrowsePanes.h"
#include "mainwindow/shell/CommandToolbar.h"
#include "mainwindow/shell/MainMenus.h"
#include "store/Connection.h"
#include "store/Library.h"
#include "store/NodeKey.h"
#include "support/library/SampleLibrary.h"
#include "support/ui/FakeDialogProvider.h"
#include "support/ui/KeyPresses.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

using namespace mainwindow;
using controls::MsgAnswer;

namespace {

// The window over eight documents in two big classes of two small classes, three to a page.
struct EditingWindow : MainWindowFixture
{
    using MainWindowFixture::MainWindowFixture;
    // Filled in by buildSampleLibrary in open(); leave() reads its class and small-class ids to
    // choose tree nodes.
    SampleLibraryInfo info;

    // Only the document count varies: open() builds 8 documents and prepareImport() builds 12,
    // with the same class layout and body sizes.
    static SampleLibraryOptions libraryOptions(qint64 documents)
    {
        SampleLibraryOptions options;
        options.documents = documents;
        options.bigClasses = 2;
        options.smallClassesPerBig = 2;
        options.attachments = 0;
        options.bodyMinBytes = 200;
        options.bodyMaxBytes = 400;
        return options;
    }

    // Builds the library at home/data/Ravelo.db, creating the data folder first, and opens it.
    // Only after both succeed are the database path and the row limit held and load() called. On
    // failure it logs the error and returns false, which each test checks with QVERIFY.
    bool open()
    {
        const QString path = home.filePath(QStringLiteral("data/Ravelo.db"));
        QDir().mkpath(home.filePath(QStringLiteral("data")));
        QString error;
        // The || short-circuits, so the connection is opened only when the build succeeded.
        if (!buildSampleLibrary(path, libraryOptions(8), &info, &error) || !store::MainConnection::open(path).ok()) {
            qWarning().noquote() << error;
            return false;
        }
        settings.hold(app::ConfigId::DataBaseName, path);
        settings.hold(app::ConfigId::MaxRecord, QStringLiteral("3"));
        load();
        return true;
    }

    // findChild searches all of the window's descendants by object name and yields null when
    // nothing matches.
    template <typename W = QWidget> W* child(const QString& name) const { return window->findChild<W*>(name); }
    QTreeWidget* list() const { return child<QTreeWidget>(QStringLiteral("Lsv_Code_Info")); }
    QTextEdit* body() const { return child<QTextEdit>(QStringLiteral("Txt_Content")); }
    QWidget* frame() const { return child(QStringLiteral("Fra_Code_Content")); }
    CategoryTreeView& tree() const { return window->browse().tree(); }
    void run(const char* item) const { window->menus().item(QString::fromLatin1(item))->trigger(); }
    bool enabled(const char* item) const { return window->menus().item(QString::fromLatin1(item))->isEnabled(); }
    bool toolbarEnabled(const char* key) const
    {
        return window->commandToolbar().button(QString::fromLatin1(key))->isEnabled();
    }
    void click(const char* name) const
    {
        QWidget* widget = child(QString::fromLatin1(name));
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Selects a row with one click and returns its column 0 text, which the tests pass to
    // storedTitle as a code id.
    QString clickRow(int row) const
    {
        QTreeWidgetItem* item = list()->topLevelItem(row);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(item).center());
        return item->text(0);
    }
    // Clicks before the double click so the row is current when it is opened.
    QString openRow(int row) const
    {
        QTreeWidgetItem* item = list()->topLevelItem(row);
        const QPoint at = list()->visualItemRect(item).center();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
        return item->text(0);
    }
    // Scrolls first so the item's rect lies inside the viewport; otherwise its centre could fall
    // outside the visible area and the clicks would miss it.
    void openNode(const QString& key) const
    {
        QTreeWidgetItem* item = tree().itemForKey(key);
        tree().scrollToItem(item);
        const QPoint at = tree().visualItemRect(item).center();
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree().viewport(), Qt::LeftButton, {}, at);
    }
    // Moves the caret to the end so the text is appended after the body rather than typed into the
    // middle of it.
    void type(const QString& text) const
    {
        body()->moveCursor(QTextCursor::End);
        QTest::keyClicks(body(), text);
    }
    // A new document with a title and a body, in the editor and never saved.
    void startNewDocument() const
    {
        // Run while the open document is unchanged, so this step asks nothing; the typed title and
        // body then make the new document the edited one.
        run("Mnu_New");
        QTest::keyClicks(child<QLineEdit>(QStringLiteral("Txt_Title")), QStringLiteral("Intruder"));
        type(QStringLiteral("the new body"));
    }
    QString status(const char* label) const { return child<QLabel>(QString::fromLatin1(label))->text(); }

    // The documents in the open library.
    qint64 documents() const
    {
        // Only recordNum, the count over the whole library, is read from the result; -1 when the
        // call yields nothing.
        const auto all = store::MainConnection::library().fillCodeList(store::ListScope::all(), 1, 1);
        return all ? all->recordNum : -1;
    }

    // Data > Import: a library of the same owner holding four documents more is chosen and tested; the import
    // itself is started by clicking Cmd_AddIn.
    exchange::Frm_DataBaseAddIn* prepareImport()
    {
        // The source file is built only if it is missing, so a test that calls this twice reuses
        // the same library.
        const QString source = home.filePath(QStringLiteral("other.db"));
        QString error;
        if (!QFileInfo::exists(source) && !buildSampleLibrary(source, libraryOptions(12), nullptr, &error)) {
            qWarning().noquote() << error;
            return nullptr;
        }
        run("Mnu_D_AddIn");
        auto* dialog = child<exchange::Frm_DataBaseAddIn>(QStringLiteral("Frm_DataBaseAddIn"));
        // What choosing and testing the file asks is not what the tests are about.
        ScriptedPrompter setup;
        FakeDialogProvider files;
        files.answerFiles(QStringList{source});
        // Browse comes before Test so that Test works on the file the fake dialog returned.
        for (const char* button : {"Cmd_Browse", "Cmd_Test"}) {
            QWidget* widget = dialog->findChild<QWidget*>(QString::fromLatin1(button));
            QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        }
        return dialog;
    }

    // Matches on the text in the current language, so the count holds whichever language the
    // fixture was started with.
    QList<controls::MsgRequest> asked(Str::Id text) const
    {
        QList<controls::MsgRequest> found;
        for (const controls::MsgRequest& request : prompter.messages()) {
            if (request.text == app::LS(text))
                found << request;
        }
        return found;
    }
};

// A deleted or unknown id gives "<missing>", which deleteTakesTheSelectedRow compares against.
QString storedTitle(const QString& codeId)
{
    const auto loaded = documents::StoreDocumentRepository().load(codeId);
    return loaded ? loaded->title : QStringLiteral("<missing>");
}

// The ways the editor leaves the window's middle.
enum class Way { PageLink, PageBox, TreeNode, BackToList, QuickFind, CategoryDelete, LibraryImport };

// Performs a single way out and returns. openedRow is the opened document's column 2 text and is
// used only by CategoryDelete.
void leave(EditingWindow& w, Way way, const QString& openedRow)
{
    switch (way) {
    case Way::PageLink: w.click("Lbl_NextPage"); break;
    // selectAll lets the typed "2" replace the current page number instead of joining it, which
    // would make "12" from "1".
    case Way::PageBox: {
        auto* box = w.child<QLineEdit>(QStringLiteral("Txt_Page"));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("2"));
        QTest::keyClick(box, Qt::Key_Return);
        break;
    }
    // Opens the last big class's node, so the list is reloaded with another set of rows.
    case Way::TreeNode: w.openNode(store::classNodeKey(w.info.classIds.last())); break;
    case Way::BackToList: w.click("Lbl_Hide"); break;
    // Types "a" into the find combo's editor and presses Return, which starts a search.
    case Way::QuickFind: {
        w.run("Mnu_S_Find");
        auto* keys = w.child<QWidget>(QStringLiteral("Cob_FindKeys"));
        auto* text = keys->findChild<QLineEdit*>(QStringLiteral("Txt_ComboList"));
        text->setText(QStringLiteral("a"));
        QTest::keyClick(text, Qt::Key_Return);
        break;
    }
    case Way::CategoryDelete: {
        // A small class other than the opened document's, whose deletion asks too.
        for (store::SmallClassId id : w.info.smallClassIds) {
            const QString key = store::smallClassNodeKey(id);
            // Column 2 ends in " - " and the small class name, so this skips the opened document's
            // own class and makes the first other one current.
            if (!openedRow.endsWith(QStringLiteral(" - ") + w.tree().node(key)->name)) {
                w.tree().setCurrentItem(w.tree().itemForKey(key));
                break;
            }
        }
        w.run("Mnu_Node_SmallDel");
        break;
    }
    // QVERIFY returns from leave() on failure, so a missing dialog or a disabled import button
    // ends the test early.
    case Way::LibraryImport: {
        exchange::Frm_DataBaseAddIn* dialog = w.prepareImport();
        QVERIFY(dialog);
        QWidget* import = dialog->findChild<QWidget*>(QStringLiteral("Cmd_AddIn"));
        QVERIFY(import->isEnabled());
        QTest::mouseClick(import, Qt::LeftButton, {}, import->rect().center());
        // Polls until the import has finished, for up to 120000 ms.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isImporting(), 120000);
        break;
    }
    }
}

// A chord as a person plays it: the modifier goes down as a key of its own before `key` and comes up after it.
void chord(Qt::Key modifierKey, Qt::KeyboardModifier modifier, Qt::Key key)
{
    // Sends to the focus window rather than to a widget, so keystrokes go wherever Qt has put the
    // focus; a test must show and activate the window first.
    QWindow* target = QGuiApplication::focusWindow();
    QVERIFY(target);
    QTest::sendKeyEvent(QTest::Press, target, modifierKey, QString(), modifier);
    QTest::keyClick(target, key, modifier);
    // The release carries no modifier because Control is the key coming up.
    QTest::sendKeyEvent(QTest::Release, target, modifierKey, QString(), Qt::NoModifier);
}

} // namespace

// The document in the editor as the window leaves it: whichever way the editor goes out of sight, no document
// stays open behind it, and an edited one is never dropped without the question.
class TestFrmMainLeaving final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function, whether it passed or failed.
    void cleanup() { store::MainConnection::close(); }

    // rowStaysSelected is true only for BackToList; every other way reloads or clears the list.
    void everyWayOutClosesTheDocument_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("rowStaysSelected");
        QTest::newRow("page link") << int(Way::PageLink) << false;
        QTest::newRow("page box") << int(Way::PageBox) << false;
        QTest::newRow("tree double click") << int(Way::TreeNode) << false;
        QTest::newRow("back to the list") << int(Way::BackToList) << true;
        QTest::newRow("quick find") << int(Way::QuickFind) << false;
        QTest::newRow("category delete") << int(Way::CategoryDelete) << false;
        QTest::newRow("library import") << int(Way::LibraryImport) << false;
    }
    void everyWayOutClosesTheDocument()
    {
        QFETCH(int, way);
        QFETCH(bool, rowStaysSelected);
        EditingWindow w;
        QVERIFY(w.open());
        // Column 0 is the code id; the stored title is taken here so the end of the test can prove
        // the dropped edits never reached it.
        const QString opened = w.openRow(0);
        const QString openedRow = w.list()->topLevelItem(0)->text(2);
        const QString title = storedTitle(opened);
        w.startNewDocument();
        // A non-empty row label shows the editor is active, so the empty labels checked later show
        // it was really left.
        QVERIFY(!w.status("Lbl_row").isEmpty());

        // Two Yes answers are queued because CategoryDelete asks again about the deletion; the
        // other ways use only the first.
        w.prompter.answer(MsgAnswer::Yes);
        w.prompter.answer(MsgAnswer::Yes);
        leave(w, Way(way), openedRow);

        QCOMPARE(w.asked(Str::Msg_UnsavedContinue).size(), 1);
        QVERIFY(w.frame()->isHidden());
        QVERIFY(w.window->openDocument().codeId().isEmpty());
        QVERIFY(!w.window->openDocument().modifiedMark());
        for (const char* item : {"Mnu_Save", "Mnu_SaveAs", "Mnu_Print", "Mnu_Export_Htm"})
            QVERIFY2(!w.enabled(item), item);
        QVERIFY(!w.toolbarEnabled("SaveCode"));
        QVERIFY(!w.toolbarEnabled("PriCode"));
        // Delete is offered only for a row still selected in the list, and takes that row.
        QCOMPARE(w.enabled("Mnu_Delete"), rowStaysSelected);
        QCOMPARE(w.toolbarEnabled("DelCode"), rowStaysSelected);
        // The editor's caret and line count go with it.
        for (const char* label : {"Lbl_row", "Lbl_col", "Lbl_sum"})
            QVERIFY2(w.status(label).isEmpty(), label);

        // Nothing the user can still reach writes the dropped document over another.
        const int questions = w.prompter.messages().size();
        w.run("Mnu_Save");
        w.window->commands().runKey(toolbarDispatchTable(), QStringLiteral("SaveCode"));
        QCOMPARE(w.prompter.messages().size(), questions);
        QCOMPARE(storedTitle(opened), title);
    }

    // No to the question keeps the edited document in the editor; the category stays, the tree still follows
    // the import.
    void noKeepsTheEditedDocument_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("category delete") << int(Way::CategoryDelete);
        QTest::newRow("library import") << int(Way::LibraryImport);
    }
    // The nodes are counted before anything is opened, so a category deleted despite No would show
    // up as one node fewer.
    void noKeepsTheEditedDocument()
    {
        QFETCH(int, way);
        EditingWindow w;
        QVERIFY(w.open());
        const QString openedRow = w.list()->topLevelItem(0)->text(2);
        const int nodes = [&] {
            int n = 0;
            for (QTreeWidgetItemIterator it(&w.tree()); *it; ++it)
                ++n;
            return n;
        }();
        w.openRow(0);
        w.startNewDocument();
        // One No is queued, and exactly one message is expected: after No, neither the deletion
        // question nor any import message may follow.
        w.prompter.answer(MsgAnswer::No);
        leave(w, Way(way), openedRow);

        QCOMPARE(w.asked(Str::Msg_UnsavedContinue).size(), 1);
        QCOMPARE(w.prompter.messages().size(), 1);
        QVERIFY(w.frame()->isVisible());
        QVERIFY(w.window->openDocument().modifiedMark());
        QCOMPARE(w.child<QLineEdit>(QStringLiteral("Txt_Title"))->text(), QStringLiteral("Intruder"));
        QVERIFY(w.body()->toPlainText().contains(QStringLiteral("the new body")));
        QVERIFY(w.enabled("Mnu_Save"));
        int after = 0;
        for (QTreeWidgetItemIterator it(&w.tree()); *it; ++it)
            ++after;
        QCOMPARE(after, nodes);
    }

    // The import asks about unsaved edits before it merges anything: No leaves the library as it was and the
    // edits in the editor, to be saved first; Yes gives them up, then merges.
    void importAsksBeforeMerging_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    // The document is opened and edited before prepareImport, so the unsaved question comes only
    // when Cmd_AddIn is clicked, not while choosing or testing the file.
    void importAsksBeforeMerging()
    {
        QFETCH(bool, yes);
        EditingWindow w;
        QVERIFY(w.open());
        w.openRow(0);
        w.type(QStringLiteral(" unsaved edit"));
        exchange::Frm_DataBaseAddIn* dialog = w.prepareImport();
        QVERIFY(dialog);
        const qint64 before = w.documents();
        // The count in the library before the import, used to prove that No merges nothing.
        QCOMPARE(before, 8);

        w.prompter.answer(yes ? MsgAnswer::Yes : MsgAnswer::No);
        auto* import = dialog->findChild<QWidget*>(QStringLiteral("Cmd_AddIn"));
        QTest::mouseClick(import, Qt::LeftButton, {}, import->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isImporting(), 120000);

        QStringList asked;
        for (const controls::MsgRequest& request : w.prompter.messages())
            asked << request.text;
        QCOMPARE(asked.value(0), app::LS(Str::Msg_UnsavedContinue));
        if (!yes) {
            QCOMPARE(asked.size(), 1);
            QCOMPARE(w.documents(), before);
            QVERIFY(w.frame()->isVisible());
            QVERIFY(w.window->openDocument().modifiedMark());
            QVERIFY(w.body()->toPlainText().contains(QStringLiteral("unsaved edit")));
            return;
        }
        // The source repeats the library's eight documents: they are left out, and the box says so.
        QCOMPARE(asked,
                 (QStringList{app::LS(Str::Msg_UnsavedContinue), app::LS(Str::Msg_ImportSkippedCount).arg(4).arg(8)}));
        // 8 + 4 = 12: only the four documents the library lacked were added.
        QCOMPARE(w.documents(), 12);
        QVERIFY(w.frame()->isHidden());
        QVERIFY(!w.window->openDocument().modifiedMark());
    }

    // After an opened document and a dropped new one, the delete question names the row the user selected,
    // and that row is what goes.
    void deleteTakesTheSelectedRow_data()
    {
        QTest::addColumn<bool>("newDocumentBetween");
        QTest::newRow("opened, back to the list") << false;
        QTest::newRow("opened, back, new document dropped") << true;
    }
    // Checks that Delete acts on the row clicked in the list, not on an earlier opened or dropped
    // document.
    void deleteTakesTheSelectedRow()
    {
        QFETCH(bool, newDocumentBetween);
        EditingWindow w;
        QVERIFY(w.open());
        const QString first = w.openRow(0);
        const QString firstTitle = storedTitle(first);
        // Going back to the list closes the opened document, so the new document that may follow
        // is started from an empty editor.
        w.click("Lbl_Hide");
        if (newDocumentBetween) {
            w.startNewDocument();
            // This Yes answers the unsaved question raised by the next click on Lbl_Hide, so
            // "Intruder" is dropped and never stored.
            w.prompter.answer(MsgAnswer::Yes);
            w.click("Lbl_Hide");
        }
        const QString second = w.clickRow(1);
        const QString secondTitle = storedTitle(second);
        QVERIFY(w.enabled("Mnu_Delete"));
        w.prompter.answer(MsgAnswer::Yes);
        w.run("Mnu_Delete");

        // The delete question is the last message because the Yes for the dropped document, if
        // any, was used earlier.
        const QString question = w.prompter.messages().constLast().text;
        QVERIFY2(question.contains(secondTitle), qPrintable(question));
        QVERIFY(!question.contains(QStringLiteral("Intruder")));
        QCOMPARE(storedTitle(second), QStringLiteral("<missing>"));
        QCOMPARE(storedTitle(first), firstTitle);
    }

    // Enter answers the default button: wherever the unsaved-changes question can drop the edits, it is No.
    void unsavedQuestionKeepsTheEditsByDefault_data()
    {
        QTest::addColumn<QString>("way");
        for (const char* way : {"close box", "exit", "new", "back to the list", "page link", "tree double click"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    // Each way is taken with one No queued. Exactly one unsaved question must be asked, its
    // default must be No, and the document must still be marked afterwards.
    void unsavedQuestionKeepsTheEditsByDefault()
    {
        QFETCH(QString, way);
        EditingWindow w;
        QVERIFY(w.open());
        w.openRow(0);
        w.type(QStringLiteral("unsaved"));
        w.prompter.answer(MsgAnswer::No);
        if (way == QLatin1String("close box"))
            w.window->close();
        else if (way == QLatin1String("exit"))
            w.run("Mnu_Exit");
        else if (way == QLatin1String("new"))
            w.run("Mnu_New");
        else if (way == QLatin1String("back to the list"))
            w.click("Lbl_Hide");
        else if (way == QLatin1String("page link"))
            w.click("Lbl_NextPage");
        else
            w.openNode(store::classNodeKey(w.info.classIds.last()));

        const QList<controls::MsgRequest> asked = w.asked(Str::Msg_UnsavedContinue);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().defaultAnswer, MsgAnswer::No);
        QVERIFY(w.window->openDocument().modifiedMark());
    }
    // A key that changes nothing leaves the mark as it was: after a save by Ctrl+S, neither letting the keys go
    // nor arrows, modifiers or a copy bring the unsaved question back; typing still marks.
    void keysThatChangeNothingLeaveTheMark_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("ENGLISH");
        QTest::newRow("Chinese") << QStringLiteral("Chinese");
    }
    // The window is shown and made active because keys:: and chord() send real key events to the
    // focus window, and Ctrl+S must reach the window's shortcut.
    void keysThatChangeNothingLeaveTheMark()
    {
        QFETCH(QString, language);
        EditingWindow w(QStringLiteral("10"), language);
        QVERIFY(w.open());
        w.window->show();
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        const QString opened = w.openRow(0);
        w.body()->setFocus();
        QVERIFY(!w.window->openDocument().modifiedMark());

        // Ctrl+End puts the caret at the end of the body, so " saved" is appended to the stored
        // text.
        QVERIFY(keys::press(Qt::Key_End, Qt::ControlModifier));
        QVERIFY(keys::type(QStringLiteral(" saved")));
        QVERIFY(w.window->openDocument().modifiedMark());
        chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_S);
        QVERIFY(!w.window->openDocument().modifiedMark());
        const auto stored = documents::StoreDocumentRepository().load(opened);
        QVERIFY(stored && stored->body.contains(QStringLiteral("saved")));

        // Arrow, Home, PageDown and bare modifier keys change no text, so none of them may set the
        // mark.
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_Shift, Qt::Key_Control})
            QVERIFY(keys::press(key));
        chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_C);
        // A second Ctrl+S with nothing changed must still leave the document unmarked.
        chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_S);
        QVERIFY(!w.window->openDocument().modifiedMark());

        // No unsaved question here shows that the mark was really clear; typing "x" into the new
        // document then marks it again.
        w.run("Mnu_New");
        QVERIFY(w.asked(Str::Msg_UnsavedContinue).isEmpty());
        QVERIFY(keys::type(QStringLiteral("x")));
        QVERIFY(w.window->openDocument().modifiedMark());
    }
};

QTEST_MAIN(TestFrmMainLeaving)
#include "test_frm_main_leaving.moc"
