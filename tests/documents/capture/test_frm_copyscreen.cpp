/*
 * Tests Frm_CopyScreen's capture overlay against a frozen 320x240 desktop built by
 * coordinatePicture, so only the refused-grab slot asks for a real screen. runCapture queues a
 * zero-delay callback and then calls MyScreen_Copy. The callback can only run inside the loop
 * MyScreen_Copy turns while the capture lasts, and it drives the overlay with synthetic mouse and
 * key events. ScriptedPrompter collects the messages the form shows. markClipboard puts text on
 * the clipboard first, so a copy that never happened can be seen by that text still being there.
 */
#include "documents/capture/CoordinatePicture.h"
#include "documents/capture/Frm_CopyScreen.h"

#include "app/core/LanguageStrings.h"
#include "support/ui/ScriptedPrompter.h"

#include <QClipboard>
#include <QMimeData>
#include <QTimer>
#include <QtTest>

#include <functional>

using documents::CaptureTracker;
using documents::DesktopGrab;
using documents::Frm_CopyScreen;
using documents::FrozenDesktop;
using documents::GrabError;

namespace {

// Flips each colour channel and keeps pixels opaque; this is how the overlay's marks are expected
// to look.
QRgb inverted(QRgb colour)
{
    return qRgb(255 - qRed(colour), 255 - qGreen(colour), 255 - qBlue(colour));
}

void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // Both the widget-local position and its screen position via mapToGlobal are filled in, as a
    // real event would carry.
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void pressKey(QWidget* widget, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Runs one capture; `during` drives the overlay from inside its loop.
void runCapture(Frm_CopyScreen& form, std::function<void()> during)
{
    // A zero-delay timer fires only once an event loop turns. Here that is the loop inside
    // MyScreen_Copy, so the checks see the capture already running.
    QTimer::singleShot(0, &form, [&form, during] {
        QVERIFY(form.isCapturing());
        QVERIFY(form.isVisible());
        during();
    });
    // Returns only after the capture ends; the slots then check what it left behind.
    form.MyScreen_Copy();
}

} // namespace

class TestFrmCopyScreen final : public QObject
{
    Q_OBJECT

private:
    const QSize m_desktopSize{320, 240};
    const QImage m_desktop = coordinatePicture(m_desktopSize);

    // Each call of the grabber yields the same picture placed at `origin`, standing in for a
    // screen grab.
    documents::DesktopGrabber stillDesktop(QPoint origin = {})
    {
        return [this, origin]() -> DesktopGrab { return FrozenDesktop{m_desktop, origin}; };
    }

    // Text that must survive any capture that copies nothing.
    void markClipboard() { QGuiApplication::clipboard()->setText(QStringLiteral("before")); }

private Q_SLOTS:
    void initTestCase() { app::LoadLanguage(QStringLiteral("ENGLISH")); }

    void dragCopiesTheRectangle_data()
    {
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("left-top to right-bottom")
            << QPoint() << QPoint(10, 20) << QPoint(40, 30) << QRect(10, 20, 31, 11);
        QTest::newRow("right-bottom to left-top")
            << QPoint() << QPoint(40, 30) << QPoint(10, 20) << QRect(10, 20, 31, 11);
        // Pressing and releasing on one pixel still copies that single pixel.
        QTest::newRow("press and release in place") << QPoint() << QPoint(5, 6) << QPoint(5, 6) << QRect(5, 6, 1, 1);
        // Corner to corner, both included, covers the whole 320 x 240 desktop.
        QTest::newRow("whole desktop") << QPoint() << QPoint(319, 239) << QPoint(0, 0) << QRect(0, 0, 320, 240);
        // The form sits at the desktop's origin, and drag points are local to it, so the same part
        // of the picture is copied.
        QTest::newRow("desktop not at the origin")
            << QPoint(100, 50) << QPoint(10, 20) << QPoint(40, 30) << QRect(10, 20, 31, 11);
    }

