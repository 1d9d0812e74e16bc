#include "documents/editor/core/OpenDocument.h"

#include "platform/base/ControlCharacters.h"
#include "platform/rtf/DocumentBody.h"
#include "platform/rtf/PlainText.h"

#include <QAbstractTextDocumentLayout>
#include <QEventLoop>
#include <QTextDocument>
#include <QThread>

#include <memory>

namespace documents {

namespace {

const QString StoredAfterSave = QStringLiteral("X");
const QString NewDocumentId = QStringLiteral("0");

// A stored body whose text alone is past the limits, in bytes or in one paragraph, is refused before the body takes
// it in, which takes Qt about as long as laying it out. Its height waits for the body's own letters. A character
// takes at most three bytes, and rich text never fewer characters than the bytes of the text it holds: a shorter
// body cannot pass the bytes, and the longest paragraph is told when the body is read.
std::optional<BodyRefusal> refusalOfStoredText(const QString& stored, const QFont& letters)
{
    const qint64 mayPass = rtf::RtfReader::looksLikeRtf(stored) ? bodylimits::MaxBytes : bodylimits::MaxBytes / 3;
    if (stored.size() <= mayPass)
        return std::nullopt;
    // Read on a thread of its own while the window's other events go on: tens of megabytes of rich text take a second
    // or two. What the person does meanwhile waits for the answer.
    BodySize size;
    QEventLoop measuring;
    const std::unique_ptr<QThread> reader(
        QThread::create([&size, &stored, letters] { size = sizeOfText(rtf::PlainText(stored), letters, 0); }));
    QObject::connect(reader.get(), &QThread::finished, &measuring, &QEventLoop::quit);
    reader->start();
    measuring.exec(QEventLoop::ExcludeUserInputEvents);
    reader->wait();
    size.height = 0;
    return refusalOf(size, letters);
}

} // namespace

OpenDocument::OpenDocument(QTextDocument& body, QObject* parent)
    : QObject(parent)
    , m_body(body)
{
    // The document's own signal sees typing, formatting, undo, pastes and replacements alike; its other one also
    // comes at the end of an edit that changed nothing (a drop the editor refused). It comes from a document with
    // a layout, as the editor's has: one is made here where there is none yet.
    m_body.documentLayout();
    connect(&m_body, &QTextDocument::contentsChange, this, &OpenDocument::bodyChanged);
}

void OpenDocument::setModifiedMark(bool modified)
{
    if (m_modified == modified || (modified && m_libraryReadOnly))
        return;
    m_modified = modified;
    Q_EMIT modifiedMarkChanged(modified);
}

void OpenDocument::setEditMode(EditMode mode)
{
    if (m_editMode == mode)
        return;
    m_editMode = mode;
    Q_EMIT stateChanged();
}

void OpenDocument::setCodeId(const QString& codeId)
{
    if (m_codeId == codeId)
        return;
    m_codeId = codeId;
    Q_EMIT stateChanged();
}

void OpenDocument::setStoredMark(const QString& mark)
{
    if (m_storedMark == mark)
        return;
    m_storedMark = mark;
    Q_EMIT stateChanged();
}

void OpenDocument::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    Q_EMIT stateChanged();
}

void OpenDocument::setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    Q_EMIT stateChanged();
}

void OpenDocument::setLibraryReadOnly(bool readOnly)
{
    if (m_libraryReadOnly == readOnly)
        return;
    m_libraryReadOnly = readOnly;
    Q_EMIT stateChanged();
}

void OpenDocument::bodyChanged()
{
    if (m_replacing)
        return;
    m_bodyEdited = true;
    setModifiedMark(true);
}

void OpenDocument::replaceBody(const QString& stored)
{
    m_replacing = true;
    // All of the old body goes: its pictures and the bytes kept to save them are resources of the document, which
    // a plain text set in its place would leave behind; its undo steps too.
    m_body.clear();
    m_body.setUndoRedoEnabled(false);
    // Read with no page, Qt does not lay each part out as it comes; given its page back, the body is laid out a
    // part at a time while the window is idle.
    const QSizeF page = m_body.pageSize();
    m_body.setPageSize(QSizeF(0, 0));
    // A damaged body shows what could be read of it, and the report keeps what that was.
    const rtf::ReadResult read = rtf::DocumentBody::load(stored, m_body);
    m_body.setPageSize(page);
    m_bodyRead = read ? read.value() : rtf::ReadReport{};
    m_bodyEdited = false;
    m_body.setUndoRedoEnabled(true);
    m_body.setModified(false);
    m_replacing = false;
}

