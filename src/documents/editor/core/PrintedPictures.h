#pragma once

class QSizeF;
class QTextDocument;

namespace documents {

// A printer's paint engine encodes each picture it is given whole: a 50-megapixel picture cost a PDF twenty seconds
// and tens of megabytes, even where the page shows a corner of it at a few hundred pixels. Gives `document`'s layout
// a handler that hands the engine only the part of each picture the page shows, scaled down (never up) to the pixels
// that part covers at the device's resolution (a whole picture with at most 15 % more pixels a side goes as it is).
// Pictures that are not pixels kept in the document are drawn by the handler the layout had.
//
// A picture wider than the line that holds it, or taller than `page` (the room between the page's margins, in the
// layout's units), is laid out whole, made smaller to fit with its proportions kept: the page would cut it off. The
// line's width is the room its paragraph leaves it (margins, indents, a list's level); a table's cell is given no
// more than the page's width, as the table's columns are sized from what they hold.
void printPicturesAsThePageShowsThem(QTextDocument& document, const QSizeF& page);

} // namespace documents
