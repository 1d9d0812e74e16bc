/*
 * Tests the ribbon's accessibility tree through QAccessible. build makes a small ribbon with two
 * tabs, three categories, four buttons and two quick-access buttons. outline and find walk the
 * tree depth first, and press runs a part's press action. The tests check roles, names and
 * nesting, screen rectangles and childAt, access keys given as key bindings, presses that raise
 * the ribbon's signals, disabled parts that ignore presses, and trees that change on a tab switch,
 * a collapse or a rebuild.
 */
#include "RibbonTestKit.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QtTest>

using namespace ribbontest;
using ribbon::TavoRibbon;

namespace {

// Tabs "File(&F)" and "Lang"; the first holds category "Basic" (with a launcher, a two-line button and one
// whose caption is empty) and "Other"; the second "Language". Two quick-access buttons with tooltips.
void build(Rig& rig)
{
    // With the custom menu shown, the collapse glyph appears as a button named by the custom
    // tooltip.
    rig->setShowCustomMenu(true);
    rig->AddCustomToolTip(QStringLiteral("Display/Hide ToolBar"));
    QVERIFY(rig->AddTab(QStringLiteral("Mnu_file"), QStringLiteral("File(&F)")).ok());
    QVERIFY(rig->AddTab(QStringLiteral("Mnu_Langue"), QStringLiteral("Lang")).ok());
    // The true argument gives Basic its launcher, which appears as a button named "Basic".
    QVERIFY(rig->AddCat(QStringLiteral("c1"), QStringLiteral("Mnu_file"), QStringLiteral("Basic"), true).ok());
    QVERIFY(rig->AddCat(QStringLiteral("c2"), QStringLiteral("Mnu_file"), QStringLiteral("Other"), false).ok());
    QVERIFY(rig->AddCat(QStringLiteral("c3"), QStringLiteral("Mnu_Langue"), QStringLiteral("Language"), false).ok());
    // The caption's line break becomes a space in the accessible name "New file".
    QVERIFY(rig->AddButton(QStringLiteral("Mnu_New"), QStringLiteral("c1"), QStringLiteral("New\r\nfile"), 2, false,
                           QStringLiteral("Make one"))
                .ok());
    // With an empty caption, the button's name is its tooltip.
    QVERIFY(
        rig->AddButton(QStringLiteral("blank"), QStringLiteral("c1"), QString(), 2, false, QStringLiteral("Only a tip"))
            .ok());
    QVERIFY(
        rig->AddButton(QStringLiteral("Mnu_Save"), QStringLiteral("c2"), QStringLiteral("Save"), 3, false, {}).ok());
    QVERIFY(
        rig->AddButton(QStringLiteral("Lang0"), QStringLiteral("c3"), QStringLiteral("Chinese"), 3, false, {}).ok());
    QVERIFY(rig->AddTopButton(QStringLiteral("AddCode"), QStringLiteral("AddCode"), QStringLiteral("New"), 2).ok());
    QVERIFY(rig->AddTopButton(QStringLiteral("SaveCode"), QStringLiteral("SaveCode"), QStringLiteral("Save"), 3).ok());
    rig->Refresh();
}

QAccessibleInterface* accessibleOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// "role:name" of every part below `parent`, depth first, children indented by two blanks a level.
QStringList outline(QAccessibleInterface* parent, int depth = 0)
{
    // The role is written as its number, so expected lines must be built with line() in the same
    // format. Null children are skipped.
    QStringList lines;
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        if (!child)
            continue;
        lines << QString(depth * 2, QLatin1Char(' ')) +
                     QStringLiteral("%1:%2").arg(int(child->role())).arg(child->text(QAccessible::Name));
        lines << outline(child, depth + 1);
    }
    return lines;
}

// Returns the first match in depth-first order, or null if there is none. A parent matching only
// by name but not by role is still searched below.
QAccessibleInterface* find(QAccessibleInterface* parent, QAccessible::Role role, const QString& name)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        if (!child)
            continue;
        if (child->role() == role && child->text(QAccessible::Name) == name)
            return child;
        if (QAccessibleInterface* below = find(child, role, name))
            return below;
    }
    return nullptr;
}

QString line(QAccessible::Role role, const char* name, int depth = 0)
{
    return QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("%1:%2").arg(int(role)).arg(QString::fromUtf8(name));
}

