#pragma once

#include <QImage>

// A picture whose every pixel tells its coordinates: red = x, green = y.
inline QImage coordinatePicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, 0x40));
    return image;
}
