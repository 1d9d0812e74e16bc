/*
 * Provides two maintenance jobs on the library: removing orphaned rows and compacting the file.
 * cleanData runs a fixed list of SQL statements inside one transaction, reports progress through
 * JobProgress, and commits only when every statement succeeded and no step was cancelled. compact
 * checks its preconditions in turn, then hands the database, its path and the connection's file to
 * attach to compactLibraryFile.
 */
#include "store/Library.h"
#include "store/compaction/Compaction.h"
#include "store/sqlite/JobProgress.h"
#include "store/sqlite/ScopedConnection.h"
#include "store/sqlite/Sql.h"

#include <QSqlQuery>

namespace store {

StoreStatus Library::cleanData(base::Progress& progress)
{
    // Each statement removes what is orphaned when it runs, in this order. The attachments go last, so that those of
    // the documents this run removes go with them.
    static const char* const statements[] = {
        "DELETE FROM Code_Info WHERE SmallClass_ID NOT IN (SELECT SmallClass_ID FROM SmallClass_Info)",
        // Documents of a missing big class may sit in a small class that counts them.
        "UPDATE SmallClass_Info SET Code_Num = Code_Num - (SELECT count(*) FROM Code_Info C WHERE C.SmallClass_ID = "
        "SmallClass_Info.SmallClass_ID AND C.Class_ID NOT IN (SELECT Class_ID FROM Class_Info)) "
        "WHERE SmallClass_ID IN (SELECT SmallClass_ID FROM Code_Info WHERE Class_ID NOT IN "
        "(SELECT Class_ID FROM Class_Info))",
        "DELETE FROM Code_Info WHERE Class_ID NOT IN (SELECT Class_ID FROM Class_Info)",
        "DELETE FROM SmallClass_Info WHERE Class_ID NOT IN (SELECT Class_ID FROM Class_Info)",
        "DELETE FROM tab_file WHERE file_type <> 3 AND code_id NOT IN (SELECT Code_ID FROM Code_Info)",
    };
    // Five statements, so progress runs from 0 to 5.
    const qint64 total = qint64(std::size(statements));
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    JobProgress job(database(), progress);
    QSqlQuery q(database());
    for (qint64 i = 0; i < total; ++i) {
        // Before each statement, step receives the number already done, for example 0 of 5 before
        // the first. A false answer ends the run with a cancelled error, and the commit is not
        // reached.
        if (!job.step(i, total))
            return JobProgress::cancelledError();
        // A failed statement is returned through job.why, without running the statements after it.
        if (auto cleaned = runQuery(q, QString::fromLatin1(statements[i])); !cleaned)
            return job.why(cleaned.error());
    }
    // The last step reports 5 of 5 and still allows a cancel before anything is committed.
    if (!job.step(total, total))
        return JobProgress::cancelledError();
    job.disarm();
    return transaction->commit();
}

// The checks run in this order: the library is open, no transaction is running, the library is not
// read-only, and the file still has its name. The first failing check is returned, and nothing is
// compacted.
StoreStatus Library::compact(base::Progress& progress)
{
    if (auto open = checkOpen(); !open)
        return open;
    if (inTransaction())
        return storeError(StoreErrorKind::InvalidArgument, QStringLiteral("Compaction cannot run in a transaction"));
    if (m_mode == OpenMode::ReadOnly)
        return storeError(StoreErrorKind::ReadOnly,
                          QStringLiteral("%1 is open to be read only: it cannot be compacted").arg(path()));
    if (auto named = checkStillNamed(); !named)
        return named;
    return compactLibraryFile(database(), path(), m_connection->fileToAttach(), progress);
}

} // namespace store
