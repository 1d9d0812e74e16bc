#include "platform/pictures/RowShrinker.h"

#include <QColorSpace>

#include <algorithm>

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
    m_out = QImage(to, form);
    if (m_out.isNull())
        return;
    m_out.fill(0);
    m_across = sharesOf(from.width(), to.width());
    m_down = sharesOf(from.height(), to.height());
    m_row.assign(size_t(to.width() + 1) * m_channels, 0);
    m_sum.assign(size_t(to.width()) * m_channels, 0);
}

namespace {

// The row made narrower: every pixel's channels, times its share, added to the pixel or two it lies over.
template <int Channels>
void narrow(const uchar* row, int width, const std::vector<RowShrinker::Share>& across, quint32* out)
{
    for (int x = 0; x < width; ++x) {
        const auto& share = across[size_t(x)];
        quint32* to = out + size_t(share.to) * Channels;
        const uchar* pixel = row + size_t(x) * Channels;
        for (int c = 0; c < Channels; ++c) {
            to[c] += pixel[c] * share.first;
            to[Channels + c] += pixel[c] * share.second;
        }
    }
}

} // namespace

void RowShrinker::addRow(const uchar* row)
{
    if (!ok() || m_rowsIn >= m_from.height())
        return;
    // The narrowed row has room for a pixel more: the last pixel's second share, always nothing, goes there.
    std::fill(m_row.begin(), m_row.end(), 0);
    if (m_channels == 1)
        narrow<1>(row, m_from.width(), m_across, m_row.data());
    else
        narrow<4>(row, m_from.width(), m_across, m_row.data());

    const Share& share = m_down[size_t(m_rowsIn)];
    ++m_rowsIn;
    const size_t values = size_t(m_to.width()) * m_channels;
    for (size_t i = 0; i < values; ++i)
        m_sum[i] += quint64(m_row[i]) * share.first;
    const bool rowDone = share.second != 0 || m_rowsIn == m_from.height() || m_down[size_t(m_rowsIn)].to != share.to;
    if (!rowDone)
        return;
    // Every value so far is its pixel's average times the area of a pixel of the smaller picture.
    const quint64 area = quint64(m_from.width()) * quint64(m_from.height());
    uchar* out = m_out.scanLine(share.to);
    for (size_t i = 0; i < values; ++i)
        out[i] = uchar((m_sum[i] + area / 2) / area);
    for (size_t i = 0; i < values; ++i)
        m_sum[i] = quint64(m_row[i]) * share.second;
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

QImage shrinkPicture(const QImage& image, QSize to)
{
    const QImage::Format form = shrunkForm(image.format(), image.colorTable());
    RowShrinker shrinker(image.size(), to, form);
    if (!shrinker.ok())
        return {};
    // A band at a time: a few hundred kilobytes of converted rows.
    const int band = std::max(1, int((256 << 10) / std::max<qsizetype>(1, image.bytesPerLine())));
    for (int first = 0; first < image.height(); first += band) {
        const int count = std::min(band, image.height() - first);
        QImage rows(image.constScanLine(first), image.width(), count, image.bytesPerLine(), image.format());
        rows.setColorTable(image.colorTable());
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
