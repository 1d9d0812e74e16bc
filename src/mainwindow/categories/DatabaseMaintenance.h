#pragma once

class QWidget;

namespace store {
class Library;
}

namespace mainwindow {

// The two maintenance commands of the main window, each a long job with its progress dialog.
// `mnu_clean_data`: removes orphans, then `Msg_CleanDone`.
void cleanDataCommand(QWidget* parent, store::Library& library);
// `mnuComp`: compacts the database file, then `Msg_CompactDone` (or `Msg_CompactBadPath` when the file is
// gone), in a box titled with the product name.
void compactDataFileCommand(QWidget* parent, store::Library& library);

} // namespace mainwindow
