/*
 * Tests the attachment store: files are saved into rows of tab_file under a document's id, read
 * back, listed, searched, replaced and deleted. Each test gets a fresh StoreFixture holding two
 * documents in Code_Info. The helpers write bytes to temporary files, store them with S_SaveFile,
 * and read them back into a QBuffer. Contents come from patternByte, so even the 50 MB case is
 * checked without being held in memory. That case also measures SQLite's high-water mark and the
 * process's peak resident size, which only works because initTestCase turns on SQLite's statistics
 * before anything else runs.
 */
#include "store/Attachments.h"
#include "store/Library.h"
#include "store/sqlite/SqliteSetup.h"
#include "support/library/StoreFixture.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>
#include <sys/resource.h>

using namespace store;

namespace {

// The byte at `offset` of a generated file: any length can be produced or checked without holding it.
char patternByte(qint64 offset)
{
    // offset*131 alone repeats every 256 bytes, so offset/4099 is added to catch chunks shifted by
    // a multiple of 256: offset 0 gives 0, offset 256 also gives 0, but offset 4099 gives 137 + 1
    // = 138.
    return char((offset * 131 + offset / 4099) & 0xFF);
}

// A sink that checks the bytes against the pattern as they come and remembers the largest write.
class PatternCheck final : public QIODevice
{
public:
    // Opens itself write-only at construction so that QIODevice::write accepts data; reading is
    // refused with -1.
    PatternCheck() { open(QIODevice::WriteOnly); }
    qint64 received = 0;
    qint64 largestWrite = 0;
    bool matches = true;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        largestWrite = qMax(largestWrite, size);
        // Comparing stops at the first wrong byte, but received still advances by the full size,
        // so the count stays right even after a mismatch.
        for (qint64 i = 0; i < size && matches; ++i)
            matches = data[i] == patternByte(received + i);
        received += size;
        // Claiming every byte as taken means the writer never has to retry a partial write.
        return size;
    }
};

qint64 peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is a peak since the process started, in kilobytes on Linux, so it never falls and
    // growth is measured as a difference.
    return usage.ru_maxrss;
}

NewAttachmentRecord newRow(const QString& codeId, const QString& name, int type = 0)
{
    // Size, date and path are fixed so that roundTrips can compare every column; the path is
    // "/home/me/" followed by the name.
    return {DocumentId(codeId),
            name,
            QStringLiteral("1.50K"),
            QStringLiteral("2024-03-05 17:08:09"),
            QString(QStringLiteral("/home/me/") + name),
            type};
}

QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    static int serial = 0;
    // The counter gives each call its own file name in the same directory, so earlier sources are
    // not overwritten while they may still be needed.
    const QString path = dir.filePath(QStringLiteral("source%1").arg(++serial));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

Library& library()
{
    return StoreFixture::library();
}

AttachmentId storeBytes(const NewAttachmentRecord& row, const QByteArray& bytes)
{
    // Static, so the source files last for the whole run rather than only for this call.
    static QTemporaryDir dir;
    // No bytes: a link, stored without contents.
    const auto id = S_SaveFile(library(), row, bytes.isNull() ? QString() : writeFile(dir, bytes));
    if (!id)
        qWarning() << id.errorText();
    // A failed save yields an invalid AttachmentId; callers check isValid instead of the error.
    return id.valueOr(AttachmentId());
}

QByteArray readBack(AttachmentId id, bool* ok = nullptr)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The flag is reported separately because a failed read and an empty attachment both leave the
    // buffer empty.
    const bool read = s_ReadFile(library(), id, out).ok();
    if (ok)
        *ok = read;
    return out.data();
}

} // namespace

class TestAttachments final : public QObject
{
    Q_OBJECT

private:
    // Created in init and destroyed in cleanup, so each test starts with an empty tab_file and the
    // same two documents.
    std::unique_ptr<StoreFixture> m_db;

private Q_SLOTS:
    // The memory figures below are SQLite's own statistics, which it keeps only when told so before its first use.
    void initTestCase() { QVERIFY(setUpSqlite(true)); }

