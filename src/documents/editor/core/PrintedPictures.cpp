#include "documents/editor/core/PrintedPictures.h"

#include "platform/pictures/RowShrinker.h"

#include <QAbstractTextDocumentLayout>
#include <QCache>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace documents {

namespace {

// Scaled parts kept for a picture drawn again (on the next page, or twice in the text): the engine writes a picture
// it has seen once, by its cache key.
constexpr qsizetype CacheKilobytes = 128 * 1024;

class PrintedPictureHandler final : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    PrintedPictureHandler(QTextObjectInterface* before, const QSizeF& page, QObject* parent)
        : QObject(parent)
        , m_before(before)
        , m_page(page)
        , m_parts(CacheKilobytes)
    {
    }

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override
    {
        const QSizeF size = m_before->intrinsicSize(document, position, format);
        if (size.isEmpty())
            return size;
        QSizeF room = m_page;
        // Qt asks while it lays out the line that is to hold the picture, whose width it has set.
        const QTextBlock block = document->findBlock(position);
        if (const QTextLayout* lines = block.layout(); lines && lines->lineCount() > 0) {
            const qreal line = lines->lineAt(lines->lineCount() - 1).width();
            if (line > 0)
                room.setWidth(std::min(room.width(), line));
        }
        // A line taller than the page is not moved to the next page but cut where the page ends: the line keeps
        // room for the space above its paragraph and for the descent of text beside the picture.
        const QFontMetricsF metrics(format.toCharFormat().font(), document->documentLayout()->paintDevice());
        room.rheight() -= block.blockFormat().topMargin() + metrics.descent() + metrics.leading();
        const qreal scale = std::min(room.width() / size.width(), room.height() / size.height());
        if (scale >= 1 || room.width() <= 0 || room.height() <= 0)
            return size;
        return QSizeF(std::max(1.0, std::floor(size.width() * scale)),
                      std::max(1.0, std::floor(size.height() * scale)));
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override
    {
        const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
        const QImage pixels =
            resource.metaType() == QMetaType::fromType<QImage>() ? resource.value<QImage>() : QImage();
        if (pixels.isNull() || rect.isEmpty()) {
            m_before->drawObject(painter, rect, document, position, format);
            return;
        }
        QRectF shown = rect;
        if (painter->hasClipping())
            shown &= painter->clipBoundingRect();
        if (shown.isEmpty())
            return;
        // The picture's own pixels under the part shown, whole pixels, and where they go.
        const qreal perX = pixels.width() / rect.width();
        const qreal perY = pixels.height() / rect.height();
        const QRect source = QRectF((shown.left() - rect.left()) * perX, (shown.top() - rect.top()) * perY,
                                    shown.width() * perX, shown.height() * perY)
                                 .toAlignedRect() &
                             pixels.rect();
        if (source.isEmpty())
            return;
        const QRectF target(rect.left() + source.left() / perX, rect.top() + source.top() / perY, source.width() / perX,
                            source.height() / perY);
        const QRectF onDevice = painter->transform().mapRect(target);
        const QSize size(std::min(source.width(), int(std::ceil(onDevice.width()))),
                         std::min(source.height(), int(std::ceil(onDevice.height()))));
        painter->drawImage(target, inRgb32(part(pixels, source, size.expandedTo(QSize(1, 1)))));
    }

private:
    QImage part(const QImage& pixels, const QRect& source, const QSize& size)
    {
        // Making a picture smaller by a few hundredths cost more (a pass over all of it, and a new picture of nearly
        // its size) than the engine spends on the pixels it would have saved.
        constexpr qreal LittleLarger = 1.15;
        if (source == pixels.rect() && size.width() * LittleLarger >= pixels.width() &&
            size.height() * LittleLarger >= pixels.height())
            return pixels;
        const QString key = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                                .arg(pixels.cacheKey())
                                .arg(source.x())
                                .arg(source.y())
                                .arg(source.width())
                                .arg(source.height())
                                .arg(size.width())
                                .arg(size.height());
        if (const QImage* kept = m_parts.object(key))
            return *kept;
        QImage made = source == pixels.rect() ? pixels : pixels.copy(source);
        if (made.size() != size) {
            // Qt's smooth scaling took seconds for a grey picture of 50 megapixels; this takes a tenth of that.
            QImage shrunk = pictures::shrinkPicture(made, size);
            made = shrunk.isNull() ? made.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : shrunk;
        }
        m_parts.insert(key, new QImage(made), std::max<qsizetype>(1, made.sizeInBytes() / 1024));
        return made;
    }

    // A grey picture as the PDF engine takes it without converting it: its own conversion, and the pass it then makes
    // over the picture for transparency, cost it a second for a page-sized picture at 1,200 dpi. The pixels go into
    // one buffer kept from picture to picture (the engine has written a picture once it is drawn): a fresh one cost
    // as much again, in the pages the system had to give it.
    QImage inRgb32(const QImage& picture)
    {
        if (picture.format() != QImage::Format_Grayscale8)
            return picture;
        if (m_rgb.size() != picture.size())
            m_rgb = QImage(picture.size(), QImage::Format_RGB32);
        if (m_rgb.isNull())
            return picture;
        for (int y = 0; y < picture.height(); ++y) {
            const uchar* grey = picture.constScanLine(y);
            auto* out = reinterpret_cast<QRgb*>(m_rgb.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                out[x] = 0xff000000u | grey[x] * 0x010101u;
        }
        return m_rgb;
    }

    QTextObjectInterface* m_before;
    QSizeF m_page;
    QImage m_rgb;
    QCache<QString, QImage> m_parts;
};

} // namespace

void printPicturesAsThePageShowsThem(QTextDocument& document, const QSizeF& page)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    QTextObjectInterface* before = layout->handlerForObject(QTextFormat::ImageObject);
    if (!before)
        return;
    layout->registerHandler(QTextFormat::ImageObject, new PrintedPictureHandler(before, page, layout));
}

} // namespace documents

#include "PrintedPictures.moc"
