/*
 * Tests frm_ShowUp's update check against a LocalHttpServer in a temporary folder.
 * FakeUpdateSettings supplies the schedule and records each check that counts as done. A check
 * first sends HEAD to the site root, then downloads /ravelo/update.txt into the data folder and
 * compares its version with the running one. It reports through checkFinished whether it showed
 * the notice. A shown notice slides up from the bottom right under its tmrGoUp timer, and one not
 * shown deletes itself. The cases cover version comparison, bad answers, the notice's texts and
 * motion, the upgrade button, and startIfDue, which decides from the period and the last check
 * whether to start at all.
 */
#include "app/UpdateSettings.h"
#include "app/core/LanguageStrings.h"
#include "app/frm_ShowUp.h"
#include "controls/OskaButton.h"
#include "platform/base/Twips.h"
#include "platform/download/BuildInfo.h"
#include "platform/download/LocalHttpServer.h"
#include "support/TempHome.h"
#include "support/ui/ScriptedPrompter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace app;

// Registered so that a whole server answer can be one data column.
Q_DECLARE_METATYPE(LocalHttpServer::Answer)

class FakeUpdateSettings final : public UpdateSettings
{
public:
    // Returned as is by updatePeriod; cases set these fields directly.
    QString period = QStringLiteral("D");
    std::optional<QDateTime> last;
    // Every recordUpdateCheck call is kept, so a case can count the checks that counted as done.
    QList<QDateTime> recorded;

    QString updatePeriod() const override { return period; }
    std::optional<QDateTime> lastUpdateCheck() const override { return last; }
    void recordUpdateCheck(const QDateTime& when) override { recorded.append(when); }
};

// Collects the URLs the desktop services are asked to open for http, instead of a browser.
class UrlCatcher final : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

class TestUpdateCheck final : public QObject
{
    Q_OBJECT

private:
    // An update file in the site's format with CRLF line ends. Markup and an ampersand in the
    // description test that it is shown as written.
    static QByteArray updateFile(const QByteArray& version)
    {
        return "[File 01]\r\nUpdateVersion=" + version +
               "\r\nUpdateDate=2024-05-01\r\nDescription=<b>Faster</b> search & fixes\r\n";
    }

    // One check, owning the folder, the server, the settings and the notice it made.
    struct Run
    {
        TempHome home;
        LocalHttpServer server;
        FakeUpdateSettings settings;
        // A QPointer, because the notice may delete itself.
        QPointer<frm_ShowUp> notice;
        bool shown = false;

        QString updateFilePath() const { return home.filePath(QStringLiteral("data/update.txt")); }

