/*
 * A fixed-size dialog that gives the root, a big class or a small class a new name and icon. The
 * caller first picks the target with one of the `rename*` methods, which set the kind, the id, the
 * old name and the current icon, and may prefill the new name. The first show copies the current
 * icon into the new-icon slot, and a click in the icon list replaces it. `submit` checks the
 * input, then sends the change to the matching `CategoryOperations` call by `m_kind`, and closes
 * only when that call reports success.
 */
#include "mainwindow/categories/Frm_ReName.h"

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

// Every child is placed by `DialogScale` inside a fixed window. `Load_Lang` must run after all
// widgets exist, because it sets their captions and then moves the name boxes to fit them.
Frm_ReName::Frm_ReName(CategoryOperations& operations, QWidget* parent)
    : QDialog(parent)
    , m_operations(operations)
{
    setObjectName(QStringLiteral("Frm_ReName"));
    const DialogScale scale(*this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(scale.size(4185, 3150));

    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("Fra_NameInfo"));
    m_frame->setGeometry(scale.rect(120, 120, 3855, 2475));
    m_old = new QLabel(m_frame);
    m_old->setObjectName(QStringLiteral("Lab_old"));
    m_old->setGeometry(scale.rect(150, 300, 750, 270));
    m_new = new QLabel(m_frame);
    m_new->setObjectName(QStringLiteral("Lab_new"));
    m_new->setGeometry(scale.rect(150, 660, 750, 270));
    m_oldName = new QLineEdit(m_frame);
    m_oldName->setObjectName(QStringLiteral("Txt_OldName"));
    m_oldName->setGeometry(scale.rect(900, 300, 2385, 270));
    m_oldName->setReadOnly(true);
    m_oldName->setBackgroundRole(QPalette::Button);
    m_newName = new QLineEdit(m_frame);
    m_newName->setObjectName(QStringLiteral("Txt_NewName"));
    m_newName->setGeometry(scale.rect(900, 660, 2385, 270));
    m_picture = new QLabel(m_frame);
    m_picture->setObjectName(QStringLiteral("Ima"));
    m_picture->setGeometry(scale.rect(3360, 300, 375, 270));
    m_newPicture = new QLabel(m_frame);
    m_newPicture->setObjectName(QStringLiteral("Ima2"));
    m_newPicture->setGeometry(scale.rect(3360, 660, 375, 270));
    m_icons = new QListWidget(m_frame);
    m_icons->setObjectName(QStringLiteral("LV_ICO"));
    m_icons->setGeometry(scale.rect(120, 1080, 3615, 1215));
    m_ok = new controls::OskaButton(this);
    m_ok->setObjectName(QStringLiteral("Cmd_OK"));
    m_ok->setGeometry(scale.rect(2160, 2640, 855, 375));
    m_cancel = new controls::OskaButton(this);
    m_cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    m_cancel->setGeometry(scale.rect(3000, 2640, 855, 375));

    // The list may hand over a null item. The item's text is the icon's file name, which is what
    // `chooseIcon` expects.
    connect(m_icons, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item)
            chooseIcon(item->text());
    });
    // Enter in the new-name box and the OK button both go through `submit`, so the same checks
    // apply to each.
    connect(m_newName, &QLineEdit::returnPressed, this, &Frm_ReName::submit);
    connect(m_ok, &controls::OskaButton::Click, this, &Frm_ReName::submit);
    connect(m_cancel, &controls::OskaButton::Click, this, &QDialog::reject);

    Load_Lang();
    // `Show_Icon` clears the list and adds one item per readable icon file, named after the file.
    m_operations.icons().Show_Icon(*m_icons);
    // The old name is there to be read; the keys go where the new one is typed.
    m_newName->setFocus(Qt::OtherFocusReason);
}

