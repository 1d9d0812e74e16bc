/*
 * Drives the main window's ways of ending through a fixture whose prompter answers message boxes
 * from a queue and records each request. The fixture also reads back what the window wrote to its
 * configuration file. Each test loads a fresh window, sets the open document's modified mark or
 * held settings, and queues answers. It then closes the window or triggers a command, and checks
 * the questions asked in order, whether the window is still visible, and which configuration
 * values were written. The search-key history is checked both when it is written at close and when
 * it is read at load, and the upgrade path uses a URL opener that records instead of launching.
 */
#include "MainWindowFixture.h"
#include "controls/U_ComboBox.h"
#include "mainwindow/shell/MainMenus.h"
#include "mainwindow/shell/ShellCommands.h"
#include "mainwindow/shell/TrayIcon.h"

#include <QAction>
#include <QPointer>
#include <QTest>

using namespace mainwindow;
using controls::MsgAnswer;

class TestFrmMainClose final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void questions_data();
    void questions();
    void historyWritten_data();
    void historyWritten();
    void historyRestoredAtStart();
    void everyWayOutAsks_data();
    void everyWayOutAsks();
    void closingClosesTheOtherWindows();
    void upgrade_data();
    void upgrade();
};

// Each row queues answers in the order the boxes come. The unsaved-data question is asked only
// when the document is modified, and the exit question only after a Yes to it, so a No to the
// first ends with a single message asked.
void TestFrmMainClose::questions_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QList<MsgAnswer>>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("closed");
    const QString unsaved = QStringLiteral("Data not saved, continue?");
    const QString exit = QStringLiteral("Are you sure to exit?");
    QTest::newRow("saved, Yes") << false << QList<MsgAnswer>{MsgAnswer::Yes} << QStringList{exit} << true;
    QTest::newRow("saved, No") << false << QList<MsgAnswer>{MsgAnswer::No} << QStringList{exit} << false;
    QTest::newRow("unsaved, No") << true << QList<MsgAnswer>{MsgAnswer::No} << QStringList{unsaved} << false;
    QTest::newRow("unsaved, Yes, No") << true << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::No}
                                      << QStringList{unsaved, exit} << false;
    QTest::newRow("unsaved, Yes, Yes") << true << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::Yes}
                                       << QStringList{unsaved, exit} << true;
    // A box closed without an answer is not a Yes.
    QTest::newRow("unsaved, closed") << true << QList<MsgAnswer>{MsgAnswer::Cancel} << QStringList{unsaved} << false;
}

void TestFrmMainClose::questions()
{
    QFETCH(bool, modified);
    QFETCH(QList<MsgAnswer>, answers);
    QFETCH(QStringList, asked);
    QFETCH(bool, closed);
    // A fresh fixture per row, so no earlier row's queued answers or recorded messages carry over.
    MainWindowFixture f;
    Frm_Main& window = f.load();
    window.openDocument().setModifiedMark(modified);
    for (MsgAnswer answer : answers)
        f.prompter.answer(answer);

    // close() returns whether the close went through; the prompter hands out the queued answers
    // one per box.
    QCOMPARE(window.close(), closed);
    QStringList texts;
    for (const controls::MsgRequest& request : f.prompter.messages()) {
        texts << request.text;
        QCOMPARE(request.title, QStringLiteral("Ravelo"));
        QCOMPARE(request.buttons, controls::MsgButtons::YesNo);
    }
    QCOMPARE(texts, asked);
    QCOMPARE(window.isVisible(), !closed);
    // The mark stays as set whether the window closed or not: neither a Yes nor a No clears it.
    QCOMPARE(window.openDocument().modifiedMark(), modified);
    // Nothing is written before both questions are answered Yes; then the history is.
    QCOMPARE(f.fileValue(app::ConfigId::KeysNum), closed ? QStringLiteral("10") : QString());
}

// The written value joins the first keysNum entries, each followed by a comma. With keysNum "2"
// and alpha, 文档, gamma, only "alpha,文档," is kept, and an empty list writes an empty string. The
// non-Latin entry must pass through unchanged.
void TestFrmMainClose::historyWritten_data()
{
    QTest::addColumn<QString>("keysNum");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("written");
    const QStringList three{QStringLiteral("alpha"), QStringLiteral("文档"), QStringLiteral("gamma")};
    QTest::newRow("10 of 3") << "10" << three << "alpha,文档,gamma,";
    QTest::newRow("2 of 3") << "2" << three << "alpha,文档,";
    QTest::newRow("empty") << "10" << QStringList{} << "";
}

void TestFrmMainClose::historyWritten()
{
    QFETCH(QString, keysNum);
    QFETCH(QStringList, entries);
    MainWindowFixture f;
    // The limit is held before load so the window reads it at start; it must come back unchanged
    // at close.
    f.settings.hold(app::ConfigId::KeysNum, keysNum);
    Frm_Main& window = f.load();
    auto* keys = window.findChild<controls::U_ComboBox*>(QStringLiteral("Cob_FindKeys"));
    for (const QString& entry : entries)
        keys->AddItem(entry);
    // The document is not modified, so only the exit question is asked and this single Yes lets
    // the close go through.
    f.prompter.answer(MsgAnswer::Yes);
    QVERIFY(window.close());
    QTEST(f.fileValue(app::ConfigId::SearchKeys), "written");
    QCOMPARE(f.fileValue(app::ConfigId::KeysNum), keysNum);
}