    void init()
    {
        m_db = std::make_unique<StoreFixture>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        // These two ids and their titles, Budget and 预算, are what the listing and search tests
        // expect to see.
        QVERIFY(StoreFixture::exec(QStringLiteral("INSERT INTO Code_Info (Code_ID, Code_Title) VALUES "
                                                  "('20240101000000', 'Budget'), ('20240202000000', '预算')")));
    }
    void cleanup() { m_db.reset(); }

    // The 50 MB file goes first, while the process has not grown for anything else.
    void fiftyMegabytesStreamed()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("big.bin"));
        // The extra 7 bytes make the file end partway through a chunk.
        const qint64 size = 50LL * 1024 * 1024 + 7;
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray chunk(AttachmentChunk, Qt::Uninitialized);
            for (qint64 offset = 0; offset < size; offset += chunk.size()) {
                // Only the last pass shrinks, to the bytes that remain.
                chunk.resize(qMin(AttachmentChunk, size - offset));
                for (qsizetype i = 0; i < chunk.size(); ++i)
                    chunk[i] = patternByte(offset + i);
                QVERIFY(file.write(chunk) == chunk.size());
            }
        }
        // Resets the high-water mark, so the value read at 344 covers the save alone; that read
        // resets it again for the read-back.
        sqlite3_memory_highwater(1);
        const auto id =
            S_SaveFile(library(), newRow(QStringLiteral("20240101000000"), QStringLiteral("big.bin")), source);
        QVERIFY2(id.ok(), qPrintable(id.errorText()));
        // Storing: SQLite builds the row once; the file is never copied a second time on the way in.
        const qint64 storingMb = sqlite3_memory_highwater(1) / (1024 * 1024);
        // One 50 MB copy plus 30 MB of room: a second full copy would pass the limit.
        QVERIFY2(storingMb < 50 + 30, qPrintable(QStringLiteral("SQLite used %1 MB").arg(storingMb)));
        QCOMPARE(StoreFixture::count(
                     QStringLiteral("SELECT length(file_cont) FROM tab_file WHERE file_id = %1").arg(id->value())),
                 size);

        // Reading back: chunk by chunk, so the process does not grow by anything near the file's size.
        const qint64 before = peakResidentKb();
        PatternCheck check;
        const auto read = s_ReadFile(library(), *id, check);
        QVERIFY2(read.ok(), qPrintable(read.errorText()));
        QCOMPARE(check.received, size);
        QVERIFY(check.matches);
        QVERIFY(check.largestWrite <= AttachmentChunk);
        // Passing 0 reads without resetting, so this covers only the read since the reset at 344.
        QVERIFY2(sqlite3_memory_highwater(0) < size / 2, "the read held the contents");
        // Because the peak never drops, the difference counts only a new high reached while
        // reading.
        const qint64 grownMb = (peakResidentKb() - before) / 1024;
        QVERIFY2(grownMb < 25, qPrintable(QStringLiteral("reading grew the process by %1 MB").arg(grownMb)));
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << "empty.txt" << 0;
        QTest::newRow("one byte") << "one.bin" << 1;
        // These two sizes sit on either side of the chunk boundary.
        QTest::newRow("chunk less one") << "a.bin" << int(AttachmentChunk - 1);
        QTest::newRow("chunk and one") << "b.bin" << int(AttachmentChunk + 1);
        QTest::newRow("chinese name") << "季度报表 二〇二四.xlsx" << 1536;
        // Names are stored verbatim, as text, never used as paths or SQL.
        QTest::newRow("climbing name, kept as text") << "../../x" << 3;
        QTest::newRow("quote in the name") << "it's; DROP TABLE tab_file;--" << 3;
    }
    void roundTrips()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = patternByte(i);
        const AttachmentId id = storeBytes(newRow(QStringLiteral("20240101000000"), name), bytes);
        QVERIFY(id.isValid());

        const auto row = readAttachmentRecord(library(), id);
        QVERIFY(row.ok());
        QCOMPARE(row->file_id, id);
        QCOMPARE(row->file_name, name);
        QCOMPARE(row->code_id, QStringLiteral("20240101000000"));
        QCOMPARE(row->file_size, QStringLiteral("1.50K"));
        QCOMPARE(row->file_date, QStringLiteral("2024-03-05 17:08:09"));
        QCOMPARE(row->file_path, QStringLiteral("/home/me/") + name);
        // newRow's default type is 0.
        QCOMPARE(row->file_type, std::optional<int>(0));
        // 0 bytes are stored as NULL and read back as nothing.
        QCOMPARE(StoreFixture::value(
                     QStringLiteral("SELECT file_cont IS NULL FROM tab_file WHERE file_id = %1").arg(id.value()))
                     .toInt(),
                 size == 0 ? 1 : 0);
        bool ok = false;
        QCOMPARE(readBack(id, &ok), bytes);
        QVERIFY(ok);
        // Exactly one row, since each test starts from a fresh fixture.
        QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file")), 1);
    }

    void unreadableSourceAddsNothing()
    {
        const auto id =
            S_SaveFile(library(), newRow(QStringLiteral("1"), QStringLiteral("a")), QStringLiteral("/no/such/file"));
        QCOMPARE(id.kind(), StoreErrorKind::File);
        QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file")), 0);
    }

    void listsAndLinks()
    {
        const AttachmentId first = storeBytes(newRow(QStringLiteral("20240101000000"), QStringLiteral("b.txt")), "b");
        const AttachmentId link =
            storeBytes(newRow(QStringLiteral("20240101000000"), QStringLiteral("a.doc"), 1), QByteArray());
        storeBytes(newRow(QStringLiteral("20240202000000"), QStringLiteral("other.txt")), "o");
        const AttachmentId pending = storeBytes(newRow(QString(), QStringLiteral("pending.txt")), "p");
        // Inserted directly without a file_type, so the column is NULL and reads back as nullopt.
        QVERIFY(StoreFixture::exec(QStringLiteral("INSERT INTO tab_file (code_id, file_name) VALUES "
                                                  "('20240101000000', 'untyped')")));

        auto rows = S_list_File(library(), DocumentId(QStringLiteral("20240101000000")));
        QVERIFY(rows.ok());
        // The other document's row and the pending row are excluded; the three come back in the
        // order they were inserted here.
        QCOMPARE(rows->size(), 3);
        QCOMPARE(rows->at(0).file_id, first);
        QCOMPARE(rows->at(1).file_id, link);
        QCOMPARE(rows->at(1).file_type, std::optional<int>(1));
        QCOMPARE(rows->at(2).file_name, QStringLiteral("untyped"));
        QCOMPARE(rows->at(2).file_type, std::nullopt);
        bool ok = false;
        QCOMPARE(readBack(link, &ok), QByteArray()); // a link has no contents: nothing to write
        QVERIFY(ok);

        // A document not saved yet has the empty id, which its first save adopts: never NULL.
        rows = S_list_File(library(), DocumentId());
        QVERIFY(rows.ok());
        QCOMPARE(rows->size(), 1);
        QCOMPARE(rows->first().file_id, pending);
        QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file WHERE code_id = ''")), 1);
    }

    void search_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("names");
        // "%%" matches every name, yet the rows of the unsaved document and of the orphan are
        // absent. The lists are compared whole, so the search's order is part of what is checked.
        QTest::newRow("everything of saved documents")
            << "%%" << QStringList{"a_b.txt", "Ab.txt", "abc.doc", "axb.txt", "x%y", "报表.xlsx"};
        QTest::newRow("anywhere, letter case ignored") << "%AB%" << QStringList{"Ab.txt", "abc.doc"};
        // '_' matches any single character, so axb.txt is found as well.
        QTest::newRow("underscore is a wildcard") << "%a_b%" << QStringList{"a_b.txt", "axb.txt"};
        QTest::newRow("percent is a wildcard") << "%x%y%" << QStringList{"x%y"};
        QTest::newRow("chinese") << "%报表%" << QStringList{"报表.xlsx"};
        // The apostrophe travels as a value: no name contains it, and hits.ok() shows the query
        // still ran.
        QTest::newRow("apostrophe") << "%it's%" << QStringList{};
        QTest::newRow("no match") << "%zzz%" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, names);
        for (const char* name : {"abc.doc", "Ab.txt", "a_b.txt", "axb.txt", "x%y"})
            storeBytes(newRow(QStringLiteral("20240101000000"), QString::fromUtf8(name)), "x");
        storeBytes(newRow(QStringLiteral("20240202000000"), QStringLiteral("报表.xlsx")), "x");
        storeBytes(newRow(QString(), QStringLiteral("abc unsaved")), "x"); // no document: never found
        // "gone" has no row in Code_Info, so "abc orphan" is never found, although its name would
        // match "%AB%".
        storeBytes(newRow(QStringLiteral("gone"), QStringLiteral("abc orphan")), "x");

        const auto hits = searchAttachments(library(), pattern);
        QVERIFY2(hits.ok(), qPrintable(hits.errorText()));
        QStringList found;
        for (const AttachmentHit& hit : *hits)
            found << hit.file.file_name;
        QCOMPARE(found, names);
        for (const AttachmentHit& hit : *hits)
            QCOMPARE(hit.Code_Title, hit.file.code_id == QLatin1String("20240101000000") ? QStringLiteral("Budget")
                                                                                         : QStringLiteral("预算"));
    }

    void deleteAndReplace()
    {
        QTemporaryDir dir;
        const AttachmentId old = storeBytes(newRow(QStringLiteral("20240101000000"), QStringLiteral("a.txt")), "old");
        const QString edited = writeFile(dir, "edited contents");
        const NewAttachmentRecord replacement = newRow(QStringLiteral("20240101000000"), QStringLiteral("a.txt"));

        // The old row gone already: nothing is added.
        auto fresh = replaceAttachment(library(), AttachmentId(old.value() + 100), replacement, edited);
        QCOMPARE(fresh.kind(), StoreErrorKind::NotFound);
        QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file")), 1);

        // A copy that cannot be read leaves the old row in place.
        fresh = replaceAttachment(library(), old, replacement, dir.filePath(QStringLiteral("gone")));
        QVERIFY(!fresh.ok());
        QCOMPARE(readBack(old), QByteArray("old"));
        QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file")), 1);

        fresh = replaceAttachment(library(), old, replacement, edited);
        QVERIFY(fresh.ok());
        // The replacement gets a new id, and the old id can no longer be read.
        QVERIFY(*fresh != old);
        QCOMPARE(readBack(*fresh), QByteArray("edited contents"));
        bool ok = true;
        readBack(old, &ok);
        QVERIFY(!ok);

        // Inside a caller's transaction the replacement is part of it: undone with it.
        {
            // outer is never committed, so when it leaves scope the replacement is undone and
            // *fresh still names the row, as 509 checks.
            auto outer = library().transaction();
            QVERIFY(outer.ok());
            QVERIFY(replaceAttachment(library(), *fresh, replacement, edited).ok());
        }
        QCOMPARE(readAttachmentRecord(library(), *fresh).value().file_id, *fresh);

        QVERIFY(S_Del_File(library(), *fresh).ok());
        QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file")), 0);
        // After the delete, reading the record fails with NotFound rather than returning an empty
        // row.
        QCOMPARE(readAttachmentRecord(library(), *fresh).kind(), StoreErrorKind::NotFound);
    }
};

QTEST_GUILESS_MAIN(TestAttachments)
#include "test_attachments.moc"
