/*
 * Parses the published four-part version text into a Version, and writes a Version in the about
 * box's form or the update notice's form.
 */
#include "platform/download/Version.h"

#include <QStringList>

namespace download {

namespace {

std::optional<int> plainNumber(const QString& part)
{
    const QString text = part.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text) {
        // Only ASCII digits pass, so signs, exponents and other scripts' digits give nothing;
        // toInt can still fail on a number beyond int's range.
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Version> parseFileVersion(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() < 4)
        return std::nullopt;
    const auto major = plainNumber(parts.at(0));
    const auto minor = plainNumber(parts.at(1));
    // Part 2, the build number, is skipped but must exist; parts after the fourth are ignored.
    const auto revision = plainNumber(parts.at(3));
    if (!major || !minor || !revision)
        return std::nullopt;
    return Version{*major, *minor, *revision};
}

QString aboutVersionText(const Version& version)
{
    return QStringLiteral("V %1.%2%3").arg(version.major).arg(version.minor).arg(version.revision);
}

QString noticeVersionText(const Version& version)
{
    return QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision);
}

} // namespace download
