/*
 * Carries out the toolbar's formatting commands on a cursor, and provides helpers for font dialogs
 * and for numbered lines. Character commands merge a format that holds only the changed property,
 * so other properties of the text stay as they are. The toggles first ask selectionStatus whether
 * the whole selection has the style. Paragraph commands use selectedBlocks, directly or through
 * forEachSelectedBlock, so they share one rule for which paragraphs a selection touches.
 * fontFamilyOf and fontSizeOf fall back to the document's default font, and selectionStatus,
 * hasMixedFormat and selectionFont all read fonts through them.
 */
#include "documents/editor/core/TextFormatting.h"

#include "platform/base/Twips.h"

#include <QFont>
#include <QList>
#include <QPair>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace documents::formatting {

namespace {

// Sets the property through the member pointer to the opposite of wasOn, and returns the new
// state.
bool mergeToggle(QTextCursor& cursor, bool wasOn, void (QTextCharFormat::*set)(bool))
{
    QTextCharFormat format;
    (format.*set)(!wasOn);
    cursor.mergeCharFormat(format);
    return !wasOn;
}

// The first and the last paragraph the selection touches, the caret's own when nothing is selected; a
// selection that ends where a paragraph starts does not touch it.
std::pair<QTextBlock, QTextBlock> selectedBlocks(const QTextCursor& cursor)
{
    QTextDocument* document = cursor.document();
    const int start = cursor.selectionStart();
    // For example, with a paragraph at 0..10, the next at 11 and a selection of 0..11, end becomes
    // 10, so only the first paragraph is touched.
    const int end = cursor.hasSelection() ? cursor.selectionEnd() - 1 : cursor.selectionEnd();
    return {document->findBlock(start), document->findBlock(std::max(start, end))};
}

// Visits paragraphs in order from first up to and including last.
template <typename Fn> void forEachSelectedBlock(const QTextCursor& cursor, Fn fn)
{
    const auto [first, last] = selectedBlocks(cursor);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        fn(block);
        if (block == last)
            break;
    }
}

} // namespace

// Bold goes through the font weight rather than a bool setter, so it does not use mergeToggle.
bool toggleBold(QTextCursor& cursor)
{
    const bool wasOn = selectionStatus(cursor).bold;
    QTextCharFormat format;
    format.setFontWeight(wasOn ? QFont::Normal : QFont::Bold);
    cursor.mergeCharFormat(format);
    return !wasOn;
}

bool toggleItalic(QTextCursor& cursor)
{
    return mergeToggle(cursor, selectionStatus(cursor).italic, &QTextCharFormat::setFontItalic);
}

bool toggleUnderline(QTextCursor& cursor)
{
    return mergeToggle(cursor, selectionStatus(cursor).underline, &QTextCharFormat::setFontUnderline);
}

bool toggleStrikeOut(QTextCursor& cursor)
{
    return mergeToggle(cursor, selectionStatus(cursor).strikeOut, &QTextCharFormat::setFontStrikeOut);
}

bool toggleBullet(QTextCursor& cursor)
{
    // On, when not every selected paragraph is a bullet. A new cursor spans from the first
    // paragraph's start to the last paragraph's start, so createList takes exactly those
    // paragraphs as one disc list with indent 1.
    if (!selectionStatus(cursor).bullet) {
        QTextListFormat list;
        list.setStyle(QTextListFormat::ListDisc);
        list.setIndent(1);
        const auto [first, last] = selectedBlocks(cursor);
        QTextCursor blocks(first);
        blocks.setPosition(last.position(), QTextCursor::KeepAnchor);
        blocks.beginEditBlock();
        blocks.createList(list);
        blocks.endEditBlock();
        return true;
    }
    // Off, as one undo step. Each paragraph leaves its list, and its indent and text indent go to
    // zero so no hanging indent remains.
    cursor.beginEditBlock();
    forEachSelectedBlock(cursor, [&](const QTextBlock& block) {
        if (QTextList* list = block.textList())
            list->remove(block);
        QTextCursor at(block);
        QTextBlockFormat format = block.blockFormat();
        format.setIndent(0);
        format.setTextIndent(0);
        at.setBlockFormat(format);
    });
    cursor.endEditBlock();
    return false;
}

void setAlignment(QTextCursor& cursor, Alignment alignment)
{
    QTextBlockFormat format;
    switch (alignment) {
    // Left and Right add AlignAbsolute, so they mean that physical side even in right-to-left
    // text.
    case Alignment::Left: format.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
    case Alignment::Center: format.setAlignment(Qt::AlignHCenter); break;
    case Alignment::Right: format.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
    }
    cursor.mergeBlockFormat(format);
}

void setColor(QTextCursor& cursor, const QColor& color)
{
    QTextCharFormat format;
    format.setForeground(color);
    cursor.mergeCharFormat(format);
}

void setFontName(QTextCursor& cursor, const QString& family)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family});
    cursor.mergeCharFormat(format);
}

void setFontSize(QTextCursor& cursor, double points)
{
    // A zero or negative size is ignored.
    if (points <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    cursor.mergeCharFormat(format);
}

void applyFont(QTextCursor& cursor, const QFont& font)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{font.family()});
    // A font sized in pixels reports no point size, so the text keeps its own size.
    if (font.pointSizeF() > 0)
        format.setFontPointSize(font.pointSizeF());
    // Every style is set, false included, so applying a plain font clears bold, italic and the
    // rest.
    format.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(font.italic());
    format.setFontUnderline(font.underline());
    format.setFontStrikeOut(font.strikeOut());
    cursor.mergeCharFormat(format);
}

