// The capture on a real X server: xdotool drags over a window with a known pattern, and the picture that lands
// on the X clipboard must be that part of the pattern. Skips unless RAVELO_X11_CHECK is set and an X display
// is there; tests/documents/capture/x11-check runs it under Xvfb.
#include "documents/capture/Frm_CopyScreen.h"

#include "app/core/LanguageStrings.h"
#include "support/ui/ScriptedPrompter.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

const QRect PatternGeometry(100, 100, 240, 160);

QRgb patternPixel(int x, int y)
{
    return qRgb(x, y, (x / 8 + y / 8) % 2 ? 0xF0 : 0x10);
}

// Every pixel differs from its neighbours, so an offset of one pixel would show.
class PatternWindow final : public QWidget
{
public:
    explicit PatternWindow(const QRect& geometry = PatternGeometry)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        m_pattern = QImage(geometry.size(), QImage::Format_RGB32);
        for (int y = 0; y < m_pattern.height(); ++y)
            for (int x = 0; x < m_pattern.width(); ++x)
                m_pattern.setPixel(x, y, patternPixel(x, y));
        setGeometry(geometry);
    }
    const QImage& pattern() const { return m_pattern; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_pattern); }

private:
    QImage m_pattern;
};

bool patternOnScreen(const QImage& pattern, const QRect& geometry = PatternGeometry)
{
    const documents::DesktopGrab grab = documents::grabDesktop();
    return grab.ok() &&
           grab->image.copy(geometry.translated(-grab->origin)).convertToFormat(QImage::Format_RGB32) == pattern;
}

// Saves what another X client gets from the clipboard, which our process serves while it waits: the picture as
// Qt's clipboard gives it, or the bytes of one format.
int saveClipboard(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString format = QString::fromLocal8Bit(argv[2]);
    const QString path = QString::fromLocal8Bit(argv[3]);
    if (format == QLatin1String("picture")) {
        const QImage image = QApplication::clipboard()->image();
        return !image.isNull() && image.save(path, "PNG") ? 0 : 1;
    }
    const QMimeData* offered = QApplication::clipboard()->mimeData();
    QFile file(path);
    return offered && file.open(QIODevice::WriteOnly) && file.write(offered->data(format)) > 0 ? 0 : 1;
}

} // namespace

class TestCaptureX11 final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The screen is read a strip of rows at a time: a pattern over all of it shows a row read twice, left out or
    // put in the wrong place, at any strip's edge.
    void theWholeScreenReadsAsShown()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server: run tests/documents/capture/x11-check (Xvfb, RAVELO_X11_CHECK=1)");
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        PatternWindow window(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(patternOnScreen(window.pattern(), screen), 10000);
    }

    void dragOverPatternLandsOnTheClipboard()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server: run tests/documents/capture/x11-check (Xvfb, RAVELO_X11_CHECK=1)");
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            QSKIP("xdotool is not installed");
        app::LoadLanguage(QStringLiteral("ENGLISH"));
        ScriptedPrompter prompts;

        PatternWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(patternOnScreen(window.pattern()), 10000);
        // Qt's RGB32 pixels carry 0xff in their fourth byte; the server's need not, where no window drew them.
        const documents::DesktopGrab grab = documents::grabDesktop();
        QVERIFY(grab.ok());
        QCOMPARE(qAlpha(reinterpret_cast<const QRgb*>(grab->image.constScanLine(0))[0]), 255);

        // From pattern pixel (10, 20) to (89, 69), dragged backwards: 80 x 50.
        const QPoint from = PatternGeometry.topLeft() + QPoint(89, 69);
        const QPoint to = PatternGeometry.topLeft() + QPoint(10, 20);
        QProcess drag;
        // xdotool may end while the capture's own event loop turns: its end is taken there, and waitForFinished()
        // would then say false for a drag that finished. The signal is seen in whichever loop takes it.
        QSignalSpy dragged(&drag, &QProcess::finished);
        documents::Frm_CopyScreen form;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (QWidget::mouseGrabber() != &form || !form.windowHandle() || !form.windowHandle()->isExposed())
                return;
            poll.stop();
            auto at = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
            drag.start(xdotool,
                       QStringList{QStringLiteral("mousemove")} + at(from) +
                           QStringList{QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove")} +
                           at((from + to) / 2) + QStringList{QStringLiteral("mousemove")} + at(to) +
                           QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
        });
        poll.start(10);
        form.MyScreen_Copy();
        QTRY_COMPARE_WITH_TIMEOUT(dragged.count(), 1, 30000);
        QCOMPARE(drag.exitStatus(), QProcess::NormalExit);
        QCOMPARE(drag.exitCode(), 0);

        const QImage expected = window.pattern().copy(10, 20, 80, 50);
        QCOMPARE(prompts.messages().size(), 1);
        QCOMPARE(prompts.messages().first().text, documents::pictureCopiedMessage(QSize(80, 50)));
        QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), expected);

        // And as any other program sees it: as Qt's clipboard picks a format, and as image/png, which a clipboard
        // manager asks for.
        QTemporaryDir dir;
        for (const QString& format : {QStringLiteral("picture"), QStringLiteral("image/png")}) {
            const QString saved = dir.filePath(QStringLiteral("clipboard.png"));
            QProcess reader;
            QSignalSpy finished(&reader, &QProcess::finished);
            reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-clipboard"), format, saved});
            QVERIFY(finished.wait(20000));
            QCOMPARE(reader.exitCode(), 0);
            QCOMPARE(QImage(saved, "PNG").convertToFormat(QImage::Format_RGB32), expected);
        }
    }
};

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--save-clipboard") == 0)
        return saveClipboard(argc, argv);
    // Only on request: on a desktop session this moves the real pointer.
    if (qEnvironmentVariableIsSet("RAVELO_X11_CHECK") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestCaptureX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_capture_x11.moc"