        // A check against the local server by a program of version 2.3 revision 0.
        bool check(int timeoutMs = 3000) // long enough for a loaded machine, short enough for the silent rows
        {
            // The data folder must exist before the check writes update.txt into it.
            QDir().mkpath(home.filePath(QStringLiteral("data")));
            download::UpdateCheck::Options options;
            options.site = server.url();
            options.dataFolder = home.filePath(QStringLiteral("data"));
            // Running 2.3 revision 0. An update file's four parts read as major, minor, a build
            // number that the comparison ignores, and revision.
            options.running = download::Version{2, 3, 0};
            // The download may take at most 64 KiB, so the 100 KiB row is over the limit.
            options.limits = download::Limits{std::chrono::milliseconds(timeoutMs), 64 * 1024};
            notice = new frm_ShowUp(settings, options);
            // The spy is attached before the check starts, so an early finish is not missed.
            QSignalSpy finished(notice.data(), &frm_ShowUp::checkFinished);
            notice->chk_version_update();
            // False means checkFinished never came within 10 s.
            if (!finished.wait(10000))
                return false;
            // checkFinished's argument is true when the notice was shown.
            shown = finished.at(0).at(0).toBool();
            return true;
        }
    };

private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadLanguage(QStringLiteral("ENGLISH"))); }

    void fullCheck_data()
    {
        QTest::addColumn<LocalHttpServer::Answer>("answer");
        QTest::addColumn<bool>("siteSilent");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<bool>("fileLeft");
        using A = LocalHttpServer::Answer;
        QTest::newRow("newer") << A{200, updateFile("2.3.0.1")} << false << true << true << false;
        QTest::newRow("newer minor") << A{200, updateFile("2.10.0.0")} << false << true << true << false;
        QTest::newRow("same") << A{200, updateFile("2.3.0.0")} << false << false << true << false;
        QTest::newRow("same, other build number") << A{200, updateFile("2.3.5.0")} << false << false << true << false;
        QTest::newRow("older") << A{200, updateFile("2.2.0.9")} << false << false << true << false;
        // Its digits run together (2210) are more than 230, but 2.2 is older than 2.3.
        QTest::newRow("older, larger digits") << A{200, updateFile("2.2.0.10")} << false << false << true << false;
        // A malformed file still counts as a check done, and it stays in the folder.
        QTest::newRow("malformed: three parts") << A{200, updateFile("2.4.1")} << false << false << true << true;
        QTest::newRow("malformed: a web page") << A{200, "<html>sorry</html>"} << false << false << true << true;
        // No file, a file over 64 KiB, or a file that never answers: nothing is recorded and
        // nothing is left.
        QTest::newRow("no file on the site") << A{404, "not here"} << false << false << false << false;
        QTest::newRow("file too large") << A{200, QByteArray(100 * 1024, 'x')} << false << false << false << false;
        QTest::newRow("file never answers") << A{200, {}, true} << false << false << false << false;
        // The site root never answers the HEAD, so no notice comes despite the newer file.
        QTest::newRow("site never answers") << A{200, updateFile("9.0.0.0")} << true << false << false << false;
    }

    void fullCheck()
    {
        QFETCH(LocalHttpServer::Answer, answer);
        QFETCH(bool, siteSilent);
        QFETCH(bool, shown);
        QFETCH(bool, recorded);
        QFETCH(bool, fileLeft);
        Run run;
        run.server.answer(QStringLiteral("/ravelo/update.txt"), answer);
        if (siteSilent)
            run.server.answer(QStringLiteral("/"), LocalHttpServer::Answer{200, {}, true});
        // A file left by an earlier, failed check goes before the download.
        QDir().mkpath(run.home.filePath(QStringLiteral("data")));
        QFile stale(run.updateFilePath());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // The stale file holds a far newer version, so a check that read it instead of the
        // download would show the notice.
        stale.write("[File 01]\nUpdateVersion=9.9.9.9\n");
        stale.close();

        QVERIFY(run.check());
        QCOMPARE(run.shown, shown);
        QCOMPARE(run.settings.recorded.size(), recorded ? 1 : 0);
        // When the site is silent, the planted file is still there because the check never reaches
        // the download.
        QCOMPARE(QFile::exists(run.updateFilePath()), fileLeft || siteSilent);
        if (!siteSilent)
            QCOMPARE(run.server.requests().value(0), QStringLiteral("HEAD /"));
        if (shown) {
            QVERIFY(run.notice && run.notice->isVisible());
            // A shown notice starts sliding up at once.
            QVERIFY(run.notice->findChild<QTimer*>(QStringLiteral("tmrGoUp"))->isActive());
            // A shown notice stays until it is deleted, so the case deletes it.
            delete run.notice.data();
        } else {
            // A notice that was not shown removes itself.
            QVERIFY(QTest::qWaitFor([&] { return run.notice.isNull(); }));
        }
    }

    void noticeShowsTheFile()
    {
        Run run;
        run.server.answer(QStringLiteral("/ravelo/update.txt"), {200, updateFile("2.4.0.1")});
        QVERIFY(run.check());
        QVERIFY(run.shown);
        frm_ShowUp* notice = run.notice;
        QCOMPARE(notice->windowTitle(), QStringLiteral("Upgrade Infomation"));
        QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("Lab_new"))->text(), QStringLiteral(" New Version"));
        QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("Lab_Ver"))->text(), QStringLiteral("2.4.1"));
        QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("Lab_Date"))->text(), QStringLiteral("2024-05-01"));
        auto* text = notice->findChild<QPlainTextEdit*>(QStringLiteral("Txt_Update"));
        // Shown as plain text; the tags and the ampersand are not interpreted.
        QCOMPARE(text->toPlainText(), QStringLiteral("<b>Faster</b> search & fixes"));
        QCOMPARE(notice->findChild<controls::OskaButton*>(QStringLiteral("Cmd_Update"))->Caption(),
                 QStringLiteral("Now Upgrade"));
        // Stays on top, with no minimize or maximize buttons.
        QVERIFY(notice->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(notice->windowFlags() & Qt::WindowMinMaxButtonsHint));
        delete notice;
    }

    void noticeSlidesUpFromTheBottomRight()
    {
        Run run;
        run.server.answer(QStringLiteral("/ravelo/update.txt"), {200, updateFile("2.4.0.1")});
        QVERIFY(run.check());
        frm_ShowUp* notice = run.notice;
        auto* timer = notice->findChild<QTimer*>(QStringLiteral("tmrGoUp"));
        timer->stop(); // stepped by hand below
        const QRect screen = notice->screen()->geometry();
        // The line the notice rises from, converted from twips to pixels.
        const int lowest = base::twipsToPixels(456);

        // At offset 0 the right edge is flush with the screen's, and the top edge is lowest pixels
        // above the bottom.
        notice->PlaceNotice(0);
        QCOMPARE(notice->frameGeometry().right(), screen.right());
        QCOMPARE(notice->frameGeometry().top(), screen.bottom() + 1 - lowest);

        timer->start();
        int ticks = 0;
        // Ticks by hand, capped at 1000 so a timer that never stops can't hang the case.
        while (timer->isActive() && ticks < 1000) {
            notice->tmrGoUp_Timer();
            ++ticks;
        }
        QVERIFY(!timer->isActive());
        // The height in twips divided by 30 and rounded up, e.g. a 2000-twip frame gives 67 steps.
        // The tick count is one more, the last tick being the one after which the timer is
        // stopped.
        const int steps = (base::pixelsToTwips(notice->frameGeometry().height()) + 29) / 30;
        QCOMPARE(ticks, steps + 1);
        QCOMPARE(notice->frameGeometry().right(), screen.right());
        // It ends just above the starting line, within 3 pixels of it.
        QVERIFY(notice->frameGeometry().bottom() < screen.bottom() + 1 - lowest);
        QVERIFY(notice->frameGeometry().bottom() >= screen.bottom() - lowest - 3);
        delete notice;
    }

    void upgradeOpensTheDownloadPage()
    {
        Run run;
        run.server.answer(QStringLiteral("/ravelo/update.txt"), {200, updateFile("2.4.0.1")});
        QVERIFY(run.check());
        auto* button = run.notice->findChild<controls::OskaButton*>(QStringLiteral("Cmd_Update"));

        UrlCatcher catcher;
        // http links go to the catcher's open slot instead of a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        QTest::mouseClick(button, Qt::LeftButton);
        // Unset right after, so the second click finds no handler.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        // Exactly one URL: the download page derived from the server's address.
        QCOMPARE(catcher.opened, QList<QUrl>{download::downloadPageUrl(run.server.url())});
        QVERIFY(run.notice && run.notice->isVisible()); // the program goes on

        ScriptedPrompter script; // no program to open it: the address is shown instead
        QTest::mouseClick(button, Qt::LeftButton);
        // One box, titled with the program name and holding the address.
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().at(0).title, QStringLiteral("Ravelo"));
        QVERIFY(script.messages().at(0).text.contains(QStringLiteral("/ravelo/")));
        run.notice->close();
        // Closing the notice deletes it.
        QVERIFY(QTest::qWaitFor([&] { return run.notice.isNull(); }));
    }

    void startIfDueFollowsTheSchedule()
    {
        TempHome home;
        QDir().mkpath(home.filePath(QStringLiteral("data")));
        LocalHttpServer server;
        server.answer(QStringLiteral("/ravelo/update.txt"), {200, updateFile("999.0.0.0")});
        // The check started by startIfDue finds the local server through RAVELO_UPDATE_URL.
        qputenv("RAVELO_UPDATE_URL", server.url().toString().toUtf8());

        FakeUpdateSettings settings;
        const QDateTime now(QDate(2024, 3, 10), QTime(9, 0));
        settings.period = QStringLiteral("d");
        settings.last = now.addSecs(-3600);
        // Lowercase d with a check an hour ago: not due.
        QVERIFY(!frm_ShowUp::startIfDue(settings, now));
        settings.period = QStringLiteral(" ");
        settings.last = now.addYears(-3);
        // A blank period starts nothing even after three years, and neither case contacts the
        // server.
        QVERIFY(!frm_ShowUp::startIfDue(settings, now));
        QVERIFY(server.requests().isEmpty());

        settings.period = QStringLiteral("W");
        settings.last = now.addDays(-1); // Saturday; today is Sunday
        // Weekly, one day after the last check: due, because the week has changed.
        QPointer<frm_ShowUp> notice = frm_ShowUp::startIfDue(settings, now);
        QVERIFY(notice);
        QSignalSpy finished(notice.data(), &frm_ShowUp::checkFinished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("Lab_Ver"))->text(), QStringLiteral("999.0.0"));
        QCOMPARE(settings.recorded.size(), 1);
        // The downloaded file is removed after a good read.
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("data/update.txt"))));
        delete notice.data();
        // Unset so that it does not reach later cases.
        qunsetenv("RAVELO_UPDATE_URL");
    }
};

QTEST_MAIN(TestUpdateCheck)
#include "test_updatecheck.moc"
