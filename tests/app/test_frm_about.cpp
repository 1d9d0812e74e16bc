/*
 * Drives the about window through its labels, each found by object name. It covers captions in
 * both languages, the fixed size and window flags, whether each text line fits its room, and the
 * status dots that a timer runs only on a visible splash. It also covers what a screen reader
 * sees, which parts drag the frameless window, the mail and site links handed to the desktop, and
 * the close mark. init loads English and builds a fresh window before each test, and cleanup
 * deletes it. Tests that need another language call LoadLanguage and then rebuild the window.
 */
#include "app/Frm_About.h"
#include "app/core/LanguageStrings.h"
#include "platform/base/Twips.h"
#include "platform/download/BuildInfo.h"
#include "support/ui/ScriptedPrompter.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

using namespace app;

// Stands in for the browser and the mail program.
class UrlCatcher final : public QObject
{
    Q_OBJECT

public:
    // Every URL passed to the open slot, in the order it arrived.
    QList<QUrl> opened;

public Q_SLOTS:
    // Reached by name through QDesktopServices::setUrlHandler, so it has to stay a slot.
    void open(const QUrl& url) { opened.append(url); }
};

class TestFrmAbout final : public QObject
{
    Q_OBJECT

private:
    // A QPointer, so closeMarkCloses can see that the window deleted itself, and cleanup then
    // deletes a null pointer, which does nothing.
    QPointer<Frm_About> m_about;

    QLabel* label(const QString& name) const { return m_about->findChild<QLabel*>(name); }
    QLabel* dot(int index) const { return label(QStringLiteral("Lbl_State_%1").arg(index)); }
    // Returns the indexes of the filled dots. A dot showing neither glyph adds -1, so a stray text
    // fails the comparison instead of being ignored. Example: every dot hollow except dot 5 gives
    // {5}.
    QList<int> filledDots() const
    {
        QList<int> filled;
        for (int i = 0; i < Frm_About::DotCount; ++i) {
            if (dot(i)->text() == QStringLiteral("●"))
                filled.append(i);
            else if (dot(i)->text() != QStringLiteral("○"))
                filled.append(-1);
        }
        return filled;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(LoadLanguage(QStringLiteral("ENGLISH")));
        m_about = new Frm_About;
    }

    void cleanup() { delete m_about.data(); }

