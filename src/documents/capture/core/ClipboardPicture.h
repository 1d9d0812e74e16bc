#pragma once

#include "platform/pictures/PngWriter.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <memory>

class QMimeData;

namespace documents {

// Makes a picture's PNG: the program's fast writer, or in tests one that counts its calls.
using PngMaker = std::function<QByteArray(const QImage&)>;

// Pixels as the capture and the drawing pad put them on the clipboard: the picture itself for this program's own
// pastes, and image/png, first of the formats, for other programs. A clipboard manager asks for the PNG the moment
// the picture lands and every paste elsewhere asks again; Qt would encode the picture anew on the window's thread
// each time, seconds for a large screen. Here the PNG is made once, begun at once on another thread; a request
// that comes before it is done waits for it, or makes it itself if no thread has taken it up yet.
std::unique_ptr<QMimeData> clipboardPicture(const QImage& picture, PngMaker makePng = pictures::writePng);

} // namespace documents
