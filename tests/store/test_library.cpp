#include "store/Connection.h"
#include "store/DataBaseTest.h"
#include "store/Library.h"
#include "store/Schema.h"
#include "store/sqlite/ScopedConnection.h"
#include "support/library/StoreFixture.h"

#include <QSqlQuery>
#include <QtTest>
#include <cstdio>
#include <semaphore>

using namespace store;

// Transactions of a caller spanning several operations, and moving small classes between big classes.
class TestLibrary final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void callerTransaction_data();
    void callerTransaction();
    void nestedFailureUndoesOnlyItself();
    void transactionsEndInnermostFirst();
    void closedLibraryFails();
    void moveSmallClass_data();
    void moveSmallClass();
    void failedMoveChangesNothing();
    void slowFlushLeavesTheOpenFree_data();
    void slowFlushLeavesTheOpenFree();
    void aFilePutInPlaceOfTheLibraryTakesNoWrites_data();
    void aFilePutInPlaceOfTheLibraryTakesNoWrites();
};

namespace {

SaveRequest saveIn(const SmallClassInfo& small, const QString& title)
{
    SaveRequest r;
    r.classId = small.Class_ID;
    r.smallClassId = small.SmallClass_ID;
    r.title = title;
    r.body = (QStringLiteral("{\\rtf1 body of ") + title + QLatin1Char('}')).toUtf8();
    r.bodyChanged = true;
    return r;
}

// Every small class counts exactly its documents, and every document sits in a small class of its big class.
qint64 inconsistencies()
{
    return StoreFixture::count(QStringLiteral("SELECT count(*) FROM SmallClass_Info s WHERE Code_Num <> "
                                              "(SELECT count(*) FROM Code_Info d WHERE d.SmallClass_ID = "
                                              "s.SmallClass_ID)")) +
           StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info d WHERE NOT EXISTS (SELECT 1 FROM "
                                              "SmallClass_Info s WHERE s.SmallClass_ID = d.SmallClass_ID AND "
                                              "s.Class_ID = d.Class_ID)"));
}

// Bytes 18 and 19 of the header: 2 in write-ahead mode, 1 in rollback mode.
int headerLogMode(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(18))
        return 0;
    return file.read(1).at(0);
}

// The integrity check and the number of documents of a file, as another program reads them through a connection of
// its own: with the log and its index found at the file's name, or with none (immutable).
std::pair<QString, qint64> readElsewhere(const QString& path, bool immutable)
{
    const QString name = QStringLiteral("elsewhere");
    std::pair<QString, qint64> read{QString(), -1};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QUrl::fromLocalFile(path).toString() +
                           (immutable ? QStringLiteral("?immutable=1") : QString()));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
                read.first = q.value(0).toString();
            if (q.exec(QStringLiteral("SELECT count(*) FROM Code_Info")) && q.next())
                read.second = q.value(0).toLongLong();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return read;
}

} // namespace

void TestLibrary::callerTransaction_data()
{
    QTest::addColumn<bool>("commit");
    QTest::newRow("rolled back whole") << false;
    QTest::newRow("committed whole") << true;
}

