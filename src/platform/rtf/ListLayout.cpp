#include "platform/rtf/ListLayout.h"

#include "platform/rtf/ListMembers.h"
#include "platform/rtf/ListNumbers.h"
#include "platform/rtf/ListStart.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QtGui/private/qtextdocumentlayout_p.h>

namespace rtf {

namespace {

bool isNumbered(int style)
{
    return style <= QTextListFormat::ListDecimal && style >= QTextListFormat::ListUpperRoman;
}

// An item whose number Qt draws wrong, where Qt draws it and where ours goes.
struct Marker
{
    QTextBlock block;
    QRectF qtRect;     // Qt's own number
    QRectF rect;       // ours
    QRectF line;       // the item's first line, which Qt's number stands beside
    qreal textTop = 0; // of the line the number is written on
    QString text;
    QFont font;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    const QTextCharFormat* selection = nullptr;
    bool qtDraws = true; // its own number, which is hidden
};

QTextFrame* outermostTable(const QTextBlock& block)
{
    QTextFrame* table = nullptr;
    const QTextDocument* document = block.document();
    for (QTextFrame* frame = document->frameAt(block.position()); frame && frame != document->rootFrame();
         frame = frame->parentFrame()) {
        if (qobject_cast<QTextTable*>(frame))
            table = frame;
    }
    return table;
}

// Qt draws an item's number in its block's font, right-aligned a space left of the first line's text (left-
// aligned a space right of it, right to left), and fills its box with the selection's background where the
// selection starts before the item. Both numbers are placed the same way, so that ours stands where Qt's
// would have stood.
class ListLayout final : public QTextDocumentLayout
{
public:
    explicit ListLayout(QTextDocument* document)
        : QTextDocumentLayout(document)
    {
    }

    void draw(QPainter* painter, const PaintContext& context) override
    {
        const QList<Marker> markers = markersIn(context);
        if (markers.isEmpty()) {
            QTextDocumentLayout::draw(painter, context);
            return;
        }
        // Qt draws its own numbers first, where nothing else is drawn but the background: they are kept out.
        QRegion hidden;
        for (const Marker& marker : markers) {
            if (marker.qtDraws)
                hidden +=
                    QRectF(marker.qtRect.left() - 2, marker.line.top(), marker.qtRect.width() + 3, marker.line.height())
                        .toAlignedRect();
        }
        const QRectF area = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
        painter->save();
        painter->setClipRegion(QRegion(area.toAlignedRect().adjusted(-1, -1, 1, 1)).subtracted(hidden),
                               Qt::IntersectClip);
        QTextDocumentLayout::draw(painter, context);
        painter->restore();
        for (const Marker& marker : markers)
            drawMarker(painter, context, marker);
    }

private:
    // The items of lists that count from elsewhere than 1 in the part of the document that `context` draws.
    QList<Marker> markersIn(const PaintContext& context) const
    {
        QList<Marker> markers;
        QTextDocument* doc = document();
        const QRectF area = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
        QTextBlock block = doc->findBlock(std::max(0, hitTest(area.topLeft(), Qt::FuzzyHit)));
        // In a table, the cells before the one hit may be in view as well: it is looked at from its start.
        if (const QTextFrame* table = outermostTable(block))
            block = doc->findBlock(table->firstPosition());
        while (block.isValid()) {
            // Blocks of the root frame stand one below the other; a table's cells side by side.
            QTextFrame* table = outermostTable(block);
            if (table) {
                const QRectF bounds = frameBoundingRect(table);
                if (bounds.top() > area.bottom())
                    break;
                if (bounds.bottom() < area.top()) {
                    block = doc->findBlock(table->lastPosition() + 1);
                    continue;
                }
            }
            const QRectF bounds = blockBoundingRect(block);
            if (!table && bounds.top() > area.bottom())
                break;
            const QTextList* list = block.textList();
            if (list && block.isVisible() && bounds.bottom() >= area.top() && bounds.top() <= area.bottom() &&
                listStart(list->format()) != 1) {
                Marker marker;
                if (place(block, *list, bounds.topLeft() - block.layout()->position(), context, marker))
                    markers.append(marker);
            }
            block = block.next();
        }
        return markers;
    }

