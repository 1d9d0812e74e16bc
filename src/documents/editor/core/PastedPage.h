#pragma once

#include "documents/editor/core/PictureIntake.h"
#include "documents/editor/core/PicturesLeftOut.h"
#include "platform/pictures/PictureLimits.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QString;
class QTextDocument;

namespace documents {

class CheckedPage;

// A picture another program offers beside a page, taken in with the room the page's pictures leave.
using StandIn = std::function<IntakeResult(const PictureIntake&)>;

// A page from elsewhere, pasted or dropped, brought down to what a body can store. Its pictures are named by
// address: those in the page itself and in regular files of this computer are read, checked and decoded within
// the limits of one picture and the room left, a PNG or JPEG kept in its own bytes. A picture named in many places
// is taken in once. Nothing is fetched from the web, and nothing else a page names, such as its style sheets, is
// read.
class PastedPage
{
public:
    // `address` is where the page itself is, as the program it comes from may say: relative addresses of its
    // pictures are taken relative to it where it is a file of this computer, and are not had otherwise.
    // `textWidth` is the width in pixels the editor gives the text, which sizes in per cent of the page's column are
    // of; 0 where there is none.
    explicit PastedPage(const QString& html, qint64 pictureRoom = pictures::limits::MaxDocumentPictureBytes,
                        const QUrl& address = QUrl(), qreal textWidth = 0);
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
