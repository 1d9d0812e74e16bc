#pragma once

#include <QByteArray>
#include <QColor>
#include <QHashFunctions>
#include <QString>

namespace rtf {

// Character format of one run, with font and colour already looked up in their tables.
struct RunFormat
{
    QString family;      // empty: document default
    int halfPoints = -1; // -1: document default
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = 0;  // 0 baseline, 1 superscript, 2 subscript
    QColor color;      // invalid: automatic colour
    QColor background; // invalid: none

    bool operator==(const RunFormat&) const = default;
};

inline size_t qHash(const RunFormat& f, size_t seed = 0)
{
    return qHashMulti(seed, f.family, f.halfPoints, f.bold, f.italic, f.underline, f.strike, f.vertical,
                      f.color.isValid() ? f.color.rgba() : 0u, f.background.isValid() ? f.background.rgba() : 0u);
}

enum class ListKind { None, Bullet, Numbered };
enum class ListNumbering : unsigned char { Decimal, UpperLetter, LowerLetter, UpperRoman, LowerRoman };
enum class ListBullet : unsigned char { Disc, Circle, Square };

// Paragraph format in twips, as RTF states it.
struct ParaFormat
{
    enum Align { Left, Centre, Right, Justify };
    Align align = Left;
    int leftTwips = 0;
    int firstTwips = 0;
    int rightTwips = 0;
    ListKind list = ListKind::None;
    int listIndentTwips = 0; // share of the left indent that belongs to the list (\pnindent)
    // Paragraphs in a row stay in one list while these match.
    int listId = 0;    // \ls; 0 for a paragraph's own \pn group
    int listLevel = 0; // \pnlvlN (1-9), 10 for \pnlvlbody, 11 for \pnlvlblt; \ilvl for \ls
    ListNumbering listNumbering = ListNumbering::Decimal;
    int listStart = 1; // \pnstart, or the level's \levelstartat
    ListBullet listBullet = ListBullet::Disc;
    // The text around a numbered item's number (\pntxtb, \pntxta, or the level's \leveltext): "(1)", "i)".
    QString listPrefix;
    QString listSuffix = QStringLiteral(".");
};

// A picture as found in the stream; decoding is left to whoever needs the pixels.
struct PictureData
{
    enum Kind { Unknown, Png, Jpeg, Dib, DeviceBitmap, Wmf, Emf };
    Kind kind = Unknown;
    QByteArray bytes;
    bool overflow = false; // more data than the limit allows: the picture is dropped
    int picw = 0;
    int pich = 0;
    int goalw = 0; // twips
    int goalh = 0;
    int scalex = 100;
    int scaley = 100;
    int bitsPerPixel = 1; // device bitmaps only
    int planes = 1;
    int widthBytes = 0;
};

// Receives the document as the parser reads it.
class RtfSink
{
public:
    virtual ~RtfSink() = default;
    virtual void text(const QString& text, const RunFormat& format) = 0;
    virtual void paragraphEnd(const ParaFormat& format) = 0;
    virtual void picture(const PictureData& picture, const RunFormat& format) = 0;
    // A sink that wants the text alone says so: its pictures come with the first byte of their data, and the
    // parser is spared decoding the rest.
    virtual bool wantsPictureData() const { return true; }
    // The last paragraph, which has no paragraph mark of its own.
    virtual void finish(const ParaFormat& format) = 0;
};

} // namespace rtf
