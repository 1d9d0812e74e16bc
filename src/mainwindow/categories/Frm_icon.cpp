/*
 * A window that lists the icon folder through `IconManager::Show_Icon`, adds an icon from a file
 * picker, deletes the selected icon and previews a clicked one at 16×16. After every add or delete
 * that succeeds it reloads the list from the folder. Each way of closing passes through `done`,
 * which mirrors the folder into the database. Captions follow the application's language signal as
 * well as the first `Load_Lang` call.
 */
#include "mainwindow/categories/Frm_icon.h"

#include "app/core/LanguageStrings.h"
#include "controls/OskaButton.h"
#include "controls/Pickers.h"
#include "controls/Prompter.h"
#include "mainwindow/categories/CategoryOperations.h"
#include "mainwindow/categories/DialogGeometry.h"
#include "mainwindow/categories/IconManager.h"

#include <QLabel>
#include <QListWidget>

namespace mainwindow {

Frm_icon::Frm_icon(IconManager& icons, QWidget* parent)
    : QDialog(parent)
    , m_icons(icons)
{
    setObjectName(QStringLiteral("Frm_icon"));
    const DialogScale scale(*this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(scale.size(4680, 3195));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setGeometry(scale.rect(120, 120, 4335, 2535));
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("Image1"));
    m_preview->setGeometry(scale.rect(1560, 2400, 375, 255));
    // It lies over the list's lower edge: clicks there still reach the list.
    m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_add = new controls::OskaButton(this);
    m_add->setObjectName(QStringLiteral("Cmd_Add"));
    m_add->setGeometry(scale.rect(3000, 2760, 735, 375));
    m_delete = new controls::OskaButton(this);
    m_delete->setObjectName(QStringLiteral("Cmd_Del"));
    m_delete->setGeometry(scale.rect(3720, 2760, 735, 375));

    connect(m_add, &controls::OskaButton::Click, this, &Frm_icon::addIcon);
    connect(m_delete, &controls::OskaButton::Click, this, &Frm_icon::deleteIcon);
    connect(m_list, &QListWidget::itemClicked, this, &Frm_icon::preview);
    // The window is kept and shown again; it stays beside the main window, whose language may change meanwhile.
    connect(&app::LanguageStrings::instance(), &app::LanguageStrings::languageChanged, this, &Frm_icon::Load_Lang);
    // Captions are set before the list is filled.
    Load_Lang();
    refresh();
}

void Frm_icon::Load_Lang()
{
    setWindowTitle(app::LS(Str::Cap_Frm_icon));
    m_list->setAccessibleName(app::LS(Str::Str_IconList));
    m_add->setCaption(app::LS(Str::Cap_Frm_icon_Cmd_Add));
    m_delete->setCaption(app::LS(Str::Cap_Frm_icon_Cmd_Del));
}

void Frm_icon::refresh()
{
    m_icons.Show_Icon(*m_list);
}

void Frm_icon::addIcon()
{
    // The filter is a description, a pattern and NUL separators in that order, handed to
    // `OpenFileRemember` as one string.
    const QString filter =
        app::LS(Str::Dlg_IconFiles) + QStringLiteral("(*.ico)") + QChar(0) + QStringLiteral("*.ico") + QChar(0);
    const QString chosen = controls::OpenFileRemember(this, app::LS(Str::Dlg_SelectFile), filter);
    // An empty result is taken as no choice: nothing changes.
    if (chosen.isEmpty())
        return;
    // Only `NotAPicture` gets a message. `Failed` is already logged inside `add`, and the code
    // still refreshes the list.
    if (m_icons.add(chosen) == IconManager::AddOutcome::NotAPicture) {
        controls::msgBox(this, app::LS(Str::Dlg_IconFiles) + QStringLiteral("(*.ico) => ") + chosen,
                         controls::MsgButtons::Ok, controls::MsgIcon::Information, appTitle());
        return;
    }
    refresh();
}

void Frm_icon::deleteIcon()
{
    // Without a selected item nothing is deleted.
    const QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    // `InUse` covers both the root's icon and icons that classes use. The preview is cleared after
    // a deletion because it may show the deleted icon. `Missing` and `Failed` end silently;
    // `remove` logs `Failed`.
    switch (m_icons.remove(item->text())) {
    case IconManager::DeleteOutcome::InUse:
        controls::msgBox(this, app::LS(Str::Msg_IconInUse), controls::MsgButtons::Ok, controls::MsgIcon::Information,
                         appTitle());
        return;
    case IconManager::DeleteOutcome::Deleted:
        refresh();
        m_preview->clear();
        return;
    case IconManager::DeleteOutcome::Missing:
    case IconManager::DeleteOutcome::Failed: return;
    }
}

void Frm_icon::preview()
{
    // The current item is read here rather than the clicked one; a click also makes it current.
    const QListWidgetItem* item = m_list->currentItem();
    if (item)
        m_preview->setPixmap(m_icons.icon(item->text()).pixmap(16, 16));
}

// The result of `mirror` is ignored: the dialog closes even when mirroring fails.
void Frm_icon::done(int result)
{
    // The close box, Esc: every way out of the dialog ends here.
    m_icons.mirror();
    QDialog::done(result);
}

} // namespace mainwindow
