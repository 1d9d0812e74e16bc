/*
 * Checks the ribbon's on/off buttons: Check_Button makes a button checkable and sets its checked
 * state, which both the pressed frame look and the accessibility interface report. Helpers find a
 * laid-out button's element index by tag, test the three pressed-look frame pieces, and search the
 * accessibility tree depth first for a button by name. The tests cover the look under pointer
 * presses, and the state lasting through tab changes, ReSet with a rebuild, and Cats_Update. They
 * also cover accessible names and descriptions with access-key marks removed.
 */
#include "RibbonTestKit.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QtTest>

using namespace ribbontest;
using ribbon::TavoRibbon;

namespace {

// One tab "Option(&D)" with the buttons of four on/off commands and one plain command, as the main window
// names them: caption and tooltip alike, access keys in both.
void build(Rig& rig)
{
    QVERIFY(rig->AddTab(QStringLiteral("Mnu_DataBase"), QStringLiteral("Option(&D)")).ok());
    QVERIFY(rig->AddCat(QStringLiteral("c1"), QStringLiteral("Mnu_DataBase"), QString(), false).ok());
    for (const char* id : {"Mnu_S_Tool1", "Mnu_S_Tool2", "Mnu_S_Tool3", "Mnu_OnTop", "Mnu_S_Config"}) {
        // Caption and tooltip are the same text, the id plus "(&X)"; the tests later find each
        // button by the bare id as its accessible name.
        const QString caption = QString::fromLatin1(id) + QStringLiteral("(&X)");
        QVERIFY(rig->AddButton(QString::fromLatin1(id), QStringLiteral("c1"), caption, 2, false, caption).ok());
    }
    rig->Refresh();
}

// Scans button indexes from 0 to the upper bound and returns the first visible one whose tag is
// id, or -1 when none is laid out.
int indexOf(const Rig& rig, const QString& id)
{
    for (int i = 0, last = rig.ribbon->elements().upperBound(El::ButMouse); i <= last; ++i) {
        const ribbon::Element* hit = rig.ribbon->elements().find(El::ButMouse, i);
        // Hidden elements are skipped even when their tag matches.
        if (hit && hit->visible && hit->tag == id)
            return i;
    }
    return -1;
}

// The pressed look: the three frame pieces a press shows.
bool looksPressed(const Rig& rig, const QString& id)
{
    // A button that is not laid out never looks pressed.
    const int i = indexOf(rig, id);
    return i >= 0 && rig.shown(El::Button_left_over, i) && rig.shown(El::Button_center_over, i) &&
           rig.shown(El::Button_right_over, i);
}

// Returns the first push button or check box, searching depth first from the ribbon's accessible
// interface, whose Name equals name, or null.
QAccessibleInterface* buttonPart(const Rig& rig, const QString& name)
{
    std::function<QAccessibleInterface*(QAccessibleInterface*)> find = [&](QAccessibleInterface* parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface* child = parent->child(i);
            const bool button = child->role() == QAccessible::PushButton || child->role() == QAccessible::CheckBox;
            if (button && child->text(QAccessible::Name) == name)
                return child;
            if (QAccessibleInterface* below = find(child))
                return below;
        }
        // The cast gives the lambda a single return type to fit the std::function.
        return static_cast<QAccessibleInterface*>(nullptr);
    };
    return find(QAccessible::queryAccessibleInterface(rig.ribbon));
}

} // namespace

