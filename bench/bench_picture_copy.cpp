// A body with a 24-megapixel photo copied and pasted as the editor does it: the copy's rich text made for the
// clipboard, and the paste read from it into another document, the photo kept in its own JPEG bytes.
#include "Bench.h"

#include "documents/editor/core/ContentTransfer.h"
#include "documents/editor/core/PictureIntake.h"
#include "documents/editor/core/SelectionCopy.h"
#include "platform/pictures/PictureBytes.h"
#include "platform/rtf/LongListDocument.h"
#include "support/pictures/TestPictures.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace {

// The bytes the one picture of `document` is kept in.
QByteArray keptBytes(const QTextDocument& document)
{
    const QString name = pictureNames(document).value(0);
    const QImage image = document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    return pictures::PictureBytes::of(document, name, image).value_or(pictures::EncodedPicture{}).bytes;
}

int runPictureCopy(const BenchOptions& options)
{
    const int repeats = std::clamp(options.repeats, 1, 3);
    const QByteArray jpeg = encodedPicture(photoLikePicture(6000, 4000), "jpeg");
    rtf::LongListDocument source;
    QTextCursor at(&source);
    at.insertText(QStringLiteral("A day at the coast "));
    const documents::IntakeResult taken = documents::PictureIntake(source).fromBytes(jpeg);
    if (!taken) {
        reportLine(QStringLiteral("copy and paste of a 24-megapixel photo: not taken in MISSED"));
        return 1;
    }
    at.insertImage(documents::addPicture(source, *taken));
    reportLine(
        QStringLiteral("copy and paste of a body with a 24-megapixel JPEG (%1 MB)").arg(jpeg.size() / 1e6, 0, 'f', 1));
    QTextCursor all(&source);
    all.select(QTextCursor::Document);
    QByteArray rtf;
    const double copyMs =
        medianMs(repeats, [&] { rtf = documents::copySelection(all)->data(QStringLiteral("text/rtf")); });

    bool same = true;
    const double pasteMs = medianMs(repeats, [&] {
        QTextDocument storable;
        static_cast<void>(documents::readStorable(QString(), rtf, storable));
        rtf::LongListDocument target;
        QTextCursor caret(&target);
        documents::insertDocument(caret, storable);
        same = same && keptBytes(target) == jpeg;
    });
    int missed = 0;
    missed += !reportMs(QStringLiteral("  copy (its rich text made for the clipboard)"), copyMs, 1000);
    missed += !reportMs(QStringLiteral("  paste (read and inserted)"), pasteMs, 1000);
    if (!same) {
        reportLine(QStringLiteral("  the pasted photo is not the same JPEG MISSED"));
        ++missed;
    }

    // As a browser's copy and our own copy's page carry it: in the page itself.
    const QString page = QStringLiteral("<p>A day at the coast <img src=\"data:image/jpeg;base64,%1\"></p>")
                             .arg(QString::fromLatin1(jpeg.toBase64()));
    bool pageSame = true;
    double pagePeakMb = 0;
    const double pagePasteMs = medianMs(repeats, [&] {
        resetPeakMemory();
        const double before = residentMemoryMb();
        QTextDocument storable;
        static_cast<void>(documents::readStorable(page, {}, storable));
        rtf::LongListDocument target;
        QTextCursor caret(&target);
        documents::insertDocument(caret, storable);
        pageSame = pageSame && keptBytes(target) == jpeg;
        pagePeakMb = std::max(pagePeakMb, peakMemorySinceResetMb() - before);
    });
    missed += !reportMs(QStringLiteral("  paste of a page holding the photo in a data: address"), pagePasteMs, 1000);
    // The photo's pixels are 92 MB.
    missed += !reportMb(QStringLiteral("  peak memory above what was resident, that paste"), pagePeakMb, 366);
    if (!pageSame) {
        reportLine(QStringLiteral("  the photo pasted in a page is not the same JPEG MISSED"));
        ++missed;
    }

    // A picture the body keeps no bytes for (pasted pixels of old, a bitmap of a stored body) is offered as PNG
    // when the copy is a selection of it alone, made when a clipboard manager or a paste asks for it.
    rtf::LongListDocument pixelsOnly;
    QTextCursor(&pixelsOnly).insertImage(documents::addPicture(pixelsOnly, photoLikePicture(6000, 4000)));
    QTextCursor picture(&pixelsOnly);
    picture.select(QTextCursor::Document);
    qsizetype pngBytes = 0;
    const double pngMs = medianMs(
        repeats, [&] { pngBytes = documents::copySelection(picture)->data(QStringLiteral("image/png")).size(); });
    missed +=
        !reportMs(QStringLiteral("  image/png of a selection of one 24-megapixel picture kept as pixels only (%1 MB)")
                      .arg(pngBytes / 1e6, 0, 'f', 1),
                  pngMs, 1000);
    return missed;
}

BenchRegistration registration(QStringLiteral("pictures"), runPictureCopy);

} // namespace
