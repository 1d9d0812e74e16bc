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
    // Whether the program that reads the export turns a photo as its tag says (pictures::PhotoOrientation):
    // browsers do; the help viewer and the word processor that writes the .doc show the stored pixels as they lie,
    // and are given a JPEG (or, for a PNG, a PNG) of the upright pixels instead, the photo's own bytes staying in
    // the body.
    enum class PhotoTags { Followed, Ignored };

    // The picture resource `name` of `document` in the bytes its body keeps it in, a photo's JPEG or a PNG as they
    // came; else a PNG of its pixels. Nothing when the document cannot provide it.
    static std::optional<PictureFile> of(const QTextDocument& document, const QString& name,
                                         PhotoTags tags = PhotoTags::Followed);
    // Only the bytes the body keeps it in: nothing for a picture that has only pixels.
    static std::optional<PictureFile> stored(const QTextDocument& document, const QString& name,
                                             PhotoTags tags = PhotoTags::Followed);
};

} // namespace docexport
