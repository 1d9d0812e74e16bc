/*
 * Runs AttachmentService over StoreAttachmentRepository against a fixture database, checking what
 * reaches the disk from the attachment rows. Each test gets a fresh temporary home folder, a fresh
 * database holding one Code_Info row, and a service whose temporary copies go to data/temp/ under
 * that home. The tests cover storing and extracting files, stored names that reach outside the
 * temporary folder, replacing a row from an edited copy, and link rows found through search.
 */
#include "FakeOpener.h"
#include "support/library/StoreFixture.h"

#include "documents/attachments/core/AttachmentService.h"
#include "documents/attachments/core/AttachmentTexts.h"
#include "documents/attachments/core/ChangeCheck.h"
#include "documents/attachments/core/ExtractedCopies.h"
#include "documents/attachments/core/StoreAttachmentRepository.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace documents;

namespace {

const QString Code = QStringLiteral("20240101000000");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable file yields a marker text rather than empty bytes, so it cannot match an
    // expected empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

// The service over the real attachment table: what reaches the disk from rows the database holds.
class TestStoreRepository final : public QObject
{
    Q_OBJECT

private:
    // The database fixture, the temporary folder and the service are rebuilt in init for each
    // test.
    std::unique_ptr<StoreFixture> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Built once with the test object and passed to each new service in init; linksAndSearch also
    // queries it directly.
    StoreAttachmentRepository m_repository;
    std::unique_ptr<AttachmentService> m_service;

    QString home() const { return m_dir->path() + QLatin1Char('/'); }
    // Folder the service extracts copies into; every expected copy path is built from it.
    QString temp() const { return home() + QStringLiteral("data/temp/"); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_db = std::make_unique<StoreFixture>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        // This code row supplies the title "Budget" that search results carry.
        QVERIFY(StoreFixture::exec(
            QStringLiteral("INSERT INTO Code_Info (Code_ID, Code_Title) VALUES ('%1', 'Budget')").arg(Code)));
        m_service = std::make_unique<AttachmentService>(m_repository, AttachmentPlaces{home(), temp()});
    }
    void cleanup()
    {
        // ExtractedCopies is a process-wide instance, so its record of copies is cleared before
        // the next test builds a new folder and database.
        ExtractedCopies::instance().removeAll();
        m_db.reset();
    }

    void storeAndExtract_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << "empty.txt" << QByteArray();
        QTest::newRow("one byte") << "one.bin" << QByteArray("x");
        // Covers an empty file, a one-byte file, and a 1536-byte file with a non-ASCII name.
        QTest::newRow("chinese name") << "季度报表.xlsx" << QByteArray(1536, 'q');
    }
    void storeAndExtract()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString source = m_dir->filePath(name);
        QVERIFY(writeBytes(source, bytes));
        const auto id = m_service->S_SaveFile(Code, source);
        QVERIFY2(id.ok(), qPrintable(id.errorText()));

        const auto rows = m_service->rowsOf(Code);
        QVERIFY(rows.ok());
        QCOMPARE(rows->size(), 1);
        QCOMPARE(rows->first().file_name, name);
        // The size column holds the text that fileSizeText makes from the byte count, not the
        // number itself.
        QCOMPARE(rows->first().file_size, fileSizeText(bytes.size()));
        QVERIFY(rows->first().isStoredFile());

