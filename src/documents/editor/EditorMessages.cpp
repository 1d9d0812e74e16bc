/*
 * Shows the editor's message boxes and its save-as dialog: plain notices, failures written to the
 * error log before they are shown, yes/no questions, and the choice of a file to save.
 * MessageBoxPrompts sends its prompts to its parent widget and maps its own icon kinds to the
 * box's icons through boxIcon.
 */
#include "documents/editor/EditorMessages.h"

#include "app/core/ErrorLog.h"
#include "app/core/Helpers.h"
#include "app/core/LanguageStrings.h"
#include "controls/FileFilter.h"

namespace documents {

namespace {

// Maps each PromptIcon to the box's icon; None gives no icon, as does any value the switch does
// not name.
controls::MsgIcon boxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information: return controls::MsgIcon::Information;
    case PromptIcon::Question: return controls::MsgIcon::Question;
    case PromptIcon::Warning: return controls::MsgIcon::Warning;
    case PromptIcon::Critical: return controls::MsgIcon::Critical;
    case PromptIcon::None: break;
    }
    return controls::MsgIcon::None;
}

} // namespace

void informUser(QWidget* parent, const QString& text)
{
    controls::msgBox(parent, text, controls::MsgButtons::Ok, controls::MsgIcon::Information, appTitle());
}

// The box shows the text that logFailure returns for the failure.
void reportFailure(QWidget* parent, const QString& location, const QString& description, int number)
{
    controls::msgBox(parent, logFailure(location, description, number), controls::MsgButtons::Ok,
                     controls::MsgIcon::Critical, appTitle());
}

// Logs `logged` but shows `said`, so the person can read other words than the log keeps.
void reportFailure(QWidget* parent, const QString& location, const QString& logged, int number, const QString& said)
{
    app::WriteErrorLog(location, logged, number);
    controls::msgBox(parent, said, controls::MsgButtons::Ok, controls::MsgIcon::Critical, appTitle());
}

controls::FileDialogRequest saveAsRequest()
{
    controls::FileDialogRequest request;
    request.mode = controls::FileDialogMode::Save;
    request.title = app::LS(Str::Dlg_SaveAs);
    request.folder = app::GetAppPath();
    request.filter = controls::toQtFileFilter(app::LS(Str::Dlg_FilterTxtRtf).trimmed());
    return request;
}

void MessageBoxPrompts::tell(const QString& text, PromptIcon icon, const QString& title)
{
    controls::msgBox(m_parent, text, controls::MsgButtons::Ok, boxIcon(icon), title);
}

bool MessageBoxPrompts::confirm(const QString& text, PromptIcon icon, const QString& title)
{
    // No is passed as the box's default answer, and any answer but Yes counts as a refusal.
    return controls::msgBox(m_parent, text, controls::MsgButtons::YesNo, boxIcon(icon), title,
                            controls::MsgAnswer::No) == controls::MsgAnswer::Yes;
}

std::optional<QString> MessageBoxPrompts::chooseFileToSave()
{
    const std::optional<QStringList> chosen = controls::dialogProvider().chooseFiles(m_parent, saveAsRequest());
    // A cancelled dialog, an empty list or an empty first name gives no file; only the first of
    // several names is used.
    if (!chosen || chosen->isEmpty() || chosen->first().isEmpty())
        return std::nullopt;
    return chosen->first();
}

} // namespace documents
