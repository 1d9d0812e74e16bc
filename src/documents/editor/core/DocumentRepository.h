#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace documents {

enum class RepositoryError {
    NotFound,  // no document with that id
    Failed,    // anything else; the failure's text and code say what
    TooLarge,  // the stored body is more than the editor takes (OpenDocument::bodyRefusal says how much)
    Cancelled, // the person stopped a save: nothing was written
    Replaced,  // another program put another file in the library's place: nothing was written, and the window said so
    FileTooLarge, // the library's file would grow past the largest size the system lets the program write: nothing
                  // was written
};

template <typename T> using RepositoryResult = base::Result<T, RepositoryError>;

// One stored document as the editor shows it.
struct StoredDocument
{
    QString codeId;
    QString title;
    QString body; // as stored: rich text, or plain text for old rows
    QString keys;
    QString className;      // "" when the big class is gone
    QString smallClassName; // "" for no small class
};

// What a save hands to the store.
struct DocumentSave
{
    QString className;
    QString smallClassName;
    QString title;
    std::optional<QByteArray> body; // UTF-8 rich text; nothing: the body is unchanged and stays as stored
    QString keys;
    QString codeId; // "0" inserts a new document
};

// A big or small class as the class combos offer it.
struct ClassEntry
{
    qint64 id = 0;
    QString name;
    bool operator==(const ClassEntry&) const = default;
};

// A category node whose text changed with a document count ("SmallClass_7" -> "Letters[3]").
struct NodeCaption
{
    QString nodeKey;
    QString text;
};

struct SavedDocument
{
    QString codeId; // the new id after an insert
    bool inserted = false;
    QList<NodeCaption> captions;
};

struct DeletedDocument
{
    QList<NodeCaption> captions;
};

// What the open document needs of the store; the window gives it the real one, tests a fake.
class DocumentRepository
{
public:
    virtual ~DocumentRepository() = default;
    virtual RepositoryResult<StoredDocument> load(const QString& codeId) = 0;
    virtual RepositoryResult<SavedDocument> save(const DocumentSave& save) = 0;
    virtual RepositoryResult<DeletedDocument> remove(const QString& codeId) = 0;
    // The big classes, in the order of their names.
    virtual RepositoryResult<QList<ClassEntry>> classes() = 0;
    // The small classes of a big class, without the placeholder.
    virtual RepositoryResult<QList<ClassEntry>> smallClasses(qint64 classId) = 0;
    // The big class a small class is filed under now; none when the small class is gone.
    virtual RepositoryResult<std::optional<qint64>> bigClassOf(qint64 smallClassId) = 0;
};

} // namespace documents
