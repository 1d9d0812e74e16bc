/*
 * Builds a fixed-size dialog laid out in twips scaled by DialogScale, fills its icon list from the
 * icon manager and preselects the owner's root icon. The caller picks the kind with addBigClass or
 * addSmallClass before showing it. save checks the name and the icon, hands them to
 * CategoryOperations and accepts only when the store added the category.
 */
#include "mainwindow/categories/Frm_AddClass.h"

#include "app/core/LanguageStrings.h"
#include "controls/OskaButton.h"
#include "controls/Prompter.h"
#include "mainwindow/categories/CategoryOperations.h"
#include "mainwindow/categories/DialogGeometry.h"
#include "mainwindow/categories/IconManager.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace mainwindow {

Frm_AddClass::Frm_AddClass(CategoryOperations& operations, QWidget* parent)
    : QDialog(parent)
    , m_operations(operations)
{
    setObjectName(QStringLiteral("Frm_AddClass"));
    const DialogScale scale(*this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // At a 13-pixel font this is 4440 by 2505 twips, 296 by 167 pixels; a 16-pixel font multiplies
    // both by 16/13, about 1.23.
    setFixedSize(scale.size(4440, 2505));

    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("Fra_Class"));
    m_frame->setGeometry(scale.rect(240, 120, 3885, 1875));
    m_label = new QLabel(m_frame);
    m_label->setObjectName(QStringLiteral("Lab_class"));
    m_label->setGeometry(scale.rect(150, 345, 870, 285));
    m_name = new QLineEdit(m_frame);
    m_name->setObjectName(QStringLiteral("Txt_Name"));
    m_name->setGeometry(scale.rect(1020, 330, 2295, 285));
    m_picture = new QLabel(m_frame);
    m_picture->setObjectName(QStringLiteral("Ima"));
    m_picture->setGeometry(scale.rect(3360, 360, 375, 255));
    m_icons = new QListWidget(m_frame);
    m_icons->setObjectName(QStringLiteral("LV_ICO"));
    m_icons->setGeometry(scale.rect(120, 720, 3615, 975));
    m_ok = new controls::OskaButton(this);
    m_ok->setObjectName(QStringLiteral("Cmd_OK"));
    m_ok->setGeometry(scale.rect(2640, 2040, 735, 375));
    m_cancel = new controls::OskaButton(this);
    m_cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    m_cancel->setGeometry(scale.rect(3360, 2040, 735, 375));

    // A click on an icon makes it the chosen one and shows it beside the name; Enter in the name
    // and OK both save.
    connect(m_icons, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item)
            chooseIcon(item->text());
    });
    connect(m_name, &QLineEdit::returnPressed, this, &Frm_AddClass::save);
    connect(m_ok, &controls::OskaButton::Click, this, &Frm_AddClass::save);
    connect(m_cancel, &controls::OskaButton::Click, this, &QDialog::reject);

    Load_Lang();
    m_operations.icons().Show_Icon(*m_icons);
    // When the root icon is empty, the chosen icon stays empty and save refuses until an icon is
    // clicked.
    chooseIcon(m_operations.owner().rootIcon);
}

void Frm_AddClass::Load_Lang()
{
    setWindowTitle(app::LS(Str::Cap_Frm_AddClass));
    // In small-class mode the frame's title already names the parent, set by addSmallClass, so
    // loading the language again must not overwrite it.
    if (m_mode != Mode::SmallClass)
        m_frame->setTitle(app::LS(Str::Cap_Frm_AddClass_Fra_Class));
    m_label->setText(app::LS(Str::Cap_Frm_AddClass_Lab_class));
    m_label->setBuddy(m_name);
    m_icons->setAccessibleName(app::LS(Str::Cap_Frm_icon));
    m_picture->setAccessibleName(app::LS(Str::Str_ClassIcon));
    // Runs after the caption is set, since the room it takes comes from the label's size hint.
    keepBeside(m_label, m_name);
    m_ok->setCaption(app::LS(Str::Cap_Frm_AddClass_Cmd_OK));
    m_cancel->setCaption(app::LS(Str::Cap_Frm_AddClass_Cmd_Cancel));
}

void Frm_AddClass::addBigClass()
{
    m_mode = Mode::BigClass;
}

void Frm_AddClass::addSmallClass(store::ClassId parentClass, const QString& parentName)
{
    m_mode = Mode::SmallClass;
    m_parentClass = parentClass;
    // The title is set here rather than in Load_Lang because it needs the parent's name.
    m_frame->setTitle(app::LS(Str::Str_AddSubclassPrefix) + parentName + app::LS(Str::Str_AddSubclassSuffix));
}

void Frm_AddClass::chooseIcon(const QString& name)
{
    m_icon = name;
    // The icon is drawn at 16 by 16 pixels, whatever size its source has.
    m_picture->setPixmap(m_operations.icons().icon(name).pixmap(16, 16));
}

void Frm_AddClass::save()
{
    // Blanks alone are no name either; the store would refuse them with only a number to show.
    if (m_name->text().trimmed().isEmpty()) {
        controls::msgBox(this, app::LS(Str::Msg_ClassNameEmpty), controls::MsgButtons::Ok,
                         controls::MsgIcon::Information);
        m_name->setFocus();
        return;
    }
    if (m_icon.isEmpty()) {
        controls::msgBox(this, app::LS(Str::Msg_ClassIconEmpty), controls::MsgButtons::Ok,
                         controls::MsgIcon::Information);
        m_name->setFocus();
        return;
    }
    bool added = false;
    switch (m_mode) {
    // The name goes to the store as typed, surrounding blanks included; only the emptiness test
    // above trims it.
    case Mode::BigClass: added = m_operations.AddClass(this, m_name->text(), m_icon); break;
    case Mode::SmallClass: added = m_operations.AddSmallClass(this, m_parentClass, m_name->text(), m_icon); break;
    // Without addBigClass or addSmallClass the mode is None: nothing is added and the dialog stays
    // open.
    case Mode::None: return;
    }
    // The operations show the failure themselves; the dialog stays open with the name focused for
    // another try.
    if (!added) {
        m_name->setFocus();
        return;
    }
    accept();
}

} // namespace mainwindow
