#pragma once

#include "documents/editor/core/BodySize.h"
#include "documents/editor/core/DocumentRepository.h"
#include "platform/rtf/RtfReader.h"

#include <QObject>
#include <QString>

class QTextDocument;

namespace documents {

// "UPDATE" while a stored document is open, "new" for one never saved.
enum class EditMode { Update, New };

// The fields of the pane beside the body, as a save reads them.
struct DocumentFields
{
    QString title;
    QString keys;
    QString className;
    QString smallClassName; // "" while the placeholder is chosen
};

// Why a save was refused before it reached the store, in the order the checks run.
enum class SaveRefusal { None, ContentEmpty, TitleEmpty, TitleControl, KeysControl, SelectSubclass };

// The document in the editor and its state: the open id, EditMode, the changed mark (ModifiedMark), the
// stored mark (StoredMark), whether a document is open at all (DocumentOpen) and the lock (DocumentLocked).
// The body is the editor's own QTextDocument; every change to it sets the changed mark, whatever made it.
class OpenDocument final : public QObject
{
    Q_OBJECT

public:
    explicit OpenDocument(QTextDocument& body, QObject* parent = nullptr);

    QTextDocument& body() { return m_body; }
    const QTextDocument& body() const { return m_body; }

    bool modifiedMark() const { return m_modified; }
    void setModifiedMark(bool modified);
    EditMode editMode() const { return m_editMode; }
    void setEditMode(EditMode mode);
    const QString& codeId() const { return m_codeId; }
    void setCodeId(const QString& codeId);
    const QString& storedMark() const { return m_storedMark; }
    void setStoredMark(const QString& mark);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);
    // The library the document comes from may only be read: nothing of it can change, so the document never
    // holds unsaved changes.
    bool isLibraryReadOnly() const { return m_libraryReadOnly; }
    void setLibraryReadOnly(bool readOnly);

    // Opening a list row: the body is shown unmarked, the id becomes the open id and the stored mark.
    // A document that is gone (NotFound) or a failed read leaves everything as it was; so does a body past the
    // editor's limits (TooLarge): refused from its text alone where that tells (the window's other events go on while
    // a long one is read), else taken out again before anything lays it out.
    RepositoryResult<StoredDocument> open(DocumentRepository& repository, const QString& codeId);
    // Why the last body refused on opening (TooLarge) was refused.
    const BodyRefusal& bodyRefusal() const { return m_bodyRefusal; }
    // What the reader made of the stored body when the document was opened; whole for a new document.
    const rtf::ReadReport& bodyRead() const { return m_bodyRead; }
    // The body was edited, and saving it would write over a stored body that was read only in part and so lose
    // what was left out: the person has to agree first. Until then a save keeps the stored body as it is.
    bool needsConsentToReplaceBody() const;
    // The person agreed: the body as shown is the body from now on.
    void agreeToReplaceBody();

    // A new document: empty body, EditMode "new", no stored mark, and marked from its first moment.
    void startNew();
    // The library the document came from was closed with its edits unsaved and another opened in its place: the
    // body stays, with its mark, as a new document, which a save adds to the library open now.
    void keepAsNew();

    static SaveRefusal checkSave(const QTextDocument& body, const DocumentFields& fields);
    // Inserts or updates through the store. On success the mark is cleared, the stored mark is "X", a new
    // document has its id and EditMode is "UPDATE"; on failure nothing changes but the mark, which stays set so
    // the edits are not dropped silently. A save that needs the person's consent to replace the body fails
    // without reaching the store; without edits to a body read in part, the stored body stays as it is.
    RepositoryResult<SavedDocument> save(DocumentRepository& repository, const DocumentFields& fields);

    // Deletes `codeId` (the open document or the list's selected one). On success the open id and the mark are
    // cleared and the editor is closed, its body emptied.
    RepositoryResult<DeletedDocument> remove(DocumentRepository& repository, const QString& codeId);

    // The editor frame slid out of sight: no stored mark.
    void frameHidden();
    // Back to the list with the changes given up: unmarked, the body emptied, frame hidden, no document open. Id and
    // EditMode stay.
    void returnToList();

Q_SIGNALS:
    void modifiedMarkChanged(bool modified);
    // Any of the other state values changed.
    void stateChanged();

private:
    void bodyChanged();
    // The one way the body is replaced, whatever replaces it.
    void replaceBody(const QString& stored);

    QTextDocument& m_body;
    bool m_modified = false;
    EditMode m_editMode = EditMode::Update;
    QString m_codeId;
    QString m_storedMark;
    bool m_open = false;
    bool m_locked = false;
    bool m_libraryReadOnly = false;
    bool m_replacing = false;
    bool m_bodyEdited = false; // since it was loaded or saved
    rtf::ReadReport m_bodyRead;
    BodyRefusal m_bodyRefusal;
};

} // namespace documents
