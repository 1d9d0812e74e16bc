/*
 * Builds a new database file from chosen categories of the open one. exportSelection turns ticked
 * tree keys into id lists. ExportDataBase picks a free name, creates a work file and has an
 * Exporter copy categories, documents with their file rows, users and icons inside one
 * transaction; the file is renamed into place only on success. Exporter maps each source category
 * id to the id the target gives it, and the document copy reads those maps, so categories must be
 * added first. exportJob wraps the export as a long job and keeps its full result in a shared
 * outcome.
 */
#include "exchange/engine/Export.h"

#include "exchange/engine/ExportWorkFile.h"

#include "store/CopyRows.h"
#include "store/FreeFileName.h"
#include "store/Library.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace exchange {

namespace {

// Turns a null text into an empty one that is not null and leaves any other text as it is, so the
// four optional document columns are always handed over as text.
QString presentText(const QString& text)
{
    return text.isNull() ? QString::fromLatin1("", 0) : text;
}

ExchangeError cancelled()
{
    return exchangeError(ExchangeErrorKind::Cancelled, QStringLiteral("Cancelled"));
}

// Copies one selection from `source` into `target` for a single run; it keeps references to parts
// of the options, the events and the progress, so those must outlive it.
class Exporter
{
public:
    Exporter(store::Library& source, store::Library& target, const ExportOptions& options, const ExportEvents& events,
             base::Progress& progress)
        : m_source(source)
        , m_target(target)
        , m_selection(options.selection)
        , m_texts(options.texts)
        , m_events(events)
        , m_progress(progress)
    {
    }

    ExchangeStatus run();

private:
    // Reports the running count of the current phase, but only when the caller gave a count
    // callback; each phase counts up from one on its own counter.
    void count(qint64 n)
    {
        if (m_events.count)
            m_events.count(n);
    }
    ExchangeStatus addCategories();
    ExchangeStatus copyDocuments();
    ExchangeStatus copyUsers();
    ExchangeStatus copyIcons();

    store::Library& m_source;
    store::Library& m_target;
    const ExportSelection& m_selection;
    const ExportTexts& m_texts;
    const ExportEvents& m_events;
    base::Progress& m_progress;

