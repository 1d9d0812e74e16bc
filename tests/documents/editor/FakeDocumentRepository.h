/*
 * Stands in for the document store in tests. Load, save and remove work on the documents map keyed
 * by id, and the class lookups walk the categories list of big classes with their small classes.
 * Each save is appended to saves and runs duringSave before any failure check, so a test sees the
 * save even when it then fails. A non-empty failNext makes the next save or remove fail and is
 * emptied by that call. New ids come from nextId, and ids that were removed are kept in removed.
 */
#pragma once

#include "documents/editor/core/DocumentRepository.h"

#include <QList>
#include <QMap>
#include <functional>
#include <utility>

// A store in memory: documents by id, categories by id with their names; a failure can be armed for the next
// call.
class FakeDocumentRepository final : public documents::DocumentRepository
{
public:
    // A big class with the small classes under it; smallClasses and bigClassOf search these lists,
    // not the documents.
    struct BigClass
    {
        documents::ClassEntry entry;
        QList<documents::ClassEntry> smallClasses;
    };
    QMap<QString, documents::StoredDocument> documents;
    // In the order of their names, as the store gives them.
    QList<BigClass> categories{
        {{1, QStringLiteral("Letters")}, {{11, QStringLiteral("Home")}, {12, QStringLiteral("Work")}}},
        {{2, QStringLiteral("Notes")}, {{21, QStringLiteral("Misc")}}}};
    QList<documents::DocumentSave> saves;
    QStringList removed;
    // Given to the next inserted document and then counted up by one, so two inserts in a row get
    // ids one apart.
    qint64 nextId = 20240101000000;
    // The next save or remove fails with this text, as this kind of failure.
    QString failNext;
    // Read only by save; remove fails as Failed whatever this holds.
    documents::RepositoryError failKind = documents::RepositoryError::Failed;
    // Runs while a save is in the store, as the window's own events may.
    std::function<void()> duringSave;

    documents::RepositoryResult<documents::StoredDocument> load(const QString& codeId) override
    {
        if (!documents.contains(codeId))
            return fail<documents::StoredDocument>(documents::RepositoryError::NotFound, QStringLiteral("no row"));
        return documents.value(codeId);
    }

    documents::RepositoryResult<documents::SavedDocument> save(const documents::DocumentSave& save) override
    {
        // Recorded first, so saves lists every attempt, including the ones that fail.
        saves.append(save);
        if (duringSave)
            duringSave();
        // std::exchange hands over the text and leaves failNext empty, so exactly one later call
        // fails.
        if (!failNext.isEmpty())
            return fail<documents::SavedDocument>(failKind, std::exchange(failNext, {}));
        documents::SavedDocument saved;
        // An id the map does not hold counts as an insert and is given a fresh numeric id, while a
        // known id keeps its own.
        saved.inserted = !documents.contains(save.codeId);
        saved.codeId = saved.inserted ? QString::number(nextId++) : save.codeId;
        documents::StoredDocument& stored = documents[saved.codeId];
        stored.codeId = saved.codeId;
        stored.title = save.title;
        stored.keys = save.keys;
        stored.className = save.className;
        stored.smallClassName = save.smallClassName;
        // Without a body the stored text is left as it was, so saving only the other fields keeps
        // the old body.
        if (save.body)
            stored.body = QString::fromUtf8(*save.body);
        // One caption for the small class, its name with [1] appended: saving into Work gives
        // Work[1].
        saved.captions.append({QStringLiteral("SmallClass_1"), save.smallClassName + QStringLiteral("[1]")});
        return saved;
    }

    documents::RepositoryResult<documents::DeletedDocument> remove(const QString& codeId) override
    {
        if (!failNext.isEmpty())
            return fail<documents::DeletedDocument>(documents::RepositoryError::Failed, std::exchange(failNext, {}));
        // QMap::remove returns how many entries it took out; zero means the id was unknown.
        if (!documents.remove(codeId))
            return fail<documents::DeletedDocument>(documents::RepositoryError::NotFound, QStringLiteral("no row"));
        removed.append(codeId);
        return documents::DeletedDocument{{{QStringLiteral("SmallClass_1"), QStringLiteral("Home[0]")}}};
    }

    documents::RepositoryResult<QList<documents::ClassEntry>> classes() override
    {
        QList<documents::ClassEntry> entries;
        for (const BigClass& big : categories)
            entries << big.entry;
        return entries;
    }

    documents::RepositoryResult<QList<documents::ClassEntry>> smallClasses(qint64 classId) override
    {
        for (const BigClass& big : categories) {
            if (big.entry.id == classId)
                return big.smallClasses;
        }
        // An unknown class id gives an empty list rather than a failure.
        return QList<documents::ClassEntry>();
    }

    documents::RepositoryResult<std::optional<qint64>> bigClassOf(qint64 smallClassId) override
    {
        for (const BigClass& big : categories) {
            for (const documents::ClassEntry& small : big.smallClasses) {
                if (small.id == smallClassId)
                    return std::optional<qint64>(big.entry.id);
            }
        }
        // An empty optional, not a failure, when no big class holds that small class.
        return std::optional<qint64>();
    }

    void add(const QString& codeId, const QString& title, const QString& body,
             const QString& className = QStringLiteral("Letters"), const QString& smallClass = QStringLiteral("Work"))
    {
        documents.insert(codeId, {codeId, title, body, QStringLiteral("k1 k2"), className, smallClass});
    }

private:
    template <typename T> static documents::RepositoryResult<T> fail(documents::RepositoryError kind, QString text)
    {
        // Failed passes 5 as the third argument and every other kind passes 0.
        return documents::RepositoryResult<T>::fail(kind, std::move(text),
                                                    kind == documents::RepositoryError::Failed ? 5 : 0);
    }
};
