#include "platform/rtf/HtmlPictureSizes.h"

#include "platform/rtf/CssDeclarations.h"
#include "platform/rtf/CssLengths.h"
#include "platform/rtf/CssPictureRules.h"
#include "platform/rtf/HtmlFontSizes.h"
#include "platform/rtf/HtmlTags.h"
#include "platform/rtf/StyleText.h"

#include <algorithm>

namespace rtf {

namespace {

constexpr qreal PixelsPerPoint = 4.0 / 3;

// A side or a most side as a browser works it out: pixels, or none for "auto" and "none".
using Side = std::optional<qreal>;

// What the sizes of one picture are worked out against.
struct SizesOf
{
    qreal textWidth = 0;
    qreal em = 16; // pixels
    qreal rem = 16;
};

// The side `value` gives `property`, where this reads it; nothing where it does not, as for a value a browser
// does not take.
std::optional<Side> sideOf(PictureProperty property, QStringView value, const SizesOf& of)
{
    const bool most = property == PictureProperty::MaxWidth || property == PictureProperty::MaxHeight;
    const bool width = property == PictureProperty::Width || property == PictureProperty::MaxWidth;
    if (value.compare(most ? u"none" : u"auto", Qt::CaseInsensitive) == 0)
        return Side();
    const std::optional<CssLength> length = cssLengthOf(value);
    if (!length)
        return std::nullopt;
    switch (length->unit) {
    case CssLength::Pixels: return Side(length->number);
    case CssLength::Points: return Side(length->number * PixelsPerPoint);
    case CssLength::Em: return Side(length->number * of.em);
    case CssLength::RootEm: return Side(length->number * of.rem);
    case CssLength::PerCent:
        // Of the text's width; a height in per cent is of a height that a page's flow leaves open.
        if (!width)
            return Side();
        if (of.textWidth <= 0)
            return std::nullopt;
        return Side(length->number * of.textWidth / 100);
    }
    return std::nullopt;
}

// The value of an attribute as Qt's reader reads it, with the entities a page's address may hold.
QString attributeText(QStringView value)
{
    if (!value.contains(u'&'))
        return value.toString();
    static const std::pair<const char16_t*, char16_t> named[] = {{u"amp;", u'&'},  {u"lt;", u'<'},    {u"gt;", u'>'},
                                                                 {u"quot;", u'"'}, {u"apos;", u'\''}, {u"nbsp;", 0xa0}};
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'&') {
            out += value[i];
            continue;
        }
        const QStringView rest = value.sliced(i + 1);
        bool done = false;
        for (const auto& [name, c] : named) {
            if (rest.startsWith(name)) {
                out += QChar(c);
                i += QStringView(name).size();
                done = true;
                break;
            }
        }
        const qsizetype end = rest.indexOf(u';');
        if (!done && rest.startsWith(u'#') && end > 1 && end <= 9) {
            bool ok = false;
            const bool hex = rest[1] == u'x' || rest[1] == u'X';
            const char32_t code = rest.sliced(hex ? 2 : 1, end - (hex ? 2 : 1)).toUInt(&ok, hex ? 16 : 10);
            if (ok && code > 0 && code <= 0x10ffff) {
                out += QString::fromUcs4(&code, 1);
                i += end + 1;
                done = true;
            }
        }
        if (!done)
            out += u'&';
    }
    return out;
}

// What a picture is to be shown at: a side to write, or none where Qt's reader is left its own.
struct Shown
{
    Side width;
    Side height;
    bool hidden = false;
};