    // Source id to target id, filled by addCategories and read for every document row.
    QHash<store::ClassId, store::ClassId> m_classMap;
    QHash<store::SmallClassId, store::SmallClassId> m_smallClassMap;
    // Set only once run() has its transaction open; copyDocuments and copyIcons write file rows
    // through it, so they must run after that.
    std::optional<store::RowWriter> m_writer;
    qint64 m_done = 0;
    qint64 m_total = 0;
};

ExchangeStatus Exporter::run()
{
    // The documents are counted before anything is written, so the progress has its full range
    // from the first step; a false step means the user cancelled.
    auto documents = store::countDocumentRowsIn(m_source, m_selection.classes, m_selection.smallClasses);
    if (!documents)
        return fromStore(documents.error());
    m_total = documents.value();
    if (!m_progress.step(0, m_total))
        return cancelled();
    // Every row goes in under this one transaction, and any early return below skips the commit at
    // the end.
    auto transaction = m_target.transaction();
    if (!transaction)
        return fromStore(transaction.error());
    m_writer.emplace(m_target);
    // The categories go first, so that each document is written once with its new ids; the log keeps the
    // order it has always had.
    if (auto added = addCategories(); !added)
        return added;
    if (auto copied = copyDocuments(); !copied)
        return copied;
    m_events.line(m_texts.Msg_ExportDocumentsDone);
    m_events.line(QString());
    m_events.line(m_texts.Msg_ExportClassesBegin);
    m_events.line(m_texts.Msg_ExportClassesBegin);
    m_events.line(m_texts.Msg_ExportClassesDone);
    m_events.line(QString());
    m_events.line(m_texts.Msg_ExportSmallClassesBegin);
    m_events.line(m_texts.Msg_ExportSmallClassesWait);
    m_events.line(m_texts.Msg_ExportSmallClassesDone);
    if (auto copied = copyUsers(); !copied)
        return copied;
    if (auto copied = copyIcons(); !copied)
        return copied;
    if (auto committed = transaction->commit(); !committed)
        return fromStore(committed.error());
    return {};
}

ExchangeStatus Exporter::addCategories()
{
    auto classes = store::readClassRows(m_source);
    if (!classes)
        return fromStore(classes.error());
    // Only the ticked big classes are added, and each new id is kept so that the small classes and
    // the documents can be placed under it.
    for (const store::ClassInfo& sourceClass : std::as_const(classes.value())) {
        if (!m_selection.classes.contains(sourceClass.Class_ID))
            continue;
        auto added = m_target.addClass(sourceClass.Class_Name, sourceClass.Icon_Name);
        if (!added)
            return fromStore(added.error());
        m_classMap.insert(sourceClass.Class_ID, added->Class_ID);
    }
    auto smallClasses = store::readSmallClassRows(m_source);
    if (!smallClasses)
        return fromStore(smallClasses.error());
    for (const store::SmallClassInfo& sourceSmall : std::as_const(smallClasses.value())) {
        if (!m_selection.smallClasses.contains(sourceSmall.SmallClass_ID))
            continue;
        // A small class is added under the new id of its big class; when that big class was not
        // ticked, there is no id to use, and the export stops.
        const auto parent = m_classMap.constFind(sourceSmall.Class_ID);
        if (parent == m_classMap.cend())
            return exchangeError(
                ExchangeErrorKind::Failed,
                QStringLiteral("The small class %1 is chosen without its big class").arg(sourceSmall.SmallClass_Name));
        auto added = m_target.addSmallClass(*parent, sourceSmall.SmallClass_Name, sourceSmall.Icon_Name);
        if (!added)
            return fromStore(added.error());
        // The count is taken over, not recounted.
        if (auto counted = store::addToCodeNum(m_target, added->SmallClass_ID, sourceSmall.Code_Num); !counted)
            return fromStore(counted.error());
        m_smallClassMap.insert(sourceSmall.SmallClass_ID, added->SmallClass_ID);
    }
    return {};
}

ExchangeStatus Exporter::copyDocuments()
{
    m_events.line(m_texts.Msg_ExportBegin);
    qint64 documents = 0;
    // Only documents filed under a chosen big class and a chosen small class are walked; each is
    // inserted with its new ids, and its file rows, found by its source Code_ID, follow it.
    auto walked = store::forEachDocumentRowIn(
        m_source, m_selection.classes, m_selection.smallClasses, [&](const store::CodeInfo& row) -> store::StoreStatus {
            store::CodeInfo copy = row;
            // The maps were filled by addCategories for every chosen big class and small class.
            copy.Class_ID = m_classMap.value(row.Class_ID);
            copy.SmallClass_ID = m_smallClassMap.value(row.SmallClass_ID);
            copy.Code_Promulgator = presentText(row.Code_Promulgator);
            copy.Code_Provenance = presentText(row.Code_Provenance);
            copy.Code_Author = presentText(row.Code_Author);
            copy.Code_Keys = presentText(row.Code_Keys);
            if (auto inserted = m_target.insertCodeRow(copy); !inserted)
                return inserted;
            count(++documents);
            m_events.line(m_texts.Msg_ExportFilesBegin);
            qint64 files = 0;
            auto attached = store::forEachFileRowOf(m_source, row.Code_ID, [&](const store::FileRow& file) {
                if (auto inserted = m_writer->insertFile(file); !inserted)
                    return inserted;
                count(++files);
                return store::StoreStatus();
            });
            if (!attached)
                return attached;
            m_events.line(m_texts.Msg_ExportFilesDone);
            m_events.line(QString());
            // A cancel is returned as a store error so that the walk stops; fromStore below turns
            // it back into Cancelled.
            if (!m_progress.step(++m_done, m_total))
                return store::storeError(store::StoreErrorKind::Cancelled, QStringLiteral("Cancelled"));
            return {};
        });
    if (!walked)
        return fromStore(walked.error());
    return {};
}

ExchangeStatus Exporter::copyUsers()
{
    // Every user row of the source is copied, whatever categories were chosen.
    m_events.line(m_texts.Msg_ExportUsersBegin);
    auto users = store::readUserRows(m_source);
    if (!users)
        return fromStore(users.error());
    qint64 copied = 0;
    for (const store::UserInfo& user : std::as_const(users.value())) {
        if (auto inserted = store::insertUserRow(m_target, user); !inserted)
            return fromStore(inserted.error());
        count(++copied);
    }
    m_events.line(m_texts.Msg_ExportUsersDone);
    m_events.line(QString());
    return {};
}

ExchangeStatus Exporter::copyIcons()
{
    m_events.line(m_texts.Msg_ExportFilesBegin);
    qint64 copied = 0;
    // Icons are the file rows of the Icons scope, written through the same RowWriter as the
    // attachments.
    auto walked = store::forEachFileRow(m_source, store::FileRowScope::Icons, [&](const store::FileRow& icon) {
        if (auto inserted = m_writer->insertFile(icon); !inserted)
            return inserted;
        count(++copied);
        return store::StoreStatus();
    });
    if (!walked)
        return fromStore(walked.error());
    m_events.line(m_texts.Msg_ExportFilesDone);
    m_events.line(QString());
    return {};
}

} // namespace

