/*
 * Gives each test a fresh library: the constructor creates Ravelo.db under m_dir, adds the default
 * user and opens it as the program's main connection. It records success and any error text rather
 * than stopping. The static helpers run SQL on that main connection, read single values, and dump
 * tables as ordered text lines for before-and-after comparison. The destructor closes the main
 * connection.
 */
#include "support/library/StoreFixture.h"

#include "store/Connection.h"
#include "store/Library.h"
#include "store/Schema.h"
#include "store/sqlite/ScopedConnection.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

StoreFixture::StoreFixture()
{
    const auto created = store::NewDataBase(m_dir.filePath(QStringLiteral("Ravelo.db")));
    if (!created) {
        m_error = created.errorText();
        return;
    }
    m_path = created.value();
    // Each step runs only if the one before succeeded, and m_ok and m_error come from the last
    // step that ran.
    store::StoreStatus ready = store::AddDefaultUser(m_path);
    if (ready)
        ready = store::MainConnection::open(m_path);
    m_ok = ready.ok();
    m_error = ready.errorText();
}

StoreFixture::~StoreFixture()
{
    store::MainConnection::close();
}

store::Library& StoreFixture::library()
{
    return store::MainConnection::library();
}

QSqlDatabase StoreFixture::database()
{
    const store::ScopedConnection* connection = library().connection();
    // Without an open connection this returns a default QSqlDatabase, on which queries simply
    // fail.
    return connection ? connection->database() : QSqlDatabase();
}

bool StoreFixture::exec(const QString& sql)
{
    QSqlQuery q(database());
    return q.exec(sql);
}

QVariant StoreFixture::value(const QString& sql)
{
    QSqlQuery q(database());
    // A failed query and an empty result both give a null QVariant, the same as a NULL value.
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

QString StoreFixture::journalMode()
{
    // This first query's result is discarded; it only touches the database before the mode is
    // read.
    value(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
    return value(QStringLiteral("PRAGMA journal_mode")).toString();
}

bool StoreFixture::headerSaysWriteAhead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    // Bytes 18 and 19 of an SQLite header are the write and read format versions, and 2 in both
    // marks write-ahead logging. A file that is shorter or will not open counts as not.
    return header.size() == 20 && header[18] == 2 && header[19] == 2;
}

qint64 StoreFixture::codeNum(store::SmallClassId smallClassId)
{
    return count(
        QStringLiteral("SELECT Code_Num FROM SmallClass_Info WHERE SmallClass_ID = %1").arg(smallClassId.value()));
}

store::DocumentId StoreFixture::saveDocument(store::ClassId classId, store::SmallClassId smallClassId,
                                             const QString& title, const QString& body, const QString& keys,
                                             const store::DocumentId& id)
{
    store::SaveRequest r;
    r.classId = classId;
    r.smallClassId = smallClassId;
    r.title = title;
    r.keys = keys;
    r.body = body.toUtf8();
    r.bodyChanged = true;
    r.codeId = id;
    const auto saved = library().addCodeContent(r);
    // A failed save logs its error and returns a default DocumentId.
    if (!saved) {
        qWarning() << saved.errorText();
        return {};
    }
    // When the saved id reports isNew, the id passed in is returned; otherwise the id the library
    // gave back.
    return saved->codeId.isNew() ? id : saved->codeId;
}

namespace {

// A table name may carry an ORDER BY, which keeps the lines in a fixed order. Each row becomes
// that text, a colon, and its fields joined by |. NULL is written as <null>, so it differs from an
// empty string, and a table that cannot be read adds no lines.
QString dumpOf(std::initializer_list<const char*> tables)
{
    QStringList lines;
    for (const char* table : tables) {
        QSqlQuery q(StoreFixture::database());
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

} // namespace

QString StoreFixture::dump()
{
    return dumpOf({"Code_Info ORDER BY Code_ID", "Class_Info ORDER BY Class_ID",
                   "SmallClass_Info ORDER BY SmallClass_ID", "test ORDER BY rowid", "tab_file ORDER BY file_id",
                   "Code_Text ORDER BY Text_ID", "Code_Text_Stale ORDER BY Text_ID", "Code_ID_Issued"});
}

QString StoreFixture::userDump()
{
    // Differs from dump only in leaving out Code_Text and Code_Text_Stale.
    return dumpOf({"Code_Info ORDER BY Code_ID", "Class_Info ORDER BY Class_ID",
                   "SmallClass_Info ORDER BY SmallClass_ID", "test ORDER BY rowid", "tab_file ORDER BY file_id",
                   "Code_ID_Issued"});
}

QString StoreFixture::searchTextDump()
{
    QStringList lines;
    QSqlQuery q(database());
    // One line per document: its id and plain text joined by |, ordered by id.
    q.exec(QStringLiteral("SELECT Code_ID, Plain_Text FROM Code_Text ORDER BY Code_ID"));
    while (q.next())
        lines << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
    return lines.join(QLatin1Char('\n'));
}
