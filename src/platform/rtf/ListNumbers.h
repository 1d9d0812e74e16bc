#pragma once

#include <QString>
#include <QTextListFormat>

class QTextBlock;
class QTextList;

namespace rtf {

// An item's number as a list of `style` shows it: letters run a..z, aa.., as Qt draws them; roman numerals
// below 5000; digits otherwise.
QString listNumber(QTextListFormat::Style style, int number);

// What a numbered list shows before `block`: its number, counted from the list's start, between the list's
// prefix and suffix ("1." where the format names neither), in the order of the block's direction as Qt puts
// them. Quick in long lists where the direct way of ListMembers.h is allowed.
QString listItemText(const QTextList& list, const QTextBlock& block);

// The text before or after a list's numbers as a body keeps it: without control characters and the places of
// objects, which a marker cannot show, and no longer than limits::MaxListMarkerText; a character that the end
// would cut in two stays out whole.
QString keptMarkerText(QStringView text);

} // namespace rtf