void Frm_ReName::Load_Lang()
{
    setWindowTitle(app::LS(Str::Cap_Frm_ReName));
    m_frame->setTitle(app::LS(Str::Cap_Frm_ReName_Fra_NameInfo));
    m_old->setText(app::LS(Str::Cap_Frm_ReName_Lab_old));
    m_new->setText(app::LS(Str::Cap_Frm_ReName_Lab_new));
    m_old->setBuddy(m_oldName);
    m_new->setBuddy(m_newName);
    m_icons->setAccessibleName(app::LS(Str::Cap_Frm_icon));
    m_picture->setAccessibleName(app::LS(Str::Str_ClassIcon));
    m_newPicture->setAccessibleName(app::LS(Str::Str_NewClassIcon));
    // `keepBeside` runs after the captions are set, so the positions depend on the current
    // language's text.
    keepBeside(m_old, m_oldName);
    keepBeside(m_new, m_newName);
    // Both boxes start where the wider caption ends.
    const int left = std::max(m_oldName->x(), m_newName->x());
    // Each box moves to the common left edge and keeps its right edge: `right()` is x + width - 1,
    // hence the +1. For example, boxes starting at 60 and 75 both end up starting at 75, and the
    // first becomes 15 pixels narrower.
    for (QLineEdit* box : {m_oldName, m_newName})
        box->setGeometry(left, box->y(), box->geometry().right() - left + 1, box->height());
    m_ok->setCaption(app::LS(Str::Cap_Frm_ReName_Cmd_OK));
    m_cancel->setCaption(app::LS(Str::Cap_Frm_ReName_Cmd_Cancel));
}

// `m_target` lets `submit` act. The root needs no id. Call this before the dialog is shown,
// because `showEvent` reads `m_currentIcon` only once.
void Frm_ReName::renameRoot(const QString& oldName, const QString& icon)
{
    m_target = true;
    m_kind = store::NodeKind::Root;
    m_oldName->setText(oldName);
    m_currentIcon = icon;
}

// Only `m_classId` is set here, and `submit` reads it only for `BigClass`.
void Frm_ReName::renameClass(store::ClassId id, const QString& oldName, const QString& icon)
{
    m_target = true;
    m_kind = store::NodeKind::BigClass;
    m_classId = id;
    m_oldName->setText(oldName);
    m_currentIcon = icon;
}

// Only `m_smallClassId` is set here, and `submit` reads it only for `SmallClass`.
void Frm_ReName::renameSmallClass(store::SmallClassId id, const QString& oldName, const QString& icon)
{
    m_target = true;
    m_kind = store::NodeKind::SmallClass;
    m_smallClassId = id;
    m_oldName->setText(oldName);
    m_currentIcon = icon;
}

void Frm_ReName::setNewName(const QString& name)
{
    m_newName->setText(name);
}

// The preset runs on the first show only, so showing the dialog again keeps an icon the user
// picked since.
void Frm_ReName::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    // Without a current icon nothing is preset, and submitting asks for one.
    if (m_currentIcon.isEmpty())
        return;
    // The current icon appears on the old-name row and is also preset as the new icon.
    m_picture->setPixmap(m_operations.icons().icon(m_currentIcon).pixmap(16, 16));
    chooseIcon(m_currentIcon);
}

// A name that is not a file of the icon folder gives an empty `QIcon`, so the new-icon picture
// shows blank.
void Frm_ReName::chooseIcon(const QString& name)
{
    m_newIcon = name;
    m_newPicture->setPixmap(m_operations.icons().icon(name).pixmap(16, 16));
}

// The icon is checked first, then the name, then whether a target was set. Each failed check
// leaves the dialog open.
void Frm_ReName::submit()
{
    if (m_newIcon.isEmpty()) {
        controls::msgBox(this, app::LS(Str::Msg_ClassIconEmpty), controls::MsgButtons::Ok,
                         controls::MsgIcon::Information);
        return;
    }
    // Blanks alone are no name either; the store would refuse them with only a number to show.
    if (m_newName->text().trimmed().isEmpty()) {
        controls::msgBox(this, app::LS(Str::Msg_ClassNameEmpty), controls::MsgButtons::Ok,
                         controls::MsgIcon::Information);
        m_newName->setFocus();
        return;
    }
    // No `rename*` call was made: nothing is sent, and the dialog stays open without a message.
    if (!m_target)
        return;
    bool renamed = false;
    switch (m_kind) {
    // Only the emptiness check trims the text; the name goes to the store exactly as typed.
    case store::NodeKind::Root: renamed = m_operations.ReNameRoot(this, m_newName->text(), m_newIcon); break;
    case store::NodeKind::BigClass:
        renamed = m_operations.ReNameClass(this, m_classId, m_newName->text(), m_newIcon);
        break;
    case store::NodeKind::SmallClass:
        renamed = m_operations.ReNameSmallClass(this, m_smallClassId, m_newName->text(), m_newIcon);
        break;
    }
    // On refusal the dialog stays open with the cursor back in the new-name box, so the user can
    // retry.
    if (!renamed) {
        m_newName->setFocus();
        return;
    }
    accept();
}

} // namespace mainwindow
