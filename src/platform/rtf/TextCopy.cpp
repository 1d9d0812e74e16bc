#include "platform/rtf/TextCopy.h"

#include "platform/pictures/PictureBytes.h"
#include "platform/rtf/LongListDocument.h"

#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>

namespace rtf {

namespace {

// Writes block by block; each list of the source becomes one list of the target.
class Copier
{
public:
    Copier(const QTextDocument& source, QTextCursor& at, base::Progress& progress = base::NoProgress::instance())
        : m_source(source)
        , m_at(at)
        , m_progress(progress)
    {
    }

    bool stopped() const { return m_stopped; }

    // `intoNew`: `at` is the only block of a new document, which takes the first block's format whatever the
    // range leaves out of that block.
    void copy(int start, int end, bool intoNew = false)
    {
        const bool atTheStart = m_at.position() == 0;
        // A range that ends where a paragraph starts holds the mark before it, and so an empty paragraph.
        for (QTextBlock block = m_source.findBlock(start); block.isValid() && block.position() <= end && !m_stopped;
             block = block.next()) {
            if (block.position() > start)
                newBlock(block); // the paragraph mark before it is in the range
            else if (intoNew || (start == 0 && atTheStart))
                setFirstBlock(block);
            else if (block.textList() && !m_at.block().textList())
                newBlock(block); // an item's text always goes into an item of its list
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const int from = std::max(start, fragment.position());
                const int to = std::min(end, fragment.position() + fragment.length());
                if (from < to)
                    insertText(fragment.text().mid(from - fragment.position(), to - from), fragment.charFormat());
            }
            copied(block);
        }
    }

    // The blocks, tables and frames from `it` to the end of its frame or cell, from where `at` stands: `at` is in
    // the empty block a new frame or cell starts with, which the first block fills.
    void copyItems(QTextFrame::iterator it)
    {
        bool fill = true; // so does the block Qt puts after a table or frame
        for (; !it.atEnd() && !m_stopped; ++it) {
            if (const QTextFrame* child = it.currentFrame()) {
                if (const auto* table = qobject_cast<const QTextTable*>(child)) {
                    copyTable(*table);
                } else {
                    QTextFrame* copy = m_at.insertFrame(child->frameFormat());
                    copyItems(child->begin());
                    m_at.setPosition(copy->lastPosition() + 1);
                }
                fill = true;
                continue;
            }
            const QTextBlock block = it.currentBlock();
            if (fill)
                setFirstBlock(block);
            else
                newBlock(block);
            fill = false;
            for (QTextBlock::iterator piece = block.begin(); !piece.atEnd(); ++piece)
                insertText(piece.fragment().text(), piece.fragment().charFormat());
            copied(block);
        }
    }

private:
    void copied(const QTextBlock& block)
    {
        constexpr int StepCharacters = 32 * 1024;
        m_sinceStep += block.length();
        if (m_sinceStep < StepCharacters)
            return;
        m_sinceStep = 0;
        m_stopped = !m_progress.step(0, 0);
    }

    void copyTable(const QTextTable& table)
    {
        QTextTable* copy = m_at.insertTable(table.rows(), table.columns(), table.format());
        for (int row = 0; row < table.rows(); ++row) {
            for (int column = 0; column < table.columns(); ++column) {
                const QTextTableCell cell = table.cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue; // covered by a merged cell
                if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                    copy->mergeCells(row, column, cell.rowSpan(), cell.columnSpan());
                QTextTableCell target = copy->cellAt(row, column);
                target.setFormat(cell.format());
                m_at = target.firstCursorPosition();
                copyItems(cell.begin());
            }
        }
        m_at.setPosition(copy->lastPosition() + 1);
    }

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

    // The source's list is an object of the source; a block of the target joins the target's own copy of it.
    static QTextBlockFormat withoutList(QTextBlockFormat format)
    {
        format.clearProperty(QTextFormat::ObjectIndex);
        return format;
    }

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
        if (format.isImageFormat()) {
            const QString name = format.toImageFormat().name();
            if (!m_pictures.contains(name)) {
                m_pictures.insert(name);
                if (m_source.resource(QTextDocument::ImageResource, QUrl(name)).isValid())
                    pictures::PictureBytes::copy(m_source, name, *m_at.document(), name);
            }
        }
        m_at.insertText(text, format);
    }

    const QTextDocument& m_source;
    QTextCursor& m_at;
    QHash<const QTextList*, QTextList*> m_lists;
    QSet<QString> m_pictures;
    base::Progress& m_progress;
    int m_sinceStep = 0;
    bool m_stopped = false;
};

// What QTextDocument::clone carries besides the text.
void copySettings(const QTextDocument& source, QTextDocument& target)
{
    target.setDefaultFont(source.defaultFont());
    target.setDefaultTextOption(source.defaultTextOption());
    target.setDefaultStyleSheet(source.defaultStyleSheet());
    target.setDocumentMargin(source.documentMargin());
    target.setIndentWidth(source.indentWidth());
    target.setUseDesignMetrics(source.useDesignMetrics());
    target.setPageSize(source.pageSize());
    target.setBaseUrl(source.baseUrl());
    target.setMetaInformation(QTextDocument::DocumentTitle, source.metaInformation(QTextDocument::DocumentTitle));
    target.setMetaInformation(QTextDocument::DocumentUrl, source.metaInformation(QTextDocument::DocumentUrl));
    target.rootFrame()->setFrameFormat(source.rootFrame()->frameFormat());
}

} // namespace

void copyText(const QTextDocument& source, int start, int end, QTextCursor& at)
{
    if (start >= end || at.isNull())
        return;
    at.beginEditBlock();
    at.removeSelectedText();
    Copier(source, at).copy(start, end);
    at.endEditBlock();
}

bool copyTextInParts(const QTextDocument& source, QTextCursor& at, const std::function<void()>& opening,
                     int partCharacters, base::Progress& progress)
{
    const int end = source.characterCount() - 1;
    // One copier for all parts: a list that runs across parts stays one list.
    Copier copier(source, at);
    for (int from = 0;;) {
        // A part ends before the paragraph mark of the paragraph its length ends in; the next part starts with that
        // mark, and so with a new paragraph.
        int to = end;
        if (from + partCharacters < end) {
            const QTextBlock next = source.findBlock(from + partCharacters).next();
            to = next.isValid() ? std::min(next.position() - 1, end) : end;
        }
        if (from == 0) {
            at.beginEditBlock();
            opening();
        } else {
            at.joinPreviousEditBlock();
        }
        if (from < to)
            copier.copy(from, to);
        at.endEditBlock();
        if (!progress.step(to, end))
            return false;
        if (to >= end)
            return true;
        from = to;
    }
}

std::unique_ptr<QTextDocument> copyDocument(const QTextDocument& source, int start, int end, base::Progress& progress)
{
    const int last = source.characterCount() - 1;
    start = std::clamp(start, 0, last);
    end = end < 0 ? last : std::clamp(end, start, last);
    auto copy = std::make_unique<LongListDocument>();
    copy->setUndoRedoEnabled(false);
    copySettings(source, *copy);
    QTextCursor at(copy.get());
    at.beginEditBlock();
    Copier copier(source, at, progress);
    if (start == 0 && end == last)
        copier.copyItems(source.rootFrame()->begin());
    else
        copier.copy(start, end, true);
    at.endEditBlock();
    if (copier.stopped())
        return nullptr;
    return copy;
}

} // namespace rtf
