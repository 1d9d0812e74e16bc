#pragma once

#include <QString>

namespace app {

// Text to hexadecimal digits (four per 16-bit character code) and back.
class chartools
{
public:
    QString string2hexstring(const QString& sstr) const;
    // Groups of four digits from the start; a shorter last group is read as a shorter number, and reading
    // a group stops at its first non-digit.
    QString hexstring2string(const QString& shex) const;
};

} // namespace app
