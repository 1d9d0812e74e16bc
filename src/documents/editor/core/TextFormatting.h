#pragma once

#include "documents/editor/core/SelectionStatus.h"

#include <QColor>
#include <QString>

class QFont;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace documents {

// The formatting commands of the editor's toolbars, on a cursor's selection (or its insertion format when
// nothing is selected). Each toggle switches the style off when the whole selection has it, else on, and
// returns whether the button is now pressed.
namespace formatting {

bool toggleBold(QTextCursor& cursor);
bool toggleItalic(QTextCursor& cursor);
bool toggleUnderline(QTextCursor& cursor);
bool toggleStrikeOut(QTextCursor& cursor);
// Bullets on for every selected paragraph, or, when all are bulleted already, off with no hanging indent.
bool toggleBullet(QTextCursor& cursor);

void setAlignment(QTextCursor& cursor, Alignment alignment);
void setColor(QTextCursor& cursor, const QColor& color);
void setFontName(QTextCursor& cursor, const QString& family);
void setFontSize(QTextCursor& cursor, double points);
// Name, size, bold, italic, underline and strike-through of `font`, in one step.
void applyFont(QTextCursor& cursor, const QFont& font);

// The indent commands move each selected paragraph's left edge by 50 mm, never left of the margin.
inline constexpr int IndentStepTwips = 2835;
void changeIndent(QTextCursor& cursor, int twips);

// The numbered lines "3.", "4.", "5.", each ending its paragraph; nothing when first > last.
QString numberedLines(qint64 first, qint64 last);
// The bytes of numberedLines(first, last) in UTF-8, counted without making them; at most the largest qint64.
qint64 numberedLinesBytes(qint64 first, qint64 last);

// True when the selection mixes fonts, sizes, styles or colours: a font dialog cannot show it as one.
bool hasMixedFormat(const QTextCursor& cursor);

// The font a format shows in, its own or the document's default.
QString fontFamilyOf(const QTextCharFormat& format, const QTextDocument& document);
double fontSizeOf(const QTextCharFormat& format, const QTextDocument& document);
// The font the selection starts with, complete, to preset a font dialog.
QFont selectionFont(const QTextCursor& cursor);

} // namespace formatting

} // namespace documents
