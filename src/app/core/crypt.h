#pragma once

#include <QString>

namespace app {

// Shifts each character code by an amount derived from a password and its position, and back.
class crypt
{
public:
    QString enCrypt(const QString& texti, const QString& salasana) const;
    QString deCrypt(const QString& texti, const QString& salasana) const;
};

} // namespace app
