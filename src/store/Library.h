#pragma once

#include "platform/base/Progress.h"
#include "store/Categories.h"
#include "store/CategoryTree.h"
#include "store/DocumentList.h"
#include "store/Documents.h"
#include "store/Lookups.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSqlDatabase;

namespace store {

class Clock;
class LogModeSwitch;
class LogFolder;
class SearchEngine;
class ScopedConnection;
class WriteTurn;
namespace YieldingReads {
class Alone;
}

// The catalogue of one database file over one connection of the calling thread. Every operation runs in
// the caller's transaction when one is open on this library (as a savepoint, so that a failed operation
// undoes only itself), and in a transaction of its own otherwise. Long jobs take a base::Progress and
// leave the file exactly as it was when cancelled, but for the search-text rebuild, which keeps the derived
// texts of the batches it finished.
class Library
{
public:
    enum class OpenMode {
        Program,  // the program's connection: write-ahead log, search tables created where missing
        Worker,   // a long job's second connection on the program's file
        ReadOnly, // a file that must not change (an import source, a file to compact)
    };

    Library();
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The program's open also removes what an interrupted compaction left beside the file.
    StoreStatus open(const QString& path, OpenMode mode = OpenMode::Program);
    void close();
    bool isOpen() const;
    // Opened to be read only: every change is refused (ReadOnly) before it begins.
    bool isReadOnly() const { return isOpen() && m_mode == OpenMode::ReadOnly; }
    QString path() const;
    // The path no longer names the file that is open: another program put another file in its place, moved it or
    // removed it. Every write is then refused (Replaced) before it begins, and a transaction begun before is
    // undone at its commit: nothing goes into a file that nobody will find again.
    bool fileReplaced() const;
    // Told, on the caller's thread, each time a write is refused because the file was replaced; for the window
    // that shows the library. None by default.
    void setReplacedNotice(std::function<void()> notice);
    // Where new document ids take their time from; not owned. The system clock by default.
    void setClock(const Clock* clock);
    const Clock& clock() const;
    // How the program's file is written out before it enters write-ahead mode (LogModeSwitch); the
    // system's own by default.
    void setFileFlush(std::function<bool(const QString& path)> flush);

    StoreResult<Transaction> transaction();
    bool inTransaction() const { return m_depth > 0; }

    // Categories (see the `AddClass` ... `DelSmallClass` wrappers for what each does).
    StoreResult<ClassInfo> addClass(const QString& name, const QString& icon);
    StoreResult<SmallClassInfo> addSmallClass(ClassId parent, const QString& name, const QString& icon);
    StoreStatus reNameRoot(const QString& newName, const QString& icon);
    StoreResult<ClassInfo> reNameClass(ClassId id, const QString& newName, const QString& icon);
    StoreResult<SmallClassInfo> reNameSmallClass(SmallClassId id, const QString& newName, const QString& icon);
    StoreResult<QList<SmallClassCaption>> delClass(ClassId id, base::Progress& progress = base::NoProgress::instance());
    StoreStatus delSmallClass(SmallClassId id, base::Progress& progress = base::NoProgress::instance());
    // Files a small class under another big class with all its documents. When the target already has a
    // small class of that name, the documents join it, its count grows by theirs, and the moved row goes.
    // Stopped by `progress`, it leaves everything as it was.
    StoreResult<MovedSmallClass> moveSmallClass(SmallClassId id, ClassId target,
                                                base::Progress& progress = base::NoProgress::instance());
    StoreResult<QStringList> classNames();
    StoreResult<QStringList> smallClassNames();
    CategoryTree getClassInfo(const CategoryTreeOptions& options);

    // Documents.
    StoreResult<SaveResult> addCodeContent(const SaveRequest& request);
    StoreResult<std::optional<SmallClassCaption>> delCode(const DocumentId& codeId);
    // Inserts one complete document row with its search text, without touching counts: for the import,
    // the export and sample libraries.
    StoreStatus insertCodeRow(const CodeInfo& code);
    // After documents were copied in whole (RowWriter): the mark of issued ids covers their ids, so that
    // none of them is issued again once deleted.
    StoreStatus raiseIdMarkToDocuments();
    // The id a document saved now would get.
    StoreResult<DocumentId> newCodeId();
    StoreResult<LoadedCode> loadCodeInfo(const DocumentId& codeId);
    StoreResult<QString> getContentPreview(const DocumentId& codeId);

    // Lookups.
    StoreResult<QList<SmallClassInfo>> fillSmallClassCombo(ClassId classId);
    StoreResult<std::optional<ClassId>> lookupClass(const QString& name);
    StoreResult<std::optional<QString>> lookupClassName(ClassId id);
    StoreResult<std::optional<SmallClassId>> lookupSmallClass(const QString& name,
                                                              std::optional<ClassId> within = std::nullopt);
    StoreResult<std::optional<QString>> lookupSmallClassName(SmallClassId id);
    StoreResult<ClassNameLists> buildClassNameLists();
    StoreResult<UserInfo> readUserInfo();

