#include "platform/rtf/RtfWriter.h"

#include "platform/base/LargeBuffers.h"

#include "platform/pictures/PictureBytes.h"
#include "platform/rtf/ListNumbers.h"
#include "platform/rtf/ListStart.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <utility>

namespace rtf {

namespace {

int twips(qreal pixels)
{
    return static_cast<int>(std::lround(pixels * 15.0));
}

void appendInt(QByteArray& out, long long value)
{
    char buffer[24];
    int n = 0;
    const bool negative = value < 0;
    unsigned long long v = negative ? static_cast<unsigned long long>(-value) : static_cast<unsigned long long>(value);
    do {
        buffer[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative)
        out.append('-');
    while (n > 0)
        out.append(buffer[--n]);
}

void word(QByteArray& out, const char* name, long long value)
{
    out.append('\\');
    out.append(name);
    appendInt(out, value);
}

// Text as ASCII: \uN? for everything past 0x7E, one \u per UTF-16 unit as RTF expects. Every '<' is escaped so
// that the output never holds "</P>", which a stored body turns into a line break before it is read. In the font
// table ';' would end the name.
void appendText(QByteArray& out, QStringView text, bool afterWord = true, bool fontName = false)
{
    bool needSpace = afterWord; // a control word standing right before us needs its delimiter
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c >= 0x20 && c < 0x7F) {
            if (c == '\\' || c == '{' || c == '}') {
                out.append('\\');
                out.append(static_cast<char>(c));
            } else if (c == '<') {
                out.append("\\'3c");
            } else if (c == ';' && fontName) {
                out.append("\\'3b");
            } else {
                if (needSpace)
                    out.append(' ');
                out.append(static_cast<char>(c));
            }
            needSpace = false;
            continue;
        }
        switch (c) {
        case '\t':
            out.append("\\tab");
            needSpace = true;
            continue;
        case QChar::LineSeparator:
            out.append("\\line");
            needSpace = true;
            continue;
        case QChar::Nbsp:
            out.append("\\~");
            needSpace = false;
            continue;
        default: break;
        }
        if (c < 0x20 || c == QChar::ObjectReplacementCharacter)
            continue;
        word(out, "u", c > 0x7FFF ? static_cast<int>(c) - 65536 : static_cast<int>(c));
        out.append('?');
        needSpace = false;
    }
    if (needSpace)
        out.append(' ');
}

// Font names go into the table as bytes of their charset so that old readers show them right.
void appendFontName(QByteArray& out, const QString& name, int& charset)
{
    bool ascii = true;
    for (const QChar c : name)
        ascii = ascii && c.unicode() < 0x7F;
    QByteArray bytes;
    charset = 0;
    if (ascii) {
        bytes = name.toLatin1();
    } else {
        QStringEncoder gbk("GBK");
        if (gbk.isValid()) {
            bytes = gbk.encode(name);
            if (gbk.hasError())
                bytes.clear();
            else
                charset = 134;
        }
        if (bytes.isEmpty())
            charset = 1;
    }
    word(out, "fcharset", charset);
    out.append(' ');
    if (charset == 1) {
        appendText(out, name, false, true);
        return;
    }
    static const char hex[] = "0123456789abcdef";
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 || b == '\\' || b == '{' || b == '}' || b == ';' || b == '<') {
            out.append("\\'");
            out.append(hex[b >> 4]);
            out.append(hex[b & 15]);
        } else {
            out.append(static_cast<char>(b));
        }
    }
}

QString familyOf(const QTextCharFormat& format)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return format.property(QTextFormat::FontFamily).toString();
}

// The size a run is shown at, in points; 0 for the body's own. A size in pixels is at 96 to the inch; where both
// are given, the one Qt's font takes is the one it shows.
qreal pointSizeOf(const QTextCharFormat& format)
{
    const qreal points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 0;
    const int pixels =
        format.hasProperty(QTextFormat::FontPixelSize) ? format.intProperty(QTextFormat::FontPixelSize) : 0;
    if (pixels > 0 && (points <= 0 || format.font().pixelSize() > 0))
        return pixels * 0.75;
    return std::max<qreal>(points, 0);
}

