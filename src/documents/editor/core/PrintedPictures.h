#pragma once

class QTextDocument;

namespace documents {

// A printer's paint engine encodes each picture it is given whole: a 50-megapixel picture cost a PDF twenty seconds
// and tens of megabytes, even where the page shows a corner of it at a few hundred pixels. Gives `document`'s layout
// a handler that hands the engine only the part of each picture the page shows, scaled down (never up) to the pixels
// that part covers at the device's resolution. Sizes and pictures that are not pixels kept in the document are left
// to the handler the layout had.
void printPicturesAsThePageShowsThem(QTextDocument& document);

} // namespace documents
