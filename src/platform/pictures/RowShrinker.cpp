#include "platform/pictures/RowShrinker.h"

#include "platform/base/LargeBuffers.h"

#include <QColorSpace>

#include <algorithm>
#include <cstring>
#include <limits>

namespace pictures {

// A picture of `from` units across made `to` across, each unit of it `to` long and each of the smaller one
// `from` long: a unit of the larger one lies over one or two of the smaller, sharing its length between them.
std::vector<RowShrinker::Share> RowShrinker::sharesOf(int from, int to)
{
    std::vector<Share> shares(size_t(std::max(from, 0)));
    for (int x = 0; x < from; ++x) {
        const qint64 start = qint64(x) * to;
        const qint64 end = start + to;
        const int first = int(start / from);
        const qint64 boundary = qint64(first + 1) * from;
        Share& share = shares[size_t(x)];
        share.to = first;
        share.first = quint32(std::min(end, boundary) - start);
        share.second = quint32(end - std::min(end, boundary));
    }
    return shares;
}

RowShrinker::RowShrinker(QSize from, QSize to, QImage::Format form)
    : m_from(from)
    , m_to(to)
    , m_channels(form == QImage::Format_Grayscale8 ? 1 : 4)
{
    if (from.isEmpty() || to.isEmpty() || to.width() > from.width() || to.height() > from.height())
        return;
    if (form != QImage::Format_Grayscale8 && QImage::toPixelFormat(form).bitsPerPixel() != 32)
        return;
    // A column's sum is at most a byte times the rows of the larger picture, and is kept in 32 bits.
    if (quint64(from.height()) > std::numeric_limits<quint32>::max() / 255u)
        return;
    m_out = QImage(to, form);
    if (m_out.isNull())
        return;
    base::preferLargePages(m_out.bits(), m_out.sizeInBytes());
    m_across = sharesOf(from.width(), to.width());
    m_down = sharesOf(from.height(), to.height());
    m_column.assign(size_t(from.width()) * m_channels, 0);
    m_carried.assign(m_column.size(), 0);
}

namespace {

void addTimes(const uchar* __restrict row, quint32 share, size_t values, quint32* __restrict sum)
{
    for (size_t i = 0; i < values; ++i)
        sum[i] += quint32(row[i]) * share;
}

void setTimes(const uchar* __restrict row, quint32 share, size_t values, quint32* __restrict out)
{
    for (size_t i = 0; i < values; ++i)
        out[i] = quint32(row[i]) * share;
}

// (sum + area / 2) / area, rounded as that is, without a division for each value.
class Average
{
public:
    explicit Average(quint64 area)
        : m_area(area)
        , m_inverse(1.0 / double(area))
    {
    }