// The size a browser shows a picture at, of the sides `width` and `height` it is given (none for auto) and those
// it is held within. Where both sides are left to it, the picture keeps its proportions within both most sides.
std::optional<Shown> shownOf(Side width, Side height, Side maxWidth, Side maxHeight, const std::function<QSize()>& own)
{
    const auto held = [](qreal side, const Side& most) { return most ? std::min(side, *most) : side; };
    Shown shown;
    if (width && height) {
        shown = {held(*width, maxWidth), held(*height, maxHeight)};
    } else if (width) {
        shown.width = held(*width, maxWidth);
        if (maxHeight) {
            const QSize size = own();
            if (!size.isEmpty() && *shown.width * size.height() / size.width() > *maxHeight)
                shown.height = maxHeight;
        }
    } else if (height) {
        shown.height = held(*height, maxHeight);
        if (maxWidth) {
            const QSize size = own();
            if (!size.isEmpty() && *shown.height * size.width() / size.height() > *maxWidth)
                shown.width = maxWidth;
        }
    } else if (maxWidth || maxHeight) {
        const QSize size = own();
        if (size.isEmpty())
            return std::nullopt;
        const qreal byWidth = maxWidth ? *maxWidth / size.width() : 1;
        const qreal byHeight = maxHeight ? *maxHeight / size.height() : 1;
        const qreal scale = std::min({byWidth, byHeight, 1.0});
        if (scale == 1)
            return std::nullopt;
        shown = {size.width() * scale, size.height() * scale};
    } else {
        return std::nullopt;
    }
    shown.hidden = (shown.width && *shown.width <= 0) || (shown.height && *shown.height <= 0);
    return shown;
}

} // namespace

