#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace rtf {

// QTextDocument -> RTF: 7-bit ASCII, characters beyond ASCII as \uN? and code page 936 declared for
// old readers. Keeps font, size (half points), bold, italic, underline, strike-through, colour, background
// (\highlight), super/subscript, alignment, left/first-line/right indents, lists (each in the list table with its
// level, numbering and start, and as classic \pn groups with their markers), pictures with their size (in the PNG or
// JPEG bytes kept for them, else as PNG), tabs and line breaks.
class RtfWriter
{
public:
    // Whether the program that reads the text turns a photo as its tag says (pictures::PhotoOrientation): this one
    // does, and is given the photo's own bytes; other programs may show the pixels as they lie, and are given a
    // JPEG of them upright.
    enum class PhotoTags { Followed, Ignored };

    static QByteArray toRtf(const QTextDocument& document, PhotoTags tags = PhotoTags::Followed);
    // The same text as a QString, the form the store keeps.
    static QString write(const QTextDocument& document);
};

} // namespace rtf
