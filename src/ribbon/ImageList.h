#pragma once

#include <QImage>
#include <QList>

#include <optional>

namespace ribbon {

// The host's list of pictures, read by 1-based number as the building calls and `Icon` name them.
class ImageList
{
public:
    ImageList() = default;
    explicit ImageList(QList<QImage> pictures)
        : m_pictures(std::move(pictures))
    {
    }

    int count() const { return int(m_pictures.size()); }
    std::optional<QImage> picture(int number) const
    {
        if (number < 1 || number > count())
            return std::nullopt;
        return m_pictures.at(number - 1);
    }

private:
    QList<QImage> m_pictures;
};

// The main window's 37 ribbon pictures (resources/ribbon/host): 1 the logo, then the command pictures.
ImageList hostImageList();

} // namespace ribbon