    // Sums stay far below 2^63, so they convert as signed numbers, in one instruction.
    uchar operator()(quint64 sum) const
    {
        const quint64 n = sum + m_area / 2;
        quint64 q = quint64(double(qint64(n)) * m_inverse);
        if (q * m_area > n)
            --q;
        else if ((q + 1) * m_area <= n)
            ++q;
        return uchar(q);
    }

private:
    quint64 m_area;
    double m_inverse;
};

// The summed row made narrower: every column, times its share, added to the pixel or two it lies over, each
// pixel written once its last column has come.
template <int Channels>
void narrow(const quint32* column, const std::vector<RowShrinker::Share>& across, const Average& average, uchar* out)
{
    quint64 sum[Channels] = {};
    quint64 next[Channels] = {};
    int at = 0;
    for (size_t x = 0; x < across.size(); ++x) {
        const RowShrinker::Share& share = across[x];
        if (share.to != at) {
            for (int c = 0; c < Channels; ++c) {
                out[size_t(at) * Channels + c] = average(sum[c]);
                sum[c] = next[c];
                next[c] = 0;
            }
            at = share.to;
        }
        const quint32* value = column + x * Channels;
        for (int c = 0; c < Channels; ++c) {
            sum[c] += quint64(value[c]) * share.first;
            next[c] += quint64(value[c]) * share.second;
        }
    }
    for (int c = 0; c < Channels; ++c)
        out[size_t(at) * Channels + c] = average(sum[c]);
}

} // namespace

void RowShrinker::addRow(const uchar* row)
{
    if (!ok() || m_rowsIn >= m_from.height())
        return;
    const Share& share = m_down[size_t(m_rowsIn)];
    ++m_rowsIn;
    addTimes(row, share.first, m_column.size(), m_column.data());
    if (share.second != 0)
        setTimes(row, share.second, m_carried.size(), m_carried.data());
    const bool rowDone = share.second != 0 || m_rowsIn == m_from.height() || m_down[size_t(m_rowsIn)].to != share.to;
    if (!rowDone)
        return;
    finishRow(share.to);
    m_rowsOut = share.to + 1;
    if (share.second != 0)
        std::swap(m_column, m_carried);
    else
        std::fill(m_column.begin(), m_column.end(), 0);
}

void RowShrinker::finishRow(int y)
{
    // Every value is its pixel's average times the area of a pixel of the smaller picture.
    const Average average(quint64(m_from.width()) * quint64(m_from.height()));
    if (m_channels == 1)
        narrow<1>(m_column.data(), m_across, average, m_out.scanLine(y));
    else
        narrow<4>(m_column.data(), m_across, average, m_out.scanLine(y));
}

QImage RowShrinker::result()
{
    // Rows are written as they are made, so only those that never came are filled here.
    if (ok() && m_rowsOut < m_to.height())
        std::memset(m_out.scanLine(m_rowsOut), 0, size_t(m_out.bytesPerLine()) * size_t(m_to.height() - m_rowsOut));
    return std::move(m_out);
}

QImage::Format shrunkForm(QImage::Format form, const QList<QRgb>& colours)
{
    if (form == QImage::Format_Grayscale8 || form == QImage::Format_Grayscale16)
        return QImage::Format_Grayscale8;
    const QPixelFormat pixel = QImage::toPixelFormat(form);
    if (!colours.isEmpty()) {
        if (std::all_of(colours.begin(), colours.end(), [](QRgb c) { return qIsGray(c) && qAlpha(c) == 255; }))
            return QImage::Format_Grayscale8;
        return std::all_of(colours.begin(), colours.end(), [](QRgb c) { return qAlpha(c) == 255; })
                   ? QImage::Format_RGB32
                   : QImage::Format_ARGB32_Premultiplied;
    }
    return pixel.alphaUsage() == QPixelFormat::UsesAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

QList<QRgb> wholeColourTable(const QImage& image)
{
    QList<QRgb> colours = image.colorTable();
    const int depth = image.depth();
    if (depth > 8 || colours.isEmpty() || colours.size() >= (1 << depth))
        return colours;
    const bool transparent = std::any_of(colours.begin(), colours.end(), [](QRgb c) { return qAlpha(c) != 255; });
    colours.resize(1 << depth, transparent ? 0 : qRgb(0, 0, 0));
    return colours;
}

QImage shrinkPicture(const QImage& image, QSize to)
{
    const QList<QRgb> colours = wholeColourTable(image);
    const QImage::Format form = shrunkForm(image.format(), colours);
    RowShrinker shrinker(image.size(), to, form);
    if (!shrinker.ok())
        return {};
    // A band at a time: a few hundred kilobytes of converted rows.
    const int band = std::max(1, int((256 << 10) / std::max<qsizetype>(1, image.bytesPerLine())));
    for (int first = 0; first < image.height(); first += band) {
        const int count = std::min(band, image.height() - first);
        QImage rows(image.constScanLine(first), image.width(), count, image.bytesPerLine(), image.format());
        rows.setColorTable(colours);
        if (rows.format() != form)
            rows = rows.convertToFormat(form);
        for (int y = 0; y < count; ++y)
            shrinker.addRow(rows.constScanLine(y));
    }
    QImage out = shrinker.result();
    out.setColorSpace(image.colorSpace());
    return out;
}

} // namespace pictures
