/*
 * Helpers shared by the import and export dialogs for laying out translated texts in twips places.
 * They shrink a label's font or widen a button to the left until its text fits, and they let a
 * one-column tree scroll sideways.
 */
#include "exchange/dialogs/FormPlaces.h"

#include "controls/OskaButton.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

namespace exchange {

int fitLabelToWidth(QLabel* label, int width)
{
    QFont font = label->parentWidget() ? label->parentWidget()->font() : label->font();
    while (QFontMetrics(font).horizontalAdvance(label->text()) > width && font.pointSizeF() > 6)
        font.setPointSizeF(std::max(6.0, font.pointSizeF() - 0.5));
    label->setFont(font);
    const int needed = std::max(width, QFontMetrics(font).horizontalAdvance(label->text()) + 1);
    label->resize(needed, label->height());
    return needed;
}

int fitButtonLeftward(controls::OskaButton* button, const QRect& base)
{
    // Room around the caption for the button's face.
    constexpr int padding = 16;
    const int needed = button->fontMetrics().horizontalAdvance(button->Caption()) + padding;
    QRect place = base;
    if (needed > place.width())
        place.setLeft(place.right() + 1 - needed);
    button->setGeometry(place);
    return place.left();
}

void scrollSideways(QTreeView* tree)
{
    tree->header()->setStretchLastSection(false);
    // With no stretching, the only column is as wide as its longest text, so the scroll bar
    // appears.
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

} // namespace exchange
