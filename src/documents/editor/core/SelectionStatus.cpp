/*
 * Works out what the toolbars show for a cursor. Character styles and the font are read over every
 * fragment the selection overlaps, and alignment and bullets over every paragraph it touches. The
 * four style flags start true and drop to false at the first fragment that lacks the style. Font
 * family and size each go through a Uniform, which keeps one value until two differ. When no
 * fragment is read, the cursor's own insertion format stands in. Fonts are read through
 * formatting::fontFamilyOf and fontSizeOf, so text with no font of its own counts as the document
 * default.
 */
#include "documents/editor/core/SelectionStatus.h"

#include "documents/editor/core/TextFormatting.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace documents {

namespace {

// Vertical bits are masked off first. Centre wins over every other bit, and AlignRight or
// AlignTrailing gives Right. Justify gives nothing, which selectionStatus treats as mixed. Every
// other value, including no alignment at all, counts as Left.
std::optional<Alignment> alignmentOf(const QTextBlockFormat& format)
{
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        return Alignment::Center;
    if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        return Alignment::Right;
    if (horizontal & Qt::AlignJustify)
        return std::nullopt;
    return Alignment::Left;
}

// Only disc, circle and square lists count; a numbered item or a paragraph outside any list is not
// a bullet.
bool isBullet(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return false;
    const QTextListFormat::Style style = list->format().style();
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

// Keeps a value while every part agrees; nothing once two differ.
template <typename T> class Uniform
{
public:
    // Values are compared with T's own ==, so sizes must match exactly: 12.0 and 12.0 agree, while
    // 12.0 and 12.5 make the result mixed for good.
    void add(const T& value)
    {
        if (m_mixed)
            return;
        if (!m_value)
            m_value = value;
        else if (!(*m_value == value))
            m_mixed = true;
    }
    // Nothing both before the first add and once mixed.
    std::optional<T> value() const { return m_mixed ? std::nullopt : m_value; }

private:
    std::optional<T> m_value;
    bool m_mixed = false;
};

} // namespace

SelectionStatus selectionStatus(const QTextCursor& cursor)
{
    SelectionStatus status;
    // A null cursor gives the defaults: no selection, no styles, and no font, size or alignment.
    if (cursor.isNull() || !cursor.document())
        return status;
    const QTextDocument& document = *cursor.document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    status.hasSelection = start != end;

    bool allBold = true, allItalic = true, allUnderline = true, allStrike = true;
    Uniform<QString> family;
    Uniform<double> size;
    auto addFormat = [&](const QTextCharFormat& format) {
        allBold = allBold && format.font().bold();
        allItalic = allItalic && format.fontItalic();
        allUnderline = allUnderline && format.fontUnderline();
        allStrike = allStrike && format.fontStrikeOut();
        family.add(formatting::fontFamilyOf(format, document));
        size.add(formatting::fontSizeOf(format, document));
    };

    bool anyCharacter = false;
    if (status.hasSelection) {
        for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
             block = block.next()) {
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // Only fragments overlapping [start, end) count: with a selection of 12..20, a
                // fragment at 10 of length 5 is read, and one at 8 of length 4 (ending at 12) is
                // not.
                if (fragment.position() >= end || fragment.position() + fragment.length() <= start)
                    continue;
                addFormat(fragment.charFormat());
                anyCharacter = true;
            }
        }
    }
    // Covers the caret and selections in which no fragment overlaps the range.
    if (!anyCharacter)
        addFormat(cursor.charFormat());

    status.bold = allBold;
    status.italic = allItalic;
    status.underline = allUnderline;
    status.strikeOut = allStrike;
    status.fontName = family.value();
    status.fontSize = size.value();

    Uniform<Alignment> alignment;
    bool allBullet = true;
    bool mixedAlignment = false;
    // With a selection, end - 1 keeps a selection that ends at a paragraph's start out of that
    // paragraph. For example, 0..11 with the next paragraph at 11 looks up position 10. A caret
    // uses its own paragraph.
    const QTextBlock last = document.findBlock(status.hasSelection ? end - 1 : end);
    for (QTextBlock block = document.findBlock(start); block.isValid(); block = block.next()) {
        const std::optional<Alignment> blockAlignment = alignmentOf(block.blockFormat());
        if (blockAlignment)
            alignment.add(*blockAlignment);
        else
            mixedAlignment = true;
        allBullet = allBullet && isBullet(block);
        if (block == last)
            break;
    }
    status.alignment = mixedAlignment ? std::nullopt : alignment.value();
    status.bullet = allBullet;
    return status;
}

} // namespace documents