bool isBullet(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

// The \pn word of a numbering.
const char* pnWord(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListLowerAlpha: return "\\pnlcltr";
    case QTextListFormat::ListUpperAlpha: return "\\pnucltr";
    case QTextListFormat::ListLowerRoman: return "\\pnlcrm";
    case QTextListFormat::ListUpperRoman: return "\\pnucrm";
    default: return "\\pndec";
    }
}

// A bullet's glyph in a \pntext or \pn group: the character, then what a reader without Unicode shows. The dot
// is Symbol's, as it always was.
const char* bulletText(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle: return "\\u9702 o";
    case QTextListFormat::ListSquare: return "\\u9642 -";
    default: return "\\'b7";
    }
}

// A bullet's glyph in a list level's \leveltext.
const char* levelBullet(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle: return "\\u9702 ?";
    case QTextListFormat::ListSquare: return "\\u9642 ?";
    default: return "\\u8226 ?";
    }
}

void appendHexByte(QByteArray& out, int value)
{
    static const char hex[] = "0123456789abcdef";
    out.append("\\'");
    out.append(hex[(value >> 4) & 15]);
    out.append(hex[value & 15]);
}

// The \levelnfc of a list style.
int levelNfc(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListLowerAlpha: return 4;
    case QTextListFormat::ListUpperAlpha: return 3;
    case QTextListFormat::ListLowerRoman: return 2;
    case QTextListFormat::ListUpperRoman: return 1;
    default: return isBullet(style) ? 23 : 0;
    }
}

// The size a picture is shown at: one side given takes the other from the picture's own shape, as the editor
// draws it. A side Qt's reader could not read (a width in per cent) it marks below zero, as not given.
std::pair<qreal, qreal> shownSize(const QTextImageFormat& format, QSize natural)
{
    const bool hasWidth = format.width() > 0;
    const bool hasHeight = format.height() > 0;
    if (hasWidth && hasHeight)
        return {format.width(), format.height()};
    if (hasWidth)
        return {format.width(), format.width() * natural.height() / natural.width()};
    if (hasHeight)
        return {format.height() * natural.width() / natural.height(), format.height()};
    return {natural.width(), natural.height()};
}

class Writer
{
    struct WrittenList
    {
        QTextListFormat::Style style;
        int level; // \ilvl
        int start;
        QString prefix; // around a numbered item's number
        QString suffix;
    };
    struct ListEntry
    {
        int id; // \ls, from 1
        int items;
    };

public:
    explicit Writer(const QTextDocument& document, RtfWriter::PhotoTags tags = RtfWriter::PhotoTags::Followed)
        : m_document(document)
        , m_tags(tags)
    {
    }

    // The body first: the header holds the fonts, colours and lists it used. The text is the header, then the body.
    void run()
    {
        m_fontNames.append(m_document.defaultFont().family());
        m_body.reserve(1 << 16);
        bool first = true;
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            if (!first)
                m_body.append("\\par\n");
            first = false;
            writeBlock(block);
        }
        m_body.append("}\n");
    }

    QByteArray header() const
    {
        QByteArray out;
        out.reserve(1024);
        out.append("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052\\uc1");
        out.append("{\\fonttbl");
        for (int i = 0; i < m_fontNames.size(); ++i) {
            out.append("{");
            word(out, "f", i);
            out.append("\\fnil");
            int charset = 0;
            if (i == m_symbolFont) {
                out.append("\\fcharset2 ");
                out.append(m_fontNames.at(i).toLatin1());
            } else {
                appendFontName(out, m_fontNames.at(i), charset);
            }
            out.append(";}");
        }
        out.append("}\n{\\colortbl ;");
        for (const QColor& c : m_colors) {
            word(out, "red", c.red());
            word(out, "green", c.green());
            word(out, "blue", c.blue());
            out.append(';');
        }
        out.append("}\n");
        writeListTables(out);
        out.append("\\viewkind4\n");
        return out;
    }

    // The header, then the body with the pictures' data, into a QByteArray or a QString sized for it at once.
    template <typename Text> Text text() const
    {
        const QByteArray head = header();
        qsizetype size = head.size() + m_body.size();
        for (const PictureHex& picture : m_pictureData)
            size += hexLength(picture.bytes.size());
        Text text;
        text.resize(size);
        auto* out = text.data();
        base::preferLargePages(out, size * qsizetype(sizeof(*out)));
        out = widened(QByteArrayView(head), out);
        qsizetype from = 0;
        for (const PictureHex& picture : m_pictureData) {
            out = widened(QByteArrayView(m_body).sliced(from, picture.at - from), out);
            out = hexOf(picture.bytes, out);
            from = picture.at;
        }
        widened(QByteArrayView(m_body).sliced(from), out);
        return text;
    }