    void dragCopiesTheRectangle()
    {
        QFETCH(QPoint, origin);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, expected);
        ScriptedPrompter prompts;
        markClipboard();
        Frm_CopyScreen form(stillDesktop(origin));
        runCapture(form, [&] {
            // The overlay covers exactly the grabbed desktop, placed at its origin.
            QCOMPARE(form.geometry(), QRect(origin, m_desktopSize));
            sendMouse(&form, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
            sendMouse(&form, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            sendMouse(&form, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
            sendMouse(&form, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
            sendMouse(&form, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        });

        QVERIFY(!form.isCapturing());
        QVERIFY(!form.isVisible());
        const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
        QVERIFY(clip->hasImage());
        // Setting the picture replaced the clipboard's earlier text entirely.
        QVERIFY(!clip->hasText()); // only the picture is left
        const QImage picture = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture, m_desktop.copy(expected));
        // What other programs ask for.
        const QByteArray png = clip->data(QStringLiteral("image/png"));
        QCOMPARE(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), m_desktop.copy(expected));

        QCOMPARE(prompts.messages().size(), 1);
        const controls::MsgRequest& message = prompts.messages().first();
        QCOMPARE(message.icon, controls::MsgIcon::Information);
        // The message is built from a prefix, width x height and a suffix, then a newline.
        QCOMPARE(message.text, app::LS(Str::Msg_PictureCopiedPrefix) +
                                   QStringLiteral("%1x%2").arg(expected.width()).arg(expected.height()) +
                                   app::LS(Str::Msg_PictureCopiedSuffix) + QLatin1Char('\n'));
    }

    void messageReadsInTheCurrentLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << QStringLiteral("ENGLISH")
                                 << QStringLiteral("Picture (31x11 Pixel  Have copied to the Clipboard.\n");
        QTest::newRow("Chinese") << QStringLiteral("GB2312")
                                 << QString::fromUtf8("图片   (31x11像素)   已经复制到剪贴板!\n");
    }

    void messageReadsInTheCurrentLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        app::LoadLanguage(language);
        QCOMPARE(documents::pictureCopiedMessage(QSize(31, 11)), message);
        // Restores English so the slots that follow compare against English strings.
        app::LoadLanguage(QStringLiteral("ENGLISH"));
    }

    void marksAreDrawnInverted()
    {
        ScriptedPrompter prompts;
        Frm_CopyScreen form(stillDesktop());
        runCapture(form, [&] {
            sendMouse(&form, QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::NoButton);
            QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The cross-hair: 11-pixel arms, inverted, crossing on an untouched pixel.
            QCOMPARE(shown.pixel(95, 100), inverted(m_desktop.pixel(95, 100)));
            QCOMPARE(shown.pixel(105, 100), inverted(m_desktop.pixel(105, 100)));
            // 94 and 106 are one past the vertical arm's ends, so they are left as they were.
            QCOMPARE(shown.pixel(100, 94), m_desktop.pixel(100, 94));
            QCOMPARE(shown.pixel(100, 106), m_desktop.pixel(100, 106));
            // The crossing pixel itself is not inverted.
            QCOMPARE(shown.pixel(100, 100), m_desktop.pixel(100, 100));

            sendMouse(&form, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
            sendMouse(&form, QEvent::MouseMove, QPoint(200, 150), Qt::NoButton, Qt::LeftButton);
            shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The rubber band: its outline, both corners included, inverted; inside and outside untouched.
            QCOMPARE(shown.pixel(150, 100), inverted(m_desktop.pixel(150, 100)));
            QCOMPARE(shown.pixel(150, 150), inverted(m_desktop.pixel(150, 150)));
            QCOMPARE(shown.pixel(100, 125), inverted(m_desktop.pixel(100, 125)));
            QCOMPARE(shown.pixel(200, 125), inverted(m_desktop.pixel(200, 125)));
            // The band's inside, and pixels one past its far edges (151, 201), keep the desktop's
            // colours.
            QCOMPARE(shown.pixel(150, 125), m_desktop.pixel(150, 125));
            QCOMPARE(shown.pixel(150, 151), m_desktop.pixel(150, 151));
            QCOMPARE(shown.pixel(201, 125), m_desktop.pixel(201, 125));
            // Esc ends the capture, so MyScreen_Copy returns.
            pressKey(&form, Qt::Key_Escape);
        });
    }

    void endsWithoutCopying_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc before the drag") << QStringLiteral("esc");
        QTest::newRow("Esc during the drag") << QStringLiteral("drag esc");
        QTest::newRow("closed during the drag") << QStringLiteral("drag close");
        QTest::newRow("right button, then Esc") << QStringLiteral("right esc");
    }

