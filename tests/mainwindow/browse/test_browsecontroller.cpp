/*
 * Drives the browsing panes through BrowseWindow against a library that fill() stocks with
 * classes, documents to search for, and small classes sized around the paging limits. The slots
 * cover paging and the page box, listing the root, and asking before an edited document is left.
 * They also cover the find panel, its searches, text rules and history, and the rows with their
 * colours and sorting. Contrast is measured both from item colours and from the pixels the list
 * draws, alongside selection reports to the host and the reports the tree's keys send. Each slot
 * makes its own TestHome, fills the library, builds a window and loads the tree, in that order.
 * Results are read back from the paging labels, the list rows and the calls FakeHost recorded.
 */
#include "mainwindow/browse/BrowseTestKit.h"
#include "mainwindow/browse/RowPixels.h"

#include "app/core/LanguageStrings.h"
#include "controls/U_ComboBox.h"
#include "mainwindow/browse/core/ListColours.h"
#include "platform/base/Twips.h"
#include "support/ui/ScriptedPrompter.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace mainwindow;

namespace {

// Takes a copy, so comparisons ignore row order without touching the caller's list.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The row the list draws as chosen, by its id.
std::optional<store::DocumentId> drawnChosen(const QTreeWidget& list)
{
    // The id is read from column 0 of the first selected item; when several rows are selected,
    // only the first counts.
    const QList<QTreeWidgetItem*> selected = list.selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return store::DocumentId(selected.first()->text(0));
}

} // namespace

class TestBrowseController final : public QObject
{
    Q_OBJECT

private:
    // Two big classes with a small class "Notes" each, documents to search for, and small classes of the
    // sizes the paging rules turn on.
    struct Library
    {
        store::ClassId work, home;
        // Small classes of 30, 20, 23, 46 and 47 documents, and one with none, sit on either side
        // of the 46-row default page the paging rows rely on.
        store::SmallClassId workNotes, homeNotes, thirty, twenty, twentyThree, fortySix, fortySeven, empty;
        // Ids in creation order, as addDocuments returned them; reports holds "Report 1" and then
        // "Report 2".
        QStringList reports, its, chinese, homeNoteIds;
    };

    // Both big classes get a small class named "Notes", so a filtered search must tell them apart
    // by big class. Ids rise in the order documents are added here, which fixes the rows' id
    // order.
    Library fill()
    {
        Library l;
        l.work = testlib::addClass(QStringLiteral("Work"));
        l.home = testlib::addClass(QStringLiteral("Home"));
        l.workNotes = testlib::addSmallClass(l.work, QStringLiteral("Notes"));
        l.homeNotes = testlib::addSmallClass(l.home, QStringLiteral("Notes"));
        l.thirty = testlib::addSmallClass(l.work, QStringLiteral("Thirty"));
        l.twenty = testlib::addSmallClass(l.work, QStringLiteral("Twenty"));
        l.twentyThree = testlib::addSmallClass(l.work, QStringLiteral("TwentyThree"));
        l.fortySix = testlib::addSmallClass(l.home, QStringLiteral("FortySix"));
        l.fortySeven = testlib::addSmallClass(l.home, QStringLiteral("FortySeven"));
        l.empty = testlib::addSmallClass(l.home, QStringLiteral("Empty"));
        // The two reports share the key "finance" and the body "quarterly figures", which the keys
        // and content searches look for.
        l.reports = testlib::addDocuments(l.work, l.workNotes, 2, QStringLiteral("Report"), QStringLiteral("finance"),
                                          QStringLiteral("quarterly figures"));
        // The title "its title" is what a search for "it's" finds once the apostrophe is dropped.
        l.its = testlib::addDocuments(l.work, l.workNotes, 1, QStringLiteral("its title"), QStringLiteral("memo"));
        l.chinese = testlib::addDocuments(l.work, l.workNotes, 1, QString::fromUtf8("中文标题"),
                                          QString::fromUtf8("关键"), QString::fromUtf8("正文里有数据库一词"));
        // "Report at home" matches a like search for "Report" but not the exact "Report 1", which
        // is how the filter rows separate Home from Work.
        l.homeNoteIds = testlib::addDocuments(l.home, l.homeNotes, 2, QStringLiteral("Report at home"));
        testlib::addDocuments(l.work, l.thirty, 30, QStringLiteral("Thirty"));
        testlib::addDocuments(l.work, l.twenty, 20, QStringLiteral("Twenty"));
        testlib::addDocuments(l.work, l.twentyThree, 23, QStringLiteral("TwentyThree"));
        testlib::addDocuments(l.home, l.fortySix, 46, QStringLiteral("FortySix"));
        testlib::addDocuments(l.home, l.fortySeven, 47, QStringLiteral("FortySeven"));
        return l;
    }

    QString smallKey(store::SmallClassId id) { return store::smallClassNodeKey(id); }

