/*
 * Carries out the editor's document commands against the open document, the form, the prompts and
 * an optional store and host. Each command checks first (a store, the lock, unsaved changes, a
 * save refusal), asks through the prompts, does the store work under the wait pointer, then sets
 * the caption, the delete button and the command states and tells the host. setStates copies the
 * states, sets the document open from their save flag and passes them to the host. Store failures
 * of no expected kind are logged and shown through fail.
 */
#include "documents/editor/core/DocumentCommands.h"

#include "app/core/ErrorLog.h"
#include "app/core/LanguageStrings.h"
#include "documents/editor/core/BodyFiles.h"
#include "documents/editor/core/DocumentTexts.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScopeGuard>

namespace documents {

namespace {

// All five commands on, after an open or a save.
constexpr DocumentCommandStates AllCommands{true, true, true, true, true};
// Only the first two of the five on, for a document not yet stored.
constexpr DocumentCommandStates NewDocumentCommands{true, true, false, false, false};

// The wait pointer while the store works on the window's thread, restored however the work ends.
template <typename Fn> auto whileBusy(Fn work)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Made right after the pointer is set, so each set is paired with exactly one restore, also
    // when `work` throws; the work's result is passed back.
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    return work();
}

} // namespace

DocumentCommands::DocumentCommands(OpenDocument& document, DocumentForm& form, DocumentPrompts& prompts,
                                   DocumentRepository* repository, EditorHost* host, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_form(form)
    , m_prompts(prompts)
    , m_repository(repository)
    , m_host(host)
{
}

bool DocumentCommands::open(const QString& codeId)
{
    if (!m_repository)
        return false;
    RepositoryResult<StoredDocument> opened = whileBusy([&] { return m_document.open(*m_repository, codeId); });
    if (!opened) {
        // A refused body leaves the form as it was; the person is only offered the text as a file.
        if (opened.kind() == RepositoryError::TooLarge) {
            offerRefusedBody(codeId);
            return false;
        }
        // A document that is gone changes nothing; a store that cannot read it is reported.
        if (opened.kind() != RepositoryError::NotFound)
            fail(QStringLiteral("Mod_DataBase\\LoadCodeInfo"), opened.errorText(), opened.error().code);
        return false;
    }
    // A body read in part still opens, after a warning naming what was lost.
    if (!m_document.bodyRead().complete)
        m_prompts.tell(bodyReadInPartText(m_document.bodyRead()), PromptIcon::Warning, appTitle());
    m_form.updateCaption(Str::Str_DocNumber2, codeId);
    m_form.showStored(*opened);
    setStates(AllCommands);
    m_form.setDeleteEnabled(true);
    return true;
}

void DocumentCommands::offerRefusedBody(const QString& codeId)
{
    const QString refused = bodyRefusedText(m_document.bodyRefusal(), BodyChange::Open);
    // The refusal's reason, a blank line, then the offer; No ends here.
    if (!m_prompts.confirm(refused + QStringLiteral("\n\n") + app::LS(Str::Msg_SaveRefusedText), PromptIcon::Question,
                           appTitle()))
        return;
    const std::optional<QString> path = m_prompts.chooseFileToSave();
    // An empty path counts as no choice.
    if (!path || path->isEmpty())
        return;
    // Read again rather than held: a refused body is tens of megabytes, and most are never saved.
    const auto saved = whileBusy([&]() -> base::Result<SaveAsOutcome, BodyFileError> {
        const RepositoryResult<StoredDocument> stored = m_repository->load(codeId);
        // A failed load becomes a read error carrying the store's text, so one message covers
        // both.
        if (!stored)
            return base::Result<SaveAsOutcome, BodyFileError>::fail(BodyFileError::Read, stored.errorText());
        return saveStoredBodyAs(stored->body, *path);
    });
    // Only a failure is told; a saved file says nothing.
    if (!saved)
        m_prompts.tell(app::LS(Str::Msg_RefusedTextNotSaved).arg(saved.errorText()), PromptIcon::Critical, appTitle());
}

bool DocumentCommands::startNew(const QString& className, const QString& smallClassName)
{
    // The read-only check comes before the unsaved-changes question, so nobody is asked to drop
    // edits for a command that cannot run.
    if (m_document.isLibraryReadOnly()) {
        inform(app::LS(Str::Msg_LibraryReadOnly));
        return false;
    }
    if (!mayDropChanges())
        return false;
    m_form.showNew(className, smallClassName);
    m_document.startNew();
    m_form.updateCaption(Str::Str_Details, QString());
    m_form.setDeleteEnabled(false);
    setStates(NewDocumentCommands);
    return true;
}

void DocumentCommands::keepAsNew()
{
    // Nothing is written to the store: the document and the commands are only set back to those of
    // a new document.
    m_document.keepAsNew();
    m_form.updateCaption(Str::Str_Details, QString());
    m_form.setDeleteEnabled(false);
    setStates(NewDocumentCommands);
}

void DocumentCommands::save()
{
    // The lock is checked only here; update, run directly by its own command, does not check it.
    if (m_document.isLocked()) {
        inform(app::LS(Str::Msg_DocumentLocked));
        return;
    }
    update();
}

void DocumentCommands::update()
{
    if (!m_repository)
        return;
    const DocumentFields current = m_form.fields();
    // A refusal names its reason and puts the keyboard in the field concerned.
    if (refused(OpenDocument::checkSave(m_document.body(), current)))
        return;
    if (m_document.needsConsentToReplaceBody()) {
        if (!m_prompts.confirm(app::LS(Str::Msg_ReplaceBodyReadInPart), PromptIcon::Warning, appTitle()))
            return;
        // Consent is recorded before the save, so writing over a body read in part is asked once.
        m_document.agreeToReplaceBody();
    }

    // The caret and selection stay where the user left them, whatever the save does.
    const QTextCursor kept = m_form.caret();
    RepositoryResult<SavedDocument> saved = whileBusy([&] { return m_document.save(*m_repository, current); });
    m_form.setCaret(kept);
    if (!saved) {
        // Stopped by the person, or refused for a replaced library, which the window says in its own words:
        // nothing written, nothing more to say, the edits still marked.
        if (saved.kind() == RepositoryError::Cancelled || saved.kind() == RepositoryError::Replaced)
            return;
        // Logged with the store's words, while the person gets a fixed message that names the
        // cause.
        if (saved.kind() == RepositoryError::FileTooLarge) {
            // The store's own words and number ("disk I/O error") say nothing the person can act on.
            app::WriteErrorLog(QStringLiteral("Mod_DataBase\\AddCodeContent"), saved.errorText(), saved.error().code);
            m_prompts.tell(app::LS(Str::Msg_SaveFileTooLarge), PromptIcon::Critical, appTitle());
            return;
        }
        fail(QStringLiteral("Mod_DataBase\\AddCodeContent"), saved.errorText(), saved.error().code);
        return;
    }
    // The caption takes the id the open document holds after the save, so an inserted document
    // shows its new number.
    m_form.updateCaption(Str::Str_DocNumber, m_document.codeId());
    m_form.setDeleteEnabled(true);
    setStates(AllCommands);
    if (m_host)
        m_host->documentSaved(m_document.codeId(), saved->captions);
}

bool DocumentCommands::refused(SaveRefusal refusal)
{
    struct Refusal
    {
        Str::Id text;
        DocumentField field;
    };
    // Left value-initialised; every refusal but None sets it before use.
    Refusal why{};
    switch (refusal) {
    // None shows nothing and lets the save go on.
    case SaveRefusal::None: return false;
    case SaveRefusal::ContentEmpty: why = {Str::Msg_ContentEmpty, DocumentField::Body}; break;
    case SaveRefusal::TitleEmpty: why = {Str::Msg_TitleEmpty, DocumentField::Title}; break;
    case SaveRefusal::TitleControl: why = {Str::Msg_TitleControl, DocumentField::Title}; break;
    case SaveRefusal::KeysControl: why = {Str::Msg_KeysControl, DocumentField::Keys}; break;
    case SaveRefusal::SelectSubclass: why = {Str::Msg_SelectSubclass, DocumentField::SmallClass}; break;
    }
    inform(app::LS(why.text));
    m_form.focusField(why.field);
    return true;
}

void DocumentCommands::remove()
{
    // Both are needed: the host gives the list rows and is told of the deletion.
    if (!m_repository || !m_host)
        return;
    const QString openId = m_document.codeId();
    const std::optional<DeleteTarget> target =
        chooseDeleteTarget(m_host->listRowCount(), m_host->selectedListRow(), openId, m_form.fields().title,
                           openId.isEmpty() ? 0 : m_host->listRowOf(openId));
    if (!target)
        return;
    // The title sits indented between blank lines, followed by the warning that this cannot be
    // undone.
    const QString question = app::LS(Str::Msg_ConfirmDeleteDocument) + QStringLiteral("\n\n        ") + target->title +
                             QStringLiteral("\n\n") + app::LS(Str::Msg_CannotUndo);
    if (!m_prompts.confirm(question, PromptIcon::Question, QString()))
        return;
    const RepositoryResult<DeletedDocument> deleted = m_document.remove(*m_repository, target->codeId);
    if (!deleted) {
        // A document already gone ends quietly.
        if (deleted.kind() != RepositoryError::NotFound)
            fail(QStringLiteral("Mod_DataBase\\DelCode"), deleted.errorText(), deleted.error().code);
        return;
    }
    // Every command off; the host gets the deleted id, its row (0 off the page) and the changed
    // captions.
    setStates({});
    m_host->documentDeleted(target->codeId, target->listRow, deleted->captions);
}

void DocumentCommands::returnToList()
{
    if (!mayDropChanges())
        return;
    m_document.returnToList();
    setStates({});
    if (m_host)
        m_host->editorClosed();
}

void DocumentCommands::listRowSelected(const QString& codeId)
{
    // Only the mark and the open flag change; the command states are left as they were.
    m_document.setStoredMark(codeId);
    m_document.setOpen(false);
}

void DocumentCommands::setDocumentOpen(bool open)
{
    m_document.setOpen(open);
    // Sets only the save state, without telling the host as setStates would.
    m_states.save = open;
}

bool DocumentCommands::mayDropChanges()
{
    // An unmodified document asks nothing.
    if (!m_document.modifiedMark())
        return true;
    if (!m_prompts.confirm(app::LS(Str::Msg_UnsavedContinue), PromptIcon::None, appTitle()))
        return false;
    // Cleared after Yes, so later commands do not ask again.
    m_document.setModifiedMark(false);
    return true;
}

void DocumentCommands::setStates(const DocumentCommandStates& states)
{
    m_states = states;
    // The document counts as open exactly when saving is allowed.
    m_document.setOpen(states.save);
    if (m_host)
        m_host->documentCommandsChanged(states);
}

void DocumentCommands::inform(const QString& text)
{
    m_prompts.tell(text, PromptIcon::Information, appTitle());
}

void DocumentCommands::fail(const QString& location, const QString& description, int number)
{
    m_prompts.tell(logFailure(location, description, number), PromptIcon::Critical, appTitle());
}

} // namespace documents
