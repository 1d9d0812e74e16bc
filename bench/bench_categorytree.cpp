// The category tree of the main window with many small classes: filled again, its icons set and its captions set,
// each over the whole of a shown tree, as a move, an Import Data, the icon manager or a deletion does.
#include "Bench.h"

#include "mainwindow/browse/CategoryTreeView.h"
#include "store/CategoryTree.h"
#include "store/NodeKey.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTest>

namespace {

QIcon square(const QColor& colour)
{
    QPixmap picture(16, 16);
    picture.fill(colour);
    return QIcon(picture);
}

// The root, 50 big classes and `smallClasses` small classes spread evenly over them, as the store loads them.
store::CategoryTree categoryTree(int smallClasses, const QString& suffix)
{
    constexpr int bigClasses = 50;
    store::CategoryTree tree;
    store::CategoryNode root;
    root.key = store::rootNodeKey();
    root.text = QStringLiteral("Owner");
    root.icon = QStringLiteral("Home.ico");
    tree.nodes << root;
    qint64 smallId = 0;
    for (int big = 1; big <= bigClasses; ++big) {
        store::CategoryNode bigNode;
        bigNode.kind = store::NodeKind::BigClass;
        bigNode.classId = store::ClassId(big);
        bigNode.key = store::classNodeKey(bigNode.classId);
        bigNode.parentKey = root.key;
        bigNode.name = bigNode.text = QStringLiteral("Big class %1").arg(big);
        bigNode.icon = QStringLiteral("book.ico");
        tree.nodes << bigNode;
        for (int small = 0; small < smallClasses / bigClasses; ++small) {
            store::CategoryNode smallNode;
            smallNode.kind = store::NodeKind::SmallClass;
            smallNode.classId = bigNode.classId;
            smallNode.smallClassId = store::SmallClassId(++smallId);
            smallNode.key = store::smallClassNodeKey(smallNode.smallClassId);
            smallNode.parentKey = bigNode.key;
            smallNode.name = QStringLiteral("Small class %1").arg(smallId);
            smallNode.text = store::smallClassCaption(smallNode.name + suffix, smallId % 97);
            smallNode.icon = small % 2 ? QStringLiteral("note.ico") : QStringLiteral("book.ico");
            tree.nodes << smallNode;
        }
    }
    return tree;
}

// The change and the turn of the events that lays the tree out after it.
double changeMs(int repeats, const std::function<void(int run)>& change)
{
    int run = 0;
    return medianMs(repeats, [&] {
        change(run++);
        QCoreApplication::processEvents();
    });
}

int runCategoryTree(const BenchOptions& options)
{
    int missed = 0;
    const int repeats = std::max(1, options.repeats);
    const QList<QHash<QString, QIcon>> iconSets = {
        {{QStringLiteral("Home.ico"), square(Qt::darkGreen)},
         {QStringLiteral("book.ico"), square(Qt::blue)},
         {QStringLiteral("note.ico"), square(Qt::yellow)}},
        {{QStringLiteral("Home.ico"), square(Qt::darkGreen)},
         {QStringLiteral("book.ico"), square(Qt::red)},
         {QStringLiteral("note.ico"), square(Qt::magenta)}},
    };
    for (const int smallClasses : {500, 2000}) {
        const store::CategoryTree tree = categoryTree(smallClasses, QString());
        QList<QList<store::SmallClassCaption>> captionSets;
        for (const QString& suffix : {QStringLiteral(" (renamed)"), QString()}) {
            QList<store::SmallClassCaption> captions;
            for (const store::CategoryNode& node : categoryTree(smallClasses, suffix).nodes) {
                if (node.kind == store::NodeKind::SmallClass)
                    captions.append({node.smallClassId, node.text});
            }
            captionSets << captions;
        }
        mainwindow::CategoryTreeView view;
        view.setIcons(iconSets.first());
        view.resize(260, 700);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) {
            reportLine(QStringLiteral("the tree was never shown"));
            return missed + 1;
        }
        view.fill(tree);
        QCoreApplication::processEvents();
        // Linear in the classes: four times the goal of 500 at 2,000, and never a second.
        const double goal = 100.0 * smallClasses / 500;
        const QString of = QStringLiteral("a tree of %L1 small classes in 50 big ones").arg(smallClasses);
        missed += !reportMs(QStringLiteral("%1: filled again").arg(of),
                            changeMs(repeats, [&](int) { view.fill(tree); }), goal);
        missed += !reportMs(QStringLiteral("%1: its icons set").arg(of),
                            changeMs(repeats, [&](int run) { view.setIcons(iconSets.at((run + 1) % 2)); }), goal);
        missed += !reportMs(QStringLiteral("%1: the captions of its small classes set").arg(of),
                            changeMs(repeats, [&](int run) { view.setCaptions(captionSets.at(run % 2)); }), goal);
    }
    return missed;
}

BenchRegistration registration(QStringLiteral("tree"), runCategoryTree);

} // namespace
