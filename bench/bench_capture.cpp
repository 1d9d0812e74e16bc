// The screen capture and the drawing pad on a real X server of 1920 x 1080 and of 3840 x 2160, each in a process
// of its own under Xvfb: how long F9 takes until the overlay shows, how long the copy takes, and how long the
// window freezes while another program, as a clipboard manager does at once, asks for the picture as image/png.
#include "bench_capture.h"
#include "Bench.h"

#include "app/core/LanguageStrings.h"
#include "documents/capture/Frm_CopyScreen.h"
#include "documents/capture/Frm_Draw.h"
#include "documents/capture/PadView.h"
#include "support/pictures/TestPictures.h"
#include "support/ui/ScriptedPrompter.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

const QString PngFormat = QStringLiteral("image/png");
const QString FigureTag = QStringLiteral("capture-figure");

// What the screen shows while it is captured: a photo over all of it, which no PNG folds away.
class Wallpaper final : public QWidget
{
public:
    explicit Wallpaper(const QRect& screen)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
        , m_photo(photoLikePicture(screen.width(), screen.height()))
    {
        setGeometry(screen);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_photo); }

private:
    QImage m_photo;
};

// Turns the event loop until `window` is on the screen and the X server has drawn it.
bool waitUntilShown(QWidget& window)
{
    QElapsedTimer waited;
    waited.start();
    while (!window.windowHandle() || !window.windowHandle()->isExposed()) {
        if (waited.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    return true;
}

class PaintSeen final : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        painted = painted || event->type() == QEvent::Paint;
        return QObject::eventFilter(watched, event);
    }
};

void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// One capture as F9 starts it, from making the overlay on: the milliseconds until its first picture is on the
// screen. `whenShown` then ends it, inside its loop.
double captureOnce(const std::function<void(documents::Frm_CopyScreen&)>& whenShown)
{
    QElapsedTimer timer;
    timer.start();
    documents::Frm_CopyScreen form;
    PaintSeen seen;
    form.installEventFilter(&seen);
    double shownMs = -1;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!seen.painted || !form.windowHandle() || !form.windowHandle()->isExposed())
            return;
        poll.stop();
        QGuiApplication::sync();
        shownMs = timer.nsecsElapsed() / 1e6;
        whenShown(form);
    });
    QTimer::singleShot(60000, &form, &QWidget::close);
    poll.start();
    form.MyScreen_Copy();
    return shownMs;
}

struct Answer
{
    double answeredMs = -1; // as the other program waited for the bytes
    double longestStallMs = 0;
    QString picture; // what the bytes decoded to, as "width x height"
};

// Another process asks the clipboard for `format` while this one's event loop turns, a 10 ms timer measuring the
// longest time it went without turning: the time the window froze.
Answer askAsAnotherProgram(const QString& format)
{
    Answer answer;
    QProcess reader;
    QEventLoop loop;
    QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&reader, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QElapsedTimer sinceTick;
    const auto measure = [&] {
        answer.longestStallMs = std::max(answer.longestStallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    };
    QObject::connect(&tick, &QTimer::timeout, measure);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read-clipboard"), format});
    sinceTick.start();
    tick.start();
    loop.exec();
    measure();
    const QStringList figures =
        QString::fromUtf8(reader.readAllStandardOutput()).section(QStringLiteral("clipboard-read "), 1).split(' ');
    if (reader.exitCode() == 0 && figures.size() >= 3) {
        answer.answeredMs = figures.value(0).toDouble();
        answer.picture = figures.value(1) + QLatin1Char('x') + figures.value(2).trimmed();
    }
    return answer;
}

void printFigure(const QString& name, double value)
{
    std::printf("%s %s %f\n", qPrintable(FigureTag), qPrintable(name), value);
    std::fflush(stdout);
}

void printAnswers(const QString& prefix, QSize expected)
{
    for (const QString& ask : {QStringLiteral("first"), QStringLiteral("again")}) {
        const Answer answer = askAsAnotherProgram(PngFormat);
        const bool whole = answer.picture == QStringLiteral("%1x%2").arg(expected.width()).arg(expected.height());
        printFigure(prefix + QStringLiteral("-answered-") + ask, whole ? answer.answeredMs : -1);
        printFigure(prefix + QStringLiteral("-stall-") + ask, answer.longestStallMs);
    }
}

} // namespace

