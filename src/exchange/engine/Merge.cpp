/*
 * Merges another library file into the open one inside one transaction, through a Merger that runs
 * fixed steps: it reads the source's categories and counts, adds missing big classes, then missing
 * small classes, tests the source, copies documents, copies attachment rows and commits. The id
 * maps filled by the two category passes are read by copyDocuments. The set of ids kept under
 * another title, filled by copyDocuments, is read by copyAttachments, so the steps cannot be
 * reordered. One RowWriter, one progress counter and one summary are shared by all steps. Any
 * failure or cancel returns before the commit.
 */
#include "exchange/engine/Merge.h"

#include "exchange/engine/CategoryIcons.h"
#include "platform/base/ControlCharacters.h"
#include "store/CopyRows.h"
#include "store/Library.h"
#include "store/TypedText.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace exchange {

namespace {

// The four lines the import has always shown while it prepared its comparison of the categories.
void compareTableLines(const MergeTexts& texts, const MergeEvents& events)
{
    events.line(texts.Msg_OpeningDataBase);
    events.line(texts.Msg_CreatingClassTable);
    events.line(texts.Msg_CreatingSmallClassTable);
    events.line(texts.Msg_TableCreated);
}

// The descriptive columns always arrive as text, an absent value as an empty one.
QString presentText(const QString& text)
{
    return text.isNull() ? QString::fromLatin1("", 0) : text;
}

// A category name as the rules for names allow it. `shown` is the source's name with its control characters made
// visible, for the report.
struct FittedName
{
    QString text;
    QString shown;
    bool changed = false;
};

// The shown form is always computed, but callers print it only when changed is set.
FittedName fitName(store::TypedText kind, const QString& name, const QString& placeholder)
{
    const store::FittedText fitted = store::fitTypedText(kind, name, placeholder);
    return {fitted.text, base::visibleControls(name), fitted.changed()};
}

class Merger
{
public:
    Merger(store::Library& current, store::Library& source, const MergeOptions& options, const MergeEvents& events,
           base::Progress& progress)
        : m_current(current)
        , m_source(source)
        , m_options(options)
        , m_texts(options.texts)
        , m_events(events)
        , m_progress(progress)
    {
    }

    ExchangeResult<MergeSummary> run();

private:
    ExchangeStatus step();
    ExchangeStatus addMissingClasses();
    ExchangeStatus addMissingSmallClasses();
    ExchangeStatus testSource();
    ExchangeStatus copyDocuments();
    ExchangeStatus copyAttachments();
    // The document as a save would take it; the report names each change.
    store::CodeInfo fitted(const store::DocumentRow& row);

    store::Library& m_current;
    store::Library& m_source;
    const MergeOptions& m_options;
    const MergeTexts& m_texts;
    const MergeEvents& m_events;
    base::Progress& m_progress;

