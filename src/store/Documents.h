#pragma once

#include "store/Records.h"
#include "store/StoreError.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace store {

// A small class's node text after its count changed ("Letters[3]"), to refresh the node "SmallClass_<id>".
struct SmallClassCaption
{
    SmallClassId SmallClass_ID;
    QString caption;
};

// What the editor hands to `AddCodeContent`; the window resolves the combos' names to ids.
struct SaveRequest
{
    ClassId classId;
    SmallClassId smallClassId;
    QString title;
    QByteArray body;          // rich text, in the UTF-8 it is stored in
    bool bodyChanged = false; // the editor's ModifiedMark: an unchanged body is not rewritten
    QString keys;
    DocumentId codeId; // new (or an id without a row): the document is inserted under a new id
};

struct SaveResult
{
    DocumentId codeId; // the new id after an insert, handed out only once committed
    bool inserted = false;
    ClassId classId;
    SmallClassId smallClassId;
    std::optional<SmallClassId> movedFrom; // the small class the document left
    QList<SmallClassCaption> captions;     // nodes whose count changed
};

// `AddCodeContent`: inserts or updates a document, keeping `Code_Num`, adopting the attachments added
// before the first save, and writing the body's search shadow with the body. NotFound when the small
// class is not one of that big class.
StoreResult<SaveResult> AddCodeContent(const SaveRequest& request);

// `DelCode`: deletes a document with its attachments and lowers its small class's count. NotFound when no
// document has the id; the value is the small class's new node text (none when that small class is gone).
StoreResult<std::optional<SmallClassCaption>> DelCode(const DocumentId& codeId);

} // namespace store
