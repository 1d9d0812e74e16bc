// Bodies whose pictures say of themselves what no encoder writes: what opening them costs, beside an ordinary
// progressive photo of the largest size and the check's own cost on a camera's JPEG.
#include "Bench.h"

#include "documents/editor/core/ContentTransfer.h"
#include "documents/editor/core/PictureIntake.h"
#include "platform/pictures/PictureCheck.h"
#include "platform/rtf/RtfReader.h"
#include "support/pictures/ForgedPictures.h"
#include "support/pictures/OfferedElsewhere.h"
#include "support/pictures/PhonePhotos.h"
#include "support/pictures/TestPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace {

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
    missed += !reportMb(QStringLiteral("  peak memory above the body"), peakMb, goalMb);
    return missed;
}

// Takes a picture in as Insert Picture or a paste does, and reports its time and the memory above what was
// resident before; returns the goals missed.
int takeIn(const QString& what, const std::function<documents::IntakeResult(const documents::PictureIntake&)>& intake,
           bool taken, double goalMs, double goalMb)
{
    QTextDocument empty;
    const documents::PictureIntake in(empty);
    const double before = residentMemoryMb();
    resetPeakMemory();
    bool asExpected = true;
    QString outcome;
    const double ms = medianMs(1, [&] {
        const documents::IntakeResult result = intake(in);
        asExpected = result.ok() == taken;
        outcome = result ? QStringLiteral("kept at %1 x %2").arg(result->image.width()).arg(result->image.height())
                         : QStringLiteral("refused: %1").arg(result.errorText());
    });
    const double peakMb = peakMemorySinceResetMb() - before;
    int missed = asExpected ? 0 : 1;
    missed += !reportMs(QStringLiteral("%1 (%2)%3").arg(what, outcome, asExpected ? "" : " MISSED"), ms, goalMs);
    missed += !reportMb(QStringLiteral("  peak memory above the idle program"), peakMb, goalMb);
    return missed;
}

// The bytes of `picture` offered by another program under the name `format`.
std::function<documents::IntakeResult(const documents::PictureIntake&)> offered(const QString& format,
                                                                                const QByteArray& picture)
{
    return [=](const documents::PictureIntake& in) { return in.fromMimeData(OfferedElsewhere(format, picture)); };
}

std::function<documents::IntakeResult(const documents::PictureIntake&)> file(const QByteArray& picture)
{
    return [=](const documents::PictureIntake& in) { return in.fromBytes(picture); };
}

// A picture the check refuses, carried where the check once did not look: a page's address spelt otherwise, and
// picture formats of other names. Returns the goals missed.
int steppedAround()
{
    int missed = 0;
    const QByteArray scans = forged::manyScanJpeg(8192, 6144, 2000);
    // The spellings Qt's decoder reads and the check once did not: a capital BASE64, a blank before the comma,
    // the comma escaped.
    const char* const spellings[][2] = {
        {";BASE64,", ";BASE64,"}, {";base64 ,", ";base64 ,"}, {";base64%2C", ";base64 and an escaped comma"}};
    for (const auto& [spelling, named] : spellings) {
        const QString html = QStringLiteral("<p>seen</p><p><img src=\"data:image/jpeg%1%2\"></p>")
                                 .arg(QLatin1String(spelling), QString::fromLatin1(scans.toBase64()));
        qsizetype shown = 0;
        const double ms = medianMs(1, [&] {
            QTextDocument pasted;
            documents::readStorable(html, {}, pasted);
            shown = picturesOf(pasted).size();
        });
        missed += shown == 0 ? 0 : 1;
        missed += !reportMs(QStringLiteral("paste a page with a JPEG of 2,000 scans (%1 KB) written %2%3")
                                .arg(scans.size() / 1024)
                                .arg(QLatin1String(named), shown == 0 ? "" : " (shown MISSED)"),
                            ms, 100);
    }
    for (const QString& name : {QStringLiteral("image/jpg"), QStringLiteral("image/bmp")})
        missed +=
            takeIn(QStringLiteral("the same JPEG offered as %1").arg(name), offered(name, scans), false, 100, 600);
    return missed;
}

// Pastes `html`, whose pictures the check refuses, and reports its time and the memory above what was resident
// before; returns the goals missed.
int pasteHtml(const QString& what, const QString& html, double goalMs = 100, double goalMb = 600)
{
    qsizetype shown = 0;
    const double before = residentMemoryMb();
    resetPeakMemory();
    const double ms = medianMs(1, [&] {
        QTextDocument pasted;
        documents::readStorable(html, {}, pasted);
        shown = picturesOf(pasted).size();
    });
    const double peakMb = peakMemorySinceResetMb() - before;
    int missed = shown == 0 ? 0 : 1;
    missed += !reportMs(QStringLiteral("%1%2").arg(what, shown == 0 ? "" : " (shown MISSED)"), ms, goalMs);
    missed += !reportMb(QStringLiteral("  peak memory above the idle program"), peakMb, goalMb);
    return missed;
}

// Pastes a page of one picture at `address`, which the check refuses; returns the goals missed.
int pastePage(const QString& what, const QString& address, double goalMs = 100, double goalMb = 600)
{
    return pasteHtml(what, QStringLiteral("<p>seen</p><p><img src=\"%1\"></p>").arg(address), goalMs, goalMb);
}

