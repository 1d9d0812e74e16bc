#pragma once

#include "store/FreeFileName.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace app {

// The data root with one trailing '/': $RAVELO_HOME when set, else the per-user data folder
// (perUserDataFolder(), created when missing). Every relative path starts here.
QString GetAppPath();
// GetAppPath + "data/temp/", created (mode 0700) when missing; nothing when it cannot be created.
std::optional<QString> GetTempFolder();
// Creates data/, data/ico/ and data/img/ under the program folder when missing.
bool EnsureDataFolders();
// There are no short names here: the path itself when it exists, else "".
QString GetShortName(const QString& path);
// The text between the first `open` at or after `start` (1-based) and the next `close`; "" when either is missing.
QString TextBetween(const QString& text, const QString& open, const QString& close, int start = 1);
// The store picks new database names with it, so it lives there.
using store::GetFreeFileName;
// Start-up steps report their names here; a hook for tracing a start, deliberately empty.
void TraceStep(const QString& step);

struct FontLists
{
    QStringList names; // every font family, sorted
    QStringList sizes; // "5" .. "72"
    QString defaultName = QStringLiteral("Tahoma");
    QString defaultSize = QStringLiteral("9");
};
// The editor's font lists; needs a QGuiApplication.
FontLists LoadFonts();

} // namespace app