private:
    int fontIndex(const QString& family)
    {
        const auto it = m_fontIndex.constFind(family);
        if (it != m_fontIndex.constEnd())
            return *it;
        if (family == m_fontNames.first()) {
            m_fontIndex.insert(family, 0);
            return 0;
        }
        m_fontNames.append(family);
        m_fontIndex.insert(family, int(m_fontNames.size() - 1));
        return int(m_fontNames.size() - 1);
    }

    int colorIndex(const QColor& color)
    {
        const QRgb rgb = color.rgb();
        const auto it = m_colorIndex.constFind(rgb);
        if (it != m_colorIndex.constEnd())
            return *it;
        m_colors.append(color);
        m_colorIndex.insert(rgb, int(m_colors.size()));
        return int(m_colors.size());
    }

    int symbolFont()
    {
        if (m_symbolFont < 0) {
            m_fontNames.append(QStringLiteral("Symbol"));
            m_symbolFont = int(m_fontNames.size() - 1);
        }
        return m_symbolFont;
    }

    void writeBlock(const QTextBlock& block)
    {
        const QTextBlockFormat bf = block.blockFormat();
        QByteArray& out = m_body;
        out.append("\\pard");
        switch (bf.alignment() & Qt::AlignHorizontal_Mask) {
        case Qt::AlignHCenter: out.append("\\qc"); break;
        case Qt::AlignRight: out.append("\\qr"); break;
        case Qt::AlignJustify: out.append("\\qj"); break;
        default: break;
        }
        const qreal indentStep = m_document.indentWidth();
        const QTextList* list = block.textList();
        const int listIndent = list ? twips(list->format().indent() * indentStep) : 0;
        const int left = twips(bf.leftMargin() + bf.indent() * indentStep) + listIndent;
        if (left != 0)
            word(out, "li", left);
        if (const int first = twips(bf.textIndent()); first != 0)
            word(out, "fi", first);
        if (const int right = twips(bf.rightMargin()); right != 0)
            word(out, "ri", right);
        if (list)
            writeListItem(*list, listIndent);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                const QTextImageFormat image = format.toImageFormat();
                for (int i = 0; i < fragment.length(); ++i)
                    writeImage(image);
                continue;
            }
            writeRun(fragment.text(), format);
        }
    }

    // Each list of the document is a list of the table, at the level of its indent; \ls names it. Before it
    // come the item's marker as text (\pntext), for readers that know no list, and the classic \pn group for
    // readers that know no list table: a word processor reads the table when \ls follows the group.
    void writeListItem(const QTextList& list, int listIndent)
    {
        QByteArray& out = m_body;
        auto entry = m_listIndex.find(&list);
        if (entry == m_listIndex.end()) {
            const QTextListFormat format = list.format();
            // Qt's own marker when the format names none: "1."
            const QString suffix =
                format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
            // As the reader keeps it: \leveltext counts the characters written.
            m_lists.append({format.style(), std::clamp(format.indent() - 1, 0, 8), listStart(format),
                            keptMarkerText(format.numberPrefix()), keptMarkerText(suffix)});
            entry = m_listIndex.insert(&list, {int(m_lists.size()), 0});
        }
        const WrittenList& written = m_lists.at(entry->id - 1);
        if (isBullet(written.style)) {
            const bool dot = written.style == QTextListFormat::ListDisc;
            out.append("{\\pntext");
            if (dot)
                word(out, "f", symbolFont());
            out.append(bulletText(written.style));
            out.append("\\tab}{\\*\\pn\\pnlvlblt");
            if (dot)
                word(out, "pnf", symbolFont());
            word(out, "pnindent", listIndent);
            out.append("{\\pntxtb");
            out.append(bulletText(written.style));
            out.append("}}");
        } else {
            // Blocks come in the order of the text, so the items seen so far give this one's number.
            out.append("{\\pntext");
            const QString marker =
                written.prefix + listNumber(written.style, written.start + entry->items++) + written.suffix;
            appendText(out, marker);
            out.append("\\tab}{\\*\\pn\\pnlvlbody");
            out.append(pnWord(written.style));
            word(out, "pnstart", written.start);
            word(out, "pnindent", listIndent);
            if (!written.prefix.isEmpty()) {
                out.append("{\\pntxtb");
                appendText(out, written.prefix);
                out.append('}');
            }
            out.append("{\\pntxta");
            appendText(out, written.suffix);
            out.append("}}");
        }
        word(out, "ls", entry->id);
        word(out, "ilvl", written.level);
    }

    // One list of a single level for a list at the first level; nine levels, all alike, for one deeper.
    void writeListTables(QByteArray& out) const
    {
        if (m_lists.isEmpty())
            return;
        out.append("{\\*\\listtable");
        for (int i = 0; i < m_lists.size(); ++i) {
            const WrittenList& list = m_lists.at(i);
            out.append("\n{\\list");
            word(out, "listtemplateid", i + 1);
            word(out, "listsimple", list.level == 0 ? 1 : 0);
            for (int level = 0; level < (list.level == 0 ? 1 : 9); ++level)
                writeListLevel(out, list, level);
            word(out, "listid", i + 1);
            out.append('}');
        }
        out.append("}\n{\\*\\listoverridetable");
        for (int i = 0; i < m_lists.size(); ++i) {
            out.append("{\\listoverride");
            word(out, "listid", i + 1);
            out.append("\\listoverridecount0");
            word(out, "ls", i + 1);
            out.append('}');
        }
        out.append("}\n");
    }

    void writeListLevel(QByteArray& out, const WrittenList& list, int level) const
    {
        out.append("{\\listlevel");
        word(out, "levelnfc", levelNfc(list.style));
        word(out, "levelstartat", list.start);
        if (isBullet(list.style)) {
            out.append("{\\leveltext\\'01");
            out.append(levelBullet(list.style));
            out.append(";}{\\levelnumbers;}");
        } else {
            // Its length, the text before the number, the number of this level (\'0N), the text after it.
            out.append("{\\leveltext");
            appendHexByte(out, int(list.prefix.size() + 1 + list.suffix.size()));
            appendText(out, list.prefix, false, true);
            appendHexByte(out, level);
            appendText(out, list.suffix, false, true);
            out.append(";}{\\levelnumbers");
            appendHexByte(out, int(list.prefix.size() + 1));
            out.append(";}");
        }
        word(out, "fi", -360);
        word(out, "li", twips((level + 1) * m_document.indentWidth()));
        out.append('}');
    }

    void writeRun(const QString& text, const QTextCharFormat& format)
    {
        QByteArray& out = m_body;
        out.append('{');
        const QString family = familyOf(format);
        if (!family.isEmpty())
            word(out, "f", fontIndex(family));
        if (const qreal points = pointSizeOf(format); points > 0)
            word(out, "fs", std::lround(points * 2));
        if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::DemiBold)
            out.append("\\b");
        if (format.fontItalic())
            out.append("\\i");
        if (format.fontUnderline())
            out.append("\\ul");
        if (format.fontStrikeOut())
            out.append("\\strike");
        if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            out.append("\\super");
        else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
            out.append("\\sub");
        if (format.hasProperty(QTextFormat::ForegroundBrush)) {
            const QBrush brush = format.foreground();
            if (brush.style() != Qt::NoBrush)
                word(out, "cf", colorIndex(brush.color()));
        }
        if (const QBrush background = format.background(); background.style() != Qt::NoBrush)
            word(out, "highlight", colorIndex(background.color()));
        appendText(out, text, out.back() != '{');
        out.append('}');
    }

    void writeImage(const QTextImageFormat& format)
    {
        const QImage image = pictures::PictureBytes::pixels(m_document, format.name());
        if (image.isNull())
            return;
        auto stored = m_stored.constFind(format.name());
        if (stored == m_stored.constEnd()) {
            std::optional<pictures::EncodedPicture> kept = pictures::PictureBytes::of(m_document, format.name(), image);
            pictures::EncodedPicture written =
                kept ? *kept : pictures::PictureBytes::encode(image, pictures::EncodedPicture::Png);
            if (m_tags == RtfWriter::PhotoTags::Ignored)
                written = pictures::PictureBytes::upright(std::move(written), image);
            stored = m_stored.insert(format.name(), std::move(written));
        }
        const QByteArray& bytes = stored->bytes;
        if (bytes.isEmpty())
            return;
        const auto [w, h] = shownSize(format, image.size());
        QByteArray& out = m_body;
        out.append(stored->kind == pictures::EncodedPicture::Jpeg ? "{\\pict\\jpegblip" : "{\\pict\\pngblip");
        word(out, "picw", image.width());
        word(out, "pich", image.height());
        word(out, "picwgoal", twips(w));
        word(out, "pichgoal", twips(h));
        out.append('\n');
        // The hex digits go straight into the finished text: a photo's run to tens of megabytes.
        m_pictureData.append({out.size(), bytes});
        out.append("}");
    }

