#pragma once

#include <QString>
#include <optional>

struct sqlite3;

// What plain SQLite answers for a body term, as a user picking it would build it: an FTS5 table with the
// trigram tokenizer over the search texts (Code_Text.Plain_Text), in a copy of the library built once beside
// it and kept. The reference the body searches are held against, warm and on a file just dropped from the
// system's cache.
class PlainFts5
{
public:
    // Builds the copy from `library` (a file no connection writes meanwhile) when `copy` is not there yet.
    PlainFts5(const QString& library, const QString& copy);
    ~PlainFts5();
    PlainFts5(const PlainFts5&) = delete;
    PlainFts5& operator=(const PlainFts5&) = delete;

    bool ok() const { return m_db != nullptr; }
    QString error() const { return m_error; }

    struct Figures
    {
        double firstPageMs = 0; // the first `pageSize` hits in list order
        double countMs = 0;     // count(*)
        double hitListMs = 0;   // every hit in list order
        qint64 hits = 0;
    };
    // Median figures of `repeats` runs; with `cold`, each run on a file just dropped from the cache. None for
    // a term the trigram index cannot answer (fewer than three characters).
    std::optional<Figures> measure(const QString& term, qint64 pageSize, int repeats, bool cold);

private:
    bool open();
    void close();
    bool dropFromCache() const;

    QString m_path;
    QString m_error;
    sqlite3* m_db = nullptr;
};
