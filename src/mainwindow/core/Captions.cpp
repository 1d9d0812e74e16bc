/*
 * Turns control names and column keys into the main window's string-table field names by adding
 * prefixes. It also holds the fixed column key lists and the window caption format.
 */
#include "mainwindow/core/Captions.h"

namespace mainwindow {

QString captionField(const QString& name, int index)
{
    // The one field whose letter case differs from its control's name.
    if (name == QLatin1String("Cmd_Find") && index < 0)
        return QStringLiteral("Cap_Frm_Main_CMD_FIND");
    // Control "X" with index 2 gives "Cap_Frm_Main_X_2"; index -1 adds no suffix.
    QString field = QStringLiteral("Cap_Frm_Main_") + name;
    if (index >= 0)
        field += QLatin1Char('_') + QString::number(index);
    return field;
}

QString tipField(const QString& name)
{
    return QStringLiteral("Tip_Frm_Main_") + name;
}

QString headerField(const QString& columnKey)
{
    return QStringLiteral("Hdr_Frm_Main_") + columnKey;
}

QString toolbarField(const QString& key)
{
    return QStringLiteral("Cap_Frm_Main_Tlb_Command_") + key;
}

const QStringList& documentListColumns()
{
    // Function-local static: built on the first call, and the same list is returned after.
    static const QStringList keys = {QStringLiteral("Lsv_Code_Info_ID"), QStringLiteral("Lsv_Code_Info_Title"),
                                     QStringLiteral("Lsv_Code_Info_Type"), QStringLiteral("Lsv_Code_Info_KeyWord")};
    return keys;
}

const QStringList& attachmentListColumns()
{
    static const QStringList keys = {QStringLiteral("LVF_No"),       QStringLiteral("LVF_Sign"),
                                     QStringLiteral("LVF_filename"), QStringLiteral("LVF_filepath"),
                                     QStringLiteral("LVF_size"),     QStringLiteral("LVF_date"),
                                     QStringLiteral("LVF_AddID")};
    return keys;
}

QString windowCaption(const QString& userName, const QString& appTitle, const QString& formCaption)
{
    // Example: "u", "T" and "C" give "u -= T  C =-", with two blanks before the form caption.
    return userName + QStringLiteral(" -= ") + appTitle + QStringLiteral("  ") + formCaption + QStringLiteral(" =-");
}

QString appTitle()
{
    return QStringLiteral("Ravelo");
}

} // namespace mainwindow
