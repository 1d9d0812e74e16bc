#pragma once

#include <QImage>
#include <QRandomGenerator>

// A picture with a camera's grain: smooth gradients with five bits of noise in each channel, which PNG cannot
// fold away (a 6000 x 4000 one is about 50 MB as PNG). The same seed gives the same pixels.
inline QImage photoLikePicture(int width, int height, quint32 seed = 1)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        random.fillRange(line, width);
        const quint32 green = quint32(y) * 224 / quint32(height);
        for (int x = 0; x < width; ++x) {
            const quint32 red = quint32(x) * 224 / quint32(width);
            line[x] = 0xFF000000u | ((red << 16 | green << 8 | 96u) + (line[x] & 0x1F1F1Fu));
        }
    }
    return image;
}
