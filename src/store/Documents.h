#pragma once

#include "store/Records.h"
#include "store/StoreError.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <optional>

namespace store {

// A small class's node text after its count changed ("Letters[3]"), to refresh the node "SmallClass_<id>".
struct SmallClassCaption
{
    qint64 SmallClass_ID = 0;
    QString caption;
};

// What the editor hands to `AddCodeContent`.
struct SaveRequest
{
    QString className;
    QString smallClassName;
    QString title;
    QString body;             // rich text
    bool bodyChanged = false; // the editor's ModifiedMark: an unchanged body is not rewritten
    QString keys;
    QString codeId = QStringLiteral("0"); // "0" (or an id without a row) saves a new document
};

struct SaveResult
{
    QString codeId; // the new id after an insert, handed out only once committed
    bool inserted = false;
    qint64 classId = 0;
    qint64 smallClassId = 0;
    qint64 oldSmallClassId = 0;        // 0 unless the document moved
    QList<SmallClassCaption> captions; // nodes whose count changed
};

// `AddCodeContent`: inserts or updates a document in one transaction, keeping `Code_Num`, adopting the
// attachments added before the first save, and writing the body's search shadow with the body.
std::optional<SaveResult> AddCodeContent(const SaveRequest& request, StoreError* error = nullptr);

// `DelCode`: deletes a document with its attachments and lowers its small class's count. False with
// NotFound when no document has the id; `caption` receives the small class's new node text.
bool DelCode(const QString& codeId, SmallClassCaption* caption = nullptr, StoreError* error = nullptr);

// Inserts one complete document row and its search shadow into `db` inside the caller's transaction,
// without touching counts: for the import, the export and the sample-library builder.
bool insertCodeRow(QSqlDatabase db, const CodeInfo& code, StoreError* error);

// The id for a new document: NewCodeId of `now`, or the next free second when taken (same 14-digit form).
bool nextFreeCodeId(QSqlDatabase db, const QDateTime& now, QString* id, StoreError* error);

// The current node text of a small class.
std::optional<SmallClassCaption> readSmallClassCaption(QSqlDatabase db, qint64 smallClassId, StoreError* error);

} // namespace store
