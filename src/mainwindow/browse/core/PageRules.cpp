#include "mainwindow/browse/core/PageRules.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace mainwindow {

namespace {

// Numbers in the page box are read the way the box always read them: blanks around them allowed, a
// fraction rounded half to even.
std::optional<double> numberOf(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even unless someone changed it.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return rounded;
}

} // namespace

qint64 pageCount(qint64 rows, qint64 pageSize)
{
    if (rows <= 0 || pageSize <= 0)
        return 0;
    return (rows + pageSize - 1) / pageSize;
}

bool pageBoxEnabled(qint64 rows, qint64 pageSize)
{
    if (pageSize <= 0)
        return false;
    return roundHalfEven(static_cast<double>(rows) / static_cast<double>(pageSize)) >= 1.0;
}

QString correctedPageBox(const QString& text, const QString& pageCountCaption)
{
    if (text == QLatin1String("1") || text.isEmpty())
        return text;
    QString result = text;
    const std::optional<double> number = numberOf(text);
    if (!number || roundHalfEven(*number) < 1.0)
        result = QStringLiteral("1");
    const std::optional<double> pages = numberOf(pageCountCaption);
    const std::optional<double> asked = numberOf(result);
    // A count below 1 would send the box to "0" and back to "1" for ever; "1" is where that ends.
    if (pages && asked && *pages < *asked)
        result = *pages >= 1.0 ? pageCountCaption : QStringLiteral("1");
    return result;
}

std::optional<qint64> pageFromBox(const QString& text)
{
    const std::optional<double> number = numberOf(text);
    if (!number)
        return std::nullopt;
    const double page = roundHalfEven(*number);
    if (page < std::numeric_limits<qint16>::min() || page > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint64>(page);
}

PageLinks codePageInfo(qint64 page, qint64 pages)
{
    PageLinks links;
    links.pageBox = QString::number(page);
    if (pages == 1) {
        links.pageBox = QStringLiteral("1");
    } else if (page == pages) {
        links.first = links.previous = true;
    } else if (page > 1 && page < pages) {
        links.first = links.previous = links.next = links.last = true;
    } else if (page <= 1) {
        links.next = links.last = true;
        links.pageBox = QStringLiteral("1");
    }
    return links;
}

QString pageBoxForLink(PageLink link, const QString& pageBox, const QString& pageCountCaption)
{
    const qint64 current = pageFromBox(pageBox).value_or(0);
    switch (link) {
    case PageLink::First: return QStringLiteral("1");
    case PageLink::Previous: return QString::number(current - 1);
    case PageLink::Next: return QString::number(current + 1);
    case PageLink::Last: return pageCountCaption;
    }
    return pageBox;
}

} // namespace mainwindow
