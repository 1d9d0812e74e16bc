/*
 * A document whose createObject gives every list format a LongList: a QTextList that hands each
 * block joining or leaving to ListMembers.h, and to Qt's own handling where that declines.
 */
#include "platform/rtf/LongListDocument.h"

#include "platform/rtf/ListMembers.h"

#include <QTextList>

namespace rtf {

namespace {

class LongList final : public QTextList
{
public:
    explicit LongList(QTextDocument* document)
        : QTextList(document)
    {
    }

protected:
    void blockInserted(const QTextBlock& block) override
    {
        if (!listmembers::inserted(*this, block))
            QTextList::blockInserted(block);
    }

    // The list may be deleted here, as Qt deletes a list left empty.
    void blockRemoved(const QTextBlock& block) override
    {
        // Nothing of this object may be touched after this call, as losing its last block may
        // delete it.
        if (!listmembers::removed(*this, block))
            QTextList::blockRemoved(block);
    }
};

} // namespace

LongListDocument::LongListDocument(QObject* parent)
    : QTextDocument(parent)
{
}

QTextObject* LongListDocument::createObject(const QTextFormat& format)
{
    if (format.isListFormat())
        return new LongList(this);
    return QTextDocument::createObject(format);
}

} // namespace rtf
