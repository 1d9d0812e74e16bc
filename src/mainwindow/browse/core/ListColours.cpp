#include "mainwindow/browse/core/ListColours.h"

namespace mainwindow {

QColor colourFromSetting(qint64 value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

std::optional<QColor> listRowColour(QString& colList)
{
    colList = colList.trimmed();
    if (colList.size() <= 1)
        colList = QStringLiteral("10019561");
    bool ok = false;
    const qint64 value = colList.toLongLong(&ok);
    if (!ok || value < 0 || value > 0xFFFFFF)
        return std::nullopt;
    return colourFromSetting(value);
}

QColor searchTitleColour()
{
    return colourFromSetting(8454143);
}

} // namespace mainwindow
