/*
 * Turns the host's theme value into a picture set name and optional colours, then applies them:
 * the colours go to the title, caption and tab labels and to the model's tab colours, and each
 * picture listed in ThemePictureEntries is loaded and set on every existing element of its name.
 * applyTheme stops at the first picture that cannot be loaded, so colours and any pictures already
 * set stay changed.
 */
#include "ribbon/RibbonTheme.h"

#include "ribbon/ElementScene.h"
#include "ribbon/RibbonModel.h"
#include "ribbon/ThemePictureTable.h"

namespace ribbon {

base::Result<QImage, RibbonError> ResourceThemePictures::LoadResPicture(int id, const QString& format) const
{
    // Path from set and id: set "BLUE" and id 7 give ":/ribbon/BLUE/7.png".
    const QString path = QStringLiteral(":/ribbon/%1/%2.png").arg(format).arg(id);
    QImage picture(path);
    if (picture.isNull())
        return base::Failure<RibbonError>{RibbonError::ThemePictureMissing,
                                          QStringLiteral("No picture %1 in the set %2.").arg(id).arg(format)};
    return picture;
}

ThemeChoice chooseTheme(const QVariant& iTema)
{
    bool isNumber = false;
    // A string is parsed as a number and other values converted; text that is not a number leaves
    // isNumber false.
    const double number =
        iTema.typeId() == QMetaType::QString ? iTema.toString().toDouble(&isNumber) : iTema.toDouble(&isNumber);
    if (isNumber && number == 0)
        return {QStringLiteral("BLACK"),
                ThemeColors{QColor(255, 255, 255), QColor(138, 209, 255), QColor(255, 255, 255), QColor(255, 255, 255),
                            QColor(0, 0, 0), LabelColor::systemWindowText()}};
    if (isNumber && number == 1)
        return {QStringLiteral("BLUE"),
                ThemeColors{QColor(105, 112, 121), QColor(62, 106, 184), QColor(62, 106, 184), QColor(21, 66, 139),
                            QColor(21, 66, 139), LabelColor::of(QColor(21, 66, 139))}};
    if (isNumber && number == 2)
        return {QStringLiteral("SILVER"),
                ThemeColors{QColor(92, 98, 106), QColor(62, 106, 184), QColor(92, 98, 106), QColor(92, 98, 106),
                            QColor(92, 98, 106), LabelColor::of(QColor(92, 98, 106))}};
    // Any other value, such as 3, 1.5 or "abc", picks the BLACK pictures with no colours, so the
    // current colours stay.
    return {QStringLiteral("BLACK"), std::nullopt};
}

namespace {

void applyColors(const ThemeColors& colors, ElementScene& scene, RibbonModel& model)
{
    scene.at(El::Titulo).color = LabelColor::of(colors.title);
    scene.at(El::Titulo2).color = LabelColor::of(colors.title2);
    for (int i = 0, last = scene.upperBound(El::Cat_Caption); i <= last; ++i) {
        if (Element* caption = scene.find(El::Cat_Caption, i))
            caption->color = LabelColor::of(colors.catCaption);
    }
    // The model keeps the tab colours so later tab clicks use them.
    model.TabForeColor = colors.tabFore;
    model.TabSelForeColor = colors.tabSelFore;
    for (int i = 0, last = scene.upperBound(El::Tab_caption); i <= last; ++i) {
        if (Element* caption = scene.find(El::Tab_caption, i))
            caption->color = LabelColor::of(scene.isVisible(El::Tab_center, i) ? colors.tabSelFore : colors.tabFore);
    }
    for (int i = 0, last = scene.upperBound(El::Button_Caption); i <= last; ++i) {
        if (Element* caption = scene.find(El::Button_Caption, i))
            caption->color = colors.buttonCaption;
    }
}

} // namespace

RibbonResult applyTheme(const ThemeChoice& choice, const ThemePictureSource& source, ElementScene& scene,
                        RibbonModel& model)
{
    if (choice.colors)
        applyColors(*choice.colors, scene, model);
    for (const ThemePictureEntry& entry : ThemePictureEntries) {
        auto picture = source.LoadResPicture(entry.id, choice.format);
        // Returns the source's error at the first missing picture; the elements of later entries
        // keep their old pictures.
        if (!picture)
            return base::Failure<RibbonError>{picture.kind(), picture.errorText()};
        // Elements made before the change take the new set too, the quick-access frames among them.
        for (int i = 0, last = scene.upperBound(entry.element); i <= last; ++i)
            scene.setPicture(entry.element, i, *picture);
    }
    return {};
}

} // namespace ribbon
