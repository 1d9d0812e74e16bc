#include "MainWindowFixture.h"
#include "app/DefaultIcons.h"
#include "controls/U_ComboBox.h"
#include "mainwindow/browse/BrowseController.h"
#include "mainwindow/browse/CategoryTreeView.h"
#include "mainwindow/browse/DocumentListView.h"
#include "mainwindow/categories/CategoryCommands.h"
#include "mainwindow/shell/BrowsePanes.h"
#include "mainwindow/shell/MainMenus.h"
#include "store/Connection.h"
#include "store/Library.h"
#include "store/NodeKey.h"
#include "support/library/SampleLibrary.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace mainwindow;

namespace {

template <typename W = QWidget> W* named(QObject* parent, const QString& name)
{
    return parent->findChild<W*>(name);
}

void click(QWidget* widget)
{
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The main window over a sample library of 60 documents (two big classes of two small classes, the first
// small class holding 45) with pages of 20.
struct BrowsingWindow
{
    MainWindowFixture f;
    SampleLibraryInfo info;
    QString failure;

    BrowsingWindow()
    {
        QDir().mkpath(f.home.filePath(QStringLiteral("data/ico")));
        (void)app::WriteDefaultIcons(f.home.filePath(QStringLiteral("data/ico")));
        const QString path = f.home.filePath(QStringLiteral("data/Ravelo.db"));
        SampleLibraryOptions options;
        options.documents = 60;
        options.bigClasses = 2;
        options.smallClassesPerBig = 2;
        options.largeClassDocuments = 45;
        options.attachments = 0;
        options.bodyMinBytes = 200;
        options.bodyMaxBytes = 400;
        if (!buildSampleLibrary(path, options, &info, &failure))
            return;
        if (!store::MainConnection::open(path).ok()) {
            failure = QStringLiteral("cannot open the sample library");
            return;
        }
        f.settings.hold(app::ConfigId::DataBaseName, path);
        f.settings.hold(app::ConfigId::MaxRecord, QStringLiteral("20"));
        f.window = std::make_unique<Frm_Main>(Frm_Main::Services{f.settings, &store::MainConnection::library(),
                                                                 QStringLiteral("Owner"), QStringLiteral("Home.ico")});
        f.window->findChild<QTimer*>(QStringLiteral("Timer_Up"))->stop();
        f.window->Form_Load();
    }

    Frm_Main& window() { return *f.window; }
    CategoryTreeView& tree() { return window().browse().tree(); }
    DocumentListView& list() { return window().browse().list(); }
    QString label(const char* name) { return named<QLabel>(f.window.get(), QString::fromLatin1(name))->text(); }
    QLineEdit* pageBox() { return named<QLineEdit>(f.window.get(), QStringLiteral("Txt_Page")); }
    bool enabled(const char* name) { return named(f.window.get(), QString::fromLatin1(name))->isEnabled(); }

    // Double-clicks the node as a user does.
    void openNode(const QString& key)
    {
        QTreeWidgetItem* item = tree().itemForKey(key);
        QVERIFY2(item, qPrintable(key));
        tree().scrollToItem(item);
        const QPoint at = tree().visualItemRect(item).center();
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree().viewport(), Qt::LeftButton, {}, at);
    }
    void trigger(const char* item) { window().menus().item(QString::fromLatin1(item))->trigger(); }
    // Runs the category commands' dialogs in place, each given to `script`.
    std::function<void(QDialog&)> script;
    void scriptDialogs()
    {
        window().browse().categoryCommands()->setDialogRunner([this](QDialog& dialog, bool) {
            dialog.show();
            QCoreApplication::processEvents();
            if (script)
                script(dialog);
        });
    }
    // Selects a node as a right click does, without listing it, and runs a command of its menu.
    void runOn(const QString& key, const char* item)
    {
        tree().setCurrentItem(tree().itemForKey(key));
        window().ShowCommand();
        trigger(item);
    }
    qint64 libraryTotal()
    {
        const auto page = store::MainConnection::library().fillCodeList(store::ListScope::all(), 1, 1);
        return page ? page.value().recordNum : -1;
    }
    QStringList figures()
    {
        return {label("Lbl_CodeTotal"), label("Lbl_RecordNum"), label("Lbl_Page"), label("Lbl_NowPage")};
    }
    QStringList comboTexts(const char* name)
    {
        auto* combo = named<QComboBox>(f.window.get(), QString::fromLatin1(name));
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    // Documents filed in a small class, as the store counts them.
    qint64 documentsIn(store::ClassId classId, store::SmallClassId id)
    {
        const auto page =
            store::MainConnection::library().fillCodeList(store::ListScope::smallClass(classId, id), 1, 46);
        return page ? page.value().recordNum : -1;
    }
};

} // namespace

// The browsing panes in the main window: the tree fills the list, the paging bar pages, the quick find searches,
// the category commands change the tree, and an edited document is never left without the question.
class TestFrmMainBrowse final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { store::MainConnection::close(); }
    void treeFillsListAndPages();
    void rowsOpenAndEditedDocumentsAsk();
    void quickFind();
    void categoryCommands();
    void figuresFollowTheListAndTheLibrary_data();
    void figuresFollowTheListAndTheLibrary();
    void findPanelClassesFollowTheTree();
    void theListNamesTheClassesAsTheyAreNow_data();
    void theListNamesTheClassesAsTheyAreNow();
    void treeShowsWholeNamesUntilTheSplitterMoves();
};

void TestFrmMainBrowse::treeFillsListAndPages()
{
    BrowsingWindow w;
    QVERIFY2(w.failure.isEmpty(), qPrintable(w.failure));

    // At start: the root selected, every document counted, the first page shown.
    QCOMPARE(w.tree().selectedNode()->kind, store::NodeKind::Root);
    QCOMPARE(w.list().rowCount(), 20);
    QCOMPARE(w.label("Lbl_CodeTotal"), QStringLiteral("60"));
    QCOMPARE(w.label("Lbl_Page"), QStringLiteral("3"));

    const QString large = store::smallClassNodeKey(w.info.smallClassIds.first());
    QVERIFY(w.tree().itemForKey(large)->text(0).endsWith(QStringLiteral("[45]")));
    w.openNode(large);
    QCOMPARE(w.label("Lbl_RecordNum"), QStringLiteral("45"));
    QCOMPARE(w.label("Lbl_NowPage"), QStringLiteral("20"));
    QVERIFY(!w.enabled("Lbl_PreviousPage"));
    QVERIFY(w.enabled("Lbl_NextPage"));

    click(named(w.f.window.get(), QStringLiteral("Lbl_LastPage")));
    QCOMPARE(w.pageBox()->text(), QStringLiteral("3"));
    QCOMPARE(w.list().rowCount(), 5);
    QVERIFY(w.enabled("Lbl_FirstPage"));
    QVERIFY(!w.enabled("Lbl_NextPage"));

    click(named(w.f.window.get(), QStringLiteral("Lbl_PreviousPage")));
    QCOMPARE(w.pageBox()->text(), QStringLiteral("2"));
    QCOMPARE(w.list().rowCount(), 20);

    // The page box: a page beyond the end comes back to the last; Enter lists it.
    w.pageBox()->setFocus();
    w.pageBox()->selectAll();
    QTest::keyClicks(w.pageBox(), QStringLiteral("9"));
    QCOMPARE(w.pageBox()->text(), QStringLiteral("3"));
    QTest::keyClick(w.pageBox(), Qt::Key_Return);
    QCOMPARE(w.list().rowCount(), 5);

    // Enter on a big class lists all its small classes' documents from page 1.
    w.tree().setCurrentItem(w.tree().itemForKey(store::classNodeKey(w.info.classIds.first())));
    QTest::keyClick(&w.tree(), Qt::Key_Return);
    QCOMPARE(w.pageBox()->text(), QStringLiteral("1"));
    QCOMPARE(w.label("Lbl_RecordNum"), QString::number(w.info.smallClassCounts.at(0) + w.info.smallClassCounts.at(1)));

    // A page size the settings dialog changed applies at the next refill.
    w.f.settings.hold(app::ConfigId::MaxRecord, QStringLiteral("10"));
    click(named(w.f.window.get(), QStringLiteral("Lbl_NextPage")));
    QCOMPARE(w.list().rowCount(), 10);
    QCOMPARE(w.pageBox()->text(), QStringLiteral("2"));

    // A header click sorts the page; its mark stays through a language switch, on the new language's caption.
    Q_EMIT w.list().header()->sectionClicked(1);
    QCOMPARE(w.list().headerItem()->text(1), QStringLiteral("Title △"));
    w.window().SetLanguage(0);
    QCOMPARE(w.list().headerItem()->text(1), app::LS(Str::Hdr_Frm_Main_Lsv_Code_Info_Title) + QStringLiteral(" △"));
    QVERIFY(!app::LS(Str::Hdr_Frm_Main_Lsv_Code_Info_Title).startsWith(QLatin1String("Title")));
}

void TestFrmMainBrowse::rowsOpenAndEditedDocumentsAsk()
{
    BrowsingWindow w;
    QVERIFY2(w.failure.isEmpty(), qPrintable(w.failure));
    auto* frame = named<QGroupBox>(w.f.window.get(), QStringLiteral("Fra_Code_Content"));
    QVERIFY(!frame->isVisible());

    // A click selects a row; a double click opens it over the list.
    const QString id = w.list().idAt(1).text();
    const QRect row = w.list().visualItemRect(w.list().topLevelItem(1));
    QTest::mouseClick(w.list().viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(w.window().openDocument().storedMark(), id);
    QVERIFY(w.window().commandStates().isOn(Command::Delete));
    QVERIFY(!w.window().commandStates().isOn(Command::Save));
    QTest::mouseDClick(w.list().viewport(), Qt::LeftButton, {}, row.center());
    QVERIFY(frame->isVisible());
    QCOMPARE(w.window().openDocument().codeId(), id);
    QVERIFY(w.window().actEdit());
    QVERIFY(frame->title().endsWith(id));

    // Edited: a page link, the tree and the quick find ask first; No leaves everything as it was.
    w.window().openDocument().setModifiedMark(true);
    const QString listed = w.window().browse().controller() ? w.list().idAt(0).text() : QString();
    w.f.prompter.answer(controls::MsgAnswer::No);
    click(named(w.f.window.get(), QStringLiteral("Lbl_NextPage")));
    w.f.prompter.answer(controls::MsgAnswer::No);
    w.openNode(store::classNodeKey(w.info.classIds.last()));
    QCOMPARE(w.f.prompter.messages().size(), 2);
    for (const controls::MsgRequest& asked : w.f.prompter.messages())
        QCOMPARE(asked.text, app::LS(Str::Msg_UnsavedContinue));
    QCOMPARE(w.pageBox()->text(), QStringLiteral("1"));
    QCOMPARE(w.list().idAt(0).text(), listed);
    QVERIFY(frame->isVisible());
    QCOMPARE(w.window().openDocument().codeId(), id);
    QVERIFY(w.window().openDocument().modifiedMark());

    // Yes drops the changes, closes the document and lists the node.
    w.f.prompter.answer(controls::MsgAnswer::Yes);
    w.openNode(store::classNodeKey(w.info.classIds.last()));
    QVERIFY(!w.window().openDocument().modifiedMark());
    QVERIFY(w.window().openDocument().codeId().isEmpty());
    QVERIFY(!frame->isVisible());
    QVERIFY(w.window().openDocument().storedMark().isEmpty());
    QCOMPARE(w.label("Lbl_RecordNum"), QString::number(w.info.smallClassCounts.at(2) + w.info.smallClassCounts.at(3)));
}

void TestFrmMainBrowse::quickFind()
{
    BrowsingWindow w;
    QVERIFY2(w.failure.isEmpty(), qPrintable(w.failure));
    auto* panel = named(w.f.window.get(), QStringLiteral("Pic_Find"));
    QVERIFY(!panel->isVisible());
    w.trigger("Mnu_S_Find");
    QVERIFY(panel->isVisible());
    QVERIFY(panel->isEnabled());

    // One document's exact title, with the title box only; Enter searches.
    const QString title = w.list().topLevelItem(3)->text(1);
    auto* keys = named<controls::U_ComboBox>(panel, QStringLiteral("Cob_FindKeys"));
    named<QCheckBox>(panel, QStringLiteral("Chk_Like"))->setChecked(false);
    for (int i = 0; i < 3; ++i)
        named<QCheckBox>(panel, QStringLiteral("Chk_Mode_%1").arg(i))->setChecked(i == 0);
    keys->setText(title);
    QTest::keyClick(keys->findChild<QLineEdit*>(QStringLiteral("Txt_ComboList")), Qt::Key_Return);
    QCOMPARE(w.list().rowCount(), 1);
    QCOMPARE(w.list().topLevelItem(0)->text(1), title);
    QCOMPARE(keys->ListCount(), 1);

    // A word of that title, within the first big class: the hits the store finds there, paged by 20.
    named<QCheckBox>(panel, QStringLiteral("Chk_Like"))->setChecked(true);
    auto* classes = named<QComboBox>(panel, QStringLiteral("Cob_FindClass"));
    classes->setCurrentIndex(1);
    const QString word = title.section(QLatin1Char(' '), 0, 0);
    keys->setText(word);
    click(named(panel, QStringLiteral("Cmd_Find")));
    store::SearchCriteria criteria;
    criteria.text = word;
    criteria.inTitle = true;
    criteria.classId = w.info.classIds.first();
    const qint64 hits = store::MainConnection::library().fillFindList(criteria, 1, 20).value().recordNum;
    QVERIFY(hits > 0);
    QCOMPARE(w.label("Lbl_RecordNum"), QString::number(hits));
    const QString className = w.tree().node(store::classNodeKey(w.info.classIds.first()))->name;
    for (int i = 0; i < w.list().rowCount(); ++i)
        QVERIFY(w.list().topLevelItem(i)->text(2).startsWith(className + QStringLiteral(" - ")));
    if (hits > 20) {
        click(named(w.f.window.get(), QStringLiteral("Lbl_LastPage")));
        QCOMPARE(w.list().rowCount(), int((hits - 1) % 20 + 1));
    }
    // The word begins the title the history holds: nothing is added.
    QCOMPARE(keys->ListCount(), 1);

    // The tree leaves search mode.
    w.openNode(store::classNodeKey(w.info.classIds.last()));
    QCOMPARE(w.label("Lbl_RecordNum"), QString::number(w.info.smallClassCounts.at(2) + w.info.smallClassCounts.at(3)));
}

void TestFrmMainBrowse::categoryCommands()
{
    BrowsingWindow w;
    QVERIFY2(w.failure.isEmpty(), qPrintable(w.failure));
    CategoryCommands* commands = w.window().browse().categoryCommands();
    std::function<void(QDialog&)> script;
    commands->setDialogRunner([&script](QDialog& dialog, bool) {
        dialog.show();
        QCoreApplication::processEvents();
        if (script)
            script(dialog);
    });

    // New class from the node menu.
    script = [](QDialog& d) {
        named<QLineEdit>(&d, QStringLiteral("Txt_Name"))->setText(QStringLiteral("Travel [2024]"));
        click(named(&d, QStringLiteral("Cmd_OK")));
    };
    w.trigger("Mnu_Node_BigAdd");
    const auto added = store::MainConnection::library().lookupClass(QStringLiteral("Travel [2024]"));
    QVERIFY(added && added.value());
    const QString travel = store::classNodeKey(*added.value());
    QVERIFY(w.tree().itemForKey(travel));

    // Rename it: the menu item is offered once the node is selected.
    w.tree().setCurrentItem(w.tree().itemForKey(travel));
    QVERIFY(w.window().menus().item(QStringLiteral("Mnu_Node_BigMod"))->isEnabled());
    script = [](QDialog& d) {
        QCOMPARE(named<QLineEdit>(&d, QStringLiteral("Txt_OldName"))->text(), QStringLiteral("Travel [2024]"));
        named<QLineEdit>(&d, QStringLiteral("Txt_NewName"))->setText(QStringLiteral("Journeys"));
        click(named(&d, QStringLiteral("Cmd_OK")));
    };
    w.trigger("Mnu_Node_BigMod");
    QCOMPARE(w.tree().itemForKey(travel)->text(0), QStringLiteral("Journeys"));

    // Delete a small class with its documents: asked first, then gone from the tree, the list and the database.
    const store::SmallClassId small = w.info.smallClassIds.at(1);
    const QString smallKey = store::smallClassNodeKey(small);
    w.openNode(smallKey);
    QVERIFY(w.list().rowCount() > 0);
    QVERIFY(w.window().menus().item(QStringLiteral("Mnu_Node_SmallDel"))->isEnabled());
    w.f.prompter.answer(controls::MsgAnswer::Yes);
    w.trigger("Mnu_Node_SmallDel");
    QCOMPARE(w.f.prompter.messages().size(), 1);
    QVERIFY(!w.tree().itemForKey(smallKey));
    QCOMPARE(w.list().rowCount(), 0);
    QCOMPARE(w.documentsIn(w.info.classIds.first(), small), 0);

    // The root lists what is left.
    w.openNode(store::rootNodeKey());
    QCOMPARE(w.label("Lbl_CodeTotal"), QString::number(60 - w.info.smallClassCounts.at(1)));
}

void TestFrmMainBrowse::figuresFollowTheListAndTheLibrary_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("another small class deleted") << "small class";
    QTest::newRow("another big class deleted") << "big class";
    QTest::newRow("a row deleted") << "row";
    QTest::newRow("a new document saved in another class") << "save";
}

// Whatever changes the library, the status bar tells what the list and the library hold now.
void TestFrmMainBrowse::figuresFollowTheListAndTheLibrary()
{
    QFETCH(QString, change);
    BrowsingWindow w;
    QVERIFY2(w.failure.isEmpty(), qPrintable(w.failure));
    const QList<qint64>& counts = w.info.smallClassCounts;
    // The large small class is listed: 45 documents, page 1 of 3.
    const QString large = store::smallClassNodeKey(w.info.smallClassIds.first());
    w.openNode(large);
    QCOMPARE(w.figures(), (QStringList{"60", "45", "3", "20"}));

    QStringList expected;
    w.f.prompter.answer(controls::MsgAnswer::Yes);
    if (change == QLatin1String("small class")) {
        w.runOn(store::smallClassNodeKey(w.info.smallClassIds.at(1)), "Mnu_Node_SmallDel");
        expected = {QString::number(60 - counts.at(1)), "0", "0", "0"};
    } else if (change == QLatin1String("big class")) {
        w.runOn(store::classNodeKey(w.info.classIds.last()), "Mnu_Node_BigDel");
        expected = {QString::number(60 - counts.at(2) - counts.at(3)), "0", "0", "0"};
    } else if (change == QLatin1String("row")) {
        const QRect row = w.list().visualItemRect(w.list().topLevelItem(2));
        QTest::mouseClick(w.list().viewport(), Qt::LeftButton, {}, row.center());
        w.trigger("Mnu_Delete");
        QCOMPARE(w.list().rowCount(), 19);
        expected = {"59", "44", "3", "19"};
    } else {
        // A new document from the other big class's node; the save lists that node.
        const store::SmallClassId other = w.info.smallClassIds.at(2);
        w.tree().setCurrentItem(w.tree().itemForKey(store::smallClassNodeKey(other)));
        w.window().ShowCommand();
        w.trigger("Mnu_New");
        named<QLineEdit>(w.f.window.get(), QStringLiteral("Txt_Title"))->setText(QStringLiteral("Fresh"));
        auto* body = named<QWidget>(w.f.window.get(), QStringLiteral("Txt_Content"));
        QTest::keyClicks(body, QStringLiteral("a fresh body"));
        w.trigger("Mnu_Save");
        QVERIFY(!w.window().openDocument().codeId().isEmpty());
        const qint64 listed = w.documentsIn(w.info.classIds.last(), other);
        QCOMPARE(listed, counts.at(2) + 1);
        expected = {"61", QString::number(listed), "1", QString::number(listed)};
    }
    QCOMPARE(w.libraryTotal(), expected.first().toLongLong());
    QCOMPARE(w.figures(), expected);
    QCOMPARE(w.label("Lbl_NowPage"), QString::number(w.list().rowCount()));
}

// The quick find's class filters follow the tree while the panel is open: a deleted class goes, a renamed one
// shows its new name, and the classes chosen stay chosen while they exist.
void TestFrmMainBrowse::findPanelClassesFollowTheTree()
{
    BrowsingWindow w;
    QVERIFY2(w.failure.isEmpty(), qPrintable(w.failure));
    w.scriptDialogs();
    w.trigger("Mnu_S_Find");
    const QString all = app::LS(Str::Str_All);
    const QString none = app::LS(Str::Str_NoSubclass);
    const QString first = w.tree().node(store::classNodeKey(w.info.classIds.first()))->name;
    const QString last = w.tree().node(store::classNodeKey(w.info.classIds.last()))->name;
    const QString small = w.tree().node(store::smallClassNodeKey(w.info.smallClassIds.at(1)))->name;
    QCOMPARE(w.comboTexts("Cob_FindClass"), (QStringList{all, first, last}));
    auto* classes = named<QComboBox>(w.f.window.get(), QStringLiteral("Cob_FindClass"));
    auto* smallClasses = named<QComboBox>(w.f.window.get(), QStringLiteral("Cob_FindSmallClass"));
    classes->setCurrentIndex(1);
    Q_EMIT classes->activated(1);
    QCOMPARE(w.comboTexts("Cob_FindSmallClass").size(), 3);
    smallClasses->setCurrentIndex(2);
    QCOMPARE(smallClasses->currentText(), small);

    w.f.prompter.answer(controls::MsgAnswer::Yes);
    w.runOn(store::classNodeKey(w.info.classIds.last()), "Mnu_Node_BigDel");
    QCOMPARE(w.comboTexts("Cob_FindClass"), (QStringList{all, first}));
    QCOMPARE(classes->currentText(), first);
    QCOMPARE(smallClasses->currentText(), small);

    w.script = [](QDialog& d) {
        named<QLineEdit>(&d, QStringLiteral("Txt_NewName"))->setText(QStringLiteral("Renamed 改名"));
        click(named(&d, QStringLiteral("Cmd_OK")));
    };
    w.runOn(store::smallClassNodeKey(w.info.smallClassIds.at(1)), "Mnu_Node_SmallMod");
    QCOMPARE(classes->currentText(), first);
    QCOMPARE(smallClasses->currentText(), QStringLiteral("Renamed 改名"));

    w.f.prompter.answer(controls::MsgAnswer::Yes);
    w.runOn(store::classNodeKey(w.info.classIds.first()), "Mnu_Node_BigDel");
    QCOMPARE(w.comboTexts("Cob_FindClass"), QStringList{all});
    QCOMPARE(classes->currentIndex(), 0);
    QCOMPARE(w.comboTexts("Cob_FindSmallClass"), QStringList{none});
}

void TestFrmMainBrowse::theListNamesTheClassesAsTheyAreNow_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("searched");
    QTest::addColumn<bool>("editing"); // a document open over the list, edited
    QTest::newRow("big class renamed") << "rename big" << false << false;
    QTest::newRow("small class renamed") << "rename small" << false << false;
    QTest::newRow("small class moved") << "move" << false << false;
    QTest::newRow("small class dropped on another big class") << "drop" << false << false;
    QTest::newRow("small class merged into a same-named one") << "merge" << false << false;
    QTest::newRow("big class renamed under a search") << "rename big" << true << false;
    QTest::newRow("small class renamed under an edited document") << "rename small" << false << true;
}

