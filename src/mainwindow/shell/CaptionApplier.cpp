#include "mainwindow/shell/CaptionApplier.h"

#include "app/core/LanguageStrings.h"
#include "controls/U_ComboBox.h"
#include "controls/U_TextBox.h"
#include "mainwindow/core/Captions.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QGroupBox>
#include <QLabel>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

namespace mainwindow {

namespace {

void setCaption(QWidget* widget, const QString& text)
{
    // Our own controls (OskaButton and the panes' widgets) expose their caption as a property.
    if (widget->metaObject()->indexOfProperty("Caption") >= 0) {
        widget->setProperty("Caption", text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    }
}

// Names for assistive technology of the controls that show no caption of their own: the text of the label
// beside them, or of the frame or column they stand for. Without one a field would carry the caption of the
// frame around it, the same for every field of the frame.
struct AccessibleNameRule
{
    const char* control;
    const char* fields; // joined by blanks, as they read on the window
};
constexpr AccessibleNameRule AccessibleNames[] = {
    {"Txt_Title", "Cap_Frm_Main_Lbl_Caption_0"},
    {"Cob_Class", "Cap_Frm_Main_Lbl_Caption_1"},
    {"Cob_SmallClass", "Cap_Frm_Main_Lbl_Caption_2"},
    {"Txt_Content", "Cap_Frm_Main_Lbl_Caption_3"},
    {"Txt_Keys", "Cap_Frm_Main_Lbl_Caption_4"},
    {"LVF", "Cap_Frm_Main_FraFile"},
    {"Trv_Code_Class", "Str_ClassTree"},
    {"Lsv_Code_Info", "Str_DocumentList"},
    {"Txt_Page", "Cap_Frm_Main_LabToPageNum Cap_Frm_Main_LabPage"},
    {"Cob_FindKeys", "Cap_Frm_Main_Lab_find_1"},
    {"Cob_FindClass", "Cap_Frm_Main_Lab_find_3"},
    {"Cob_FindSmallClass", "Cap_Frm_Main_Lab_find_4"},
};

void setAccessibleName(QWidget* widget, const QString& name)
{
    if (auto* box = qobject_cast<controls::U_TextBox*>(widget))
        box->setFieldName(name);
    else if (auto* combo = qobject_cast<controls::U_ComboBox*>(widget))
        combo->setFieldName(name);
    else
        widget->setAccessibleName(name);
}

void applyAccessibleNames(QWidget* root)
{
    for (const AccessibleNameRule& rule : AccessibleNames) {
        const QList<QWidget*> controls = root->findChildren<QWidget*>(QString::fromLatin1(rule.control));
        if (controls.isEmpty())
            continue;
        QStringList texts;
        for (const QString& field : QString::fromLatin1(rule.fields).split(QLatin1Char(' ')))
            texts << app::LSByName(field).trimmed();
        for (QWidget* control : controls)
            setAccessibleName(control, texts.join(QLatin1Char(' ')));
    }
    // The button a tool bar shows for the buttons it has no room for.
    for (QToolBar* bar : root->findChildren<QToolBar*>()) {
        if (auto* more = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button")))
            more->setAccessibleName(app::LS(Str::Str_ShowToolButtons));
    }
}

void setHeaders(QWidget* widget, const QStringList& keys)
{
    QStringList texts;
    for (const QString& key : keys)
        texts << app::LSByName(headerField(key));
    if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        tree->setHeaderLabels(texts);
        return;
    }
    auto* view = qobject_cast<QTreeView*>(widget);
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model)
        return;
    for (int column = 0; column < texts.size() && column < model->columnCount(); ++column)
        model->setHeaderData(column, Qt::Horizontal, texts.at(column));
}

} // namespace

void applyCaptionsByName(QWidget* root)
{
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        const QString name = child->objectName();
        // Tip_Frm_Main_Ribbon belongs to the ribbon's collapse glyph, which the ribbon itself shows.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name == QLatin1String("Ribbon"))
            continue;
        if (const std::optional<QString> caption = app::LanguageStrings::instance().text(captionField(name)))
            setCaption(child, *caption);
        if (const std::optional<QString> tip = app::LanguageStrings::instance().text(tipField(name)))
            child->setToolTip(*tip);
        if (name == QLatin1String("Lsv_Code_Info"))
            setHeaders(child, documentListColumns());
        else if (name == QLatin1String("LVF"))
            setHeaders(child, attachmentListColumns());
    }
    applyAccessibleNames(root);
}

} // namespace mainwindow