    // The panel is opened first, because opening lists the classes again and resets both filters.
    // The class, small class, field boxes, like box and text are then set, and the find button is
    // clicked.
    void search(BrowseWindow& w, const QString& text, const QString& fields, bool like, int classIndex = 0,
                int smallIndex = 0)
    {
        w.controller->openFindPanel();
        auto* classes = w.find->findChild<QComboBox*>(QStringLiteral("Cob_FindClass"));
        // Index 0 ("All") is left as opened. activated is emitted by hand because setCurrentIndex
        // does not emit it, and that signal is what fills the small-class combo.
        if (classIndex > 0) {
            classes->setCurrentIndex(classIndex);
            Q_EMIT classes->activated(classIndex);
        }
        w.find->findChild<QComboBox*>(QStringLiteral("Cob_FindSmallClass"))->setCurrentIndex(smallIndex);
        // Each letter of `fields` ticks one box: t ticks Chk_Mode_0, k ticks Chk_Mode_1 and c
        // ticks Chk_Mode_2. For example, "tk" ticks boxes 0 and 1 and clears box 2.
        for (int i = 0; i < 3; ++i)
            w.find->findChild<QCheckBox*>(QStringLiteral("Chk_Mode_%1").arg(i))
                ->setChecked(fields.contains(QLatin1String("tkc").mid(i, 1)));
        w.find->findChild<QCheckBox*>(QStringLiteral("Chk_Like"))->setChecked(like);
        w.find->keys()->setText(text);
        QTest::mouseClick(w.find->findChild<QPushButton*>(QStringLiteral("Cmd_Find")), Qt::LeftButton);
    }

private Q_SLOTS:
    // English is loaded once for the whole run, so LS() texts and header marks compare as English;
    // rows() switches away and back.
    void initTestCase() { app::LoadLanguage(QStringLiteral("ENGLISH")); }

    // In `links`, four marks stand for First, Previous, Next and Last: "-" for disabled, and any
    // capital letter for enabled. The default page holds 46 rows, so 47 rows make two pages, with
    // 1 row on the second. The rows show the page box off at 0, 20 and 23 rows, and on at 30 and
    // more.
    void paging_data()
    {
        QTest::addColumn<QString>("smallClass");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("counts"); // RecordNum/Page/NowPage
        QTest::addColumn<bool>("boxEnabled");
        QTest::addColumn<QString>("links");
        QTest::newRow("30 rows") << "Thirty" << 1 << "30/1/30" << true << "----";
        QTest::newRow("20 rows") << "Twenty" << 1 << "20/1/20" << false << "----";
        QTest::newRow("23 rows") << "TwentyThree" << 1 << "23/1/23" << false << "----";
        QTest::newRow("exactly one page") << "FortySix" << 1 << "46/1/46" << true << "----";
        QTest::newRow("one more, page 1") << "FortySeven" << 1 << "47/2/46" << true << "--NL";
        QTest::newRow("one more, page 2") << "FortySeven" << 2 << "47/2/1" << true << "FP--";
        QTest::newRow("empty small class") << "Empty" << 1 << "0/0/0" << false << "----";
    }
    void paging()
    {
        QFETCH(QString, smallClass);
        QFETCH(int, page);
        QFETCH(QString, counts);
        QFETCH(bool, boxEnabled);
        QFETCH(QString, links);
        TestHome home;
        QVERIFY2(home.store.ok(), qPrintable(home.store.error()));
        fill();
        BrowseWindow w;
        w.load(home.path());
        const auto id = testlib::library().lookupSmallClass(smallClass);
        QVERIFY(id && id.value());
        w.open(smallKey(*id.value()));
        // Only one Next click is made, so `page` must be 1 or 2.
        if (page > 1) {
            QTest::mouseClick(w.paging->findChild<QWidget*>(QStringLiteral("Lbl_NextPage")), Qt::LeftButton);
            QCOMPARE(w.paging->pageBox(), QString::number(page));
        }
        QCOMPARE(w.label("Lbl_RecordNum") + QLatin1Char('/') + w.label("Lbl_Page") + QLatin1Char('/') +
                     w.label("Lbl_NowPage"),
                 counts);
        // The row count must equal NowPage, the third field; worked: 47 rows on page 2 gives 1.
        QCOMPARE(w.list->rowCount(), counts.section(QLatin1Char('/'), 2).toInt());
        QCOMPARE(w.paging->pageBoxEdit()->isEnabled(), boxEnabled);
        QString shown;
        for (const char* name : {"Lbl_FirstPage", "Lbl_PreviousPage", "Lbl_NextPage", "Lbl_LastPage"})
            shown += w.linkEnabled(name) ? QLatin1Char('x') : QLatin1Char('-');
        QString expected = links;
        // The capitals only name the links in the data; they become "x" to match how `shown`
        // writes an enabled link.
        expected.replace(QRegularExpression(QStringLiteral("[A-Z]")), QStringLiteral("x"));
        QCOMPARE(shown, expected);
        QCOMPARE(w.controller->listedKey(), smallKey(*id.value()));
        QVERIFY(w.host.calls.contains(QStringLiteral("refilled")));
    }

