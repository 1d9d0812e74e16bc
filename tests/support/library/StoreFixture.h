#pragma once

#include "store/Ids.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace store {
class Library;
}

// A new database in a temporary folder, opened as the program's library (store::MainConnection).
class StoreFixture
{
public:
    StoreFixture();
    ~StoreFixture();
    StoreFixture(const StoreFixture&) = delete;
    StoreFixture& operator=(const StoreFixture&) = delete;

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString path() const { return m_path; }
    QString dir() const { return m_dir.path(); }

    static store::Library& library();
    // The program's connection, for setting up rows the store would not write and for checking them.
    static QSqlDatabase database();
    static bool exec(const QString& sql);
    static QVariant value(const QString& sql);
    static qint64 count(const QString& sql) { return value(sql).toLongLong(); }
    static qint64 codeNum(store::SmallClassId smallClassId);
    // The file's journal mode as the program's connection learns it from the header, at its next read: the
    // switch to write-ahead mode is left to a worker, so a test that needs it waits for "wal".
    static QString journalMode();
    // Whether the file's header says write-ahead mode; read without a lock, which a reader could wait long for
    // between back-to-back commits in rollback mode.
    static bool headerSaysWriteAhead(const QString& path);
    // Saves a document whose body is the given rich text through the program's library; its id, or an empty
    // one (the error logged) when the save fails.
    static store::DocumentId saveDocument(store::ClassId classId, store::SmallClassId smallClassId,
                                          const QString& title, const QString& body, const QString& keys = QString(),
                                          const store::DocumentId& id = store::DocumentId());
    // Every row of every table of ours, in a fixed order: equal dumps mean equal content.
    static QString dump();
    // The same without the search texts, which are derived from the documents: the tables the user's work
    // lives in.
    static QString userDump();
    // The search texts by document, whatever their ids.
    static QString searchTextDump();

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_error;
    bool m_ok = false;
};