void TestLibrary::callerTransaction()
{
    QFETCH(bool, commit);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    Library& library = StoreFixture::library();
    const auto letters = library.addClass(QStringLiteral("Letters"), QString());
    QVERIFY(letters);
    const auto existing = library.addSmallClass(letters->Class_ID, QStringLiteral("Old"), QString());
    QVERIFY(existing);
    const auto kept = library.addCodeContent(saveIn(existing.value(), QStringLiteral("kept")));
    QVERIFY(kept);
    const QString before = StoreFixture::dump();
    {
        auto transaction = library.transaction();
        QVERIFY(transaction);
        QVERIFY(library.inTransaction());
        // As a merge does: categories, documents and a change to what was there, all or nothing.
        const auto work = library.addClass(QStringLiteral("Work"), QStringLiteral("w.ico"));
        QVERIFY(work);
        const auto office = library.addSmallClass(work->Class_ID, QStringLiteral("Office"), QString());
        QVERIFY(office);
        for (int i = 0; i < 3; ++i)
            QVERIFY(library.addCodeContent(saveIn(office.value(), QStringLiteral("doc %1").arg(i))));
        QVERIFY(library.reNameClass(letters->Class_ID, QStringLiteral("Mail"), QString()));
        QVERIFY(library.delCode(kept->codeId));
        CodeInfo imported;
        imported.Code_ID = DocumentId(QStringLiteral("imported-1"));
        imported.Class_ID = work->Class_ID;
        imported.SmallClass_ID = office->SmallClass_ID;
        imported.Code_Title = QStringLiteral("imported");
        QVERIFY(library.insertCodeRow(imported));
        // Inside the transaction its own reads see its work.
        QCOMPARE(library.classNames().value(), (QStringList{QStringLiteral("Mail"), QStringLiteral("Work")}));
        if (commit)
            QVERIFY(transaction->commit());
        else
            transaction->rollback();
        QVERIFY(!transaction->isActive());
    }
    QVERIFY(!library.inTransaction());
    if (!commit) {
        QCOMPARE(StoreFixture::dump(), before);
        return;
    }
    QCOMPARE(library.classNames().value(), (QStringList{QStringLiteral("Mail"), QStringLiteral("Work")}));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 4);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text")), 4);
    QCOMPARE(StoreFixture::codeNum(existing->SmallClass_ID), 0);
    QCOMPARE(StoreFixture::codeNum(SmallClassId(2)), 3); // insertCodeRow leaves counts to its caller
    // The whole of it reached the file: a new connection sees it.
    MainConnection::close();
    QVERIFY(MainConnection::open(fixture.path()));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 4);
}

void TestLibrary::nestedFailureUndoesOnlyItself()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    Library& library = StoreFixture::library();
    const auto letters = library.addClass(QStringLiteral("Letters"), QString());
    QVERIFY(letters);
    const auto a = library.addSmallClass(letters->Class_ID, QStringLiteral("A"), QString());
    const auto b = library.addSmallClass(letters->Class_ID, QStringLiteral("B"), QString());
    QVERIFY(a && b);
    for (int i = 0; i < 3; ++i)
        QVERIFY(library.addCodeContent(saveIn(b.value(), QStringLiteral("b%1").arg(i))));
    // Deleting documents fails after the small-class row and the attachments have gone.
    QVERIFY(fixture.exec(QStringLiteral("CREATE TRIGGER forced BEFORE DELETE ON Code_Info "
                                        "WHEN old.Code_Title = 'b2' BEGIN SELECT RAISE(ABORT, 'forced'); END")));
    auto transaction = library.transaction();
    QVERIFY(transaction);
    const auto work = library.addClass(QStringLiteral("Work"), QString());
    QVERIFY(work);
    const auto duplicate = library.addClass(QStringLiteral("work"), QString());
    QCOMPARE(duplicate.kind(), StoreErrorKind::Duplicate);
    const auto failed = library.delSmallClass(b->SmallClass_ID);
    QCOMPARE(failed.kind(), StoreErrorKind::Sql);
    // The failed operation undid its own part only; the caller's transaction goes on.
    QCOMPARE(StoreFixture::codeNum(b->SmallClass_ID), 3);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 3);
    QVERIFY(library.inTransaction());
    QVERIFY(library.addCodeContent(saveIn(a.value(), QStringLiteral("a0"))));
    QVERIFY(transaction->commit());
    QCOMPARE(library.classNames().value(), (QStringList{QStringLiteral("Letters"), QStringLiteral("Work")}));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 4);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM SmallClass_Info")), 2);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text_Stale")), 0);
    QCOMPARE(inconsistencies(), 0);
}

void TestLibrary::transactionsEndInnermostFirst()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    Library& library = StoreFixture::library();
    auto outer = library.transaction();
    QVERIFY(outer);
    QVERIFY(library.addClass(QStringLiteral("Outer"), QString()));
    {
        auto inner = library.transaction();
        QVERIFY(inner);
        QVERIFY(library.addClass(QStringLiteral("Inner"), QString()));
        QCOMPARE(outer->commit().kind(), StoreErrorKind::InvalidArgument);
        // Leaving the scope rolls the inner one back.
    }
    QVERIFY(outer->commit());
    QCOMPARE(library.classNames().value(), QStringList{QStringLiteral("Outer")});
}

