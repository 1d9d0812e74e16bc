#pragma once

// How the text of a list row reads, measured from the pixels the list draws.

#include "mainwindow/browse/core/ListColours.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QTreeWidget>

namespace rowpixels {

// The ink of `area`: its ground is the colour most of its pixels have, its ink the pixel that stands out from the
// ground most. The ratio of the two, 1 where nothing is written.
inline double inkContrast(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            ground = it.key();
            most = it.value();
        }
    }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, mainwindow::contrastRatio(QColor(it.key()), QColor(ground)));
    return best;
}

// The worst-reading cell of `row` with text in it, as the list's viewport draws it now. The cell's edges are left
// out: the frame of the focused row is no text.
inline double worstCellContrast(QTreeWidget& list, int row)
{
    const QImage image = list.viewport()->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    QTreeWidgetItem* item = list.topLevelItem(row);
    double worst = 21;
    for (int column = 0; column < list.columnCount(); ++column) {
        if (item->text(column).isEmpty())
            continue;
        const QRect cell = list.visualRect(list.model()->index(row, column)).adjusted(2, 2, -2, -2);
        const QRect pixels(cell.topLeft() * scale, cell.size() * scale);
        worst = std::min(worst, inkContrast(image, pixels));
    }
    return worst;
}

} // namespace rowpixels
