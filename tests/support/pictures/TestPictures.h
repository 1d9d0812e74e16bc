#pragma once

#include "platform/rtf/RtfReader.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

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

// A picture of eight bits a pixel whose colour table starts with black and white, as a scan or a GIF's often
// does, and goes on in colours.
inline QImage blackWhiteAndColours(int width, int height)
{
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> colours{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    for (int i = 2; i < 256; ++i)
        colours << qRgb(i, 255 - i, (i * 7) & 255);
    image.setColorTable(colours);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint((x / 4 + y / 4) & 255));
    return image;
}

// `image` in a file format ("png", "jpeg", "bmp").
inline QByteArray encodedPicture(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A body of a word and `copies` of `picture`, stored as `kind` ("pngblip", "jpegblip").
inline QByteArray bodyOf(const QByteArray& kind, const QByteArray& picture, int copies)
{
    QByteArray body("{\\rtf1 seen");
    for (int i = 0; i < copies; ++i)
        body += "{\\pict\\" + kind + " " + picture.toHex() + "}";
    return body + "}";
}

// The names of the pictures of `document`, one for each place, in the order of the text.
inline QStringList pictureNames(const QTextDocument& document)
{
    QStringList out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                for (int i = 0; i < it.fragment().length(); ++i)
                    out << f.toImageFormat().name();
        }
    }
    return out;
}

// The pixels of the pictures of `document`, in the order of the text.
inline QList<QImage> picturesOf(const QTextDocument& document)
{
    QList<QImage> out;
    for (const QString& name : pictureNames(document))
        out << document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    return out;
}

// The pictures of a stored body read again: all of them, or none when it does not read whole.
inline QList<QImage> picturesReadBack(const QString& body)
{
    QTextDocument read;
    const rtf::ReadResult result = rtf::RtfReader::read(body, read);
    if (!result || !result->complete)
        return {};
    return picturesOf(read);
}