void TestFrmMainClose::historyRestoredAtStart()
{
    MainWindowFixture f;
    // The history is expected to stop at the first empty entry: "one,two,,three" loads one and
    // two, and three after the gap is never loaded, giving 2 items.
    f.settings.hold(app::ConfigId::SearchKeys, QStringLiteral("one,two,,three"));
    Frm_Main& window = f.load();
    auto* keys = window.findChild<controls::U_ComboBox*>(QStringLiteral("Cob_FindKeys"));
    QCOMPARE(keys->ListCount(), 2);
    QCOMPARE(keys->List(0), QStringLiteral("one"));
    QCOMPARE(keys->List(1), QStringLiteral("two"));
}

// The four ways out: a menu item key, the tray item key, the ribbon's exit button and the quit
// shortcut.
void TestFrmMainClose::everyWayOutAsks_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("menu") << "Mnu_Exit";
    QTest::newRow("tray") << "mnuTrayClose";
    QTest::newRow("ribbon") << "ribbon";
    QTest::newRow("key") << "Ctrl+Q";
}

void TestFrmMainClose::everyWayOutAsks()
{
    QFETCH(QString, way);
    MainWindowFixture f;
    Frm_Main& window = f.load();
    window.openDocument().setModifiedMark(true);
    f.prompter.answer(MsgAnswer::No);
    // Chooses the path by row: the ribbon signal directly, the menu item found by its key, or a
    // key sequence on the window, which must be active before Qt delivers the shortcut.
    auto leave = [&] {
        if (way == QLatin1String("ribbon")) {
            Q_EMIT f.ribbon->ButtonClick(QStringLiteral("Mnu_Exit"), QString());
        } else if (way.startsWith(QLatin1String("Ctrl"))) {
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QTest::keySequence(&window, QKeySequence(way));
        } else {
            window.menus().item(way)->trigger();
        }
    };
    // First attempt: the No to the unsaved-data question keeps the window open after one message.
    leave();
    QVERIFY(window.isVisible());
    QCOMPARE(f.prompter.messages().size(), 1);
    QCOMPARE(f.prompter.messages().constFirst().text, QStringLiteral("Data not saved, continue?"));

    // Second attempt: two Yes answers pass the unsaved question and then the exit question. The
    // count reaches 3 messages (1 from before plus 2), and the tray icon is taken down.
    f.prompter.answer(MsgAnswer::Yes);
    f.prompter.answer(MsgAnswer::Yes);
    leave();
    QVERIFY(!window.isVisible());
    QCOMPARE(f.prompter.messages().size(), 3);
    QVERIFY(!window.trayIcon().isShown());
    QCOMPARE(f.fileValue(app::ConfigId::KeysNum), QStringLiteral("10"));
}

void TestFrmMainClose::closingClosesTheOtherWindows()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    // Two plain top-level widgets, one shown and one never shown, both set to be deleted on close;
    // each QPointer turns null once its widget is destroyed.
    QPointer<QWidget> other = new QWidget;
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->show();
    QPointer<QWidget> hidden = new QWidget;
    hidden->setAttribute(Qt::WA_DeleteOnClose);
    f.prompter.answer(MsgAnswer::Yes);
    QVERIFY(window.close());
    // QTRY_VERIFY waits because WA_DeleteOnClose deletes through deleteLater once the event loop
    // runs. The hidden widget shows that closing reaches windows that are not visible too.
    QTRY_VERIFY(!other);
    QTRY_VERIFY(!hidden);
}

void TestFrmMainClose::upgrade_data()
{
    // The upgrade question comes first. When the document is modified, a Yes is followed by the
    // unsaved-data question and no exit question, so both queued answers are used. When the page
    // cannot open, the Yes is followed by an error box answered Ok, and the window stays.
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QList<MsgAnswer>>("answers");
    QTest::addColumn<bool>("pageOpens");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("lastMessage");
    QTest::newRow("declined") << false << QList<MsgAnswer>{MsgAnswer::No} << true << false << "Exit to upgrade?";
    QTest::newRow("confirmed") << false << QList<MsgAnswer>{MsgAnswer::Yes} << true << true << "Exit to upgrade?";
    // The upgrade ends the program: unsaved work is asked about first.
    QTest::newRow("unsaved, kept") << true << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::No} << true << false
                                   << "Data not saved, continue?";
    QTest::newRow("unsaved, dropped") << true << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::Yes} << true << true
                                      << "Data not saved, continue?";
    QTest::newRow("page cannot open") << false << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::Ok} << false << false
                                      << "Error upgrade, please run update. exe manually";
}

void TestFrmMainClose::upgrade()
{
    QFETCH(bool, modified);
    QFETCH(QList<MsgAnswer>, answers);
    QFETCH(bool, pageOpens);
    QFETCH(bool, closed);
    MainWindowFixture f;
    Frm_Main& window = f.load();
    window.openDocument().setModifiedMark(modified);
    QList<QUrl> opened;
    // Records each URL instead of launching it and reports success or failure as the row says.
    window.shellCommands().setUrlOpener([&opened, pageOpens](const QUrl& url) {
        opened << url;
        return pageOpens;
    });
    for (MsgAnswer answer : answers)
        f.prompter.answer(answer);

    // The ribbon's update button starts the upgrade path.
    Q_EMIT f.ribbon->ButtonClick(QStringLiteral("Mnu_D_Update"), QString());
    QCOMPARE(!window.isVisible(), closed);
    QTEST(f.prompter.messages().constLast().text, "lastMessage");
    // Every queued answer must be consumed, which pins down how many boxes each row shows.
    QCOMPARE(f.prompter.unanswered(), 0);
    QCOMPARE(f.fileValue(app::ConfigId::KeysNum), closed ? QStringLiteral("10") : QString());
    // Only a completed upgrade is checked for exactly one opened page.
    if (closed)
        QCOMPARE(opened.size(), 1);
}

QTEST_MAIN(TestFrmMainClose)
#include "test_frm_main_close.moc"