    // Lists and searches.
    StoreResult<CodePage> fillCodeList(const ListScope& scope, qint64 page, qint64 pageSize);
    StoreResult<CodePage> fillFindList(const SearchCriteria& criteria, qint64 page, qint64 pageSize,
                                       base::Progress& progress = base::NoProgress::instance());
    // Every hit of a search, in list order (Code_ID), for paging through them without searching again; the
    // same refusals as fillFindList. Body searches may read much and take `progress`.
    StoreResult<QList<DocumentId>> findHits(const SearchCriteria& criteria,
                                            base::Progress& progress = base::NoProgress::instance());
    // Page 1 of a search without waiting for its count; its rows are those of page 1 of findHits. The
    // listing's documents are checked in list order, each body against the term's index, while that
    // promises to fill the page soon and has checked at most `checkAtMost`; else the index gives every
    // match and the page is read from those. Whatever still runs a little after `msAtMost` (the library's
    // firstPageMs when not given) is interrupted, so that a file read from the disk keeps the caller waiting no
    // longer. None past that, or for a search that reads every body (searchReadsEveryBody): findHits then.
    // The same refusals as fillFindList.
    StoreResult<std::optional<FirstHitPage>> firstHitPage(const SearchCriteria& criteria, qint64 pageSize,
                                                          qint64 checkAtMost = kFirstPageChecks,
                                                          std::optional<qint64> msAtMost = std::nullopt);
    // The time a first page may take when its caller gives none: kFirstPageMs unless set otherwise (tests of
    // what a window does with its page, on a machine that may be slow).
    void setFirstPageMs(qint64 ms);
    // Page `page` (from 1) of hits found by findHits, with the figures of the whole list.
    StoreResult<CodePage> hitPage(const QList<DocumentId>& hits, qint64 page, qint64 pageSize);
    // Hits found while this stamp held still hold while it does.
    StoreResult<SearchStamp> searchStamp();
    // Whether fillFindList reads every body for these criteria (an exact body, or a body term of one or two
    // characters while the short-term index is being built), so that a window runs it as a long job.
    StoreResult<bool> searchReadsEveryBody(const SearchCriteria& criteria);

    // The search texts of the bodies: a file written by other programs may lack some, and body searches
    // answer IndexBuilding until the rebuild has run. A file from before the short-term index is complete
    // once the rebuild has indexed its texts. The rebuild commits in batches of about `batchBytes` of rich
    // text: the texts and indexes are derived from the documents, so a cancelled or interrupted rebuild keeps
    // the batches it finished and the next one goes on from there; nothing else in the file changes.
    StoreResult<bool> searchTextsComplete();
    // Each batch of 2 MB adds some ten megabytes to the write-ahead log: its texts and their index entries.
    static constexpr qint64 kSearchTextBatchBytes = 2 * 1024 * 1024;
    StoreStatus rebuildSearchTexts(base::Progress& progress = base::NoProgress::instance(),
                                   qint64 batchBytes = kSearchTextBatchBytes);

    // Maintenance.
    StoreStatus cleanData(base::Progress& progress = base::NoProgress::instance());
    // Compacts the file (see CompactDataFile), index entries left by deletions dropped. Outside any
    // transaction only, and not on a library opened to be read.
    StoreStatus compact(base::Progress& progress = base::NoProgress::instance());
    StoreStatus createTestTable();
    StoreStatus upgradeFileTable();

    // The connection, for the store's own units and for test fixtures (internal/ScopedConnection.h).
    const ScopedConnection* connection() const { return m_connection.get(); }

    // Replaced, with the notice told, when the path no longer names the open file; for a caller whose job, on a
    // connection of its own, found the file replaced.
    StoreStatus checkStillNamed();
    // Returns once everything written is in the file itself and its log is empty, or `waitMs` has passed; false then,
    // and when the file is not the program's, or was replaced.
    bool waitForLogFolded(int waitMs);

private:
    friend class Transaction;

    StoreStatus openConnection(const QString& path, OpenMode mode);
    StoreStatus checkOpen() const;
    QSqlDatabase database() const;
    StoreStatus endTransaction(int level, bool commit);

    void enterWriteAheadMode(QSqlDatabase db, const QString& path);
    bool inWriteAheadMode() const;
    // The end of a write transaction: the next writer's turn, and reads that gave way may begin again.
    void endWriting();

    std::unique_ptr<ScopedConnection> m_connection;
    QString m_file;                                // links followed
    std::unique_ptr<WriteTurn> m_turn;             // while a write transaction runs
    std::unique_ptr<YieldingReads::Alone> m_alone; // the same, where readers would hold its commit off
    std::unique_ptr<LogModeSwitch> m_logSwitch;    // a switch the worker makes, until it has
    std::unique_ptr<LogFolder> m_folder;           // the program's: its log folded in after each write
    std::unique_ptr<SearchEngine> m_search;        // its searches, handed over
    std::function<bool(const QString&)> m_flush;
    std::function<void()> m_replacedNotice;
    OpenMode m_mode = OpenMode::Program;
    const Clock* m_clock = nullptr;
    int m_depth = 0;
};

} // namespace store
