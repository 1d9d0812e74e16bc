/*
 * Offers a move only for a dragged key from this tree naming an existing node, neither the root
 * nor a big class, dropped on a big class: a key starting "CLASS" in any case.
 */
#include "mainwindow/browse/core/DropRule.h"

#include "store/NodeKey.h"

namespace mainwindow {

namespace {

bool isBigClassKey(const QString& key)
{
    return key.toUpper().startsWith(QLatin1String("CLASS"));
}

} // namespace

bool dropOffersMove(const DropInput& drop)
{
    if (!drop.draggedKey || !drop.fromThisTree || !drop.draggedNodeExists || !drop.targetKey)
        return false;
    const QString& dragged = *drop.draggedKey;
    if (dragged == store::rootNodeKey() || isBigClassKey(dragged))
        return false;
    return isBigClassKey(*drop.targetKey);
}

} // namespace mainwindow
