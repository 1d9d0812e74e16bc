// Bodies whose pictures say of themselves what no encoder writes: what opening them costs, beside an ordinary
// progressive photo of the largest size and the check's own cost on a camera's JPEG.
#include "Bench.h"

#include "platform/pictures/PictureCheck.h"
#include "platform/rtf/RtfReader.h"
#include "support/pictures/ForgedPictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTextDocument>

#include <algorithm>

namespace {

QByteArray bodyOf(const QByteArray& kind, const QByteArray& picture, int copies)
{
    QByteArray body("{\\rtf1 seen");
    for (int i = 0; i < copies; ++i)
        body += "{\\pict\\" + kind + " " + picture.toHex() + "}";
    return body + "}";
}

QByteArray jpegOf(const QImage& image, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// Soft light and grain over the largest picture a body holds, as a camera makes it.
QImage largestPhoto()
{
    QImage picture(8192, 6144, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int grain = (x * 7 + y * 13) % 17;
            row[x] = qRgb(40 + x / 64 + grain, 60 + y / 48 + grain / 2, 150 - y / 64 + grain);
        }
    }
    return picture;
}

// Opens `body` and reports its time and the memory above what was resident before; returns the goals missed.
int open(const QString& what, const QByteArray& body, int repeats, bool whole, double goalMs, double goalMb)
{
    bool asExpected = true;
    const double before = residentMemoryMb();
    resetPeakMemory();
    const double ms = medianMs(repeats, [&] {
        QTextDocument document;
        const rtf::ReadResult read = rtf::RtfReader::read(body, document);
        asExpected = asExpected && read && read->complete == whole;
    });
    const double peakMb = peakMemorySinceResetMb() - before;
    int missed = asExpected ? 0 : 1;
    if (!asExpected)
        reportLine(QStringLiteral("%1: %2 MISSED").arg(what, whole ? "not read whole" : "not left out"));
    missed += !reportMs(QStringLiteral("%1 (%2 KB)").arg(what).arg(body.size() / 1024), ms, goalMs);
    const bool small = peakMb <= goalMb;
    reportLine(QStringLiteral("  peak memory above the body: %1 MB (goal <= %2 MB)%3")
                   .arg(peakMb, 0, 'f', 0)
                   .arg(goalMb, 0, 'f', 0)
                   .arg(small ? "" : " MISSED"));
    return missed + (small ? 0 : 1);
}

int runForgedPictures(const BenchOptions& options)
{
    const int repeats = std::clamp(options.repeats, 1, 3);
    int missed = 0;
    const QByteArray claiming = forged::greyPixelPng({forged::textClaimingTwoGigabytes()});
    missed += open(QStringLiteral("ten 1 x 1 PNGs whose notes claim 2 GB each"), bodyOf("pngblip", claiming, 10),
                   repeats, false, 50, 16);
    const QByteArray noted = forged::greyPixelPng(QByteArrayList(100, forged::packedNote("Comment", 7 << 20)));
    missed += open(QStringLiteral("a 1 x 1 PNG whose notes unpack to 700 MB"), bodyOf("pngblip", noted, 1), repeats,
                   false, 100, 32);
    for (const int scans : {1000, 5000}) {
        missed += open(QStringLiteral("a 50-megapixel JPEG of %1 nearly empty scans").arg(scans),
                       bodyOf("jpegblip", forged::manyScanJpeg(8192, 6144, scans), 1), repeats, false, 50, 16);
    }

    const QImage photo = largestPhoto();
    const QByteArray progressive = jpegOf(photo, true);
    // The decoder keeps every coefficient of a progressive picture while it reads it: about 300 MB here.
    missed += open(QStringLiteral("an ordinary progressive 50-megapixel photo"), bodyOf("jpegblip", progressive, 1),
                   repeats, true, 3000, 600);

    const QByteArray camera = jpegOf(photo.scaled(6000, 4000), false);
    const double checkMs =
        medianMs(std::max(repeats, 3), [&] { static_cast<void>(pictures::PictureCheck::check(camera)); });
    missed += !reportMs(QStringLiteral("the check of a 24-megapixel camera JPEG (%1 MB)").arg(camera.size() >> 20),
                        checkMs, 30);
    return missed;
}

BenchRegistration registration(QStringLiteral("pictures"), runForgedPictures);

} // namespace
