#pragma once

#include "platform/pictures/PictureDecoder.h"

#include <QByteArray>
#include <QSize>

#include <optional>

namespace pictures {

// What reading a picture takes before a pixel of it is kept.
struct ReadingCost
{
    // As the picture states it: a GIF's is its screen, which every frame is drawn on; an icon's that of the PNG it
    // holds; a JPEG's or PNG's once turned upright.
    QSize size;
    QByteArray format; // "png", "jpeg", "gif", ...
    // Memory its decoder holds beside the pixels kept: the coefficients of a JPEG of several scans, the whole
    // picture for a kind that is only read whole.
    qint64 decoderBytes = 0;
};

// Reads pictures made smaller while they are read, so that a picture that claims a huge size costs the pixels
// kept and little more: JPEG and PNG row by row (libjpeg decodes at an eighth of the size or more), other kinds
// whole and then made smaller a band of rows at a time. The bytes have passed PictureCheck.
class ShrunkReading
{
public:
    // Nothing when the bytes are no picture Qt reads.
    static std::optional<ReadingCost> costOf(const QByteArray& bytes);
    // The picture made `size` large, no larger than its stated size, and upright. JPEG and PNG come in eight bits
    // a channel: Grayscale8 for grey, else RGB32 or, with transparency, ARGB32 premultiplied.
    static Decoded read(const QByteArray& bytes, const ReadingCost& cost, QSize size);
};

// The logical screen of a GIF, which Qt draws every frame of it on; empty for what is too short to be one.
QSize gifScreen(const QByteArray& bytes);

// The PNG an icon or cursor holds as its first picture, the one Qt reads of it, whole, whatever size the icon's
// directory gives it; null when that picture is a bitmap or is not there. It shares the data of `bytes`.
QByteArray iconPng(const QByteArray& bytes);

} // namespace pictures
