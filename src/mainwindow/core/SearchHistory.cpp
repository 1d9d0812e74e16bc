/*
 * Converts the search history to and from a single comma-separated setting in which every entry
 * ends with a comma.
 */
#include "mainwindow/core/SearchHistory.h"

#include <algorithm>

namespace mainwindow {

QStringList historyFromSetting(const QString& keys)
{
    QStringList texts;
    if (keys.isEmpty())
        return texts;
    const QStringList pieces = keys.split(QLatin1Char(','));
    // The piece after the last comma is never taken, and empty pieces are dropped, so "a,b," gives
    // a and b.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        if (!pieces.at(i).isEmpty())
            texts << pieces.at(i);
    }
    return texts;
}

QString historyToSetting(const QStringList& entries, int keysNum)
{
    const qsizetype count = entries.size();
    const qsizetype n = keysNum > count - 1 ? count : std::max(0, keysNum);
    QString text;
    for (qsizetype i = 0; i < n; ++i)
        text += entries.at(i) + QLatin1Char(',');
    return text;
}

} // namespace mainwindow