// After a rename or a move the list shows the same page of the same listing again, each row naming its class as
// it is called and filed now; the node the commands worked on is not listed instead. A small class merged into
// another is followed by its documents.
void TestFrmMainBrowse::theListNamesTheClassesAsTheyAreNow()
{
    QFETCH(QString, change);
    QFETCH(bool, searched);
    QFETCH(bool, editing);
    BrowsingWindow w;
    QVERIFY2(w.failure.isEmpty(), qPrintable(w.failure));
    w.scriptDialogs();
    // A big class without small classes, where a move merges nothing.
    w.script = [](QDialog& d) {
        named<QLineEdit>(&d, QStringLiteral("Txt_Name"))->setText(QStringLiteral("Elsewhere 别处"));
        click(named(&d, QStringLiteral("Cmd_OK")));
    };
    w.trigger("Mnu_Node_BigAdd");
    const auto elsewhere = store::MainConnection::library().lookupClass(QStringLiteral("Elsewhere 别处"));
    QVERIFY(elsewhere && elsewhere.value());
    const store::ClassId target = change == QLatin1String("merge") ? w.info.classIds.last() : *elsewhere.value();

    const QString bigKey = store::classNodeKey(w.info.classIds.first());
    const QString smallKey = store::smallClassNodeKey(w.info.smallClassIds.at(1));
    const QString sameNamedKey = store::smallClassNodeKey(w.info.smallClassIds.at(3));
    QString bigName = w.tree().node(bigKey)->name;
    QString smallName = w.tree().node(smallKey)->name;
    QCOMPARE(w.tree().node(sameNamedKey)->name, smallName);
    w.openNode(smallKey);
    if (searched) {
        // Every title of the first big class holding the first word of this one's first title.
        w.trigger("Mnu_S_Find");
        auto* panel = named(w.f.window.get(), QStringLiteral("Pic_Find"));
        auto* classes = named<QComboBox>(panel, QStringLiteral("Cob_FindClass"));
        classes->setCurrentIndex(1);
        Q_EMIT classes->activated(1);
        named<controls::U_ComboBox>(panel, QStringLiteral("Cob_FindKeys"))
            ->setText(w.list().topLevelItem(0)->text(1).section(QLatin1Char(' '), 0, 0));
        click(named(panel, QStringLiteral("Cmd_Find")));
        QVERIFY(w.window().browse().controller()->searchMode());
    }
    const auto listedIds = [&w] {
        QStringList ids;
        for (int i = 0; i < w.list().rowCount(); ++i)
            ids << w.list().idAt(i).text();
        return ids;
    };
    const QStringList listed = listedIds();
    QVERIFY(listed.size() > 1);
    // A row chosen; it stays chosen.
    const QRect chosenRow = w.list().visualItemRect(w.list().topLevelItem(1));
    QTest::mouseClick(w.list().viewport(), Qt::LeftButton, {}, chosenRow.center());
    if (editing) {
        QTest::mouseDClick(w.list().viewport(), Qt::LeftButton, {}, chosenRow.center());
        w.window().openDocument().setModifiedMark(true);
    }

    const QString newName = QStringLiteral("Renamed 改名");
    w.script = [&](QDialog& d) {
        if (auto* name = named<QLineEdit>(&d, QStringLiteral("Txt_NewName")))
            name->setText(newName);
        if (auto* targets = named<QComboBox>(&d, QStringLiteral("Comb_class")))
            targets->setCurrentIndex(targets->findData(target.value()));
        click(named(&d, QStringLiteral("Cmd_OK")));
    };
    if (change == QLatin1String("rename big")) {
        w.runOn(bigKey, "Mnu_Node_BigMod");
        bigName = newName;
    } else if (change == QLatin1String("rename small")) {
        w.runOn(smallKey, "Mnu_Node_SmallMod");
        smallName = newName;
    } else if (change == QLatin1String("drop")) {
        w.tree().setCurrentItem(w.tree().itemForKey(bigKey));
        w.window().browse().categoryCommands()->nodeDropped(smallKey, store::classNodeKey(target));
        bigName = w.tree().node(store::classNodeKey(target))->name;
    } else {
        w.runOn(smallKey, "Mnu_Node_Modify");
        bigName = w.tree().node(store::classNodeKey(target))->name;
    }
    QCOMPARE(w.window().browse().controller()->searchMode(), searched);
    QCOMPARE(w.list().selectedItems().size(), 1);
    QCOMPARE(w.list().selectedItems().first()->text(0), listed.at(1));
    QCOMPARE(w.list().currentItem()->text(0), listed.at(1));
    if (editing) {
        QVERIFY(named(w.f.window.get(), QStringLiteral("Fra_Code_Content"))->isVisible());
        QCOMPARE(w.window().openDocument().codeId(), listed.at(1));
        QVERIFY(w.window().openDocument().modifiedMark());
    }
    const QStringList shown = listedIds();
    if (change == QLatin1String("merge")) {
        QVERIFY(!w.tree().itemForKey(smallKey));
        QCOMPARE(w.window().browse().controller()->listedKey(), sameNamedKey);
        for (const QString& id : listed)
            QVERIFY2(shown.contains(id), qPrintable(id));
    } else {
        QCOMPARE(shown, listed);
    }
    for (int i = 0; i < w.list().rowCount(); ++i) {
        const QString classText = w.list().topLevelItem(i)->text(2);
        // A search also finds the big class's other small class.
        if (!searched || classText.endsWith(QStringLiteral(" - ") + smallName))
            QCOMPARE(classText, bigName + QStringLiteral(" - ") + smallName);
        else
            QVERIFY2(classText.startsWith(bigName + QStringLiteral(" - ")), qPrintable(classText));
    }
}

