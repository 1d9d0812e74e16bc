/*
 * Checks DesktopOpener against a fake desktop opener installed under a temporary home, with a
 * scripted prompter recording any message shown. open hands a URL to the desktop opener and
 * reports whether that succeeded. openAndWait opens a local file and then shows one prompt, and
 * answering that prompt ends the edit. Each test builds TempHome, FakeDesktopOpener and
 * ScriptedPrompter before the DesktopOpener it exercises.
 */
#include "documents/attachments/DesktopOpener.h"

#include "app/core/LanguageStrings.h"
#include "support/TempHome.h"
#include "support/ui/FakeDesktopOpener.h"
#include "support/ui/ScriptedPrompter.h"

#include <QtTest>

using documents::DesktopOpener;

class TestDesktopOpener final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The target goes to the desktop's opener as one argument, whatever characters it holds: no shell reads it.
    void handsTheTargetOverAsOneArgument_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("argument");
        QTest::newRow("web") << QUrl(QStringLiteral("https://example.com/a?b=c")) << "https://example.com/a?b=c";
        // The path holds spaces, a semicolon, $( ), both kinds of quote and a backtick, all of
        // which a shell would act on.
        const QString odd = QStringLiteral("/tmp/a b;$(touch x)'\"`.txt");
        QTest::newRow("file with shell characters") << QUrl::fromLocalFile(odd) << odd;
    }
    void handsTheTargetOverAsOneArgument()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, argument);
        TempHome home;
        FakeDesktopOpener desktop(home.path());
        ScriptedPrompter prompter;
        DesktopOpener opener;
        QVERIFY(opener.open(url));
        // The fake records exactly one argument, equal to the URL text or the local path, and
        // nothing is shown on success.
        QCOMPARE(desktop.opened(), QStringList{argument});
        QVERIFY(prompter.messages().isEmpty());
    }

    // An opener that ends in failure (a missing handler, a missing terminal) opened nothing.
    void aFailingOpenerOpenedNothing_data()
    {
        QTest::addColumn<int>("code");
        // The row names give the meaning of the exit codes that the fake opener ends with.
        QTest::newRow("no handler") << 3;
        QTest::newRow("action failed") << 4;
    }
    void aFailingOpenerOpenedNothing()
    {
        QFETCH(int, code);
        TempHome home;
        FakeDesktopOpener desktop(home.path());
        // From here the fake ends with the given exit code and error text.
        desktop.exitWith(code, "xdg-open: x-terminal-emulator: not found");
        ScriptedPrompter prompter;
        DesktopOpener opener;
        QVERIFY(!opener.open(QUrl::fromLocalFile(QStringLiteral("/tmp/data/temp/a.txt"))));
        // A failing opener makes both open and openAndWait return false.
        QVERIFY(!opener.openAndWait(QStringLiteral("/tmp/data/temp/a.txt")));
        // Nothing is said to be open.
        QVERIFY(prompter.messages().isEmpty());
    }

    // The opener returns once the program is started; the edit ends when the person answers the prompt.
    void waitsOnAPrompt_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("words");
        QTest::newRow("english") << "ENGLISH"
                                 << "click OK";
        QTest::newRow("chinese") << "GB2312"
                                 << "点击“确定”";
    }
    void waitsOnAPrompt()
    {
        QFETCH(QString, language);
        QFETCH(QString, words);
        // The language is loaded before the opener is built, and the prompt wording must follow
        // it.
        app::LoadLanguage(language);
        TempHome home;
        FakeDesktopOpener desktop(home.path());
        ScriptedPrompter prompter;
        DesktopOpener opener;
        QVERIFY(opener.openAndWait(QStringLiteral("/tmp/data/temp/报告.txt")));
        QCOMPARE(desktop.opened(), QStringList{QStringLiteral("/tmp/data/temp/报告.txt")});
        QCOMPARE(prompter.messages().size(), 1);
        // The prompt starts with the file name only, not its folder.
        QVERIFY(prompter.messages().first().text.startsWith(QStringLiteral("报告.txt")));
        QVERIFY2(prompter.messages().first().text.contains(words), qPrintable(prompter.messages().first().text));
        // The prompt has a single OK button: it only waits and asks nothing.
        QCOMPARE(prompter.messages().first().buttons, controls::MsgButtons::Ok);
    }
};

QTEST_MAIN(TestDesktopOpener)
#include "test_desktopopener.moc"
