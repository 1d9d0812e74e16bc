/*
 * Tests the Frm_Draw window. Each slot gets a freshly shown form and its PadView named Picture1,
 * and the clipboard is marked with a 7x5 magenta picture, so a Copy that does nothing can be told
 * apart by size. PadMouse sends press, move and release straight to the pad, with the held buttons
 * a window system would report. Strokes with the left button draw and strokes with the right
 * erase. Buttons are found by object name and clicked, and results are read back from the pad's
 * canvas, the clipboard and the form's pen colour.
 */
#include "documents/capture/Frm_Draw.h"
#include "documents/capture/PadView.h"

#include "app/core/LanguageStrings.h"
#include "support/PeakMemory.h"
#include "support/pictures/ForgedPictures.h"
#include "support/pictures/OfferedElsewhere.h"
#include "support/ui/FakeDialogProvider.h"

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using documents::Frm_Draw;
using documents::PadView;

namespace {

// Mouse events straight to the pad, as the window system would deliver them.
class PadMouse
{
public:
    // The pad is not owned; it must outlive this helper.
    explicit PadMouse(PadView* pad)
        : m_pad(pad)
    {
    }

    void press(Qt::MouseButton button, QPoint at)
    {
        // Kept so that later moves report this button as held, and the release reports it as the
        // one let go.
        m_held = button;
        send(QEvent::MouseButtonPress, at, button, button);
    }
    // A move names no button of its own, only the buttons held down.
    void moveTo(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, m_held); }
    void release(QPoint at)
    {
        // A release reports the button let go with nothing left held.
        const Qt::MouseButton button = m_held;
        m_held = Qt::NoButton;
        send(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    // `points` must not be empty: first() and last() are read unchecked, so callers guard an empty
    // list themselves.
    void stroke(Qt::MouseButton button, const QList<QPoint>& points)
    {
        press(button, points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            moveTo(points.at(i));
        release(points.last());
    }

private:
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), QPointF(m_pad->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(m_pad, &event);
    }

    PadView* m_pad;
    Qt::MouseButton m_held = Qt::NoButton;
};

QImage filled(QSize size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestFrmDraw final : public QObject
{
    Q_OBJECT

private:
    // Recreated in init() and destroyed in cleanup(), so no slot sees another's drawing.
    std::unique_ptr<Frm_Draw> m_form;
    // Owned by the form; it dangles once cleanup() resets m_form.
    PadView* m_pad = nullptr;

    QPushButton* button(const char* name) { return m_form->findChild<QPushButton*>(QLatin1String(name)); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    QImage clipboardImage() { return QGuiApplication::clipboard()->image(); }
    // Something that must still be on the clipboard when Copy does nothing.
    void markClipboard() { QGuiApplication::clipboard()->setImage(filled(QSize(7, 5), Qt::magenta)); }
    // Only the marker picture is 7 x 5, so any other size means Copy replaced it.
    bool clipboardUnchanged() { return clipboardImage().size() == QSize(7, 5); }

private Q_SLOTS:
    void init()
    {
        app::LoadLanguage(QStringLiteral("ENGLISH"));
        m_form = std::make_unique<Frm_Draw>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_pad = m_form->findChild<PadView*>(QStringLiteral("Picture1"));
        QVERIFY(m_pad);
        markClipboard();
    }

    void cleanup() { m_form.reset(); }

    void controlsCarryTheirNamesAndCaptions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("copy");
        QTest::newRow("English") << QStringLiteral("ENGLISH") << QStringLiteral("Mouse Draw(by mouse track)")
                                 << QStringLiteral("Copy to clipboard");
        QTest::newRow("Chinese") << QStringLiteral("GB2312") << QString::fromUtf8("鼠标画图(以鼠标轨迹为基准)")
                                 << QString::fromUtf8("复制到剪切板");
    }

    void controlsCarryTheirNamesAndCaptions()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, copy);
        // The form is already open, so its captions must follow the language switch.
        app::LoadLanguage(language); // the open form follows the switch
        QCOMPARE(m_form->windowTitle(), title);
        QCOMPARE(button("cmdCopy")->text(), copy);
        QCOMPARE(button("cmdClear")->text(), app::LS(Str::Cap_Frm_Draw_cmdClear));
        QCOMPARE(button("cmdPaste")->text(), app::LS(Str::Cap_Frm_Draw_cmdPaste));
        QCOMPARE(m_form->findChild<QLabel*>(QStringLiteral("Lab_pen_color"))->text(),
                 app::LS(Str::Cap_Frm_Draw_Lab_pen_color));
        auto* swatch = m_form->findChild<QLabel*>(QStringLiteral("Lab_Color"));
        QCOMPARE(swatch->toolTip(), app::LS(Str::Tip_Frm_Draw_Lab_Color));
        // The swatch's background shows the form's text colour at first.
        QCOMPARE(swatch->palette().color(QPalette::Window), m_form->palette().color(QPalette::WindowText));

        // Every caption fits its control, and no control of the top row runs into the next one's text.
        auto* penLabel = m_form->findChild<QLabel*>(QStringLiteral("Lab_pen_color"));
        // The pen label is at least as wide as its text needs.
        QVERIFY(penLabel->width() >= penLabel->sizeHint().width());
        for (const char* name : {"cmdClear", "cmdPaste", "cmdCopy"})
            QVERIFY2(button(name)->width() > button(name)->fontMetrics().horizontalAdvance(button(name)->text()), name);
        // Controls sit left to right with no overlap: Clear, the pen label, the swatch, Paste,
        // Copy.
        QVERIFY(button("cmdClear")->geometry().right() < penLabel->x());
        QVERIFY(penLabel->x() + penLabel->sizeHint().width() < swatch->x());
        QVERIFY(swatch->geometry().right() < button("cmdPaste")->x());
        QVERIFY(button("cmdPaste")->geometry().right() < button("cmdCopy")->x());
    }

    void resizingStretchesThePadAndKeepsCopyAtTheRight()
    {
        m_form->resize(600, 400);
        // The pad fills the width below a 32-pixel top row.
        QCOMPARE(m_pad->geometry(), QRect(0, 32, 600, 400 - 32));
        QPushButton* copy = button("cmdCopy");
        QPushButton* paste = button("cmdPaste");
        QCOMPARE(copy->geometry().right(), 599);
        // Paste ends 2 pixels left of Copy, which stays against the right edge.
        QCOMPARE(paste->geometry().right(), copy->geometry().left() - 2);

        // Larger, cleared and then drawn on near the new edge: the pad's picture grew with it.
        click("cmdClear");
        PadMouse(m_pad).stroke(Qt::LeftButton, {{500, 300}, {510, 310}, {580, 350}});
        click("cmdCopy");
        const QImage picture = clipboardImage();
        // The press at (500, 300) is not a bound, so the bounds run 510..580 by 310..350, giving
        // 73 x 43.
        QCOMPARE(picture.size(), QSize(580 - 510 + 3, 350 - 310 + 3));
        // The crop's top-left is the stroke point (510, 310), drawn in the pen colour.
        QCOMPARE(picture.pixel(0, 0), m_form->penColor().rgb());
    }

    void copyCropsToTheLeftButtonStrokes()
    {
        PadMouse mouse(m_pad);
        mouse.stroke(Qt::LeftButton, {{40, 30}, {60, 50}, {90, 70}});
        mouse.stroke(Qt::LeftButton, {{100, 20}, {120, 25}});
        // The press point is not a bound, only the points moved to.
        mouse.stroke(Qt::RightButton, {{5, 5}, {200, 200}});
        const auto& bounds = m_pad->canvas().bounds();
        QCOMPARE(QRect(QPoint(bounds.smallestX, bounds.smallestY), QPoint(bounds.largestX, bounds.largestY)),
                 QRect(QPoint(60, 25), QPoint(120, 70)));

        click("cmdCopy");
        const QImage picture = clipboardImage();
        // 63 x 48 is each span plus the 3-pixel margin.
        QCOMPARE(picture.size(), QSize(120 - 60 + 3, 70 - 25 + 3));
        // The copied picture must match the pad pixel for pixel from the smallest bound.
        const QImage drawn = m_pad->canvas().image().copy(60, 25, 63, 48).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), drawn);
        // What other programs ask for.
        const QByteArray png = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png"));
        QCOMPARE(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), drawn);
    }

    void copyDoesNothingWithoutAnAreaOfStrokes_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QList<QPoint>>("points");
        QTest::newRow("nothing drawn") << int(Qt::NoButton) << QList<QPoint>{};
        // Without a move there is no bound, so nothing is copied.
        QTest::newRow("a click without moving") << int(Qt::LeftButton) << QList<QPoint>{{50, 50}};
        QTest::newRow("only erasing") << int(Qt::RightButton) << QList<QPoint>{{10, 10}, {90, 90}};
        // A straight line has no area in one dimension, so its bounds stay empty.
        QTest::newRow("a horizontal line") << int(Qt::LeftButton) << QList<QPoint>{{10, 40}, {50, 40}, {90, 40}};
        QTest::newRow("a vertical line") << int(Qt::LeftButton) << QList<QPoint>{{30, 10}, {30, 50}, {30, 90}};
        // A middle-button stroke adds no bounds.
        QTest::newRow("the middle button") << int(Qt::MiddleButton) << QList<QPoint>{{10, 10}, {90, 90}};
    }

    void copyDoesNothingWithoutAnAreaOfStrokes()
    {
        QFETCH(int, button);
        QFETCH(QList<QPoint>, points);
        // PadMouse::stroke needs at least one point, so the empty row is skipped here.
        if (!points.isEmpty())
            PadMouse(m_pad).stroke(Qt::MouseButton(button), points);
        click("cmdCopy");
        QVERIFY(clipboardUnchanged());
    }

    void rightButtonErases()
    {
        PadMouse mouse(m_pad);
        mouse.stroke(Qt::LeftButton, {{20, 40}, {150, 40}});
        QCOMPARE(m_pad->canvas().image().pixel(80, 40), m_form->penColor().rgb());
        mouse.stroke(Qt::RightButton, {{80, 10}, {80, 90}});
        // The vertical eraser stroke whitens the crossing pixel on the pen line.
        QCOMPARE(m_pad->canvas().image().pixel(80, 40), qRgb(255, 255, 255));
        // Pen pixels off the eraser's path remain.
        QCOMPARE(m_pad->canvas().image().pixel(100, 40), m_form->penColor().rgb());
    }

    void clearEmptiesThePad()
    {
        PadMouse(m_pad).stroke(Qt::LeftButton, {{20, 20}, {80, 80}});
        click("cmdClear");
        QCOMPARE(m_pad->canvas().image().pixel(50, 50), qRgb(255, 255, 255));
        click("cmdCopy");
        // Clear also empties the bounds, so Copy leaves the marker picture in place.
        QVERIFY(clipboardUnchanged());
    }

    void pasteLoadsTheClipboardPictureAndKeepsTheBounds()
    {
        PadMouse(m_pad).stroke(Qt::LeftButton, {{10, 10}, {20, 20}, {60, 50}});
        QGuiApplication::clipboard()->setImage(filled(QSize(100, 80), Qt::cyan));
        click("cmdPaste");
        const QImage& picture = m_pad->canvas().image();
        QCOMPARE(picture.pixel(99, 79), QColor(Qt::cyan).rgb());
        // The 100 x 80 picture covers pixels up to (99, 79); the pad outside it stays white.
        QCOMPARE(picture.pixel(100, 80), qRgb(255, 255, 255));

        click("cmdCopy");
        const QImage copied = clipboardImage().convertToFormat(QImage::Format_RGB32);
        // Paste keeps the bounds, 20..60 by 20..50 (the press at (10, 10) left out), giving 43 x
        // 33.
        QCOMPARE(copied.size(), QSize(60 - 20 + 3, 50 - 20 + 3));
        // Crop pixel (10, 10) is pad point (30, 30), inside the pasted cyan.
        QCOMPARE(copied.pixel(10, 10), QColor(Qt::cyan).rgb());
    }

    // Another program's picture whose parts claim more than it holds is not decoded: the pad stays as it was.
    void pasteChecksAnotherProgramsPictureFirst()
    {
        PadMouse(m_pad).stroke(Qt::LeftButton, {{10, 10}, {20, 20}});
        const QImage before = m_pad->canvas().image();
        // Offered as another program's PNG whose text part claims two gigabytes.
        QGuiApplication::clipboard()->setMimeData(new OfferedElsewhere(
            QStringLiteral("image/png"), forged::greyPixelPng({forged::textClaimingTwoGigabytes()})));
        const PeakMemory peak;
        QVERIFY(peak.started());
        click("cmdPaste");
        // A rise in peak memory of under 64 MB shows the claimed size was never allocated.
        QVERIFY2(peak.growthMb() < 64, qPrintable(QStringLiteral("%1 MB").arg(peak.growthMb())));
        // The picture is unchanged, so nothing from the refused data reached the pad.
        QVERIFY(m_pad->canvas().image() == before);
    }

    void penColourComesFromTheColourDialog()
    {
        FakeDialogProvider dialogs;
        auto* swatch = m_form->findChild<QLabel*>(QStringLiteral("Lab_Color"));
        const QColor before = m_form->penColor();

        // No answer stands for a cancelled dialog.
        dialogs.answerColor(std::nullopt); // cancelled: the colour stays
        QTest::mouseClick(swatch, Qt::LeftButton);
        QCOMPARE(m_form->penColor(), before);

        dialogs.answerColor(QColor(Qt::darkGreen));
        QTest::mouseClick(swatch, Qt::LeftButton);
        // Each opening of the dialog records its custom colours. The second opening listed the old
        // pen colour first.
        QCOMPARE(dialogs.customColors.size(), 2);
        QCOMPARE(dialogs.customColors.last().first(), before);
        QCOMPARE(m_form->penColor(), QColor(Qt::darkGreen));
        // The swatch shows the chosen colour.
        QCOMPARE(swatch->palette().color(QPalette::Window), QColor(Qt::darkGreen));

        PadMouse(m_pad).stroke(Qt::LeftButton, {{20, 20}, {60, 20}});
        // The next stroke draws in the newly chosen colour.
        QCOMPARE(m_pad->canvas().image().pixel(40, 20), QColor(Qt::darkGreen).rgb());
    }
};

QTEST_MAIN(TestFrmDraw)
#include "test_frm_draw.moc"
