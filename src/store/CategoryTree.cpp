/*
 * Joins the names in missingIcons into one text, each name preceded by one blank.
 */
#include "store/CategoryTree.h"

namespace store {

QString CategoryTree::missingIconText() const
{
    QString text;
    for (const QString& name : missingIcons)
        text += QLatin1Char(' ') + name;
    return text;
}

} // namespace store
