/*
 * Keeps each Config.ini key as trimmed text in memory and converts it on each read: numbers
 * through readNumber, colours from a number with red in the low byte, booleans as anything but
 * FALSE, path keys through ResolveConfigPath. Each typed set formats its value and goes through
 * write, which checks the text, holds it and then writes the file. Write failures are recorded so
 * that one notice can be given per run.
 */
#include "app/core/ConfigInfo.h"

#include "app/core/Helpers.h"
#include "app/core/Settings.h"
#include "platform/ini/IniFile.h"

#include <cmath>
#include <limits>

namespace app {

namespace {

// The platform's colour numbers keep red in the low byte.
QColor colourFromNumber(int number)
{
    // Example: 13100011 (0xC7E3EB) gives red 0xEB, green 0xE3, blue 0xC7.
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

int numberFromColour(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

} // namespace

ConfigInfo::ConfigInfo()
    : ConfigInfo(GetAppPath() + QStringLiteral("Config.ini"))
{
}

ConfigInfo::ConfigInfo(QString iniPath)
    : m_iniPath(std::move(iniPath))
{
}

std::optional<int> ConfigInfo::readNumber(const QString& text, ConfigType type)
{
    bool ok = false;
    // Read as a double so "46.0" or " 46 " pass; nearbyint under the default rounding mode rounds
    // halves to even, so "2.5" gives 2.
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    const double rounded = std::nearbyint(number);
    const double low = type == ConfigType::Number16 ? -32768.0 : double(std::numeric_limits<int>::min());
    const double high = type == ConfigType::Number16 ? 32767.0 : double(std::numeric_limits<int>::max());
    // Out of range is refused, not clamped: "40000" read as Number16 gives nothing.
    if (rounded < low || rounded > high)
        return std::nullopt;
    return int(rounded);
}

QString ConfigInfo::get(ConfigKey<QString> key) const
{
    if (configKeyRule(key.id).type == ConfigType::Path)
        return ResolveConfigPath(text(key.id), text(ConfigId::ChPath));
    return text(key.id);
}

int ConfigInfo::get(ConfigKey<int> key) const
{
    return readNumber(text(key.id), configKeyRule(key.id).type).value_or(0);
}

bool ConfigInfo::get(ConfigKey<bool> key) const
{
    // Only FALSE in any case reads false; an empty text reads true.
    return text(key.id).compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0;
}

QColor ConfigInfo::get(ConfigKey<QColor> key) const
{
    return colourFromNumber(readNumber(text(key.id), ConfigType::Number).value_or(0));
}

std::optional<QDateTime> ConfigInfo::get(ConfigKey<QDateTime> key) const
{
    return ParseConfigDateTime(text(key.id));
}

ini::IniResult ConfigInfo::set(ConfigKey<QString> key, const QString& value)
{
    return write(key.id, value);
}

ini::IniResult ConfigInfo::set(ConfigKey<int> key, int value)
{
    return write(key.id, QString::number(value));
}

ini::IniResult ConfigInfo::set(ConfigKey<bool> key, bool value)
{
    return write(key.id, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

ini::IniResult ConfigInfo::set(ConfigKey<QColor> key, const QColor& value)
{
    return write(key.id, QString::number(numberFromColour(value)));
}

ini::IniResult ConfigInfo::set(ConfigKey<QDateTime> key, const QDateTime& value)
{
    return write(key.id, FormatConfigDateTime(value));
}

ini::IniResult ConfigInfo::write(ConfigId id, const QString& text)
{
    if (const ini::IniResult check = ini::IniFile::checkValue(text); !check)
        return check;
    // The value is held before the file write, so a failed write still changes it for the run; the
    // held copy is trimmed, while the file gets the text as given.
    hold(id, text.trimmed());
    const ConfigKeyRule& rule = configKeyRule(id);
    const ini::IniResult written =
        ini::writeIniValue(m_iniPath, QString::fromLatin1(rule.section), QString::fromLatin1(rule.name), text);
    if (!written)
        noteWriteFailure(written.error());
    return written;
}

void ConfigInfo::noteWriteFailure(const ini::IniFailure& failure)
{
    // The first failure is kept for the run's notice, while the last is replaced on every failure.
    if (!m_writeFailure)
        m_writeFailure = failure;
    m_lastWriteFailure = failure;
}

bool ConfigInfo::takeWriteFailureNotice()
{
    // Returns true only once per object, so later failures bring no second notice.
    if (!m_writeFailure || m_writeFailureTold)
        return false;
    m_writeFailureTold = true;
    return true;
}

} // namespace app
