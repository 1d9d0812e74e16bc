/*
 * Drives the ribbon with synthetic mouse, leave, tooltip and double-click events, then checks
 * which of its six signals fire with which arguments and which drawn elements the rig reports as
 * shown. Each test builds a fresh Rig, fills it through build, and only then attaches Spies, so
 * nothing raised while building is counted. Most points come from the rig's own layout through
 * centreOf; a few are derived by hand from element coordinates, which the code divides by 15 to
 * get widget pixels. The title-bar tests set and read state on the rig's host window object.
 */
#include "RibbonTestKit.h"

#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

using namespace ribbontest;
using ribbon::HostWindow;
using ribbon::TavoRibbon;

namespace {

// Tabs "Mnu_file" and "Mnu_Langue"; the first holds category "c1" (launcher, buttons "Mnu_New" with a
// two-line caption and "more" with a drop-down glyph) and "c2" (button "Mnu_Save"); the second "c3".
// Quick-access buttons "AddCode" and "SaveCode".
void build(Rig& rig)
{
    // Shows the collapse glyph that theCollapseGlyphTogglesTheHeight clicks; the tooltip added
    // next is the one tooltipsOfButtonsAndGlyph expects on it.
    rig->setShowCustomMenu(true);
    rig->AddCustomToolTip(QStringLiteral("Display/Hide ToolBar"));
    QVERIFY(rig->AddTab(QStringLiteral("Mnu_file"), QStringLiteral("File(&F)")).ok());
    QVERIFY(rig->AddTab(QStringLiteral("Mnu_Langue"), QStringLiteral("Lang")).ok());
    // The last argument gives c1 its launcher; c2 and c3 get none, which
    // aClickOnACategoryRaisesNothing relies on.
    QVERIFY(rig->AddCat(QStringLiteral("c1"), QStringLiteral("Mnu_file"), QStringLiteral("Basic"), true).ok());
    QVERIFY(rig->AddCat(QStringLiteral("c2"), QStringLiteral("Mnu_file"), QStringLiteral("Other"), false).ok());
    QVERIFY(rig->AddCat(QStringLiteral("c3"), QStringLiteral("Mnu_Langue"), QStringLiteral("Language"), false).ok());
    // The caption keeps its CR LF pair in the ButtonClick arguments and the last argument is the
    // tooltip; tests reach this button as ButMouse index 1 and Mnu_Save as index 3.
    QVERIFY(rig->AddButton(QStringLiteral("Mnu_New"), QStringLiteral("c1"), QStringLiteral("New\r\nfile"), 2, false,
                           QStringLiteral("Make one"))
                .ok());
    QVERIFY(rig->AddButton(QStringLiteral("more"), QStringLiteral("c1"), QStringLiteral("More"), 2, true, {}).ok());
    QVERIFY(
        rig->AddButton(QStringLiteral("Mnu_Save"), QStringLiteral("c2"), QStringLiteral("Save"), 3, false, {}).ok());
    QVERIFY(
        rig->AddButton(QStringLiteral("Lang0"), QStringLiteral("c3"), QStringLiteral("Chinese"), 3, false, {}).ok());
    // Tests reach these as TBMouse indexes 0 and 1; the tooltip test expects index 1 to show the
    // caption Save.
    QVERIFY(rig->AddTopButton(QStringLiteral("AddCode"), QStringLiteral("AddCode"), QStringLiteral("New"), 2).ok());
    QVERIFY(rig->AddTopButton(QStringLiteral("SaveCode"), QStringLiteral("SaveCode"), QStringLiteral("Save"), 3).ok());
    rig->Refresh();
}

struct Spies
{
    // Each spy connects here, so it records only emissions after this point; building first and
    // spying second keeps build's signals out of every count.
    explicit Spies(TavoRibbon* ribbon)
        : mainMenu(ribbon, &TavoRibbon::MainMenuClick)
        , menu(ribbon, &TavoRibbon::MenuClick)
        , tab(ribbon, &TavoRibbon::TabClick)
        , cat(ribbon, &TavoRibbon::CatClick)
        , button(ribbon, &TavoRibbon::ButtonClick)
        , custom(ribbon, &TavoRibbon::CustomClick)
    {
    }
    // Sum over all six spies, used to prove that exactly the expected signal fired and no other;
    // the int cast narrows the spies' size type.
    int total() const
    {
        return int(mainMenu.size() + menu.size() + tab.size() + cat.size() + button.size() + custom.size());
    }