// A failed QVERIFY here returns only from this helper, not from the calling test.
void press(QAccessibleInterface* part)
{
    QVERIFY(part->actionInterface());
    QVERIFY(part->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    part->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

class TestRibbonAccessible final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPartIsThereWithRoleAndName()
    {
        Rig rig;
        build(rig);
        QAccessibleInterface* ribbon = accessibleOf(rig.ribbon);
        QVERIFY(ribbon);
        QCOMPARE(ribbon->role(), QAccessible::ToolBar);
        // Tabs sit under an unnamed PageTabList, and "File(&F)" is named "File". Only the selected
        // tab's categories are listed, so "Language" is absent. The launcher comes after its
        // group's buttons.
        const QStringList expected{
            line(QAccessible::PushButton, "Application menu"),
            line(QAccessible::PushButton, "New"),
            line(QAccessible::PushButton, "Save"),
            line(QAccessible::PushButton, "Display/Hide ToolBar"),
            line(QAccessible::PageTabList, ""),
            line(QAccessible::PageTab, "File", 1),
            line(QAccessible::PageTab, "Lang", 1),
            line(QAccessible::Grouping, "Basic"),
            line(QAccessible::PushButton, "New file", 1),
            line(QAccessible::PushButton, "Only a tip", 1),
            line(QAccessible::PushButton, "Basic", 1),
            line(QAccessible::Grouping, "Other"),
            line(QAccessible::PushButton, "Save", 1),
        };
        QCOMPARE(outline(ribbon), expected);
    }

    void partsKnowTheirParentsAndPlaces()
    {
        Rig rig;
        build(rig);
        // The container is shown before geometry is compared with screen coordinates.
        rig.container->show();
        QAccessibleInterface* ribbon = accessibleOf(rig.ribbon);
        QAccessibleInterface* save = find(ribbon, QAccessible::Grouping, QStringLiteral("Other"))->child(0);
        QCOMPARE(save->text(QAccessible::Name), QStringLiteral("Save"));
        QCOMPARE(save->parent()->text(QAccessible::Name), QStringLiteral("Other"));
        QCOMPARE(save->parent()->parent(), ribbon);
        QCOMPARE(save->parent()->indexOfChild(save), 0);
        int index = 0;
        while (rig.at(El::ButMouse, index).tag != QLatin1String("Mnu_Save"))
            ++index;
        const ribbon::Element& hit = rig.at(El::ButMouse, index);
        // Twips become pixels, are rounded outward to whole pixels, and are moved into screen
        // coordinates, which rect() and childAt use.
        const QRect expected = QRectF(hit.left / 15.0, hit.top / 15.0, hit.width / 15.0, hit.height / 15.0)
                                   .toAlignedRect()
                                   .translated(rig.ribbon->mapToGlobal(QPoint(0, 0)));
        QCOMPARE(save->rect(), expected);
        // childAt on the ribbon gives its direct child, the group. The group then gives the
        // button.
        QCOMPARE(ribbon->childAt(expected.center().x(), expected.center().y()), save->parent());
        QCOMPARE(save->parent()->childAt(expected.center().x(), expected.center().y()), save);
        QVERIFY(!save->state().invisible);
    }

    // A caption's access key is the part's shortcut, not a word of its name: the tab's key opens the tab, the
    // button's key then presses the button, as a menu is walked.
    void accessKeysAreShortcutsNotWords()
    {
        Rig rig;
        build(rig);
        // A Help tab with key H is added after build, and Refresh then rebuilds the tree.
        QVERIFY(rig->AddTab(QStringLiteral("Mnu_Help"), QStringLiteral("Help(&H)")).ok());
        QVERIFY(rig->AddCat(QStringLiteral("c4"), QStringLiteral("Mnu_Help"), QStringLiteral("Help"), false).ok());
        QVERIFY(rig->AddButton(QStringLiteral("Mnu_H_Spland"), QStringLiteral("c4"), QStringLiteral("Welcome(&S)"), 2,
                               false, {})
                    .ok());
        QVERIFY(rig->AddButton(QStringLiteral("Mnu_H_About"), QStringLiteral("c4"), QStringLiteral("关于软件(&A)"), 2,
                               false, {})
                    .ok());
        rig->Refresh();
        rig->Tab_Click(QStringLiteral("Mnu_Help"));
        QAccessibleInterface* ribbon = accessibleOf(rig.ribbon);
        const auto keysOf = [](QAccessibleInterface* part) {
            return part->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction());
        };
        QAccessibleInterface* file = find(ribbon, QAccessible::PageTab, QStringLiteral("File"));
        QVERIFY2(file, qPrintable(outline(ribbon).join(QLatin1Char('\n'))));
        QCOMPARE(keysOf(file), QStringList{QStringLiteral("Alt+F")});
        QAccessibleInterface* welcome = find(ribbon, QAccessible::PushButton, QStringLiteral("Welcome"));
        QVERIFY2(welcome, qPrintable(outline(ribbon).join(QLatin1Char('\n'))));
        // A button has two bindings: the bare letter once its tab is open, and the sequence that
        // opens the tab first.
        QCOMPARE(keysOf(welcome), (QStringList{QStringLiteral("S"), QStringLiteral("Alt+H, S")}));
        QAccessibleInterface* about = find(ribbon, QAccessible::PushButton, QStringLiteral("关于软件"));
        QVERIFY2(about, qPrintable(outline(ribbon).join(QLatin1Char('\n'))));
        QCOMPARE(keysOf(about), (QStringList{QStringLiteral("A"), QStringLiteral("Alt+H, A")}));
        // A part without a key has none to tell.
        QVERIFY(keysOf(find(ribbon, QAccessible::PageTab, QStringLiteral("Lang"))).isEmpty());
    }

    void pressingAButtonRunsItsClick()
    {
        Rig rig;
        build(rig);
        QSignalSpy clicks(rig.ribbon, &TavoRibbon::ButtonClick);
        // The signal carries the raw caption with its line break, not the accessible name.
        press(find(accessibleOf(rig.ribbon), QAccessible::PushButton, QStringLiteral("New file")));
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.at(0).at(0).toString(), QStringLiteral("Mnu_New"));
        QCOMPARE(clicks.at(0).at(1).toString(), QStringLiteral("New\r\nfile"));
    }

    // Signals are given as SIGNAL() strings because each row spies on a different one. The
    // quick-access "Save" is found first because the top buttons come before the groups in
    // depth-first order. The launcher "Basic" differs from the group "Basic" by role.
    void pressesOfTheOtherParts_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("application button")
            << int(QAccessible::PushButton) << "Application menu" << QByteArray(SIGNAL(MainMenuClick()));
        QTest::newRow("quick access") << int(QAccessible::PushButton) << "Save"
                                      << QByteArray(SIGNAL(MenuClick(QString, QString)));
        QTest::newRow("collapse glyph") << int(QAccessible::PushButton) << "Display/Hide ToolBar"
                                        << QByteArray(SIGNAL(CustomClick()));
        QTest::newRow("launcher") << int(QAccessible::PushButton) << "Basic"
                                  << QByteArray(SIGNAL(CatClick(QString, QString)));
        QTest::newRow("tab") << int(QAccessible::PageTab) << "Lang" << QByteArray(SIGNAL(TabClick(QString, QString)));
    }

    void pressesOfTheOtherParts()
    {
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QByteArray, signal);
        Rig rig;
        build(rig);
        QSignalSpy raised(rig.ribbon, signal.constData());
        press(find(accessibleOf(rig.ribbon), QAccessible::Role(role), name));
        QCOMPARE(raised.size(), 1);
    }

    void aDisabledButtonSaysSoAndCannotBePressed()
    {
        Rig rig;
        build(rig);
        // Cats_Update follows Update_Button. AddCode is the quick-access button named "New".
        rig->Update_Button(QStringLiteral("Mnu_Save"), false);
        rig->Cats_Update();
        rig->UpdateTop_Button(QStringLiteral("AddCode"), false);
        QSignalSpy clicks(rig.ribbon, &TavoRibbon::ButtonClick);
        QSignalSpy menus(rig.ribbon, &TavoRibbon::MenuClick);
        QAccessibleInterface* ribbon = accessibleOf(rig.ribbon);
        // The search is limited to Other so it finds the category's Save and not the quick-access
        // one.
        QAccessibleInterface* save = find(find(ribbon, QAccessible::Grouping, QStringLiteral("Other")),
                                          QAccessible::PushButton, QStringLiteral("Save"));
        QAccessibleInterface* quickNew = find(ribbon, QAccessible::PushButton, QStringLiteral("New"));
        QVERIFY(save->state().disabled);
        QVERIFY(quickNew->state().disabled);
        QVERIFY(!find(ribbon, QAccessible::PushButton, QStringLiteral("New file"))->state().disabled);
        // Both presses must raise nothing.
        press(save);
        press(quickNew);
        QCOMPARE(clicks.size(), 0);
        QCOMPARE(menus.size(), 0);
    }

    void aTabChangeShowsTheOtherCategories()
    {
        Rig rig;
        build(rig);
        QAccessibleInterface* ribbon = accessibleOf(rig.ribbon);
        QAccessibleInterface* basic = find(ribbon, QAccessible::Grouping, QStringLiteral("Basic"));
        QAccessibleInterface* file = find(ribbon, QAccessible::PageTab, QStringLiteral("File"));
        QAccessibleInterface* lang = find(ribbon, QAccessible::PageTab, QStringLiteral("Lang"));
        QVERIFY(file->state().selected);
        QVERIFY(!lang->state().selected);

        press(lang);

        QVERIFY(!file->state().selected);
        QVERIFY(lang->state().selected);
        // After the switch, the first tab's groups leave the tree.
        QVERIFY(!find(ribbon, QAccessible::Grouping, QStringLiteral("Basic")));
        QAccessibleInterface* language = find(ribbon, QAccessible::Grouping, QStringLiteral("Language"));
        QVERIFY(language);
        QCOMPARE(language->child(0)->text(QAccessible::Name), QStringLiteral("Chinese"));
        Q_UNUSED(basic);
    }

    void collapsingLeavesTheTabsOnly()
    {
        Rig rig;
        build(rig);
        QAccessibleInterface* ribbon = accessibleOf(rig.ribbon);
        QAccessibleInterface* glyph = find(ribbon, QAccessible::PushButton, QStringLiteral("Display/Hide ToolBar"));
        // Before the press the glyph reports expanded.
        QVERIFY(glyph->state().expanded);
        press(glyph);
        QVERIFY(rig->isCollapsed());
        QVERIFY(glyph->state().collapsed);
        // While collapsed, groups leave the tree but tabs stay.
        QVERIFY(!find(ribbon, QAccessible::Grouping, QStringLiteral("Basic")));
        QVERIFY(find(ribbon, QAccessible::PageTab, QStringLiteral("Lang")));
        // A second press expands the ribbon again.
        press(glyph);
        QVERIFY(find(ribbon, QAccessible::Grouping, QStringLiteral("Basic")));
    }

    void aRebuildInAnotherLanguageRenamesTheParts()
    {
        Rig rig;
        build(rig);
        QAccessibleInterface* ribbon = accessibleOf(rig.ribbon);
        QVERIFY(find(ribbon, QAccessible::PushButton, QStringLiteral("New file")));
        // ReSet clears the ribbon, and the same ribbon interface is reused for the rebuilt parts.
        rig->ReSet();
        QVERIFY(rig->AddTab(QStringLiteral("Mnu_file"), QStringLiteral("文件(&F)")).ok());
        QVERIFY(rig->AddCat(QStringLiteral("c1"), QStringLiteral("Mnu_file"), QStringLiteral("基本"), false).ok());
        QVERIFY(
            rig->AddButton(QStringLiteral("Mnu_New"), QStringLiteral("c1"), QStringLiteral("新建"), 2, false, {}).ok());
        // Only the application glyph's name is set here.
        ribbon::GlyphNames names;
        names.application = QStringLiteral("应用程序菜单");
        rig->setGlyphNames(names);
        rig->Refresh();
        QVERIFY(!find(ribbon, QAccessible::PushButton, QStringLiteral("New file")));
        QVERIFY(find(find(ribbon, QAccessible::Grouping, QStringLiteral("基本")), QAccessible::PushButton,
                     QStringLiteral("新建")));
        QVERIFY(find(ribbon, QAccessible::PageTab, QStringLiteral("文件")));
        QVERIFY(find(ribbon, QAccessible::PushButton, QStringLiteral("应用程序菜单")));
    }
};

QTEST_MAIN(TestRibbonAccessible)
#include "test_ribbonaccessible.moc"
