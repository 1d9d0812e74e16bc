#pragma once

#include "store/FreeFileName.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace app {

// The data root with one trailing '/': $RAVELO_HOME when set, else the per-user data folder
// (perUserDataFolder()); created when missing. Every relative path starts here.
QString GetAppPath();
// GetAppPath + `relative` + "/" when that folder may be written, or made where it is missing. Where it may not (a
// library on a read-only mount), the same path under a private folder in the system's temporary folder, made now
// and removed when the program ends: the run goes on with its working files there. The data root's path when
// neither can be had.
QString GetWorkingFolder(const QString& relative);
// The working folder of "data/temp", created (mode 0700) when missing; nothing when it cannot be created.
std::optional<QString> GetTempFolder();
// The working folder of "data/ico", with a trailing '/'. One that stands in for data/ico/ is given copies of the
// icons data/ico/ holds, so the tree shows what it would show there.
QString GetIconFolder();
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
