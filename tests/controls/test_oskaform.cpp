/*
 * Tests OskaForm, a frame widget laid over a top-level window. The pure twip layout and
 * round-region helpers in controls::oskaform are checked first. Then, on shown windows, it checks
 * the frameless flag, mask, paint, glyph pictures and clicks, maximise, minimise, title
 * double-click, dragging and the glyphs' accessibility. Mouse input is built by send and its
 * helpers and delivered straight to a glyph, the title or the form. Results are read back by
 * matching a glyph's pixmap against the skin's named pictures. initTestCase installs the message
 * filter before any test runs.
 */
#include "controls/OskaForm.h"
#include "controls/OskaFormSkin.h"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using controls::OskaForm;
namespace skin = controls::oskaform;

namespace {

// Which of the frame's pictures a glyph shows, by name ("ImgMax4"), or "" for none of them.
QString shownPicture(const QLabel* glyph)
{
    // Both images are converted to premultiplied ARGB32 before QImage equality, so a shown copy
    // that differs from its source only in pixel format still matches.
    const QImage shown = glyph->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QStringList names = {QStringLiteral("ImgClose1"), QStringLiteral("ImgClose2"), QStringLiteral("ImgClose3"),
                               QStringLiteral("ImgMin1"),   QStringLiteral("ImgMin2"),   QStringLiteral("ImgMin3"),
                               QStringLiteral("ImgMax1"),   QStringLiteral("ImgMax2"),   QStringLiteral("ImgMax3"),
                               QStringLiteral("ImgMax4"),   QStringLiteral("ImgMax5"),   QStringLiteral("ImgMax6")};
    // Returns the first of the twelve names whose picture matches. An empty result means the glyph
    // shows none of them.
    for (const QString& name : names) {
        if (skin::picture(name).convertToFormat(QImage::Format_ARGB32_Premultiplied) == shown)
            return name;
    }
    return QString();
}

// Builds one mouse event at a widget-local point, taking the global position from mapToGlobal, and
// delivers it synchronously with sendEvent. button is the button that changed and buttons is the
// set held after the event, so a press passes the button in both and a release passes NoButton as
// the held set.
void send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton,
          Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void moveOver(QWidget* target)
{
    // (5, 5) lies inside a 16 x 16 glyph, the size frameOnItsWindow expects for the close glyph.
    send(target, QEvent::MouseMove, QPoint(5, 5));
}

void click(QWidget* target, Qt::MouseButton button = Qt::LeftButton)
{
    send(target, QEvent::MouseButtonPress, QPoint(5, 5), button, button);
    send(target, QEvent::MouseButtonRelease, QPoint(5, 5), button, Qt::NoButton);
}

void doubleClick(QWidget* target)
{
    click(target);
    // The double-click event takes the place of the second press, matching Qt's own order of
    // press, release, double-click, release.
    send(target, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    send(target, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
}

QIcon smallIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::yellow);
    return QIcon(pixmap);
}

// Counts the platform moves asked for and says they started, as a window manager would.
class MoveRecordingForm final : public OskaForm
{
public:
    using OskaForm::OskaForm;
    int moves = 0;

protected:
    bool beginSystemMove() override
    {
        ++moves;
        // Returning true reports the move as started without asking the platform for anything.
        return true;
    }
};

// A shown 400 x 300 window (6000 x 4500 twips) with the frame on it.
struct Framed
{
    // The window is built with the given flags and no parent. The form is then created as its
    // child, so the window deletes it.
    explicit Framed(Qt::WindowFlags flags = Qt::Window, bool recording = false)
        : window(nullptr, flags)
    {
        form = recording ? new MoveRecordingForm(&window) : new OskaForm(&window);
        window.setWindowTitle(QStringLiteral("Frame"));
        window.setGeometry(100, 100, 400, 300);
        window.show();
    }
    // Looks glyphs up by object name, as the frame names them, for example "ImgClose".
    QLabel* glyph(const char* name) const { return form->findChild<QLabel*>(QLatin1String(name)); }
    QWidget* title() const { return form->findChild<QWidget*>(QStringLiteral("LbMove")); }

