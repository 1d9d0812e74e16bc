#include "mainwindow/browse/CategoryTreeView.h"
#include "store/CategoryTree.h"
#include "store/NodeKey.h"

#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QtTest>

using namespace mainwindow;

namespace {

constexpr int BigClasses = 20;
constexpr int SmallClassesPerBig = 10;
constexpr int Nodes = 1 + BigClasses + BigClasses * SmallClassesPerBig;

// Counts what the view asks of its delegate to lay out and measure its rows: a change of the whole tree that
// the view measures once asks a few times per node, one that it measures again at every node asks for each
// node as many times as there are nodes.
class MeasuringProbe final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    mutable int sizeHints = 0;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++sizeHints;
        return QStyledItemDelegate::sizeHint(option, index);
    }
};

QIcon square(const QColor& colour)
{
    QPixmap picture(16, 16);
    picture.fill(colour);
    return QIcon(picture);
}

// The root, then each big class followed by its small classes, as the store loads them; `suffix` lengthens the
// small classes' captions.
store::CategoryTree categoryTree(const QString& suffix = QString())
{
    store::CategoryTree tree;
    store::CategoryNode root;
    root.key = store::rootNodeKey();
    root.text = QStringLiteral("Owner");
    root.icon = QStringLiteral("Home.ico");
    tree.nodes << root;
    qint64 smallId = 0;
    for (int big = 1; big <= BigClasses; ++big) {
        store::CategoryNode bigNode;
        bigNode.kind = store::NodeKind::BigClass;
        bigNode.classId = store::ClassId(big);
        bigNode.key = store::classNodeKey(bigNode.classId);
        bigNode.parentKey = root.key;
        bigNode.name = bigNode.text = QStringLiteral("Big %1").arg(big);
        bigNode.icon = QStringLiteral("book.ico");
        tree.nodes << bigNode;
        for (int small = 1; small <= SmallClassesPerBig; ++small) {
            store::CategoryNode smallNode;
            smallNode.kind = store::NodeKind::SmallClass;
            smallNode.classId = bigNode.classId;
            smallNode.smallClassId = store::SmallClassId(++smallId);
            smallNode.key = store::smallClassNodeKey(smallNode.smallClassId);
            smallNode.parentKey = bigNode.key;
            smallNode.name = QStringLiteral("Small %1").arg(smallId);
            smallNode.text = store::smallClassCaption(smallNode.name + suffix, smallId);
            smallNode.icon = small % 2 ? QStringLiteral("note.ico") : QStringLiteral("book.ico");
            tree.nodes << smallNode;
        }
    }
    return tree;
}

QList<store::SmallClassCaption> smallCaptions(const store::CategoryTree& tree)
{
    QList<store::SmallClassCaption> captions;
    for (const store::CategoryNode& node : tree.nodes) {
        if (node.kind == store::NodeKind::SmallClass)
            captions.append({node.smallClassId, node.text});
    }
    return captions;
}

} // namespace

class TestCategoryTreeView final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aWholeTreeChangeIsMeasuredOnce_data();
    void aWholeTreeChangeIsMeasuredOnce();
};

void TestCategoryTreeView::aWholeTreeChangeIsMeasuredOnce_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("icons set again") << "icons";
    QTest::newRow("captions of every small class") << "captions";
    QTest::newRow("filled again") << "fill";
}

// Icons and captions set over the whole of a shown tree cost the view a measure of its rows once, not once a node;
// each node then shows what it was given, the column is as wide as the widest caption, and the current node, a
// collapsed node and the scroll position stay as they were.
void TestCategoryTreeView::aWholeTreeChangeIsMeasuredOnce()
{
    QFETCH(QString, change);
    CategoryTreeView tree;
    const QIcon home = square(Qt::darkGreen), book = square(Qt::blue), note = square(Qt::yellow);
    tree.setIcons(
        {{QStringLiteral("Home.ico"), home}, {QStringLiteral("book.ico"), book}, {QStringLiteral("note.ico"), note}});
    const store::CategoryTree before = categoryTree();
    tree.fill(before);
    tree.resize(240, 300);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    const QString currentKey = store::smallClassNodeKey(store::SmallClassId(57));
    const QString collapsedKey = store::classNodeKey(store::ClassId(3));
    tree.setCurrentItem(tree.itemForKey(currentKey));
    tree.itemForKey(collapsedKey)->setExpanded(false);
    tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    const int scrolled = tree.verticalScrollBar()->value();
    QCOMPARE(tree.topLevelItem(0)->icon(0).cacheKey(), home.cacheKey());

    MeasuringProbe probe;
    tree.setItemDelegate(&probe);
    QCoreApplication::processEvents();
    probe.sizeHints = 0;
    const store::CategoryTree after = categoryTree(QStringLiteral(" with a caption much longer than before"));
    const QIcon otherBook = square(Qt::red), otherNote = square(Qt::magenta);
    if (change == QLatin1String("icons")) {
        tree.setIcons({{QStringLiteral("Home.ico"), home},
                       {QStringLiteral("book.ico"), otherBook},
                       {QStringLiteral("note.ico"), otherNote}});
    } else if (change == QLatin1String("captions")) {
        tree.setCaptions(smallCaptions(after));
    } else {
        tree.fill(before);
        tree.setCurrentItem(tree.itemForKey(currentKey));
        tree.itemForKey(collapsedKey)->setExpanded(false);
        tree.verticalScrollBar()->setValue(scrolled);
    }
    QCoreApplication::processEvents();
    QVERIFY2(probe.sizeHints <= 4 * Nodes,
             qPrintable(QStringLiteral("%1 rows measured %2 times").arg(Nodes).arg(probe.sizeHints)));

    const bool newIcons = change == QLatin1String("icons");
    const store::CategoryTree& shown = change == QLatin1String("captions") ? after : before;
    int nodes = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it, ++nodes) {
        const store::CategoryNode& node = shown.nodes.at(nodes);
        const CategoryNodeInfo info = CategoryTreeView::info(*it);
        QCOMPARE(info.key, node.key);
        QCOMPARE(info.text, node.text);
        QCOMPARE(info.icon, node.icon);
        const QIcon expected = node.icon == QLatin1String("Home.ico")   ? home
                               : node.icon == QLatin1String("book.ico") ? (newIcons ? otherBook : book)
                                                                        : (newIcons ? otherNote : note);
        QCOMPARE((*it)->icon(0).cacheKey(), expected.cacheKey());
    }
    QCOMPARE(nodes, Nodes);
    QVERIFY(tree.header()->sectionSize(0) >= static_cast<QAbstractItemView&>(tree).sizeHintForColumn(0));
    QCOMPARE(tree.currentItem(), tree.itemForKey(currentKey));
    QVERIFY(tree.currentItem()->isSelected());
    QVERIFY(!tree.itemForKey(collapsedKey)->isExpanded());
    QVERIFY(tree.itemForKey(store::classNodeKey(store::ClassId(4)))->isExpanded());
    QCOMPARE(tree.verticalScrollBar()->value(), scrolled);
}

QTEST_MAIN(TestCategoryTreeView)
#include "test_categorytreeview.moc"