// The tree opens wide enough for its names (within a third of the window); a width the person chose stays.
void TestFrmMainBrowse::treeShowsWholeNamesUntilTheSplitterMoves()
{
    BrowsingWindow w;
    QVERIFY2(w.failure.isEmpty(), qPrintable(w.failure));
    QTreeWidget& tree = w.tree();
    QVERIFY(tree.topLevelItemCount() > 0 && tree.topLevelItem(0)->childCount() > 0);
    w.window().resize(1000, 700);
    const int needed = static_cast<QAbstractItemView&>(tree).sizeHintForColumn(0);
    QVERIFY2(needed <= tree.viewport()->width(),
             qPrintable(QStringLiteral("names need %1, the tree shows %2").arg(needed).arg(tree.viewport()->width())));
    QVERIFY(tree.width() <= w.window().client()->width() / 3 + 1);

    QWidget* splitter = named(w.f.window.get(), QStringLiteral("Pic_SizeWE"));
    QWidget* client = w.window().client();
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(1, 10));
    QTest::mouseMove(splitter, splitter->mapFrom(client, QPoint(120, 300)));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, splitter->mapFrom(client, QPoint(120, 300)));
    const int chosen = tree.width();
    w.window().resize(1100, 700);
    QCOMPARE(tree.width(), chosen);
}

QTEST_MAIN(TestFrmMainBrowse)
#include "test_frm_main_browse.moc"