int runCaptureOnScreen(int repeats)
{
    app::LoadLanguage(QStringLiteral("ENGLISH"));
    ScriptedPrompter prompts;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    const QRect whole = screen->geometry();
    Wallpaper wallpaper(whole);
    wallpaper.show();
    if (!waitUntilShown(wallpaper))
        return 1;

    std::vector<double> shown;
    for (int i = 0; i < std::max(1, repeats); ++i) {
        shown.push_back(captureOnce([](documents::Frm_CopyScreen& form) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&form, &escape);
        }));
    }
    printFigure(QStringLiteral("overlay"), medianOf(shown));

    // The whole screen dragged: the largest picture a capture copies.
    QElapsedTimer copy;
    captureOnce([&](documents::Frm_CopyScreen& form) {
        const QPoint last(whole.width() - 1, whole.height() - 1);
        sendMouse(&form, QEvent::MouseMove, QPoint(), Qt::NoButton, Qt::NoButton);
        sendMouse(&form, QEvent::MouseButtonPress, QPoint(), Qt::LeftButton, Qt::LeftButton);
        sendMouse(&form, QEvent::MouseMove, last, Qt::NoButton, Qt::LeftButton);
        copy.start();
        sendMouse(&form, QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
    });
    printFigure(QStringLiteral("copy"), copy.isValid() ? copy.nsecsElapsed() / 1e6 : -1);
    printAnswers(QStringLiteral("capture"), whole.size());

    // The drawing pad over the whole screen, a photo pasted into it and a stroke from corner to corner.
    documents::Frm_Draw pad;
    pad.setGeometry(whole);
    pad.show();
    if (!waitUntilShown(pad))
        return 1;
    auto* view = pad.findChild<documents::PadView*>(QStringLiteral("Picture1"));
    view->canvas().load(photoLikePicture(view->width(), view->height()), view->size());
    sendMouse(view, QEvent::MouseButtonPress, QPoint(), Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, QPoint(view->width() - 1, view->height() - 1), Qt::NoButton, Qt::LeftButton);
    QElapsedTimer padCopy;
    padCopy.start();
    pad.copyToClipboard();
    printFigure(QStringLiteral("pad-copy"), padCopy.nsecsElapsed() / 1e6);
    printAnswers(QStringLiteral("pad"), view->canvas().crop().size());
    pad.close();

    // The whole screen copied again and its PNG asked for the moment the capture ends, as a clipboard manager
    // does: the wait is what such a request freezes the window for, less the transfer.
    double atOnceMs = -1;
    captureOnce([&](documents::Frm_CopyScreen& form) {
        const QPoint last(whole.width() - 1, whole.height() - 1);
        sendMouse(&form, QEvent::MouseButtonPress, QPoint(), Qt::LeftButton, Qt::LeftButton);
        sendMouse(&form, QEvent::MouseMove, last, Qt::NoButton, Qt::LeftButton);
        sendMouse(&form, QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
    });
    QElapsedTimer asked;
    asked.start();
    const QByteArray png = QGuiApplication::clipboard()->mimeData()->data(PngFormat);
    atOnceMs = asked.nsecsElapsed() / 1e6;
    printFigure(QStringLiteral("at-once"), QImage::fromData(png).size() == whole.size() ? atOnceMs : -1);
    return 0;
}

int readClipboard(const QString& format)
{
    QElapsedTimer timer;
    timer.start();
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    const QByteArray bytes = offered ? offered->data(format) : QByteArray();
    const double ms = timer.nsecsElapsed() / 1e6;
    const QImage picture = QImage::fromData(bytes);
    std::printf("clipboard-read %f %d %d\n", ms, picture.width(), picture.height());
    return picture.isNull() ? 1 : 0;
}

namespace {

int runCapture(const BenchOptions& options)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty()) {
        reportLine(QStringLiteral("screen capture: xvfb-run is not installed; not measured"));
        return 0;
    }
    int missed = 0;
    for (const QSize size : {QSize(1920, 1080), QSize(3840, 2160)}) {
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"),
                           QStringLiteral("-screen 0 %1x%2x24").arg(size.width()).arg(size.height()),
                           QCoreApplication::applicationFilePath(), QStringLiteral("--capture-screen"),
                           QStringLiteral("--repeats"), QString::number(std::clamp(options.repeats, 1, 5))});
        const bool ended = child.waitForFinished(600000);
        QHash<QString, double> figures;
        for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList parts = line.split(QLatin1Char(' '));
            if (parts.size() == 3 && parts.first() == FigureTag)
                figures.insert(parts.at(1), parts.at(2).toDouble());
        }
        const QString screen = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
        if (!ended || child.exitCode() != 0 || figures.size() < 12) {
            reportLine(QStringLiteral("screen capture at %1: the run under Xvfb failed MISSED").arg(screen));
            ++missed;
            continue;
        }
        // A figure of -1: the step did not happen, or the picture did not come whole.
        const auto row = [&](const QString& what, const QString& name) {
            missed += !reportMs(what, figures.value(name) < 0 ? 1e9 : figures.value(name), 1000);
        };
        reportLine(QStringLiteral("screen capture on a screen of %1 showing a photo").arg(screen));
        row(QStringLiteral("  F9 until the overlay shows"), QStringLiteral("overlay"));
        row(QStringLiteral("  copy of the whole screen, from the release"), QStringLiteral("copy"));
        for (const QString& from : {QStringLiteral("capture"), QStringLiteral("pad")}) {
            if (from == QLatin1String("pad"))
                row(QStringLiteral("  drawing pad over the screen holding a photo: Copy"), QStringLiteral("pad-copy"));
            for (const QString& ask : {QStringLiteral("first"), QStringLiteral("again")}) {
                const QString when =
                    ask == QLatin1String("first") ? QStringLiteral("asked first") : QStringLiteral("asked again");
                // The other program's wait holds the transfer of a PNG the size of the screen's pixels: no goal.
                const double answered = figures.value(from + QStringLiteral("-answered-") + ask);
                if (answered < 0) {
                    reportLine(
                        QStringLiteral("    another program's image/png, %1: not the whole picture MISSED").arg(when));
                    ++missed;
                } else {
                    reportLine(QStringLiteral("    another program's image/png, %1: answered in %2 ms")
                                   .arg(when)
                                   .arg(answered, 0, 'f', 2));
                }
                row(QStringLiteral("    the window's longest freeze meanwhile"),
                    from + QStringLiteral("-stall-") + ask);
            }
        }
        row(QStringLiteral("  the whole screen copied again, its image/png asked for at once: the wait"),
            QStringLiteral("at-once"));
    }
    return missed;
}

BenchRegistration registration(QStringLiteral("capture"), runCapture);

} // namespace
