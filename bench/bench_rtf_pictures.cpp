// A 24-megapixel photo in a document: what taking it in, saving it into the library and opening it again cost in
// time and memory.
#include "bench_rtf_pictures.h"
#include "Bench.h"

#include "documents/editor/core/ContentTransfer.h"
#include "documents/editor/core/PictureIntake.h"
#include "platform/pictures/PictureDrawing.h"
#include "platform/rtf/DocumentBody.h"
#include "platform/rtf/ListLayout.h"
#include "store/Categories.h"
#include "store/Documents.h"
#include "store/Lookups.h"
#include "support/library/StoreFixture.h"
#include "support/pictures/TestPictures.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>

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
    return QString::fromUtf8(rtf::DocumentBody::forSave(document, true).value_or(QByteArray()));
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

// Open and save of one stored body, as the RTF engine does them; returns the goals missed.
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
    const QByteArray storedBytes = stored.toUtf8();
    const Cost save = costOf(repeats, [&] { same = same && rtf::DocumentBody::forSave(opened, true) == storedBytes; });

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

// A document in the library, saved and opened as the editor does it: the body written and stored with its
// search text, read back and shown.
class LibraryDocument
{
public:
    LibraryDocument()
    {
        if (!m_store.ok())
            return;
        const auto big = store::AddClass(QStringLiteral("Photos"), QString());
        const auto small = big ? store::AddSmallClass(big->Class_ID, QStringLiteral("Coast"), QString())
                               : store::StoreResult<store::SmallClassInfo>(big.error());
        if (!small)
            return;
        m_request.classId = big->Class_ID;
        m_request.smallClassId = small->SmallClass_ID;
        m_request.title = QStringLiteral("A day at the coast");
        m_request.bodyChanged = true;
        m_ok = true;
    }

    bool ok() const { return m_ok; }

    void save(const QTextDocument& document)
    {
        m_request.body = rtf::DocumentBody::forSave(document, true).value_or(QByteArray());
        const auto saved = store::AddCodeContent(m_request);
        m_request.body.clear();
        m_ok = m_ok && saved.ok();
        if (saved)
            m_request.codeId = saved->codeId;
    }

    void open(QTextDocument& document)
    {
        const auto loaded = store::LoadCodeInfo(m_request.codeId);
        m_ok = m_ok && loaded.ok();
        if (!loaded)
            return;
        const rtf::ReadResult read = rtf::DocumentBody::load(loaded->Code_Content, document);
        m_ok = m_ok && read && read->complete;
    }

private:
    StoreFixture m_store;
    store::SaveRequest m_request;
    bool m_ok = false;
};

// A picture pasted as pixels or as another program's PNG, stored as PNG once: taken in, saved as a new document,
// opened, edited and saved again. Returns the goals missed.
int pastedThroughTheLibrary(const QString& what, const std::function<QImage()>& make, int repeats, bool asPng = false)
{
    const double idle = residentMemoryMb();
    resetPeakMemory();
    auto picture = std::make_unique<QImage>(make());
    const QSize size = picture->size();
    const double pixelMb = 4.0 * size.width() * size.height() / (1 << 20);
    LibraryDocument library;
    QTextDocument empty;
    const documents::PictureIntake intake(empty);

    documents::IntakeResult taken = documents::IntakeResult::fail(documents::IntakeError::Unreadable, QString());
    // Another program's PNG of it, as the clipboard offers it.
    QMimeData offered;
    if (asPng) {
        offered.setData(QStringLiteral("image/png"), encodedPicture(*picture, "png"));
        picture.reset();
    }
    const double takeMs = medianMs(repeats, [&] {
        taken = documents::IntakeResult::fail(documents::IntakeError::Unreadable, QString());
        taken = asPng ? intake.fromMimeData(offered) : intake.fromImage(*picture);
    });
    if (!taken || !library.ok()) {
        reportLine(QStringLiteral("%1: not taken in, or no library MISSED").arg(what));
        return 1;
    }
    reportLine(QStringLiteral("%1 (%2 x %3), pasted as %4: %5 MB as PNG")
                   .arg(what)
                   .arg(size.width())
                   .arg(size.height())
                   .arg(asPng ? QStringLiteral("PNG") : QStringLiteral("pixels"))
                   .arg(taken->encoded.bytes.size() / 1e6, 0, 'f', 1));
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    cursor.insertText(QStringLiteral("A day at the coast "));
    cursor.insertImage(documents::addPicture(*document, *taken));
    // What is left is the document's: the clipboard lets go of its copy in time.
    taken = documents::IntakeResult::fail(documents::IntakeError::Unreadable, QString());
    picture.reset();
    offered.clear();

    const double saveMs = medianMs(1, [&] { library.save(*document); });
    cursor.insertText(QStringLiteral(" and the beach"));
    const double editedSaveMs = medianMs(repeats, [&] { library.save(*document); });
    document.reset();
    const double openMs = medianMs(repeats, [&] {
        QTextDocument opened;
        library.open(opened);
    });
    const double peakMb = peakMemorySinceResetMb() - idle;

    int missed = 0;
    if (!library.ok()) {
        reportLine(QStringLiteral("  not saved, or not read back whole MISSED"));
        ++missed;
    }
    missed += !reportMs(QStringLiteral("  take in (made into PNG once)"), takeMs, 3000);
    missed += !reportMs(QStringLiteral("  save as a new document"), saveMs, 1000);
    missed += !reportMs(QStringLiteral("  save after an edit"), editedSaveMs, 1000);
    missed += !reportMs(QStringLiteral("  open"), openMs, 2000);
    missed += !reportMb(QStringLiteral("  peak memory above the idle program"), peakMb, 4 * pixelMb);
    return missed;
}

