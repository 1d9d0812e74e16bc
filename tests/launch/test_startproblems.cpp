#include "LaunchedProgram.h"
#include "app/FatalError.h"
#include "app/core/LibraryLock.h"
#include "app/core/SettingsNotice.h"
#include "documents/attachments/DesktopOpener.h"
#include "documents/attachments/FraFile.h"
#include "documents/attachments/core/StoreAttachmentRepository.h"
#include "store/Library.h"
#include "store/sqlite/ScopedConnection.h"
#include "support/AsUnprivilegedUser.h"
#include "support/FolderSnapshot.h"
#include "support/ui/FakeDesktopOpener.h"

#include <QBuffer>
#include <QClipboard>
#include <QDirIterator>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTextEdit>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace app;

namespace {

// Bytes that look like nothing, the same every run.
QByteArray noise(int size)
{
    QByteArray bytes(size, '\0');
    quint32 state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 16);
    }
    return bytes;
}

// Runs SQL on a library as another version of the program would, without what this one adds when it opens one.
void alterLibrary(const QString& path, const QString& sql)
{
    store::Library other;
    QVERIFY(other.open(path, store::Library::OpenMode::Worker));
    QSqlQuery q(other.connection()->database());
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

// Hands the whole folder to the unprivileged user the test runs the program as.
void giveToNobody(const QString& folder)
{
    QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        QVERIFY(::chown(QFile::encodeName(it.next()).constData(), 65534, 65534) == 0);
}

// What a person does first in a library: opens the first document, types into it, starts a new one, pastes,
// saves and quits.
struct ChangeAttempt
{
    bool readOnlyBeforeTyping = false; // the body, as it opened
    bool bodyKept = false;             // what was typed, pasted or started did not reach it
    QStringList messages;              // everything said and asked, from the start to the quit
};

ChangeAttempt tryToChange(ProgramLaunch& launch, ScriptedPrompter& prompter, const SampleLibraryInfo& info)
{
    ChangeAttempt attempt;
    const auto said = [&prompter] {
        QStringList texts;
        for (const controls::MsgRequest& message : prompter.messages())
            texts << message.text;
        return texts;
    };
    mainwindow::Frm_Main& window = launch.mainWindow()->window();
    if (!window.openDocumentById(info.firstCodeId.text())) {
        attempt.messages = said();
        return attempt;
    }
    auto* body = window.findChild<QTextEdit*>(QStringLiteral("Txt_Content"));
    attempt.readOnlyBeforeTyping = body->isReadOnly();
    const QString opened = body->toHtml();
    body->setFocus();
    QTest::keyClicks(body, QStringLiteral("changed "));
    window.commands().run(mainwindow::Command::New);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    window.commands().run(mainwindow::Command::Paste);
    window.commands().run(mainwindow::Command::Save);
    attempt.bodyKept = body->toHtml() == opened;
    prompter.answer(controls::MsgAnswer::Yes);
    window.commands().run(mainwindow::Command::Exit);
    attempt.messages = said();
    return attempt;
}

// What a start on a library opened read-only says, then what a person's first changes meet: the editor is
// read-only before anything is typed, every change is refused in the library's words, and the quit asks only
// whether to quit, since nothing can be unsaved.
QStringList startAndTryToChange(const SampleLibraryInfo& info)
{
    ScriptedPrompter prompter;
    ProgramLaunch launch;
    if (launch.start() || !launch.mainWindow() || prompter.messages().size() != 1)
        return {};
    const ChangeAttempt attempt = tryToChange(launch, prompter, info);
    if (!attempt.readOnlyBeforeTyping || !attempt.bodyKept)
        return {};
    return attempt.messages;
}

// What the first changes tried in a library opened read-only meet after its notice: New, Paste and Save are
// refused in the library's words, and the quit asks only whether to quit.
QStringList refusalsThenQuit()
{
    const QString refusal = LS(Str::Msg_LibraryReadOnly);
    return {refusal, refusal, refusal, LS(Str::Msg_ConfirmExit)};
}

} // namespace

Q_DECLARE_METATYPE(app::ClaimOutcome)