    bool place(const QTextBlock& block, const QTextList& list, QPointF offset, const PaintContext& context,
               Marker& marker) const
    {
        const QTextBlockFormat blockFormat = block.blockFormat();
        // An item's own style stands for its list's; where it names none, Qt draws no marker for it.
        int style = list.format().style();
        if (blockFormat.hasProperty(QTextFormat::ListStyle)) {
            marker.qtDraws = blockFormat.intProperty(QTextFormat::ListStyle) != QTextListFormat::ListStyleUndefined;
            if (marker.qtDraws)
                style = blockFormat.intProperty(QTextFormat::ListStyle);
        }
        const QTextLayout* layout = block.layout();
        if (!isNumbered(style) || blockFormat.marker() != QTextBlockFormat::MarkerType::NoMarker ||
            layout->lineCount() == 0)
            return false;
        marker.block = block;
        marker.font = QTextCursor(block).charFormat().font();
        if (paintDevice())
            marker.font = QFont(marker.font, paintDevice());
        const QFontMetrics metrics(marker.font);
        const QTextLine firstLine = layout->lineAt(0);
        const QRectF textRect = firstLine.naturalTextRect();
        marker.direction = block.textDirection();
        QPointF pos = (offset + layout->position()).toPoint();
        pos += textRect.topLeft().toPoint();
        if (marker.direction == Qt::RightToLeft)
            pos.rx() += textRect.width();
        marker.textTop = pos.y();
        marker.line = QRectF(offset + layout->position() + firstLine.rect().topLeft(), firstLine.rect().size());
        marker.text = listItemText(list, block);
        const qreal space = metrics.horizontalAdvance(QLatin1Char(' '));
        const auto box = [&](const QString& text) {
            const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
            const qreal x = marker.direction == Qt::LeftToRight ? -space - size.width() : space;
            return QRectF(pos, size).translated(x, 0);
        };
        marker.qtRect = box(list.itemText(block));
        marker.rect = box(marker.text);
        const int start = block.position();
        for (const Selection& selection : context.selections) {
            if (selection.cursor.selectionStart() < start && selection.cursor.selectionEnd() >= start + 1)
                marker.selection = &selection.format;
        }
        return true;
    }

    void drawMarker(QPainter* painter, const PaintContext& context, const Marker& marker) const
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (marker.selection) {
            painter->setPen(QPen(marker.selection->foreground(), 0));
            painter->fillRect(marker.rect, marker.selection->background());
        } else {
            QBrush foreground = QTextCursor(marker.block).charFormat().foreground();
            if (foreground == Qt::NoBrush)
                foreground = context.palette.text();
            painter->setPen(QPen(foreground, 0));
        }
        QTextLayout layout(marker.text, marker.font, paintDevice());
        layout.setCacheEnabled(true);
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(marker.direction);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setLeadingIncluded(true);
        layout.endLayout();
        layout.draw(painter, QPointF(marker.rect.left(), marker.textTop));
        painter->restore();
    }
};

} // namespace

bool drawListStarts(QTextDocument& document)
{
    if (!listmembers::direct())
        return false;
    document.setDocumentLayout(new ListLayout(&document));
    return true;
}

bool drawListStartsOnce(QTextDocument& copy)
{
    if (!drawListStarts(copy))
        return false;
    QTextBlockFormat noMarker;
    noMarker.setProperty(QTextFormat::ListStyle, int(QTextListFormat::ListStyleUndefined));
    QTextCursor cursor(&copy);
    cursor.beginEditBlock();
    for (QTextBlock block = copy.begin(); block.isValid(); block = block.next()) {
        const QTextList* list = block.textList();
        if (list && listStart(list->format()) != 1 && isNumbered(list->format().style())) {
            cursor.setPosition(block.position());
            cursor.mergeBlockFormat(noMarker);
        }
    }
    cursor.endEditBlock();
    return true;
}

} // namespace rtf