private:
    // Where a picture's data goes in the body, and the bytes it is.
    struct PictureHex
    {
        qsizetype at;
        QByteArray bytes;
    };

    // Two digits a byte, a line break after every 64 bytes.
    static qsizetype hexLength(qsizetype bytes) { return bytes * 2 + bytes / 64; }

    template <typename Char> static Char* hexOf(const QByteArray& bytes, Char* out)
    {
        static const char digits[] = "0123456789abcdef";
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            *out++ = Char(digits[data[i] >> 4]);
            *out++ = Char(digits[data[i] & 15]);
            if ((i & 63) == 63)
                *out++ = Char('\n');
        }
        return out;
    }

    template <typename Char> static Char* widened(QByteArrayView ascii, Char* out)
    {
        for (const char c : ascii)
            *out++ = Char(c);
        return out;
    }

    const QTextDocument& m_document;
    RtfWriter::PhotoTags m_tags;
    QByteArray m_body;
    QList<WrittenList> m_lists;
    QHash<const QTextList*, ListEntry> m_listIndex;
    QStringList m_fontNames;
    QHash<QString, int> m_fontIndex;
    int m_symbolFont = -1;
    QList<QColor> m_colors;
    QHash<QRgb, int> m_colorIndex;
    QHash<QString, pictures::EncodedPicture> m_stored; // by picture name
    QList<PictureHex> m_pictureData;
};

} // namespace

QByteArray RtfWriter::toRtf(const QTextDocument& document, PhotoTags tags)
{
    Writer writer(document, tags);
    writer.run();
    return writer.text<QByteArray>();
}

QString RtfWriter::write(const QTextDocument& document)
{
    // Written straight into the stored form: a body with a photo runs to a hundred megabytes, too many to make
    // once more as bytes.
    Writer writer(document);
    writer.run();
    return writer.text<QString>();
}

} // namespace rtf
