/*
 * Gives each store test a new database file in a temporary folder, set up with the default user
 * and opened as the program's main connection. The constructor records whether setup succeeded,
 * and tests must check ok() before using the connection. The static helpers run SQL on that shared
 * connection. dump() renders whole tables as text, so two states can be compared as strings.
 */
#pragma once

#include "store/Connection.h"
#include "store/Schema.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

// A new database in a temporary folder, opened as the program's connection.
class StoreFixture
{
public:
    // The && chain stops at the first failing step. m_ok is then false and m_error holds the text
    // that step left in error.
    StoreFixture()
    {
        m_path = m_dir.filePath(QStringLiteral("Ravelo.db"));
        store::StoreError error;
        m_ok = store::NewDataBase(&m_path, &error) && store::AddDefaultUser(m_path, &error) &&
               store::MainConnection::open(m_path, &error);
        m_error = error.text;
    }
    // MainConnection is static, so this closes whichever connection is open. The body runs before
    // the members are destroyed, so the database is closed before the temporary folder is removed.
    ~StoreFixture() { store::MainConnection::close(); }

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString path() const { return m_path; }
    QString dir() const { return m_dir.path(); }

    static bool exec(const QString& sql)
    {
        QSqlQuery q(store::MainConnection::database());
        return q.exec(sql);
    }
    // Returns the first column of the first row, or a null QVariant when the query fails or
    // returns no rows.
    static QVariant value(const QString& sql)
    {
        QSqlQuery q(store::MainConnection::database());
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }
    // A failed query and a real 0 both give 0 here, because a null QVariant converts to 0.
    static qint64 count(const QString& sql) { return value(sql).toLongLong(); }
    static qint64 codeNum(qint64 smallClassId)
    {
        return count(QStringLiteral("SELECT Code_Num FROM SmallClass_Info WHERE SmallClass_ID = %1").arg(smallClassId));
    }
    // Every row of every table of ours, in a fixed order: equal dumps mean equal content.
    static QString dump()
    {
        // Each entry carries its ORDER BY so rows always come out in the same order. SQL NULL is
        // written as <null> so it differs from an empty string.
        static const char* const tables[] = {
            "Code_Info ORDER BY Code_ID", "Class_Info ORDER BY Class_ID", "SmallClass_Info ORDER BY SmallClass_ID",
            "test ORDER BY rowid",        "tab_file ORDER BY file_id",    "Code_Text ORDER BY Text_ID"};
        QStringList lines;
        for (const char* table : tables) {
            QSqlQuery q(store::MainConnection::database());
            q.exec(QStringLiteral("SELECT * FROM ") + QLatin1String(table));
            while (q.next()) {
                QStringList fields;
                for (int i = 0; i < q.record().count(); ++i)
                    fields << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
                lines << QLatin1String(table) + QLatin1Char(':') + fields.join(QLatin1Char('|'));
            }
        }
        return lines.join(QLatin1Char('\n'));
    }

private:
    // Declared first, so it is built before m_path reads from it and destroyed last, which removes
    // the folder and the database file.
    QTemporaryDir m_dir;
    QString m_path;
    QString m_error;
    bool m_ok = false;
};