QString withPictureSizesOfStyles(const QString& html, const PictureContext& context)
{
    if (!html.contains(QLatin1String("img"), Qt::CaseInsensitive))
        return html;
    CssPictureRules rules;
    {
        HtmlTags tags(html);
        for (HtmlTag tag; tags.next(tag);) {
            if (opensStyleSheet(tag) && sheetIsForTheScreen(tag))
                rules.addSheet(tag.rawText);
        }
    }
    QString out;
    qsizetype copied = 0;
    const QStringView text(html);
    PageTextSizes textSizes;
    HtmlTags tags(html);
    for (HtmlTag tag; tags.next(tag);) {
        const std::optional<PageTextSizes::Element> element = textSizes.take(tag);
        if (!element || !tag.is(u"img"))
            continue;
        const SizesOf of{context.textWidth, element->points * PixelsPerPoint, element->of.root * PixelsPerPoint};
        // Of each property: the sheets', then the picture's own style over them, each where a browser takes it.
        DeclaredSizes declared;
        if (!rules.isEmpty()) {
            const HtmlAttribute* classes = tag.attribute(u"class");
            const HtmlAttribute* id = tag.attribute(u"id");
            declared = rules.of(classes ? classes->value : QStringView(), id ? id->value : QStringView());
        }
        std::array<std::optional<Side>, PicturePropertyCount> sides;
        std::array<bool, PicturePropertyCount> important{};
        for (int p = 0; p < PicturePropertyCount; ++p) {
            if (declared[p]) {
                sides[p] = sideOf(PictureProperty(p), declared[p]->value, of);
                important[p] = sides[p] && declared[p]->important;
            }
        }
        if (const HtmlAttribute* style = tag.attribute(u"style")) {
            for (const CssDeclaration& declaration : cssDeclarationsOf(style->value)) {
                std::optional<PictureProperty> property;
                for (int p = 0; p < PicturePropertyCount && !property; ++p) {
                    static const char16_t* const names[] = {u"width", u"height", u"max-width", u"max-height"};
                    if (isCssProperty(declaration, names[p]))
                        property = PictureProperty(p);
                }
                if (!property)
                    continue;
                const int p = int(*property);
                const std::optional<Side> side = sideOf(*property, declaration.value, of);
                if (side && (declaration.important || !important[p])) {
                    sides[p] = side;
                    important[p] = declaration.important;
                }
            }
        }
        const bool styled =
            std::any_of(sides.cbegin(), sides.cend(), [](const auto& side) { return side.has_value(); });
        if (!styled) {
            // Qt's reader takes a width or height of nothing as none given: a browser shows nothing.
            bool nothing = false;
            for (const HtmlAttribute& attribute : tag.attributes) {
                bool number = false;
                const qreal side = attribute.value.toDouble(&number);
                nothing = nothing || (number && side == 0 &&
                                      (attribute.name.compare(u"width", Qt::CaseInsensitive) == 0 ||
                                       attribute.name.compare(u"height", Qt::CaseInsensitive) == 0));
            }
            if (nothing) {
                out += text.sliced(copied, tag.from - copied);
                copied = tag.to;
            }
            continue;
        }
        // A width or height attribute Qt's reader reads is the side the style does not give.
        std::array<Side, 2> fromAttributes;
        for (const HtmlAttribute& attribute : tag.attributes) {
            const bool width = attribute.name.compare(u"width", Qt::CaseInsensitive) == 0;
            if (!width && attribute.name.compare(u"height", Qt::CaseInsensitive) != 0)
                continue;
            bool number = false;
            const qreal side = attributeText(attribute.value).toDouble(&number);
            if (number)
                fromAttributes[width ? 0 : 1] = side;
        }
        const auto given = [&](PictureProperty property) {
            const std::optional<Side>& side = sides[int(property)];
            return side ? *side : fromAttributes[property == PictureProperty::Width ? 0 : 1];
        };
        const auto most = [&](PictureProperty property) { return sides[int(property)].value_or(Side()); };
        const auto own = [&]() -> QSize {
            const HtmlAttribute* source = nullptr;
            for (const HtmlAttribute& attribute : tag.attributes)
                if (attribute.name.compare(u"src", Qt::CaseInsensitive) == 0 ||
                    attribute.name.compare(u"source", Qt::CaseInsensitive) == 0)
                    source = &attribute;
            return source && context.ownSize ? context.ownSize(attributeText(source->value)) : QSize();
        };
        const Side width = given(PictureProperty::Width);
        const Side height = given(PictureProperty::Height);
        const std::optional<Shown> shown =
            shownOf(width, height, most(PictureProperty::MaxWidth), most(PictureProperty::MaxHeight), own);
        if (shown && shown->hidden) {
            out += text.sliced(copied, tag.from - copied);
            copied = tag.to;
            continue;
        }
        // The sides to write: those worked out, or as the style gives them, where it takes the attribute's place.
        const Side writtenWidth = shown ? shown->width : width;
        const Side writtenHeight = shown ? shown->height : height;
        const bool ownWidth = sides[int(PictureProperty::Width)] || writtenWidth != fromAttributes[0];
        const bool ownHeight = sides[int(PictureProperty::Height)] || writtenHeight != fromAttributes[1];
        if ((!ownWidth && !ownHeight) || !tag.takesAttributes)
            continue;
        if (out.isEmpty())
            out.reserve(html.size() + 256);
        // The tag without the attributes the styles replace, then theirs where Qt's reader reads its attributes.
        for (const HtmlAttribute& attribute : tag.attributes) {
            const bool isWidth = attribute.name.compare(u"width", Qt::CaseInsensitive) == 0;
            const bool isHeight = attribute.name.compare(u"height", Qt::CaseInsensitive) == 0;
            if ((isWidth && ownWidth) || (isHeight && ownHeight)) {
                // A blank in its place keeps what follows it apart from the attribute before it.
                out += text.sliced(copied, attribute.from - copied);
                out += u' ';
                copied = attribute.to;
            }
        }
        out += text.sliced(copied, tag.attributesEnd - copied);
        const auto write = [&out](QLatin1String name, const Side& side) {
            if (side)
                out +=
                    QLatin1Char(' ') + name + QLatin1String("=\"") + QString::number(*side, 'g', 8) + QLatin1Char('"');
        };
        if (ownWidth)
            write(QLatin1String("width"), writtenWidth);
        if (ownHeight)
            write(QLatin1String("height"), writtenHeight);
        copied = tag.attributesEnd;
    }
    if (copied == 0)
        return html;
    out += text.sliced(copied);
    return out;
}

} // namespace rtf
