#pragma once

#include <QString>

namespace rtf {

// A page's pictures at the size a browser shows them, for Qt's reader, which takes a picture's size from its width
// and height attributes alone. A width or height that a picture's style attribute or a style sheet gives it in
// pixels or points is written as the attribute, over the attribute it replaces, as CSS wins over the attribute in
// a browser; "auto" takes the attribute away. A style sheet's rule counts where its selector names the picture
// itself (img, a class, an id, or those together), by the weight a browser gives it; rules within at-rules and
// selectors of other elements around it are passed over.
QString withPictureSizesOfStyles(const QString& html);

} // namespace rtf
