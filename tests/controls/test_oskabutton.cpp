/*
 * Drives an OskaButton through its Qt property interface, its painted pixels, mouse and key input,
 * access keys, caption layout and accessibility interface, and checks each result. QtTest calls
 * init before every test function and data row, giving a fresh 300 x 200 host window that holds a
 * 49 x 25 pixel button. cleanup deletes the host afterwards, and the button goes with it. The skin
 * a button shows is read back by grabbing it and naming the colour of its row 1 with skinName.
 * Caption ink is found by captionInk's colour thresholds. Caption and picture placement is checked
 * in twips through layoutOskaButton, without painting anything.
 */
#include "controls/OskaButton.h"
#include "controls/OskaButtonLayout.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QtTest>

using controls::OskaButton;

namespace {

// Colours of row 1 of the face (just inside the border), one per skin.
const QRgb TopNormal = qRgb(0xEC, 0xF7, 0xFF);
const QRgb TopHover = qRgb(0xF2, 0xFA, 0xFF);
const QRgb TopPressed = qRgb(0x9B, 0xC9, 0xEE);
const QRgb TopDisabled = qRgb(0xFB, 0xB8, 0x33);

// Names the skin a sampled colour belongs to, so a failed comparison reads as a skin name. Any
// other colour comes back as lower-case hex; for example, qRgb(0x12, 0x34, 0x56) gives "#123456".
QString skinName(QRgb top)
{
    if (top == TopNormal)
        return QStringLiteral("normal");
    if (top == TopHover)
        return QStringLiteral("hover");
    if (top == TopPressed)
        return QStringLiteral("pressed");
    if (top == TopDisabled)
        return QStringLiteral("disabled");
    // Masking with 0xFFFFFF drops the alpha byte that a QRgb carries. Field width 6 with '0' fill
    // keeps leading zeros, so pure blue prints as #0000ff.
    return QStringLiteral("#%1").arg(top & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// Bounding boxes of caption pixels by kind. A default QRect is null and isEmpty, and uniting a
// null rect with a pixel gives just that pixel, so a box stays empty until its first pixel is
// found.
struct Ink
{
    QRect grey;
    QRect white;
};

// Where the caption's grey and white pixels lie, away from the 3-pixel skin border.
Ink captionInk(const QImage& image)
{
    Ink ink;
    // The loops skip 3 pixels on every side, so for the 49 x 25 button only x 3..45 and y 3..21
    // are examined.
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int low = qMin(qRed(pixel), qMin(qGreen(pixel), qBlue(pixel)));
            const int high = qMax(qRed(pixel), qMax(qGreen(pixel), qBlue(pixel)));
            // White needs all three channels at 244 or more. None of the four row-1 skin colours
            // passes, since each has a channel below 244; hover's red, 0xF2, is 242. Grey needs
            // the highest channel at most 150 and the channels within 12 of each other. Every
            // other pixel is ignored.
            if (low >= 244)
                ink.white |= QRect(x, y, 1, 1);
            else if (high <= 150 && high - low <= 12)
                ink.grey |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace

class TestOskaButton final : public QObject
{
    Q_OBJECT

    QWidget* m_host = nullptr;
    OskaButton* m_button = nullptr;
    // Both inside points lie in the 49 x 25 button and differ, so moving from one to the other is
    // a real move that stays inside.
    const QPoint m_inside{24, 12};
    const QPoint m_otherInside{30, 15};
    // In host coordinates, unlike the two points above. With the button at (50, 50), this point
    // lies 40 pixels above and to the left of it.
    const QPoint m_hostOutside{10, 10};

    // Grabs a fresh image on each call, so it shows the skin after every event sent so far. It
    // samples the middle column of row 1, where the colours named by skinName appear.
    QString shownSkin() const { return skinName(m_button->grab().toImage().pixel(m_button->width() / 2, 1)); }

private Q_SLOTS:
    void init()
    {
        m_host = new QWidget;
        m_host->resize(300, 200);
        m_button = new OskaButton(m_host);
        m_button->setObjectName(QStringLiteral("Cmd_Test"));
        // 735 x 375 twips
        m_button->setGeometry(50, 50, 49, 25);
        // The host must be shown and active for QTest key and mouse events to reach the button.
        // qWaitForWindowActive fails the test if activation does not arrive.
        m_host->show();
        QApplication::setActiveWindow(m_host);
        QVERIFY(QTest::qWaitForWindowActive(m_host));
        // Start every case with the pointer away from the button.
        QTest::mouseMove(m_host, QPoint(1, 1));
    }

    void cleanup()
    {
        // Deleting the host also deletes its child button, so no spy or state carries over to the
        // next row.
        delete m_host;
        m_host = nullptr;
    }

    // Each property is read by name through QObject::property. This checks both the names known to
    // the meta-object and their start values: the colour matches the palette's button text and the
    // font matches the host's.
    void propertiesHaveTheirDefaults()
    {
        QCOMPARE(m_button->property("Style").toInt(), 0);
        QCOMPARE(m_button->property("Caption").toString(), QString());
        QCOMPARE(m_button->property("Enabled").toBool(), true);
        QCOMPARE(m_button->property("Keys").toString(), QString());
        QVERIFY(m_button->property("Picture").value<QPixmap>().isNull());
        QCOMPARE(m_button->property("ForeColor").value<QColor>(), m_button->palette().color(QPalette::ButtonText));
        QCOMPARE(m_button->property("Font").value<QFont>(), m_host->font());
    }

    void keysKeepOneUpperCaseCharacter_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Keys keeps only the first character, upper-cased: "save" becomes "S", a digit stays as
        // it is ("1x" gives "1"), and an empty value stays empty.
        QTest::newRow("word") << "save"
                              << "S";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("digit") << "1x"
                               << "1";
    }

    void keysKeepOneUpperCaseCharacter()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // Written through setProperty and read through the Keys() getter, so both paths have to
        // agree.
        m_button->setProperty("Keys", value);
        QCOMPARE(m_button->Keys(), expected);
    }

    void skinPixels_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("state");
        QTest::addColumn<QRgb>("border");
        QTest::addColumn<QRgb>("top");
        QTest::addColumn<QRgb>("bottom");
        const QRgb blue = qRgb(0x23, 0x60, 0xB1);
        // state is handed to PrintB. The two rows after this one show that a disabled button and
        // state 0 on an enabled button both draw the skin with the 0x336BA4 border and one colour
        // at the top and bottom rows.
        QTest::newRow("normal") << true << 1 << blue << TopNormal << qRgb(0x9E, 0xD2, 0xFF);
        QTest::newRow("hover") << true << 2 << blue << TopHover << qRgb(0xB8, 0xE0, 0xFF);
        QTest::newRow("pressed") << true << 3 << blue << TopPressed << qRgb(0xCA, 0xEB, 0xFD);
        QTest::newRow("disabled") << false << 1 << qRgb(0x33, 0x6B, 0xA4) << TopDisabled << TopDisabled;
        QTest::newRow("state 0 while enabled") << true << 0 << qRgb(0x33, 0x6B, 0xA4) << TopDisabled << TopDisabled;
    }

    void skinPixels()
    {
        QFETCH(bool, enabled);
        QFETCH(int, state);
        QFETCH(QRgb, border);
        QFETCH(QRgb, top);
        QFETCH(QRgb, bottom);
        // At 120 x 40 the samples fall in column 60 at rows 0, 1, 5, 20, 34 and 38, plus the
        // corners (0, 0) and (119, 39).
        m_button->resize(120, 40);
        m_button->setEnabled(enabled);
        m_button->PrintB(state);
        const QImage face = m_button->grab().toImage();
        const int middle = face.width() / 2;
        QCOMPARE(face.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(face.pixel(face.width() - 1, face.height() - 1), qRgb(255, 255, 255));
        QCOMPARE(face.pixel(middle, 0), border);
        QCOMPARE(face.pixel(0, face.height() / 2), border);
        QCOMPARE(face.pixel(middle, 1), top);
        QCOMPARE(face.pixel(middle, face.height() - 2), bottom);
        // The stretched centre is a gradient: lighter at the top for every skin but the pressed one.
        const QRgb upper = face.pixel(middle, 5);
        const QRgb lower = face.pixel(middle, face.height() - 6);
        // The red channel must rise from row 5 to row height-6 only for the pressed row (state 3).
        // For every other row, upper red must be at least as high as lower red.
        QCOMPARE(qRed(upper) < qRed(lower), state == 3);
    }

    // Steps: in, in2 (another point inside), out (over the host), pressL/pressR, releaseL/releaseR
    // (inside), releaseLout (outside), enter, space, disable.
    void stateMachine_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("skin");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("mouseUps");
        // Splits on single spaces, so "in pressL out" yields the three steps in, pressL and out.
        auto steps = [](const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
        QTest::newRow("hover") << steps("in") << "hover" << 0 << 0;
        QTest::newRow("leave") << steps("in out") << "normal" << 0 << 0;
        QTest::newRow("left press") << steps("in pressL") << "pressed" << 0 << 0;
        QTest::newRow("move inside keeps pressed") << steps("in pressL in2") << "pressed" << 0 << 0;
        // A left click inside emits one Click and one MouseUp and drops back to normal rather than
        // hover, although the pointer is still inside. Only a later move, as in the next row,
        // brings hover back.
        QTest::newRow("left click") << steps("in pressL releaseL") << "normal" << 1 << 1;
        QTest::newRow("hover again after click") << steps("in pressL releaseL in2") << "hover" << 1 << 1;
        QTest::newRow("drag out") << steps("in pressL out") << "normal" << 0 << 0;
        // A release outside emits neither Click nor MouseUp, and the skin returns to normal.
        QTest::newRow("release outside") << steps("in pressL out releaseLout") << "normal" << 0 << 0;
        QTest::newRow("drag out and back") << steps("in pressL out in") << "hover" << 0 << 0;
        QTest::newRow("back inside and release") << steps("in pressL out in releaseL") << "normal" << 1 << 1;
        QTest::newRow("right press keeps skin") << steps("in pressR") << "hover" << 0 << 0;
        // A right click yields a MouseUp but no Click. The keyboard rows below yield a Click with
        // no MouseUp.
        QTest::newRow("right click") << steps("in pressR releaseR") << "normal" << 0 << 1;
        QTest::newRow("enter key") << steps("enter") << "normal" << 1 << 0;
        QTest::newRow("space key") << steps("space") << "normal" << 1 << 0;
        QTest::newRow("disabled while hovered") << steps("in disable") << "disabled" << 0 << 0;
        // Once the button is disabled, mouse steps change neither the skin nor either signal
        // count.
        QTest::newRow("disabled ignores mouse") << steps("disable in pressL releaseL") << "disabled" << 0 << 0;
    }

    void stateMachine()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, skin);
        QFETCH(int, clicks);
        QFETCH(int, mouseUps);
        m_button->setCaption(QStringLiteral("OK"));
        // Focus is needed for the enter and space steps, since QTest::keyClick sends to the button
        // and only a focused button acts on these keys (see keysOfAFocusedButton).
        m_button->setFocus();
        QSignalSpy clickSpy(m_button, &OskaButton::Click);
        QSignalSpy upSpy(m_button, &OskaButton::MouseUp);
        // Converts the host point into button coordinates: with the button at (50, 50), (10, 10)
        // becomes (-40, -40).
        const QPoint outside = m_button->mapFrom(m_host, m_hostOutside);
        // A default Qt::MouseButtons holds no buttons. It records which buttons the steps have
        // pressed and not yet released, which picks the branch for out and the releases at the
        // end.
        Qt::MouseButtons held;
        // Steps run in order, each acting at once. An unknown step name fails the row through
        // QFAIL, which returns before any comparison.
        for (const QString& step : steps) {
            if (step == QLatin1String("in"))
                QTest::mouseMove(m_button, m_inside);
            else if (step == QLatin1String("in2"))
                QTest::mouseMove(m_button, m_otherInside);
            else if (step == QLatin1String("out") && held)
                QTest::mouseMove(m_button, outside); // the pressed widget keeps getting the moves
            else if (step == QLatin1String("out"))
                QTest::mouseMove(m_host, m_hostOutside);
            else if (step == QLatin1String("pressL"))
                QTest::mousePress(m_button, Qt::LeftButton, {}, m_inside), held |= Qt::LeftButton;
            else if (step == QLatin1String("pressR"))
                QTest::mousePress(m_button, Qt::RightButton, {}, m_inside), held |= Qt::RightButton;
            else if (step == QLatin1String("releaseL"))
                QTest::mouseRelease(m_button, Qt::LeftButton, {}, m_inside), held &= ~Qt::LeftButton;
            else if (step == QLatin1String("releaseR"))
                QTest::mouseRelease(m_button, Qt::RightButton, {}, m_inside), held &= ~Qt::RightButton;
            else if (step == QLatin1String("releaseLout"))
                QTest::mouseRelease(m_button, Qt::LeftButton, {}, outside), held &= ~Qt::LeftButton;
            else if (step == QLatin1String("enter"))
                QTest::keyClick(m_button, Qt::Key_Return);
            else if (step == QLatin1String("space"))
                QTest::keyClick(m_button, Qt::Key_Space);
            else if (step == QLatin1String("disable"))
                m_button->setEnabled(false);
            else
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
        QCOMPARE(shownSkin(), skin);
        QCOMPARE(clickSpy.count(), clicks);
        QCOMPARE(upSpy.count(), mouseUps);
        // Leave no button held for the next row.
        if (held & Qt::LeftButton)
            QTest::mouseRelease(m_button, Qt::LeftButton, {}, outside);
        if (held & Qt::RightButton)
            QTest::mouseRelease(m_button, Qt::RightButton, {}, outside);
    }

    void mouseEventsCarryButtonAndTwips()
    {
        QSignalSpy downSpy(m_button, &OskaButton::MouseDown);
        QTest::mouseMove(m_button, m_inside);
        // MouseDown reports the right button as 2 and Shift as 1, with the position in twips at 15
        // per pixel, so m_inside (24, 12) arrives as 360 and 180.
        QTest::mousePress(m_button, Qt::RightButton, Qt::ShiftModifier, m_inside);
        QCOMPARE(downSpy.count(), 1);
        const QList<QVariant> args = downSpy.first();
        QCOMPARE(args.at(0).toInt(), 2);
        QCOMPARE(args.at(1).toInt(), 1);
        QCOMPARE(args.at(2).toFloat(), float(m_inside.x() * 15));
        QCOMPARE(args.at(3).toFloat(), float(m_inside.y() * 15));
        QTest::mouseRelease(m_button, Qt::RightButton, Qt::ShiftModifier, m_inside);
    }

    void accessKey_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        // Keys "save" reduces to "S", and that alone makes Alt+S click a caption without &. With
        // Keys empty, the & in the caption supplies the letter, including the bracketed "(&S)"
        // form. An explicit Keys of O on "&Open" leaves Alt+S unanswered, and a disabled button
        // does not react.
        QTest::newRow("from Keys") << "Save"
                                   << "save" << true << 1;
        QTest::newRow("from the caption") << "&Save"
                                          << "" << true << 1;
        QTest::newRow("caption in brackets") << "Save(&S)"
                                             << "" << true << 1;
        QTest::newRow("none") << "Save"
                              << "" << true << 0;
        QTest::newRow("other letter") << "&Open"
                                      << "O" << true << 0;
        QTest::newRow("disabled") << "&Save"
                                  << "S" << false << 0;
    }