// Example: the keys "Class_3" and "SmallClass_12" give classes [3] and smallClasses [12], since 6
// or 11 leading characters are skipped before the number is read. A key not starting with "Class_"
// is read as a small class, and one with no number after the cut fails.
ExchangeResult<ExportSelection> exportSelection(const QStringList& tickedKeys)
{
    if (tickedKeys.isEmpty())
        return exchangeError(ExchangeErrorKind::NothingTicked, QStringLiteral("No category is ticked"));
    ExportSelection selection;
    for (const QString& key : tickedKeys) {
        const bool big = key.startsWith(QLatin1String("Class_"));
        bool number = false;
        const qint64 id = key.mid(big ? 6 : 11).toLongLong(&number);
        if (!number)
            return exchangeError(ExchangeErrorKind::Failed, QStringLiteral("Not a category: %1").arg(key));
        if (big)
            selection.classes.append(store::ClassId(id));
        else
            selection.smallClasses.append(store::SmallClassId(id));
    }
    if (selection.smallClasses.isEmpty())
        return exchangeError(ExchangeErrorKind::NoSmallClass, QStringLiteral("No small class is ticked"));
    return selection;
}

ExchangeResult<QString> ExportDataBase(store::Library& source, const ExportOptions& options, const ExportEvents& given,
                                       base::Progress& progress)
{
    // The events are copied so that `line` can be given a do-nothing default and called below
    // without checks; `count` is still checked by Exporter.
    ExportEvents events = given;
    if (!events.line)
        events.line = [](const QString&) {};
    events.line(options.texts.Msg_CreatingDataBase);
    const std::optional<QString> target = store::GetFreeFileName(options.targetPath);
    if (!target) {
        events.line(options.texts.Msg_CreateDataBaseFailed);
        return exchangeError(ExchangeErrorKind::NoFreeName,
                             QStringLiteral("No free file name for %1").arg(options.targetPath));
    }
    // What an export killed half way left beside its target goes now; the user hears of it only when
    // it stays.
    if (const QStringList stuck = ExportWorkFile::removeLeftovers(QFileInfo(*target).absolutePath()); !stuck.isEmpty())
        events.line(
            QStringLiteral("Cannot remove the unfinished export files %1").arg(stuck.join(QStringLiteral(", "))));
    // The work file sits beside the target; when it cannot be created, the failure takes the same
    // path as a failed NewDataBase.
    const std::unique_ptr<ExportWorkFile> work = ExportWorkFile::create(*target);
    auto created =
        work ? store::NewDataBase(work->path())
             : store::StoreResult<QString>::fail(store::StoreErrorKind::File,
                                                 QStringLiteral("Cannot write in the folder of %1").arg(*target));
    if (!created) {
        events.line(options.texts.Msg_CreateDataBaseFailed);
        return fromStore(created.error());
    }
    // The path NewDataBase gave back, which is renamed to the target at the end.
    const QString building = created.value();
    events.line(options.texts.Msg_DataBaseCreatedAt);
    events.line(*target);

    ExchangeStatus exported;
    {
        store::Library file;
        if (auto opened = file.open(building, store::Library::OpenMode::Worker); !opened) {
            exported = fromStore(opened.error());
        } else {
            Exporter exporter(source, file, options, events, progress);
            exported = exporter.run();
        }
    }
    // Only a complete export is renamed, and a failed rename turns a successful run into a
    // failure.
    if (exported && !QFile::rename(building, *target))
        exported = exchangeError(ExchangeErrorKind::Failed, QStringLiteral("Cannot name the new file %1").arg(*target));
    if (!exported)
        return exported.error(); // the work file goes with `work`
    return *target;
}

store::LongJob exportJob(ExportOptions options, ExportEvents events, std::shared_ptr<ExportOutcome> outcome)
{
    store::LongJob job;
    // The lambda owns the options, the events and the outcome, because the job may run after
    // exportJob has returned.
    job.run = [options = std::move(options), events = std::move(events),
               outcome = std::move(outcome)](store::Library& library, base::Progress& progress) -> store::StoreStatus {
        auto exported = ExportDataBase(library, options, events, progress);
        // The full result is kept for the caller before it is narrowed: toStoreStatus keeps only
        // Cancelled apart and reports every other kind as InvalidArgument.
        outcome->result = exported;
        return toStoreStatus(exported);
    };
    return job;
}

} // namespace exchange