    // Declared before form, so the window exists by the time the constructor body creates the form
    // on it.
    QWidget window;
    OskaForm* form = nullptr;
};

// The offscreen platform cannot shape windows and says so each time the frame sets its region.
QtMessageHandler previousHandler = nullptr;

void quietAboutMasks(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Only this exact text is dropped; every other message goes on to the handler that was
    // installed before.
    if (message == QLatin1String("This plugin does not support setting window masks"))
        return;
    previousHandler(type, context, message);
}

// Without the minimise and maximise hints, only the close glyph is shown, as frameOnItsWindow
// checks. CustomizeWindowHint makes Qt use exactly the listed hints.
const Qt::WindowFlags NoMinMax = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

} // namespace

class TestOskaForm final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { previousHandler = qInstallMessageHandler(quietAboutMasks); }
    void glyphLayout_data();
    void glyphLayout();
    void roundRegion();
    void frameOnItsWindow();
    void paintsTheSkin();
    void hoverNeedsTheBody();
    void pressAndClickOnGlyphs();
    void maximiseAndRestore();
    void minimise();
    void doubleClickOnTitle_data();
    void doubleClickOnTitle();
    void dragByTitle();
    void glyphsArePushButtons_data();
    void glyphsArePushButtons();
    void dragWithoutPlatformMove();
};

void TestOskaForm::glyphLayout_data()
{
    QTest::addColumn<bool>("minButton");
    QTest::addColumn<bool>("maxButton");
    QTest::addColumn<double>("close");
    QTest::addColumn<double>("maximise");
    QTest::addColumn<double>("minimise");
    // Surface 6000 twips wide; 240-twip glyphs 10 twips apart, the close glyph 50 from the edge.
    QTest::newRow("close only") << false << false << 5710.0 << -1.0 << -1.0;
    // Close sits at 6000 - 50 - 240 = 5710, maximise at 5710 - 10 - 240 = 5460, and minimise at
    // 5460 - 250 = 5210.
    QTest::newRow("both buttons") << true << true << 5710.0 << 5460.0 << 5210.0;
    // With no maximise glyph, minimise moves into its slot at 5460. A -1 in the row skips that
    // comparison.
    QTest::newRow("minimise only") << true << false << 5710.0 << -1.0 << 5460.0;
}

void TestOskaForm::glyphLayout()
{
    QFETCH(bool, minButton);
    QFETCH(bool, maxButton);
    QFETCH(double, close);
    QFETCH(double, maximise);
    QFETCH(double, minimise);
    const skin::FrameLayout layout = skin::layoutFrame(6000, true, minButton, maxButton);
    QCOMPARE(layout.close, QRectF(close, 50, 240, 240));
    if (maximise >= 0)
        QCOMPARE(layout.maximise.topLeft(), QPointF(maximise, 50));
    if (minimise >= 0)
        QCOMPARE(layout.minimise.topLeft(), QPointF(minimise, 50));
    QCOMPARE(layout.title, QRectF(0, 0, 5985, 290));
    QCOMPARE(layout.caption, QPointF(360, 90));
    // With the second argument false, the caption starts at 100 twips instead of 360.
    QCOMPARE(skin::layoutFrame(6000, false, minButton, maxButton).caption, QPointF(100, 90));
}

void TestOskaForm::roundRegion()
{
    const QSize size = skin::regionSize(QSizeF(6000, 4500));
    // 6000 x 4500 twips at 15 per pixel is 400 x 300, and the region is one pixel larger each way.
    QCOMPARE(size, QSize(401, 301));
    const QRegion region = skin::roundRegion(size, 5);
    QCOMPARE(region.boundingRect(), QRect(0, 0, 401, 301));
    // The four corner points fall outside, while points one pixel in along an edge and the centre
    // stay inside.
    for (const QPoint corner : {QPoint(0, 0), QPoint(400, 0), QPoint(0, 300), QPoint(400, 300)})
        QVERIFY(!region.contains(corner));
    for (const QPoint inside : {QPoint(1, 0), QPoint(0, 1), QPoint(399, 300), QPoint(200, 150)})
        QVERIFY(region.contains(inside));
}

