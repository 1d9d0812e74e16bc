#pragma once

#include "platform/rtf/ListStart.h"

#include <QHash>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace listdescription {

inline QString styleName(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDisc: return QStringLiteral("disc");
    case QTextListFormat::ListCircle: return QStringLiteral("circle");
    case QTextListFormat::ListSquare: return QStringLiteral("square");
    case QTextListFormat::ListDecimal: return QStringLiteral("decimal");
    case QTextListFormat::ListLowerAlpha: return QStringLiteral("a");
    case QTextListFormat::ListUpperAlpha: return QStringLiteral("A");
    case QTextListFormat::ListLowerRoman: return QStringLiteral("i");
    case QTextListFormat::ListUpperRoman: return QStringLiteral("I");
    default: return QStringLiteral("style %1").arg(int(style));
    }
}

// Numbers a document's lists in the order they first appear.
class ListNumbers
{
public:
    int of(const QTextList* list)
    {
        const auto found = m_numbers.constFind(list);
        return found != m_numbers.constEnd() ? *found : *m_numbers.insert(list, int(m_numbers.size()));
    }

private:
    QHash<const QTextList*, int> m_numbers;
};

// Block by block: which list it is in (lists numbered as they first appear), the list's level, numbering and
// start, and the item's text. "-" for a paragraph outside any list.
inline QStringList describeLists(const QTextDocument& document)
{
    ListNumbers lists;
    QStringList out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        const QTextList* list = b.textList();
        if (!list) {
            out << "- " + b.text();
            continue;
        }
        out << QStringLiteral("L%1 %2 %3 %4 %5")
                   .arg(lists.of(list))
                   .arg(list->format().indent())
                   .arg(styleName(list->format().style()))
                   .arg(rtf::listStart(list->format()))
                   .arg(b.text());
    }
    return out;
}

} // namespace listdescription
