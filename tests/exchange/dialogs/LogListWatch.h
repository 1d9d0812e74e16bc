#pragma once

#include "exchange/engine/ReportFeed.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QProxyStyle>
#include <QScrollBar>

// Counts the measures of a list's rows. A list laid out again for each line it is given measures every row it holds
// each time: a job's thousands of lines then cost the window minutes.
class RowMeasures final : public QProxyStyle
{
public:
    // Goes with the list.
    explicit RowMeasures(QListWidget* list)
        : m_list(list)
    {
        setParent(list);
        list->setStyle(this);
    }

    int count() const { return m_count; }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        if (type == CT_ItemViewItem && widget == m_list)
            ++m_count;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

private:
    const QListWidget* m_list;
    mutable int m_count = 0;
};

// Counts the times a list is given lines: one for each batch it takes.
class LogUpdates final : public QObject
{
public:
    // Goes with the list.
    explicit LogUpdates(QListWidget* list)
        : QObject(list)
    {
        connect(list->model(), &QAbstractItemModel::rowsInserted, this, [this] { ++m_count; });
    }

    int count() const { return m_count; }

private:
    int m_count = 0;
};

// The list scrolled to its end, its last line in view from top to bottom.
inline bool lastLineInView(const QListWidget* list)
{
    if (list->count() == 0)
        return false;
    const QScrollBar* bar = list->verticalScrollBar();
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    const QRect viewport = list->viewport()->rect();
    return bar->value() == bar->maximum() && last.top() >= viewport.top() && last.bottom() <= viewport.bottom();
}

// The list scrolls sideways far enough to show the whole of `line`.
inline bool showsWhole(const QListWidget* list, const QString& line)
{
    return list->horizontalScrollBar()->maximum() + list->viewport()->width() >=
           list->fontMetrics().horizontalAdvance(line);
}

// Lines that trickle in: `batches` small batches, the window's thread turning between them.
inline void feedInSmallBatches(exchange::ReportFeed& feed, int batches)
{
    for (int batch = 0; batch < batches; ++batch) {
        for (int line = 0; line < 5; ++line)
            feed.addLine(QStringLiteral("batch %1, line %2").arg(batch).arg(line));
        feed.flush();
        QCoreApplication::processEvents();
    }
}
