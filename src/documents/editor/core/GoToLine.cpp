#include "documents/editor/core/GoToLine.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace documents {

base::Result<int, GoToError> lineIndexFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The user's own decimal sign first, then the point; digit grouping is never a number here.
    QLocale local = QLocale::system();
    local.setNumberOptions(QLocale::RejectGroupSeparator);
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = local.toDouble(trimmed, &ok);
    if (!ok)
        value = plain.toDouble(trimmed, &ok);
    if (!ok)
        return base::Result<int, GoToError>::fail(GoToError::InvalidNumber, text);
    // nearbyint rounds halves to even in the default rounding mode.
    const double index = std::nearbyint(value - 1.0);
    if (!std::isfinite(index) || index < std::numeric_limits<int>::min() || index > std::numeric_limits<int>::max())
        return base::Result<int, GoToError>::fail(GoToError::OutOfRange, text);
    return static_cast<int>(index);
}

base::Result<int, GoToError> targetLine(int lineIndex, int lineCount, int caretLine)
{
    if (lineIndex == -1)
        return caretLine;
    if (lineIndex < 0 || lineIndex >= lineCount)
        return base::Result<int, GoToError>::fail(GoToError::NoSuchLine, QString::number(lineIndex + 1));
    return lineIndex;
}

} // namespace documents