RepositoryResult<StoredDocument> OpenDocument::open(DocumentRepository& repository, const QString& codeId)
{
    RepositoryResult<StoredDocument> loaded = repository.load(codeId);
    if (!loaded)
        return loaded;
    const auto tooLarge = [this](const BodyRefusal& refusal) {
        m_bodyRefusal = refusal;
        return RepositoryResult<StoredDocument>::fail(RepositoryError::TooLarge,
                                                      QStringLiteral("The body is more than the editor takes."));
    };
    if (const std::optional<BodyRefusal> refusal = refusalOfStoredText(loaded->body, m_body.defaultFont()))
        return tooLarge(*refusal);
    replaceBody(loaded->body);
    // Checked before the window's loop turns again: Qt's layout, which goes on while the window is idle, would
    // never end on a body too tall for it.
    if (const std::optional<BodyRefusal> refusal = refusalOf(sizeOfBody(m_body), m_body.defaultFont())) {
        replaceBody(QString());
        return tooLarge(*refusal);
    }
    m_storedMark = loaded->codeId;
    m_codeId = loaded->codeId;
    m_editMode = EditMode::Update;
    m_open = true;
    Q_EMIT stateChanged();
    setModifiedMark(false);
    return loaded;
}

void OpenDocument::startNew()
{
    replaceBody(QString());
    m_editMode = EditMode::New;
    m_storedMark.clear();
    m_open = true;
    Q_EMIT stateChanged();
    setModifiedMark(true);
}

void OpenDocument::keepAsNew()
{
    m_editMode = EditMode::New;
    m_codeId.clear();
    m_storedMark.clear();
    m_open = true;
    // No stored body is left to lose: what is shown is all the new document has.
    m_bodyRead = rtf::ReadReport{};
    Q_EMIT stateChanged();
}

bool OpenDocument::needsConsentToReplaceBody() const
{
    return !m_bodyRead.complete && m_bodyEdited && m_modified;
}

void OpenDocument::agreeToReplaceBody()
{
    m_bodyRead = rtf::ReadReport{};
}

SaveRefusal OpenDocument::checkSave(const QTextDocument& body, const DocumentFields& fields)
{
    if (body.isEmpty() || body.toPlainText().isEmpty())
        return SaveRefusal::ContentEmpty;
    if (fields.title.isEmpty())
        return SaveRefusal::TitleEmpty;
    // The store refuses them too, but in words of its own: the user hears it here, in the interface's language.
    if (base::hasControlCharacter(fields.title))
        return SaveRefusal::TitleControl;
    if (base::hasControlCharacter(fields.keys))
        return SaveRefusal::KeysControl;
    if (fields.smallClassName.isEmpty())
        return SaveRefusal::SelectSubclass;
    return SaveRefusal::None;
}

RepositoryResult<SavedDocument> OpenDocument::save(DocumentRepository& repository, const DocumentFields& fields)
{
    if (needsConsentToReplaceBody())
        return RepositoryResult<SavedDocument>::fail(
            RepositoryError::Failed, QStringLiteral("The stored body was read only in part, and saving the edited body "
                                                    "would lose what was left out of it."));
    DocumentSave request;
    request.className = fields.className;
    request.smallClassName = fields.smallClassName;
    request.title = fields.title;
    request.keys = fields.keys;
    if (m_bodyRead.complete)
        request.body = rtf::DocumentBody::forSave(m_body, m_modified);
    request.codeId = (m_editMode == EditMode::Update && !m_codeId.isEmpty()) ? m_codeId : NewDocumentId;

    RepositoryResult<SavedDocument> saved = repository.save(request);
    if (!saved) {
        setModifiedMark(true);
        return saved;
    }
    if (saved->inserted || !saved->codeId.isEmpty())
        m_codeId = saved->codeId;
    m_storedMark = StoredAfterSave;
    m_editMode = EditMode::Update;
    Q_EMIT stateChanged();
    setModifiedMark(false);
    return saved;
}

RepositoryResult<DeletedDocument> OpenDocument::remove(DocumentRepository& repository, const QString& codeId)
{
    RepositoryResult<DeletedDocument> deleted = repository.remove(codeId);
    if (!deleted)
        return deleted;
    replaceBody(QString());
    m_storedMark.clear();
    m_codeId.clear();
    m_open = false;
    Q_EMIT stateChanged();
    setModifiedMark(false);
    return deleted;
}

void OpenDocument::frameHidden()
{
    setStoredMark(QString());
}

void OpenDocument::returnToList()
{
    replaceBody(QString());
    m_storedMark.clear();
    m_open = false;
    Q_EMIT stateChanged();
    setModifiedMark(false);
}

} // namespace documents
