#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace documents {

// The attachment search's column sort. Columns count from 1; nothing is sorted before the first click.
// A click on the sorted column reverses the direction, a click on another keeps it; every column sorts
// as text, so "10" comes before "9".
class SearchSort
{
public:
    void click(int column);

    int column() const { return m_column; }
    bool descending() const { return m_descending; }

    // The header of `column`: its plain text, with " ▽" (descending) or " △" (ascending) on the sorted one.
    QString headerText(int column, const QString& plain) const;

private:
    int m_column = 0;
    bool m_descending = false;
};

// The order in which to show rows whose sort texts are `keys`: indexes into `keys`. Equal texts keep their
// order, so a sort starts from what is shown.
QList<int> textSortOrder(const QStringList& keys, bool descending);

// The LIKE pattern of a search text: anywhere in the name; the text's own % and _ stay wildcards.
QString likePatternFor(const QString& searchText);

} // namespace documents
