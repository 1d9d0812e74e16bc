/*
 * Gives a text document's layout a picture handler that works from QImage resources directly, with
 * no pixmap made along the way. intrinsicSize works out the laid-out size from the image's
 * device-independent size and any width or height the format sets, then scales it to the paint
 * device's dpi. drawObject draws the image into the given rectangle. When the resource is not a
 * QImage, both methods hand over to Qt's own handler.
 */
#include "platform/pictures/PictureDrawing.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>
#include <QVariant>

#include <private/qfont_p.h>
#include <private/qtextimagehandler_p.h>

namespace pictures {

namespace {

class PictureHandler final : public QTextImageHandler
{
public:
    using QTextImageHandler::QTextImageHandler;

    // For example, a 400×300 image whose format sets only a width of 200 gets a height of
    // qRound(200 × 300/400) = 150; on a device of 192 logical dpi against a default of 96, this
    // becomes 400×300.
    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override
    {
        const QTextImageFormat picture = format.toImageFormat();
        const QImage pixels = pixelsOf(document, picture);
        if (pixels.isNull())
            return QTextImageHandler::intrinsicSize(document, position, format);
        // As Qt's own handler sizes a picture, without making a pixmap of it.
        const QSizeF natural = pixels.deviceIndependentSize();
        const bool hasWidth = picture.hasProperty(QTextFormat::ImageWidth);
        const bool hasHeight = picture.hasProperty(QTextFormat::ImageHeight);
        QSize size(qRound(picture.width()), qRound(picture.height()));
        if (!hasWidth)
            size.setWidth(hasHeight ? qRound(size.height() * (natural.width() / natural.height()))
                                    : int(natural.width()));
        if (!hasHeight)
            size.setHeight(hasWidth ? qRound(size.width() * (natural.height() / natural.width()))
                                    : int(natural.height()));
        // Without a paint device, the size stays in default-dpi units.
        if (const QPaintDevice* device = document->documentLayout()->paintDevice())
            size *= qreal(device->logicalDpiY()) / qreal(qt_defaultDpi());
        return size;
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override
    {
        const QImage pixels = pixelsOf(document, format.toImageFormat());
        if (pixels.isNull()) {
            QTextImageHandler::drawObject(painter, rect, document, position, format);
            return;
        }
        // The whole image is scaled into `rect`; the painter's clip limits what is actually
        // painted to the visible part.
        painter->drawImage(rect, pixels, pixels.rect());
    }

private:
    // The pixels kept in the document under the picture's name; none for anything else (a pixmap, a file).
    static QImage pixelsOf(QTextDocument* document, const QTextImageFormat& picture)
    {
        const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(picture.name()));
        // Only a QImage resource counts; bytes or a pixmap give a null image, which sends the call
        // to Qt's handler.
        return resource.metaType() == QMetaType::fromType<QImage>() ? resource.value<QImage>() : QImage();
    }
};

} // namespace

void drawPicturesAsTheyAre(QTextDocument& document)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // The handler is a QObject child of the layout, and it takes the place of the handler
    // registered for ImageObject.
    layout->registerHandler(QTextFormat::ImageObject, new PictureHandler(layout));
}

} // namespace pictures
