#pragma once

#include <QStringView>

#include <optional>

namespace rtf {

// A length as CSS writes it.
struct CssLength
{
    enum Unit { Pixels, Points, Em, RootEm, PerCent };
    qreal number = 0;
    Unit unit = Pixels;
};

// The length `value` is: a number that is not negative, with one of the units above, or 0 without one.
std::optional<CssLength> cssLengthOf(QStringView value);

// What a size in em, rem or per cent of text is of, in points: the text around and the page's root.
struct TextSizes
{
    qreal around = 12;
    qreal root = 12;
};

// The size in points that a font-size of `value` gives, where a browser takes it: a length, a keyword of its own
// sizes, or smaller or larger than the text around. None for a size of nothing, which this does not write.
std::optional<qreal> fontPointsOf(QStringView value, const TextSizes& of);

// The size the short form `font` gives, and where it is in `value`.
struct ShortFormSize
{
    qsizetype from = 0;
    qsizetype to = 0;
    qreal points = 0;
};

// The size the short form `font` of `value` gives, as a browser reads it: after its style, variant, weight and
// stretch, before its line height and the family it must name.
std::optional<ShortFormSize> shortFormSizeOf(QStringView value, const TextSizes& of);

} // namespace rtf
