#pragma once

class QTextDocument;

namespace rtf {

// This Qt draws every numbered list from 1, whatever start the list keeps (ListStart.h). Gives `document` a
// layout that draws the items of a list that starts elsewhere with their own numbers and leaves all else to
// Qt's layout, which it builds on. Where the running Qt is not the one this program was built against, Qt's own
// layout stays and this returns false.
bool drawListStarts(QTextDocument& document);

} // namespace rtf