        const auto copy = m_service->extractForOpening(rows->first());
        QVERIFY2(copy.ok(), qPrintable(copy.errorText()));
        // The copy lands in the temporary folder under the stored name and holds the stored bytes
        // unchanged.
        QCOMPARE(*copy, temp() + name);
        QCOMPARE(readAll(*copy), bytes);
    }

    // Rows from an imported database may name anything; only bare names reach the temporary folder.
    void hostileStoredNames()
    {
        // Inserts three rows with one-byte contents: a name climbing out with "..", a bare "..",
        // and an absolute path.
        QVERIFY(StoreFixture::exec(QStringLiteral("INSERT INTO tab_file (code_id, file_name, file_cont, file_type) "
                                                  "VALUES ('%1', '../../x', X'41', 0), ('%1', '..', X'42', 0), "
                                                  "('%1', '/etc/cron.d/job', X'43', 0)")
                                       .arg(Code)));
        const auto rows = m_service->rowsOf(Code);
        QVERIFY(rows.ok());
        QCOMPARE(rows->size(), 3);
        // Only the last path component is kept, so "../../x" becomes x and "/etc/cron.d/job"
        // becomes job. A bare ".." has no usable name and is refused as BadName.
        QCOMPARE(m_service->extractForOpening(rows->at(0)).value(), temp() + QStringLiteral("x"));
        QCOMPARE(m_service->extractForOpening(rows->at(1)).kind(), AttachmentError::BadName);
        QCOMPARE(m_service->extractForOpening(rows->at(2)).value(), temp() + QStringLiteral("job"));
        QCOMPARE(QDir(temp()).entryList(QDir::Files), (QStringList{"job", "x"}));
        // The home folder holds nothing but data, so no extraction wrote outside it.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"data"});
    }

    // Open, edit, store back: the new contents replace the row in one step.
    void editedCopyReplacesTheRow()
    {
        const QString source = m_dir->filePath(QStringLiteral("notes.txt"));
        QVERIFY(writeBytes(source, "first"));
        const qint64 old = m_service->S_SaveFile(Code, source).value();
        const AttachmentRow row = m_service->rowsOf(Code)->first();
        const QString copy = m_service->extractForOpening(row).value();

        FakeOpener opener;
        opener.whileOpen = [](const QString& path) { writeBytes(path, "second, longer"); };
        // FakeOpener's whileOpen rewrites the copy during the edit, so editAndCompare sees a
        // change.
        QCOMPARE(editAndCompare(copy, opener).value(), EditOutcome::Changed);
        const auto fresh = m_service->replaceFromCopy(row, Code, copy);
        QVERIFY2(fresh.ok(), qPrintable(fresh.errorText()));
        // The replacement yields a new file id, and the checks below show that the old row is gone
        // rather than kept beside the new one.
        QVERIFY(*fresh != old);

        const auto rows = m_service->rowsOf(Code);
        QCOMPARE(rows->size(), 1);
        QCOMPARE(rows->first().file_id, *fresh);
        // The replaced row records the copy's path as its file path.
        QCOMPARE(rows->first().file_path, copy);
        // 14 is the length of "second, longer", the edited content.
        QCOMPARE(rows->first().file_size, fileSizeText(14));
        const QString out = m_dir->filePath(QStringLiteral("out.txt"));
        QVERIFY(m_service->F_OutFile(*fresh, out).ok());
        QCOMPARE(readAll(out), QByteArray("second, longer"));
    }

    void linksAndSearch()
    {
        QVERIFY(m_service->linkWeb(Code, QStringLiteral("http://example.com/")).ok());
        QVERIFY(m_service->linkFolder(Code, home()).ok());
        // The pattern is upper case yet matches the lower-case web address. The folder link does
        // not match, so exactly one hit comes back, carrying the code's title.
        const auto hits = m_repository.search(QStringLiteral("%EXAMPLE%"));
        QVERIFY(hits.ok());
        QCOMPARE(hits->size(), 1);
        QCOMPARE(hits->first().Code_Title, QStringLiteral("Budget"));
        QCOMPARE(hits->first().row.file_path, QStringLiteral("<W>http://example.com/"));
        QVERIFY(hits->first().row.isLink());
        // An id 100 past an existing row finds nothing and reports NotFound.
        QCOMPARE(m_repository.row(hits->first().row.file_id + 100).kind(), AttachmentError::NotFound);
    }
};

QTEST_GUILESS_MAIN(TestStoreRepository)
#include "test_storerepository.moc"