void TestLibrary::closedLibraryFails()
{
    Library library;
    QCOMPARE(library.transaction().kind(), StoreErrorKind::NotOpen);
    QCOMPARE(library.classNames().kind(), StoreErrorKind::NotOpen);
    QCOMPARE(library.open(QStringLiteral("/nonexistent/Ravelo.db")).kind(), StoreErrorKind::FileMissing);
    QVERIFY(!library.getClassInfo(CategoryTreeOptions()).complete());
}

void TestLibrary::moveSmallClass_data()
{
    QTest::addColumn<QString>("targetHas"); // the small classes the target big class has before the move
    QTest::addColumn<bool>("merged");
    QTest::newRow("plain move") << "" << false;
    QTest::newRow("plain move, other names there") << "Drafts" << false;
    QTest::newRow("merge into the same name") << "Notes" << true;
    QTest::newRow("merge, name differs in case") << "NOTES" << true;
}

void TestLibrary::moveSmallClass()
{
    QFETCH(QString, targetHas);
    QFETCH(bool, merged);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    Library& library = StoreFixture::library();
    const ClassId a = library.addClass(QStringLiteral("A"), QString())->Class_ID;
    const ClassId b = library.addClass(QStringLiteral("B"), QString())->Class_ID;
    const auto notes = library.addSmallClass(a, QStringLiteral("Notes"), QStringLiteral("n.ico"));
    QVERIFY(notes);
    for (int i = 0; i < 3; ++i)
        QVERIFY(library.addCodeContent(saveIn(notes.value(), QStringLiteral("n%1").arg(i))));
    std::optional<SmallClassInfo> there;
    if (!targetHas.isEmpty()) {
        there = library.addSmallClass(b, targetHas, QString()).value();
        QVERIFY(library.addCodeContent(saveIn(*there, QStringLiteral("t0"))));
    }

    const auto moved = library.moveSmallClass(notes->SmallClass_ID, b);
    QVERIFY2(moved, qPrintable(moved.errorText()));
    QCOMPARE(moved->merged, merged);
    QCOMPARE(moved->smallClassId, merged ? there->SmallClass_ID : notes->SmallClass_ID);
    QCOMPARE(moved->captions.size(), 1);
    QCOMPARE(moved->captions.first().caption,
             merged ? QStringLiteral("%1[4]").arg(targetHas) : QStringLiteral("Notes[3]"));
    QCOMPARE(inconsistencies(), 0);
    QCOMPARE(
        StoreFixture::count(QStringLiteral("SELECT count(*) FROM SmallClass_Info WHERE Class_ID = %1").arg(a.value())),
        0);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info WHERE Class_ID = %1 AND "
                                                "SmallClass_ID = %2")
                                     .arg(b.value())
                                     .arg(moved->smallClassId.value())),
             merged ? 4 : 3);
    if (!merged)
        QCOMPARE(library.lookupSmallClassName(notes->SmallClass_ID).value(),
                 std::optional<QString>(QStringLiteral("Notes")));
    else
        QCOMPARE(library.lookupSmallClassName(notes->SmallClass_ID).value(), std::optional<QString>());

    // Moving it into the big class it is in changes nothing.
    const QString settled = StoreFixture::dump();
    QVERIFY(library.moveSmallClass(moved->smallClassId, b));
    QCOMPARE(StoreFixture::dump(), settled);
}