    void pageBoxAndBeyondTheLastPage()
    {
        TestHome home;
        Library l = fill();
        BrowseWindow w;
        // A page size of 10 here gives 23 rows three pages: 10, 10 and 3.
        w.controller->setSettings({10, 10, QStringLiteral("10019561")});
        w.load(home.path());
        w.open(smallKey(l.twentyThree)); // 3 pages of 10
        QCOMPARE(w.label("Lbl_Page"), QStringLiteral("3"));
        QLineEdit* box = w.paging->pageBoxEdit();
        // The box corrects itself as text is set. Text that is no number and 0 both become 1, 9
        // becomes the last page, 3, and 2 stands.
        for (const auto& [typed, corrected] : {std::pair{"abc", "1"}, {"0", "1"}, {"9", "3"}, {"2", "2"}}) {
            box->setText(QString::fromLatin1(typed));
            QCOMPARE(box->text(), QString::fromLatin1(corrected));
        }
        // Enter on 2 shows rows 11 to 20, so NowPage reads 10 and both end links are usable.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(w.label("Lbl_NowPage"), QStringLiteral("10"));
        QVERIFY(w.linkEnabled("Lbl_FirstPage") && w.linkEnabled("Lbl_LastPage"));

        // An emptied box stays empty; Enter then empties the list and logs the failure.
        box->clear();
        QCOMPARE(box->text(), QString());
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(w.list->rowCount(), 0);
        QVERIFY(testlib::errorLog(home.path()).contains(QStringLiteral("Frm_Main\\ShowCodeInfoToList")));

        // The last page's rows go: the box still asks for page 3 of what are now 2 pages.
        QTest::mouseClick(w.paging->findChild<QWidget*>(QStringLiteral("Lbl_FirstPage")), Qt::LeftButton);
        box->setText(QStringLiteral("3"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(w.label("Lbl_NowPage"), QStringLiteral("3"));
        // Deletes the three highest ids, the rows of page 3, which leaves 20 rows, or 2 pages of
        // 10.
        StoreFixture::exec(QStringLiteral("DELETE FROM Code_Info WHERE SmallClass_ID = %1 AND Code_ID IN (SELECT "
                                          "Code_ID FROM Code_Info WHERE SmallClass_ID = %1 ORDER BY Code_ID DESC "
                                          "LIMIT 3)")
                               .arg(l.twentyThree.value()));
        // The refill still reports success with the box at 3, but it lists nothing, disables every
        // link and pulls the box back to the last page, 2.
        QVERIFY(w.controller->ShowCodeInfoToList());
        QCOMPARE(w.list->rowCount(), 0);
        QCOMPARE(w.label("Lbl_NowPage"), QStringLiteral("0"));
        QCOMPARE(w.label("Lbl_Page"), QStringLiteral("2"));
        for (const char* link : {"Lbl_FirstPage", "Lbl_PreviousPage", "Lbl_NextPage", "Lbl_LastPage"})
            QVERIFY2(!w.linkEnabled(link), link);
        QCOMPARE(box->text(), QStringLiteral("2"));
    }

    void rootListsEverything()
    {
        TestHome home;
        fill();
        BrowseWindow w;
        w.load(home.path());
        w.open(store::rootNodeKey());
        // Worked: fill() adds 2+1+1+2+30+20+23+46+47 = 172 documents. Both labels show 172 while
        // the list holds one default page of 46 rows.
        const QString total = QString::number(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")));
        QCOMPARE(w.label("Lbl_CodeTotal"), total);
        QCOMPARE(w.label("Lbl_RecordNum"), total);
        QCOMPARE(w.list->rowCount(), 46);
    }

    void leavingAnEditedDocumentAsksFirst_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("page link") << "link";
        QTest::newRow("page box") << "box";
        QTest::newRow("tree double click") << "tree";
        QTest::newRow("quick find") << "find";
    }
    void leavingAnEditedDocumentAsksFirst()
    {
        QFETCH(QString, way);
        TestHome home;
        Library l = fill();
        BrowseWindow w;
        w.load(home.path());
        w.open(smallKey(l.fortySeven));
        const QStringList before = w.rowIds();
        w.host.calls.clear();
        // `unsaved` is set after the open, so opening FortySeven itself asked nothing.
        w.host.unsaved = true;
        auto act = [&] {
            if (way == QLatin1String("link")) {
                QTest::mouseClick(w.paging->findChild<QWidget*>(QStringLiteral("Lbl_NextPage")), Qt::LeftButton);
            } else if (way == QLatin1String("box")) {
                w.paging->pageBoxEdit()->setText(QStringLiteral("2"));
                QTest::keyClick(w.paging->pageBoxEdit(), Qt::Key_Return);
            } else if (way == QLatin1String("tree")) {
                w.tree->setCurrentItem(w.tree->itemForKey(smallKey(l.thirty)));
                // Return on the tree opens the current node, the way the data row's double click
                // does.
                QTest::keyClick(w.tree, Qt::Key_Return);
            } else {
                search(w, QStringLiteral("Report"), QStringLiteral("t"), true);
            }
        };
        // A refusal must leave everything as it was: one question, the same rows, no refill, no
        // leave, no ShowFra(out) and no search mode.
        w.host.answerDrop = false;
        act();
        QCOMPARE(w.host.dropQuestions, 1);
        QCOMPARE(w.rowIds(), before);
        QVERIFY(!w.host.calls.contains(QStringLiteral("refilled")));
        QVERIFY(!w.host.calls.contains(QStringLiteral("leave")));
        QVERIFY(!w.host.calls.contains(QStringLiteral("ShowFra(out)")));
        QVERIFY(!w.controller->searchMode());

        // Agreeing counts a second question and changes the rows. Only mayDropUnsavedChanges
        // clears `unsaved`, so !unsaved shows each way went through that question.
        w.host.answerDrop = true;
        act();
        QCOMPARE(w.host.dropQuestions, 2);
        QVERIFY(w.rowIds() != before);
        QVERIFY(!w.host.unsaved);
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<bool>("like");
        // The class combo lists the big classes by name after "All", which puts Home before Work.
        QTest::addColumn<int>("classIndex"); // 0: All, 1: Home, 2: Work (the tree's order)
        QTest::addColumn<int>("smallIndex");
        QTest::addColumn<QString>("expect"); // which documents, by name
        QTest::newRow("title, like") << "Report"
                                     << "t" << true << 0 << 0 << "reports,home";
        QTest::newRow("title, exact") << "Report 1"
                                      << "t" << false << 0 << 0 << "report1";
        QTest::newRow("keys") << "finance"
                              << "k" << true << 0 << 0 << "reports";
        // An exact keys search needs the whole key, so "fin" misses "finance".
        QTest::newRow("keys, exact misses a part") << "fin"
                                                   << "k" << false << 0 << 0 << "";
        QTest::newRow("content") << "quarterly"
                                 << "c" << true << 0 << 0 << "reports";
        QTest::newRow("title or keys") << "memo"
                                       << "tk" << true << 0 << 0 << "its";
        QTest::newRow("big class filter") << "Report"
                                          << "t" << true << 1 << 0 << "home";
        // Small index 1 under Work is Work's "Notes", so only Work's reports match and not Home's
        // small class of the same name.
        QTest::newRow("small class of the same name, other big class") << "Report"
                                                                       << "t" << true << 2 << 1 << "reports";
        QTest::newRow("apostrophe") << "it's"
                                    << "t" << true << 0 << 0 << "its";
        QTest::newRow("Chinese title") << QString::fromUtf8("中文") << "t" << true << 0 << 0 << "chinese";
        QTest::newRow("Chinese body") << QString::fromUtf8("数据库") << "c" << true << 0 << 0 << "chinese";
        QTest::newRow("two-character body search, a long job")
            << QString::fromUtf8("正文") << "c" << true << 0 << 0 << "chinese";
        // "%" is matched as a plain character, so "Rep%" finds nothing.
        QTest::newRow("wildcards are plain text") << "Rep%"
                                                  << "t" << true << 0 << 0 << "";
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QString, fields);
        QFETCH(bool, like);
        QFETCH(int, classIndex);
        QFETCH(int, smallIndex);
        QFETCH(QString, expect);
        TestHome home;
        Library l = fill();
        BrowseWindow w;
        w.load(home.path());
        search(w, text, fields, like, classIndex, smallIndex);
        QStringList expected;
        // Each name maps to the id lists fill() returned. An unknown name adds nothing, and an
        // empty `expect` means no hits.
        for (const QString& name : expect.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (name == QLatin1String("reports"))
                expected << l.reports;
            else if (name == QLatin1String("report1"))
                expected << l.reports.first();
            else if (name == QLatin1String("home"))
                expected << l.homeNoteIds;
            else if (name == QLatin1String("its"))
                expected << l.its;
            else if (name == QLatin1String("chinese"))
                expected << l.chinese;
        }
        QVERIFY(w.controller->searchMode());
        QCOMPARE(sorted(w.rowIds()), sorted(expected));
        // The record count label counts the hits, not the rows of a small class.
        QCOMPARE(w.label("Lbl_RecordNum"), QString::number(expected.size()));
        QVERIFY(w.host.calls.contains(QStringLiteral("ShowFra(out)")));
        if (!expected.isEmpty()) {
            // Search results show the title in the search colour.
            QCOMPARE(w.list->topLevelItem(0)->foreground(1).color(), QColor(255, 255, 128));
        }
    }

    void searchTextRules()
    {
        TestHome home;
        Library l = fill();
        BrowseWindow w;
        w.load(home.path());
        // The prompter records the messages shown while it lives; only the empty search should add
        // one.
        ScriptedPrompter prompter;

        // Empty: a message, nothing searched.
        search(w, QString(), QStringLiteral("t"), true);
        QCOMPARE(prompter.messages().size(), 1);
        QCOMPARE(prompter.messages().first().text, app::LS(Str::Msg_KeywordEmpty));
        QVERIFY(!w.controller->searchMode());

        // Apostrophes leave the text, and the text left is what the combo shows.
        search(w, QStringLiteral("it's"), QStringLiteral("t"), true);
        QCOMPARE(w.find->keys()->Text(), QStringLiteral("its"));
        QCOMPARE(w.rowIds(), l.its);

        // Only apostrophes: the combo is emptied and nothing else happens.
        search(w, QStringLiteral("''"), QStringLiteral("t"), true);
        QCOMPARE(w.find->keys()->Text(), QString());
        QCOMPARE(w.rowIds(), l.its);

        // No field ticked searches titles and ticks the title box.
        search(w, QStringLiteral("Report"), QString(), true);
        QVERIFY(w.find->findChild<QCheckBox*>(QStringLiteral("Chk_Mode_0"))->isChecked());
        QCOMPARE(w.list->rowCount(), 4);

        // Paging stays in search mode; a tree double click leaves it.
        QVERIFY(w.controller->ShowCodeInfoToList());
        QCOMPARE(w.list->rowCount(), 4);
        w.open(smallKey(l.thirty));
        QVERIFY(!w.controller->searchMode());
        QCOMPARE(w.list->rowCount(), 30);
    }

    void findPanel()
    {
        TestHome home;
        Library l = fill();
        BrowseWindow w;
        w.load(home.path());
        w.controller->openFindPanel();
        QVERIFY(w.find->isVisibleTo(&w.window) && w.find->isEnabled());
        auto* classes = w.find->findChild<QComboBox*>(QStringLiteral("Cob_FindClass"));
        auto* smallClasses = w.find->findChild<QComboBox*>(QStringLiteral("Cob_FindSmallClass"));
        // Three entries: "All", Home and Work. The small-class combo starts with just its "no
        // subclass" entry.
        QCOMPARE(classes->count(), 3);
        QCOMPARE(classes->itemText(0), app::LS(Str::Str_All));
        QCOMPARE(smallClasses->count(), 1);
        QCOMPARE(smallClasses->itemText(0), app::LS(Str::Str_NoSubclass));
        // Index 2 is Work. The entry for its "Notes" carries the small-class id as item data.
        classes->setCurrentIndex(2);
        Q_EMIT classes->activated(2);
        QCOMPARE(smallClasses->itemText(1), QStringLiteral("Notes"));
        QCOMPARE(smallClasses->itemData(1).toLongLong(), l.workNotes.value());

        // Opening again lists a class added meanwhile and resets both filters.
        testlib::addClass(QStringLiteral("Added"));
        w.controller->openFindPanel();
        QCOMPARE(classes->count(), 4);
        QCOMPARE(classes->currentIndex(), 0);
        QCOMPARE(smallClasses->count(), 1);

        // A double click on the caption folds the panel to its strip, another unfolds it.
        const int full = base::twipsToPixels(FindPanel::HeightTwips);
        QCOMPARE(w.find->height(), full);
        auto* caption = w.find->findChild<QWidget*>(QStringLiteral("Lbl_FindCaption"));
        QTest::mouseDClick(caption, Qt::LeftButton);
        QCOMPARE(w.find->height(), base::twipsToPixels(FindPanel::CaptionTwips - 10));
        QTest::mouseDClick(caption, Qt::LeftButton);
        QCOMPARE(w.find->height(), full);
        // The search button is named by its word; its access key is its shortcut, not read out.
        QCOMPARE(QAccessible::queryAccessibleInterface(w.find->findChild<QWidget*>(QStringLiteral("Cmd_Find")))
                     ->text(QAccessible::Name),
                 QStringLiteral("Find"));
        // Clicking the close mark both hides and disables the panel.
        QTest::mouseClick(w.find->findChild<QWidget*>(QStringLiteral("lbl_CloseFindPic")), Qt::LeftButton);
        QVERIFY(!w.find->isVisibleTo(&w.window) && !w.find->isEnabled());
    }

    // Tab and Shift+Tab go round the panel's own controls, its close mark among them, until the panel is closed
    // by Escape or by that mark; either way the keys go to the list.
    void tabStaysInTheFindPanel_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<bool>("closeByEscape");
        QTest::newRow("Tab, closed by its mark") << false << false;
        QTest::newRow("Shift+Tab, closed by its mark") << true << false;
        QTest::newRow("Tab, closed by Escape") << false << true;
    }
    void tabStaysInTheFindPanel()
    {
        QFETCH(bool, backwards);
        QFETCH(bool, closeByEscape);
        TestHome home;
        fill();
        BrowseWindow w;
        w.load(home.path());
        w.window.show();
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.controller->openFindPanel();
        // Opening the panel puts the focus inside it, and a full round of Tab must come back to
        // that widget.
        QWidget* start = QApplication::focusWidget();
        QVERIFY(start && w.find->isAncestorOf(start));
        QWidget* closeMark = w.find->findChild<QWidget*>(QStringLiteral("lbl_CloseFindPic"));
        QStringList stops;
        bool closeReached = false;
        // At most 20 presses. Each one must land inside the panel, and the loop stops once focus
        // is back at the start.
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* focused = QApplication::focusWidget();
            QVERIFY2(focused && w.find->isAncestorOf(focused),
                     qPrintable(stops.join(QLatin1Char(' ')) + QStringLiteral(" then left the panel")));
            stops << focused->objectName();
            closeReached = closeReached || focused == closeMark;
            if (focused == start)
                break;
        }
        QVERIFY2(closeReached, qPrintable(stops.join(QLatin1Char(' '))));
        QCOMPARE(QApplication::focusWidget(), start);
        // A round of at least 8 stops shows that the keys pass through the panel's controls rather
        // than bouncing between two of them.
        QVERIFY(stops.size() >= 8);

