#include "documents/editor/core/SelectionCopy.h"

#include "platform/rtf/ListHtml.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/TextCopy.h"

#include <QBuffer>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>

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
        setData(QStringLiteral("text/html"), rtf::toHtmlWithListStarts(*copy).toUtf8());
        QBuffer odf;
        QTextDocumentWriter writer(&odf, "ODF");
        writer.write(copy.get());
        setData(QStringLiteral("application/vnd.oasis.opendocument.text"), odf.data());
        setText(copy->toPlainText());
    }

    std::unique_ptr<QTextDocument> m_copy;
};

} // namespace

void copySelectionInto(const QTextCursor& selection, QTextDocument& target)
{
    if (!selection.hasSelection() || !selection.document())
        return;
    target.setUndoRedoEnabled(false);
    QTextCursor at(&target);
    rtf::copyText(*selection.document(), selection.selectionStart(), selection.selectionEnd(), at);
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
