#include "platform/base/ControlCharacters.h"

#include <QList>

namespace base {

bool isControlCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

bool hasControlCharacter(QStringView text)
{
    for (const char32_t c : text.toUcs4()) {
        if (isControlCharacter(c))
            return true;
    }
    return false;
}

QString visibleControls(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    // toUcs4() turns a lone surrogate into U+FFFD.
    for (const char32_t c : text.toUcs4()) {
        // Not the Control Pictures (U+2400...): the fonts of a stock desktop have none of them, and draw empty boxes.
        if (isControlCharacter(c))
            shown += QStringLiteral("<U+%1>").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
        else
            shown += QString::fromUcs4(&c, 1);
    }
    return shown;
}

} // namespace base
