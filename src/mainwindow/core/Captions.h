#pragma once

#include <QString>
#include <QStringList>

namespace mainwindow {

// The string-table fields of the main window, by the naming rule of its captions.

// The caption of control `name` (item `index` of a control array when index >= 0): Cap_Frm_Main_ + name.
QString captionField(const QString& name, int index = -1);
// The tooltip: Tip_Frm_Main_ + name.
QString tipField(const QString& name);
// The header of list column `key`: Hdr_Frm_Main_ + key.
QString headerField(const QString& columnKey);
// Caption and tooltip of a Tlb_Command button: Cap_Frm_Main_Tlb_Command_ + key.
QString toolbarField(const QString& key);

// The column keys of the document list and of the attachment list, in order.
const QStringList& documentListColumns();
const QStringList& attachmentListColumns();

// UserName + " -= " + AppTitle + "  " + Cap_Frm_Main + " =-".
QString windowCaption(const QString& userName, const QString& appTitle, const QString& formCaption);

// The product name: message-box titles, the tray's tooltip, a part of the window caption.
QString appTitle();

} // namespace mainwindow
