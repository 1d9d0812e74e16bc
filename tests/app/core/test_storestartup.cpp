/*
 * Runs RunStartup on real library files through StoreStartup and StoreDatabaseSteps, with
 * QuietHooks leaving the windows out. Each case builds a Start whose run() gives every start a new
 * store::Library and ConfigInfo, so what one run sees comes only from files. Cases usually run
 * once to create the library, then change the file through execute() or setLogin and run again.
 * The SaveLogin cases cover storing, clearing, a full disk and a read-only library, hashing with
 * the smallest libsodium limits so they stay fast.
 */
#include "app/core/ConfigForm.h"
#include "app/core/ConfigInfo.h"
#include "app/core/PasswordHash.h"
#include "app/core/Startup.h"
#include "app/core/StoreDatabaseSteps.h"
#include "app/core/StoreStartup.h"
#include "store/Library.h"
#include "support/FullDisk.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <sodium.h>

using namespace app;

namespace {

// Only the splash and runtime-file hooks are overridden; the claim and made-notice hooks keep
// StartupHooks' own behaviour.
class QuietHooks final : public StartupHooks
{
public:
    void showSplash() override {}
    RuntimeFilesStatus writeRuntimeFiles() override { return {}; }
};

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs statements on a database file beside the program's connection, as another program would.
void execute(const QString& path, const QStringList& statements, const QVariantList& values = {})
{
    {
        // A named connection of its own, separate from the library's. The inner scope ends the db
        // handle before removeDatabase, which otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "by hand");
        db.setDatabaseName(path);
        // A failed QVERIFY marks the test failed and returns from this helper only.
        QVERIFY(db.open());
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            QVERIFY2(q.prepare(sql), qPrintable(sql));
            // Every value is bound to each statement that contains '?', in order, so values apply
            // to all such statements alike.
            for (const QVariant& value : values)
                if (sql.contains('?'))
                    q.addBindValue(value);
            QVERIFY2(q.exec(), qPrintable(sql));
        }
    }
    QSqlDatabase::removeDatabase("by hand");
}

} // namespace

Q_DECLARE_METATYPE(app::StartupNext)

// The start on real database files: the store's side of each branch.
class TestStoreStartup final : public QObject
{
    Q_OBJECT

private:
    struct Start
    {
        TempHome home;
        StoreDatabaseSteps steps;
        QuietHooks hooks;

        // The library path a first start creates in this home folder.
        QString db() const { return home.filePath("data/Ravelo.db"); }
        // One start of the program in this folder, on a library of its own.
        StartupPlan run()
        {
            store::Library library;
            StoreStartup store(library);
            ConfigInfo config;
            return RunStartup(config, steps, store, hooks);
        }
        // Writes the login fields through a library of its own, closed at the end of the scope so
        // the next run reads the change.
        void setLogin(const std::optional<QString>& tempAdd, const QString& tempShow)
        {
            store::Library library;
            QVERIFY(library.open(db()).ok());
            StoreStartup store(library);
            QVERIFY(store.updateLogin(tempAdd, tempShow).ok());
        }
    };

private Q_SLOTS:
    void firstStartCreatesTheLibraryAndNeverAsks()
    {
        Start start;
        const StartupPlan plan = start.run();
        QCOMPARE(plan.next, StartupNext::MainWindow);
        QVERIFY(plan.config.firstStart && plan.config.databaseCreated);
        QCOMPARE(plan.userName, QStringLiteral("Ravelo"));
        QCOMPARE(plan.rootIcon, QStringLiteral("Home.ico"));
        QVERIFY(!plan.rebuildSearchTexts);
        // The default owner row never asks for the password, even when told to.
        start.setLogin(std::nullopt, "1");
        QCOMPARE(start.run().next, StartupNext::MainWindow);
    }

    void storedPassword_data()
    {
        QTest::addColumn<QString>("show");
        QTest::addColumn<StartupNext>("next");
        QTest::newRow("temp_show 1") << "1" << StartupNext::Login;
        QTest::newRow("temp_show 0") << "0" << StartupNext::MainWindow;
    }

