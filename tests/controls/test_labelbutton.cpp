/*
 * Exercises controls::markAsButton and controls::markAsLink, which make a plain QLabel act as a
 * button or link that the keyboard can reach. Each test builds a Form, a window whose focusable
 * widgets come in creation order, and marks its mark label. It then drives the label by Tab and
 * keys, by mouse, or through the press action of its QAccessibleInterface, counting presses in the
 * Form or clicks through ClickCounter. The last tests read the role, name and description a screen
 * reader gets, and the focus frame drawn on the label.
 */
#include "controls/LabelButton.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QtTest>

namespace {

// A label that counts the clicks it gets, as the windows' close marks and paging links take theirs.
class ClickCounter final : public QObject
{
public:
    int clicks = 0;

protected:
    // Counts left-button releases only, and returns false so the label still gets every event it
    // watches.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            ++clicks;
        return false;
    }
};

struct Form
{
    // window is declared first so it exists when the members below are created with it as parent;
    // it also deletes them when the Form goes.
    QWidget window;
    // Children are created in tab order: field, caption, mark, last. A QLabel takes no focus by
    // default, so Tab goes from field to mark and from mark to last.
    QLineEdit* field = new QLineEdit(&window);
    QLabel* caption = new QLabel(QStringLiteral("Pen colour"), &window);
    QLabel* mark = new QLabel(QStringLiteral("×"), &window);
    QLineEdit* last = new QLineEdit(&window);
    int presses = 0;

    Form()
    {
        field->setGeometry(0, 0, 80, 20);
        caption->setGeometry(0, 30, 80, 20);
        mark->setGeometry(90, 30, 30, 30);
        last->setGeometry(0, 70, 80, 20);
        window.resize(200, 100);
    }

    void show()
    {
        window.show();
        window.activateWindow();
        // The window must be active before focus and key clicks land; a failed QVERIFY here
        // returns only from show, with the failure recorded.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }

    QAccessibleInterface* accessible() const { return QAccessible::queryAccessibleInterface(mark); }
};

} // namespace

class TestLabelButton final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabReachesItAndTheKeysPressIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        // The keypad's Enter arrives as Key_Enter with KeypadModifier, unlike the main Return key.
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }

    void tabReachesItAndTheKeysPressIt()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Form form;
        controls::markAsButton(form.mark, [&form] { ++form.presses; });
        form.show();
        QTest::keyClick(form.field, Qt::Key_Tab);
        QVERIFY(form.mark->hasFocus());
        QTest::keyClick(form.mark, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(form.presses, 1);
        // Other keys pass on: Tab leaves it.
        QTest::keyClick(form.mark, Qt::Key_A);
        // Ctrl+Space is not a press either.
        QTest::keyClick(form.mark, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(form.presses, 1);
        QTest::keyClick(form.mark, Qt::Key_Tab);
        QVERIFY(form.last->hasFocus());
    }

    void aClickLeavesTheKeyboardWhereItWas()
    {
        Form form;
        controls::markAsButton(form.mark, [&form] { ++form.presses; });
        form.show();
        // A mouse click leaves the keyboard with field, which show focused.
        QTest::mouseClick(form.mark, Qt::LeftButton);
        QVERIFY(form.field->hasFocus());
    }

    void aDisabledMarkIsNotPressed()
    {
        Form form;
        controls::markAsButton(form.mark, [&form] { ++form.presses; });
        // A disabled mark ignores the press action and reports itself as disabled to
        // accessibility.
        form.mark->setEnabled(false);
        QAccessibleInterface* accessible = form.accessible();
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(form.presses, 0);
        QVERIFY(accessible->state().disabled);
    }

    void withoutAPressItIsClicked()
    {
        Form form;
        ClickCounter counter;
        form.mark->installEventFilter(&counter);
        // With no callback, a press becomes a left click that the counter installed above sees,
        // whether the press comes from the accessible action or from Space.
        controls::markAsButton(form.mark);
        form.show();
        form.accessible()->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(counter.clicks, 1);
        form.mark->setFocus();
        QTest::keyClick(form.mark, Qt::Key_Space);
        QCOMPARE(counter.clicks, 2);
    }

    void rolesNamesAndDescriptions_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<bool>("buddy");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        // Rows give link, accessibleName, buddy, toolTip and text, then the expected name and
        // description. Here the tooltip names the glyph, and the glyph text is neither name nor
        // description.
        QTest::newRow("glyph with a tooltip") << false << "" << false << "Close the pane"
                                              << "×"
                                              << "Close the pane"
                                              << "";
        // An accessible name set on the label wins, which moves the tooltip to the description.
        QTest::newRow("its own name first") << false << "Close" << true << "Close the pane"
                                            << "×"
                                            << "Close"
                                            << "Close the pane";
        // With a buddy caption and no name of its own, the caption names the mark and the tooltip
        // describes it.
        QTest::newRow("named by its caption") << false << "" << true << "Click to choose"
                                              << ""
                                              << "Pen colour"
                                              << "Click to choose";
        // With the caption as name and no tooltip, the label's text becomes the description.
        QTest::newRow("a file name tells its value") << false << "" << true << ""
                                                     << "back.jpg"
                                                     << "Pen colour"
                                                     << "back.jpg";
        // The ampersand marking an access key is stripped from the name.
        QTest::newRow("access keys are not spoken") << false << "" << false << ""
                                                    << "&Next"
                                                    << "Next"
                                                    << "";
        // A link takes its text as name and its tooltip as description; with no text, the tooltip
        // becomes the name.
        QTest::newRow("a link reads as its text") << true << "" << false << "https://example.com/"
                                                  << "Our site"
                                                  << "Our site"
                                                  << "https://example.com/";
        QTest::newRow("a picture link reads as its tooltip") << true << "" << false << "mail@example.com"
                                                             << ""
                                                             << "mail@example.com"
                                                             << "";
    }

    void rolesNamesAndDescriptions()
    {
        QFETCH(bool, link);
        QFETCH(QString, accessibleName);
        QFETCH(bool, buddy);
        QFETCH(QString, toolTip);
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, description);
        Form form;
        form.mark->setText(text);
        form.mark->setToolTip(toolTip);
        form.mark->setAccessibleName(accessibleName);
        if (buddy)
            form.caption->setBuddy(form.mark);
        if (link)
            controls::markAsLink(form.mark);
        else
            controls::markAsButton(form.mark);
        QAccessibleInterface* accessible = form.accessible();
        QCOMPARE(accessible->role(), link ? QAccessible::Link : QAccessible::PushButton);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->text(QAccessible::Description), description);
        // Both kinds offer the press action and report themselves focusable in every row.
        QVERIFY(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QVERIFY(accessible->state().focusable);
    }

    void itShowsAFrameWhileItHasTheKeyboard()
    {
        Form form;
        controls::markAsButton(form.mark, [] {});
        form.show();
        // Captured while field has the keyboard, so this image has no frame.
        const QImage plain = form.mark->grab().toImage();
        QTest::keyClick(form.field, Qt::Key_Tab);
        QVERIFY(form.mark->hasFocus());
        const QImage framed = form.mark->grab().toImage();
        // The frame runs along the edges.
        const QPoint edge(1, form.mark->height() / 2);
        // The pixel one in from the left edge, half way down, changes once the mark has focus.
        QVERIFY(framed.pixel(edge) != plain.pixel(edge));
        form.field->setFocus();
        // Once focus leaves, the label paints exactly as it did before it had focus.
        QCOMPARE(form.mark->grab().toImage(), plain);
    }
};

QTEST_MAIN(TestLabelButton)
#include "test_labelbutton.moc"
