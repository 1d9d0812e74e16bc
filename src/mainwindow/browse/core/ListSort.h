#pragma once

#include <QString>
#include <Qt>

namespace mainwindow {

// The document list's column sort: the list's tag (the 1-based column clicked last, 0 at start) and the
// order. A click on the same column flips the order, a click on another keeps it.
class ListSort
{
public:
    void click(int column); // 1-based
    int clickedColumn() const { return m_tag; }
    Qt::SortOrder order() const { return m_order; }
    // The header of `column` (1-based): its plain caption, with " △" or " ▽" on the column clicked last.
    QString headerText(int column, const QString& plainCaption) const;

private:
    int m_tag = 0;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};

} // namespace mainwindow
