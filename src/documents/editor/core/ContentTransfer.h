#pragma once

#include "documents/editor/core/PictureIntake.h"
#include "documents/editor/core/PicturesLeftOut.h"
#include "platform/pictures/PictureLimits.h"

#include <QTextFormat>

#include <functional>
#include <memory>
#include <optional>

class QByteArray;
class QImage;
class QString;
class QTextCursor;
class QTextDocument;

namespace documents {

class CheckedPage;

// Adds `image` to `document` as a picture under a name no other picture has; the format to insert it with
// has its size in pixels.
QTextImageFormat addPicture(QTextDocument& document, const QImage& image);
// The same for a picture taken in, which keeps the form a save writes.
QTextImageFormat addPicture(QTextDocument& document, const TakenPicture& picture);

// Inserts all of `source` at `at` as one edit. Pictures of `source` are given fresh names and added to the
// target, so they can never be confused with pictures the target (or its undo history) already holds.
void insertDocument(QTextCursor& at, QTextDocument& source);

// Rich content from outside brought down to what a body can store: written as RTF and read back, so only what
// the RTF engine keeps survives. `html` and `rtf` come from the clipboard or a drop; `rtf` wins when present.
// Pictures past `pictureRoom` bytes of pixels, or that cannot be had or shown, are left out, as the result says.
PicturesLeftOut readStorable(const QString& html, const QByteArray& rtf, QTextDocument& out,
                             qint64 pictureRoom = pictures::limits::MaxDocumentPictureBytes);

// A picture another program offers beside a page, taken in with the room the page's pictures leave.
using StandIn = std::function<IntakeResult(const PictureIntake&)>;

// A page from elsewhere, pasted or dropped, brought down to what a body can store. Its pictures are named by
// address: those in the page itself and in regular files of this computer are read, checked and decoded within
// the limits of one picture and the room left, a PNG or JPEG kept in its own bytes. Nothing is fetched from the
// web, and nothing else a page names, such as its style sheets, is read.
class PastedPage
{
public:
    explicit PastedPage(const QString& html, qint64 pictureRoom = pictures::limits::MaxDocumentPictureBytes);
    ~PastedPage();
    PastedPage(const PastedPage&) = delete;
    PastedPage& operator=(const PastedPage&) = delete;

    // Whether the page shows one picture and nothing else, as a browser's copy of a picture is.
    bool isOnePicture() const;
    // The page into `out`, as readStorable reads it, once. Where the pictures of one address cannot be had and
    // `standIn` is given, the picture it gives takes their place.
    PicturesLeftOut readInto(QTextDocument& out, const StandIn& standIn = {});
    // What the stand-in gave, where it was asked for a picture.
    const std::optional<IntakeResult>& standIn() const { return m_standIn; }

private:
    std::unique_ptr<CheckedPage> m_page;
    qint64 m_pictureRoom;
    std::optional<IntakeResult> m_standIn;
};

} // namespace documents
