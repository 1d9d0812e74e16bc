/*
 * Turns a number text into its display pattern. The text is parsed in the given locale and then in
 * the C locale. Its magnitude is rounded to the wanted decimals, the whole part is grouped in
 * threes, and the sign is added last. A text that gives no finite number is returned as it came.
 */
#include "controls/U_TextBoxFormat.h"

#include <cmath>
#include <optional>

namespace controls {

namespace {

std::optional<double> parseNumber(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    double value = locale.toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString grouped(const QString& digits, const QLocale& locale)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes before each digit that has a multiple of three digits left after it:
        // "1234567" (n 7) gets one before i 1 and i 4, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0)
            out += locale.groupSeparator();
        out += digits.at(i);
    }
    return out;
}

} // namespace

QString formatNumberPattern(const QString& text, int decimals, const QLocale& locale)
{
    const std::optional<double> value = parseNumber(text, locale);
    if (!value)
        return text;
    const int shown = qMax(0, decimals);
    // Halves go away from zero, as a person rounding by hand would.
    const double scale = std::pow(10.0, shown);
    const double rounded = std::round(std::fabs(*value) * scale) / scale;
    const QString fixed = QString::number(rounded, 'f', shown);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? fixed : fixed.left(point);
    const QString fraction = point < 0 ? QString() : fixed.mid(point + 1);
    if (whole == QLatin1String("0"))
        whole.clear();

    QString out = grouped(whole, locale);
    if (decimals >= 0)
        out += locale.decimalPoint() + fraction;
    // Testing the rounded value keeps -0.004 at two decimals as ".00", not "-.00".
    if (*value < 0 && rounded != 0)
        out.prepend(locale.negativeSign());
    return out;
}

} // namespace controls
