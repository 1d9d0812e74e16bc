/*
 * Prepares a browser's page for Qt's reader through four rewrites: print style sheets removed,
 * then blocks, font sizes and picture sizes.
 */
#include "platform/rtf/HtmlForQt.h"

#include "platform/rtf/HtmlBlocks.h"
#include "platform/rtf/HtmlFontSizes.h"
#include "platform/rtf/StyleText.h"

namespace rtf {

QString pageForQt(const QString& html, const PictureContext& context)
{
    // Each rewrite reads the page the one inside it returns.
    return withPictureSizesOfStyles(withFontSizesInPoints(withBlocksAsShown(withoutStylesForPrint(html))), context);
}

} // namespace rtf
