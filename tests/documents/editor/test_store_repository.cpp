/*
 * Runs the document repository against a real database built by StoreFixture. Each test starts
 * with two classes and, under Letters, the small classes Home and Work. Tests read the tables
 * directly through SQL to check what the repository and the editing pane wrote. They cover
 * listing, save as insert then update, load, remove, a save into a missing small class, a large
 * body written under a cancellable progress box, and a save stopped by the process's file-size
 * limit. The fixture sits in a std::optional so init can build it and cleanup can destroy it
 * around every test.
 */
#include "controls/LongJobDialog.h"
#include "documents/editor/PaneFixture.h"
#include "documents/editor/StoreDocumentRepository.h"

#include "store/Categories.h"
#include "support/library/StoreFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <optional>

#include <sys/resource.h>

using namespace documents;

// The editor's store on a real database: what the pane saves is what the store holds.
class TestStoreRepository final : public QObject
{
    Q_OBJECT

private:
    // Runs a one-value query on the fixture's database; tests compare counts and columns with it.
    static QVariant value(const QString& sql) { return StoreFixture::value(sql); }

private Q_SLOTS:
    void init()
    {
        // emplace drops any store left from before and builds a new one, so each test sees only
        // the classes added below.
        m_store.emplace();
        QVERIFY2(m_store->ok(), qPrintable(m_store->error()));
        const auto letters = store::AddClass(QStringLiteral("Letters"), QStringLiteral("book.ico"));
        QVERIFY(letters.ok());
        QVERIFY(store::AddClass(QStringLiteral("Notes"), QStringLiteral("book.ico")).ok());
        // Home is added before Work, the order that smallClasses is expected to list them in.
        m_home = store::AddSmallClass(letters->Class_ID, QStringLiteral("Home"), QString())->SmallClass_ID.value();
        m_work = store::AddSmallClass(letters->Class_ID, QStringLiteral("Work"), QString())->SmallClass_ID.value();
    }
    void cleanup() { m_store.reset(); }

    void saveLoadRemove()
    {
        StoreDocumentRepository repository;
        // Classes come back as Letters then Notes, which is both the order they were added and
        // their order by name.
        const QList<ClassEntry> classes = *repository.classes();
        QCOMPARE(classes.size(), 2);
        QCOMPARE(classes.at(0).name, QStringLiteral("Letters"));
        QCOMPARE(classes.at(1).name, QStringLiteral("Notes"));
        const qint64 letters = classes.at(0).id;
        QCOMPARE(*repository.smallClasses(letters),
                 (QList<ClassEntry>{{m_home, QStringLiteral("Home")}, {m_work, QStringLiteral("Work")}}));
        QVERIFY(repository.smallClasses(classes.at(1).id)->isEmpty());
        // bigClassOf gives the parent class of a small class, and an empty optional rather than an
        // error for an id with no row.
        QCOMPARE(*repository.bigClassOf(m_work), std::optional<qint64>(letters));
        QCOMPARE(*repository.bigClassOf(m_work + 1000), std::optional<qint64>());

        // No codeId is set, so this save is an insert.
        DocumentSave save{QStringLiteral("Letters"), QStringLiteral("Home"),
                          QStringLiteral("Title"),   QByteArrayLiteral("{\\rtf1\\ansi body}"),
                          QStringLiteral("k"),       QStringLiteral("0")};
        const auto inserted = repository.save(save);
        QVERIFY(inserted.ok());
        QVERIFY(inserted->inserted);
        // A new document gets a 14-character id.
        QCOMPARE(inserted->codeId.size(), 14);
        QCOMPARE(inserted->captions.size(), 1);
        // Each caption names the tree node of a small class touched and its document count in
        // brackets: Home holds one after the insert.
        QCOMPARE(inserted->captions.first().nodeKey, QStringLiteral("SmallClass_%1").arg(m_home));
        QCOMPARE(inserted->captions.first().text, QStringLiteral("Home[1]"));

        const auto loaded = repository.load(inserted->codeId);
        QVERIFY(loaded.ok());
        QCOMPARE(loaded->title, QStringLiteral("Title"));
        QCOMPARE(loaded->className, QStringLiteral("Letters"));
        QCOMPARE(loaded->smallClassName, QStringLiteral("Home"));
        QCOMPARE(loaded->body, QStringLiteral("{\\rtf1\\ansi body}"));

        // Moved to Work with the body left as it is: both counts follow.
        save.codeId = inserted->codeId;
        save.smallClassName = QStringLiteral("Work");
        // An empty body leaves the stored body untouched, as the load below checks.
        save.body.reset();
        const auto updated = repository.save(save);
        QVERIFY(updated.ok());
        QVERIFY(!updated->inserted);
        QCOMPARE(updated->captions.size(), 2);
        QCOMPARE(repository.load(inserted->codeId)->body, QStringLiteral("{\\rtf1\\ansi body}"));

        const auto removed = repository.remove(inserted->codeId);
        QVERIFY(removed.ok());
        // After the remove, Work is back to zero.
        QCOMPARE(removed->captions.first().text, QStringLiteral("Work[0]"));
        // A second remove and a load of the removed id both report NotFound, not Failed.
        QCOMPARE(repository.remove(inserted->codeId).kind(), RepositoryError::NotFound);
        QCOMPARE(repository.load(inserted->codeId).kind(), RepositoryError::NotFound);
    }

