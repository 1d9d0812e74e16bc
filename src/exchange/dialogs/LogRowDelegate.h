#pragma once

#include <QSize>
#include <QStyledItemDelegate>

class QListWidget;

namespace exchange {

// The rows of a dialog's log list, which a long job fills with tens of thousands of lines: each row is measured once,
// when it is first laid out, and every row takes the size of the largest so far. The list then lays its rows out as
// rows of one size without measuring them again, so that what a batch of lines costs hardly grows with the log before
// it; measuring every row at each batch froze the window for minutes. The widest line still sets how far the list
// scrolls sideways, and the tallest (a Chinese line) how high a row is.
class LogRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Becomes `list`'s delegate and sets its rows to one size.
    explicit LogRowDelegate(QListWidget* list);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    mutable QSize m_largest;
    mutable int m_measured = 0; // rows measured so far, from the top
};

} // namespace exchange
