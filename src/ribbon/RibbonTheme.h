#pragma once

#include "ribbon/Element.h"
#include "ribbon/RibbonError.h"

#include <QImage>
#include <QString>
#include <QVariant>

#include <optional>

namespace ribbon {

class ElementScene;
class RibbonModel;

// Where the pictures of the three sets come from. Injected so that tests can give every id its own colour.
class ThemePictureSource
{
public:
    virtual ~ThemePictureSource() = default;
    // Picture `id` (101 to 140) of the set `format` ("BLACK", "BLUE" or "SILVER").
    virtual base::Result<QImage, RibbonError> LoadResPicture(int id, const QString& format) const = 0;
};

// The sets compiled into the program (resources/ribbon/<FORMAT>/<id>.png).
class ResourceThemePictures final : public ThemePictureSource
{
public:
    base::Result<QImage, RibbonError> LoadResPicture(int id, const QString& format) const override;
};

// The six text colours of a theme, in the order a theme sets them.
struct ThemeColors
{
    QColor title;
    QColor title2;
    QColor catCaption;
    QColor tabFore;
    QColor tabSelFore;
    LabelColor buttonCaption;
};

struct ThemeChoice
{
    QString format;
    std::optional<ThemeColors> colors; // none: every colour keeps its value
};

// 0 black, 1 blue, 2 silver, numbers written as text included; any other value takes the black pictures and
// leaves the colours alone (the classic mode's "10" among them).
ThemeChoice chooseTheme(const QVariant& iTema);

// Sets the colours, then loads pictures 101 to 140 into every element that shows them, created ones as well as
// the templates. Stops at the first picture that cannot be had; what was set before it stays.
RibbonResult applyTheme(const ThemeChoice& choice, const ThemePictureSource& source, ElementScene& scene,
                        RibbonModel& model);

} // namespace ribbon