    void aSaveIntoAGoneCategoryFails()
    {
        StoreDocumentRepository repository;
        // Nowhere is not a small class of Letters, so the save fails with Failed and an error text
        // rather than NotFound.
        const auto saved = repository.save({QStringLiteral("Letters"), QStringLiteral("Nowhere"), QStringLiteral("T"),
                                            QByteArrayLiteral("b"), QString(), QStringLiteral("0")});
        QVERIFY(!saved.ok());
        QCOMPARE(saved.kind(), RepositoryError::Failed);
        QVERIFY(!saved.errorText().isEmpty());
    }

    // A large body is written on a connection of its own under a progress box, up while the window's events go on;
    // Cancel leaves the library as it was.
    void aLargeBodyIsWrittenWhileTheWindowGoesOn_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("new document") << false << false;
        QTest::newRow("new document, cancelled") << false << true;
        QTest::newRow("stored document") << true << false;
        QTest::newRow("stored document, cancelled") << true << true;
    }
    void aLargeBodyIsWrittenWhileTheWindowGoesOn()
    {
        QFETCH(bool, update);
        QFETCH(bool, cancel);
        StoreDocumentRepository repository;
        DocumentSave save{QStringLiteral("Letters"),
                          QStringLiteral("Home"),
                          QStringLiteral("Large"),
                          QByteArrayLiteral("{\\rtf1\\ansi small}"),
                          QString(),
                          QStringLiteral("0")};
        if (update) {
            const auto stored = repository.save(save);
            QVERIFY(stored.ok());
            save.codeId = stored->codeId;
        }
        QByteArray body = QByteArrayLiteral("{\\rtf1\\ansi ");
        // Each line carries the marker that the full-text query below counts.
        while (body.size() < 5'000'000)
            body += QByteArrayLiteral("a line of the large body with its marker zebrafinch\\par\n");
        body += '}';
        save.body = body;
        // Document count before the save, compared after a cancel.
        const QVariant documents = value(QStringLiteral("SELECT COUNT(*) FROM Code_Info"));

        bool boxUp = false;
        // A zero-delay timer runs only when an event loop turns, which happens inside save while
        // the box is up. It records whether the active modal widget is a visible LongJobDialog
        // and, in the cancel rows, clicks its Cancel button.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<controls::LongJobDialog*>(QApplication::activeModalWidget());
            boxUp = box && box->isVisible();
            if (box && cancel)
                QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Cmd_Cancel")), Qt::LeftButton);
        });
        const auto saved = repository.save(save);
        QVERIFY(boxUp);
        // Once save returns, the box is gone.
        QVERIFY(!QApplication::activeModalWidget());
        const QString searched = QStringLiteral("SELECT COUNT(*) FROM Code_Text WHERE Plain_Text LIKE '%zebrafinch%'");
        if (cancel) {
            // A cancel leaves the document count and the text table as they were, and an update
            // keeps the old small body.
            QCOMPARE(saved.kind(), RepositoryError::Cancelled);
            QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Code_Info")), documents);
            QCOMPARE(value(searched), QVariant(0));
            if (update)
                QCOMPARE(repository.load(save.codeId)->body, QStringLiteral("{\\rtf1\\ansi small}"));
            return;
        }
        QVERIFY2(saved.ok(), qPrintable(saved.errorText()));
        // inserted is true only in the new-document rows.
        QCOMPARE(saved->inserted, !update);
        QCOMPARE(repository.load(saved->codeId)->body, QString::fromUtf8(body));
        // Exactly one Code_Text row holds the marker, so the body's plain text was stored along
        // with it.
        QCOMPARE(value(searched), QVariant(1));
        // Home counts 1 in both cases, since the updated row was already in Home.
        QCOMPARE(value(QStringLiteral("SELECT Code_Num FROM SmallClass_Info WHERE SmallClass_ID = %1").arg(m_home)),
                 QVariant(1));
    }

    // The pane over the real store: new -> save -> edit -> save -> return.
    void thePaneOnTheStore()
    {
        // PaneFixture supplies the pane, its title, editor and small-class widgets, and a prompter
        // that collects messages.
        PaneFixture f;
        StoreDocumentRepository repository;
        f.pane->setRepository(&repository);
        // Classes are refilled from the repository just set, before Add_Code names Letters and
        // Work.
        f.pane->refillClasses();
        QVERIFY(f.pane->Add_Code(QStringLiteral("Letters"), QStringLiteral("Work")));
        QTest::keyClicks(f.title(), QStringLiteral("Stored title"));
        QTest::keyClicks(f.editor(), QStringLiteral("Stored body"));
        // A save with no message gives the document the id that the queries below look up.
        f.pane->SaveCode();
        QVERIFY(f.prompter.messages().isEmpty());
        const QString id = f.pane->document().codeId();
        QCOMPARE(value(QStringLiteral("SELECT Code_Title FROM Code_Info WHERE Code_ID = '%1'").arg(id)).toString(),
                 QStringLiteral("Stored title"));
        QCOMPARE(value(QStringLiteral("SELECT Code_Num FROM SmallClass_Info WHERE SmallClass_ID = %1").arg(m_work)),
                 QVariant(1));

        // Typing more and saving again updates the same row, so the count stays 1.
        QTest::keyClicks(f.editor(), QStringLiteral(" again"));
        f.pane->SaveCode();
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Code_Info")), QVariant(1));
        const QString body =
            value(QStringLiteral("SELECT Code_Content FROM Code_Info WHERE Code_ID = '%1'").arg(id)).toString();
        // The body is stored as RTF, starting with {\rtf, and the typed text is inside it.
        QVERIFY(body.startsWith(QLatin1String("{\\rtf")));
        QVERIFY(body.contains(QLatin1String("Stored body again")));

        // Hiding after the save raises no prompt; openDocument then reloads the document by its
        // id.
        f.pane->Lbl_Hide_Click();
        QVERIFY(f.prompter.messages().isEmpty());
        QVERIFY(f.pane->openDocument(id));
        QCOMPARE(f.editor()->toPlainText(), QStringLiteral("Stored body again"));
        QCOMPARE(f.smallClass()->currentText(), QStringLiteral("Work"));
    }

    // A save that would take the library's file past the file-size limit (ulimit -f) is said in the person's words,
    // not as the store's number: the library is as it was, the edits still in the editor and marked. A small body is
    // written on the window's connection, a large one on a connection of its own.
    void aSavePastTheFileSizeLimitIsSaidSo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("bodyBytes");
        QTest::newRow("small body") << QStringLiteral("ENGLISH") << 600'000;
        QTest::newRow("small body, in Chinese") << QStringLiteral("CHINESE") << 600'000;
        QTest::newRow("large body") << QStringLiteral("ENGLISH") << 3'000'000;
    }
    void aSavePastTheFileSizeLimitIsSaidSo()
    {
        QFETCH(QString, language);
        QFETCH(int, bodyBytes);
        PaneFixture f;
        // The language is loaded per row, so the expected message text comes from that language.
        app::LoadLanguage(language);
        StoreDocumentRepository repository;
        f.pane->setRepository(&repository);
        f.pane->refillClasses();
        QVERIFY(f.pane->Add_Code(QStringLiteral("Letters"), QStringLiteral("Work")));
        QTest::keyClicks(f.title(), QStringLiteral("Kept title"));
        // bodyBytes / 50 copies of a 50-character line: 12,000 lines, about 600,000 bytes, or
        // 60,000 lines in the large row.
        f.editor()->setPlainText(
            QStringLiteral("a line that the library is not big enough to take\n").repeated(bodyBytes / 50));
        const QVariant documents = value(QStringLiteral("SELECT COUNT(*) FROM Code_Info"));
        {
            // As the program runs: the signal ignored, the write fails and says why.
            const FileSizeLimit limit(largestFileBeside(m_store->path()) + 64 * 1024);
            f.pane->SaveCode();
        }
        QCOMPARE(f.messageTexts(), QStringList{app::LS(Str::Msg_SaveFileTooLarge)});
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Code_Info")), documents);
        QVERIFY(f.marked());
        // The failed save left the document without an id, so the next save is still an insert.
        QVERIFY(f.pane->document().codeId().isEmpty());
        // With room again, the same edits are saved.
        f.pane->SaveCode();
        // The retry adds no message and one more Code_Info row.
        QCOMPARE(f.messageTexts().size(), 1);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Code_Info")).toInt(), documents.toInt() + 1);
    }

