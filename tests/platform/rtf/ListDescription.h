#pragma once

#include "platform/rtf/ListStart.h"

#include <QHash>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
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

// Block by block: `item` of a list's item, "- " and the text of a paragraph outside any list.
template <typename Item> QStringList describeBlocks(const QTextDocument& document, Item item)
{
    QStringList out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        out << (b.textList() ? QString(item(*b.textList(), b)) : QStringLiteral("- ") + b.text());
    return out;
}

// Block by block: which list it is in (lists numbered as they first appear), the list's level, numbering and
// start, and the item's text.
inline QStringList describeLists(const QTextDocument& document)
{
    ListNumbers lists;
    return describeBlocks(document, [&lists](const QTextList& list, const QTextBlock& b) {
        return QStringLiteral("L%1 %2 %3 %4 %5")
            .arg(lists.of(&list))
            .arg(list.format().indent())
            .arg(styleName(list.format().style()))
            .arg(rtf::listStart(list.format()))
            .arg(b.text());
    });
}

// After the paragraph `at` stands in, a list of `style` counting from `start`, one item a paragraph.
inline QTextList* insertList(QTextCursor& at, QTextListFormat::Style style, int start, const QStringList& items)
{
    QTextListFormat format;
    format.setStyle(style);
    format.setIndent(1);
    if (start != 1)
        rtf::setListStart(format, start);
    QTextList* list = nullptr;
    for (const QString& item : items) {
        at.insertBlock(QTextBlockFormat());
        at.insertText(item);
        if (list)
            list->add(at.block());
        else
            list = at.createList(format);
    }
    return list;
}

} // namespace listdescription
