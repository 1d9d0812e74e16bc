/*
 * Exercises RibbonModel on its own, with no widget or application object: its tab, category,
 * button and quick access tables, their counts, CurrentTab, and the states Update_Button records
 * in button slots. The checks show tab and category captions losing CR LF pairs while button
 * captions keep them, and ids matched ignoring case. They also show resetCounts zeroing counts
 * while slots, CurrentTab and recorded states stay, and each table refusing adds past its capacity
 * with TableFull.
 */
#include "ribbon/RibbonModel.h"

#include <QtTest>

using ribbon::RibbonError;
using ribbon::RibbonModel;

class TestRibbonModel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstTabBecomesCurrent()
    {
        RibbonModel model;
        QVERIFY(model.AddTab(QStringLiteral("Mnu_file"), QStringLiteral("File")).ok());
        QVERIFY(model.AddTab(QStringLiteral("Mnu_Node"), QStringLiteral("Node")).ok());
        // The first tab added becomes current; a later AddTab does not move it.
        QCOMPARE(model.CurrentTab, QStringLiteral("Mnu_file"));
        QCOMPARE(model.TabCount, 2);
        QCOMPARE(model.tabs[1].id, QStringLiteral("Mnu_Node"));
    }

    void lineBreaksOfCaptionsAndTooltips()
    {
        RibbonModel model;
        QVERIFY(model.AddTab(QStringLiteral("t"), QStringLiteral("A\r\nB")).ok());
        QVERIFY(model.AddCat(QStringLiteral("c"), QStringLiteral("t"), QStringLiteral("C\r\nD"), true).ok());
        QVERIFY(
            model.AddButton(QStringLiteral("b1"), QStringLiteral("c"), QStringLiteral("A\r\nB"), {}, false, {}).ok());
        QVERIFY(model
                    .AddButton(QStringLiteral("b2"), QStringLiteral("c"), QStringLiteral("X"), {}, true,
                               QStringLiteral("Tip\r\nmore"))
                    .ok());
        // Tab and category captions turn each CR LF into a blank.
        QCOMPARE(model.tabs[0].caption, QStringLiteral("A B"));
        QCOMPARE(model.cats[0].caption, QStringLiteral("C D"));
        QVERIFY(model.cats[0].dlgButton);
        // Button captions keep the line break; a button given no tooltip takes its caption, with
        // the break turned into a blank.
        QCOMPARE(model.buttons[0].caption, QStringLiteral("A\r\nB"));
        QCOMPARE(model.buttons[0].toolTip, QStringLiteral("A B"));
        // A given tooltip loses its line break the same way.
        QCOMPARE(model.buttons[1].toolTip, QStringLiteral("Tip more"));
        QVERIFY(model.buttons[1].more);
    }

    void updateButtonRecordsAtFirstMatchIgnoringCase()
    {
        RibbonModel model;
        QVERIFY(
            model.AddButton(QStringLiteral("Mnu_New"), QStringLiteral("c"), QStringLiteral("New"), {}, false, {}).ok());
        QVERIFY(
            model.AddButton(QStringLiteral("Mnu_Save"), QStringLiteral("c"), QStringLiteral("S"), {}, false, {}).ok());
        QVERIFY(
            model.AddButton(QStringLiteral("MNU_SAVE"), QStringLiteral("c"), QStringLiteral("S"), {}, false, {}).ok());
        // The upper-cased id is recorded in the first button matching it ignoring case (slot 1);
        // the later match in slot 2 records nothing.
        model.Update_Button(QStringLiteral("mnu_save"), false);
        QCOMPARE(model.buttons[1].stateId, QStringLiteral("MNU_SAVE"));
        QCOMPARE(model.buttons[1].state, false);
        QVERIFY(model.buttons[2].stateId.isEmpty());

        // An id that matches no button records nothing.
        model.Update_Button(QStringLiteral("nothing"), false);
        QVERIFY(model.buttons[0].stateId.isEmpty());
    }

    void updateButtonBeforeTheButtonExistsRecordsNothing()
    {
        RibbonModel model;
        // Update_Button before any button exists records nothing, and the button added afterwards
        // does not pick it up.
        model.Update_Button(QStringLiteral("Mnu_New"), false);
        QVERIFY(
            model.AddButton(QStringLiteral("Mnu_New"), QStringLiteral("c"), QStringLiteral("N"), {}, false, {}).ok());
        QVERIFY(model.buttons[0].stateId.isEmpty());
    }

    void findTopButtonIgnoresCase()
    {
        RibbonModel model;
        // AddTopButton returns the slot index, 0 and then 1.
        QCOMPARE(*model.AddTopButton(QStringLiteral("AddCode"), QStringLiteral("AddCode")), 0);
        QCOMPARE(*model.AddTopButton(QStringLiteral("SaveCode"), QStringLiteral("SaveCode")), 1);
        // findTopButton matches ignoring case and returns nullopt when nothing matches.
        QCOMPARE(model.findTopButton(QStringLiteral("savecode")), std::optional<int>(1));
        QCOMPARE(model.findTopButton(QStringLiteral("none")), std::nullopt);
    }

    void resetKeepsSlotsCurrentTabAndStates()
    {
        RibbonModel model;
        QVERIFY(model.AddTab(QStringLiteral("A"), QStringLiteral("a")).ok());
        QVERIFY(model.AddButton(QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("b"), {}, false, {}).ok());
        model.Update_Button(QStringLiteral("b"), false);
        model.CurrentTab = QStringLiteral("B");
        // resetCounts zeroes the counts only; the current tab, the table slots and recorded states
        // remain.
        model.resetCounts();
        QCOMPARE(model.TabCount, 0);
        QCOMPARE(model.ButtonCount, 0);
        QCOMPARE(model.CurrentTab, QStringLiteral("B"));
        // This is the upper-cased "b" recorded above.
        QCOMPARE(model.buttons[0].stateId, QStringLiteral("B"));
        QCOMPARE(model.tabs[0].id, QStringLiteral("A"));
        // A later add overwrites the slot, the recorded state included only by Update_Button.
        QVERIFY(model.AddButton(QStringLiteral("x"), QStringLiteral("c"), QStringLiteral("x"), {}, false, {}).ok());
        QCOMPARE(model.buttons[0].id, QStringLiteral("x"));
        QCOMPARE(model.buttons[0].stateId, QStringLiteral("B"));
    }

    void addsBeyondCapacityAreRefused_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("capacity");
        // table picks which Add call the test drives: 0 tabs, 1 categories, 2 buttons, 3 quick
        // access.
        QTest::newRow("tabs") << 0 << RibbonModel::TabCapacity;
        QTest::newRow("categories") << 1 << RibbonModel::CatCapacity;
        QTest::newRow("buttons") << 2 << RibbonModel::ButtonCapacity;
        QTest::newRow("quick access") << 3 << RibbonModel::TopButtonCapacity;
    }

    void addsBeyondCapacityAreRefused()
    {
        QFETCH(int, table);
        QFETCH(int, capacity);
        RibbonModel model;
        // Each add uses its index as id and as every other text, so ids never repeat.
        const auto add = [&](int i) -> ribbon::RibbonResult {
            const QString id = QString::number(i);
            switch (table) {
            case 0: return model.AddTab(id, id);
            case 1: return model.AddCat(id, id, id, false);
            case 2: return model.AddButton(id, id, id, {}, false, {});
            default: {
                // AddTopButton returns an index or an error; the error is turned into a
                // RibbonResult so all four tables share one check.
                auto added = model.AddTopButton(id, id);
                if (!added)
                    return added.error();
                return {};
            }
            }
        };
        for (int i = 0; i < capacity; ++i)
            QVERIFY(add(i).ok());
        // One add past capacity is refused with TableFull and leaves the count at capacity.
        const auto refused = add(capacity);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.kind(), RibbonError::TableFull);
        const int counts[] = {model.TabCount, model.CatCount, model.ButtonCount, model.TopButtonCount};
        QCOMPARE(counts[table], capacity);
    }
};

QTEST_APPLESS_MAIN(TestRibbonModel)
#include "test_ribbonmodel.moc"
