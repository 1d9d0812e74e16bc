/*
 * Draws the three default icons as 16 x 16 images with antialiasing off, and writes them as ICO
 * files into a folder. Each icon has a drawing function and a file name. WriteDefaultIcons walks
 * kAll, skips any name already present and writes the rest through QSaveFile, stopping at the
 * first failure.
 */
#include "app/DefaultIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

namespace app {

namespace {

constexpr DefaultIcon kAll[] = {DefaultIcon::Home, DefaultIcon::Book, DefaultIcon::Note};

void drawHome(QPainter& p)
{
    QPainterPath roof;
    roof.moveTo(0.5, 8);
    roof.lineTo(8, 1);
    roof.lineTo(15.5, 8);
    roof.closeSubpath();
    p.setPen(QPen(QColor(0x8A, 0x1F, 0x11), 1));
    p.setBrush(QColor(0xD9, 0x48, 0x2B));
    p.drawPath(roof);
    p.setPen(QPen(QColor(0x6B, 0x4A, 0x2A), 1));
    p.setBrush(QColor(0xF4, 0xE2, 0xB8));
    // The walls start at 7.5, above the roof's base at 8, so drawn after the roof they cover its
    // base line; the door shares the walls' bottom edge at 14.5.
    p.drawRect(QRectF(2.5, 7.5, 11, 7));
    p.setBrush(QColor(0x7A, 0x4B, 0x24));
    p.drawRect(QRectF(6.5, 10.5, 3, 4));
}

void drawBook(QPainter& p)
{
    p.setPen(QPen(QColor(0x1C, 0x3A, 0x6E), 1));
    p.setBrush(QColor(0xFF, 0xFF, 0xF0));
    p.drawRect(QRectF(4.5, 3.5, 10, 11)); // the pages' edge
    p.setBrush(QColor(0x2F, 0x62, 0xB5));
    // Drawn after the pages, the cover hides all of them but a strip on the right (12.5 to 14.5)
    // and one along the bottom (13.5 to 14.5), which make the pages' edge.
    p.drawRect(QRectF(2.5, 1.5, 10, 12)); // the cover
    p.setPen(QPen(QColor(0x1C, 0x3A, 0x6E), 1));
    p.drawLine(QPointF(4.5, 1.5), QPointF(4.5, 13.5)); // the spine's fold
    p.setPen(QPen(QColor(0xF2, 0xD0, 0x5A), 1));
    p.drawLine(QPointF(6.5, 5.5), QPointF(10.5, 5.5));
}

void drawNote(QPainter& p)
{
    QPainterPath sheet;
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(10.5, 0.5);
    sheet.lineTo(13.5, 3.5);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x8C, 0x7A, 0x2E), 1));
    p.setBrush(QColor(0xFF, 0xF3, 0x9A));
    p.drawPath(sheet);
    // These two lines outline the corner cut off between (10.5, 0.5) and (13.5, 3.5).
    p.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 3.5));
    p.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
    p.setPen(QPen(QColor(0x6F, 0x8F, 0xC8), 1));
    for (const double y : {6.5, 9.5, 12.5})
        p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
}

} // namespace

QString defaultIconFileName(DefaultIcon icon)
{
    switch (icon) {
    case DefaultIcon::Home: return QStringLiteral("Home.ico");
    case DefaultIcon::Book: return QStringLiteral("book.ico");
    case DefaultIcon::Note: return QStringLiteral("note.ico");
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return {};
}

QImage defaultIconImage(DefaultIcon icon)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    switch (icon) {
    case DefaultIcon::Home: drawHome(painter); break;
    case DefaultIcon::Book: drawBook(painter); break;
    case DefaultIcon::Note: drawNote(painter); break;
    }
    return image;
}

base::Result<QStringList, DefaultIconError> WriteDefaultIcons(const QString& icoFolder)
{
    using R = base::Result<QStringList, DefaultIconError>;
    if (!QDir().mkpath(icoFolder))
        return R::fail(DefaultIconError::FolderFailed, QStringLiteral("cannot create %1").arg(icoFolder));

    QStringList written;
    for (const DefaultIcon icon : kAll) {
        const QString path = QDir(icoFolder).filePath(defaultIconFileName(icon));
        // Only a regular file is skipped; a folder of that name is not, and opening it then fails
        // as WriteFailed.
        if (QFileInfo(path).isFile())
            continue;
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves no partial icon.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return R::fail(DefaultIconError::WriteFailed, QStringLiteral("%1: %2").arg(path, file.errorString()));
        QImageWriter writer(&file, "ico");
        // The writer's own error is preferred; when it reports none, the file's error is shown.
        // Returning here leaves icons written earlier on disk but drops their names from the
        // result.
        if (!writer.write(defaultIconImage(icon)) || !file.commit())
            return R::fail(DefaultIconError::WriteFailed,
                           QStringLiteral("%1: %2").arg(path, writer.error() != QImageWriter::UnknownError
                                                                  ? writer.errorString()
                                                                  : file.errorString()));
        // Bare file names, not paths; an empty list means every icon was already there.
        written.append(defaultIconFileName(icon));
    }
    return written;
}

} // namespace app