    void storedPassword()
    {
        QFETCH(QString, show);
        QFETCH(StartupNext, next);
        Start start;
        start.run();
        // Smallest limits keep the hashing fast; a failed hash gives an empty string.
        const QString hash =
            PasswordHash::hash("pw", crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN).value_or(QString());
        start.setLogin(hash, show);
        const StartupPlan plan = start.run();
        QCOMPARE(plan.next, next);
        QCOMPARE(plan.storedPassword, next == StartupNext::Login ? hash : QString());
    }

    void unusableDatabaseIsNotOpened()
    {
        Start start;
        start.run();
        QFile file(start.db());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a database at all, just some text that is long enough to be read");
        file.close();
        const StartupPlan plan = start.run();
        QCOMPARE(plan.next, StartupNext::SettingsDialog);
        // The text is still at the start of the file, so the start neither rewrote nor replaced
        // it.
        QCOMPARE(readBytes(start.db()).left(10), QByteArray("not a data"));
    }

    void olderFileTableIsUpgraded()
    {
        Start start;
        start.run();
        // Recreates tab_file in its older layout, without the file_type column the inserts below
        // use.
        execute(start.db(), {"DROP TABLE tab_file",
                             "CREATE TABLE tab_file (file_id INTEGER PRIMARY KEY, code_id TEXT, file_name TEXT, "
                             "file_cont BLOB, file_size TEXT, file_date TEXT, file_path TEXT)"});
        StartupPlan plan = start.run();
        QCOMPARE(plan.next, StartupNext::MainWindow);
        QVERIFY(plan.icons.upgraded);
        // Upgraded for good: the icons are restored from the next start on.
        execute(start.db(), {"INSERT INTO tab_file (file_name, file_cont, file_type) VALUES ('kept.ico', ?, 3)"},
                {QByteArray("kept")});
        plan = start.run();
        QVERIFY(!plan.icons.upgraded);
        QCOMPARE(plan.icons.written, QStringList{"kept.ico"});
    }

    void storedIconsOverwriteAndHostileNamesAreRefused()
    {
        Start start;
        start.run();
        QFile existing(start.home.filePath("data/ico/book.ico"));
        QVERIFY(existing.open(QIODevice::WriteOnly | QIODevice::Truncate));
        existing.write("drawn");
        existing.close();
        // The third row has file_type 0 and is neither written nor refused; only the first two are
        // treated as icons.
        execute(start.db(),
                {"INSERT INTO tab_file (file_name, file_cont, file_type) VALUES ('book.ico', x'73746f726564', 3)",
                 "INSERT INTO tab_file (file_name, file_cont, file_type) VALUES ('../../escape.ico', x'00', 3)",
                 "INSERT INTO tab_file (file_name, file_cont, file_type) VALUES ('note.ico', x'00', 0)"});

        const StartupPlan plan = start.run();

        QCOMPARE(plan.icons.written, QStringList{"book.ico"});
        QCOMPARE(plan.icons.refused, QStringList{"../../escape.ico"});
        QCOMPARE(readBytes(start.home.filePath("data/ico/book.ico")), QByteArray("stored"));
        QVERIFY(!QFile::exists(start.home.filePath("escape.ico")));
        // The refused name climbs two levels, so the parent of the home folder is checked as well.
        QVERIFY(!QFile::exists(QDir(start.home.path()).absoluteFilePath("../escape.ico")));
    }

    void missingSearchTextsAreLeftToTheRebuild()
    {
        Start start;
        start.run();
        // A document written without its search text.
        execute(start.db(), {"INSERT INTO Code_Info (Code_ID, Class_ID, SmallClass_ID, Code_Title, Code_Content) "
                             "VALUES ('20240101000000', 1, 1, 'written elsewhere', '{\\rtf1 body}')"});
        const StartupPlan plan = start.run();
        QCOMPARE(plan.next, StartupNext::MainWindow);
        QVERIFY(plan.rebuildSearchTexts);
    }

