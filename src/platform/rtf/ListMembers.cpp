#include "platform/rtf/ListMembers.h"

#include <QTextList>
#include <QtGui/private/qtextdocument_p.h>
#include <QtGui/private/qtextobject_p.h>
#include <algorithm>
#include <atomic>
#include <cstring>

namespace rtf::listmembers {

namespace {

std::atomic<const char*> g_pretended{nullptr};

QList<QTextBlock>& blocksOf(QTextList& list)
{
    return static_cast<QTextBlockGroupPrivate*>(QObjectPrivate::get(&list))->blocks;
}

const QList<QTextBlock>& blocksOf(const QTextList& list)
{
    return static_cast<const QTextBlockGroupPrivate*>(QObjectPrivate::get(&list))->blocks;
}

QTextDocumentPrivate& pieceTableOf(QTextList& list)
{
    return *static_cast<QTextBlockGroupPrivate*>(QObjectPrivate::get(&list))->pieceTable;
}

// The blocks are kept in the order of the text; Qt finds a block's place the same way.
QList<QTextBlock>::iterator placeOf(QList<QTextBlock>& blocks, const QTextBlock& block)
{
    return std::lower_bound(blocks.begin(), blocks.end(), block);
}

// Qt marks each member's range changed, and the document joins them into one range from the first member's
// start to the last one's end: marking the first and the last gives the same range.
void markChanged(QTextList& list)
{
    const QList<QTextBlock>& blocks = blocksOf(list);
    if (blocks.isEmpty())
        return;
    QTextDocumentPrivate& table = pieceTableOf(list);
    const QTextBlock& first = blocks.constFirst();
    const QTextBlock& last = blocks.constLast();
    table.documentChange(first.position(), first.length());
    if (last != first)
        table.documentChange(last.position(), last.length());
}

} // namespace

bool direct()
{
    // The private layout may change with any release, a patch release too.
    const char* running = g_pretended.load();
    return std::strcmp(running ? running : qVersion(), QT_VERSION_STR) == 0;
}

void pretendRunningQt(const char* version)
{
    g_pretended.store(version);
}

bool joinUnmarked(QTextList& list, const QTextBlock& block)
{
    if (!direct())
        return false;
    QList<QTextBlock>& blocks = blocksOf(list);
    QList<QTextBlock> members;
    members.swap(blocks);
    list.add(block); // Qt's own join, into an empty array: it marks this block alone
    members.insert(placeOf(members, block), block);
    blocks.swap(members);
    return true;
}

bool inserted(QTextList& list, const QTextBlock& block)
{
    if (!direct())
        return false;
    QList<QTextBlock>& blocks = blocksOf(list);
    blocks.insert(placeOf(blocks, block), block);
    markChanged(list);
    return true;
}

bool removed(QTextList& list, const QTextBlock& block)
{
    if (!direct())
        return false;
    QList<QTextBlock>& blocks = blocksOf(list);
    auto at = placeOf(blocks, block);
    if (at != blocks.end() && *at == block)
        blocks.erase(at);
    else
        blocks.removeAll(block); // a block out of order: look for it as Qt does
    if (blocks.isEmpty()) {
        pieceTableOf(list).deleteObject(&list);
        return true;
    }
    markChanged(list);
    return true;
}

int indexOf(const QTextList& list, const QTextBlock& block)
{
    if (!direct())
        return list.itemNumber(block);
    const QList<QTextBlock>& blocks = blocksOf(list);
    const auto at = std::lower_bound(blocks.cbegin(), blocks.cend(), block);
    if (at != blocks.cend() && *at == block)
        return int(at - blocks.cbegin());
    return list.itemNumber(block); // a block out of order: look for it as Qt does
}

} // namespace rtf::listmembers
