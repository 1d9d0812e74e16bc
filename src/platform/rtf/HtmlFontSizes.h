#pragma once

#include "platform/rtf/CssLengths.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace rtf {

struct HtmlTag;

// A page's text sizes for Qt's reader, which reads a size in points and a whole number of pixels, but neither
// pixels with a fraction, which browsers write for most sizes, nor a size in em, rem or per cent, nor a browser's
// own sizes: its keywords, smaller and larger, small and big print, and its headings. Each size a style attribute
// gives, in font-size or in the short form font, is written in points where a browser takes it, and an element
// without a size of its own that a browser sizes by its kind is given that size. Around the page is the size a
// browser gives text that sets none. Qt's reader reads the page as it did: only sizes are written.
QString withFontSizesInPoints(const QString& html);

// A browser's text, which a page that sets no size of its own shows: 16 pixels.
constexpr qreal BrowserTextPoints = 12;

// The text sizes of a page's elements as a browser works them out from their styles and kinds, tag by tag in the
// order of the page. Style sheets are left to Qt's reader.
class PageTextSizes
{
public:
    // A size a style attribute gives, where it is in the page, in points.
    struct Written
    {
        qsizetype from = 0;
        qsizetype to = 0;
        qreal points = 0;
    };
    // An element and what sizes it.
    struct Element
    {
        TextSizes of;                     // the size of the text around it, and the root's
        qreal points = BrowserTextPoints; // its own
        QList<Written> written;           // the sizes its style attribute gives that a browser takes
        std::optional<qreal> fromStyle;   // the one of them a browser shows
        bool lastWritten = false;         // that one is the last size the style gives, in font-size
        bool sizeDeclared = false;        // the style declares a size of any kind
        bool styleEndsOpen = false;       // the style ends in open quotes, where nothing can be written after it
        std::optional<qreal> fromKind;    // the size a browser gives an element of its kind without one of its own
    };

    // Takes the next tag of the page: the element a start tag begins, nothing for an end tag.
    std::optional<Element> take(const HtmlTag& tag);

private:
    struct Open
    {
        QString name; // in lower case
        qreal points;
    };
    void close(qsizetype from);

    QList<Open> m_open;
    // How many of each name are open: an end tag that matches none is passed over without a look at them all.
    QHash<QString, int> m_openOf;
    qreal m_root = BrowserTextPoints;
};

} // namespace rtf
