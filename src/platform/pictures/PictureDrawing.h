#pragma once

class QTextDocument;

namespace pictures {

// This Qt makes a pixmap of the whole of a document's picture at every layout and every paint when its pixels are
// not in the screen's own form (grey, an alpha channel without a transparent pixel, three bytes a pixel, ...):
// two seconds for a photo of 24 megapixels, each time the editor lays out or paints. Gives `document`'s layout a
// handler of pictures that takes their size from their format and draws from their pixels as they are, the part
// on screen alone; pictures that are not pixels kept in the document are left to Qt's own handler.
void drawPicturesAsTheyAre(QTextDocument& document);

} // namespace pictures