    QSignalSpy mainMenu, menu, tab, cat, button, custom;
};

} // namespace

class TestRibbonEvents final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A click is reported on release, not on press: the pressed look holds while the held button
    // wanders, even to (5, 130) off the button, and the release back on the button emits one
    // ButtonClick.
    void aButtonClickReportsIdAndCaptionAfterTheRelease()
    {
        Rig rig;
        build(rig);
        Spies spies(rig.ribbon);
        const QPointF at = centreOf(*rig, El::ButMouse, 1);
        moveTo(rig.ribbon, at);
        press(rig.ribbon, at);
        QVERIFY(rig.shown(El::Button_center_over, 1));
        // The pressed frame stays while the pointer moves with the button held, even off the button.
        moveTo(rig.ribbon, at + QPointF(3, 0), Qt::LeftButton);
        moveTo(rig.ribbon, QPointF(5, 130), Qt::LeftButton);
        QVERIFY(rig.shown(El::Button_center_over, 1));
        QCOMPARE(spies.button.size(), 0);
        release(rig.ribbon, at);
        QVERIFY(!rig.shown(El::Button_center_over, 1));
        QCOMPARE(spies.button.size(), 1);
        // The caption is reported exactly as given to AddButton, CR LF included.
        QCOMPARE(spies.button.at(0), (QVariantList{QStringLiteral("Mnu_New"), QStringLiteral("New\r\nfile")}));
        QCOMPARE(spies.total(), 1);
    }

    // Press on Mnu_New, release on Mnu_Save: press and release must land on the same button to
    // count.
    void aReleaseOutsideTheButtonIsNoClick()
    {
        Rig rig;
        build(rig);
        Spies spies(rig.ribbon);
        press(rig.ribbon, centreOf(*rig, El::ButMouse, 1));
        release(rig.ribbon, centreOf(*rig, El::ButMouse, 3));
        QCOMPARE(spies.total(), 0);
        // Nor is a click with the right button.
        click(rig.ribbon, centreOf(*rig, El::ButMouse, 1), Qt::RightButton);
        QCOMPARE(spies.total(), 0);
    }

    // The sequence is press, release, double-click, release; the double-click event must not start
    // a second ButtonClick, so the count stays at one.
    void aDoubleClickOnAButtonIsOneClick()
    {
        Rig rig;
        build(rig);
        Spies spies(rig.ribbon);
        const QPointF at = centreOf(*rig, El::ButMouse, 3);
        click(rig.ribbon, at);
        mouse(rig.ribbon, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        release(rig.ribbon, at);
        QCOMPARE(spies.button.size(), 1);
        QCOMPARE(spies.button.at(0).at(0).toString(), QStringLiteral("Mnu_Save"));
    }

    void aDisabledButtonNeitherHighlightsNorClicks()
    {
        Rig rig;
        build(rig);
        Spies spies(rig.ribbon);
        // The lower-case id still finds Mnu_New, so this id lookup ignores case.
        rig->Update_Button(QStringLiteral("mnu_new"), false);
        click(rig.ribbon, centreOf(*rig, El::ButMouse, 1));
        QCOMPARE(spies.button.size(), 1); // still enabled until the next category layout
        // Re-laying the categories applies the disabled state; the centre is fetched again after
        // the relayout rather than reused.
        rig->Cats_Update();
        const QPointF at = centreOf(*rig, El::ButMouse, 1);
        click(rig.ribbon, at);
        // Neither the plain nor the pressed frame appears, and the count stays at the one click
        // from before the relayout.
        QVERIFY(!rig.shown(El::Button_center, 1));
        QVERIFY(!rig.shown(El::Button_center_over, 1));
        QCOMPARE(spies.button.size(), 1);
    }

    // Quick-access buttons raise MenuClick, never ButtonClick, and after the click the hover look
    // remains on the button under the pointer.
    void quickAccessButtonsRaiseMenuClick()
    {
        Rig rig;
        build(rig);
        Spies spies(rig.ribbon);
        click(rig.ribbon, centreOf(*rig, El::TBMouse, 1));
        QCOMPARE(spies.menu.size(), 1);
        QCOMPARE(spies.menu.at(0), (QVariantList{QStringLiteral("SaveCode"), QStringLiteral("SaveCode")}));
        QVERIFY(rig.shown(El::RibbonTop_over, 1));
        QCOMPARE(spies.button.size(), 0);

        // Disabling by lower-case id: the button ignores hover and clicks yet keeps its normal
        // image; re-enabling with an upper-case id brings clicks back.
        rig->UpdateTop_Button(QStringLiteral("addcode"), false);
        moveTo(rig.ribbon, centreOf(*rig, El::TBMouse, 0));
        QVERIFY(rig.shown(El::RibbonTop_over, 1)); // the disabled button took no movement
        QVERIFY(!rig.shown(El::RibbonTop_over, 0));
        click(rig.ribbon, centreOf(*rig, El::TBMouse, 0));
        QCOMPARE(spies.menu.size(), 1);
        QVERIFY(rig.shown(El::RibbonTopImage, 0)); // it looks the same

        rig->UpdateTop_Button(QStringLiteral("ADDCODE"), true);
        click(rig.ribbon, centreOf(*rig, El::TBMouse, 0));
        QCOMPARE(spies.menu.size(), 2);
        QCOMPARE(spies.menu.at(1).at(0).toString(), QStringLiteral("AddCode"));
    }

    // ReSet followed by build gives fresh quick-access buttons, so the disabled state of the old
    // AddCode does not carry over and both clicks report.
    void quickAccessButtonsStartEnabledAfterARebuild()
    {
        Rig rig;
        build(rig);
        rig->UpdateTop_Button(QStringLiteral("AddCode"), false);
        rig->ReSet();
        build(rig);
        Spies spies(rig.ribbon);
        click(rig.ribbon, centreOf(*rig, El::TBMouse, 0));
        click(rig.ribbon, centreOf(*rig, El::TBMouse, 1));
        QCOMPARE(spies.menu.size(), 2);
    }

    void aTabClickLaysOutTheTabBeforeReportingIt()
    {
        Rig rig;
        build(rig);
        Spies spies(rig.ribbon);
        QString firstCategoryAtEvent;
        // The handler runs during the emission and records which category is first at that moment;
        // c3 proves the Lang tab's categories were laid out before TabClick.
        connect(rig.ribbon, &TavoRibbon::TabClick, this,
                [&] { firstCategoryAtEvent = rig.at(El::Cat_Caption, 0).tag; });
        click(rig.ribbon, centreOf(*rig, El::TabMouse, 1));
        QCOMPARE(spies.tab.size(), 1);
        QCOMPARE(spies.tab.at(0), (QVariantList{QStringLiteral("Mnu_Langue"), QStringLiteral("Lang")}));
        QCOMPARE(firstCategoryAtEvent, QStringLiteral("c3"));
        QCOMPARE(rig->currentTab(), QStringLiteral("Mnu_Langue"));
        QVERIFY(rig.shown(El::Tab_center, 1));
        QVERIFY(!rig.shown(El::Tab_center, 0));
        QVERIFY(!rig.shown(El::Tab_center_over, 1));

        // The selected tab again: laid out and reported again.
        click(rig.ribbon, centreOf(*rig, El::TabMouse, 1));
        QCOMPARE(spies.tab.size(), 2);
    }

    // Each row adds a third tab with id mnu_file, so tabs 0, 1 and 2 are Mnu_file, Mnu_Langue and
    // mnu_file; MNU_FILE matches tabs 0 and 2 and the lower index wins, while an unknown id raises
    // nothing.
    void tabClickByIdIgnoresCase_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("events");
        QTest::newRow("other case") << QStringLiteral("mnu_langue") << 1 << 1;
        QTest::newRow("same id twice: the lower index") << QStringLiteral("MNU_FILE") << 0 << 1;
        QTest::newRow("no such tab") << QStringLiteral("Mnu_Help") << 2 << 0;
    }

    void tabClickByIdIgnoresCase()
    {
        QFETCH(QString, id);
        QFETCH(int, selected);
        QFETCH(int, events);
        Rig rig;
        build(rig);
        QVERIFY(rig->AddTab(QStringLiteral("mnu_file"), QStringLiteral("Again")).ok());
        rig->Refresh();
        // Selecting tab 1 before the spies exist makes a move to index 0 visible and keeps this
        // call out of the count.
        rig->Tab_Click(QStringLiteral("Mnu_Langue")); // start away from the first tab
        Spies spies(rig.ribbon);
        rig->Tab_Click(id);
        QCOMPARE(spies.tab.size(), events);
        // With no event the selection must still be tab 1 from the earlier Tab_Click.
        const int expected = events ? selected : 1;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rig.shown(El::Tab_center, i), i == expected);
    }

    void theLauncherRaisesCatClick()
    {
        Rig rig;
        build(rig);
        Spies spies(rig.ribbon);
        const ribbon::Element& frame = rig.at(El::CatMouse, 0);
        // At 15 units per pixel this point is about 7 pixels right of and 87 pixels below the
        // category frame's top-left corner.
        moveTo(rig.ribbon, QPointF((frame.left + 100) / 15, (frame.top + 1300) / 15));
        // Hovering in c1 shows its frame and the launcher's idle look; only hovering the launcher
        // itself gives its hover look.
        QVERIFY(rig.shown(El::Cat_Center_on, 0));
        QVERIFY(rig.shown(El::Cat_Dlg_on, 0));
        QVERIFY(!rig.shown(El::Cat_Dlg_over, 0));
        moveTo(rig.ribbon, centreOf(*rig, El::Cat_Dlg_on, 0));
        QVERIFY(rig.shown(El::Cat_Dlg_over, 0));
        click(rig.ribbon, centreOf(*rig, El::Cat_Dlg_over, 0));
        QCOMPARE(spies.cat.size(), 1);
        QCOMPARE(spies.cat.at(0), (QVariantList{QStringLiteral("c1"), QStringLiteral("Basic")}));
        // The launcher click raises CatClick with the category's id and caption and nothing else.
        QCOMPARE(spies.total(), 1);
    }

    void aClickOnACategoryRaisesNothing()
    {
        Rig rig;
        build(rig);
        Spies spies(rig.ribbon);
        moveTo(rig.ribbon, centreOf(*rig, El::CatMouse, 0));
        const ribbon::Element& other = rig.at(El::CatMouse, 1);
        // Clicking inside c2's area moves the frame from c1 to c2 without raising any signal.
        click(rig.ribbon, QPointF((other.left + 100) / 15, (other.top + 1300) / 15));
        QCOMPARE(spies.total(), 0);
        QVERIFY(!rig.shown(El::Cat_Center_on, 0));
        QVERIFY(rig.shown(El::Cat_Center_on, 1));
        // A category without a launcher shows its frame only.
        QVERIFY(!rig.shown(El::Cat_Dlg_on, 1));
    }

    void hoverLooksMoveWithThePointer()
    {
        Rig rig;
        build(rig);
        const ribbon::Element& frame = rig.at(El::CatMouse, 0);
        moveTo(rig.ribbon, QPointF((frame.left + 100) / 15, (frame.top + 1300) / 15));
        // From the category's area onto its button: the category keeps its frame.
        moveTo(rig.ribbon, centreOf(*rig, El::ButMouse, 2));
        QVERIFY(rig.shown(El::Cat_Center_on, 0));
        QVERIFY(rig.shown(El::Button_center, 2));
        // ButMouse index 2 has the drop-down glyph, whose hover look is tracked apart from the
        // button's frame.
        QVERIFY(rig.shown(El::Glip_on, 2));
        // Onto a tab: the button's frame goes, its drop-down glyph's hover look stays.
        moveTo(rig.ribbon, centreOf(*rig, El::TabMouse, 1));
        QVERIFY(!rig.shown(El::Button_center, 2));
        QVERIFY(rig.shown(El::Glip_on, 2));
        QVERIFY(!rig.shown(El::Cat_Center_on, 0));
        QVERIFY(rig.shown(El::Tab_center_over, 1));
        // Onto another button: the glyph's hover look goes too.
        moveTo(rig.ribbon, centreOf(*rig, El::ButMouse, 3));
        QVERIFY(!rig.shown(El::Glip_on, 2));
        QVERIFY(!rig.shown(El::Tab_center_over, 1));
        // Onto the background: every hover look goes; leaving the ribbon changes nothing.
        moveTo(rig.ribbon, QPointF(70, 135));
        QVERIFY(!rig.shown(El::Button_center, 3));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(rig.ribbon, &leave);
        // The quick-access hover look set here survives the second Leave as well.
        moveTo(rig.ribbon, centreOf(*rig, El::TBMouse, 0));
        QApplication::sendEvent(rig.ribbon, &leave);
        QVERIFY(rig.shown(El::RibbonTop_over, 0));
    }

    void theApplicationButton()
    {
        Rig rig;
        build(rig);
        Spies spies(rig.ribbon);
        const QPointF at = centreOf(*rig, El::ButtonRibbon);
        moveTo(rig.ribbon, at);
        QVERIFY(rig.shown(El::ButtonRibbonover));
        press(rig.ribbon, at);
        QVERIFY(rig.shown(El::ButtonRibbonon));
        QVERIFY(!rig.shown(El::ButtonRibbonover));
        // The first movement with the button still held brings the hover look back.
        moveTo(rig.ribbon, at, Qt::LeftButton);
        QVERIFY(rig.shown(El::ButtonRibbonover));
        QVERIFY(!rig.shown(El::ButtonRibbonon));
        // The release raises MainMenuClick alone, though the last look shown was the hover one.
        release(rig.ribbon, at);
        QCOMPARE(spies.mainMenu.size(), 1);
        QCOMPARE(spies.total(), 1);
    }

    void theCollapseGlyphTogglesTheHeight()
    {
        Rig rig;
        build(rig);
        Spies spies(rig.ribbon);
        QList<int> heightsSeen;
        // Heights are read while CustomClick is emitted, so each entry is the height after that
        // toggle: 49 collapsed, 142 expanded.
        connect(rig.ribbon, &TavoRibbon::CustomClick, this, [&] { heightsSeen.append(rig->height()); });
        moveTo(rig.ribbon, centreOf(*rig, El::RibbonTopCustom));
        QVERIFY(rig.shown(El::RibbonTopCustom_over));
        click(rig.ribbon, centreOf(*rig, El::RibbonTopCustom_over));
        QVERIFY(rig->isCollapsed());
        // Calling TopCustom directly toggles back and emits CustomClick just as the click did.
        rig->TopCustom();
        QVERIFY(!rig->isCollapsed());
        QCOMPARE(spies.custom.size(), 2);
        QCOMPARE(heightsSeen, (QList<int>{49, 142}));
        QCOMPARE(spies.total(), 2);
    }

    void theTitleBarDragsTheWindow_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<HostWindow::State>("state");
        QTest::addColumn<QPoint>("expected");
        // The host starts at (100, 100); a 30 by 10 drag moves it to (130, 110) with either mouse
        // button, and a maximised window stays put.
        QTest::newRow("left button") << Qt::LeftButton << HostWindow::State::Normal << QPoint(130, 110);
        QTest::newRow("right button") << Qt::RightButton << HostWindow::State::Normal << QPoint(130, 110);
        QTest::newRow("maximised stays") << Qt::LeftButton << HostWindow::State::Maximized << QPoint(100, 100);
    }

    void theTitleBarDragsTheWindow()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(HostWindow::State, state);
        QFETCH(QPoint, expected);
        Rig rig;
        build(rig);
        rig.host->windowState = state;
        // Hovering a quick-access button first lets the test see that starting a drag clears hover
        // looks.
        moveTo(rig.ribbon, centreOf(*rig, El::TBMouse, 0));
        const QPointF start = centreOf(*rig, El::Barra);
        press(rig.ribbon, start, button);
        moveTo(rig.ribbon, start + QPointF(30, 10), button);
        QCOMPARE(rig.host->pos, expected);
        QVERIFY(!rig.shown(El::RibbonTop_over, 0)); // the hover looks are reset all the same
        release(rig.ribbon, start + QPointF(30, 10), button);
        // After the release plain movement no longer drags.
        moveTo(rig.ribbon, start + QPointF(60, 10));
        QCOMPARE(rig.host->pos, expected);
    }

    void aWindowThatCannotPlaceItselfIsMovedByTheSystem()
    {
        Rig rig;
        build(rig);
        // With movable off the ribbon asks the host for one system move and does not set the
        // position itself.
        rig.host->movable = false;
        const QPointF start = centreOf(*rig, El::Barra);
        press(rig.ribbon, start);
        moveTo(rig.ribbon, start + QPointF(30, 10), Qt::LeftButton);
        QCOMPARE(rig.host->systemMoves, 1);
        QCOMPARE(rig.host->pos, QPoint(100, 100));
    }

    void aDoubleClickOnTheTitleBarMaximisesAndRestores()
    {
        Rig rig;
        build(rig);
        const QPointF at = centreOf(*rig, El::Barra);
        click(rig.ribbon, at);
        mouse(rig.ribbon, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        release(rig.ribbon, at);
        QCOMPARE(rig.host->windowState, HostWindow::State::Maximized);
        click(rig.ribbon, at);
        mouse(rig.ribbon, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        release(rig.ribbon, at);
        QCOMPARE(rig.host->windowState, HostWindow::State::Normal);
        // From minimised a double click alone maximises rather than restoring.
        rig.host->windowState = HostWindow::State::Minimized;
        mouse(rig.ribbon, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(rig.host->windowState, HostWindow::State::Maximized);
    }

    void tooltipsOfButtonsAndGlyph_data()
    {
        QTest::addColumn<El>("element");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("tip");
        // Mnu_New has its own tooltip, Mnu_Save falls back to its caption, and the quick-access
        // SaveCode shows its caption Save.
        QTest::newRow("button tooltip") << El::ButMouse << 1 << QStringLiteral("Make one");
        QTest::newRow("caption as tooltip") << El::ButMouse << 3 << QStringLiteral("Save");
        QTest::newRow("quick access") << El::TBMouse << 1 << QStringLiteral("Save");
    }

    void tooltipsOfButtonsAndGlyph()
    {
        QFETCH(El, element);
        QFETCH(int, index);
        QFETCH(QString, tip);
        Rig rig;
        build(rig);
        QCOMPARE(rig.at(element, index).toolTip, tip);
        // The collapse glyph's hover element carries the tooltip added in build.
        QCOMPARE(rig.at(El::RibbonTopCustom_over).toolTip, QStringLiteral("Display/Hide ToolBar"));
        // The container is shown before the help event is sent; QTRY_COMPARE then polls until the
        // tip's text matches.
        rig.container->show();
        const QPoint at = centreOf(*rig, element, index).toPoint();
        QHelpEvent help(QEvent::ToolTip, at, rig->mapToGlobal(at));
        QApplication::sendEvent(rig.ribbon, &help);
        QTRY_COMPARE(QToolTip::text(), tip);
        // Hiding the tip keeps it from carrying into the next data row.
        QToolTip::hideText();
    }
};

QTEST_MAIN(TestRibbonEvents)
#include "test_ribbonevents.moc"