    void endsWithoutCopying()
    {
        // `how` is a list of words; each step below runs when its word appears in it.
        QFETCH(QString, how);
        ScriptedPrompter prompts;
        markClipboard();
        Frm_CopyScreen form(stillDesktop());
        runCapture(form, [&] {
            if (how.contains(QLatin1String("drag"))) {
                sendMouse(&form, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
                sendMouse(&form, QEvent::MouseMove, QPoint(50, 50), Qt::NoButton, Qt::LeftButton);
            }
            if (how.contains(QLatin1String("right"))) {
                sendMouse(&form, QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton, Qt::RightButton);
                sendMouse(&form, QEvent::MouseButtonRelease, QPoint(50, 50), Qt::RightButton, Qt::NoButton);
                // A right-button press and release neither starts a drag nor ends the capture.
                QVERIFY(form.isCapturing());
                QVERIFY(!form.tracker().dragging());
            }
            if (how.contains(QLatin1String("close")))
                form.close();
            else
                pressKey(&form, Qt::Key_Escape);
        });
        // Every way out here, whether Esc or close and with or without a drag in progress, ends as
        // Cancelled.
        QCOMPARE(form.tracker().outcome(), CaptureTracker::Outcome::Cancelled);
        QVERIFY(!form.isVisible());
        // The marked text is still there, so nothing was copied.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(prompts.messages().isEmpty());
    }

    void otherKeysDoNotEndTheCapture()
    {
        ScriptedPrompter prompts;
        Frm_CopyScreen form(stillDesktop());
        runCapture(form, [&] {
            // Return and a letter key are ignored; only Esc ends the capture.
            pressKey(&form, Qt::Key_Return);
            pressKey(&form, Qt::Key_A);
            QVERIFY(form.isCapturing());
            pressKey(&form, Qt::Key_Escape);
        });
        QVERIFY(prompts.messages().isEmpty());
    }

    void refusedGrabSaysSoAndCopiesNothing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << QStringLiteral("ENGLISH")
                                 << QStringLiteral(
                                        "This desktop does not let programs read the screen, so no picture was taken.");
        QTest::newRow("Chinese") << QStringLiteral("GB2312")
                                 << QString::fromUtf8("当前桌面不允许程序读取屏幕，未能抓图。");
    }

    void refusedGrabSaysSoAndCopiesNothing()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        app::LoadLanguage(language);
        ScriptedPrompter prompts;
        markClipboard();
        // The real grab: the offscreen platform these tests run on cannot read a screen.
        Frm_CopyScreen form;
        // The warning must appear; ignoreMessage also keeps it out of the test output.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Screen capture refused")));
        form.MyScreen_Copy();
        QVERIFY(!form.isVisible());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(prompts.messages().size(), 1);
        QCOMPARE(prompts.messages().first().text, message);
        // A refused grab shows one warning and hides the form again.
        QCOMPARE(prompts.messages().first().icon, controls::MsgIcon::Warning);
        app::LoadLanguage(QStringLiteral("ENGLISH"));
    }
};

QTEST_MAIN(TestFrmCopyScreen)
#include "test_frm_copyscreen.moc"
