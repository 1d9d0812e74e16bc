#include "documents/editor/core/BodyPrinting.h"

#include "documents/editor/core/PrintedPictures.h"
#include "platform/pictures/PictureDrawing.h"
#include "platform/rtf/ListLayout.h"
#include "platform/rtf/TextCopy.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>
#include <memory>

namespace documents {

namespace {

// The resolution Qt lays a document out in when it has no device of its own.
QPointF layoutDpi()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return {96, 96};
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return {qreal(qRound(screen->logicalDotsPerInchX())), qreal(qRound(screen->logicalDotsPerInchY()))};
    return {100, 100};
}

void printPage(int index, QPainter& painter, const QTextDocument& document, const QRectF& page, QPointF pageNumberAt)
{
    painter.save();
    painter.translate(page.left(), page.top() - (index - 1) * page.height());
    const QRectF view(0, (index - 1) * page.height(), page.width(), page.height());
    QAbstractTextDocumentLayout::PaintContext context;
    painter.setClipRect(view);
    context.clip = view;
    // Black, whatever the system's text colour: white text on white paper would not do.
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    painter.setClipping(false);
    painter.setFont(QFont(document.defaultFont()));
    const QString number = QString::number(index);
    painter.drawText(qRound(pageNumberAt.x() - painter.fontMetrics().horizontalAdvance(number)),
                     qRound(pageNumberAt.y() + view.top()), number);
    painter.restore();
}

// Keeps the timers of a layout from firing: Qt's layout goes on by itself on a timer, in parts that grow to 200,000
// characters, which held the window up to a fifth of a second each time it was let answer.
class HeldTimers final : public QObject
{
public:
    explicit HeldTimers(QObject& target) { target.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Timer; }
};

// Qt lays a document out whole when its pages are first counted: a long body kept the window from answering for
// seconds. Laid out a part at a time, it answers between the parts, and the user may stop. False when stopped.
bool layOutInSteps(QTextDocument& document, base::Progress& progress)
{
    constexpr int StepCharacters = 32 * 1024;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const HeldTimers held(*layout);
    const int length = document.characterCount();
    for (int at = StepCharacters; at < length; at += StepCharacters) {
        layout->blockBoundingRect(document.findBlock(at));
        if (!progress.step(0, 0))
            return false;
    }
    return true;
}

// Prints as QTextDocument::print prints a document that is not cut into pages (2 cm margins, pages of the
// device's size, each page's number under it), but in the document's own layout, where Qt's would print a copy
// in a layout of Qt's. False when the user stopped it; stopped before the first page, nothing is begun on the device.
bool printPages(QTextDocument& document, QPagedPaintDevice& device, base::Progress& progress)
{
    if (device.pageLayout().margins(QPageLayout::Millimeter).isNull())
        device.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
    const QPointF sourceDpi = layoutDpi();
    const qreal scaleX = device.logicalDpiX() / sourceDpi.x();
    const qreal scaleY = device.logicalDpiY() / sourceDpi.y();
    document.documentLayout()->setPaintDevice(&device);
    // In the layout's own resolution: the layout scales them to the device.
    const int marginX = int((2 / 2.54) * sourceDpi.x());
    const int marginY = int((2 / 2.54) * sourceDpi.y());
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setLeftMargin(marginX);
    frame.setRightMargin(marginX);
    frame.setTopMargin(marginY);
    frame.setBottomMargin(marginY);
    document.rootFrame()->setFrameFormat(frame);
    const QRectF page(0, 0, device.width(), device.height());
    // The room between the margins as the layout scales them (by the vertical resolution, as it scales pictures).
    printPicturesAsThePageShowsThem(document, QSizeF(page.width() - 2 * std::ceil(marginX * scaleY),
                                                     page.height() - 2 * std::ceil(marginY * scaleY)));
    document.setPageSize(page.size());
    if (!layOutInSteps(document, progress))
        return false;

    QPainter painter(&device);
    if (!painter.isActive())
        return true;
    const QPointF pageNumberAt(page.width() - marginX * scaleX,
                               page.height() - marginY * scaleY +
                                   QFontMetrics(document.defaultFont(), &device).ascent() +
                                   5 * device.logicalDpiY() / 72.0);

    const QPageRanges ranges = device.pageRanges();
    int from = ranges.firstPage();
    int to = ranges.lastPage();
    if (from == 0 && to == 0) {
        from = 1;
        to = document.pageCount();
    }
    from = std::max(1, from);
    to = std::min(document.pageCount(), to);
    const int pages = std::max(0, to - from + 1);
    if (!progress.step(0, pages))
        return false;
    for (int index = from; index <= to; ++index) {
        if (ranges.isEmpty() || ranges.contains(index))
            printPage(index, painter, document, page, pageNumberAt);
        // Asked before the next page is begun, so that a stop leaves no empty page.
        if (!progress.step(index - from + 1, pages))
            return index == to;
        if (index < to && !device.newPage())
            return true;
    }
    return true;
}

} // namespace

bool printBody(const QTextDocument& body, const QTextCursor& selection, QPagedPaintDevice& device,
               base::Progress& progress)
{
    if (!progress.step(0, 0))
        return false;
    // A copy keeps the pictures and leaves the editor's own document and layout alone.
    const bool part = selection.hasSelection() && selection.document() == &body;
    const std::unique_ptr<QTextDocument> copy =
        part ? rtf::copyDocument(body, selection.selectionStart(), selection.selectionEnd(), progress)
             : rtf::copyDocument(body, 0, -1, progress);
    if (!copy)
        return false;
    // Qt's own printing would draw every list from 1.
    rtf::drawListStartsOnce(*copy);
    pictures::drawPicturesAsTheyAre(*copy);
    return printPages(*copy, device, progress);
}

} // namespace documents