    void loginIsStoredAndCleared()
    {
        Start start;
        start.run();
        store::Library library;
        QVERIFY(library.open(start.db()).ok());
        StoreStartup store(library);
        ConfigFormValues values;
        values.loginRequired = true;
        values.password = "it's mine";
        const auto cheap = [](const QString& password) {
            return PasswordHash::hash(password, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        };
        // The hash function is injected, so the cheap one stands in for the slower default.
        QVERIFY(SaveLogin(values, store.readOwnerRow().value(), store, cheap).ok());
        std::optional<OwnerRow> row = store.readOwnerRow().value();
        QCOMPARE(row->tempShow, std::optional<QString>("1"));
        QVERIFY(PasswordHash::verify(row->tempAdd.value_or(QString()), "it's mine"));

        values.loginRequired = false;
        // Turning the login off sets the show flag to "0" and removes the stored hash, while the
        // user name is kept.
        QVERIFY(SaveLogin(values, row, store, cheap).ok());
        row = store.readOwnerRow().value();
        QCOMPARE(row->tempShow, std::optional<QString>("0"));
        QVERIFY(!row->tempAdd);
        QCOMPARE(row->userName, QStringLiteral("Ravelo"));
    }

    // A library whose disk is full cannot take a new login: that is told apart from other failures, so that the
    // person is told so in their own language, and the library stays as it was.
    void loginOnAFullDisk()
    {
        Start start;
        start.run();
        QTemporaryDir folder;
        // Limits the folder to 1 unit of space, and skips when that limit is not a real file
        // system.
        FullDisk disk(folder.path(), 1);
        if (!disk.isFileSystem())
            QSKIP("a file-size limit makes SQLite's write fail with an I/O error, not a full disk");
        const QString db = folder.filePath("Ravelo.db");
        QVERIFY(QFile::copy(start.db(), db));
        std::optional<OwnerRow> row;
        {
            store::Library library;
            QVERIFY(library.open(db).ok());
            StoreStartup store(library);
            row = store.readOwnerRow().value();
            QVERIFY(disk.fill());
            ConfigFormValues values;
            values.loginRequired = true;
            values.password = "it's mine";
            // A fixed 200-character hash makes the write need room, whatever real hashing would
            // yield.
            const ConfigStatus saved = SaveLogin(values, row, store, [](const QString&) {
                return std::optional<QString>(QString(200, QLatin1Char('h')));
            });
            QVERIFY2(saved.kind() == ConfigRefusal::LibraryFull,
                     qPrintable(QStringLiteral("%1 (%2)").arg(saved.errorText()).arg(saved.error().code)));
            QCOMPARE(refusalMessage(saved.kind()), Str::Msg_LoginNotSavedDiskFull);
        }
        // The first library is closed by now; reopening read only shows what reached the file.
        store::Library library;
        QVERIFY(library.open(db, store::Library::OpenMode::ReadOnly).ok());
        const std::optional<OwnerRow> after = StoreStartup(library).readOwnerRow().value();
        QVERIFY(row && after);
        QCOMPARE(after->tempShow, row->tempShow);
        QCOMPARE(after->tempAdd, row->tempAdd);
    }

    // In a library open to be read only, settings that leave the login as it is are kept; a change of the
    // login is refused as such, and the file stays as it was.
    void loginInALibraryOpenToBeRead()
    {
        Start start;
        start.run();
        start.setLogin(std::nullopt, QStringLiteral("0"));
        const QByteArray before = readBytes(start.db());
        store::Library library;
        QVERIFY(library.open(start.db(), store::Library::OpenMode::ReadOnly).ok());
        StoreStartup store(library);
        const auto cheap = [](const QString& password) {
            return PasswordHash::hash(password, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        };
        const std::optional<OwnerRow> row = store.readOwnerRow().value();
        ConfigFormValues values;
        values.loginRequired = false;
        // The login is already off ("0", no hash), so this changes nothing and is accepted despite
        // the read-only library.
        QVERIFY(SaveLogin(values, row, store, cheap).ok());

        values.loginRequired = true;
        values.password = "it's mine";
        const ConfigStatus saved = SaveLogin(values, row, store, cheap);
        QCOMPARE(saved.kind(), ConfigRefusal::LibraryReadOnly);
        QCOMPARE(refusalMessage(saved.kind()), Str::Msg_LibraryReadOnly);
        // Closed before the bytes are compared, so nothing is held open while the file is read.
        library.close();
        QCOMPARE(readBytes(start.db()), before);
    }
};

QTEST_GUILESS_MAIN(TestStoreStartup)
#include "test_storestartup.moc"