    QList<store::ClassInfo> m_sourceClasses;
    QList<store::SmallClassInfo> m_sourceSmallClasses;
    QHash<store::ClassId, store::ClassId> m_classMap;
    QHash<store::SmallClassId, store::SmallClassId> m_smallClassMap;
    // Ids under which this library keeps a document with another title than the source's.
    QSet<QString> m_otherDocuments;
    std::optional<store::RowWriter> m_writer;
    qint64 m_done = 0;
    qint64 m_total = 0;
    MergeSummary m_summary;
};

// Pre-increments, so the first step reports 1; a false answer from the progress object becomes a
// Cancelled error that every caller passes up at once.
ExchangeStatus Merger::step()
{
    if (!m_progress.step(++m_done, m_total))
        return exchangeError(ExchangeErrorKind::Cancelled, QStringLiteral("Cancelled"));
    return {};
}

// Source rows are read before the transaction starts, so a failing source leaves nothing open on
// the current library.
ExchangeResult<MergeSummary> Merger::run()
{
    auto classes = store::readClassRows(m_source);
    if (!classes)
        return fromStore(classes.error());
    m_sourceClasses = classes.value();
    auto smallClasses = store::readSmallClassRows(m_source);
    if (!smallClasses)
        return fromStore(smallClasses.error());
    m_sourceSmallClasses = smallClasses.value();
    auto documents = store::countDocumentRows(m_source);
    if (!documents)
        return fromStore(documents.error());
    auto files = store::countFileRows(m_source);
    if (!files)
        return fromStore(files.error());
    // Two steps per big class, one in each category pass (small classes add none of their own),
    // plus one per document and one per attachment row; for example 3 classes, 10 documents and 4
    // file rows give 20.
    m_total = m_sourceClasses.size() * 2 + documents.value() + files.value();
    // Reporting step 0 lets the user cancel before the transaction is opened.
    if (!m_progress.step(0, m_total))
        return exchangeError(ExchangeErrorKind::Cancelled, QStringLiteral("Cancelled"));

    auto transaction = m_current.transaction();
    if (!transaction)
        return fromStore(transaction.error());
    // The writer is built only once the transaction exists, so all its inserts fall inside it.
    m_writer.emplace(m_current);
    compareTableLines(m_texts, m_events);
    if (auto added = addMissingClasses(); !added)
        return added.error();
    // The same four lines are shown again before the small-class pass.
    compareTableLines(m_texts, m_events);
    if (auto added = addMissingSmallClasses(); !added)
        return added.error();
    if (auto tested = testSource(); !tested)
        return tested.error();
    if (auto copied = copyDocuments(); !copied)
        return copied.error();
    if (auto copied = copyAttachments(); !copied)
        return copied.error();
    if (auto committed = transaction->commit(); !committed)
        return fromStore(committed.error());
    return m_summary;
}

ExchangeStatus Merger::addMissingClasses()
{
    bool announced = false;
    for (const store::ClassInfo& sourceClass : std::as_const(m_sourceClasses)) {
        // The name is made fit before the lookup, so a source name with control characters matches
        // a category already stored in fitted form.
        const FittedName name = fitName(store::TypedText::ClassName, sourceClass.Class_Name, m_texts.unnamedCategory);
        auto found = m_current.lookupClass(name.text);
        if (!found)
            return fromStore(found.error());
        if (found.value()) {
            // A match maps the source id to the existing id; no icon or name of the existing
            // category changes.
            m_classMap.insert(sourceClass.Class_ID, *found.value());
        } else {
            if (!announced) {
                m_events.line(m_texts.Msg_AddingNewClasses);
                announced = true;
            }
            auto added = m_current.addClass(
                name.text, iconForAddedCategory(m_options.iconFolder, sourceClass.Icon_Name, m_options.classIcon));
            if (!added)
                return fromStore(added.error());
            m_classMap.insert(sourceClass.Class_ID, added->Class_ID);
            ++m_summary.classesAdded;
            m_events.line(m_texts.Msg_NewClassArrow + name.text);
        }
        // The rename note follows the "new class" line, or stands alone when the fitted name
        // matched an existing class.
        if (name.changed)
            m_events.line(m_texts.renamedCategory.arg(name.shown, name.text));
        if (auto stepped = step(); !stepped)
            return stepped;
    }
    return {};
}

ExchangeStatus Merger::addMissingSmallClasses()
{
    // Every source big class has its match now; each one in turn receives the small classes it lacks.
    for (const store::ClassInfo& sourceClass : std::as_const(m_sourceClasses)) {
        // Every source big class received an entry in addMissingClasses, so this lookup always
        // finds one.
        const store::ClassId target = m_classMap.value(sourceClass.Class_ID);
        bool announced = false;
        // Every small class is scanned for each big class. A small class whose Class_ID names no
        // source big class is never visited, gets no map entry, and its documents keep the
        // source's small-class id.
        for (const store::SmallClassInfo& sourceSmall : std::as_const(m_sourceSmallClasses)) {
            if (sourceSmall.Class_ID != sourceClass.Class_ID)
                continue;
            const FittedName name =
                fitName(store::TypedText::SmallClassName, sourceSmall.SmallClass_Name, m_texts.unnamedCategory);
            // The lookup is scoped to the target big class, so equal names under two big classes
            // stay separate.
            auto found = m_current.lookupSmallClass(name.text, target);
            if (!found)
                return fromStore(found.error());
            if (found.value()) {
                m_smallClassMap.insert(sourceSmall.SmallClass_ID, *found.value());
            } else {
                if (!announced) {
                    m_events.line(m_texts.Msg_AddingNewSmallClasses);
                    announced = true;
                }
                auto added = m_current.addSmallClass(
                    target, name.text,
                    iconForAddedCategory(m_options.iconFolder, sourceSmall.Icon_Name, m_options.smallClassIcon));
                if (!added)
                    return fromStore(added.error());
                m_smallClassMap.insert(sourceSmall.SmallClass_ID, added->SmallClass_ID);
                ++m_summary.smallClassesAdded;
                m_events.line(m_texts.Msg_NewSmallClassArrow + name.text);
            }
            if (name.changed)
                m_events.line(m_texts.renamedCategory.arg(name.shown, name.text));
        }
        if (auto stepped = step(); !stepped)
            return stepped;
    }
    return {};
}

ExchangeStatus Merger::testSource()
{
    m_events.line(QString());
    m_events.line(m_texts.Msg_ImportOpening);
    // The full test runs only after both category passes, so its report lines follow the category
    // lines.
    const store::DataBaseTestResult tested = store::TestDataBaseReport(m_options.sourcePath);
    for (const QString& line : store::DataBaseTestReportLines(tested, m_texts.test))
        m_events.line(line);
    if (tested.kind == store::DataBase_Own)
        return {};
    if (tested.kind == store::DataBase_Article)
        return exchangeError(ExchangeErrorKind::ForeignSchema, m_texts.Msg_MergeForeignSchema);
    // The import has always added these three lines after the test's own, with the error already cleared.
    m_events.line(m_texts.test.Msg_ErrorOccurs);
    m_events.line(m_texts.test.Msg_ErrorNumber + QStringLiteral("0"));
    m_events.line(m_texts.test.Msg_ErrorDescription);
    // The test's own error text and code become the merge's error, and the transaction is not
    // committed.
    return exchangeError(ExchangeErrorKind::SourceInvalid, tested.error.text, tested.error.code);
}

store::CodeInfo Merger::fitted(const store::DocumentRow& row)
{
    // Only title and keys are fitted here; copyDocuments fits the remaining text fields and the
    // category ids.
    store::CodeInfo copy = row;
    const store::FittedText title = store::fitTypedText(store::TypedText::Title, row.Code_Title);
    const store::FittedText keys = store::fitTypedText(store::TypedText::Keys, row.Code_Keys);
    copy.Code_Title = presentText(title.text);
    copy.Code_Keys = presentText(keys.text);
    const QString id = base::visibleControls(row.Code_ID.text());
    // One pass of arg(), so that a "%1" in a title stays as it is.
    if (title.shortened)
        m_events.line(m_texts.Msg_ImportTitleShortened.arg(id, copy.Code_Title, QString::number(title.characters),
                                                           QString::number(copy.Code_Title.toUcs4().size())));
    if (title.replaced)
        m_events.line(m_texts.Msg_ImportTitleReplaced.arg(id, copy.Code_Title));
    if (row.titleNotText)
        m_events.line(m_texts.Msg_ImportTitleNotText.arg(id, copy.Code_Title));
    if (keys.shortened)
        m_events.line(m_texts.Msg_ImportKeysShortened.arg(id, copy.Code_Title, QString::number(keys.characters),
                                                          QString::number(copy.Code_Keys.toUcs4().size())));
    if (keys.replaced)
        m_events.line(m_texts.Msg_ImportKeysReplaced.arg(id, copy.Code_Title));
    // One count per document, however many of its fields changed.
    if (title.changed() || keys.changed() || row.titleNotText)
        ++m_summary.documentsFitted;
    return copy;
}

ExchangeStatus Merger::copyDocuments()
{
    m_events.line(m_texts.Msg_ImportBegin);
    QHash<store::SmallClassId, qint64> tally;
    auto walked = store::forEachDocumentRow(m_source, [&](const store::DocumentRow& row) -> store::StoreStatus {
        // The value is empty when the current library holds no document under this id, and
        // otherwise holds the title kept there.
        auto kept = m_writer->documentTitle(row.Code_ID);
        if (!kept)
            return kept.error();
        if (kept.value()) {
            // Ids are creation times: a library made elsewhere can hold another document under the same one.
            // The library keeps its own; the report says so. A copy made fit earlier is the same document.
            ++m_summary.documentsSkipped;
            const QString title = presentText(store::fitTypedText(store::TypedText::Title, row.Code_Title).text);
            if (*kept.value() != title) {
                ++m_summary.skippedWithOtherTitle;
                m_otherDocuments.insert(row.Code_ID.text());
                m_events.line(m_texts.Msg_ImportSkippedDocument.arg(base::visibleControls(row.Code_ID.text()), title,
                                                                    base::visibleControls(*kept.value())));
            }
        } else {
            store::CodeInfo copy = fitted(row);
            // Categories without a match keep the source's id, as they always have.
            copy.Class_ID = m_classMap.value(row.Class_ID, row.Class_ID);
            copy.SmallClass_ID = m_smallClassMap.value(row.SmallClass_ID, row.SmallClass_ID);
            copy.Code_Promulgator = presentText(row.Code_Promulgator);
            copy.Code_Provenance = presentText(row.Code_Provenance);
            copy.Code_Author = presentText(row.Code_Author);
            // The search texts of the copies are left to the rebuild that follows a merge.
            if (auto inserted = m_writer->insertDocument(copy); !inserted)
                return store::storeError(inserted.kind(),
                                         m_texts.Msg_ImportDocumentFailed.arg(base::visibleControls(row.Code_ID.text()),
                                                                              copy.Code_Title, inserted.errorText()),
                                         inserted.error().code);
            // Counts are gathered per target small class and written once per small class after
            // the walk, not once per row.
            ++tally[copy.SmallClass_ID];
            ++m_summary.documentsCopied;
            if (m_events.documentsCopied)
                m_events.documentsCopied(m_summary.documentsCopied);
        }
        // A cancel inside the walk becomes a store error, which the walk returns and fromStore
        // turns back into an exchange error.
        if (!m_progress.step(++m_done, m_total))
            return store::storeError(store::StoreErrorKind::Cancelled, QStringLiteral("Cancelled"));
        return {};
    });
    if (!walked)
        return fromStore(walked.error());
    if (m_summary.documentsSkipped == 0)
        m_events.line(m_texts.Msg_ImportAllDone);
    else
        m_events.line(m_texts.Msg_ImportSkippedCount.arg(m_summary.documentsCopied).arg(m_summary.documentsSkipped));
    // A small class the open database does not have is not counted; the update then changes no row.
    for (auto it = tally.cbegin(); it != tally.cend(); ++it) {
        if (auto counted = store::addToCodeNum(m_current, it.key(), it.value()); !counted)
            return fromStore(counted.error());
    }
    // A copied document deleted later must not see its id issued to another one.
    if (auto marked = m_current.raiseIdMarkToDocuments(); !marked)
        return fromStore(marked.error());
    return {};
}

ExchangeStatus Merger::copyAttachments()
{
    // Every row takes part, whatever its document: attachments of documents that were there already are
    // added when missing, and stored icons and links travel like the others. Those of a document skipped
    // because this library keeps another one under its id would land on that other document: they stay out.
    auto walked =
        store::forEachFileRow(m_source, store::FileRowScope::All, [&](const store::FileRow& row) -> store::StoreStatus {
            const QString shownName = base::visibleControls(row.file_name);
            // Rows with a null code_id, such as stored icons, are never left out.
            if (!row.code_id.isNull() && m_otherDocuments.contains(row.code_id)) {
                ++m_summary.attachmentsLeftOut;
                m_events.line(m_texts.Msg_ImportAttachmentLeftOut.arg(shownName, row.code_id));
            } else {
                // Checking each row lets a repeated merge add only the attachment rows still
                // missing.
                auto exists = m_writer->fileExists(row);
                if (!exists)
                    return exists.error();
                if (!exists.value()) {
                    if (auto inserted = m_writer->insertFile(row); !inserted)
                        return store::storeError(
                            inserted.kind(),
                            m_texts.Msg_ImportAttachmentFailed.arg(shownName, base::visibleControls(row.code_id),
                                                                   inserted.errorText()),
                            inserted.error().code);
                    ++m_summary.attachmentsCopied;
                }
            }
            // Left-out rows take a progress step too, so the count reaches m_total.
            if (!m_progress.step(++m_done, m_total))
                return store::storeError(store::StoreErrorKind::Cancelled, QStringLiteral("Cancelled"));
            return {};
        });
    if (!walked)
        return fromStore(walked.error());
    return {};
}

} // namespace

