#include "app/core/crypt.h"

namespace app {

namespace {

struct Shift
{
    int sign;
    int offset;
};

// Our own shift table, one entry per cycle position 0..5.
constexpr Shift kShiftTable[6] = {{+1, 3}, {-1, -2}, {+1, 5}, {-1, 1}, {+1, -4}, {-1, 2}};

// Sum of the password's codes over 60 (a tenth, then a sixth), rounded down.
long long keyOf(const QString& password)
{
    long long sum = 0;
    for (QChar c : password)
        sum += c.unicode();
    return sum / 60;
}

// Codes are 16-bit code units and shifts wrap around modulo 65536, so deCrypt always undoes enCrypt,
// whatever the password's length or the text's characters.
QString shifted(const QString& text, const QString& password, int direction)
{
    const long long key = keyOf(password);
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int j = int((i + 1) % 6);
        const long long shift = key * kShiftTable[j].sign + kShiftTable[j].offset + j;
        const long long code = (text.at(i).unicode() + direction * shift) % 65536;
        result.append(QChar(char16_t((code + 65536) % 65536)));
    }
    return result;
}

} // namespace

QString crypt::enCrypt(const QString& texti, const QString& salasana) const
{
    return shifted(texti, salasana, +1);
}

QString crypt::deCrypt(const QString& texti, const QString& salasana) const
{
    return shifted(texti, salasana, -1);
}

} // namespace app
