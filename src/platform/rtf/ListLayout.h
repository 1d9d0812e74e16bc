#pragma once

class QTextDocument;

namespace rtf {

// This Qt draws every numbered list from 1, whatever start the list keeps (ListStart.h). Gives `document` a
// layout that draws the items of a list that starts elsewhere with their own numbers and leaves all else to
// Qt's layout, which it builds on. Where the running Qt is not the one this program was built against, Qt's own
// layout stays and this returns false.
bool drawListStarts(QTextDocument& document);

// The same for a copy drawn once, on paper or into a file. On screen Qt's own numbers are only hidden; a PDF
// would still hold them as text. The copy's items of such lists are therefore told to show no marker of Qt's.
bool drawListStartsOnce(QTextDocument& copy);

} // namespace rtf