private:
    // The file-size limit of this process lowered to `bytes` while it lives, with the signal past it ignored.
    class FileSizeLimit
    {
    public:
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // process; the old handler and limit are saved so they can be put back.
        explicit FileSizeLimit(qint64 bytes)
        {
            struct sigaction ignore = {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGXFSZ, &ignore, &m_handler);
            ::getrlimit(RLIMIT_FSIZE, &m_limit);
            // Only the soft limit is lowered and the hard limit stays, so the destructor can raise
            // the soft one back.
            const rlimit lowered = {rlim_t(bytes), m_limit.rlim_max};
            if (::setrlimit(RLIMIT_FSIZE, &lowered) != 0)
                qFatal("The file-size limit could not be lowered");
        }
        // The limit is restored before the handler, so SIGXFSZ is still ignored for as long as the
        // lowered limit holds.
        ~FileSizeLimit()
        {
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
            ::sigaction(SIGXFSZ, &m_handler, nullptr);
        }

    private:
        rlimit m_limit = {};
        struct sigaction m_handler = {};
    };

    // The size of the largest of the library's files: itself and its log or journal.
    static qint64 largestFileBeside(const QString& library)
    {
        qint64 largest = 0;
        // A file that does not exist has size 0, so only existing files count.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")})
            largest = std::max(largest, QFileInfo(library + suffix).size());
        return largest;
    }

    // Empty between tests; init builds it and cleanup drops it.
    std::optional<StoreFixture> m_store;
    // Ids of Home and Work, used to name tree nodes and to query their document counts.
    qint64 m_home = 0;
    qint64 m_work = 0;
};

QTEST_MAIN(TestStoreRepository)
#include "test_store_repository.moc"
