#include "documents/capture/core/DesktopGrab.h"

#include "platform/base/LargeBuffers.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace documents {

namespace {

// The root window's visual when the server keeps its pixels as Format_RGB32 does: 24 bits of colour in 32-bit
// pixels, blue in the lowest byte, in this machine's byte order.
bool rootIsRgb32(const xcb_setup_t* setup, const xcb_screen_t* screen)
{
    if (screen->root_depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;
    bool packed = false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format))
        if (format.data->depth == 24)
            packed = format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
    if (!packed)
        return false;
    for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth)) {
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
            const xcb_visualtype_t* type = visual.data;
            if (type->visual_id == screen->root_visual)
                return type->_class == XCB_VISUAL_CLASS_TRUE_COLOR && type->red_mask == 0xff0000 &&
                       type->green_mask == 0xff00 && type->blue_mask == 0xff;
        }
    }
    return false;
}

// Rows asked for at a time: a reply of a few megabytes, whose memory the allocator hands back for the next one.
// One reply for a whole large screen would be fresh memory at every capture, and on a virtual machine the first
// touch of fresh memory is what a read of the screen mostly waits for.
constexpr qint64 StripBytes = 4 << 20;

xcb_get_image_cookie_t askForRows(xcb_connection_t* connection, xcb_window_t root, const QRect& rows)
{
    return xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, qint16(rows.x()), qint16(rows.y()),
                         quint16(rows.width()), quint16(rows.height()), ~0u);
}

// `area` of the root window, read a strip of rows at a time straight into the picture. Qt's own grab of each
// screen copies the screen into a pixmap on the server first, reads it in one reply and then converts and copies
// it twice more: for a large screen most of the wait before the overlay shows. Nothing where the server keeps its
// pixels otherwise, or runs more than one X screen, or refuses the area; Qt's grab reads those.
std::optional<QImage> readRootWindow(const QRect& area)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (screens.rem != 1 || !rootIsRgb32(setup, screens.data))
        return std::nullopt;
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    base::preferLargePages(image.bits(), image.sizeInBytes());

    const xcb_window_t root = screens.data->root;
    const int width = area.width();
    const int rowsAtATime = int(std::clamp<qint64>(StripBytes / (qint64(width) * 4), 1, area.height()));
    const auto strip = [&](int top) {
        return QRect(area.x(), area.y() + top, width, std::min(rowsAtATime, area.height() - top));
    };
    // The next strip is asked for before this one is copied, so the server reads while this process copies.
    xcb_get_image_cookie_t next = askForRows(connection, root, strip(0));
    for (int top = 0; top < area.height(); top += rowsAtATime) {
        const xcb_get_image_cookie_t cookie = next;
        if (top + rowsAtATime < area.height())
            next = askForRows(connection, root, strip(top + rowsAtATime));
        xcb_generic_error_t* error = nullptr;
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(connection, cookie, &error), &std::free);
        std::free(error);
        const int rows = strip(top).height();
        if (!reply || xcb_get_image_data_length(reply.get()) != qint64(width) * rows * 4) {
            // The strip asked for ahead is let go unread.
            if (top + rowsAtATime < area.height())
                xcb_discard_reply(connection, next.sequence);
            return std::nullopt;
        }
        const auto* from = reinterpret_cast<const quint32*>(xcb_get_image_data(reply.get()));
        for (int y = 0; y < rows; ++y, from += width) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(top + y));
            // The server leaves the fourth byte of each pixel as it likes; the picture's pixels are opaque.
            for (int x = 0; x < width; ++x)
                line[x] = from[x] | 0xff000000u;
        }
    }
    return image;
}

} // namespace

DesktopGrab grabDesktop()
{
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb"))
        return DesktopGrab::fail(
            GrabError::Unsupported,
            QStringLiteral("The %1 platform does not let programs read the screen.").arg(platform));
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return DesktopGrab::fail(GrabError::Failed, QStringLiteral("There is no screen."));

    const QRect desktop = primary->virtualGeometry();
    const QList<QScreen*> screens = QGuiApplication::screens();
    // At one pixel a point the pointer's coordinates are the server's, and the whole desktop is read in one go.
    const bool onePixelAPoint =
        std::all_of(screens.begin(), screens.end(), [](QScreen* screen) { return screen->devicePixelRatio() == 1; });
    if (std::optional<QImage> pixels = onePixelAPoint ? readRootWindow(desktop) : std::nullopt) {
        FrozenDesktop frozen{std::move(*pixels), desktop.topLeft()};
        // Gaps between screens of different sizes are black, as below.
        QRegion gaps(desktop);
        for (QScreen* screen : screens)
            gaps -= screen->geometry();
        QPainter painter(&frozen.image);
        for (const QRect& gap : gaps.translated(-desktop.topLeft()))
            painter.fillRect(gap, Qt::black);
        return frozen;
    }

    FrozenDesktop frozen{QImage(desktop.size(), QImage::Format_RGB32), desktop.topLeft()};
    // Gaps between screens of different sizes stay black.
    frozen.image.fill(Qt::black);
    QPainter painter(&frozen.image);
    for (QScreen* screen : screens) {
        const QPixmap shot = screen->grabWindow(0);
        if (shot.isNull())
            return DesktopGrab::fail(GrabError::Failed,
                                     QStringLiteral("The screen %1 gave no picture.").arg(screen->name()));
        // Scaled to logical pixels, the coordinates the pointer reports.
        painter.drawPixmap(QRect(screen->geometry().topLeft() - desktop.topLeft(), screen->geometry().size()), shot);
    }
    painter.end();
    return frozen;
}

} // namespace documents
