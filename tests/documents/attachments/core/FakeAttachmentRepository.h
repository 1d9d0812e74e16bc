/*
 * Keeps attachment rows in a map keyed by file id, so service tests can run without a database and
 * then inspect exactly what was stored. put assigns ids from nextId, and add and replace both end
 * in put, so ids rise from 1 within one instance. search matches only rows whose code_id appears
 * in titles, which stands in for the join with saved documents. add and replace read the whole
 * contents file into memory, while remove and readContents work on the same map, so a test can
 * seed rows with put and then check rows directly.
 */
#pragma once

#include "documents/attachments/core/AttachmentRepository.h"

#include <QFile>
#include <QIODevice>
#include <QMap>
#include <algorithm>

// An in-memory attachment table. Contents are kept whole: the fake is for small files only.
// `failWrites` makes every change fail as the database would, leaving the rows as they are.
class FakeAttachmentRepository final : public documents::AttachmentRepository
{
public:
    // hasContents is set from whether put got a non-empty array, so a stored but empty file reads
    // as false just like a link row.
    struct Stored
    {
        documents::AttachmentRow row;
        QByteArray contents;
        bool hasContents = false;
    };

    // Keyed by file_id; QMap iterates in ascending key order, so rowsOf and search see rows in the
    // order they were added.
    QMap<qint64, Stored> rows;
    QMap<QString, QString> titles; // code_id -> Code_Title of saved documents
    // Holds the last pattern search received, so a test can check how the service built it.
    QString lastPattern;
    bool failWrites = false;
    qint64 nextId = 1;

    // Overwrites any file_id the caller set, so seeded rows always get fresh ids from the counter.
    qint64 put(documents::AttachmentRow row, const QByteArray& contents = {})
    {
        row.file_id = nextId++;
        rows.insert(row.file_id, {row, contents, !contents.isEmpty()});
        return row.file_id;
    }

    documents::AttachmentResult<QList<documents::AttachmentRow>> rowsOf(const QString& codeId) override
    {
        QList<documents::AttachmentRow> out;
        for (const Stored& s : std::as_const(rows))
            if (s.row.code_id == codeId)
                out << s.row;
        return out;
    }

    documents::AttachmentResult<documents::AttachmentRow> row(qint64 fileId) override
    {
        if (!rows.contains(fileId))
            return documents::AttachmentResult<documents::AttachmentRow>::fail(documents::AttachmentError::NotFound,
                                                                               QStringLiteral("no row"));
        return rows.value(fileId).row;
    }

    documents::AttachmentResult<QList<documents::AttachmentHit>> search(const QString& pattern) override
    {
        lastPattern = pattern;
        // For "%abc%", mid(1, 3) yields "abc"; the first and last characters are dropped whatever
        // they are.
        const QString inner = pattern.mid(1, pattern.size() - 2); // the fake knows "%text%" only
        QList<documents::AttachmentHit> out;
        for (const Stored& s : std::as_const(rows))
            if (titles.contains(s.row.code_id) && s.row.file_name.contains(inner, Qt::CaseInsensitive))
                out << documents::AttachmentHit{s.row, titles.value(s.row.code_id)};
        // Sorted by file_name; stable_sort keeps rows with equal names in key order.
        std::stable_sort(out.begin(), out.end(),
                         [](const auto& a, const auto& b) { return a.row.file_name < b.row.file_name; });
        return out;
    }

    documents::AttachmentResult<qint64> add(const documents::NewAttachment& added, const QString& contentsPath) override
    {
        if (failWrites)
            return documents::AttachmentResult<qint64>::fail(documents::AttachmentError::Database,
                                                             QStringLiteral("refused"));
        documents::AttachmentRow row{
            0, added.code_id, added.file_name, added.file_size, added.file_date, added.file_path, added.file_type};
        QByteArray contents;
        // An empty path means a link row: nothing is read and the row gets no contents.
        if (!contentsPath.isEmpty()) {
            QFile file(contentsPath);
            if (!file.open(QIODevice::ReadOnly))
                return documents::AttachmentResult<qint64>::fail(documents::AttachmentError::File, file.errorString());
            contents = file.readAll();
        }
        return put(row, contents);
    }

    documents::AttachmentResult<qint64> replace(qint64 oldId, const documents::NewAttachment& row,
                                                const QString& contentsPath) override
    {
        // The old id must exist; the new row is added before the old one is removed, so a failed
        // check leaves the map untouched.
        if (failWrites || !rows.contains(oldId))
            return documents::AttachmentResult<qint64>::fail(documents::AttachmentError::Database,
                                                             QStringLiteral("refused"));
        const auto added = add(row, contentsPath);
        rows.remove(oldId);
        return added;
    }

    documents::AttachmentResult<void> remove(qint64 fileId) override
    {
        if (failWrites)
            return documents::AttachmentResult<void>::fail(documents::AttachmentError::Database,
                                                           QStringLiteral("refused"));
        rows.remove(fileId);
        return {};
    }

    documents::AttachmentResult<void> readContents(qint64 fileId, QIODevice& out) override
    {
        if (!rows.contains(fileId))
            return documents::AttachmentResult<void>::fail(documents::AttachmentError::NotFound,
                                                           QStringLiteral("no row"));
        const QByteArray bytes = rows.value(fileId).contents;
        // An empty contents array writes nothing, so a row without contents yields empty output
        // rather than an error; a short write is reported as a File error with the device's text.
        if (!bytes.isEmpty() && out.write(bytes) != bytes.size())
            return documents::AttachmentResult<void>::fail(documents::AttachmentError::File, out.errorString());
        return {};
    }
};