// Small files that claim huge sizes. Returns the goals missed.
int claimingHugeSizes()
{
    int missed = 0;
    missed += takeIn(QStringLiteral("a baseline JPEG claiming 26947 x 17232"),
                     file(forged::claimingJpeg(26947, 17232, 3)), true, 3000, 600);
    missed += takeIn(QStringLiteral("a grey JPEG claiming 65000 x 65000"), file(forged::claimingJpeg(65000, 65000, 1)),
                     true, 3000, 600);
    missed += takeIn(QStringLiteral("a zero-filled PNG, RGBA 16384 x 8192"),
                     file(forged::zeroFilledPng(16384, 8192, 6, 8)), true, 3000, 600);
    missed += takeIn(QStringLiteral("a zero-filled PNG, 16-bit grey 16384 x 8192"),
                     file(forged::zeroFilledPng(16384, 8192, 0, 16)), true, 3000, 600);
    missed += takeIn(QStringLiteral("an RLE8 bitmap claiming 16384 x 8192"),
                     file(forged::claimingRleBitmap(16384, 8192)), true, 3000, 600);
    missed += takeIn(QStringLiteral("a GIF with an 8000 x 8000 screen"), file(forged::gifWithScreen(8000, 8000)), true,
                     3000, 600);
    missed += takeIn(QStringLiteral("a GIF of 11000 x 11000 pasted as image/gif"),
                     offered(QStringLiteral("image/gif"), forged::gifWithScreen(11000, 11000)), false, 3000, 600);
    missed += takeIn(QStringLiteral("an icon of 16 x 16 holding an RGBA PNG of 11000 x 11000"),
                     file(forged::iconHolding({forged::zeroFilledPng(11000, 11000, 6, 8)})), true, 3000, 600);
    const QByteArray packed = forged::gzipped(forged::drawing(64 << 20));
    missed += takeIn(QStringLiteral("a compressed drawing of %1 KB that unpacks to 64 MB").arg(packed.size() / 1024),
                     file(packed), false, 3000, 600);
    missed += takeIn(QStringLiteral("the same pasted as image/png"), offered(QStringLiteral("image/png"), packed),
                     false, 3000, 600);
    missed += takeIn(
        QStringLiteral("the same pasted as image/svg+xml"),
        [=](const documents::PictureIntake& in) {
            QMimeData drawing;
            drawing.setData(QStringLiteral("image/svg+xml"), packed);
            return in.fromMimeData(drawing);
        },
        false, 3000, 600);
    missed += pastePage(QStringLiteral("the same in a page's data: address"),
                        QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(packed.toBase64()));
    return missed;
}

// Inputs that once reached costs in our own code: a walk over every chunk a PNG's zeros read as, a search for the
// end of every comment a style opens, a file of the system that says it is empty and never ends. Returns the goals
// missed.
int costsOfOurOwn(const QString& workDir)
{
    int missed = 0;
    const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    missed += takeIn(QStringLiteral("a PNG signature and 64 MB of zeros, from its file"),
                     file(signature + QByteArray(64 << 20, '\0')), false, 100, 16);
    // The file holds the signature, and is empty past it: it takes no room on the disk.
    const QString sparse = workDir + QStringLiteral("/zeros.png");
    QFile zeros(sparse);
    if (zeros.open(QIODevice::WriteOnly) && zeros.write(signature) == signature.size() && zeros.resize(255 << 20)) {
        zeros.close();
        // What is left is the reading of its 255 MB, which a picture may have.
        missed += pastePage(QStringLiteral("paste a page naming a sparse file of 255 MB of that kind"),
                            QUrl::fromLocalFile(sparse).toString(), 3000, 300);
        QFile::remove(sparse);
    } else {
        reportLine(QStringLiteral("the sparse file could not be made: MISSED"));
        ++missed;
    }
    const QString comments =
        QStringLiteral("<style>%1</style><p>seen</p>").arg(QStringLiteral("<!--").repeated(100000));
    missed += pasteHtml(QStringLiteral("paste a page whose style opens 100,000 comments (400 KB)"), comments, 1000);
    QString pagemap;
    for (int i = 0; i < 10; ++i)
        pagemap += QStringLiteral("<p><img src=\"file:///proc/self/pagemap?%1\"></p>").arg(i);
    missed += pasteHtml(QStringLiteral("paste a page naming /proc/self/pagemap ten times (?0 to ?9)"),
                        QStringLiteral("<p>seen</p>") + pagemap, 100, 16);
    return missed;
}

// A phone's photos, whose tag says to turn them a quarter: the pixels are turned once decoded, and a copy of them
// is made as they are. Returns the goals missed.
int phonePhotos(int repeats)
{
    int missed = 0;
    const QByteArray turned = phone::withSegments(jpegOf(largestPhoto().scaled(6000, 4000), false),
                                                  phone::exifSegment({phone::orientationEntry(6)}));
    missed += takeIn(QStringLiteral("a 24-megapixel phone photo tagged to turn a quarter (%1 MB), from its file")
                         .arg(turned.size() >> 20),
                     file(turned), true, 1000, 366);
    missed += open(QStringLiteral("a body holding it"), bodyOf("jpegblip", turned, 1), repeats, true, 1000, 366);
    const QByteArray progressive =
        phone::withSegments(jpegOf(largestPhoto(), true), phone::exifSegment({phone::orientationEntry(6)}));
    missed += open(QStringLiteral("a body holding a progressive 50-megapixel photo tagged the same"),
                   bodyOf("jpegblip", progressive, 1), repeats, true, 3000, 600);
    return missed;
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
    missed += steppedAround();
    missed += claimingHugeSizes();
    missed += phonePhotos(repeats);
    missed += costsOfOurOwn(options.workDir);
    return missed;
}

BenchRegistration registration(QStringLiteral("pictures"), runForgedPictures);

} // namespace
