// A 24-megapixel photo in a document: what taking it in, opening the document and saving it cost in time and memory.
#include "bench_rtf_pictures.h"
#include "Bench.h"

#include "documents/editor/core/ContentTransfer.h"
#include "documents/editor/core/PictureIntake.h"
#include "platform/rtf/DocumentBody.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// A camera's picture: soft light across the frame and a sensor's grain in every pixel.
QImage cameraPicture()
{
    QImage picture(6000, 4000, QImage::Format_RGB32);
    QRandomGenerator grain(24);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int noise = int(grain.bounded(24));
            row[x] = qRgb(40 + x / 40 + noise, 60 + y / 30 + noise / 2, 150 - y / 40 + noise);
        }
    }
    return picture;
}

QByteArray jpegOf(const QImage& picture)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "jpeg", 90);
    return jpeg;
}

// The stored body of a document that holds `taken` after a line of text.
QString storedBody(const documents::TakenPicture& taken)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("A day at the coast "));
    cursor.insertImage(documents::addPicture(document, taken));
    return rtf::DocumentBody::forSave(document, true).value_or(QString());
}

// The time of `step` and the memory it took above what was resident before it.
struct Cost
{
    double ms = 0;
    double peakMb = 0;
};

Cost costOf(int repeats, const std::function<void()>& step)
{
    const double before = residentMemoryMb();
    resetPeakMemory();
    Cost cost;
    cost.ms = medianMs(repeats, step);
    cost.peakMb = peakMemorySinceResetMb() - before;
    return cost;
}

// Open and save of one stored body; returns the goals missed.
int openAndSave(const QString& what, const QString& stored, int repeats, double openGoalMs, double saveGoalMs)
{
    reportLine(QStringLiteral("%1: stored body %2 MB").arg(what).arg(stored.size() / 1e6, 0, 'f', 1));
    bool whole = true;
    const Cost open = costOf(repeats, [&] {
        QTextDocument document;
        const rtf::ReadResult read = rtf::DocumentBody::load(stored, document);
        whole = whole && read && read->complete;
    });
    QTextDocument opened;
    static_cast<void>(rtf::DocumentBody::load(stored, opened));
    bool same = true;
    const Cost save = costOf(repeats, [&] { same = same && rtf::DocumentBody::forSave(opened, true) == stored; });

    int missed = 0;
    if (!whole || !same) {
        reportLine(QStringLiteral("  the body did not read back whole, or saved differently MISSED"));
        ++missed;
    }
    missed += !reportMs(QStringLiteral("  open"), open.ms, openGoalMs);
    missed += !reportMs(QStringLiteral("  save"), save.ms, saveGoalMs);
    reportLine(QStringLiteral("  peak memory above the stored body: open %1 MB, save %2 MB")
                   .arg(open.peakMb, 0, 'f', 0)
                   .arg(save.peakMb, 0, 'f', 0));
    return missed;
}

} // namespace

int runRtfPictures(const BenchOptions& options)
{
    const int repeats = std::clamp(options.repeats, 1, 3);
    const QImage picture = cameraPicture();
    const QByteArray jpeg = jpegOf(picture);
    QTextDocument empty;
    const documents::PictureIntake intake(empty);

    int missed = 0;
    bool taken = true;
    const Cost pasted = costOf(1, [&] { taken = taken && intake.fromImage(picture).ok(); });
    const Cost inserted = costOf(repeats, [&] { taken = taken && intake.fromBytes(jpeg).ok(); });
    const documents::IntakeResult asPng = intake.fromImage(picture);
    const documents::IntakeResult asJpeg = intake.fromBytes(jpeg);
    if (!taken || !asPng || !asJpeg) {
        reportLine(QStringLiteral("24-megapixel photo: not taken in MISSED"));
        return 1;
    }
    reportLine(QStringLiteral("24-megapixel photo (6000 x 4000): %1 MB as JPEG, %2 MB as PNG")
                   .arg(jpeg.size() / 1e6, 0, 'f', 1)
                   .arg(asPng->encoded.bytes.size() / 1e6, 0, 'f', 1));
    missed += !reportMs(QStringLiteral("take in its pixels, pasted (made into PNG once)"), pasted.ms, 15000);
    missed += !reportMs(QStringLiteral("take in its JPEG file (kept as it is)"), inserted.ms, 1000);
    reportLine(QStringLiteral("  peak memory: pasted %1 MB, JPEG file %2 MB")
                   .arg(pasted.peakMb, 0, 'f', 0)
                   .arg(inserted.peakMb, 0, 'f', 0));

    missed += openAndSave(QStringLiteral("document with the photo as JPEG"), storedBody(*asJpeg), repeats, 1000, 250);
    missed += openAndSave(QStringLiteral("document with the photo as PNG"), storedBody(*asPng), repeats, 3000, 1000);
    return missed;
}