void changeIndent(QTextCursor& cursor, int twips)
{
    // The twips become pixels, and negative twips move left. Margins are worked out first and
    // applied afterwards; a 10 px margin with a step of -20 ends at 0.
    const double step = twips / double(base::TwipsPerPixel);
    QList<QPair<QTextBlock, double>> moves;
    forEachSelectedBlock(cursor, [&](const QTextBlock& block) {
        const double margin = std::max(0.0, block.blockFormat().leftMargin() + step);
        if (margin != block.blockFormat().leftMargin())
            moves.append({block, margin});
    });
    // Paragraphs already at the margin are left alone; even an empty edit would count as a change.
    if (moves.isEmpty())
        return;
    cursor.beginEditBlock();
    for (const auto& [block, margin] : moves) {
        QTextBlockFormat format = block.blockFormat();
        format.setLeftMargin(margin);
        QTextCursor(block).setBlockFormat(format);
    }
    cursor.endEditBlock();
}

// For example, (3, 5) gives "3.\n4.\n5.\n".
QString numberedLines(qint64 first, qint64 last)
{
    QString lines;
    if (first > last)
        return lines;
    // Up to `last` and no step further: after the largest number there is none.
    for (qint64 value = first;; ++value) {
        lines += QString::number(value);
        lines += QLatin1String(".\n");
        if (value == last)
            break;
    }
    return lines;
}

// The sums use 128 bits so no range of qint64 can overflow them, and the result is clamped. Worked
// example: (-2, 11) counts 0..9 at 3 bytes each (30), 10..11 at 4 each (8), and magnitudes 1..2 at
// 4 each (8), for 46.
qint64 numberedLinesBytes(qint64 first, qint64 last)
{
    if (first > last)
        return 0;
    // Each line is its number, a full stop and a line feed; the numbers of each length are counted together, a
    // negative one as its size with a sign.
    using Wide = __int128;
    Wide total = 0;
    // Walks the digit bands 0..9, 10..99 and so on, adding each band's overlap with [from, to]
    // times the line length. more is 2 for ".\n", or 3 when a minus sign is added.
    const auto addSizes = [&total](Wide from, Wide to, int more) {
        Wide low = 0;
        Wide high = 9;
        for (int digits = 1; low <= to; ++digits) {
            const Wide a = std::max(from, low);
            const Wide b = std::min(to, high);
            if (a <= b)
                total += (b - a + 1) * (digits + more);
            low = high + 1;
            high = high * 10 + 9;
        }
    };
    if (last >= 0)
        addSizes(std::max<qint64>(first, 0), last, 2);
    if (first < 0)
        addSizes(last < 0 ? -Wide(last) : Wide(1), -Wide(first), 3);
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    return total > Wide(most) ? most : qint64(total);
}

// Tries the first entry of the family list, then the single family property, then the document
// default.
QString fontFamilyOf(const QTextCharFormat& format, const QTextDocument& document)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    const QString single = format.stringProperty(QTextFormat::FontFamily);
    if (!single.isEmpty())
        return single;
    return document.defaultFont().family();
}

double fontSizeOf(const QTextCharFormat& format, const QTextDocument& document)
{
    // Only a point size that is set and positive counts.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        return format.fontPointSize();
    return document.defaultFont().pointSizeF();
}

// Compares each fragment overlapping the selection with the first one, on family, size, bold,
// italic, underline, strike-through and colour, and stops at the first difference. With no
// selection no fragment overlaps, so the result is false.
bool hasMixedFormat(const QTextCursor& cursor)
{
    const QTextDocument& document = *cursor.document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    std::optional<QTextCharFormat> first;
    auto differs = [&](const QTextCharFormat& a, const QTextCharFormat& b) {
        return fontFamilyOf(a, document) != fontFamilyOf(b, document) ||
               fontSizeOf(a, document) != fontSizeOf(b, document) || a.font().bold() != b.font().bold() ||
               a.fontItalic() != b.fontItalic() || a.fontUnderline() != b.fontUnderline() ||
               a.fontStrikeOut() != b.fontStrikeOut() || a.foreground() != b.foreground();
    };
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() >= end || fragment.position() + fragment.length() <= start)
                continue;
            if (!first)
                first = fragment.charFormat();
            else if (differs(*first, fragment.charFormat()))
                return true;
        }
    }
    return false;
}

QFont selectionFont(const QTextCursor& cursor)
{
    QTextCharFormat format = cursor.charFormat();
    if (cursor.hasSelection()) {
        // A cursor's format is the one before its position: read the selection's first character instead.
        QTextCursor at(cursor.document());
        at.setPosition(cursor.selectionStart() + 1);
        format = at.charFormat();
    }
    // Starts from the default font, so whatever is not set below comes from the document.
    QFont font = cursor.document()->defaultFont();
    font.setFamily(fontFamilyOf(format, *cursor.document()));
    font.setPointSizeF(fontSizeOf(format, *cursor.document()));
    font.setBold(format.font().bold());
    font.setItalic(format.fontItalic());
    font.setUnderline(format.fontUnderline());
    font.setStrikeOut(format.fontStrikeOut());
    return font;
}

} // namespace documents::formatting