class TestRibbonOnOff final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anOnOffButtonShowsAndReportsItsState()
    {
        Rig rig;
        build(rig);
        QAccessibleInterface* readOnly = buttonPart(rig, QStringLiteral("Mnu_S_Tool3"));
        QAccessibleInterface* settings = buttonPart(rig, QStringLiteral("Mnu_S_Config"));
        QVERIFY(readOnly && settings);
        // Before Check_Button the button is not checkable.
        QVERIFY(!readOnly->state().checkable);

        // The id is matched ignoring case: the lowercase form reaches Mnu_S_Tool3, making it
        // checkable but off.
        rig->Check_Button(QStringLiteral("mnu_s_tool3"), false);
        // A check box, as Qt reports a checkable tool button, pressed or toggled alike.
        QCOMPARE(readOnly->role(), QAccessible::CheckBox);
        QCOMPARE(readOnly->actionInterface()->actionNames(),
                 QStringList({QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}));
        QVERIFY(readOnly->state().checkable);
        QVERIFY(!readOnly->state().checked);
        QVERIFY(!looksPressed(rig, QStringLiteral("Mnu_S_Tool3")));

        rig->Check_Button(QStringLiteral("Mnu_S_Tool3"), true);
        QVERIFY(readOnly->state().checked);
        QVERIFY(looksPressed(rig, QStringLiteral("Mnu_S_Tool3")));
        // Checking one button leaves the plain command Mnu_S_Config neither checkable nor pressed.
        QVERIFY(!settings->state().checkable);
        QVERIFY(!looksPressed(rig, QStringLiteral("Mnu_S_Config")));

        rig->Check_Button(QStringLiteral("Mnu_S_Tool3"), false);
        QVERIFY(!readOnly->state().checked);
        QVERIFY(!looksPressed(rig, QStringLiteral("Mnu_S_Tool3")));
    }

    void thePointerLeavesTheLookOfAButtonThatIsOn()
    {
        Rig rig;
        build(rig);
        rig->Check_Button(QStringLiteral("Mnu_S_Tool2"), true);
        // A click on a button that is on emits ButtonClick once, and the button keeps its pressed
        // look.
        QSignalSpy clicks(rig.ribbon, &TavoRibbon::ButtonClick);
        click(rig.ribbon, centreOf(*rig, El::ButMouse, indexOf(rig, QStringLiteral("Mnu_S_Tool2"))));
        QCOMPARE(clicks.size(), 1);
        QVERIFY(looksPressed(rig, QStringLiteral("Mnu_S_Tool2")));
        // A button that is off shows its pressed look only while pressed.
        const QPointF off = centreOf(*rig, El::ButMouse, indexOf(rig, QStringLiteral("Mnu_S_Tool1")));
        // The pointer moves onto Tool1 before pressing there.
        moveTo(rig.ribbon, off);
        press(rig.ribbon, off);
        QVERIFY(looksPressed(rig, QStringLiteral("Mnu_S_Tool1")));
        release(rig.ribbon, off);
        QVERIFY(!looksPressed(rig, QStringLiteral("Mnu_S_Tool1")));
        // Releasing Tool1 leaves Tool2 still pressed.
        QVERIFY(looksPressed(rig, QStringLiteral("Mnu_S_Tool2")));
    }

    void theStateOutlivesARebuildAndATabChange()
    {
        Rig rig;
        build(rig);
        QVERIFY(rig->AddTab(QStringLiteral("Mnu_Help"), QStringLiteral("Help")).ok());
        rig->Refresh();
        rig->Check_Button(QStringLiteral("Mnu_S_Tool1"), true);
        rig->Tab_Click(QStringLiteral("Mnu_Help"));
        // Leaving the tab and coming back keeps the pressed look.
        rig->Tab_Click(QStringLiteral("Mnu_DataBase"));
        QVERIFY(looksPressed(rig, QStringLiteral("Mnu_S_Tool1")));
        // ReSet followed by the same adds restores both the look and the checked accessible state.
        rig->ReSet();
        build(rig);
        QVERIFY(looksPressed(rig, QStringLiteral("Mnu_S_Tool1")));
        QVERIFY(buttonPart(rig, QStringLiteral("Mnu_S_Tool1"))->state().checked);
        // The states drawn by a category layout keep the look.
        rig->Update_Button(QStringLiteral("Mnu_S_Config"), false);
        rig->Cats_Update();
        QVERIFY(looksPressed(rig, QStringLiteral("Mnu_S_Tool1")));
    }

    void descriptionsSpeakWithoutAccessKeyMarks()
    {
        Rig rig;
        QVERIFY(rig->AddTab(QStringLiteral("t"), QStringLiteral("Option(&D)")).ok());
        QVERIFY(rig->AddCat(QStringLiteral("c1"), QStringLiteral("t"), QString(), false).ok());
        QVERIFY(rig->AddButton(QStringLiteral("same"), QStringLiteral("c1"), QStringLiteral("文档只读(&R)"), 2, false,
                               QStringLiteral("文档只读(&R)"))
                    .ok());
        QVERIFY(rig->AddButton(QStringLiteral("other"), QStringLiteral("c1"), QStringLiteral("Wrap"), 2, false,
                               QStringLiteral("Line &Wrap"))
                    .ok());
        rig->Refresh();
        // The name drops the whole "(&R)" mark, so the button is found by the bare text.
        QAccessibleInterface* same = buttonPart(rig, QStringLiteral("文档只读"));
        QVERIFY(same);
        // The tooltip equals the caption once the marks are gone, so no description is given.
        QCOMPARE(same->text(QAccessible::Description), QString());
        // A different tooltip becomes the description, with its & removed.
        QCOMPARE(buttonPart(rig, QStringLiteral("Wrap"))->text(QAccessible::Description), QStringLiteral("Line Wrap"));
    }
};

QTEST_MAIN(TestRibbonOnOff)
#include "test_ribbononoff.moc"
