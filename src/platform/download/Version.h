#pragma once

#include <QString>

#include <compare>
#include <optional>

namespace download {

// A program version as the update check compares it: major, minor and revision, as numbers, in that order.
// (The published four-part form has a build number in third place that plays no part.)
struct Version
{
    int major = 0;
    int minor = 0;
    int revision = 0;

    auto operator<=>(const Version&) const = default;
};

// "2.3.0.1" gives 2, 3 and 1. Nothing for fewer than four parts, or when a part that counts is not a plain
// decimal number: such a file announces nothing.
std::optional<Version> parseFileVersion(const QString& text);

// The about box's form: "V " + major + "." + minor and revision run together, so 2, 3, 0 gives "V 2.30".
QString aboutVersionText(const Version& version);

// The update notice's form: "2.3.1".
QString noticeVersionText(const Version& version);

} // namespace download
