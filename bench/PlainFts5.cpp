/*
 * Builds, once, a copy of the library with an FTS5 trigram table over Code_Text.Plain_Text and
 * times plain SQLite queries against it. The constructor builds into a ".building" file, renames
 * it to the copy and only then writes a ".done" marker, so a build that stopped halfway is redone
 * on the next run instead of being reused. measure() times three queries through medianMs(); with
 * `cold`, the untimed prepare step closes the connection, drops the file from the page cache and
 * opens it again, so m_db changes between runs.
 */
#include "PlainFts5.h"

#include "Bench.h"

#include <QElapsedTimer>
#include <QFile>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>

namespace {

bool run(sqlite3* db, const char* sql, QString* error)
{
    // sqlite3_exec allocates the message only on error; when it leaves none, the connection's own
    // error text is used, and sqlite3_free accepts the null.
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

// The term as one phrase of FTS5's query syntax, as a user escapes it.
QByteArray phraseOf(const QString& term)
{
    // Inner double quotes are doubled and the whole is quoted, so a"b becomes "a""b" and FTS5
    // reads it as one phrase rather than as query operators.
    return (QLatin1Char('"') + QString(term).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'))
        .toUtf8();
}

// Steps `sql`, the phrase bound first and `limit` (when not negative) second; the rows it gave, or the
// first column of its one row with `firstValue`.
qint64 stepAll(sqlite3* db, const char* sql, const QByteArray& phrase, qint64 limit, bool firstValue)
{
    sqlite3_stmt* statement = nullptr;
    // -1 marks a statement that could not be prepared; the timed lists discard the result, while
    // the count stores it in hits.
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes at binding.
    sqlite3_bind_text(statement, 1, phrase.constData(), int(phrase.size()), SQLITE_TRANSIENT);
    if (limit >= 0)
        sqlite3_bind_int64(statement, 2, limit);
    qint64 rows = 0;
    qint64 value = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        if (rows++ == 0)
            value = sqlite3_column_int64(statement, 0);
        // A user reads each id.
        (void)sqlite3_column_text(statement, 0);
    }
    sqlite3_finalize(statement);
    return firstValue ? value : rows;
}

} // namespace

PlainFts5::PlainFts5(const QString& library, const QString& copy)
    : m_path(copy)
{
    const QString done = copy + QStringLiteral(".done");
    if (!QFile::exists(done)) {
        QElapsedTimer timer;
        timer.start();
        const QString building = copy + QStringLiteral(".building");
        // Leftovers of a build that stopped, and a copy without its marker, are removed so the
        // copy starts again from the library.
        QFile::remove(building);
        QFile::remove(copy);
        if (!QFile::copy(library, building)) {
            m_error = QStringLiteral("cannot copy the library");
            return;
        }
        sqlite3* db = nullptr;
        const QByteArray name = QFile::encodeName(building);
        bool built = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                     run(db,
                         "CREATE VIRTUAL TABLE Plain_Fts USING fts5(Plain_Text, tokenize='trigram');"
                         "INSERT INTO Plain_Fts (rowid, Plain_Text) SELECT Text_ID, Plain_Text FROM Code_Text",
                         &m_error);
        sqlite3_close(db);
        // The rename comes after the connection is closed, and only a renamed copy counts as
        // built.
        built = built && QFile::rename(building, copy);
        if (!built) {
            QFile::remove(building);
            if (m_error.isEmpty())
                m_error = QStringLiteral("cannot build the FTS5 table");
            return;
        }
        QFile marker(done);
        (void)marker.open(QIODevice::WriteOnly);
        reportLine(QStringLiteral("built plain SQLite's FTS5 trigram table in a copy in %1 s")
                       .arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    }
    // Reached whether the copy was just built or already marked done; ok() then tells whether this
    // open succeeded.
    open();
}

PlainFts5::~PlainFts5()
{
    close();
}

bool PlainFts5::open()
{
    const QByteArray name = QFile::encodeName(m_path);
    if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        // sqlite3_open_v2 can return a handle even when it fails, so it is closed here and m_db is
        // left null for ok().
        close();
        return false;
    }
    // The schema is read as a program's start reads it.
    return run(m_db, "SELECT count(*) FROM sqlite_schema", &m_error);
}

void PlainFts5::close()
{
    sqlite3_close(m_db);
    m_db = nullptr;
}

bool PlainFts5::dropFromCache() const
{
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // An offset and length of zero cover the whole file.
    const bool dropped = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return dropped;
}

std::optional<PlainFts5::Figures> PlainFts5::measure(const QString& term, qint64 pageSize, int repeats, bool cold)
{
    // Counts code points rather than UTF-16 units, since the trigram tokenizer needs three
    // characters to match.
    if (!m_db || term.toUcs4().size() < 3)
        return std::nullopt;
    const QByteArray phrase = phraseOf(term);
    Figures figures;
    auto timed = [&](const std::function<void()>& step) {
        return medianMs(repeats, step, [&] {
            if (!cold)
                return;
            // Closed before the drop and opened after it, so the new connection, including the
            // schema read in open(), reads the file anew.
            close();
            if (!dropFromCache())
                reportLine(QStringLiteral("  the FTS5 copy could not be dropped from the cache"));
            if (!open())
                reportLine(QStringLiteral("  the FTS5 copy could not be opened again"));
        });
    };
    figures.firstPageMs = timed([&] {
        (void)stepAll(m_db,
                      "SELECT Code_ID FROM Code_Text WHERE Text_ID IN (SELECT rowid FROM Plain_Fts WHERE Plain_Fts "
                      "MATCH ?1) ORDER BY Code_ID LIMIT ?2",
                      phrase, pageSize, false);
    });
    figures.countMs = timed([&] {
        // hits is overwritten on each repeat with the count of the same query.
        figures.hits = stepAll(m_db, "SELECT count(*) FROM Plain_Fts WHERE Plain_Fts MATCH ?1", phrase, -1, true);
    });
    figures.hitListMs = timed([&] {
        (void)stepAll(m_db,
                      "SELECT Code_ID FROM Code_Text WHERE Text_ID IN (SELECT rowid FROM Plain_Fts WHERE Plain_Fts "
                      "MATCH ?1) ORDER BY Code_ID",
                      phrase, -1, false);
    });
    return figures;
}
