/*
 * Drives AttachmentService against FakeAttachmentRepository inside a temporary tree, where app()
 * stands for the program folder, temp() for the folder extracted copies go to, and outside() for
 * files picked elsewhere. init wipes and rebuilds that tree and replaces both the fake and the
 * service before every test function and every data row, so rows and files never carry over.
 * ExtractedCopies is a process-wide instance that init does not reset, which is why several tests
 * end with removeAll. Checks look at the fake's rows map and at the files left on disk, not only
 * at returned results.
 */
#include "documents/attachments/core/AttachmentService.h"
#include "documents/attachments/core/AttachmentTexts.h"
#include "documents/attachments/core/ExtractedCopies.h"
#include "documents/attachments/core/FakeAttachmentRepository.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace documents;

namespace {

// Returns a marker instead of an empty array when the file cannot be opened, so a missing file
// never compares equal to expected empty contents.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// True only if the file opened and every byte was written; Truncate drops any longer earlier
// contents.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A stored-file row with no id, path or contents; callers hand it to put, which assigns the id.
AttachmentRow storedRow(const QString& name)
{
    AttachmentRow row;
    row.code_id = QStringLiteral("20240101120000");
    row.file_name = name;
    row.file_type = FileTypeInternal;
    return row;
}

// A link row with no code_id, typed external; linkUrl and copyLinkTarget receive it directly,
// without going through the fake.
AttachmentRow linkRow(const QString& path, const QString& name = QStringLiteral("x"))
{
    AttachmentRow row;
    row.file_name = name;
    row.file_path = path;
    row.file_type = FileTypeExternal;
    return row;
}

} // namespace

