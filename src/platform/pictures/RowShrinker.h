#pragma once

#include <QImage>
#include <QSize>

#include <vector>

namespace pictures {

// Makes a picture smaller as its rows arrive, top to bottom: each pixel it makes is the average of the part of
// the picture it covers. Neither the whole picture nor a converted copy of it is ever held, only the smaller one.
class RowShrinker
{
public:
    // Rows of `from.width()` pixels in `form`'s bytes: Grayscale8, or one of the 32-bit forms (RGB32, ARGB32
    // premultiplied), whose four bytes are averaged alike. `to` is no larger than `from` either way.
    RowShrinker(QSize from, QSize to, QImage::Format form);

    bool ok() const { return !m_out.isNull(); }
    // The bytes a row takes.
    int rowBytes() const { return m_from.width() * m_channels; }
    void addRow(const uchar* row);
    // The smaller picture, once every row has come; what has not come stays black.
    QImage result();

    struct Share
    {
        int to = 0;         // the first pixel or row of the smaller picture it goes to
        quint32 first = 0;  // its share of it,
        quint32 second = 0; // and of the next one
    };

private:
    static std::vector<Share> sharesOf(int from, int to);

    QSize m_from;
    QSize m_to;
    int m_channels;
    std::vector<Share> m_across;
    std::vector<Share> m_down;
    void finishRow(int y);

    // The rows come in for the row being made, each value times its share, still at full width; and the part
    // of a row that lies over the next one.
    std::vector<quint32> m_column;
    std::vector<quint32> m_carried;
    int m_rowsIn = 0;
    int m_rowsOut = 0;
    QImage m_out;
};

// `image` made `to` large by RowShrinker, a band of rows at a time: a picture in another form (a colour table,
// sixteen bits a channel, three bytes a pixel) is converted a band at a time too. Grey stays grey; the result
// is Grayscale8, RGB32 or, where there is transparency, ARGB32 premultiplied.
QImage shrinkPicture(const QImage& image, QSize to);

// The form RowShrinker makes of a picture in `form`, with `colours` when it has a table.
QImage::Format shrunkForm(QImage::Format form, const QList<QRgb>& colours = {});

// The colour table of `image` with an entry for every index its pixels may hold. A bitmap's table may be shorter
// than the indices its pixels use: Qt draws those pixels black (transparent where the table has transparency),
// while its conversion to grey reads on past the table's end.
QList<QRgb> wholeColourTable(const QImage& image);

} // namespace pictures
