#pragma once

#include "documents/editor/core/PictureIntake.h"
#include "documents/editor/core/PicturesLeftOut.h"
#include "platform/pictures/PictureLimits.h"

#include <QTextFormat>

#include <functional>

class QByteArray;
class QImage;
class QString;
class QTextCursor;
class QTextDocument;

namespace base {
class Progress;
}

namespace documents {

// Adds `image` to `document` as a picture under a name no other picture has; the format to insert it with
// has its size in pixels.
QTextImageFormat addPicture(QTextDocument& document, const QImage& image);
// The same for a picture taken in, which keeps the form a save writes.
QTextImageFormat addPicture(QTextDocument& document, const TakenPicture& picture);

// Inserts all of `source` at `at` as one edit. Pictures of `source` are given fresh names and added to the
// target, so they can never be confused with pictures the target (or its undo history) already holds.
void insertDocument(QTextCursor& at, QTextDocument& source);

// The same in place of the selection of `at`, with `opening` made first in the same undo step; a long source goes in a
// part at a time, as copyInParts puts it, `progress` told after each. When it says stop, the body is put back as it
// was, with nothing to redo, and false returned.
bool insertDocument(QTextCursor& at, QTextDocument& source, const std::function<void()>& opening,
                    base::Progress& progress);

// Rich content from outside brought down to what a body can store: written as RTF and read back, so only what
// the RTF engine keeps survives. `html` and `rtf` come from the clipboard or a drop; `rtf` wins when present.
// Pictures past `pictureRoom` bytes of pixels, or that cannot be had or shown, are left out, as the result says.
PicturesLeftOut readStorable(const QString& html, const QByteArray& rtf, QTextDocument& out,
                             qint64 pictureRoom = pictures::limits::MaxDocumentPictureBytes);

} // namespace documents
