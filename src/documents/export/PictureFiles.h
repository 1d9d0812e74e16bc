#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QTextDocument;

namespace docexport {

// A picture of a document as a file of its own.
struct PictureFile
{
    QByteArray bytes;
    QByteArray type;   // "image/jpeg", "image/png"
    QString extension; // "jpg", "png"
};

class PictureFiles
{
public:
    // The picture resource `name` of `document` in the bytes its body keeps it in, a photo's JPEG or a PNG as they
    // came; else a PNG of its pixels. Nothing when the document cannot provide it.
    static std::optional<PictureFile> of(const QTextDocument& document, const QString& name);
    // Only the bytes the body keeps it in: nothing for a picture that has only pixels.
    static std::optional<PictureFile> stored(const QTextDocument& document, const QString& name);
};

} // namespace docexport
