#include "documents/editor/core/PrintedPictures.h"

#include <QAbstractTextDocumentLayout>
#include <QCache>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextObjectInterface>
#include <QUrl>
#include <QVariant>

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
    PrintedPictureHandler(QTextObjectInterface* before, QObject* parent)
        : QObject(parent)
        , m_before(before)
        , m_parts(CacheKilobytes)
    {
    }

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override
    {
        return m_before->intrinsicSize(document, position, format);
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
        painter->drawImage(target, part(pixels, source, size.expandedTo(QSize(1, 1))));
    }

private:
    QImage part(const QImage& pixels, const QRect& source, const QSize& size)
    {
        if (source == pixels.rect() && size == pixels.size())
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
        if (made.size() != size)
            made = made.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_parts.insert(key, new QImage(made), std::max<qsizetype>(1, made.sizeInBytes() / 1024));
        return made;
    }

    QTextObjectInterface* m_before;
    QCache<QString, QImage> m_parts;
};

} // namespace

void printPicturesAsThePageShowsThem(QTextDocument& document)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    QTextObjectInterface* before = layout->handlerForObject(QTextFormat::ImageObject);
    if (!before)
        return;
    layout->registerHandler(QTextFormat::ImageObject, new PrintedPictureHandler(before, layout));
}

} // namespace documents

#include "PrintedPictures.moc"
