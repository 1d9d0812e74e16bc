// Bodies with large or many pictures printed to PDF and exported: print hands each picture over at the size the
// page shows it, and every export writes a picture in the bytes the body keeps it in, in time that grows with the
// number of pictures. And a long body printed as the window prints it, letting the window answer at each step.
#include "Bench.h"

#include "documents/editor/core/BodyPrinting.h"
#include "documents/editor/core/ContentTransfer.h"
#include "documents/editor/core/PictureIntake.h"
#include "documents/export/DocumentExporter.h"
#include "platform/pictures/PictureBytes.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/RtfReader.h"
#include "support/pictures/ForgedPictures.h"
#include "support/pictures/TestPictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>

#include <algorithm>

namespace {

using docexport::ExportFormat;

QString megabytes(qint64 bytes)
{
    return QString::number(bytes / 1e6, 'f', 1);
}

// Prints `body` to a PDF as the application's printer writes one (1,200 dots to the inch); returns its size.
qint64 printToPdf(const QTextDocument& body, const QString& path)
{
    {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        documents::printBody(body, QTextCursor(const_cast<QTextDocument*>(&body)), writer);
    }
    return QFileInfo(path).size();
}

// An empty folder for an export.
void emptyFolder(const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

// Exports `body` as the export command does, into `folder`; returns whether it was written.
bool exportTo(const QTextDocument& body, ExportFormat format, const QString& folder)
{
    docexport::ExportRequest request;
    request.format = format;
    request.target = QDir(folder).filePath(QStringLiteral("Report"));
    request.document = &body;
    request.workFolder = folder;
    return docexport::DocumentExporter().run(request).ok();
}

int printPhotos(const QString& work, int repeats)
{
    // Each photo as the editor takes one in, at its own size, which the page makes smaller to its width; ten of them
    // are more than a body may hold, so they go straight into the document.
    QTextDocument body;
    QTextCursor at(&body);
    for (quint32 i = 0; i < 10; ++i) {
        at.insertText(QStringLiteral("Photo %1 ").arg(i + 1));
        at.insertImage(documents::addPicture(body, photoLikePicture(6000, 4000, i + 1)));
        at.insertBlock();
    }
    qint64 size = 0;
    const double ms = medianMs(repeats, [&] { size = printToPdf(body, QDir(work).filePath("photos.pdf")); });
    int missed = !reportMs(
        QStringLiteral(
            "print to PDF: ten 24-megapixel photos as taken in, each made smaller to the page (a PDF of %1 MB)")
            .arg(megabytes(size)),
        ms, 10000);

    // The same photos shown at the page's width: the page shows them whole at 1,200 dots to the inch.
    QTextDocument fitted;
    QTextCursor next(&fitted);
    for (const QString& name : pictureNames(body)) {
        pictures::PictureBytes::copy(body, name, fitted, name);
        QTextImageFormat format;
        format.setName(name);
        format.setWidth(600);
        format.setHeight(400);
        next.insertImage(format);
        next.insertBlock();
    }
    const double fittedMs = medianMs(1, [&] { size = printToPdf(fitted, QDir(work).filePath("fitted.pdf")); });
    missed += !reportMs(QStringLiteral("  the same shown at the page's width, whole at 1,200 dpi (a PDF of %1 MB)")
                            .arg(megabytes(size)),
                        fittedMs, 10000);
    return missed;
}

// Lets events run at each step, as the window's progress box does, and stops after the first page: how long the
// window waited at most before the pages were counted, and when they were.
class FirstPageWatch final : public base::Progress
{
public:
    FirstPageWatch() { m_clock.start(); }

    bool step(qint64 done, qint64 total) override
    {
        QCoreApplication::processEvents();
        const qint64 now = m_clock.nsecsElapsed();
        if (!m_counted) {
            m_longest = std::max(m_longest, now - m_last);
            if (total > 0)
                m_counted = now;
        }
        m_last = now;
        return done < 1;
    }

    double longestMs() const { return m_longest / 1e6; }
    double countedMs() const { return m_counted / 1e6; }

private:
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_counted = 0;
};

int longPrint(const QString& work)
{
    rtf::LongListDocument body;
    body.setPlainText(QStringLiteral("A line of the body to print\n").repeated(150000));
    FirstPageWatch watch;
    {
        QPdfWriter writer(QDir(work).filePath(QStringLiteral("long.pdf")));
        writer.setResolution(1200);
        documents::printBody(body, QTextCursor(&body), writer, watch);
    }
    int missed = !reportMs(QStringLiteral("print a 150,000-line body (%1 million characters): the longest wait "
                                          "between two steps, the window answering at each, until its pages are "
                                          "counted")
                               .arg(body.characterCount() / 1e6, 0, 'f', 1),
                           watch.longestMs(), 100);
    reportLine(QStringLiteral("  its pages counted after %1 ms").arg(watch.countedMs(), 0, 'f', 0));
    return missed;
}

int tenClaims(const QString& work, int repeats)
{
    // Ten grey JPEGs that each say 8192 x 6144 in some 160 bytes: a 3.3 KB body.
    const QByteArray body = bodyOf("jpegblip", forged::manyScanJpeg(8192, 6144, 1), 10);
    rtf::LongListDocument document;
    const rtf::ReadResult read = rtf::RtfReader::read(body, document);
    if (!read || pictureNames(document).size() != 10) {
        reportLine(QStringLiteral("the body of ten JPEGs claiming 8192 x 6144: not read whole MISSED"));
        return 1;
    }
    qint64 size = 0;
    const double printMs = medianMs(repeats, [&] { size = printToPdf(document, QDir(work).filePath("claims.pdf")); });
    int missed = !reportMs(QStringLiteral("print to PDF: a %1 KB body of ten JPEGs each claiming 8192 x 6144 (a PDF of "
                                          "%2 MB)")
                               .arg(QString::number(body.size() / 1000.0, 'f', 1), megabytes(size)),
                           printMs, 5000);
    for (const auto& [format, what] : {std::pair{ExportFormat::Htm, "htm"}, std::pair{ExportFormat::Mht, "mht"}}) {
        const QString folder = QDir(work).filePath(QStringLiteral("claims-") + what);
        bool written = true;
        const double ms = medianMs(
            repeats, [&] { written = exportTo(document, format, folder) && written; }, [&] { emptyFolder(folder); });
        missed += !reportMs(QStringLiteral("  the same body exported as .%1%2").arg(what, written ? "" : " (failed)"),
                            ms, 5000) ||
                  !written;
    }
    return missed;
}

int manyPictures(const QString& work, int repeats)
{
    const QByteArray body = bodyOf("pngblip", encodedPicture(photoLikePicture(1, 1), "png"), 20000);
    rtf::LongListDocument document;
    const rtf::ReadResult read = rtf::RtfReader::read(body, document);
    if (!read || pictureNames(document).size() != 20000) {
        reportLine(QStringLiteral("the body of 20,000 1 x 1 PNGs: not read whole MISSED"));
        return 1;
    }
    int missed = 0;
    for (const auto& [format, what] : {std::pair{ExportFormat::Htm, "htm"}, std::pair{ExportFormat::Mht, "mht"}}) {
        const QString folder = QDir(work).filePath(QStringLiteral("many-") + what);
        bool written = true;
        const double ms = medianMs(
            repeats, [&] { written = exportTo(document, format, folder) && written; }, [&] { emptyFolder(folder); });
        const qsizetype files =
            format == ExportFormat::Htm ? QDir(QDir(folder).filePath("Report_files")).count() - 2 : 20000;
        const bool whole = written && files == 20000;
        missed += !reportMs(QStringLiteral("export as .%1: a %2 MB body of 20,000 1 x 1 PNGs%3")
                                .arg(what, megabytes(body.size()), whole ? "" : " (not whole)"),
                            ms, 5000) ||
                  !whole;
    }
    return missed;
}

int onePhoto(const QString& work, int repeats)
{
    // A camera's quality, as the photo of the fault: some 7 MB.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(91);
    writer.write(photoLikePicture(6000, 4000));
    rtf::LongListDocument document;
    const documents::IntakeResult taken = documents::PictureIntake(document).fromBytes(jpeg);
    if (!taken) {
        reportLine(QStringLiteral("the 24-megapixel photo: not taken in MISSED"));
        return 1;
    }
    QTextCursor(&document).insertImage(documents::addPicture(document, *taken));
    const QString folder = QDir(work).filePath(QStringLiteral("photo"));
    bool written = true;
    const double ms = medianMs(
        repeats, [&] { written = exportTo(document, ExportFormat::Htm, folder) && written; },
        [&] { emptyFolder(folder); });
    QFile file(QDir(folder).filePath(QStringLiteral("Report_files/image1.jpg")));
    const bool same = written && file.open(QIODevice::ReadOnly) && file.readAll() == jpeg;
    return !reportMs(QStringLiteral("export as .htm: a document with one 24-megapixel JPEG photo (%1 MB); its .jpg of "
                                    "%2 MB%3")
                         .arg(megabytes(jpeg.size()), megabytes(file.size()), same ? ", the same bytes" : " MISSED"),
                     ms, 1000) ||
           !same;
}

int runPictureOutput(const BenchOptions& options)
{
    const int repeats = std::clamp(options.repeats, 1, 3);
    QTemporaryDir scratch(QDir(options.workDir.isEmpty() ? QDir::tempPath() : options.workDir)
                              .filePath(QStringLiteral("picture-output-XXXXXX")));
    if (!scratch.isValid()) {
        reportLine(QStringLiteral("picture output: no scratch folder MISSED"));
        return 1;
    }
    int missed = 0;
    missed += printPhotos(scratch.path(), repeats);
    missed += longPrint(scratch.path());
    missed += tenClaims(scratch.path(), repeats);
    missed += manyPictures(scratch.path(), repeats);
    missed += onePhoto(scratch.path(), repeats);
    return missed;
}

BenchRegistration registration(QStringLiteral("pictures"), runPictureOutput);

} // namespace
