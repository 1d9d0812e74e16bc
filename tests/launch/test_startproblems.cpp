#include "app/Frm_Config.h"
#include "app/ProgramStart.h"
#include "app/core/LanguageStrings.h"
#include "launch/MainWindowHost.h"
#include "launch/ProgramLaunch.h"
#include "mainwindow/core/Commands.h"
#include "mainwindow/shell/Frm_Main.h"
#include "store/Connection.h"
#include "store/Library.h"
#include "store/sqlite/ScopedConnection.h"
#include "support/AsUnprivilegedUser.h"
#include "support/TempHome.h"
#include "support/library/SampleLibrary.h"
#include "support/ui/ScriptedPrompter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTextEdit>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace app;

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file of a folder with its bytes: what a start must leave as it found.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, readBytes(QDir(folder).filePath(name)));
    return files;
}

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

// The program's folder with a small library in it, in English.
void prepareHome(const TempHome& home, SampleLibraryInfo* info = nullptr)
{
    SampleLibraryOptions options;
    options.documents = 12;
    options.bigClasses = 2;
    options.smallClassesPerBig = 2;
    options.attachments = 0;
    options.bodyMinBytes = 200;
    options.bodyMaxBytes = 400;
    QString error;
    QVERIFY(QDir().mkpath(home.filePath("data")));
    QVERIFY2(buildSampleLibrary(home.filePath("data/Ravelo.db"), options, info, &error), qPrintable(error));
    writeText(home.filePath("Config.ini"), "[Page]\nLANGUAGE=English\n");
}

// Runs SQL on a library as another program would, without anything the program adds when it opens one.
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

// A change typed into the first document and Save: what a person does first in a library.
void editAndSave(ProgramLaunch& launch, const SampleLibraryInfo& info)
{
    mainwindow::Frm_Main& window = launch.mainWindow()->window();
    QVERIFY(window.openDocumentById(info.firstCodeId.text()));
    auto* body = window.findChild<QTextEdit*>(QStringLiteral("Txt_Content"));
    QVERIFY(body);
    body->setFocus();
    QTest::keyClicks(body, QStringLiteral("changed "));
    QVERIFY(window.commands().run(mainwindow::Command::Save));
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
        prepareHome(home);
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
        const auto before = snapshot(home.filePath("data"));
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
        // Another library is offered: the settings, with the path to change selected.
        Frm_Config* settings = launch.programStart().settingsDialog();
        QVERIFY(settings && settings->isVisible());
        auto* box = settings->findChild<QLineEdit*>("Txt_NowDataBase");
        QCOMPARE(box->selectedText(), box->text());
        QVERIFY(!launch.mainWindow());
        // The file as it was, and nothing beside it; the error log says what was found.
        QMap<QString, QByteArray> after = snapshot(home.filePath("data"));
        const QByteArray log = after.take("ErrorLog.log");
        QCOMPARE(after, before);
        QVERIFY2(QString::fromUtf8(log).contains(path), log.constData());
    }

    void readOnlyDataFolderIsSaidSo()
    {
        TempHome home;
        SampleLibraryInfo info;
        prepareHome(home, &info);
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
        const auto before = snapshot(data);

        ScriptedPrompter prompter;
        prompter.answer(controls::MsgAnswer::Ok);
        prompter.answer(controls::MsgAnswer::Ok);
        {
            AsUnprivilegedUser user;
            if (!user.ok())
                QSKIP("cannot run as an unprivileged user");
            ProgramLaunch launch;
            QVERIFY(!launch.start());
            QVERIFY(launch.mainWindow());
            QCOMPARE(prompter.messages().size(), 1);
            const QString notice = prompter.messages().at(0).text;
            QVERIFY2(notice.contains("read-only"), qPrintable(notice));
            QVERIFY2(notice.contains(QDir::toNativeSeparators(data)), qPrintable(notice));

            editAndSave(launch, info);
            QCOMPARE(prompter.messages().size(), 2);
            const QString refusal = prompter.messages().at(1).text;
            QVERIFY2(refusal.contains("read-only"), qPrintable(refusal));
            QVERIFY2(!refusal.contains("unable to open database file"), qPrintable(refusal));
        }
        store::MainConnection::close();
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0755) == 0);
        QCOMPARE(snapshot(data), before);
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
        prepareHome(home, &info);
        const QString path = home.filePath("data/Ravelo.db");
        alterLibrary(path, sql);
        const auto before = snapshot(home.filePath("data"));
        ScriptedPrompter prompter;
        prompter.answer(controls::MsgAnswer::Ok);
        prompter.answer(controls::MsgAnswer::Ok);
        {
            ProgramLaunch launch;
            QVERIFY(!launch.start());
            QVERIFY(launch.mainWindow());
            QCOMPARE(prompter.messages().size(), 1);
            const QString notice = prompter.messages().at(0).text;
            QVERIFY2(notice.contains("newer version"), qPrintable(notice));
            QVERIFY2(notice.contains(path), qPrintable(notice));
            QVERIFY2(notice.contains("read-only"), qPrintable(notice));

            editAndSave(launch, info);
            QCOMPARE(prompter.messages().size(), 2);
            const QString refusal = prompter.messages().at(1).text;
            QVERIFY2(refusal.contains("read-only"), qPrintable(refusal));
            QVERIFY2(!refusal.contains("readonly database"), qPrintable(refusal));
        }
        store::MainConnection::close();
        QMap<QString, QByteArray> after = snapshot(home.filePath("data"));
        after.remove("ErrorLog.log");
        QCOMPARE(after, before);
    }
};

QTEST_MAIN(TestStartProblems)
#include "test_startproblems.moc"