// Starts over a library or settings file that is damaged, read-only or of a newer version: the person is told
// what is wrong, and nothing of theirs is lost or changed.
class TestStartProblems final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        store::MainConnection::close();
        LoadLanguage(QStringLiteral("ENGLISH"));
    }

    void damagedLibraryIsNamedAndLeftAlone_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("truncated") << "truncated"
                                   << "damaged";
        QTest::newRow("random bytes") << "random"
                                      << "not a database";
        QTest::newRow("zero length") << "empty"
                                     << "empty";
    }

    void damagedLibraryIsNamedAndLeftAlone()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        TempHome home;
        prepareSmallLibrary(home, "English", nullptr);
        const QString path = home.filePath("data/Ravelo.db");
        {
            QFile file(path);
            if (damage == "truncated") {
                QVERIFY(file.resize(file.size() / 3));
            } else {
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                if (damage == "random")
                    file.write(noise(64 * 1024));
            }
        }
        const auto before = folderSnapshot(home.filePath("data"));
        ScriptedPrompter prompter;
        prompter.answer(controls::MsgAnswer::Ok);
        ProgramLaunch launch;

        QCOMPARE(launch.start(), std::nullopt);

        QCOMPARE(prompter.messages().size(), 1);
        const QString text = prompter.messages().at(0).text;
        QVERIFY2(text != LS(Str::Msg_DataBaseInvalid), qPrintable(text));
        QVERIFY2(text.contains(path), qPrintable(text));
        QVERIFY2(text.contains("not a usable library"), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        verifyAnotherLibraryOffered(launch);
        // The file as it was, and nothing beside it; the error log says what was found.
        QMap<QString, QByteArray> after = folderSnapshot(home.filePath("data"));
        const QByteArray log = after.take("ErrorLog.log");
        QCOMPARE(after, before);
        QVERIFY2(QString::fromUtf8(log).contains(path), log.constData());
    }

    void readOnlyDataFolderIsSaidSo()
    {
        TempHome home;
        SampleLibraryInfo info;
        prepareSmallLibrary(home, "English", &info);
        {
            // A start as usual fills the data folder first.
            ScriptedPrompter prompter;
            ProgramLaunch launch;
            QVERIFY(!launch.start());
            QVERIFY(launch.mainWindow());
        }
        store::MainConnection::close();
        const QString data = home.filePath("data");
        giveToNobody(home.path());
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0555) == 0);
        const auto before = folderSnapshot(data);

        QStringList messages;
        {
            AsUnprivilegedUser user;
            if (!user.ok())
                QSKIP("cannot run as an unprivileged user");
            messages = startAndTryToChange(info);
            store::MainConnection::close();
        }
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0755) == 0);

        QCOMPARE(messages.size(), 5);
        QVERIFY2(messages.at(0).contains("read-only"), qPrintable(messages.at(0)));
        QVERIFY2(messages.at(0).contains(QDir::toNativeSeparators(data)), qPrintable(messages.at(0)));
        QCOMPARE(messages.mid(1).join("\n--\n"), refusalsThenQuit().join("\n--\n"));
        QCOMPARE(folderSnapshot(data), before);
    }

    // The library in its usual place, on a mount that may only be read: data/ holds the library file and nothing
    // else, and no folder can be made in it. Config.ini beside it is filled at this start, or may not be written
    // either (it was filled by an earlier start).
    void dataFolderOnReadOnlyMountOpensReadOnly_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<bool>("settingsWritable");
        QTest::addColumn<bool>("temporaryWritable");
        for (const char* language : {"English", "GB2312"}) {
            QTest::addRow("%s, settings written at this start", language) << QByteArray(language) << true << true;
            QTest::addRow("%s, settings read-only too", language) << QByteArray(language) << false << true;
        }
        // Nowhere to put the icons: the tree goes without them.
        QTest::newRow("English, no temporary folder either") << QByteArray("English") << true << false;
    }

    void dataFolderOnReadOnlyMountOpensReadOnly()
    {
        QFETCH(QByteArray, language);
        QFETCH(bool, settingsWritable);
        QFETCH(bool, temporaryWritable);
        TempHome home;
        SampleLibraryInfo info;
        prepareSmallLibrary(home, language, &info);
        const QString data = home.filePath("data");
        if (!settingsWritable) {
            {
                ScriptedPrompter prompter;
                ProgramLaunch launch;
                QVERIFY(!launch.start());
            }
            store::MainConnection::close();
            for (const QString& entry : QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
                if (entry != "Ravelo.db")
                    QVERIFY(QFileInfo(data + "/" + entry).isDir() ? QDir(data + "/" + entry).removeRecursively()
                                                                  : QFile::remove(data + "/" + entry));
            }
        }
        giveToNobody(home.path());
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0555) == 0);
        QVERIFY(::chmod(QFile::encodeName(home.filePath("data/Ravelo.db")).constData(), 0444) == 0);
        if (!settingsWritable) {
            QVERIFY(::chmod(QFile::encodeName(home.filePath("Config.ini")).constData(), 0444) == 0);
            QVERIFY(::chmod(QFile::encodeName(home.path()).constData(), 0555) == 0);
        }
        const QStringList beforeEntries = QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const auto before = folderSnapshot(data);
        const QByteArray settingsBefore = fileBytes(home.filePath("Config.ini"));

        QStringList messages;
        QStringList expected;
        QString settingsNotice;
        bool rootIconShown = false;
        const QByteArray temporary = qgetenv("TMPDIR");
        const auto restoreTemporary = qScopeGuard([&temporary] {
            if (temporary.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", temporary);
        });
        if (!temporaryWritable) {
            QVERIFY(QDir().mkpath(home.filePath("temporary")));
            QVERIFY(::chmod(QFile::encodeName(home.filePath("temporary")).constData(), 0555) == 0);
            qputenv("TMPDIR", QFile::encodeName(home.filePath("temporary")));
        }
        {
            AsUnprivilegedUser user;
            if (!user.ok())
                QSKIP("cannot run as an unprivileged user");
            ScriptedPrompter prompter;
            ProgramLaunch launch;
            const std::optional<int> ended = launch.start();
            for (const controls::MsgRequest& message : prompter.messages())
                messages << message.text;
            QVERIFY2(!ended && launch.mainWindow(), qPrintable(messages.join(" | ")));
            mainwindow::Frm_Main& window = launch.mainWindow()->window();
            QVERIFY(window.isVisible());
            const QTreeWidgetItem* root = window.browse().tree().itemForKey(store::rootNodeKey());
            rootIconShown = root && !root->icon(0).isNull();
            // In the language of the start.
            settingsNotice = unwritableSettingsText(home.filePath("Config.ini"), {ini::IniError::ReadOnly, {}});
            expected =
                QStringList{readOnlyLibraryNotice(home.filePath("data/Ravelo.db"), LibraryAccess::FolderReadOnly, {})} +
                refusalsThenQuit();
            const ChangeAttempt attempt = tryToChange(launch, prompter, info);
            QVERIFY(attempt.readOnlyBeforeTyping);
            QVERIFY(attempt.bodyKept);
            messages = attempt.messages;
            store::MainConnection::close();
        }
        QVERIFY(::chmod(QFile::encodeName(home.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0755) == 0);

        // Joined, so that a failure shows them. Settings that may not be written are said once, at the start.
        if (!settingsWritable)
            expected.prepend(settingsNotice);
        QCOMPARE(messages.join("\n--\n"), expected.join("\n--\n"));
        QCOMPARE(rootIconShown, temporaryWritable);
        QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), beforeEntries);
        QCOMPARE(folderSnapshot(data), before);
        if (!settingsWritable)
            QCOMPARE(fileBytes(home.filePath("Config.ini")), settingsBefore);
    }

    // With data/ on a mount that may only be read, a stored attachment is written out for opening into the
    // private folder that stands in for data/temp, and opens from there as it is stored.
    void anAttachmentOpensFromTheStandInForTheDataFolder()
    {
        TempHome home;
        SampleLibraryInfo info;
        prepareSmallLibrary(home, "English", &info);
        FakeDesktopOpener desktop(home.path());
        const QString temporary = home.filePath("temporary");
        QVERIFY(QDir().mkpath(temporary));
        const QString data = home.filePath("data");
        giveToNobody(home.path());
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0555) == 0);
        const auto before = folderSnapshot(data);
        const QByteArray previousTemporary = qgetenv("TMPDIR");
        const auto restoreTemporary = qScopeGuard([&previousTemporary] {
            if (previousTemporary.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", previousTemporary);
        });
        qputenv("TMPDIR", QFile::encodeName(temporary));

        QStringList messages;
        QByteArray copied;
        QByteArray stored;
        QString name;
        {
            AsUnprivilegedUser user;
            if (!user.ok())
                QSKIP("cannot run as an unprivileged user");
            ScriptedPrompter prompter;
            ProgramLaunch launch;
            QVERIFY(!launch.start() && launch.mainWindow());
            mainwindow::Frm_Main& window = launch.mainWindow()->window();
            QVERIFY(window.openDocumentById(info.firstCodeId.text()));
            auto* rows = window.findChild<QTreeWidget*>(QStringLiteral("LVF"));
            QCOMPARE(rows->topLevelItemCount(), 1);
            rows->setCurrentItem(rows->topLevelItem(0));
            window.attachmentPanel().CMD_File_Open_Click();
            for (const controls::MsgRequest& message : prompter.messages())
                messages << message.text;
            if (desktop.opened().size() == 1)
                copied = fileBytes(desktop.opened().first());
            const auto attached = documents::StoreAttachmentRepository().rowsOf(info.firstCodeId.text());
            QVERIFY(attached && attached->size() == 1);
            name = attached->first().file_name;
            QBuffer contents(&stored);
            QVERIFY(contents.open(QIODevice::WriteOnly));
            QVERIFY(documents::StoreAttachmentRepository().readContents(attached->first().file_id, contents));
            store::MainConnection::close();
        }
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0755) == 0);

        const QStringList standIns = QDir(temporary).entryList({"ravelo-*"}, QDir::Dirs);
        QCOMPARE(standIns.size(), 1);
        QCOMPARE(desktop.opened(), QStringList{QDir(temporary).filePath(standIns.first() + "/data/temp/" + name)});
        QVERIFY(!stored.isEmpty());
        QCOMPARE(copied, stored);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(1), documents::DesktopOpener::doneEditingText(name));
        QCOMPARE(folderSnapshot(data), before);
    }

    void newerLibraryOpensReadOnly_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("higher user_version") << "PRAGMA user_version = 1";
        QTest::newRow("unknown table") << "CREATE TABLE Code_Rating (Code_ID TEXT PRIMARY KEY, Stars INTEGER)";
        QTest::newRow("unknown column") << "ALTER TABLE Code_Info ADD COLUMN Code_Stars INTEGER";
    }

    void newerLibraryOpensReadOnly()
    {
        QFETCH(QString, sql);
        TempHome home;
        SampleLibraryInfo info;
        prepareSmallLibrary(home, "English", &info);
        const QString path = home.filePath("data/Ravelo.db");
        alterLibrary(path, sql);
        const auto before = folderSnapshot(home.filePath("data"));

        const QStringList messages = startAndTryToChange(info);
        store::MainConnection::close();

        QCOMPARE(messages.size(), 5);
        QVERIFY2(messages.at(0).contains("newer version"), qPrintable(messages.at(0)));
        QVERIFY2(messages.at(0).contains(path), qPrintable(messages.at(0)));
        QVERIFY2(messages.at(0).contains("read-only"), qPrintable(messages.at(0)));
        QCOMPARE(messages.mid(1).join("\n--\n"), refusalsThenQuit().join("\n--\n"));
        QMap<QString, QByteArray> after = folderSnapshot(home.filePath("data"));
        after.remove("ErrorLog.log");
        QCOMPARE(after, before);
    }

    void aLibraryOpenElsewhereIsSaidAndLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<ClaimOutcome>("outcome");
        QTest::newRow("English, another user")
            << QByteArray("English") << "another user" << ClaimOutcome::OpenElsewhere;
        QTest::newRow("Chinese, another user") << QByteArray("GB2312") << "another user" << ClaimOutcome::OpenElsewhere;
        // Beside the library, a lock file that account may not open: the library holds the claim all the same.
        QTest::newRow("English, another user, a lock file it may not open")
            << QByteArray("English") << "another user, lock file" << ClaimOutcome::OpenElsewhere;
        // As from another computer, where only the lock is seen.
        QTest::newRow("English, only its lock seen") << QByteArray("English") << "lock" << ClaimOutcome::OpenElsewhere;
        QTest::newRow("English, does not answer") << QByteArray("English") << "this user" << ClaimOutcome::NoAnswer;
        QTest::newRow("Chinese, does not answer") << QByteArray("GB2312") << "this user" << ClaimOutcome::NoAnswer;
    }

    // Another program has the library open and its window cannot be brought forward: it runs under another account,
    // is seen only by its lock, or does not answer. The start says which library, and that it is open in another
    // window, and ends without opening it.
    void aLibraryOpenElsewhereIsSaidAndLeftAlone()
    {
        QFETCH(QByteArray, language);
        QFETCH(QString, holder);
        QFETCH(ClaimOutcome, outcome);
        if (holder.startsWith("another user") && ::geteuid() != 0)
            QSKIP("only root starts a program as another user");
        TempHome home;
        prepareSmallLibrary(home, language, nullptr);
        const QString library = home.filePath("data/Ravelo.db");
        std::unique_ptr<LibraryLock> lock;
        QProcess other;
        const auto endOther = qScopeGuard([&other] {
            if (other.state() != QProcess::Running)
                return;
            ::kill(pid_t(other.processId()), SIGCONT);
            ::kill(pid_t(other.processId()), SIGTERM);
            if (!other.waitForFinished(60000))
                other.kill();
        });
        if (holder == "lock") {
            lock = std::make_unique<LibraryLock>(QFileInfo(library).canonicalFilePath());
            QCOMPARE(lock->state(), LibraryLock::State::Held);
        } else {
            std::optional<uid_t> account;
            if (holder.startsWith("another user")) {
                account = 65534;
                giveToNobody(home.path());
            }
            if (holder == "another user, lock file") {
                const QString lockFile = LibraryLock::lockPath(library);
                writeText(lockFile, QByteArray());
                QVERIFY(::chmod(QFile::encodeName(lockFile).constData(), 0) == 0);
            }
            startProgram(other, home.path(), account);
            QVERIFY(other.waitForStarted());
            // Up: the lock held and, under this account, the requests taken.
            const QString file = QFileInfo(library).canonicalFilePath();
            const auto up = [&] { return libraryClaimed(file) && (account || listensFor(file)); };
            QVERIFY(QTest::qWaitFor([&] { return up() || other.state() != QProcess::Running; }, 60000));
            QCOMPARE(other.state(), QProcess::Running);
            // Held still while this start runs: what changes beside the library is then this start's doing. Under
            // another account it is not asked anyway; under this one it takes the request and never answers.
            QVERIFY(::kill(pid_t(other.processId()), SIGSTOP) == 0);
        }
        const QString data = home.filePath("data");
        const auto before = folderSnapshot(data);
        ScriptedPrompter prompter;
        prompter.answer(controls::MsgAnswer::Ok);
        ProgramLaunch launch;

        QCOMPARE(launch.start(), std::optional<int>(RaveloApplication::FatalExitCode));

        QCOMPARE(prompter.messages().size(), 1);
        const QString text = prompter.messages().at(0).text;
        QCOMPARE(text, libraryOpenElsewhereText(library, outcome));
        QVERIFY2(text.contains(library), qPrintable(text));
        QCOMPARE(text.startsWith("The library"), language == "English");
        QVERIFY(!launch.mainWindow());
        QVERIFY(!launch.programStart().splash() || !launch.programStart().splash()->isVisible());
        QVERIFY(!store::MainConnection::isOpen());
        QCOMPARE(folderSnapshot(data), before);
    }
};

QTEST_MAIN(TestStartProblems)
#include "test_startproblems.moc"