void TestLibrary::failedMoveChangesNothing()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    Library& library = StoreFixture::library();
    const ClassId a = library.addClass(QStringLiteral("A"), QString())->Class_ID;
    const ClassId b = library.addClass(QStringLiteral("B"), QString())->Class_ID;
    const auto notes = library.addSmallClass(a, QStringLiteral("Notes"), QString());
    const auto same = library.addSmallClass(b, QStringLiteral("Notes"), QString());
    QVERIFY(notes && same);
    QVERIFY(library.addCodeContent(saveIn(notes.value(), QStringLiteral("n0"))));
    const ClassId c = library.addClass(QStringLiteral("C"), QString())->Class_ID;
    const QString before = StoreFixture::dump();
    QCOMPARE(library.moveSmallClass(SmallClassId(99), b).kind(), StoreErrorKind::NotFound);
    QCOMPARE(library.moveSmallClass(notes->SmallClass_ID, ClassId(99)).kind(), StoreErrorKind::NotFound);
    // Stopped (its box's Cancel), a move and a merge leave everything where it was.
    struct Stopped final : base::Progress
    {
        bool step(qint64, qint64) override { return false; }
    } stopped;
    QCOMPARE(library.moveSmallClass(notes->SmallClass_ID, b, stopped).kind(), StoreErrorKind::Cancelled);
    QCOMPARE(library.moveSmallClass(notes->SmallClass_ID, c, stopped).kind(), StoreErrorKind::Cancelled);
    QCOMPARE(StoreFixture::dump(), before);
    // The last step of a merge fails: its documents and counts are back where they were.
    QVERIFY(fixture.exec(QStringLiteral("CREATE TRIGGER forced BEFORE DELETE ON SmallClass_Info "
                                        "BEGIN SELECT RAISE(ABORT, 'forced'); END")));
    QCOMPARE(library.moveSmallClass(notes->SmallClass_ID, b).kind(), StoreErrorKind::Sql);
    QCOMPARE(StoreFixture::dump(), before);
}

void TestLibrary::slowFlushLeavesTheOpenFree_data()
{
    QTest::addColumn<bool>("closeFirst");
    QTest::newRow("written out while the program works") << false;
    QTest::newRow("closed before it is written out") << true;
}

// A file just copied is written out by the system long after the copy: the open does not wait for it, and
// the file takes the log once it is on the disk.
void TestLibrary::slowFlushLeavesTheOpenFree()
{
    QFETCH(bool, closeFirst);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    Library& library = StoreFixture::library();
    library.close();
    QCOMPARE(headerLogMode(fixture.path()), 1);
    // The worker may still be returning from the flush when the test ends.
    auto written = std::make_shared<std::binary_semaphore>(0);
    library.setFileFlush([written](const QString&) {
        written->acquire();
        return true;
    });
    QVERIFY(library.open(fixture.path()));
    QCOMPARE(headerLogMode(fixture.path()), 1);
    const auto added = library.addClass(QStringLiteral("While it is written out"), QString());
    QVERIFY(added);
    if (closeFirst) {
        library.setFileFlush({});
        library.close(); // does not wait for the flush, and no switch follows it
        written->release();
        QTest::qWait(200);
        QCOMPARE(headerLogMode(fixture.path()), 1);
        QVERIFY(!QFile::exists(fixture.path() + QStringLiteral("-wal")));
        QVERIFY(library.open(fixture.path()));
    } else {
        written->release();
        QTRY_COMPARE_WITH_TIMEOUT(headerLogMode(fixture.path()), 2, 30000);
        QVERIFY(library.addClass(QStringLiteral("In the log"), QString()));
        QVERIFY(QFileInfo(fixture.path() + QStringLiteral("-wal")).size() > 0);
        library.setFileFlush({});
    }
    QVERIFY(library.lookupClass(QStringLiteral("While it is written out")).valueOr(std::nullopt));
    library.close();
    QCOMPARE(headerLogMode(fixture.path()), 1);
}

void TestLibrary::aFilePutInPlaceOfTheLibraryTakesNoWrites_data()
{
    QTest::addColumn<QString>("replacement"); // what another program leaves at the library's path
    QTest::newRow("another library") << "library";
    QTest::newRow("another library with its log") << "logged";
    QTest::newRow("another library, while a reader of ours is on the old one") << "read";
    QTest::newRow("a file that is no library") << "text";
    QTest::newRow("nothing: the file removed") << "";
    QTest::newRow("nothing: the file moved away") << "away";
    QTest::newRow("the same file, moved away and back") << "same";
}

