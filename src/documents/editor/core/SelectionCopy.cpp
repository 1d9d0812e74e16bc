#include "documents/editor/core/SelectionCopy.h"

#include "platform/rtf/LongListDocument.h"

#include <QBuffer>
#include <QHash>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentWriter>
#include <QTextList>
#include <QUrl>

namespace documents {

namespace {

// Builds its formats from its copy of the selection when first asked, as Qt's editor does.
class SelectionMimeData final : public QMimeData
{
public:
    explicit SelectionMimeData(std::unique_ptr<QTextDocument> copy)
        : m_copy(std::move(copy))
    {
    }

    QStringList formats() const override
    {
        if (!m_copy)
            return QMimeData::formats();
        return {QStringLiteral("text/plain"), QStringLiteral("text/html"),
                QStringLiteral("application/vnd.oasis.opendocument.text")};
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (m_copy)
            const_cast<SelectionMimeData*>(this)->setUp();
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    void setUp()
    {
        const std::unique_ptr<QTextDocument> copy = std::move(m_copy);
        setData(QStringLiteral("text/html"), copy->toHtml().toUtf8());
        QBuffer odf;
        QTextDocumentWriter writer(&odf, "ODF");
        writer.write(copy.get());
        setData(QStringLiteral("application/vnd.oasis.opendocument.text"), odf.data());
        setText(copy->toPlainText());
    }

    std::unique_ptr<QTextDocument> m_copy;
};

// Writes the copy block by block; each list of the selection becomes one list of the copy.
class Copier
{
public:
    Copier(const QTextDocument& source, QTextDocument& target)
        : m_source(source)
        , m_target(target)
        , m_at(&target)
    {
    }

    void copy(int start, int end)
    {
        m_at.beginEditBlock();
        // A selection that ends where a paragraph starts holds the mark before it, and so an empty paragraph.
        for (QTextBlock block = m_source.findBlock(start); block.isValid() && block.position() <= end;
             block = block.next()) {
            if (block.position() > start)
                newBlock(block); // the paragraph mark before it is selected
            else if (start == 0)
                setFirstBlock(block);
            else if (block.textList())
                newBlock(block); // an item's text always sits in an item of its list
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const int from = std::max(start, fragment.position());
                const int to = std::min(end, fragment.position() + fragment.length());
                if (from < to)
                    insertText(fragment.text().mid(from - fragment.position(), to - from), fragment.charFormat());
            }
        }
        m_at.endEditBlock();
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
            const QUrl url(name);
            if (!m_target.resource(QTextDocument::ImageResource, url).isValid())
                m_target.addResource(QTextDocument::ImageResource, url,
                                     m_source.resource(QTextDocument::ImageResource, url));
        }
        m_at.insertText(text, format);
    }

    const QTextDocument& m_source;
    QTextDocument& m_target;
    QTextCursor m_at;
    QHash<const QTextList*, QTextList*> m_lists;
};

} // namespace

void copySelectionInto(const QTextCursor& selection, QTextDocument& target)
{
    if (!selection.hasSelection() || !selection.document())
        return;
    target.setUndoRedoEnabled(false);
    Copier(*selection.document(), target).copy(selection.selectionStart(), selection.selectionEnd());
}

std::unique_ptr<QMimeData> copySelection(const QTextCursor& selection)
{
    if (!selection.hasSelection())
        return std::make_unique<QMimeData>();
    auto copy = std::make_unique<rtf::LongListDocument>();
    copySelectionInto(selection, *copy);
    return std::make_unique<SelectionMimeData>(std::move(copy));
}

} // namespace documents
