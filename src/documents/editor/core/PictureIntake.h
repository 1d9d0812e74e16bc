#pragma once

#include "platform/base/Result.h"
#include "platform/pictures/PictureBytes.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>

class QByteArray;
class QMimeData;
class QTextDocument;

namespace documents {

// A picture ready to go into a body, with the form a save writes.
struct TakenPicture
{
    QImage image;
    pictures::EncodedPicture encoded;
    QSize original; // as it came: larger than the image when it had to be made smaller
    // Made smaller for the room the document's other pictures left, rather than for the limits of one picture.
    bool forRoom = false;
    bool reduced() const { return original != image.size(); }
};

// A file a drop names: a picture file of this computer by its path, any other as the text the drop gives for it.
struct DroppedFile
{
    QString picture;
    QString text;
};

enum class IntakeError {
    Unreadable, // not a picture we can read, or a damaged one
    NoRoom,     // the document's pictures already take all the memory a body's pictures may take
    TooLarge,   // reading it would take more memory than taking in a picture may, however small it is made
};

class IntakeResult : public base::Result<TakenPicture, IntakeError>
{
public:
    using Result::Result;
    IntakeResult(Result result)
        : Result(std::move(result))
    {
    }
    static IntakeResult tooLarge(QSize stated);
    // The size a picture refused as too large says it has.
    QSize stated() const { return m_stated; }

private:
    QSize m_stated;
};

// Takes pictures into a document so that its body reads back whole: a picture larger than one picture of a body
// may be, or than the room the document's other pictures leave, is made smaller to fit. A PNG or JPEG that fits
// keeps its own bytes; anything else is stored as PNG, and a JPEG made smaller stays JPEG.
class PictureIntake
{
public:
    explicit PictureIntake(const QTextDocument& document);
    // For a document whose pictures leave `room` bytes of a body's picture memory.
    static PictureIntake withRoom(qint64 room);

    IntakeResult fromImage(const QImage& image) const;
    // A file's bytes, or the bytes of a picture format the clipboard offers. A picture made smaller is read
    // at the smaller size, as far as its kind allows.
    IntakeResult fromBytes(const QByteArray& bytes) const;
    // What is pasted or dropped: the bytes of a picture format where it offers them, its own PNG or JPEG first,
    // else its pixels.
    IntakeResult fromMimeData(const QMimeData& source) const;
    // The picture file at `path`, as Insert Picture takes it; only a regular file of a picture's size is read.
    IntakeResult fromFile(const QString& path) const;
    // The files a drop names, in their order, where it names files alone and one of them at least is a picture
    // file of this computer; none otherwise.
    static QList<DroppedFile> droppedFilesOf(const QMimeData& source);

    // The room the pictures of `document` take of a body's picture memory: the pixels of each picture once, as the
    // reader counts them when its body is read again, though it stands in many places; and for each further place
    // the bytes it stores there once more, which bound the stored body as the pixels bound the one read.
    static qint64 pictureMemory(const QTextDocument& document);

private:
    explicit PictureIntake(qint64 room);
    IntakeResult take(QImage image, QSize original) const;

    qint64 m_room; // what the document's pictures leave of a body's picture memory
};

} // namespace documents