// A sync tool moves another file over the library while it is open. Nothing more goes into the file that lost its
// name, neither a transaction begun before nor a save after; the file at the path is only read, alone; and the
// close leaves it as it came, with its own log if it brought one and no page of the old file's log left for it under
// its name; a file moved away keeps what was saved into it.
void TestLibrary::aFilePutInPlaceOfTheLibraryTakesNoWrites()
{
    QFETCH(QString, replacement);
    const bool same = replacement == QLatin1String("same");
    const bool away = replacement == QLatin1String("away");
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    Library& library = StoreFixture::library();
    const QString path = fixture.path();
    const QString log = path + QStringLiteral("-wal");
    QTRY_COMPARE_WITH_TIMEOUT(StoreFixture::journalMode(), QStringLiteral("wal"), 30000);
    const auto letters = library.addClass(QStringLiteral("Letters"), QString());
    QVERIFY(letters);
    const auto sent = library.addSmallClass(letters->Class_ID, QStringLiteral("Sent"), QString());
    QVERIFY(sent);
    QVERIFY(library.addCodeContent(saveIn(sent.value(), QStringLiteral("before"))));

    QString incoming = fixture.dir() + QStringLiteral("/incoming.db");
    const bool logged = replacement == QLatin1String("logged");
    const bool read = replacement == QLatin1String("read");
    const bool anotherLibrary = logged || read || replacement == QLatin1String("library");
    if (anotherLibrary) {
        QCOMPARE(NewDataBase(incoming).valueOr(QString()), incoming);
        Library elsewhere;
        QVERIFY(elsewhere.open(incoming));
        QVERIFY(elsewhere.addClass(logged ? QStringLiteral("Unlogged") : QStringLiteral("Elsewhere"), QString()));
        elsewhere.close();
    }
    if (logged) {
        // Its last change still in its log, which the sync tool brings along.
        const QString copy = fixture.dir() + QStringLiteral("/logged.db");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("logged"));
            db.setDatabaseName(incoming);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode = WAL")));
            QVERIFY(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
            QVERIFY(q.exec(QStringLiteral("UPDATE Class_Info SET Class_Name = 'Elsewhere'")));
            QVERIFY(QFile::copy(incoming, copy));
            QVERIFY(QFile::copy(incoming + QStringLiteral("-wal"), copy + QStringLiteral("-wal")));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("logged"));
        incoming = copy;
    } else if (replacement == QLatin1String("text")) {
        QFile text(incoming);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(5000, 'n'));
    }
    QByteArray brought;
    if (QFile file(incoming); file.open(QIODevice::ReadOnly))
        brought = file.readAll();
    QByteArray broughtLog;
    if (QFile file(incoming + QStringLiteral("-wal")); logged && file.open(QIODevice::ReadOnly))
        broughtLog = file.readAll();
    QVERIFY(broughtLog.isEmpty() != logged);

    std::unique_ptr<ScopedConnection> reader; // a search's, on a snapshot the log still holds
    std::optional<QSqlQuery> reading;
    if (read) {
        auto opened = ScopedConnection::open(path, ScopedConnection::Access::ReadWrite);
        QVERIFY(opened);
        reader = std::move(opened.value());
        reading.emplace(reader->database());
        QVERIFY(reading->exec(QStringLiteral("BEGIN")));
        QVERIFY(reading->exec(QStringLiteral("SELECT count(*) FROM Code_Info")) && reading->next());
    }
    auto pending = library.transaction(); // a long job's, begun before
    QVERIFY(pending);
    QVERIFY(library.addClass(QStringLiteral("During"), QString()));
    const QByteArray name = QFile::encodeName(path);
    const QString asidePath = fixture.dir() + QStringLiteral("/aside.db");
    const QByteArray aside = QFile::encodeName(asidePath);
    if (same) {
        QCOMPARE(std::rename(name.constData(), aside.constData()), 0);
        QCOMPARE(std::rename(aside.constData(), name.constData()), 0);
    } else if (away) {
        QCOMPARE(std::rename(name.constData(), aside.constData()), 0);
    } else if (replacement.isEmpty()) {
        QVERIFY(QFile::remove(path));
    } else {
        QCOMPARE(std::rename(QFile::encodeName(incoming).constData(), name.constData()), 0);
        if (logged)
            QVERIFY(std::rename(QFile::encodeName(incoming + QStringLiteral("-wal")).constData(),
                                QFile::encodeName(log).constData()) == 0);
    }
    QCOMPARE(library.fileReplaced(), !same);
    const qint64 logBefore = QFileInfo(log).size();
    const StoreStatus committed = pending->commit();
    const auto saved = library.addCodeContent(saveIn(sent.value(), QStringLiteral("after")));
    // A connection of ours opened on the path now would share the old file's log: a write is refused, and a test
    // reads the new file by itself, while the old one goes on being read.
    Library job;
    const StoreStatus jobOpened = job.open(path, Library::OpenMode::Worker);
    const DataBaseKind tested = TestDataBase(path);
    QVERIFY(library.lookupClass(QStringLiteral("Letters")).valueOr(std::nullopt));
    if (same) {
        QVERIFY2(committed, qPrintable(committed.errorText()));
        QVERIFY2(saved, qPrintable(saved.errorText()));
        QVERIFY(jobOpened);
        job.close();
        QCOMPARE(tested, DataBase_Own);
        library.close();
        QVERIFY(library.open(path));
        QStringList names = library.classNames().valueOr({});
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("During"), QStringLiteral("Letters")}));
        QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 2);
        return;
    }
    QCOMPARE(committed.kind(), StoreErrorKind::Replaced);
    QCOMPARE(saved.kind(), StoreErrorKind::Replaced);
    QVERIFY(!pending->isActive());
    if (read) {
        // The checks waited for the reader only briefly, and it still reads the old file whole: from the log, or
        // from the file itself where the log was folded in before it began.
        QVERIFY(reading->exec(QStringLiteral("SELECT count(*) FROM Code_Info")) && reading->next());
        QCOMPARE(reading->value(0).toInt(), 1);
        reading->finish();
        QVERIFY(reading->exec(QStringLiteral("COMMIT")));
        QVERIFY(library.fileReplaced());
        reading.reset();
        reader.reset();
    }
    // Nothing went into the log at the name: the old file's own is emptied into it, one brought along is left alone.
    QCOMPARE(QFileInfo(log).size(), logged ? logBefore : 0);
    const bool nothingThere = replacement.isEmpty() || away;
    QCOMPARE(jobOpened.kind(), nothingThere ? StoreErrorKind::FileMissing : StoreErrorKind::Replaced);
    QCOMPARE(tested, anotherLibrary ? DataBase_Own : DataBase_Invalid);
    // While the program still runs, another program reads the file at the path whole, with none of the old file's
    // pages, and the file moved away holds what was saved into it.
    const std::pair<QString, qint64> whole{QStringLiteral("ok"), 0};
    if (anotherLibrary)
        QCOMPARE(readElsewhere(path, false), whole);
    if (away)
        QCOMPARE(readElsewhere(asidePath, true), std::make_pair(QStringLiteral("ok"), qint64(1)));

    library.close();
    if (nothingThere) {
        QVERIFY(!QFileInfo::exists(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == brought);
    }
    if (QFile file(log); file.open(QIODevice::ReadOnly))
        QVERIFY(file.readAll() == broughtLog);
    else
        QVERIFY(broughtLog.isEmpty());
    if (anotherLibrary) {
        QVERIFY(library.open(path));
        QCOMPARE(library.classNames().valueOr({}), QStringList{QStringLiteral("Elsewhere")});
        QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
    // The file moved away holds what was saved into it before, without the log left under its old name.
    if (away) {
        QVERIFY(library.open(asidePath));
        QCOMPARE(library.classNames().valueOr({}), QStringList{QStringLiteral("Letters")});
        QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 1);
        QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
}

QTEST_APPLESS_MAIN(TestLibrary)
#include "test_library.moc"
