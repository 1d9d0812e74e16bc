/*
 * Loads resources 01.png to 37.png in order, so picture number n reads file n.
 */
#include "ribbon/ImageList.h"

#include <QString>

namespace ribbon {

ImageList hostImageList()
{
    QList<QImage> pictures;
    for (int number = 1; number <= 37; ++number)
        pictures.append(QImage(QStringLiteral(":/ribbon/host/%1.png").arg(number, 2, 10, QLatin1Char('0'))));
    return ImageList(std::move(pictures));
}

} // namespace ribbon
