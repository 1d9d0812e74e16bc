#pragma once

#include "store/Records.h"
#include "store/StoreError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace store {

class Library;

// Rows copied whole from one library file into another (the library merge and export). Reads keep Null
// apart from the empty text: a Null column reads as a null QString and is written back as Null. Every write
// runs in the caller's transaction when one is open on the library, and in its own otherwise.

// One row of `tab_file` with every column.
struct FileRow
{
    qint64 file_id = 0;
    QString code_id; // null: the row belongs to no document; "": an attachment not saved with its document yet
    QString file_name;
    QByteArray file_cont;
    QString file_size;
    QString file_date;
    QString file_path;
    std::optional<qint64> file_type;
    QString file_var1;
    QString file_var2;
    QString file_var3;
};

// One row of `Code_Info` with every column, and what reading it could not keep: a title stored as bytes that are
// not UTF-8 reads with one U+FFFD in place of each part that is no character.
struct DocumentRow : CodeInfo
{
    bool titleNotText = false;
};

template <typename Row> using RowVisitor = std::function<StoreStatus(const Row& row)>;

// Categories in the order of their ids.
StoreResult<QList<ClassInfo>> readClassRows(Library& library);
StoreResult<QList<SmallClassInfo>> readSmallClassRows(Library& library);
// The categories of a file of the foreign schema (`AClass`, `ANclass`); MissingTable when it has none.
StoreResult<QList<ClassInfo>> readForeignClassRows(Library& library);
StoreResult<QList<SmallClassInfo>> readForeignSmallClassRows(Library& library);

StoreResult<qint64> countDocumentRows(Library& library);
StoreResult<qint64> countFileRows(Library& library);

// Every document in the order of the table (rowid), one at a time; a failed visit stops the walk with its
// failure.
StoreStatus forEachDocumentRow(Library& library, const RowVisitor<DocumentRow>& visit);
// The documents filed in one of `classes` and one of `smallClasses` (both lists empty: none).
StoreStatus forEachDocumentRowIn(Library& library, const QList<ClassId>& classes,
                                 const QList<SmallClassId>& smallClasses, const RowVisitor<DocumentRow>& visit);
StoreResult<qint64> countDocumentRowsIn(Library& library, const QList<ClassId>& classes,
                                        const QList<SmallClassId>& smallClasses);

enum class FileRowScope {
    All,   // attachments and stored icons alike
    Icons, // the stored category icons (FileType_Icon)
};
StoreStatus forEachFileRow(Library& library, FileRowScope scope, const RowVisitor<FileRow>& visit);
// The attachment rows of one document.
StoreStatus forEachFileRowOf(Library& library, const DocumentId& codeId, const RowVisitor<FileRow>& visit);
// Appends `row` with every column but file_id, which the library numbers.
StoreStatus insertFileRow(Library& library, const FileRow& row);

// Looks up and appends rows by the thousand inside the caller's transaction on `library` (InvalidArgument
// without one), its statements prepared once and no savepoint per row: a failed row fails the caller's
// transaction as a whole.
class RowWriter
{
public:
    explicit RowWriter(Library& library);
    ~RowWriter();
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // The title of the document the library holds under `codeId` (a Null title reads as empty); none when
    // it holds no document there.
    StoreResult<std::optional<QString>> documentTitle(const DocumentId& codeId);
    // A complete document row without its search text and without touching counts. The search-text rebuild
    // (Library::rebuildSearchTexts, store::rebuildSearchTextsJob) fills the texts afterwards; until then
    // body searches answer IndexBuilding. Writing them row by row would make a copy of ten thousand
    // documents several times slower.
    StoreStatus insertDocument(const CodeInfo& code);
    // True when the library holds a row of the same code_id, file_name and file_date; Null matches Null.
    StoreResult<bool> fileExists(const FileRow& row);
    StoreStatus insertFile(const FileRow& row);

private:
    struct Statements;
    StoreStatus ready();

    Library& m_library;
    std::unique_ptr<Statements> m_statements;
};

// Raises a small class's document count; no row changes when the small class does not exist.
StoreStatus addToCodeNum(Library& library, SmallClassId smallClassId, qint64 added);

// Every row of `test`, in table order.
StoreResult<QList<UserInfo>> readUserRows(Library& library);
StoreStatus insertUserRow(Library& library, const UserInfo& user);

} // namespace store
