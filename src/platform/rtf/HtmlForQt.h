#pragma once

#include "platform/rtf/HtmlPictureSizes.h"

#include <QString>

namespace rtf {

// A page from a browser as Qt's reader is to read it to show what the browser showed: without the style sheets
// for print, the browser's blocks as blocks (HtmlBlocks.h), its text sizes in points (HtmlFontSizes.h) and its
// pictures at their sizes in a text of the width `context` gives (HtmlPictureSizes.h). No text Qt's reader reads
// is changed on the way; only the blocks it reads may be more.
QString pageForQt(const QString& html, const PictureContext& context = {});

} // namespace rtf
