#include "platform/rtf/RtfReader.h"

#include "platform/rtf/ListStart.h"
#include "platform/rtf/RtfLimits.h"
#include "platform/rtf/RtfParser.h"
#include "platform/rtf/RtfPicture.h"

#include <QFont>
#include <QHash>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <QtGui/private/qtextobject_p.h>
#include <algorithm>
#include <cmath>
#include <optional>

namespace rtf {

namespace {

qreal pixels(int twips)
{
    return twips / 15.0;
}

// Qt marks every block of a list changed again each time another block joins it, so a long list would take
// time in the square of its length. A read is one edit block that marked those blocks when they were written,
// so the list's members are held aside while the new one joins, then put back with it.
void joinList(QTextList* list, const QTextBlock& block)
{
    auto* group = static_cast<QTextBlockGroupPrivate*>(QObjectPrivate::get(list));
    QList<QTextBlock> members;
    members.swap(group->blocks);
    list->add(block);
    members.insert(std::lower_bound(members.cbegin(), members.cend(), block), block);
    group->blocks.swap(members);
}

// Builds the document through one cursor, which is what QTextDocument::setHtml does as well.
class DocumentSink final : public RtfSink
{
public:
    explicit DocumentSink(QTextDocument& document)
        : m_document(document)
        , m_cursor(&document)
    {
        // One edit block: the document reports its change once instead of after every insertion.
        m_cursor.beginEditBlock();
    }

    ~DocumentSink() override { m_cursor.endEditBlock(); }

    void text(const QString& text, const RunFormat& format) override { m_cursor.insertText(text, charFormat(format)); }

    void paragraphEnd(const ParaFormat& format) override
    {
        applyBlock(format);
        m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }

    void picture(const PictureData& picture, const RunFormat& format) override
    {
        const RtfPicture::Decoded decoded =
            RtfPicture::decode(picture, limits::MaxDocumentPictureBytes - m_pictureBytes);
        if (!decoded) {
            ++m_picturesSkipped;
            m_overBudget = m_overBudget || decoded.kind() == PictureError::OverBudget;
            return;
        }
        const QImage& image = decoded.value();
        m_pictureBytes += image.sizeInBytes();
        const QSizeF size = RtfPicture::displaySize(picture, image.size());
        const QString name = QStringLiteral("rtfimage:%1").arg(++m_images);
        m_document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat imageFormat;
        imageFormat.merge(charFormat(format));
        imageFormat.setName(name);
        imageFormat.setWidth(size.width());
        imageFormat.setHeight(size.height());
        m_cursor.insertImage(imageFormat);
    }

    void finish(const ParaFormat& format) override { applyBlock(format); }

private:
    const QTextCharFormat& charFormat(const RunFormat& run)
    {
        if (m_lastValid && run == m_last)
            return m_lastFormat;
        auto it = m_formats.constFind(run);
        if (it == m_formats.constEnd()) {
            QTextCharFormat f;
            if (!run.family.isEmpty()) {
                f.setFontFamilies(QStringList{run.family});
                f.setProperty(QTextFormat::FontFamily, run.family);
            }
            if (run.halfPoints > 0)
                f.setFontPointSize(run.halfPoints / 2.0);
            if (run.bold)
                f.setFontWeight(QFont::Bold);
            if (run.italic)
                f.setFontItalic(true);
            if (run.underline)
                f.setFontUnderline(true);
            if (run.strike)
                f.setFontStrikeOut(true);
            if (run.vertical == 1)
                f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            else if (run.vertical == 2)
                f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
            if (run.color.isValid())
                f.setForeground(run.color);
            it = m_formats.insert(run, f);
        }
        m_last = run;
        m_lastFormat = *it;
        m_lastValid = true;
        return m_lastFormat;
    }