// canonicalFilePath is empty for a path that does not exist, so two missing paths never compare
// equal.
bool isSameDatabaseFile(const QString& a, const QString& b)
{
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() && first == QFileInfo(b).canonicalFilePath();
}

ExchangeResult<MergeSummary> mergeLibrary(store::Library& current, const MergeOptions& options,
                                          const MergeEvents& events, base::Progress& progress)
{
    // Checked before the source is opened, so the current file is never opened a second time.
    if (isSameDatabaseFile(current.path(), options.sourcePath))
        return exchangeError(ExchangeErrorKind::SourceIsCurrent,
                             QStringLiteral("The file is the open database: %1").arg(options.sourcePath));
    // Refused before anything is read or written: the merge only knows files of its own schema.
    if (store::TestDataBase(options.sourcePath) == store::DataBase_Article)
        return exchangeError(ExchangeErrorKind::ForeignSchema, options.texts.Msg_MergeForeignSchema);
    store::Library source;
    if (auto opened = source.open(options.sourcePath, store::Library::OpenMode::ReadOnly); !opened)
        return fromStore(opened.error());
    // The copy gives line a no-op default so Merger can call it without checks; documentsCopied
    // stays optional and is tested where it is used.
    MergeEvents safeEvents = events;
    if (!safeEvents.line)
        safeEvents.line = [](const QString&) {};
    Merger merger(current, source, options, safeEvents, progress);
    return merger.run();
}

// Everything is moved into the lambda, so the job owns its options and events. The outcome is
// shared with whoever created the job.
store::LongJob mergeJob(MergeOptions options, MergeEvents events, std::shared_ptr<MergeOutcome> outcome)
{
    store::LongJob job;
    job.run = [options = std::move(options), events = std::move(events),
               outcome = std::move(outcome)](store::Library& library, base::Progress& progress) -> store::StoreStatus {
        auto merged = mergeLibrary(library, options, events, progress);
        // The result is stored before the status is returned, so the window finds it whenever the
        // job ran, success or failure.
        outcome->result = merged;
        return toStoreStatus(merged);
    };
    return job;
}

} // namespace exchange
