#pragma once

#include <QString>

class QWidget;

namespace app {

// Fills the search texts a library lacks, as a long job off the window's thread with its progress over
// `window`. Started once the main window is up, so the start never waits for it; until it ends, body
// searches say that the index is being built.
void startSearchTextRebuild(QWidget* window, const QString& databasePath);

} // namespace app
