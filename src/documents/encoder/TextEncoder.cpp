#include "documents/encoder/TextEncoder.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cmath>

namespace documents {

namespace encoder {

const QStringView Alphabet = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

namespace {

constexpr int Base = 62;
constexpr int MaxOffset = 5;

int symbolValue(QChar symbol)
{
    return static_cast<int>(Alphabet.indexOf(symbol));
}

} // namespace

int randomOffset()
{
    // nearbyint rounds halves to even under the default rounding mode.
    return static_cast<int>(std::nearbyint(QRandomGenerator::global()->generateDouble() * MaxOffset));
}

QString encodeBytes(const QByteArray& bytes, const OffsetSource& offset)
{
    QString out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const int k = offset();
        if (k < 0 || k > MaxOffset)
            return {};
        const int y = static_cast<unsigned char>(c) ^ k;
        out += Alphabet[y % Base];
        out += Alphabet[8 * (y / Base) + k];
    }
    return out;
}

QByteArray decodeBytes(QStringView symbols, bool* ok)
{
    *ok = false;
    QByteArray bytes;
    bytes.reserve((symbols.size() + 1) / 2);
    for (qsizetype i = 0; i < symbols.size(); i += 2) {
        const int a = symbolValue(symbols[i]);
        // A lone last symbol counts as a pair whose second symbol is worth 0.
        const int c = i + 1 < symbols.size() ? symbolValue(symbols[i + 1]) : 0;
        if (a < 0 || c < 0)
            return {};
        const int y = (c / 8) * Base + a;
        if (y > 0xFF)
            return {};
        bytes += static_cast<char>(y ^ (c % 8));
    }
    *ok = true;
    return bytes;
}

} // namespace encoder

QString Encode(const QString& s)
{
    // A leading U+FEFF is text like any other, so it must survive the round trip.
    QStringEncoder toUtf8(QStringEncoder::Utf8, QStringEncoder::Flag::ConvertInitialBom);
    const QByteArray bytes = toUtf8(s);
    if (toUtf8.hasError())
        return {};
    return encoder::encodeBytes(bytes, encoder::randomOffset);
}

QString Decode(const QString& s)
{
    bool ok = false;
    const QByteArray bytes = encoder::decodeBytes(s, &ok);
    if (!ok)
        return {};
    // Stateless: a sequence cut off at the end is an error, not something to wait for.
    QStringDecoder fromUtf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    QString text = fromUtf8(bytes);
    if (fromUtf8.hasError())
        return {};
    return text;
}

} // namespace documents