void TestOskaForm::frameOnItsWindow()
{
    QWidget window(nullptr, NoMinMax);
    window.setWindowIcon(smallIcon());
    auto* form = new OskaForm(&window);
    auto* other = new QLabel(QStringLiteral("over the frame"), &window);
    window.setGeometry(100, 100, 400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Showing the form on the window adds FramelessWindowHint, and the mask matches regionSize for
    // 400 x 300.
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form->geometry(), QRect(0, 0, 400, 300));
    QCOMPARE(window.mask().boundingRect(), QRect(0, 0, 401, 301));
    // The window's own controls stay above the frame, even those made before it.
    QCOMPARE(window.childAt(other->geometry().center()), other);
    QVERIFY(!form->findChild<QLabel*>(QStringLiteral("ImgClose"))->isHidden());
    QVERIFY(form->findChild<QLabel*>(QStringLiteral("ImgMin"))->isHidden());
    QVERIFY(form->findChild<QLabel*>(QStringLiteral("ImgMax"))->isHidden());
    // 5710 and 50 twips, in pixels.
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("ImgClose"))->geometry(), QRect(381, 3, 16, 16));
    // At 15 twips per pixel, 5710 / 15 = 380.67 rounds to 381 and 50 / 15 = 3.33 to 3. The title's
    // 5985 x 290 twips become 399 x 19.
    QCOMPARE(form->findChild<QWidget*>(QStringLiteral("LbMove"))->geometry(), QRect(0, 0, 399, 19));

    // The form follows the window's new size, and the mask is rebuilt at one pixel larger: 501 x
    // 201.
    window.resize(500, 200);
    QCOMPARE(form->size(), QSize(500, 200));
    QCOMPARE(window.mask().boundingRect(), QRect(0, 0, 501, 201));
    QVERIFY(!form->MaxButtom());
    // On this window, whose flags lack the maximise hint, setting MaxButtom to true leaves it
    // reading false.
    form->setMaxButtom(true);
    QVERIFY(!form->MaxButtom());
}

void TestOskaForm::paintsTheSkin()
{
    Framed framed;
    const QImage image = framed.form->grab().toImage();
    // The outline colour appears at the middle of each of the four edges.
    QCOMPARE(image.pixel(0, 150), qRgb(0x1E, 0x3E, 0x93)); // outline
    QCOMPARE(image.pixel(200, 0), qRgb(0x1E, 0x3E, 0x93));
    QCOMPARE(image.pixel(399, 150), qRgb(0x1E, 0x3E, 0x93));
    QCOMPARE(image.pixel(200, 299), qRgb(0x1E, 0x3E, 0x93));
    // Row 12 lies in the 19-pixel title bar; rows 30 and 290 lie in the client area below it.
    const QRgb title = image.pixel(200, 12);
    QVERIFY(qBlue(title) > 200 && qRed(title) < 120); // the blue title bar
    const QRgb clientTop = image.pixel(200, 30);
    QVERIFY(qRed(clientTop) > 240 && qGreen(clientTop) > 240);
    const QRgb clientBottom = image.pixel(200, 290);
    QVERIFY(qRed(clientBottom) < qRed(clientTop) && qBlue(clientBottom) > 240); // fades towards light blue
}

