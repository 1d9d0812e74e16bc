#pragma once

#include "exchange/engine/ExchangeError.h"
#include "platform/base/Progress.h"
#include "store/DataBaseTest.h"
#include "store/JobRunner.h"

#include <QString>
#include <functional>
#include <memory>

namespace store {
class Library;
}

namespace exchange {

// The lines of the merge report, from the string table; English by default.
struct MergeTexts
{
    QString Msg_OpeningDataBase = QStringLiteral("opening databse....");
    QString Msg_CreatingClassTable = QStringLiteral("Creating bigclass...");
    QString Msg_CreatingSmallClassTable = QStringLiteral("Creating smallclass...");
    QString Msg_TableCreated = QStringLiteral("Creation table is done");
    QString Msg_AddingNewClasses = QStringLiteral("add new class to org db...");
    QString Msg_NewClassArrow = QStringLiteral("new class-> ");
    QString Msg_AddingNewSmallClasses = QStringLiteral("add new subclass to org db...");
    QString Msg_NewSmallClassArrow = QStringLiteral("new subclass");
    QString Msg_ImportOpening = QStringLiteral("database is opening...");
    QString Msg_ImportBegin = QStringLiteral("begin to inport data..");
    QString Msg_ImportAllDone = QStringLiteral("inport all data is done.");
    // A document left out because this library holds one under its id whose title differs: the id, the
    // title left out, the title kept.
    QString Msg_ImportSkippedDocument = QStringLiteral("Skipped %1 \"%2\": this library keeps \"%3\" under that id.");
    // The last line, in place of Msg_ImportAllDone, when documents were left out: copied, left out.
    QString Msg_ImportSkippedCount =
        QStringLiteral("Documents imported: %1. Documents skipped because this library already holds their id: %2.");
    // A document copied with a field changed to fit this library, as a save would have refused it: the id,
    // the title as stored, then the characters before and after a cut.
    QString Msg_ImportTitleShortened =
        QStringLiteral("%1 \"%2\": the title was shortened from %3 to %4 characters to fit this library.");
    QString Msg_ImportTitleReplaced =
        QStringLiteral("%1 \"%2\": control characters in the title were replaced by blanks.");
    // A title stored as bytes that are not UTF-8, with U+FFFD in place of each part that is no character: the id, the
    // title as stored.
    QString Msg_ImportTitleNotText = QStringLiteral(
        "%1 \"%2\": the title held bytes that are not UTF-8 text; each such part was replaced by \uFFFD.");
    QString Msg_ImportKeysShortened =
        QStringLiteral("%1 \"%2\": the keywords were shortened from %3 to %4 characters to fit this library.");
    QString Msg_ImportKeysReplaced =
        QStringLiteral("%1 \"%2\": control characters in the keywords were replaced by blanks.");
    // An attachment of a document left out under an id this library gives another document: its name, the id.
    QString Msg_ImportAttachmentLeftOut = QStringLiteral("Left out the attachment \"%1\" of %2: it belongs to the "
                                                         "document skipped above, not to the one this library keeps.");
    // A row that stops the import after all: the id, the title or the attachment's name, what went wrong.
    QString Msg_ImportDocumentFailed = QStringLiteral("The document %1 \"%2\" could not be imported: %3");
    QString Msg_ImportAttachmentFailed = QStringLiteral("The attachment \"%1\" of %2 could not be imported: %3");
    // Why a source of the foreign `article` layout is refused for import.
    QString Msg_MergeForeignSchema = QStringLiteral("The file keeps its documents in the older article layout: it can "
                                                    "be tested and compared, but not imported.");
    store::DataBaseTestTexts test; // the source's test report, and the three error lines
    // A category name that the rules for names refuse (a control character, a blank name) comes in made
    // fit: each control character a blank, a blank name this placeholder; the report names both forms.
    QString unnamedCategory = QStringLiteral("(no name)");
    QString renamedCategory = QStringLiteral("renamed: %1 -> %2");
};

struct MergeOptions
{
    QString sourcePath;
    // data/ico/ under the program folder. An added category keeps the source's icon name when that file is
    // here, else it gets the default, so that the tree can still show it.
    QString iconFolder;
    QString classIcon = QStringLiteral("book.ico");
    QString smallClassIcon = QStringLiteral("note.ico");
    MergeTexts texts;
};

// Called from the thread the merge runs on.
struct MergeEvents
{
    std::function<void(const QString& line)> line;      // one more line of the report
    std::function<void(qint64 copied)> documentsCopied; // documents copied so far in this run
};

struct MergeSummary
{
    qint64 classesAdded = 0;
    qint64 smallClassesAdded = 0;
    qint64 documentsCopied = 0;
    // Source documents left out because this library holds a document under their id, and how many of
    // those differ in title from the document kept.
    qint64 documentsSkipped = 0;
    qint64 skippedWithOtherTitle = 0;
    qint64 attachmentsCopied = 0;
    // Documents copied with a title or keywords changed to fit, and the attachments of the documents skipped
    // with another title, which were left out.
    qint64 documentsFitted = 0;
    qint64 attachmentsLeftOut = 0;
};

// True when both paths name the same existing file (links and relative parts resolved).
bool isSameDatabaseFile(const QString& a, const QString& b);

// Merges the library file at `options.sourcePath` into `current`: big classes matched by name (letter case
// as the catalogue compares it) and the missing ones added, small classes matched under their big class
// and the missing ones added, the documents `current` lacks (by Code_ID) copied into the matching
// categories with their counts (a document whose id `current` holds already is left out, counted, and
// named in the report when its title differs from the one kept), and the attachment rows it lacks copied
// whole, those of a document left out as well when the one kept has its title (else they are left out and
// named); the mark of issued document ids then covers the copied ids. A category name, a title or keywords
// that a save would refuse come in made fit (see MergeTexts and store::fitTypedText) rather than stopping the
// merge, each change named in the report; a row that stops it all the same is named in the error. All of it is one
// transaction on `current`: a failure or a cancel leaves `current` exactly as it was. The source is opened
// read-only and never written. The report lines come in the order the import dialog has always shown.
// The copied documents' search texts are left out (writing them row by row would make a large merge
// several times slower): run the store's search-text rebuild afterwards, as after opening a file that lacks
// them; until then body searches answer IndexBuilding.
ExchangeResult<MergeSummary> mergeLibrary(store::Library& current, const MergeOptions& options,
                                          const MergeEvents& events,
                                          base::Progress& progress = base::NoProgress::instance());

// What a merge job leaves for the window once the runner reports it finished.
struct MergeOutcome
{
    std::optional<ExchangeResult<MergeSummary>> result; // none when the job never ran (the file did not open)
};

// The merge as a long job on the current database's file.
store::LongJob mergeJob(MergeOptions options, MergeEvents events, std::shared_ptr<MergeOutcome> outcome);

} // namespace exchange
