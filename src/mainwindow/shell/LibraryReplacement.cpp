#include "mainwindow/shell/LibraryReplacement.h"

#include "app/SearchTextRebuild.h"
#include "app/core/Helpers.h"
#include "app/core/LanguageStrings.h"
#include "app/core/LibraryNotices.h"
#include "app/core/LoginRule.h"
#include "app/core/Startup.h"
#include "app/core/StoreStartup.h"
#include "app/frmLogin.h"
#include "controls/Prompter.h"
#include "mainwindow/core/Captions.h"
#include "store/DataBaseTest.h"
#include "store/JobRunner.h"
#include "store/Library.h"
#include "store/StartupRows.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace mainwindow {

namespace {

void tellUser(QWidget* window, const QString& text, controls::MsgIcon icon = controls::MsgIcon::Warning)
{
    controls::msgBox(window, text, controls::MsgButtons::Ok, icon, appTitle());
}

// The start's words for a file that cannot be used, with what was met on the way.
QString unusable(const QString& path, const QString& why)
{
    return app::LS(Str::Msg_LibraryUnusable)
        .arg(QDir::toNativeSeparators(path), app::LS(Str::Str_LibraryUnreadable).arg(why));
}

} // namespace

LibraryReplacement::LibraryReplacement(Host host)
    : m_host(std::move(host))
{
}

bool LibraryReplacement::replaced() const
{
    const store::Library* open = m_host.library ? m_host.library() : nullptr;
    return open && open->isOpen() && open->fileReplaced();
}

void LibraryReplacement::windowActivated()
{
    if (!m_told && replaced())
        tell();
}

bool LibraryReplacement::refuseChange()
{
    if (!replaced())
        return false;
    tell();
    return true;
}

void LibraryReplacement::writeRefused()
{
    windowActivated();
}

void LibraryReplacement::tell()
{
    // The box itself brings the window back when it closes, and a refused write may follow from it.
    if (m_telling)
        return;
    const QScopedValueRollback telling(m_telling, true);
    m_told = true;
    store::Library& open = *m_host.library();
    const QString path = open.path();
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path)) {
        tellUser(m_host.window, app::LS(Str::Msg_LibraryRemoved).arg(shown));
        return;
    }
    if (controls::msgBox(m_host.window, app::LS(Str::Msg_LibraryReplaced).arg(shown), controls::MsgButtons::YesNo,
                         controls::MsgIcon::Warning, appTitle(), controls::MsgAnswer::Yes) == controls::MsgAnswer::Yes)
        reopen(open, path);
}

void LibraryReplacement::reopen(store::Library& library, const QString& path)
{
    // Tested while the old file is still open: the test reads the new one by itself, and the old one stays to be
    // read should the new one be refused.
    const store::DataBaseTestResult tested = store::TestDataBaseFindings(path);
    if (tested.kind != store::DataBase_Own) {
        tellUser(m_host.window, app::unusableLibraryText(path, tested));
        return;
    }
    if (!passwordGiven(path))
        return;
    const app::LibraryAccess access = app::libraryAccess(tested);
    const bool readOnly = access != app::LibraryAccess::ReadWrite;
    // The jobs on the old file end (none of them can write it), and its last connection lets go of it.
    store::JobRunner::stopAll();
    app::StoreStartup start(library);
    const app::StartupStoreStatus opened =
        start.open(path, readOnly ? app::StartupStore::Access::ReadOnly : app::StartupStore::Access::ReadWrite);
    m_told = false;
    if (!opened) {
        tellUser(m_host.window, unusable(path, opened.errorText()));
        return;
    }
    app::ExtractClassIcons(start, app::GetIconFolder(), readOnly);
    ReopenedLibrary reopened;
    reopened.readOnly = readOnly;
    if (const auto owner = start.readOwnerRow(); owner && owner.value()) {
        reopened.userName = owner.value()->userName;
        reopened.rootIcon = owner.value()->rootIcon;
    }
    if (m_host.reopened)
        m_host.reopened(reopened);
    if (readOnly)
        tellUser(m_host.window, app::readOnlyLibraryNotice(path, access, tested), controls::MsgIcon::Information);
    else if (!start.searchTextsComplete().valueOr(false))
        app::startSearchTextRebuild(m_host.window, path);
}

bool LibraryReplacement::passwordGiven(const QString& path)
{
    // Read, as the test did, from the new file by itself.
    store::Library file;
    if (const store::StoreStatus opened = file.open(path, store::Library::OpenMode::ReadOnly); !opened) {
        tellUser(m_host.window, unusable(path, opened.errorText()));
        return false;
    }
    const auto owner = store::readOwnerRow(file);
    file.close();
    if (!owner) {
        tellUser(m_host.window, unusable(path, owner.errorText()));
        return false;
    }
    if (!owner.value() || !app::LoginRequired(owner.value()->temp_add, owner.value()->temp_show))
        return true;
    app::frmLogin login(owner.value()->temp_name, *owner.value()->temp_add, m_host.window);
    return login.exec() == QDialog::Accepted;
}

} // namespace mainwindow
