#pragma once

#include "app/core/StrNames.h"
#include "documents/editor/core/EditorHost.h"
#include "documents/editor/core/OpenDocument.h"

#include <QObject>
#include <QString>
#include <QTextCursor>

#include <optional>

namespace documents {

// The fields of the document form that a refused save puts the keyboard in.
enum class DocumentField { Body, Title, Keys, SmallClass };

// What the document commands need of the form that shows the open document (the editor pane implements it).
class DocumentForm
{
public:
    virtual ~DocumentForm() = default;

    // The title, keywords and class boxes as a save reads them; the class boxes' placeholder reads as "".
    virtual DocumentFields fields() const = 0;
    virtual void focusField(DocumentField field) = 0;
    // The body's caret and selection, which a save keeps where the user left them.
    virtual QTextCursor caret() const = 0;
    virtual void setCaret(const QTextCursor& caret) = 0;
    // The frame's caption: a text of the table and what follows it (the document's number).
    virtual void updateCaption(Str::Id text, const QString& suffix) = 0;
    // An opened document's title, keywords and filing in the boxes, the caret at the body's start.
    virtual void showStored(const StoredDocument& stored) = 0;
    // A new document: title and keywords emptied, the class boxes on the categories given; a name the boxes lack
    // keeps their choice, no big class chooses the first.
    virtual void showNew(const QString& className, const QString& smallClassName) = 0;
    // The hidden delete button `Cmd_Del`, offered only for a stored document.
    virtual void setDeleteEnabled(bool enabled) = 0;
};

enum class PromptIcon { None, Information, Question, Warning, Critical };

// The boxes the document commands show: a notice with OK, or a Yes/No question whose default is No, so that
// Enter keeps what is there. The window answers with message boxes, tests from a script.
class DocumentPrompts
{
public:
    virtual ~DocumentPrompts() = default;
    virtual void tell(const QString& text, PromptIcon icon, const QString& title) = 0;
    // True for Yes only: No and a box closed without an answer keep everything as it was.
    virtual bool confirm(const QString& text, PromptIcon icon, const QString& title) = 0;
    // The name of a file to save a copy of a body under, asked for as Save As asks; nothing when none was chosen.
    virtual std::optional<QString> chooseFileToSave() = 0;
};

// The document commands of the editor without a widget: open, new, save, delete and the return to the list,
// with the checks before a save, their questions and messages, and the command states they leave. The pane
// runs them from its buttons and menus; the store, the window and the form may be given later.
class DocumentCommands final : public QObject
{
    Q_OBJECT

public:
    DocumentCommands(OpenDocument& document, DocumentForm& form, DocumentPrompts& prompts,
                     DocumentRepository* repository = nullptr, EditorHost* host = nullptr, QObject* parent = nullptr);

    void setRepository(DocumentRepository* repository) { m_repository = repository; }
    void setHost(EditorHost* host) { m_host = host; }
    DocumentRepository* repository() const { return m_repository; }

    DocumentCommandStates states() const { return m_states; }

    // Opening a list row; false (nothing changed) when there is no store or the document cannot be read. A
    // document that is gone says nothing; a body read only in part is said to be so. A body past the editor's limits
    // is refused, and its text offered to be saved to a file, as the person may get it nowhere else.
    bool open(const QString& codeId);
    // The new-document command, filed in the categories given. False when the user keeps the unsaved document,
    // and in a library that may only be read, which says so.
    bool startNew(const QString& className, const QString& smallClassName);
    // Another library was opened in place of the one the edited document came from: it stays, as a new document.
    void keepAsNew();
    // "SaveCode": refused while the document is locked, else `update`.
    void save();
    // `Cmd_Update`: the checks, the question before a body read in part is written over, the save itself.
    void update();
    // `Cmd_Del`: the open document or the list's selected row, after the question.
    void remove();
    // Back to the list, after the question when there are unsaved changes.
    void returnToList();

    // The window's own list and tree events that touch the open-document state.
    // A click on a list row: that row becomes the stored mark, no document is open for the commands.
    void listRowSelected(const QString& codeId);
    // The command states by node kind switch DocumentOpen.
    void setDocumentOpen(bool open);

private:
    // True when nothing unsaved would be lost, or the user agreed to drop it.
    bool mayDropChanges();
    bool refused(SaveRefusal refusal);
    // The body of `codeId` was refused on opening: its text is saved to a file if the person wants it.
    void offerRefusedBody(const QString& codeId);
    void setStates(const DocumentCommandStates& states);
    void inform(const QString& text);
    void fail(const QString& location, const QString& description, int number);

    OpenDocument& m_document;
    DocumentForm& m_form;
    DocumentPrompts& m_prompts;
    DocumentRepository* m_repository;
    EditorHost* m_host;
    DocumentCommandStates m_states;
};

} // namespace documents
