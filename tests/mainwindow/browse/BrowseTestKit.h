/*
 * Supplies the browse tests with a host that records what the panes ask of it, helpers that write
 * classes and documents straight into the fixture's library, a temporary program folder, and a
 * window that assembles the tree, list, paging bar and find panel around one BrowseController.
 * FakeHost logs each call it receives as a short string in `calls`, and it answers the
 * unsaved-changes questions from `unsaved` and `answerDrop`. The testlib helpers share one running
 * serial, so document ids stay unique across calls in a process. addDocuments recounts the small
 * classes afterwards, so the counts the tree reads match the rows. BrowseWindow reaches the
 * library through StoreFixture::library(), so each test first makes the TestHome whose
 * StoreFixture opened it, and then loads the tree from that home's path.
 */
#pragma once

// A small library and a window of the browsing panes, for the browse and category tests.

#include "app/DefaultIcons.h"
#include "mainwindow/browse/BrowseController.h"
#include "mainwindow/browse/BrowseHost.h"
#include "mainwindow/browse/CategoryTreeView.h"
#include "mainwindow/browse/DocumentListView.h"
#include "mainwindow/browse/FindPanel.h"
#include "mainwindow/browse/PagingBar.h"
#include "mainwindow/categories/CategoryHost.h"
#include "store/CategoryTree.h"
#include "store/Library.h"
#include "store/NodeKey.h"
#include "support/TempHome.h"
#include "support/library/StoreFixture.h"

#include <QFile>
#include <QHBoxLayout>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

// Records what the panes asked of their window; `unsaved` and `answerDrop` play the open document.
class FakeHost final : public mainwindow::BrowseHost, public mainwindow::CategoryHost
{
public:
    // A test sets this to stand for an open document with edits. mayDropUnsavedChanges clears it
    // when the drop is allowed; mayCloseEditedDocument never does.
    bool unsaved = false;
    // The answer both questions give while `unsaved` is set.
    bool answerDrop = true;
    // Counts only the questions asked while `unsaved` is set. With nothing unsaved, both methods
    // return true without counting.
    int dropQuestions = 0;
    // One entry per host call, in call order, such as "selected <id>" or "refilled". Tests clear
    // it before an action and then check either single entries or the exact list.
    QStringList calls;
    std::optional<store::DocumentId> opened;
    // The last id told; a call with no id sets it back to nullopt, so it can be compared with the
    // row the list draws as chosen.
    std::optional<store::DocumentId> selected;
    std::optional<store::NodeKind> lastKind;

    // Worked: with unsaved=true and answerDrop=false, a call counts 1, returns false and leaves
    // unsaved set. Then with answerDrop=true, the next call counts 2, returns true and clears
    // unsaved, so later calls return true uncounted.
    bool mayDropUnsavedChanges() override
    {
        if (!unsaved)
            return true;
        ++dropQuestions;
        if (answerDrop)
            unsaved = false;
        return answerDrop;
    }
    // Unlike mayDropUnsavedChanges, this never clears `unsaved`, so every call is counted again
    // while the edits stand.
    bool mayCloseEditedDocument() override
    {
        if (!unsaved)
            return true;
        ++dropQuestions;
        return answerDrop;
    }
    void leaveDocument() override { calls << QStringLiteral("leave"); }
    void listRefilled() override { calls << QStringLiteral("refilled"); }
    void documentSelected(const std::optional<store::DocumentId>& id) override
    {
        selected = id;
        calls << (id ? QStringLiteral("selected ") + id->text() : QStringLiteral("unselected"));
    }
    void openDocument(const store::DocumentId& id) override { opened = id; }
    void ShowFra(bool show) override
    {
        calls << (show ? QStringLiteral("ShowFra(in)") : QStringLiteral("ShowFra(out)"));
    }
    // What the window does when a category was deleted: the panes' controller empties the list.
    std::function<void()> onCategoryDeleted;
    // The call is logged before the callback runs, so the entry appears even when no callback is
    // set.
    void categoryDeleted() override
    {
        calls << QStringLiteral("categoryDeleted");
        if (onCategoryDeleted)
            onCategoryDeleted();
    }
    void ShowCommand(std::optional<store::NodeKind> kind, bool) override
    {
        lastKind = kind;
        calls << QStringLiteral("ShowCommand");
    }
    void classNamesChanged() override { calls << QStringLiteral("classNames"); }
    // Only whether mergedKey is empty is recorded; the second argument is ignored.
    void classesRenamedOrMoved(const QString& mergedKey, const QString&) override
    {
        calls << (mergedKey.isEmpty() ? QStringLiteral("listAgain") : QStringLiteral("listAgain merged"));
    }
    void newDocumentFromPopup() override { calls << QStringLiteral("newDocument"); }
    void showSettingsDialog() override { calls << QStringLiteral("settings"); }
};

