#pragma once

#include "app/core/StrNames.h"
#include "platform/base/Result.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace app {

// Both string tables as read from the compiled-in data file.
struct LanguageTables
{
    std::array<QString, Str::Count> english;
    std::array<QString, Str::Count> chinese;
};

enum class LanguageTableError {
    Unreadable, // the data file cannot be opened
    Damaged,    // the text says what is wrong and on which line
};

using LanguageTableResult = base::Result<LanguageTables, LanguageTableError>;

// Reads resources/strings/LanguageStrings.tsv: one line per entry, "number<TAB>name<TAB>English<TAB>Chinese",
// lines starting with "#" are comments. The rows must be the entries 1..Count in order, named as in Str::Names,
// and no text may be empty, so a damaged table is refused as a whole rather than showing blank captions.
class LanguageTableFile
{
public:
    static constexpr const char* ResourcePath = ":/strings/LanguageStrings.tsv";

    static LanguageTableResult parse(const QByteArray& utf8);
    static LanguageTableResult loadResource();

    // Texts are escaped so that every character survives the tab-separated lines and editors that trim them:
    // "\\" backslash, "\t" tab, "\n" line feed, "\r" carriage return, "\s" a blank (written for blanks at
    // either end of a text; blanks inside stay as they are).
    static QString escape(const QString& text);
    static std::optional<QString> unescape(QStringView field);
};

} // namespace app
