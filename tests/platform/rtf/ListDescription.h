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

// Block by block: which list it is in (lists numbered as they first appear), the list's level, numbering and
// start, and the item's text. "-" for a paragraph outside any list.
inline QStringList describeLists(const QTextDocument& document)
{
    QHash<const QTextList*, int> lists;
    QStringList out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        const QTextList* list = b.textList();
        if (!list) {
            out << "- " + b.text();
            continue;
        }
        const int number = int(lists.size());
        const int id = lists.contains(list) ? lists.value(list) : *lists.insert(list, number);
        out << QStringLiteral("L%1 %2 %3 %4 %5")
                   .arg(id)
                   .arg(list->format().indent())
                   .arg(styleName(list->format().style()))
                   .arg(rtf::listStart(list->format()))
                   .arg(b.text());
    }
    return out;
}

} // namespace listdescription