// Rows written straight into the library, counts set from the documents afterwards.
namespace testlib {

// Every helper below goes through this one accessor, so they all act on the library the current
// StoreFixture holds.
inline store::Library& library()
{
    return StoreFixture::library();
}

// When the library refuses the class, this yields a default ClassId rather than an error.
inline store::ClassId addClass(const QString& name, const QString& icon = QStringLiteral("book.ico"))
{
    auto added = library().addClass(name, icon);
    return added ? added->Class_ID : store::ClassId();
}

// Same rule as addClass: a refused small class gives a default SmallClassId.
inline store::SmallClassId addSmallClass(store::ClassId parent, const QString& name,
                                         const QString& icon = QStringLiteral("note.ico"))
{
    auto added = library().addSmallClass(parent, name, icon);
    return added ? added->SmallClass_ID : store::SmallClassId();
}

// A body as rich text, everything outside ASCII as \uN? escapes.
inline QString rtf(const QString& text)
{
    QString body = QStringLiteral("{\\rtf1\\ansi\\deff0 ");
    for (const QChar c : text) {
        if (c.unicode() < 128)
            body += c;
        else
            body += QStringLiteral("\\u%1?").arg(static_cast<qint16>(c.unicode()));
    }
    return body + QStringLiteral("\\par }");
}

// A function-local static, so the numbering carries on across tests in the same process and
// document ids never repeat within a run.
inline int& serial()
{
    static int next = 1;
    return next;
}

// `count` documents titled `title` + " " + their number (just `title` for one), ids in creation order.
inline QStringList addDocuments(store::ClassId classId, store::SmallClassId smallId, int count, const QString& title,
                                const QString& keys = {}, const QString& body = {})
{
    QStringList ids;
    // The transaction is taken before the loop so that every insert of this call falls inside it.
    auto transaction = library().transaction(); // one commit, not one a document
    for (int i = 1; i <= count; ++i) {
        store::CodeInfo code;
        // The id is a fixed prefix plus the serial padded to six digits, so serial 7 ends in
        // 000007. Ids therefore sort in creation order while the serial stays below a million.
        code.Code_ID = store::DocumentId(QStringLiteral("20240101%1").arg(serial()++, 6, 10, QLatin1Char('0')));
        code.Class_ID = classId;
        code.SmallClass_ID = smallId;
        // Worked: count 2 with title "Report" gives "Report 1" and "Report 2"; count 1 keeps plain
        // "Report".
        code.Code_Title = count == 1 ? title : QStringLiteral("%1 %2").arg(title).arg(i);
        code.Code_Keys = keys;
        // Without a body, the title becomes the content, so a content search can also hit a title.
        code.Code_Content = rtf(body.isEmpty() ? code.Code_Title : body);
        // A row the library refuses is left out of the returned ids, so the list can be shorter
        // than count.
        if (library().insertCodeRow(code))
            ids << code.Code_ID.text();
    }
    // With no transaction object, nothing is committed here; commit's result is discarded.
    if (transaction)
        (void)transaction->commit();
    // Recounts Code_Num of every small class, not just smallId, from the rows now in Code_Info.
    // The counts the tree reads then match what every call so far inserted.
    StoreFixture::exec(QStringLiteral("UPDATE SmallClass_Info SET Code_Num = (SELECT count(*) FROM Code_Info d "
                                      "WHERE d.SmallClass_ID = SmallClass_Info.SmallClass_ID)"));
    return ids;
}

// Counts rows directly in Code_Info rather than trusting Code_Num.
inline qint64 documentsIn(store::SmallClassId id)
{
    return StoreFixture::count(
        QStringLiteral("SELECT count(*) FROM Code_Info WHERE SmallClass_ID = %1").arg(id.value()));
}

// Builds the category tree with icons taken from the home's data/ico folder, which TestHome fills.
// The folder is joined by plain concatenation, so `home` needs its trailing separator.
inline store::CategoryTree loadTree(const QString& home)
{
    store::CategoryTreeOptions options;
    options.userName = QStringLiteral("Owner");
    options.rootIcon = QStringLiteral("Home.ico");
    options.iconFolder = home + QStringLiteral("data/ico/");
    return library().getClassInfo(options);
}

// Returns an empty string when the log cannot be opened, so a contains() check on it simply fails.
inline QString errorLog(const QString& home)
{
    QFile file(home + QStringLiteral("data/ErrorLog.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace testlib

// A program folder with the default icons and an empty library opened as the program's.
struct TestHome
{
    TempHome home;
    StoreFixture store;
    // The result of writing the icons is discarded; nothing here checks it.
    TestHome()
    {
        auto written = app::WriteDefaultIcons(home.filePath(QStringLiteral("data/ico/")));
        Q_UNUSED(written);
    }
    QString path() const { return home.path(); }
    QString iconFolder() const { return home.filePath(QStringLiteral("data/ico/")); }
};

// The browsing panes in a window of their own, as the main window will hold them.
struct BrowseWindow
{
    QWidget window;
    mainwindow::CategoryTreeView* tree;
    mainwindow::DocumentListView* list;
    mainwindow::PagingBar* paging;
    mainwindow::FindPanel* find;
    FakeHost host;
    mainwindow::BrowseController* controller;

    // The tree has a fixed 220 px width beside a list that takes the stretch, with the paging bar
    // below and the find panel last. Every widget is created with `window` as parent.
    BrowseWindow()
    {
        window.resize(1000, 600);
        auto* column = new QVBoxLayout(&window);
        auto* row = new QHBoxLayout;
        tree = new mainwindow::CategoryTreeView(&window);
        tree->setFixedWidth(220);
        list = new mainwindow::DocumentListView(&window);
        row->addWidget(tree);
        row->addWidget(list, 1);
        column->addLayout(row, 1);
        paging = new mainwindow::PagingBar(&window);
        column->addWidget(paging);
        find = new mainwindow::FindPanel(&window);
        controller =
            new mainwindow::BrowseController(StoreFixture::library(), host, *tree, *list, *paging, *find, &window);
        // Stands for the main window's reaction, so that deleting a category empties the list as
        // it would in the program.
        host.onCategoryDeleted = [this] { controller->clearListing(); };
    }

    void load(const QString& home) { tree->fill(testlib::loadTree(home)); }

    // Selects a node and opens it as a double click does.
    void open(const QString& key)
    {
        // The item is made current first because openSelectedNode acts on whichever node is
        // current.
        tree->setCurrentItem(tree->itemForKey(key));
        controller->openSelectedNode();
    }

    // Reads a paging bar label by object name, for example "Lbl_NowPage".
    QString label(const char* name) const { return paging->label(QString::fromLatin1(name))->text(); }
    bool linkEnabled(const char* name) const
    {
        // Page links are found by object name among the bar's children; their enabled state is
        // what the tests read as "usable".
        return paging->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled();
    }
    // Ids come in the list's present row order, so sorting by a header changes the result.
    QStringList rowIds() const
    {
        QStringList ids;
        for (int i = 0; i < list->rowCount(); ++i)
            ids << list->idAt(i).text();
        return ids;
    }
};
