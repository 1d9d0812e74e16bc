/*
 * Copies a range of one document to a cursor, paragraph by paragraph and fragment by fragment.
 * Copier maps each source list to the list it made in the target, so later items of a source list
 * join that same target list. It also remembers picture names, so each picture's bytes pass
 * through rtf::PictureBytes only once. copyText removes the cursor's selection and runs the copy
 * inside one edit block.
 */
#include "documents/editor/core/TextCopy.h"

#include "platform/rtf/PictureBytes.h"

#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

namespace documents {

namespace {

// Writes block by block; each list of the source becomes one list of the target.
class Copier
{
public:
    Copier(const QTextDocument& source, QTextCursor& at)
        : m_source(source)
        , m_at(at)
    {
    }

    void copy(int start, int end)
    {
        // Read before anything is inserted, because inserting moves the cursor.
        const bool atTheStart = m_at.position() == 0;
        // A range that ends where a paragraph starts holds the mark before it, and so an empty paragraph.
        for (QTextBlock block = m_source.findBlock(start); block.isValid() && block.position() <= end;
             block = block.next()) {
            // For example, with a range of 5..20, a paragraph at 12 gets a new block. The
            // paragraph holding the start reuses the target's current block, except in two cases.
            // It takes over that block's formats when both the range and the cursor are at their
            // documents' starts. It gets a new block when it is a list item and the target block
            // is not.
            if (block.position() > start)
                newBlock(block); // the paragraph mark before it is in the range
            else if (start == 0 && atTheStart)
                setFirstBlock(block);
            else if (block.textList() && !m_at.block().textList())
                newBlock(block); // an item's text always goes into an item of its list
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // The fragment is clipped to the range. For a fragment at 10 of length 8 and a
                // range of 12..15, from is 12 and to is 15, so mid(2, 3) is inserted.
                const int from = std::max(start, fragment.position());
                const int to = std::min(end, fragment.position() + fragment.length());
                if (from < to)
                    insertText(fragment.text().mid(from - fragment.position(), to - from), fragment.charFormat());
            }
        }
    }

private:
    void setFirstBlock(const QTextBlock& block)
    {
        m_at.setBlockFormat(withoutList(block.blockFormat()));
        m_at.setBlockCharFormat(block.charFormat());
        joinList(block);
    }

    void newBlock(const QTextBlock& block)
    {
        m_at.insertBlock(withoutList(block.blockFormat()), block.charFormat());
        joinList(block);
    }

    // ObjectIndex ties a block format to a list object of the source document. It is cleared here,
    // and joinList places the block in a list of the target.
    static QTextBlockFormat withoutList(QTextBlockFormat format)
    {
        format.clearProperty(QTextFormat::ObjectIndex);
        return format;
    }

    // A list's first copied item creates the target list with the source list's format. Each later
    // item is added to that list.
    void joinList(const QTextBlock& block)
    {
        const QTextList* list = block.textList();
        if (!list)
            return;
        if (QTextList* copy = m_lists.value(list))
            copy->add(m_at.block());
        else
            m_lists.insert(list, m_at.createList(list->format()));
    }

    void insertText(const QString& text, const QTextCharFormat& format)
    {
        // Bytes are copied once per picture name, and only when the source holds an image resource
        // under it. The image character itself is always inserted with its format, which refers to
        // that name.
        if (format.isImageFormat()) {
            const QString name = format.toImageFormat().name();
            if (!m_pictures.contains(name)) {
                m_pictures.insert(name);
                if (m_source.resource(QTextDocument::ImageResource, QUrl(name)).isValid())
                    rtf::PictureBytes::copy(m_source, name, *m_at.document(), name);
            }
        }
        m_at.insertText(text, format);
    }

    const QTextDocument& m_source;
    QTextCursor& m_at;
    QHash<const QTextList*, QTextList*> m_lists;
    QSet<QString> m_pictures;
};

} // namespace

void copyText(const QTextDocument& source, int start, int end, QTextCursor& at)
{
    // An empty or reversed range, or a null cursor, changes nothing; the cursor keeps its
    // selection.
    if (start >= end || at.isNull())
        return;
    // One edit block, so removing the old selection and inserting the copy undo as one step.
    at.beginEditBlock();
    at.removeSelectedText();
    Copier(source, at).copy(start, end);
    at.endEditBlock();
}

} // namespace documents
