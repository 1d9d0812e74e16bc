/*
 * Converts text to hexadecimal digits, four uppercase digits per 16-bit code unit, and back;
 * hexValue reads one digit of either case.
 */
#include "app/core/chartools.h"

namespace app {

namespace {

// Returns -1 for anything that is not a hex digit, which ends the reading of a group.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QString chartools::string2hexstring(const QString& sstr) const
{
    QString hex;
    hex.reserve(sstr.size() * 4);
    // Each code unit is padded to four digits: "AB" gives "00410042".
    for (QChar c : sstr)
        hex += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return hex;
}

QString chartools::hexstring2string(const QString& shex) const
{
    QString text;
    for (qsizetype start = 0; start < shex.size(); start += 4) {
        const QString group = shex.mid(start, 4);
        char16_t code = 0;
        for (QChar digit : group) {
            const int value = hexValue(digit);
            if (value < 0)
                break;
            // A group has at most four digits, so the value stays within 16 bits.
            code = char16_t(code * 16 + value);
        }
        text.append(QChar(code));
    }
    return text;
}

} // namespace app