// A 24-megapixel picture in each form a picture comes in that is not the screen's own, in a document laid out
// and drawn as the editor does it: the layout and the first screen of it. Returns the goals missed.
int drawnInTheEditor(int repeats)
{
    struct Form
    {
        const char* name;
        QImage::Format format;
    };
    const Form forms[] = {{"grey", QImage::Format_Grayscale8},
                          {"an alpha channel with no transparency", QImage::Format_ARGB32},
                          {"three bytes a pixel", QImage::Format_RGB888}};
    const QImage photo = cameraPicture();
    QImage screen(1000, 700, QImage::Format_ARGB32_Premultiplied);
    double longest = 0;
    QString slowest;
    for (const Form& form : forms) {
        QTextDocument document;
        rtf::drawListStarts(document);
        pictures::drawPicturesAsTheyAre(document);
        document.documentLayout()->setPaintDevice(&screen);
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("A day at the coast "));
        cursor.insertImage(documents::addPicture(document, photo.convertToFormat(form.format)));
        const double ms = medianMs(repeats, [&] {
            document.markContentsDirty(0, document.characterCount());
            static_cast<void>(document.documentLayout()->documentSize());
            QPainter painter(&screen);
            document.drawContents(&painter, QRectF(0, 0, screen.width(), screen.height()));
        });
        if (ms > longest) {
            longest = ms;
            slowest = QString::fromLatin1(form.name);
        }
    }
    return reportMs(QStringLiteral("lay out and draw a 24-megapixel picture (slowest: %1)").arg(slowest), longest, 100)
               ? 0
               : 1;
}

} // namespace

int runRtfPictures(const BenchOptions& options)
{
    const int repeats = std::clamp(options.repeats, 1, 3);
    int missed = pastedThroughTheLibrary(QStringLiteral("24-megapixel photo"), cameraPicture, repeats);
    // The worst case: grain in every channel that PNG can hardly fold away.
    missed += pastedThroughTheLibrary(
        QStringLiteral("24-megapixel picture of grain"), [] { return photoLikePicture(6000, 4000); }, repeats);
    missed += pastedThroughTheLibrary(
        QStringLiteral("24-megapixel picture of grain"), [] { return photoLikePicture(6000, 4000); }, repeats, true);

    const QImage picture = cameraPicture();
    const QByteArray jpeg = jpegOf(picture);
    QTextDocument empty;
    const documents::PictureIntake intake(empty);
    bool taken = true;
    const Cost inserted = costOf(repeats, [&] { taken = taken && intake.fromBytes(jpeg).ok(); });
    const documents::IntakeResult asJpeg = intake.fromBytes(jpeg);
    if (!taken || !asJpeg) {
        reportLine(QStringLiteral("24-megapixel photo from its JPEG file: not taken in MISSED"));
        return missed + 1;
    }
    reportLine(
        QStringLiteral("24-megapixel photo (6000 x 4000) from its JPEG file: %1 MB").arg(jpeg.size() / 1e6, 0, 'f', 1));
    missed += !reportMs(QStringLiteral("take in its JPEG file (kept as it is)"), inserted.ms, 1000);
    reportLine(QStringLiteral("  peak memory: %1 MB").arg(inserted.peakMb, 0, 'f', 0));
    missed += openAndSave(QStringLiteral("document with the photo as JPEG"), storedBody(*asJpeg), repeats, 1000, 250);
    missed += drawnInTheEditor(repeats);
    return missed;
}
