/*
 * Builds Insert Picture's file filter from the picture reader's formats, as lowercased "*.ext"
 * patterns with drawings left out, joined into one all-pictures entry ahead of fixed entries for
 * common kinds.
 */
#include "documents/editor/core/PictureFileFilter.h"

#include "app/core/LanguageStrings.h"

#include <QImageReader>
#include <QStringList>

namespace documents {

QString pictureFileFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        // A drawing is refused however it is named.
        if (format == "svg" || format == "svgz")
            continue;
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
        if (format == "bmp")
            patterns << QStringLiteral("*.dib");
    }
    // Lowercasing can make two formats one pattern, as "PNG" and "png" both give "*.png".
    patterns.removeDuplicates();
    patterns.sort();
    const QString every = patterns.join(QLatin1Char(';'));
    // Each entry is a description with its patterns in brackets, then "|" and the patterns alone.
    return app::LS(Str::Dlg_FilterPictures) + QLatin1Char('(') + every + QStringLiteral(")|") + every +
           QStringLiteral("|PNG Images(*.png)|*.png|JPEG Images(*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmaps(*.bmp;*.dib)|*.bmp;"
                          "*.dib|GIF Images(*.gif)|*.gif|ICON(*.ico)|*.ico");
}

} // namespace documents
