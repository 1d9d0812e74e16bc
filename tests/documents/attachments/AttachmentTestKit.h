/*
 * Gives attachment tests a program folder inside a temporary directory, an in-memory repository
 * and a recording opener, bundled together by environment(), plus helpers that write real files
 * and add stored or linked attachment rows. Everything sits under one QTemporaryDir, which is
 * deleted with the kit. The destructor also clears the process-wide ExtractedCopies so copies from
 * one test do not carry into the next. TestHost returns whatever code id and permission flag the
 * test sets on it.
 */
#pragma once

#include "documents/attachments/AttachmentEnvironment.h"
#include "documents/attachments/AttachmentHost.h"
#include "documents/attachments/core/ExtractedCopies.h"
#include "documents/attachments/core/FakeAttachmentRepository.h"
#include "documents/attachments/core/FakeOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A program folder in a temporary directory, an in-memory attachment table and a desktop that records.
struct AttachmentTestKit
{
    QTemporaryDir dir;
    FakeAttachmentRepository repository;
    FakeOpener opener;

    // Creates app/data up front; the temp folder beneath it is not created here.
    AttachmentTestKit() { QDir().mkpath(appPath() + QStringLiteral("data")); }
    ~AttachmentTestKit() { documents::ExtractedCopies::instance().removeAll(); }

    QString appPath() const { return dir.path() + QStringLiteral("/app/"); }
    QString tempFolder() const { return appPath() + QStringLiteral("data/temp/"); }
    // Each call builds a new environment pointing at this kit's repository and opener, so the kit
    // must outlive it.
    documents::AttachmentEnvironment environment() { return {&repository, &opener, {appPath(), tempFolder()}}; }

    // Writes to the root of the temporary directory, not the app folder, and returns an empty path
    // when opening fails or fewer bytes are written.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }
    // A failed read returns a marker instead of empty bytes, so it never matches expected empty
    // contents.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // Adds an internal row whose bytes are kept by the repository; size, date and path are fixed
    // sample values unrelated to the contents.
    qint64 putStored(const QString& codeId, const QString& name, const QByteArray& contents)
    {
        documents::AttachmentRow row;
        row.code_id = codeId;
        row.file_name = name;
        row.file_size = QStringLiteral("0.01K");
        row.file_date = QStringLiteral("2024-03-05 17:08:09");
        row.file_path = QStringLiteral("/somewhere/") + name;
        row.file_type = documents::FileTypeInternal;
        return repository.put(row, contents);
    }
    // Adds a row with no stored bytes; type defaults to external, and passing std::nullopt leaves
    // it unset.
    qint64 putLink(const QString& codeId, const QString& name, const QString& path,
                   std::optional<int> type = documents::FileTypeExternal)
    {
        documents::AttachmentRow row;
        row.code_id = codeId;
        row.file_name = name;
        row.file_size = QStringLiteral("0.00K");
        row.file_date = QStringLiteral("2024-03-05 17:08:09");
        row.file_path = path;
        row.file_type = type;
        return repository.put(row);
    }
};

class TestHost final : public documents::AttachmentHost
{
public:
    QString codeId;
    bool allowed = true;
    QString attachmentCodeId() const override { return codeId; }
    bool attachmentsAllowed() const override { return allowed; }
};