void TestOskaForm::hoverNeedsTheBody()
{
    Framed framed;
    QLabel* close = framed.glyph("ImgClose");
    QLabel* minimise = framed.glyph("ImgMin");

    // Straight onto a glyph, without crossing the body first: no hover picture.
    moveOver(minimise);
    // As this test reads them, picture 1 is normal, 2 is hover and 3 is pressed.
    QCOMPARE(shownPicture(minimise), QStringLiteral("ImgMin1"));

    moveOver(framed.form);
    moveOver(minimise);
    QCOMPARE(shownPicture(minimise), QStringLiteral("ImgMin2"));
    // On to the close glyph without touching the body: both stay as they are.
    moveOver(close);
    QCOMPARE(shownPicture(minimise), QStringLiteral("ImgMin2"));
    QCOMPARE(shownPicture(close), QStringLiteral("ImgClose1"));

    // The title counts as the body: everything goes back to normal, and the next glyph lights up.
    moveOver(framed.title());
    QCOMPARE(shownPicture(minimise), QStringLiteral("ImgMin1"));
    moveOver(close);
    QCOMPARE(shownPicture(close), QStringLiteral("ImgClose2"));
}

void TestOskaForm::pressAndClickOnGlyphs()
{
    Framed framed;
    QLabel* close = framed.glyph("ImgClose");
    QSignalSpy closed(framed.form, &OskaForm::CloseClick);

    // Pressed, then released outside: the normal picture, no click.
    send(close, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(shownPicture(close), QStringLiteral("ImgClose3"));
    // (40, 5) lies outside the 16 x 16 glyph, so this release counts as outside.
    send(close, QEvent::MouseButtonRelease, QPoint(40, 5), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(shownPicture(close), QStringLiteral("ImgClose1"));
    // A right click neither emits CloseClick nor hides the window.
    click(close, Qt::RightButton);
    QCOMPARE(closed.count(), 0);
    QVERIFY(framed.window.isVisible());

    // Only a left press and release inside the glyph emits CloseClick, after which the window is
    // hidden.
    click(close);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!framed.window.isVisible());
}

void TestOskaForm::maximiseAndRestore()
{
    Framed framed;
    QLabel* maximise = framed.glyph("ImgMax");
    QSignalSpy spy(framed.form, &OskaForm::MaxClick);
    QCOMPARE(shownPicture(maximise), QStringLiteral("ImgMax1"));
    QCOMPARE(maximise->toolTip(), QStringLiteral("最大化"));

    click(maximise);
    QVERIFY(framed.window.isMaximized());
    QCOMPARE(spy.count(), 1);
    // While maximised, the glyph shows picture 4, and picture 5 when hovered; its tooltip changes
    // with the state.
    QCOMPARE(shownPicture(maximise), QStringLiteral("ImgMax4"));
    QCOMPARE(maximise->toolTip(), QStringLiteral("向下还原"));
    // Crossing the form first is what allows the hover picture, as hoverNeedsTheBody shows.
    moveOver(framed.form);
    moveOver(maximise);
    QCOMPARE(shownPicture(maximise), QStringLiteral("ImgMax5"));

    click(maximise);
    QVERIFY(!framed.window.isMaximized());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(shownPicture(maximise), QStringLiteral("ImgMax1"));
    QCOMPARE(maximise->toolTip(), QStringLiteral("最大化"));
}

void TestOskaForm::minimise()
{
    Framed framed;
    QSignalSpy spy(framed.form, &OskaForm::MinClick);
    QLabel* maximise = framed.glyph("ImgMax");
    moveOver(framed.form);
    moveOver(maximise);
    QCOMPARE(shownPicture(maximise), QStringLiteral("ImgMax2"));

    click(framed.glyph("ImgMin"));
    QVERIFY(framed.window.isMinimized());
    QCOMPARE(spy.count(), 1);
    // While minimised the maximise glyph keeps its picture, and its click changes nothing.
    moveOver(framed.form);
    QCOMPARE(shownPicture(maximise), QStringLiteral("ImgMax2"));
    click(maximise);
    QVERIFY(framed.window.isMinimized());
}

void TestOskaForm::doubleClickOnTitle_data()
{
    QTest::addColumn<bool>("maxButton");
    QTest::newRow("with a maximise button") << true;
    QTest::newRow("without one: nothing") << false;
}

void TestOskaForm::doubleClickOnTitle()
{
    QFETCH(bool, maxButton);
    // The recording form only counts beginSystemMove, so the presses inside the double-clicks
    // cannot move the window. Without the maximise hint, a double-click does nothing.
    Framed framed(maxButton ? Qt::Window : NoMinMax, true);
    QSignalSpy spy(framed.form, &OskaForm::MaxClick);
    doubleClick(framed.title());
    QCOMPARE(framed.window.isMaximized(), maxButton);
    QCOMPARE(spy.count(), maxButton ? 1 : 0);
    if (maxButton) {
        // A second double-click restores the window.
        doubleClick(framed.title());
        QVERIFY(!framed.window.isMaximized());
    }
}

void TestOskaForm::dragByTitle()
{
    Framed framed(Qt::Window, true);
    auto* form = static_cast<MoveRecordingForm*>(framed.form);
    // One left press on the title asks for one platform move; the release adds none, and a right
    // click asks for none.
    send(framed.title(), QEvent::MouseButtonPress, QPoint(50, 10), Qt::LeftButton, Qt::LeftButton);
    send(framed.title(), QEvent::MouseButtonRelease, QPoint(50, 10), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(form->moves, 1);
    click(framed.title(), Qt::RightButton);
    QCOMPARE(form->moves, 1);

    // A maximised window is not moved.
    framed.window.showMaximized();
    send(framed.title(), QEvent::MouseButtonPress, QPoint(50, 10), Qt::LeftButton, Qt::LeftButton);
    // A left press on a maximised window's title does not call beginSystemMove.
    QCOMPARE(form->moves, 1);
}

void TestOskaForm::dragWithoutPlatformMove()
{
    // The offscreen platform has no interactive move: the title drags the window itself.
    Framed framed;
    QVERIFY(QTest::qWaitForWindowExposed(&framed.window));
    // Read after the window is exposed, so the start position is final.
    const QPoint start = framed.window.pos();
    QWidget* title = framed.title();
    send(title, QEvent::MouseButtonPress, QPoint(50, 10), Qt::LeftButton, Qt::LeftButton);
    send(title, QEvent::MouseMove, QPoint(80, 30), Qt::NoButton, Qt::LeftButton);
    // Moving from (50, 10) to (80, 30) with the left button held moves the window by the same (30,
    // 20).
    QCOMPARE(framed.window.pos(), start + QPoint(30, 20));
    send(title, QEvent::MouseButtonRelease, QPoint(80, 30), Qt::LeftButton, Qt::NoButton);
    // After the release, a further move leaves the window where it is.
    send(title, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    QCOMPARE(framed.window.pos(), start + QPoint(30, 20));
}

void TestOskaForm::glyphsArePushButtons_data()
{
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("signal");
    // SIGNAL yields the signature string that QSignalSpy's const char* constructor accepts, so one
    // test body can spy on a different signal per row.
    QTest::newRow("close") << "ImgClose" << QStringLiteral("关闭") << QByteArray(SIGNAL(CloseClick()));
    QTest::newRow("minimise") << "ImgMin" << QStringLiteral("最小化") << QByteArray(SIGNAL(MinClick()));
    QTest::newRow("maximise") << "ImgMax" << QStringLiteral("最大化") << QByteArray(SIGNAL(MaxClick()));
}

void TestOskaForm::glyphsArePushButtons()
{
    QFETCH(QString, glyph);
    QFETCH(QString, name);
    QFETCH(QByteArray, signal);
    // The minimise and maximise hints make all three glyphs exist and be shown.
    Framed framed(Qt::Window | Qt::WindowMinMaxButtonsHint);
    QSignalSpy clicked(framed.form, signal.constData());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(framed.form->findChild<QLabel*>(glyph));
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::PushButton);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QVERIFY(accessible->actionInterface());
    // Triggering the press action emits that glyph's signal exactly once.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(TestOskaForm)
#include "test_oskaform.moc"