    void accessKey()
    {
        QFETCH(QString, caption);
        QFETCH(QString, keys);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        m_button->setCaption(caption);
        m_button->setKeys(keys);
        m_button->setEnabled(enabled);
        QSignalSpy clickSpy(m_button, &OskaButton::Click);
        // Alt+S is sent to the host window, not the button, so the button has to respond to it
        // without having focus.
        QTest::keyClick(m_host, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(clickSpy.count(), clicks);
    }

    void captionLayout_data()
    {
        QTest::addColumn<QSizeF>("face");
        QTest::addColumn<QSizeF>("caption");
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("drawsPicture");
        QTest::addColumn<QPointF>("picturePos");
        QTest::addColumn<bool>("drawsCaption");
        QTest::addColumn<QPointF>("captionPos");
        // A default QSizeF is -1 x -1 and isEmpty, so it marks the caption or picture as absent
        // through the flags computed in captionLayout.
        const QSizeF none;
        QTest::newRow("nothing") << QSizeF(735, 375) << none << none << 0 << false << QPointF() << false << QPointF();
        // Centred caption: ((735 - 300) / 2, (375 - 195) / 2) = (217.5, 90). A lone 240 x 240
        // picture lands at ((735 - 240) / 2, (375 - 240) / 2) = (247.5, 67.5), with style 7 as
        // well.
        QTest::newRow("caption centred") << QSizeF(735, 375) << QSizeF(300, 195) << none << 0 << false << QPointF()
                                         << true << QPointF(217.5, 90);
        QTest::newRow("picture centred, any style")
            << QSizeF(735, 375) << none << QSizeF(240, 240) << 7 << true << QPointF(247.5, 67.5) << false << QPointF();
        // Across 1500 twips, 240 + 600 leaves 660, which splits into three gaps of 220. The
        // picture sits at 220 and the caption at 220 + 240 + 220 = 680, each centred vertically as
        // above.
        QTest::newRow("style 0: three equal gaps across")
            << QSizeF(1500, 375) << QSizeF(600, 195) << QSizeF(240, 240) << 0 << true << QPointF(220, 67.5) << true
            << QPointF(680, 90);
        // Down 900 twips, 240 + 195 leaves 465, giving three gaps of 155. The picture sits at y
        // 155 and the caption at 155 + 240 + 155 = 550. Across 1200 twips they centre at 480 and
        // 300.
        QTest::newRow("style 1: three equal gaps down") << QSizeF(1200, 900) << QSizeF(600, 195) << QSizeF(240, 240)
                                                        << 1 << true << QPointF(480, 155) << true << QPointF(300, 550);
        QTest::newRow("style 2: neither") << QSizeF(1500, 375) << QSizeF(600, 195) << QSizeF(240, 240) << 2 << false
                                          << QPointF() << false << QPointF();
    }

    void captionLayout()
    {
        QFETCH(QSizeF, face);
        QFETCH(QSizeF, caption);
        QFETCH(QSizeF, picture);
        QFETCH(int, style);
        QFETCH(bool, drawsPicture);
        QFETCH(QPointF, picturePos);
        QFETCH(bool, drawsCaption);
        QFETCH(QPointF, captionPos);
        const controls::OskaButtonLayout layout =
            controls::layoutOskaButton(face, caption, !caption.isEmpty(), picture, !picture.isEmpty(), style);
        QCOMPARE(layout.drawPicture, drawsPicture);
        QCOMPARE(layout.drawCaption, drawsCaption);
        // Positions are compared only for parts that are drawn. Rows that draw nothing carry a
        // default QPointF that is never checked.
        if (drawsPicture)
            QCOMPARE(layout.picture, picturePos);
        if (drawsCaption)
            QCOMPARE(layout.caption, captionPos);
        // For style 0 the gap before the picture, the gap between picture and caption, and the gap
        // after the caption must all equal each other; with the numbers above, each is 220.
        if (drawsPicture && drawsCaption && style == 0) {
            const double before = layout.picture.x();
            const double between = layout.caption.x() - (layout.picture.x() + picture.width());
            const double after = face.width() - (layout.caption.x() + caption.width());
            QCOMPARE(between, before);
            QCOMPARE(after, before);
        }
    }

    void captionIsCentredOnTheFace()
    {
        m_button->setCaption(QStringLiteral("HH"));
        // The grey ink's bounding box stands for the caption. An enabled caption must leave no
        // white ink, and at the default 49 x 25 size it must be centred within 1.5 pixels across
        // and 3 pixels down.
        const Ink ink = captionInk(m_button->grab().toImage());
        QVERIFY(!ink.grey.isEmpty());
        QVERIFY(ink.white.isEmpty());
        const QPointF centre = QRectF(ink.grey).center();
        QVERIFY2(qAbs(centre.x() - m_button->width() / 2.0) <= 1.5, qPrintable(QString::number(centre.x())));
        QVERIFY2(qAbs(centre.y() - m_button->height() / 2.0) <= 3.0, qPrintable(QString::number(centre.y())));
    }

    void disabledCaptionIsEmbossed()
    {
        m_button->setCaption(QStringLiteral("HH"));
        m_button->setEnabled(false);
        // Unlike the enabled case in captionIsCentredOnTheFace, a disabled caption has to produce
        // white ink as well as grey.
        const Ink ink = captionInk(m_button->grab().toImage());
        QVERIFY(!ink.grey.isEmpty());
        QVERIFY(!ink.white.isEmpty());
        // The white copy lies 18 twips (1.2 pixels) right of and below the grey one.
        QVERIFY(ink.white.right() > ink.grey.right());
        QVERIFY(ink.white.bottom() > ink.grey.bottom());
    }

    void onlyTheSkinWithoutCaptionOrPicture()
    {
        // Grabbed before any caption is set, this is the reference for both whole-image
        // comparisons below. A caption that is set and then cleared must leave every pixel as it
        // was.
        const QImage plain = m_button->grab().toImage();
        m_button->setCaption(QStringLiteral("HH"));
        m_button->setCaption(QString());
        QCOMPARE(m_button->grab().toImage(), plain);
        // A picture with style 2 hides the caption as well.
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        m_button->setCaption(QStringLiteral("HH"));
        m_button->setStyle(2);
        // The 8 x 8 red picture is not drawn either, so the image still equals plain.
        m_button->setPicture(picture);
        QCOMPARE(m_button->grab().toImage(), plain);
    }

    void isAPushButtonToAssistiveTechnology_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QString>("name");
        QTest::newRow("caption") << "Apply"
                                 << ""
                                 << ""
                                 << "Apply";
        // The accessible name drops a bracketed access key ("Save(&S)" gives "Save") and turns &&
        // into one literal ampersand.
        QTest::newRow("access key dropped") << "Save(&S)"
                                            << ""
                                            << ""
                                            << "Save";
        QTest::newRow("ampersand kept") << "Tom && Jerry"
                                        << ""
                                        << ""
                                        << "Tom & Jerry";
        // The tooltip is used only when the caption is empty, and an accessible name set on the
        // widget wins over the caption.
        QTest::newRow("tooltip when no caption") << ""
                                                 << "Browse"
                                                 << ""
                                                 << "Browse";
        QTest::newRow("caption before tooltip") << "Test"
                                                << "Test the file"
                                                << ""
                                                << "Test";
        QTest::newRow("name set by the window") << "..."
                                                << ""
                                                << "Browse"
                                                << "Browse";
    }