class TestAttachmentService final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakeAttachmentRepository m_repo;
    std::unique_ptr<AttachmentService> m_service;

    QString app() const { return m_dir.path() + QStringLiteral("/app/"); }
    // Not created by init: tests that plant files there make it first, and the rest rely on
    // extraction to create it.
    QString temp() const { return app() + QStringLiteral("data/temp/"); }
    QString outside() const { return m_dir.path() + QStringLiteral("/outside/"); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Removes the temporary folder itself; the mkpath calls below create it again as a parent
        // of app/data and outside.
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(app() + QStringLiteral("data")));
        QVERIFY(QDir().mkpath(outside()));
        // A fresh fake has empty maps, failWrites off and ids counting from 1 again.
        m_repo = FakeAttachmentRepository();
        // Rebuilt after the fake is reset, so the service works on the new, empty table.
        m_service = std::make_unique<AttachmentService>(m_repo, AttachmentPlaces{app(), temp()});
    }

    void storeRow()
    {
        const QString source = outside() + QStringLiteral("report.doc");
        QVERIFY(writeBytes(source, QByteArray(1536, 'r')));
        // The copy's name ends in two blanks: file_name is expected trimmed, while file_path keeps
        // the name exactly as given.
        const QString given = outside() + QStringLiteral("report.doc  "); // trailing blanks leave the name
        QVERIFY(QFile::copy(source, given));

        const auto id = m_service->S_SaveFile(QStringLiteral("20240101120000"), given);
        QVERIFY2(id.ok(), qPrintable(id.errorText()));
        const auto& stored = m_repo.rows.value(*id);
        QCOMPARE(stored.row.code_id, QStringLiteral("20240101120000"));
        QCOMPARE(stored.row.file_name, QStringLiteral("report.doc"));
        QCOMPARE(stored.row.file_path, given);
        // fileSizeText(1536) gives 1.50K in a locale with a decimal point; comparing against the
        // function keeps the test independent of the system's number settings.
        QCOMPARE(stored.row.file_size, fileSizeText(1536));
        QCOMPARE(stored.row.file_type, FileTypeInternal);
        QVERIFY(QDateTime::fromString(stored.row.file_date, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
        QCOMPARE(stored.contents, QByteArray(1536, 'r'));

        // The same file twice gives two rows.
        const auto again = m_service->S_SaveFile(QStringLiteral("20240101120000"), given);
        // Ids come from the fake's counter, so the second row gets 2 where the first got 1.
        QVERIFY(again.ok() && *again != *id);
    }

    // Several files stop at the first missing one; the ones before stay.
    void batchesStopAtAMissingFile()
    {
        const QString a = outside() + QStringLiteral("a.txt");
        const QString b = outside() + QStringLiteral("b.txt");
        QVERIFY(writeBytes(a, "a") && writeBytes(b, "b"));
        const QString gone = outside() + QStringLiteral("gone.txt");

        // a is stored, gone stops the batch and b is never tried, so one row exists and failedPath
        // names gone.
        BatchOutcome outcome = m_service->storeFiles(QStringLiteral("1"), {a, gone, b});
        QCOMPARE(outcome.added, 1);
        QCOMPARE(outcome.failedPath, gone);
        QCOMPARE(outcome.failure->kind, AttachmentError::MissingFile);
        QCOMPARE(m_repo.rows.size(), 1);

        // Links go in order too: a and b are added before gone stops the batch, bringing the table
        // to three rows.
        outcome = m_service->linkFiles(QStringLiteral("1"), {a, b, gone});
        QCOMPARE(outcome.added, 2);
        QCOMPARE(outcome.failedPath, gone);
        QCOMPARE(m_repo.rows.size(), 3);

        m_repo.failWrites = true; // a refused row is reported, not passed over
        outcome = m_service->storeFiles(QStringLiteral("1"), {a, b});
        QCOMPARE(outcome.added, 0);
        QCOMPARE(outcome.failure->kind, AttachmentError::Database);
    }

    void linkRows_data()
    {
        QTest::addColumn<int>("kind"); // 0 file under the program folder, 1 file elsewhere, 2 folder, 3 web
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("size");
        // Expected paths show each prefix: <P> with a path relative to app(), the absolute path
        // for a file elsewhere, <F> for a folder, and <W> for web text.
        QTest::newRow("file under the program folder") << 0 << "in.txt"
                                                       << "<P>data/in.txt" << fileSizeText(3);
        QTest::newRow("file elsewhere") << 1 << "out.txt"
                                        << "OUT" << fileSizeText(3);
        QTest::newRow("folder") << 2 << "FOLDER"
                                << "<F>FOLDER" << fileSizeText(0);
        // The web text is stored as typed, with its leading blank and inner space, and its size is
        // that of zero bytes.
        QTest::newRow("web, as typed") << 3 << " http://example.com/a b"
                                       << "<W> http://example.com/a b" << fileSizeText(0);
    }
    void linkRows()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, size);
        const QString in = app() + QStringLiteral("data/in.txt");
        const QString out = outside() + QStringLiteral("out.txt");
        QVERIFY(writeBytes(in, "abc") && writeBytes(out, "abc"));
        // FOLDER and OUT are placeholders, swapped for real paths here because the temporary
        // folder is unknown when the rows are declared.
        name.replace(QLatin1String("FOLDER"), outside());
        path.replace(QLatin1String("FOLDER"), outside()).replace(QLatin1String("OUT"), out);

        const QString code = QStringLiteral("20240101120000");
        // Kind 3 passes the web text from the name column; the other kinds link the files written
        // above or the outside folder.
        AttachmentResult<qint64> id = kind == 0   ? m_service->linkFile(code, in)
                                      : kind == 1 ? m_service->linkFile(code, out)
                                      : kind == 2 ? m_service->linkFolder(code, outside())
                                                  : m_service->linkWeb(code, name);
        QVERIFY2(id.ok(), qPrintable(id.errorText()));
        const auto& stored = m_repo.rows.value(*id);
        QCOMPARE(stored.row.file_name, name);
        QCOMPARE(stored.row.file_path, path);
        QCOMPARE(stored.row.file_size, size);
        QCOMPARE(stored.row.file_type, FileTypeExternal);
        // Link rows must carry no contents in the fake.
        QVERIFY(!stored.hasContents);
    }

    // Whatever name a row carries, only its bare last part is written, and only inside the folder.
    void hostileNames_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written"); // "" when nothing may be written
        QTest::newRow("plain") << "notes.txt"
                               << "notes.txt";
        QTest::newRow("chinese") << "附件 说明.txt"
                                 << "附件 说明.txt";
        QTest::newRow("climbing out") << "../../x"
                                      << "x";
        // Backslashes are expected to split the name just as slashes do, on every platform.
        QTest::newRow("climbing out, backslashes") << "..\\..\\evil.sh"
                                                   << "evil.sh";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "passwd";
        // Names whose last part is empty or a dot-dot, or that hold a control character, are
        // refused outright rather than altered.
        QTest::newRow("only dots") << ".."
                                   << "";
        QTest::newRow("ends in a separator") << "data/"
                                             << "";
        QTest::newRow("control character") << "a\nb.txt"
                                           << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void hostileNames()
    {
        QFETCH(QString, stored);
        QFETCH(QString, written);
        // The row holds contents, so an accepted name produces a non-empty copy that can be
        // compared.
        const qint64 id = m_repo.put(storedRow(stored), "contents");
        const auto copy = m_service->extractForOpening(m_repo.rows.value(id).row);
        if (written.isEmpty()) {
            QCOMPARE(copy.kind(), AttachmentError::BadName);
            // The temp folder may not exist at all here; entryList of a missing folder is empty,
            // so this check covers both cases.
            QCOMPARE(QDir(temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        } else {
            QVERIFY2(copy.ok(), qPrintable(copy.errorText()));
            QCOMPARE(*copy, temp() + written);
            QCOMPARE(readAll(*copy), QByteArray("contents"));
            QCOMPARE(QDir(temp()).entryList(QDir::Files), QStringList{written});
        }
        // Nothing may appear beside app and outside at the top of the tree, nor inside outside,
        // wherever the name tried to climb.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("app"), QStringLiteral("outside")}));
        QCOMPARE(QDir(outside()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void extractedCopies()
    {
        QVERIFY(QDir().mkpath(temp()));
        // Opens the folder to every permission bit first, so the check below shows extraction
        // narrowing it rather than finding it already narrow.
        QVERIFY(QFile::setPermissions(temp(), QFileDevice::Permissions(0x7777)));
        const qint64 id = m_repo.put(storedRow(QStringLiteral("a.txt")), "new contents");
        // An older, longer file with the same name sits in place; the copy must be cut to the new
        // contents, not laid over the old tail.
        QVERIFY(writeBytes(temp() + QStringLiteral("a.txt"), "an older copy, longer than the new one"));

        const auto copy = m_service->extractForOpening(m_repo.rows.value(id).row);
        QVERIFY2(copy.ok(), qPrintable(copy.errorText()));
        QCOMPARE(readAll(*copy), QByteArray("new contents"));
        // Masking with 0x0777 keeps the user, group and other bits: 0x0700 is owner-only access to
        // the folder, and 0x0600 is owner read and write on the copy.
        QCOMPARE(QFileInfo(temp()).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
        QCOMPARE(QFileInfo(*copy).permissions() & 0x0777, QFileDevice::Permissions(0x0600));
        // Each extracted copy is expected to be remembered by the shared ExtractedCopies instance.
        QVERIFY(ExtractedCopies::instance().paths().contains(*copy));

        // A row without contents gives an empty file.
        const qint64 empty = m_repo.put(storedRow(QStringLiteral("empty.txt")));
        const auto emptyCopy = m_service->extractForOpening(m_repo.rows.value(empty).row);
        QVERIFY(emptyCopy.ok());
        QCOMPARE(QFileInfo(*emptyCopy).size(), 0);

        // removeAll deletes the files and forgets them, leaving the shared instance empty for
        // later tests.
        ExtractedCopies::instance().removeAll();
        QVERIFY(!QFile::exists(*copy));
        QVERIFY(!QFile::exists(*emptyCopy));
        QVERIFY(ExtractedCopies::instance().paths().isEmpty());
    }

    // A copy holding edits is never removed unasked; one whose edits were declined, or that was stored back,
    // goes with the others.
    void editedCopiesStay_data()
    {
        QTest::addColumn<QString>("decision"); // "", "declined", "stored"
        QTest::addColumn<bool>("stays");
        QTest::newRow("undecided") << "" << true;
        QTest::newRow("declined") << "declined" << false;
        QTest::newRow("stored back") << "stored" << false;
    }
    void editedCopiesStay()
    {
        QFETCH(QString, decision);
        QFETCH(bool, stays);
        // The stored contents differ from what is written below, so the copy counts as edited.
        const qint64 id = m_repo.put(storedRow(QStringLiteral("a.txt")), "stored");
        const auto copy = m_service->extractForOpening(m_repo.rows.value(id).row);
        QVERIFY(copy.ok());
        QVERIFY(writeBytes(*copy, "edited"));
        ExtractedCopies& copies = ExtractedCopies::instance();
        QCOMPARE(copies.edited().size(), 1);
        if (decision == QLatin1String("declined"))
            copies.declined(*copy);
        if (decision == QLatin1String("stored")) {
            // storeCopyBack takes the remembered entry found by path and returns the new row,
            // whose contents in the fake must be the edited bytes.
            const auto stored = m_service->storeCopyBack(*copies.find(*copy));
            QVERIFY2(stored.ok(), qPrintable(stored.errorText()));
            QCOMPARE(m_repo.rows.value(stored->file_id).contents, QByteArray("edited"));
        }
        // Declining and storing back both clear the edited mark; removeAll then deletes only
        // copies without it.
        QCOMPARE(copies.edited().isEmpty(), !stays);
        copies.removeAll();
        QCOMPARE(QFile::exists(*copy), stays);
    }

    // What opening would overwrite: an edited copy, remembered or left by an earlier run, is reported with the
    // row it stands for; a copy holding what is stored is not.
    void editedCopyInPlace_data()
    {
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("edited");
        QTest::newRow("remembered, edited") << true << QByteArray("edited") << true;
        QTest::newRow("remembered, as stored") << true << QByteArray("stored") << false;
        QTest::newRow("earlier run, edited") << false << QByteArray("edited") << true;
        QTest::newRow("earlier run, as stored") << false << QByteArray("stored") << false;
    }
    void editedCopyInPlace()
    {
        QFETCH(bool, remembered);
        QFETCH(QByteArray, contents);
        QFETCH(bool, edited);
        const qint64 id = m_repo.put(storedRow(QStringLiteral("a.txt")), "stored");
        const AttachmentRow row = m_repo.rows.value(id).row;
        // Before any copy exists, the call succeeds with an empty optional, meaning nothing would
        // be overwritten.
        QVERIFY(!m_service->editedCopyInPlaceOf(row)->has_value());
        if (remembered)
            QVERIFY(m_service->extractForOpening(row).ok());
        else
            QVERIFY(QDir().mkpath(temp()));
        // Writing "stored" gives bytes equal to the row's contents, so that copy does not count as
        // edited.
        QVERIFY(writeBytes(temp() + QStringLiteral("a.txt"), contents));

        const auto found = m_service->editedCopyInPlaceOf(row);
        QVERIFY2(found.ok(), qPrintable(found.errorText()));
        QCOMPARE(found->has_value(), edited);
        if (edited) {
            QCOMPARE((*found)->path, temp() + QStringLiteral("a.txt"));
            QCOMPARE((*found)->row.file_id, id);
        }
        ExtractedCopies::instance().removeAll();
    }

    // A link planted where a copy goes is replaced, never written through.
    void plantedLinkIsNotFollowed()
    {
        // The temp folder is created by hand so the link can be planted before any extraction.
        QVERIFY(QDir().mkpath(temp()));
        const QString victim = outside() + QStringLiteral("victim.txt");
        QVERIFY(writeBytes(victim, "keep me"));
        // The link has exactly the name the copy will get.
        QVERIFY(QFile::link(victim, temp() + QStringLiteral("a.txt")));
        const qint64 id = m_repo.put(storedRow(QStringLiteral("a.txt")), "copy");
        const auto copy = m_service->extractForOpening(m_repo.rows.value(id).row);
        QVERIFY(copy.ok());
        // The link must be replaced by a regular file, and the file it pointed at must keep its
        // bytes.
        QVERIFY(!QFileInfo(*copy).isSymLink());
        QCOMPARE(readAll(victim), QByteArray("keep me"));
    }

    void readIntoANewFile()
    {
        const qint64 id = m_repo.put(storedRow(QStringLiteral("a.txt")), "abc");
        const QString target = outside() + QStringLiteral("chosen.bin");
        // NewFile mode creates the target and fills it from the row's contents.
        auto written = m_service->s_ReadFile(id, target, ReadTarget::NewFile);
        QVERIFY(written.ok());
        QCOMPARE(readAll(target), QByteArray("abc"));
        // Create-only: an existing file is not touched.
        QVERIFY(writeBytes(target, "other"));
        written = m_service->s_ReadFile(id, target, ReadTarget::NewFile);
        QCOMPARE(written.kind(), AttachmentError::File);
        QCOMPARE(readAll(target), QByteArray("other"));
        // No such row: nothing is left behind.
        const QString missing = outside() + QStringLiteral("none.bin");
        // Id 999 is never assigned by the fresh fake, so the row lookup fails.
        QCOMPARE(m_service->s_ReadFile(999, missing, ReadTarget::NewFile).kind(), AttachmentError::NotFound);
        QVERIFY(!QFile::exists(missing));
    }

    void writeOut()
    {
        const qint64 id = m_repo.put(storedRow(QStringLiteral("a.txt")), "stored");
        const QString target = outside() + QStringLiteral("export.txt");
        QVERIFY(writeBytes(target, "previous"));
        // F_OutFile overwrites an existing target.
        QVERIFY(m_service->F_OutFile(id, target).ok());
        QCOMPARE(readAll(target), QByteArray("stored"));

        // A failed write leaves the earlier file whole and is reported.
        QVERIFY(writeBytes(target, "previous"));
        // The missing row must be noticed before the target is touched.
        QCOMPARE(m_service->F_OutFile(999, target).kind(), AttachmentError::NotFound);
        QCOMPARE(readAll(target), QByteArray("previous"));
        // A target inside a folder that does not exist is reported as a failure.
        QVERIFY(!m_service->F_OutFile(id, outside() + QStringLiteral("no/such/folder/x")).ok());
    }

    void copyLinks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("copied");
        // Only rows that name an existing file are copied; a missing file, a folder or a web link
        // leaves the target as it was.
        QTest::newRow("file under the program folder") << "<P>data/linked.txt" << true;
        QTest::newRow("file elsewhere") << "OUTSIDE/other.txt" << true;
        QTest::newRow("missing file") << "OUTSIDE/gone.txt" << false;
        QTest::newRow("folder link") << "<F>OUTSIDE" << false;
        QTest::newRow("web link") << "<W>http://example.com/" << false;
    }
    void copyLinks()
    {
        QFETCH(QString, path);
        QFETCH(bool, copied);
        QVERIFY(writeBytes(app() + QStringLiteral("data/linked.txt"), "linked"));
        QVERIFY(writeBytes(outside() + QStringLiteral("other.txt"), "linked"));
        // OUTSIDE/ becomes the real outside folder, whose path already ends in a slash.
        path.replace(QLatin1String("OUTSIDE/"), outside());
        const QString target = m_dir.path() + QStringLiteral("/copy.txt");
        // The target is pre-filled so a refused copy can be told apart from one that wrote
        // nothing.
        QVERIFY(writeBytes(target, "before"));
        // A folder link carries the folder as its name; the other rows use a placeholder name.
        AttachmentRow row = linkRow(path, path.startsWith(QLatin1String("<F>")) ? outside() : QStringLiteral("x"));
        const auto result = m_service->copyLinkTarget(row, target);
        QCOMPARE(result.ok(), copied);
        QCOMPARE(readAll(target), copied ? QByteArray("linked") : QByteArray("before"));
    }

    // Links reach the desktop only as an existing local path or a web address of a known scheme.
    void linkUrls_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url"); // "" when refused
        QTest::newRow("http") << "<W>http://example.com/a"
                              << "http://example.com/a"
                              << "http://example.com/a";
        // For web rows the address comes from the name, not the path: <W>x still yields the name's
        // address, with the scheme lower-cased.
        QTest::newRow("https, upper case") << "<W>x"
                                           << "HTTPS://example.com/"
                                           << "https://example.com/";
        QTest::newRow("ftp") << "<W>x"
                             << "ftp://example.com/f"
                             << "ftp://example.com/f";
        // Only http, https and ftp schemes are accepted; file, script and mail addresses are
        // refused.
        QTest::newRow("local file") << "<W>x"
                                    << "file:///etc/passwd"
                                    << "";
        QTest::newRow("script") << "<W>x"
                                << "javascript:alert(1)"
                                << "";
        QTest::newRow("mail") << "<W>x"
                              << "mailto:a@example.com"
                              << "";
        // Text without a scheme is not guessed into a web address.
        QTest::newRow("no scheme") << "<W>x"
                                   << "www.example.com"
                                   << "";
        // Text with blanks and a semicolon is refused rather than passed on.
        QTest::newRow("a command line") << "<W>x"
                                        << "http://x; rm -rf ~"
                                        << "";
        // File and folder links are resolved to local paths under app(), and a file that does not
        // exist is refused.
        QTest::newRow("file link") << "<P>data/l.txt"
                                   << "l.txt"
                                   << "APP/data/l.txt";
        QTest::newRow("folder link") << "<F>APP/data/"
                                     << "APP/data/"
                                     << "APP/data/";
        QTest::newRow("missing file") << "<P>data/none.txt"
                                      << "none.txt"
                                      << "";
        // A row with no typed prefix and a blank path gives nothing to open.
        QTest::newRow("untyped row, blank path") << ""
                                                 << "x"
                                                 << "";
    }
    void linkUrls()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, url);
        QVERIFY(writeBytes(app() + QStringLiteral("data/l.txt"), "l"));
        path.replace(QLatin1String("APP/"), app());
        name.replace(QLatin1String("APP/"), app());
        const auto result = m_service->linkUrl(linkRow(path, name));
        if (url.isEmpty()) {
            QVERIFY(!result.ok());
            return;
        }
        QVERIFY2(result.ok(), qPrintable(result.errorText()));
        // Local results are compared as file paths, so any URL encoding of the temporary folder's
        // name does not matter.
        if (url.startsWith(QLatin1String("APP/")))
            QCOMPARE(result->toLocalFile(), url.replace(QLatin1String("APP/"), app()));
        else
            QCOMPARE(result->toString(), url);
    }

    void replaceAfterEditing()
    {
        const qint64 old = m_repo.put(storedRow(QStringLiteral("a.txt")), "old");
        const AttachmentRow row = m_repo.rows.value(old).row;
        const auto copy = m_service->extractForOpening(row);
        QVERIFY(copy.ok());
        QVERIFY(writeBytes(*copy, "edited contents"));

        // A refused replacement leaves the old row as it was.
        m_repo.failWrites = true;
        QVERIFY(!m_service->replaceFromCopy(row, QStringLiteral("20240101120000"), *copy).ok());
        // keys() lists the ids still present: only the old one.
        QCOMPARE(m_repo.rows.keys(), QList<qint64>{old});

        m_repo.failWrites = false;
        const auto fresh = m_service->replaceFromCopy(row, QStringLiteral("20240101120000"), *copy);
        QVERIFY(fresh.ok());
        // The old row is gone and only the new id remains.
        QCOMPARE(m_repo.rows.keys(), QList<qint64>{*fresh});
        const auto& stored = m_repo.rows.value(*fresh);
        QCOMPARE(stored.contents, QByteArray("edited contents"));
        // "edited contents" is 15 bytes, so the size text is recomputed from the copy rather than
        // kept from the old row.
        QCOMPARE(stored.row.file_size, fileSizeText(15));
        // The new row takes the edited copy as its source path but keeps the old file name.
        QCOMPARE(stored.row.file_path, *copy);
        QCOMPARE(stored.row.file_name, QStringLiteral("a.txt"));

        // The copy deleted meanwhile: nothing to store, the row stays.
        QVERIFY(QFile::remove(*copy));
        // With the fresh row's copy deleted, the call fails with MissingFile and the table stays
        // as it was.
        QCOMPARE(m_service->replaceFromCopy(stored.row, QStringLiteral("1"), *copy).kind(),
                 AttachmentError::MissingFile);
        QCOMPARE(m_repo.rows.keys(), QList<qint64>{*fresh});
        ExtractedCopies::instance().removeAll();
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication without any GUI for the run.
QTEST_GUILESS_MAIN(TestAttachmentService)
#include "test_attachmentservice.moc"
