#pragma once

class QWidget;

namespace mainwindow {

// Applies the main window's captions by the naming rule to every child of `root` that has an object name:
// Cap_Frm_Main_<name> as its caption, Tip_Frm_Main_<name> as its tooltip, Hdr_Frm_Main_<column key> as the
// headers of the document list and the attachment list. Children whose names have no field keep their texts.
void applyCaptionsByName(QWidget* root);

} // namespace mainwindow