    void isAPushButtonToAssistiveTechnology()
    {
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);
        QFETCH(QString, accessibleName);
        QFETCH(QString, name);
        m_button->setCaption(caption);
        m_button->setToolTip(toolTip);
        m_button->setAccessibleName(accessibleName);
        // The test requires an interface with the push-button role, the expected name, and a
        // focusable state.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(m_button);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::PushButton);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QVERIFY(accessible->state().focusable);
    }

    // The pressed state follows a left press and release, and the disabled state follows
    // setEnabled.
    void statesFollowTheButton()
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(m_button);
        QVERIFY(!accessible->state().disabled);
        QVERIFY(!accessible->state().pressed);
        QTest::mousePress(m_button, Qt::LeftButton, {}, m_inside);
        QVERIFY(accessible->state().pressed);
        QTest::mouseRelease(m_button, Qt::LeftButton, {}, m_inside);
        QVERIFY(!accessible->state().pressed);
        m_button->setEnabled(false);
        QVERIFY(accessible->state().disabled);
    }

    void thePressActionClicks_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        QTest::newRow("enabled") << true << 1;
        QTest::newRow("disabled") << false << 0;
    }

    void thePressActionClicks()
    {
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        m_button->setCaption(QStringLiteral("OK"));
        m_button->setEnabled(enabled);
        QSignalSpy clickSpy(m_button, &OskaButton::Click);
        QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(m_button)->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Triggering the press action emits Click once while the button is enabled and not at all
        // while it is disabled.
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clickSpy.count(), clicks);
    }

    void keysOfAFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        QTest::newRow("space") << int(Qt::Key_Space) << 1;
        QTest::newRow("return") << int(Qt::Key_Return) << 1;
        // Return and keypad Enter both click a focused button, as Space does, while a letter key
        // does not.
        QTest::newRow("enter") << int(Qt::Key_Enter) << 1;
        QTest::newRow("a letter") << int(Qt::Key_A) << 0;
    }

    void keysOfAFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(int, clicks);
        m_button->setFocus();
        QVERIFY(m_button->hasFocus());
        QSignalSpy clickSpy(m_button, &OskaButton::Click);
        // The data column holds ints, so the key is cast back to Qt::Key here.
        QTest::keyClick(m_button, Qt::Key(key));
        QCOMPARE(clickSpy.count(), clicks);
    }

    void spaceClicksOnRelease()
    {
        m_button->setFocus();
        QSignalSpy clickSpy(m_button, &OskaButton::Click);
        // Pressing Space alone emits no Click but already reports the pressed state to
        // accessibility. The Click arrives on release.
        QTest::keyPress(m_button, Qt::Key_Space);
        QCOMPARE(clickSpy.count(), 0);
        QVERIFY(QAccessible::queryAccessibleInterface(m_button)->state().pressed);
        QTest::keyRelease(m_button, Qt::Key_Space);
        QCOMPARE(clickSpy.count(), 1);
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestOskaButton)
#include "test_oskabutton.moc"
