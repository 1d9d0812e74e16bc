#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace controls {

// The folder and open-file pickers every window uses. Each is modal to `owner`, answers ""
// (or an empty list) when the person cancels and shows no message of its own.

// The chosen folder with one closing '/', or "".
QString BrowseForFolder(QWidget* owner, const QString& title);
// Any file name, starting in the program folder (setPickerProgramFolder), or "".
QString OpenFileDialog(QWidget* owner, const QString& title);
// One existing file, starting in the remembered folder; the folder is remembered again after a choice.
// `filter`: "desc|pattern|..." pairs, the same pairs separated by NUL characters, or a bare pattern such as "*.*".
QString OpenFileRemember(QWidget* owner, const QString& title, const QString& filter);
// Several existing files (full paths, however many), starting in and remembering the same folder as
// OpenFileRemember; empty when cancelled.
QStringList OpenFilesMulti(QWidget* owner, const QString& title, const QString& filter);

// Where OpenFileDialog starts: the program's data root, set once at start-up.
// Until then the executable's folder.
void setPickerProgramFolder(const QString& folder);

// The remembered folder of OpenFileRemember and OpenFilesMulti: QSettings organisation and
// application "Ravelo", group "OpenPath", key "Path"; a folder with a closing '/', or "" when none.
QString rememberedFolder();
void setRememberedFolder(const QString& folder);

// The picker filter in Qt's form (exposed for tests).
QString pickerFilter(const QString& filter);

} // namespace controls
