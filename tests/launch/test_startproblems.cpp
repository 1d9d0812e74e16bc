#include "LaunchedProgram.h"
#include "app/core/SettingsNotice.h"
#include "store/Library.h"
#include "store/sqlite/ScopedConnection.h"
#include "support/AsUnprivilegedUser.h"
#include "support/FolderSnapshot.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTextEdit>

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

// What a start on a library opened read-only says, then what a change typed into the first document and saved
// meets: what a person does first in a library.
QStringList startAndSave(const SampleLibraryInfo& info)
{
    ScriptedPrompter prompter;
    prompter.answer(controls::MsgAnswer::Ok);
    prompter.answer(controls::MsgAnswer::Ok);
    ProgramLaunch launch;
    if (launch.start() || !launch.mainWindow())
        return {};
    mainwindow::Frm_Main& window = launch.mainWindow()->window();
    if (prompter.messages().size() != 1 || !window.openDocumentById(info.firstCodeId.text()))
        return {};
    auto* body = window.findChild<QTextEdit*>(QStringLiteral("Txt_Content"));
    body->setFocus();
    QTest::keyClicks(body, QStringLiteral("changed "));
    window.commands().run(mainwindow::Command::Save);
    QStringList texts;
    for (const controls::MsgRequest& message : prompter.messages())
        texts << message.text;
    return texts;
}

} // namespace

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
            messages = startAndSave(info);
            store::MainConnection::close();
        }
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0755) == 0);

        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages.at(0).contains("read-only"), qPrintable(messages.at(0)));
        QVERIFY2(messages.at(0).contains(QDir::toNativeSeparators(data)), qPrintable(messages.at(0)));
        QVERIFY2(messages.at(1).contains("read-only"), qPrintable(messages.at(1)));
        QVERIFY2(!messages.at(1).contains("unable to open database file"), qPrintable(messages.at(1)));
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
        QString settingsNotice;
        QString notice;
        QString refusal;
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
            for (int box = 0; box < 3; ++box)
                prompter.answer(controls::MsgAnswer::Ok);
            ProgramLaunch launch;
            const std::optional<int> ended = launch.start();
            for (const controls::MsgRequest& message : prompter.messages())
                messages << message.text;
            QVERIFY2(!ended && launch.mainWindow(), qPrintable(messages.join(" | ")));
            mainwindow::Frm_Main& window = launch.mainWindow()->window();
            QVERIFY(window.isVisible());
            const QTreeWidgetItem* root = window.browse().tree().itemForKey(store::rootNodeKey());
            rootIconShown = root && !root->icon(0).isNull();
            QVERIFY(window.openDocumentById(info.firstCodeId.text()));
            auto* body = window.findChild<QTextEdit*>(QStringLiteral("Txt_Content"));
            body->setFocus();
            QTest::keyClicks(body, QStringLiteral("changed "));
            window.commands().run(mainwindow::Command::Save);
            messages.clear();
            for (const controls::MsgRequest& message : prompter.messages())
                messages << message.text;
            // In the language of the start.
            settingsNotice = unwritableSettingsText(home.filePath("Config.ini"), {ini::IniError::ReadOnly, {}});
            notice = readOnlyLibraryNotice(home.filePath("data/Ravelo.db"), LibraryAccess::FolderReadOnly, {});
            refusal = LS(Str::Msg_LibraryReadOnly);
            store::MainConnection::close();
        }
        QVERIFY(::chmod(QFile::encodeName(home.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0755) == 0);

        // Joined, so that a failure shows them. Settings that may not be written are said once, at the start.
        QStringList expected{notice, refusal};
        if (!settingsWritable)
            expected.prepend(settingsNotice);
        QCOMPARE(messages.join("\n--\n"), expected.join("\n--\n"));
        QCOMPARE(rootIconShown, temporaryWritable);
        QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), beforeEntries);
        QCOMPARE(folderSnapshot(data), before);
        if (!settingsWritable)
            QCOMPARE(fileBytes(home.filePath("Config.ini")), settingsBefore);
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

        const QStringList messages = startAndSave(info);
        store::MainConnection::close();

        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages.at(0).contains("newer version"), qPrintable(messages.at(0)));
        QVERIFY2(messages.at(0).contains(path), qPrintable(messages.at(0)));
        QVERIFY2(messages.at(0).contains("read-only"), qPrintable(messages.at(0)));
        QVERIFY2(messages.at(1).contains("read-only"), qPrintable(messages.at(1)));
        QVERIFY2(!messages.at(1).contains("readonly database"), qPrintable(messages.at(1)));
        QMap<QString, QByteArray> after = folderSnapshot(home.filePath("data"));
        after.remove("ErrorLog.log");
        QCOMPARE(after, before);
    }
};

QTEST_MAIN(TestStartProblems)
#include "test_startproblems.moc"