        if (closeByEscape) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            // Closing by the mark walks forward to it and presses Space, as a keyboard user would.
            while (QApplication::focusWidget() != closeMark)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(closeMark, Qt::Key_Space);
        }
        QVERIFY(!w.find->isVisible());
        // Either way of closing must hand the focus to the list.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.list));
    }

    void history()
    {
        TestHome home;
        fill();
        BrowseWindow w;
        // With 3 as the second setting, the history is full after three texts, as the steps below
        // show.
        w.controller->setSettings({46, 3, QStringLiteral("10019561")});
        w.load(home.path());
        controls::U_ComboBox* keys = w.find->keys();
        auto items = [keys] {
            QStringList list;
            for (int i = 0; i < keys->ListCount(); ++i)
                list << keys->List(i);
            return list;
        };
        for (const char* text : {"alpha", "beta", "gamma"})
            search(w, QString::fromLatin1(text), QStringLiteral("t"), true);
        QCOMPARE(items(), (QStringList{"alpha", "beta", "gamma"}));
        // Full, new text: the oldest goes.
        search(w, QStringLiteral("delta"), QStringLiteral("t"), true);
        QCOMPARE(items(), (QStringList{"beta", "gamma", "delta"}));
        // Full, picked from the list: nothing changes.
        keys->setListIndex(0);
        search(w, keys->Text(), QStringLiteral("t"), true);
        QCOMPARE(items(), (QStringList{"beta", "gamma", "delta"}));
        // Room left, but an item begins with the text: nothing is added.
        keys->RemoveItem(2);
        search(w, QStringLiteral("BET"), QStringLiteral("t"), true);
        QCOMPARE(items(), (QStringList{"beta", "gamma"}));
    }

    void rows()
    {
        TestHome home;
        Library l = fill();
        BrowseWindow w;
        // A colour setting of " 7" is given here; after the open it reads back as the value the
        // data rows use.
        w.controller->setSettings({46, 10, QStringLiteral(" 7")});
        w.load(home.path());
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.open(smallKey(l.workNotes));
        QCOMPARE(w.controller->settings().colList, QStringLiteral("10019561"));
        QTreeWidgetItem* first = w.list->topLevelItem(0);
        QCOMPARE(first->text(0), l.reports.first());
        // Column 2 joins the big and small class names with " - ".
        QCOMPARE(first->text(2), QStringLiteral("Work - Notes"));
        QCOMPARE(first->foreground(0).color(), QColor(0xE9, 0xE2, 0x98));
        QCOMPARE(first->foreground(1).color(), QColor(0xE9, 0xE2, 0x98));

        const QRect rect = w.list->visualItemRect(first);
        // A click tells the host of the row; a double click, and Return on the current row, both
        // open it.
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(w.host.selected, std::optional(store::DocumentId(l.reports.first())));
        QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(w.host.opened, std::optional(store::DocumentId(l.reports.first())));
        w.host.opened.reset();
        w.list->setCurrentItem(w.list->topLevelItem(1));
        QTest::keyClick(w.list, Qt::Key_Return);
        QCOMPARE(w.host.opened, std::optional(store::DocumentId(l.reports.last())));

        // Sorting by the title, twice: ascending, then descending, marked in the header.
        QHeaderView* header = w.list->header();
        const QString plain = app::LS(Str::Hdr_Frm_Main_Lsv_Code_Info_Title);
        // Clicks 5 px into header section 1, the title column.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        // The mark "△" means ascending, with "Report 1" first; a second click gives "▽" and puts
        // the Chinese title first.
        QCOMPARE(w.list->headerItem()->text(1), plain + QStringLiteral(" △"));
        QCOMPARE(w.list->topLevelItem(0)->text(1), QStringLiteral("Report 1"));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        QCOMPARE(w.list->headerItem()->text(1), plain + QStringLiteral(" ▽"));
        QCOMPARE(w.list->topLevelItem(0)->text(1), QString::fromUtf8("中文标题"));
        // The marks follow a language switch.
        app::LoadLanguage(QStringLiteral("GB2312"));
        w.list->Load_Lang();
        QCOMPARE(w.list->headerItem()->text(1), app::LS(Str::Hdr_Frm_Main_Lsv_Code_Info_Title) + QStringLiteral(" ▽"));
        app::LoadLanguage(QStringLiteral("ENGLISH"));

        // A colour setting that is no number stops the refill, logged.
        w.controller->setSettings({46, 10, QStringLiteral("blue")});
        QVERIFY(!w.controller->ShowCodeInfoToList());
        QVERIFY(testlib::errorLog(home.path()).contains(QStringLiteral("Frm_Main\\ShowCodeInfoToList")));
    }

    // Every column of a listed page reads on the list's background: the rows' colour, the search titles' colour
    // and the plain text of the other columns, with the default colour and with one a user chose.
    void everyColumnReads_data()
    {
        QTest::addColumn<QString>("colList");
        QTest::addColumn<bool>("searched");
        QTest::newRow("a class, default colour") << "10019561" << false;
        QTest::newRow("a search, default colour") << "10019561" << true;
        QTest::newRow("a class, a user's dark blue") << "8388608" << false;
        QTest::newRow("a search after a user's dark blue") << "8388608" << true;
        QTest::newRow("a class, a user's white") << "16777215" << false;
    }
    void everyColumnReads()
    {
        QFETCH(QString, colList);
        QFETCH(bool, searched);
        TestHome home;
        Library l = fill();
        BrowseWindow w;
        w.controller->setSettings({46, 10, colList});
        w.load(home.path());
        w.open(smallKey(l.workNotes));
        if (searched)
            search(w, QStringLiteral("Report"), QStringLiteral("t"), true);
        QVERIFY(w.list->rowCount() > 0);
        // A cell with no foreground of its own is drawn in the list's Text colour, so every column
        // is checked, coloured or not.
        const QColor background = w.list->viewport()->palette().color(QPalette::Base);
        const QColor plain = w.list->palette().color(QPalette::Text);
        for (int row = 0; row < w.list->rowCount(); ++row) {
            const QTreeWidgetItem* item = w.list->topLevelItem(row);
            for (int column = 0; column < w.list->columnCount(); ++column) {
                const QVariant own = item->data(column, Qt::ForegroundRole);
                const QColor text = own.isValid() ? own.value<QBrush>().color() : plain;
                QVERIFY2(contrastRatio(text, background) >= ReadableContrast,
                         qPrintable(QStringLiteral("row %1, column %2: %3 on %4, %5 : 1")
                                        .arg(row)
                                        .arg(column)
                                        .arg(text.name(), background.name())
                                        .arg(contrastRatio(text, background), 0, 'f', 2)));
            }
        }
    }

    // Whatever the keys or the mouse do to the list, the window is told of the row drawn as chosen, and of none
    // when none is drawn; a click is told once.
    void theWindowKnowsTheRowDrawnAsChosen()
    {
        TestHome home;
        Library l = fill();
        BrowseWindow w;
        w.load(home.path());
        w.window.show();
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.open(smallKey(l.workNotes));
        QVERIFY(w.list->rowCount() >= 4);
        w.list->setFocus();
        DocumentListView* list = w.list;
        // key, click and drag return actions that run later, so every position is measured when
        // its step runs, after the earlier steps.
        const auto centre = [list](int row) { return list->visualItemRect(list->topLevelItem(row)).center(); };
        const auto key = [list](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
            return [=] { QTest::keyClick(list, key, modifiers); };
        };
        const auto click = [list](std::function<QPoint()> at, Qt::KeyboardModifiers modifiers = {}) {
            return [=] { QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, at()); };
        };
        const auto drag = [list, centre](int from, int to) {
            return [=] {
                QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre(from));
                QTest::mouseMove(list->viewport(), centre(to));
                QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre(to));
            };
        };
        // A point 5 px above the viewport's bottom, which the "beside the rows" step takes to lie
        // below the four rows.
        const auto below = [list] { return QPoint(20, list->viewport()->height() - 5); };
        const QList<QPair<QString, std::function<void()>>> steps = {
            {"Down", key(Qt::Key_Down)},
            {"Down again", key(Qt::Key_Down)},
            {"Ctrl+Space", key(Qt::Key_Space, Qt::ControlModifier)},
            {"Space", key(Qt::Key_Space)},
            {"End", key(Qt::Key_End)},
            {"Ctrl+click on the chosen row",
             click([centre, list] { return centre(list->rowCount() - 1); }, Qt::ControlModifier)},
            {"click on the first row", click([centre] { return centre(0); })},
            {"click beside the rows", click(below)},
            {"Home", key(Qt::Key_Home)},
            {"Up at the top", key(Qt::Key_Up)},
            {"drag from the first row to the third", drag(0, 2)},
        };
        // After each step, the host's last id must equal the row drawn as chosen, nullopt
        // included.
        for (const auto& [name, step] : steps) {
            step();
            QVERIFY2(w.host.selected == drawnChosen(*w.list), qPrintable(name));
        }
        QVERIFY(w.host.selected);

        // A click on a row is told, also on the row chosen already, and once.
        w.host.calls.clear();
        // Two clicks on the same row must give exactly two identical calls: an already chosen row
        // is reported again, each click once.
        click([centre] { return centre(1); })();
        click([centre] { return centre(1); })();
        QCOMPARE(w.host.calls, QStringList(2, QStringLiteral("selected ") + w.list->idAt(1).text()));
    }

    // The chosen row and the row the keys stand on read as well as the other rows, measured from the pixels the
    // list draws, with the keys in the list and elsewhere, with the list's colours and with a user's.
    void chosenAndFocusedRowsRead_data()
    {
        QTest::addColumn<QString>("colList");
        QTest::addColumn<bool>("searched");
        QTest::addColumn<bool>("keysInTheList");
        QTest::newRow("a class, default colour") << "10019561" << false << true;
        QTest::newRow("a class, the keys elsewhere") << "10019561" << false << false;
        QTest::newRow("a search") << "10019561" << true << true;
        QTest::newRow("a user's dark blue") << "8388608" << false << true;
        QTest::newRow("a user's dark blue, the keys elsewhere") << "8388608" << false << false;
        QTest::newRow("a user's white") << "16777215" << false << true;
    }
    void chosenAndFocusedRowsRead()
    {
        QFETCH(QString, colList);
        QFETCH(bool, searched);
        QFETCH(bool, keysInTheList);
        TestHome home;
        Library l = fill();
        BrowseWindow w;
        w.controller->setSettings({46, 10, colList});
        w.load(home.path());
        w.window.show();
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.open(smallKey(l.workNotes));
        if (searched)
            search(w, QStringLiteral("Report"), QStringLiteral("t"), true);
        QVERIFY(w.list->rowCount() >= 2);
        w.list->setFocus();
        QTRY_VERIFY(w.list->hasFocus());
        // Row 1, not yet chosen, gives the baseline for a plain row.
        const double plain = rowpixels::worstCellContrast(*w.list, 1);
        QVERIFY2(plain >= ReadableContrast, qPrintable(QString::number(plain)));

        // Down chooses the second row; the first is left behind.
        QTest::keyClick(w.list, Qt::Key_Down);
        QCOMPARE(drawnChosen(*w.list), std::optional(w.list->idAt(1)));
        // Moving the focus to the tree checks the chosen row as the list draws it without the
        // keys.
        if (!keysInTheList) {
            w.tree->setFocus();
            QTRY_VERIFY(w.tree->hasFocus());
        }
        const double chosen = rowpixels::worstCellContrast(*w.list, 1);
        QVERIFY2(chosen >= ReadableContrast, qPrintable(QStringLiteral("chosen: %1").arg(chosen)));

        // Not chosen, but where the keys stand: framed.
        w.list->setFocus();
        QTRY_VERIFY(w.list->hasFocus());
        // Ctrl+Space takes the current row out of the selection while leaving it current, which is
        // the framed case.
        QTest::keyClick(w.list, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(drawnChosen(*w.list), std::nullopt);
        const double focused = rowpixels::worstCellContrast(*w.list, 1);
        QVERIFY2(focused >= ReadableContrast, qPrintable(QStringLiteral("focused: %1").arg(focused)));
    }

    void treeKeysReportStates()
    {
        TestHome home;
        Library l = fill();
        BrowseWindow w;
        w.load(home.path());
        w.tree->setCurrentItem(w.tree->itemForKey(store::classNodeKey(l.work)));
        w.host.calls.clear();
        // Down from Work's node lands on its first child, a small class. Exactly one ShowCommand
        // call must report that kind.
        QTest::keyClick(w.tree, Qt::Key_Down);
        QCOMPARE(w.host.calls.count(QStringLiteral("ShowCommand")), 1);
        QCOMPARE(w.host.lastKind, std::optional(store::NodeKind::SmallClass));
    }
};

// Creates the QApplication the widget tests need and runs every private slot in order.
QTEST_MAIN(TestBrowseController)
#include "test_browsecontroller.moc"