    void loadStep_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("state");
        QTest::newRow("English") << "ENGLISH"
                                 << "Author: the Ravelo team  www.example.com"
                                 << "Status: Normal";
        QTest::newRow("Chinese") << "GB2312" << QStringLiteral("作者：Ravelo 开发组  www.example.com")
                                 << QStringLiteral("状态：正常");
    }

    void loadStep()
    {
        QFETCH(QString, language);
        QFETCH(QString, caption);
        QFETCH(QString, state);
        QVERIFY(LoadLanguage(language));
        delete m_about.data();
        m_about = new Frm_About;

        QCOMPARE(label(QStringLiteral("Lbl_Caption"))->text(), caption);
        QCOMPARE(label(QStringLiteral("Lbl_Copyright"))->text(), LS(Str::Cap_Frm_About_Lbl_Copyright));
        QCOMPARE(label(QStringLiteral("Lbl_State1"))->text(), state);
        QCOMPARE(label(QStringLiteral("Lab_Name"))->text(), QStringLiteral("Ravelo"));
        const QString version = label(QStringLiteral("Lbl_Ver"))->text();
        // The version comes from the running build, so it is checked against the same formatter;
        // only its "V " prefix is fixed here.
        QCOMPARE(version, download::aboutVersionText(download::runningVersion()));
        QVERIFY(version.startsWith(QStringLiteral("V ")));
        QCOMPARE(label(QStringLiteral("Lbl_Close"))->text(), QStringLiteral("×"));

        QCOMPARE(m_about->size(), QSize(253, 189));
        QVERIFY(m_about->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(m_about->windowFlags() & Qt::WindowStaysOnTopHint);
        // A freshly built window has its timer stopped and every dot hollow.
        QVERIFY(!m_about->findChild<QTimer*>(QStringLiteral("Tmr_State"))->isActive());
        QVERIFY(filledDots().isEmpty());
    }

    // Every text line fits between its left edge and the next element, and above the element below, as the
    // label draws it (a Chinese text takes the taller lines of its fallback font).
    void textsFitTheirRoom_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("splash");
        QTest::newRow("English") << "ENGLISH" << false;
        QTest::newRow("English splash") << "ENGLISH" << true;
        QTest::newRow("Chinese") << "GB2312" << false;
        QTest::newRow("Chinese splash") << "GB2312" << true;
    }
    void textsFitTheirRoom()
    {
        QFETCH(QString, language);
        QFETCH(bool, splash);
        QVERIFY(LoadLanguage(language));
        delete m_about.data();
        m_about = new Frm_About;
        splash ? m_about->showSplash() : m_about->showWelcome();
        // The top of the dots' picture is the bottom limit for the status and version lines.
        const int dots = m_about->findChild<QWidget*>(QStringLiteral("Picture1"))->y();
        // Each text's room. The right limit is the x of its neighbour, or the window width for the
        // version. The bottom limit is either a twips position converted to pixels or the dots'
        // row.
        const struct
        {
            const char* name;
            int right;
            int bottom;
        } rooms[] = {
            {"Lbl_Caption", label(QStringLiteral("Lbl_Close"))->x(), base::twipsToPixels(345)},
            {"Lbl_Copyright", label(QStringLiteral("Img_Email"))->x(), base::twipsToPixels(2370)},
            {"Lbl_State1", label(QStringLiteral("Lbl_Ver"))->x(), dots},
            {"Lbl_Ver", m_about->width(), dots},
        };
        for (const auto& room : rooms) {
            const QLabel* text = label(QLatin1String(room.name));
            // Lays the text out as a single line in the label's font with no width limit. The
            // natural width is then the whole text, and the height comes from whichever font draws
            // the glyphs.
            QTextLayout layout(text->text(), text->font());
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            // qCeil rounds fractional metrics up, so a text that overruns its room by part of a
            // pixel still fails.
            const int drawnBottom = text->y() + qCeil(line.height());
            const int drawnRight = text->x() + qCeil(line.naturalTextWidth());
            QVERIFY2(
                drawnBottom <= room.bottom,
                qPrintable(QStringLiteral("%1 ends at %2, below %3").arg(room.name).arg(drawnBottom).arg(room.bottom)));
            QVERIFY2(drawnRight <= room.right,
                     qPrintable(
                         QStringLiteral("%1 ends at %2, right of %3").arg(room.name).arg(drawnRight).arg(room.right)));
        }
    }

    void splashRunsTheDotsWelcomeDoesNot()
    {
        m_about->showSplash();
        auto* timer = m_about->findChild<QTimer*>(QStringLiteral("Tmr_State"));
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 10);
        QCOMPARE(label(QStringLiteral("Lbl_State1"))->text(), QStringLiteral("Status: read data from database...."));
        // The dots move only while they can be seen: a hidden splash must not wake an idle program.
        m_about->hide();
        QVERIFY(!timer->isActive());
        m_about->show();
        QVERIFY(timer->isActive());

        // A second window shows that the welcome screen leaves the timer off and the status Normal
        // while visible. It is deleted here because cleanup only deletes m_about.
        auto* welcome = new Frm_About;
        welcome->showWelcome();
        QVERIFY(welcome->isVisible());
        QVERIFY(!welcome->findChild<QTimer*>(QStringLiteral("Tmr_State"))->isActive());
        QCOMPARE(welcome->findChild<QLabel*>(QStringLiteral("Lbl_State1"))->text(), QStringLiteral("Status: Normal"));
        delete welcome;
    }

    void dotsRunLeftToRight()
    {
        // The hollow colour is read before any tick, so the later checks can see a dot return to
        // it.
        const QColor hollow = dot(0)->palette().color(QPalette::WindowText);
        // Calling the timer slot directly steps the dots without waiting for the timer. The first
        // tick fills dot 0 in green.
        m_about->Tmr_State_Timer();
        QCOMPARE(filledDots(), QList<int>{0});
        QCOMPARE(dot(0)->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        // Each further tick moves the single filled dot one place right: tick 2 fills dot 1, and
        // tick DotCount fills the last dot.
        for (int tick = 2; tick <= Frm_About::DotCount; ++tick) {
            m_about->Tmr_State_Timer();
            QCOMPARE(filledDots(), QList<int>{tick - 1});
        }
        QCOMPARE(dot(0)->palette().color(QPalette::WindowText), hollow);
        m_about->Tmr_State_Timer(); // after the last dot, the left end again
        QCOMPARE(filledDots(), QList<int>{0});
        // Wrapping round to the left end also restores the last dot's colour.
        QCOMPARE(dot(Frm_About::DotCount - 1)->palette().color(QPalette::WindowText), hollow);
    }

    // To a screen reader the dots are one busy indicator while the splash reads data, named by the status, and
    // nothing on the welcome screen, where they stand still; never 24 glyphs.
    void theDotsAreOneIndicator_data()
    {
        QTest::addColumn<bool>("splash");
        QTest::newRow("splash") << true;
        QTest::newRow("welcome") << false;
    }
    void theDotsAreOneIndicator()
    {
        QFETCH(bool, splash);
        splash ? m_about->showSplash() : m_about->showWelcome();
        // One tick so that a dot is filled; a filled glyph would then appear in some name if the
        // dots were exposed one by one.
        m_about->Tmr_State_Timer();
        QStringList names;
        QList<QAccessibleInterface*> indicators;
        // Walks the accessible tree recursively, collecting every visible child's name and every
        // child with the progress-bar role.
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* parent) {
            for (int i = 0; i < parent->childCount(); ++i) {
                QAccessibleInterface* child = parent->child(i);
                // Invisible children are skipped and their subtrees are not walked.
                if (!child || child->state().invisible)
                    continue;
                names << child->text(QAccessible::Name);
                if (child->role() == QAccessible::ProgressBar)
                    indicators << child;
                walk(child);
            }
        };
        walk(QAccessible::queryAccessibleInterface(m_about));
        for (const QString& name : std::as_const(names))
            QVERIFY2(!name.contains(QStringLiteral("○")) && !name.contains(QStringLiteral("●")),
                     qPrintable(names.join(QLatin1Char('|'))));
        QCOMPARE(indicators.size(), splash ? 1 : 0);
        if (splash) {
            // The one indicator takes the status line's text as its name, is marked busy, and has
            // no children, so the dot labels cannot be reached through it.
            QCOMPARE(indicators.first()->text(QAccessible::Name), label(QStringLiteral("Lbl_State1"))->text());
            QVERIFY(indicators.first()->state().busy);
            QCOMPARE(indicators.first()->childCount(), 0);
        }
    }

    void dotsKeepTheirPixelPlaces()
    {
        // Pinned pixel x positions. The steps of 10 and then 11 show that each dot is placed on
        // its own rather than at a constant whole-pixel spacing.
        QCOMPARE(dot(0)->x(), 2);
        QCOMPARE(dot(1)->x(), 12);
        QCOMPARE(dot(2)->x(), 23);
        QCOMPARE(dot(23)->x(), 240);
    }

    void dragging_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("moves");
        // An empty target stands for the window's own background. Only the background and the
        // credit line drag the window.
        QTest::newRow("background") << "" << true;
        QTest::newRow("credit line") << "Lbl_Caption" << true;
        QTest::newRow("product name") << "Lab_Name" << false;
        QTest::newRow("version") << "Lbl_Ver" << false;
        QTest::newRow("status") << "Lbl_State1" << false;
        QTest::newRow("a dot") << "Lbl_State_3" << false;
        QTest::newRow("close mark") << "Lbl_Close" << false;
    }

    void dragging()
    {
        QFETCH(QString, target);
        QFETCH(bool, moves);
        m_about->showWelcome();
        m_about->move(100, 100);
        QVERIFY(QTest::qWaitForWindowExposed(m_about));
        const QPoint start = m_about->pos();

        QWidget* widget = target.isEmpty() ? static_cast<QWidget*>(m_about) : label(target);
        // On the background the press goes to (3, 100), a point with no child under it, as the
        // next check asserts.
        const QPoint at = target.isEmpty() ? QPoint(3, 100) : widget->rect().center();
        if (target.isEmpty())
            QVERIFY(!m_about->childAt(at));
        const QPoint delta(30, 20);
        QTest::mousePress(widget, Qt::LeftButton, {}, at);
        QTest::mouseMove(widget, at + delta);
        // The window has followed the move, so the same place under the pointer is `at` again.
        QTest::mouseRelease(widget, Qt::LeftButton, {}, moves ? at : at + delta);
        // A press and release on the close mark closes the window, which may delete it, so the
        // position is compared only while the window still exists.
        if (m_about)
            QCOMPARE(m_about->pos(), moves ? start + delta : start);
    }

    void linksOpenThroughTheDesktop()
    {
        UrlCatcher catcher;
        // Mail and web links go to the catcher so that no real program starts. The handlers are
        // removed before any assertion, so a failing check leaves none behind.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        m_about->showWelcome();

        QTest::mouseClick(label(QStringLiteral("Img_Email")), Qt::LeftButton);
        QTest::mouseClick(label(QStringLiteral("Lbl_Copyright")), Qt::LeftButton);

        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

        QCOMPARE(catcher.opened.size(), 2);
        const QUrl mail = catcher.opened.at(0);
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        QCOMPARE(mail.path(), QStringLiteral("ravelo@example.com"));
        // The subject is read fully decoded, so spaces encoded in the link compare as plain text.
        QCOMPARE(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("some advice about Ravelo"));
        QCOMPARE(catcher.opened.at(1), download::productSite());
        QCOMPARE(label(QStringLiteral("Lbl_Copyright"))->toolTip(), download::productSite().toString());
        QVERIFY(m_about->isVisible());
    }

    void linkWithoutAProgramSaysSo()
    {
        // Catches the message boxes the window raises, so the test can read them back from the
        // prompter.
        ScriptedPrompter script;
        m_about->showWelcome();
        QTest::mouseClick(label(QStringLiteral("Img_Email")), Qt::LeftButton); // offscreen opens nothing
        QCOMPARE(script.messages().size(), 1);
        // The failure is reported as an information box titled error, and its text names the mail
        // address.
        QCOMPARE(script.messages().at(0).title, QStringLiteral("error"));
        QCOMPARE(script.messages().at(0).icon, controls::MsgIcon::Information);
        QVERIFY(script.messages().at(0).text.contains(QStringLiteral("ravelo@example.com")));
    }

    void closeMarkCloses()
    {
        m_about->showSplash();
        QTest::mouseClick(label(QStringLiteral("Lbl_Close")), Qt::LeftButton);
        // Closing deletes the window, possibly later through the event loop, so the test waits for
        // the QPointer to become null.
        QVERIFY(QTest::qWaitFor([&] { return m_about.isNull(); }));
    }
};

QTEST_MAIN(TestFrmAbout)
#include "test_frm_about.moc"