    void applyBlock(const ParaFormat& para)
    {
        QTextBlockFormat f;
        switch (para.align) {
        case ParaFormat::Centre: f.setAlignment(Qt::AlignHCenter); break;
        case ParaFormat::Right: f.setAlignment(Qt::AlignRight); break;
        case ParaFormat::Justify: f.setAlignment(Qt::AlignJustify); break;
        case ParaFormat::Left: break;
        }
        // Qt keeps a block in its list through the block format, so the list is joined after the format is set.
        QTextList* list = openList(para);
        std::optional<QTextListFormat> newList;
        if (!list && para.list != ListKind::None)
            newList = listFormat(para);
        const int listIndent = list ? list->format().indent() : (newList ? newList->indent() : 0);
        qreal left = pixels(para.leftTwips);
        qreal first = pixels(para.firstTwips);
        if (list || newList) {
            // The list's own indent travels in \pnindent; the rest of \li is the paragraph's margin.
            left = std::max<qreal>(0, left - listIndent * indentStep());
            // A hanging first line is where Qt draws the marker.
            if (first < 0)
                first = 0;
        }
        if (left != 0)
            f.setLeftMargin(left);
        if (first != 0)
            f.setTextIndent(first);
        if (para.rightTwips != 0)
            f.setRightMargin(pixels(para.rightTwips));
        m_cursor.setBlockFormat(f);
        if (list)
            joinList(list, m_cursor.block());
        else if (newList)
            m_lists.append({keyOf(para), m_cursor.createList(*newList)});
    }

    qreal indentStep() const { return m_document.indentWidth() > 0 ? m_document.indentWidth() : 40; }

    struct ListKey
    {
        ListKind kind;
        int id;
        int level;
        ListNumbering numbering;
        bool operator==(const ListKey&) const = default;
    };

    static ListKey keyOf(const ParaFormat& para)
    {
        return {para.list, para.listId, para.listLevel, para.listNumbering};
    }

    // Paragraphs in a row share a list while its kind, level and numbering stay the same, whatever their
    // indents; a paragraph of another level in between does not end it, one outside any list does.
    QTextList* openList(const ParaFormat& para)
    {
        if (para.list == ListKind::None) {
            m_lists.clear();
            return nullptr;
        }
        const ListKey key = keyOf(para);
        for (const auto& [open, list] : std::as_const(m_lists)) {
            if (open == key)
                return list;
        }
        return nullptr;
    }

    QTextListFormat listFormat(const ParaFormat& para) const
    {
        QTextListFormat lf;
        lf.setStyle(para.list == ListKind::Bullet ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal);
        lf.setIndent(static_cast<int>(std::lround(pixels(para.listIndentTwips) / indentStep())));
        if (para.list == ListKind::Numbered && para.listStart != 1)
            setListStart(lf, para.listStart);
        return lf;
    }

public:
    bool m_overBudget = false;
    int m_picturesSkipped = 0;

private:
    QTextDocument& m_document;
    QTextCursor m_cursor;
    qint64 m_pictureBytes = 0;
    QList<std::pair<ListKey, QTextList*>> m_lists; // the lists of the paragraphs in a row before this one
    int m_images = 0;
    QHash<RunFormat, QTextCharFormat> m_formats;
    RunFormat m_last;
    QTextCharFormat m_lastFormat;
    bool m_lastValid = false;
};

} // namespace

bool RtfReader::looksLikeRtf(const QString& text)
{
    return text.startsWith(QLatin1String("{\\rtf"));
}

ReadResult RtfReader::read(const QByteArray& rtf, QTextDocument& document)
{
    return read(QString::fromLatin1(rtf), document);
}

ReadResult RtfReader::read(const QString& rtf, QTextDocument& document)
{
    if (!looksLikeRtf(rtf))
        return ReadResult::fail(ReadError::NotRtf, QStringLiteral("The text is not in rich-text format."));
    ReadReport report;
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    {
        DocumentSink sink(document);
        RtfParser parser(sink);
        const ParseStatus status = parser.parse(rtf);
        report.picturesSkipped = sink.m_picturesSkipped;
        report.complete = status.complete && report.picturesSkipped == 0;
        report.problem = status.problem;
        if (report.problem.isEmpty() && sink.m_overBudget)
            report.problem = QStringLiteral("The pictures are larger than a document may hold; some were left out.");
        else if (report.problem.isEmpty() && report.picturesSkipped == 1)
            report.problem = QStringLiteral("A picture could not be shown and was left out.");
        else if (report.problem.isEmpty() && report.picturesSkipped > 1)
            report.problem =
                QStringLiteral("%1 pictures could not be shown and were left out.").arg(report.picturesSkipped);
    }
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
    return report;
}

} // namespace rtf
