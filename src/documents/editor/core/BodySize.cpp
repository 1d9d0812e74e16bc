#include "documents/editor/core/BodySize.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

namespace documents {

namespace {

// Qt's line is as tall as the tallest face drawn in it: Chinese in a Latin face comes from a taller fallback face
// (18 pixels a line where the face's own lines are 14).
constexpr double FallbackLineFactor = 1.4;
// Lines break between words, so they hold somewhat less than the characters' widths would fill.
constexpr double WrapSlack = 1.25;
// Qt's tab stops, every 80 pixels.
constexpr double TabWidth = 80;

// What the estimate takes of a face: a character as wide as the face's average, a wide one (Chinese, Japanese,
// Korean and the like) as wide as the face is tall; a line as tall as the face's line with a fallback face in it.
struct Face
{
    double narrow = 0;
    double wide = 0;
    double line = 0;
};

Face faceOf(const QFont& font)
{
    const QFontMetricsF metrics(font);
    return {metrics.averageCharWidth(), metrics.height(), std::ceil(metrics.lineSpacing()) * FallbackLineFactor};
}

qint64 utf8Bytes(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return 1;
    if (u < 0x800)
        return 2;
    // A pair of surrogates is four bytes: two for each half.
    if (c.isSurrogate())
        return 2;
    return 3;
}

bool isParagraphEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Adds up paragraphs as their characters come, wrapped at `width` pixels (0 or less: not wrapped).
class Paragraphs
{
public:
    explicit Paragraphs(double width)
        : m_width(width)
    {
    }

    void add(QStringView text, const Face& face)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (isParagraphEnd(c)) {
                // "\r\n" ends one paragraph, as the editor takes it; the store keeps a line feed.
                if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                ++m_size.bytes;
                end(face);
                continue;
            }
            m_size.bytes += utf8Bytes(c);
            ++m_characters;
            m_lineHeight = std::max(m_lineHeight, face.line);
            if (c == u'\t')
                m_extent += TabWidth;
            else if (c.unicode() >= 0x1100 || c.isSurrogate())
                m_extent += face.wide;
            else
                m_extent += face.narrow;
        }
    }
    // Something drawn in the paragraph's line: a picture.
    void addObject(double width, double height)
    {
        ++m_characters;
        m_extent += width;
        m_lineHeight = std::max(m_lineHeight, height);
    }
    // Ends the paragraph, whose lines are at least as tall as `face`'s.
    void end(const Face& face)
    {
        const double lines = m_width > 0 ? std::max(1.0, std::ceil(m_extent * WrapSlack / m_width)) : 1.0;
        m_size.height += lines * std::max(m_lineHeight, face.line);
        m_size.longestParagraph = std::max(m_size.longestParagraph, m_characters);
        m_characters = 0;
        m_extent = 0;
        m_lineHeight = 0;
    }
    void addHeight(double pixels) { m_size.height += pixels; }
    void addBytes(qint64 bytes) { m_size.bytes += bytes; }
    const BodySize& size() const { return m_size; }

private:
    double m_width;
    BodySize m_size;
    qint64 m_characters = 0;
    double m_extent = 0;
    double m_lineHeight = 0;
};

// The width the body's lines wrap at; 0 where they do not wrap.
double wrapWidth(const QTextDocument& body)
{
    const double page = body.textWidth();
    return page > 0 ? std::max(1.0, page - 2 * body.documentMargin()) : 0;
}

QSizeF pictureSize(const QTextDocument& body, const QTextImageFormat& picture)
{
    QSizeF size(picture.width(), picture.height());
    if (size.width() > 0 && size.height() > 0)
        return size;
    const QVariant pixels = body.resource(QTextDocument::ImageResource, QUrl(picture.name()));
    return pixels.canConvert<QImage>() ? QSizeF(pixels.value<QImage>().size()) : QSizeF();
}

// Faces by the index of their character format, each measured once.
class Faces
{
public:
    explicit Faces(const QTextDocument& body)
        : m_body(body)
    {
    }
    const Face& of(int formatIndex, const QTextCharFormat& format)
    {
        auto found = m_faces.find(formatIndex);
        if (found == m_faces.end())
            found = m_faces.insert(formatIndex, faceOf(format.font().resolve(m_body.defaultFont())));
        return *found;
    }

private:
    const QTextDocument& m_body;
    QHash<int, Face> m_faces;
};

} // namespace

