// Pages whose pictures are named many times: one picture in fifty places, pasted and the body it makes opened
// again, and a file of the system named under ten spellings.
#include "Bench.h"

#include "documents/editor/core/ContentTransfer.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "support/pictures/TestPictures.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int Places = 50;

// How many places show a picture, and how many pictures they show.
QString placesShown(const QTextDocument& document)
{
    const QStringList names = pictureNames(document);
    return QStringLiteral("%1 places, %2 picture(s)")
        .arg(names.size())
        .arg(QSet<QString>(names.cbegin(), names.cend()).size());
}

int onePictureInFiftyPlaces(int repeats)
{
    QTemporaryDir folder;
    const QByteArray jpeg = encodedPicture(photoLikePicture(2000, 1500), "jpeg");
    QFile file(folder.filePath(QStringLiteral("photo.jpg")));
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) {
        reportLine(QStringLiteral("paste a page of one picture in %1 places: no file MISSED").arg(Places));
        return 1;
    }
    file.close();
    QString html = QStringLiteral("<p>The coast</p>");
    for (int i = 0; i < Places; ++i)
        html += QStringLiteral("<p>Place %1 <img src=\"%2\" width=\"400\"></p>")
                    .arg(i)
                    .arg(QUrl::fromLocalFile(file.fileName()).toString());

    QString shown;
    QString body;
    double before = residentMemoryMb();
    resetPeakMemory();
    const double pasteMs = medianMs(repeats, [&] {
        QTextDocument storable;
        static_cast<void>(documents::readStorable(html, {}, storable));
        rtf::LongListDocument target;
        QTextCursor caret(&target);
        documents::insertDocument(caret, storable);
        shown = placesShown(target);
    });
    const double pasteMb = peakMemorySinceResetMb() - before;
    {
        QTextDocument storable;
        static_cast<void>(documents::readStorable(html, {}, storable));
        body = rtf::RtfWriter::write(storable);
    }
    int missed = 0;
    missed += !reportMs(QStringLiteral("paste a page naming one 2000 x 1500 photo (its JPEG of %1 MB) in %2 places: %3")
                            .arg(jpeg.size() / 1e6, 0, 'f', 1)
                            .arg(Places)
                            .arg(shown),
                        pasteMs, 1000);
    // The photo's pixels are 12 MB; each place's bytes are written into the body again.
    missed += !reportMb(QStringLiteral("  peak memory above what was resident, that paste"), pasteMb, 366);

    before = residentMemoryMb();
    resetPeakMemory();
    const double openMs = medianMs(repeats, [&] {
        QTextDocument opened;
        static_cast<void>(rtf::RtfReader::read(body, opened));
        shown = placesShown(opened);
    });
    const double openMb = peakMemorySinceResetMb() - before;
    missed +=
        !reportMs(QStringLiteral("  the body it makes (%1 MB) opened: %2").arg(body.size() / 1e6, 0, 'f', 1).arg(shown),
                  openMs, 1000);
    missed += !reportMb(QStringLiteral("  peak memory above the body"), openMb, 366);
    return missed;
}

// A file of the system that says it is empty and never ends, named under ten spellings of its address.
int oneFileUnderTenSpellings()
{
    QString html = QStringLiteral("<p>seen</p>");
    for (int i = 0; i < 10; ++i)
        html += QStringLiteral("<img src=\"file:///proc/self/pagemap?%1\">").arg(i);
    const double before = residentMemoryMb();
    resetPeakMemory();
    const double ms = medianMs(1, [&] {
        QTextDocument pasted;
        static_cast<void>(documents::readStorable(html, {}, pasted));
    });
    const double peakMb = peakMemorySinceResetMb() - before;
    // One read of the most a picture file may hold is what is left of it here.
    int missed = !reportMs(QStringLiteral("paste a page naming /proc/self/pagemap under ten spellings"), ms, 5000);
    missed += !reportMb(QStringLiteral("  peak memory above the idle program"), peakMb, 600);
    return missed;
}

int runPagePictures(const BenchOptions& options)
{
    const int repeats = std::clamp(options.repeats, 1, 3);
    return onePictureInFiftyPlaces(repeats) + oneFileUnderTenSpellings();
}

BenchRegistration registration(QStringLiteral("pictures"), runPagePictures);

} // namespace
