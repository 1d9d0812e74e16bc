#pragma once

#include <QTextFormat>

namespace rtf {

// The number a numbered list counts from (\pnstart). This Qt keeps no start of its own in a list format, so
// the reader stores it here and the writer writes it back; 1 when none was given.
inline constexpr int ListStartProperty = QTextFormat::UserProperty + 0x5253;

inline int listStart(const QTextListFormat& format)
{
    return format.hasProperty(ListStartProperty) ? format.intProperty(ListStartProperty) : 1;
}

inline void setListStart(QTextListFormat& format, int start)
{
    format.setProperty(ListStartProperty, start);
}

} // namespace rtf
