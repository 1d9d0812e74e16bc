/*
 * Checks the category rules that need no window: the confirmation text for deleting a class or
 * subclass in two languages, the tree popup menu's layout in twips, which items are enabled for
 * each node kind, keyboard moves through the menu, and where the popup lands near screen edges.
 * Each menu test builds a PopupMenuModel from treePopupEntries through treeMenu, so slots follow
 * the order the entries come in. The placement rows are checked on a second screen too, to show
 * the result depends on the screen rectangle and not on the origin.
 */
#include "app/core/LanguageStrings.h"
#include "mainwindow/categories/core/DeleteQuestion.h"
#include "mainwindow/categories/core/PopupMenuModel.h"

#include <QtTest>

using namespace mainwindow;

class TestCategoryRules final : public QObject
{
    Q_OBJECT

private:
    // Adds every entry from treePopupEntries in turn, so a separator takes a slot of its own just
    // like an item.
    static PopupMenuModel treeMenu(store::NodeKind kind, bool hasCategories = true)
    {
        PopupMenuModel model;
        for (const PopupEntry& entry : treePopupEntries(kind, hasCategories))
            model.addEntry(entry);
        return model;
    }

private Q_SLOTS:
    void deleteQuestion_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "ENGLISH";
        QTest::newRow("Chinese") << "GB2312";
    }
    void deleteQuestion()
    {
        QFETCH(QString, language);
        app::LoadLanguage(language);
        const QString warning = app::LS(Str::Msg_DeleteClassWarning);
        // The expected text is built from the loaded language's pieces: prefix, class name,
        // suffix, a blank line, the tips heading, then the warning on a new line indented by eight
        // spaces; the same rule must hold for both rows.
        QCOMPARE(deleteClassQuestion(QStringLiteral("Work")),
                 app::LS(Str::Msg_ConfirmDeleteClassPrefix) + QStringLiteral("Work") +
                     app::LS(Str::Msg_ConfirmDeleteClassSuffix) + QStringLiteral("\n\n") + app::LS(Str::Str_Tips) +
                     QStringLiteral("\n        ") + warning);
        // The subclass question names both parts joined by a hyphen, keeping the brackets of the
        // subclass name as they are.
        QVERIFY(deleteSmallClassQuestion(QStringLiteral("Work"), QStringLiteral("Notes[1]"))
                    .contains(QStringLiteral("Work-Notes[1]")));
        // Literal wording is checked only for English; the Chinese row relies on the pieces
        // compared above.
        if (language == QLatin1String("ENGLISH"))
            QVERIFY(deleteClassQuestion(QStringLiteral("A"))
                        .startsWith(QStringLiteral("Are you sure to delete < A> class ?")));
    }

    void treeMenuPlaces()
    {
        app::LoadLanguage(QStringLiteral("ENGLISH"));
        const PopupMenuModel model = treeMenu(store::NodeKind::SmallClass);
        // Eleven slots hold eight items and three separators, 2700 twips tall in all.
        QCOMPARE(model.entryCount(), 11);
        QCOMPARE(model.height(), 2700);
        QList<int> itemTops;
        QStringList keys;
        for (int slot = PopupMenuModel::FirstSlot; slot <= model.lastSlot(); ++slot) {
            if (!model.entry(slot).isSeparator()) {
                itemTops << model.topOf(slot);
                keys << model.entry(slot).key;
            }
        }
        // Items are 280 twips apart, and a separator between two items adds 120: 660 + 280 + 120 =
        // 1060, and likewise 1620 + 400 = 2020 and 2020 + 400 = 2420.
        QCOMPARE(itemTops, (QList<int>{100, 380, 660, 1060, 1340, 1620, 2020, 2420}));
        QCOMPARE(keys, (QStringList{"AddClass", "DelClass", "RenClass", "AddSmallClass", "DelSmallClass",
                                    "RenSmallClass", "RenClassRal", "AddCode"}));
        QCOMPARE(model.entry(PopupMenuModel::FirstSlot).caption, QStringLiteral("New Class"));
    }

    void treeMenuStates_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("hasCategories");
        QTest::addColumn<QString>("enabled");
        // One character per non-separator item in menu order, x for enabled and - for disabled;
        // for a small class that order is the eight keys listed in treeMenuPlaces. A root with no
        // categories allows only the first item.
        QTest::newRow("root alone") << int(store::NodeKind::Root) << false << "x-------";
        QTest::newRow("root") << int(store::NodeKind::Root) << true << "x------x";
        QTest::newRow("big class") << int(store::NodeKind::BigClass) << true << "xxxx---x";
        QTest::newRow("small class") << int(store::NodeKind::SmallClass) << true << "x---xxxx";
    }
    void treeMenuStates()
    {
        // The kind travels through the data table as an int and is cast back to store::NodeKind
        // for the call.
        QFETCH(int, kind);
        QFETCH(bool, hasCategories);
        QFETCH(QString, enabled);
        QString shown;
        for (const PopupEntry& entry : treePopupEntries(static_cast<store::NodeKind>(kind), hasCategories)) {
            if (!entry.isSeparator())
                shown += entry.enabled ? QLatin1Char('x') : QLatin1Char('-');
        }
        QCOMPARE(shown, enabled);
    }

    void keys()
    {
        // A big-class menu, where the subclass-creating item is on and the subclass-deleting one
        // is off.
        PopupMenuModel model = treeMenu(store::NodeKind::BigClass);
        // Enter before anything is highlighted only closes.
        QVERIFY(!model.enterKey());
        model.keyDown();
        QCOMPARE(model.current(), PopupMenuModel::FirstSlot);
        QCOMPARE(model.enterKey(), std::optional(QStringLiteral("AddClass")));
        // Moving up from FirstSlot wraps round to lastSlot.
        model.keyUp();
        QCOMPARE(model.current(), model.lastSlot()); // from the first to the last
        model.keyDown();
        QCOMPARE(model.current(), PopupMenuModel::FirstSlot); // and back
        // A separator is a step of its own; the box stays on the item before it, and Enter runs nothing.
        model.highlight(4);
        model.keyDown();
        QCOMPARE(model.current(), 5);
        QVERIFY(model.entry(5).isSeparator());
        // boxSlot is what gets drawn; current() may sit on a separator while the box stays on the
        // last item.
        QCOMPARE(model.boxSlot(), std::optional(4));
        QVERIFY(!model.enterKey());
        // A disabled item closes without running.
        model.highlight(7); // "Delete Subclass", off on a big class
        QVERIFY(!model.enterKey());
        model.highlight(6); // "New Subclass"
        QCOMPARE(model.enterKey(), std::optional(QStringLiteral("AddSmallClass")));
    }

    void placement_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QPoint>("topLeft");
        const QRect screen(0, 0, 1280, 1024);
        // 1875 x 2700 twips is 125 x 180 pixels.
        QTest::newRow("upper left: below and right") << QPoint(10, 20) << QPoint(10, 20);
        // 1270 + 125 passes 1280 and 1000 + 180 passes 1024, so the popup opens to the left and
        // above: 1270 - 125 = 1145 and 1000 - 180 = 820.
        QTest::newRow("lower right: above and left") << QPoint(1270, 1000) << QPoint(1145, 820);
        // Only 900 + 180 = 1080 passes 1024, so y becomes 900 - 180 = 720 and x stays at the
        // cursor.
        QTest::newRow("bottom edge only") << QPoint(300, 900) << QPoint(300, 720);
        QTest::newRow("right edge only") << QPoint(1200, 300) << QPoint(1075, 300);
        // 1151 + 125 = 1276 and 840 + 180 = 1020 both fit, so the cursor itself is the top-left
        // corner.
        QTest::newRow("just fits") << QPoint(1151, 840) << QPoint(1151, 840);
    }
    void placement()
    {
        QFETCH(QPoint, cursor);
        QFETCH(QPoint, topLeft);
        // The size is given in twips, at 15 twips to a pixel here: 1875 / 15 = 125 and 2700 / 15 =
        // 180.
        QCOMPARE(popupPosition(cursor, QSize(1875, 2700), QRect(0, 0, 1280, 1024)), topLeft);
        // The same on a second screen to the right.
        QCOMPARE(popupPosition(cursor + QPoint(1280, 0), QSize(1875, 2700), QRect(1280, 0, 1280, 1024)),
                 topLeft + QPoint(1280, 0));
    }
};

// QTEST_APPLESS_MAIN creates no application object, so these tests build no widgets.
QTEST_APPLESS_MAIN(TestCategoryRules)
#include "test_categoryrules.moc"