BodySize sizeOfText(const QString& text, const QFont& font, double width)
{
    const Face face = faceOf(font);
    Paragraphs paragraphs(width);
    paragraphs.add(text, face);
    paragraphs.end(face);
    return paragraphs.size();
}

BodySize sizeOfBody(const QTextDocument& body)
{
    Paragraphs paragraphs(wrapWidth(body));
    Faces faces(body);
    for (QTextBlock block = body.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                const QSizeF size = pictureSize(body, format.toImageFormat());
                for (int i = 0; i < fragment.length(); ++i)
                    paragraphs.addObject(size.width(), size.height());
                paragraphs.addBytes(3 * qint64(fragment.length()));
                continue;
            }
            paragraphs.add(fragment.text(), faces.of(fragment.charFormatIndex(), format));
        }
        const QTextBlockFormat spacing = block.blockFormat();
        paragraphs.addHeight(std::max(0.0, spacing.topMargin()) + std::max(0.0, spacing.bottomMargin()));
        paragraphs.end(faces.of(block.charFormatIndex(), block.charFormat()));
        if (block.next().isValid())
            paragraphs.addBytes(1);
    }
    return paragraphs.size();
}

BodySize sizeAfterInsert(const QTextCursor& cursor, const QString& text)
{
    const QTextDocument& body = *cursor.document();
    BodySize size = sizeOfBody(body);
    // The text's first line joins the paragraph before the caret, its last line the one after the selection.
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    const QTextBlock first = body.findBlock(from);
    const QTextBlock last = body.findBlock(to);
    const QString firstText = first.text();
    const QString lastText = last.text();
    const Face face = faceOf(cursor.charFormat().font().resolve(body.defaultFont()));
    Paragraphs joined(wrapWidth(body));
    joined.add(QStringView(firstText).left(from - first.position()), face);
    const qint64 before = joined.size().bytes;
    joined.add(text, face);
    const qint64 inserted = joined.size().bytes - before;
    joined.add(QStringView(lastText).mid(to - last.position()), face);
    joined.end(face);

    Paragraphs selected(0);
    selected.add(cursor.selectedText(), face);
    size.bytes += inserted - selected.size().bytes;
    // The paragraphs the selection leaves are still counted: a little more height, never less.
    size.height += joined.size().height;
    size.longestParagraph = std::max(size.longestParagraph, joined.size().longestParagraph);
    return size;
}

BodySize sizeAfterInsert(const QTextCursor& cursor, const QTextDocument& page)
{
    BodySize size = sizeAfterInsert(cursor, QString());
    const BodySize added = sizeOfBody(page);
    size.bytes += added.bytes;
    size.height += added.height;
    size.longestParagraph =
        std::max(size.longestParagraph,
                 added.longestParagraph + qint64(cursor.document()->findBlock(cursor.selectionStart()).length()));
    return size;
}

BodySize bytesAfterInsert(const QTextCursor& cursor, qint64 added)
{
    BodySize size = sizeAfterInsert(cursor, QString());
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    size.bytes = added > most - size.bytes ? most : size.bytes + added;
    size.height = 0;
    size.longestParagraph = 0;
    return size;
}

std::optional<BodyRefusal> refusalOf(const BodySize& size, const QFont& font)
{
    if (size.bytes > bodylimits::MaxBytes)
        return BodyRefusal{BodyRefusal::Bytes, size.bytes, bodylimits::MaxBytes};
    if (size.height > bodylimits::MaxHeight) {
        const double line = faceOf(font).line;
        return BodyRefusal{BodyRefusal::Lines, qint64(std::ceil(size.height / line)),
                           qint64(bodylimits::MaxHeight / line)};
    }
    if (size.longestParagraph > bodylimits::MaxParagraph)
        return BodyRefusal{BodyRefusal::Paragraph, size.longestParagraph, bodylimits::MaxParagraph};
    return std::nullopt;
}

} // namespace documents
