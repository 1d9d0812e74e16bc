/*
 * Exercises U_TextBox through its properties, its key filter and real key and focus events in a
 * small window. It covers defaults, which characters each input type lets through, how Enter, Tab
 * and the arrows move focus between neighbours, the colour and formatting applied on entering and
 * leaving, refusal of an empty value, the paste rules and formatNumberPattern. Tests that depend
 * on focus build a Form and wait for its window to become active before moving focus. A
 * ScriptedPrompter answers and records message prompts, so the refusal dialog can be checked
 * without a person.
 */
#include "support/ui/ScriptedPrompter.h"
#include "controls/U_TextBox.h"
#include "controls/U_TextBoxFormat.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>

using namespace controls;

// Three stops: a line edit, the box under test and another line edit.
class Form
{
public:
    // Creates before, box and after in that order, which Qt uses as the default tab order, so
    // focus leaving the box forward reaches after and backward reaches before; input is the box's
    // inner line edit looked up by object name, and is null if no child has that name.
    Form()
    {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        before->setObjectName(QStringLiteral("before"));
        box = new U_TextBox(&window);
        box->setObjectName(QStringLiteral("Txt_Max_Record"));
        after = new QLineEdit(&window);
        after->setObjectName(QStringLiteral("after"));
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        input = box->findChild<QLineEdit*>(QStringLiteral("Txt_Input"));
        window.show();
        // Activation is only requested here and can arrive later, so tests that check focus still
        // call qWaitForWindowActive.
        window.activateWindow();
    }

    // Owns every widget below as a child; the pointer fields do not own anything and are valid
    // only while window lives.
    QWidget window;
    QLineEdit* before;
    U_TextBox* box;
    QLineEdit* after;
    QLineEdit* input;
};

class TestUTextBox final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fixes the default locale to US English so the expected strings use commas for grouping and a
    // point for decimals.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Checks a fresh, never shown box: its two named children, the property values read through
    // the meta-object system, BackColor equal to the palette's Button role, and a tooltip on the
    // inner line edit that repeats the text set.
    void defaults()
    {
        U_TextBox box;
        QVERIFY(box.findChild<QFrame*>(QStringLiteral("Pic_Border")));
        QVERIFY(box.findChild<QLineEdit*>(QStringLiteral("Txt_Input")));
        QCOMPARE(box.property("InputType").toInt(), int(U_TextBox::Input_Any));
        QCOMPARE(box.property("AutoSelText").toBool(), true);
        QCOMPARE(box.property("EnterToTab").toBool(), true);
        QCOMPARE(box.property("AllowNull").toBool(), true);
        QCOMPARE(box.property("UnPaste").toBool(), false);
        QCOMPARE(box.property("DefaultValue").toString(), QStringLiteral("0"));
        QCOMPARE(box.property("DecimalFractionLen").toInt(), 4);
        QCOMPARE(box.property("BackColor").value<QColor>(), box.palette().color(QPalette::Button));
        box.setText(QStringLiteral("a long text that does not fit"));
        QCOMPARE(box.findChild<QLineEdit*>()->toolTip(), QStringLiteral("a long text that does not fit"));
    }

    // Each row gives one code to filterKeyAscii and the code it must return, 0 meaning the key is
    // swallowed; rows name the control codes used (8 backspace, 3 copy, 22 paste, 13 Enter). With
    // UnPaste off the paste code is dropped for Input_Number; with it on the code passes. A
    // '[0-9]' pattern rejects digits under Input_Any, and '*' rejects even backspace, so the
    // pattern is checked before the backspace allowance. Enter is swallowed by Input_Number even
    // without EnterToTab, and by Input_Any only when EnterToTab is on.
    void characters_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("leach");
        QTest::addColumn<bool>("enterToTab");
        QTest::addColumn<bool>("unPaste");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("expected");
        const int number = U_TextBox::Input_Number;
        const int letter = U_TextBox::Input_Letter;
        const int currency = U_TextBox::Input_Currency;
        const int any = U_TextBox::Input_Any;
        QTest::newRow("number: letter") << number << "" << true << false << int('a') << 0;
        QTest::newRow("number: point") << number << "" << true << false << int('.') << 0;
        QTest::newRow("number: digit") << number << "" << true << false << int('5') << int('5');
        QTest::newRow("number: backspace") << number << "" << true << false << 8 << 8;
        QTest::newRow("number: copy") << number << "" << true << false << 3 << 3;
        QTest::newRow("number: paste") << number << "" << true << false << 22 << 0;
        QTest::newRow("number: paste judged later") << number << "" << true << true << 22 << 22;
        QTest::newRow("currency: point") << currency << "" << true << false << int('.') << int('.');
        QTest::newRow("currency: minus") << currency << "" << true << false << int('-') << 0;
        QTest::newRow("letter: upper") << letter << "" << true << false << int('Q') << int('Q');
        QTest::newRow("letter: accented") << letter << "" << true << false << 0xE9 << 0;
        QTest::newRow("any: chinese") << any << "" << true << false << 0x4E2D << 0x4E2D;
        QTest::newRow("any: digit rejected by pattern") << any << "[0-9]" << true << false << int('7') << 0;
        QTest::newRow("any: letter passes pattern") << any << "[0-9]" << true << false << int('x') << int('x');
        QTest::newRow("pattern before backspace") << number << "*" << true << false << 8 << 0;
        QTest::newRow("number: enter, no tab") << number << "" << false << false << 13 << 0;
        QTest::newRow("any: enter, no tab") << any << "" << false << false << 13 << 13;
        QTest::newRow("any: enter moves on") << any << "" << true << false << 13 << 0;
    }

    // The box is never shown, so only the filter's return value is compared and no focus move can
    // happen.
    void characters()
    {
        QFETCH(int, type);
        QFETCH(QString, leach);
        QFETCH(bool, enterToTab);
        QFETCH(bool, unPaste);
        QFETCH(int, code);
        QFETCH(int, expected);
        U_TextBox box;
        box.setInputType(U_TextBox::TextInputType(type));
        box.setLeachString(leach);
        box.setEnterToTab(enterToTab);
        box.setUnPaste(unPaste);
        QCOMPARE(box.filterKeyAscii(code), expected);
    }

    // With Input_Number, typing '1a2.3 x' keeps only the three digits, so letters, the point and
    // the space are all dropped on the way in, and backspace still removes the last digit, 123 to
    // 12.
    void typingThroughTheBox()
    {
        Form form;
        form.box->setInputType(U_TextBox::Input_Number);
        form.input->setFocus();
        QTest::keyClicks(form.input, QStringLiteral("1a2.3 x"));
        QCOMPARE(form.box->Text(), QStringLiteral("123"));
        QTest::keyClick(form.input, Qt::Key_Backspace);
        QCOMPARE(form.box->Text(), QStringLiteral("12"));
    }

    // KeyPress passes each character by reference before insertion: setting it to 0 drops it and
    // changing it replaces it, so 'axb' becomes 'Ab', while seen records all three original codes
    // in order because it is filled before the change.
    void hostMayCancelOrChangeCharacters()
    {
        Form form;
        QList<int> seen;
        connect(form.box, &U_TextBox::KeyPress, form.box, [&seen](int& key) {
            seen << key;
            if (key == 'x')
                key = 0;
            else if (key == 'a')
                key = 'A';
        });
        form.input->setFocus();
        QTest::keyClicks(form.input, QStringLiteral("axb"));
        QCOMPARE(form.box->Text(), QStringLiteral("Ab"));
        QCOMPARE(seen, (QList<int>{'a', 'x', 'b'}));
    }

    // With 'abc', Right leaves the box once the caret is at 2 but not from 0, and Left leaves
    // backward from 0 but not from 1.
    void enterAndArrowsMoveTheFocus()
    {
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.box->setText(QStringLiteral("abc"));

        form.input->setFocus();
        form.input->setCursorPosition(2);
        QTest::keyClick(form.input, Qt::Key_Right); // caret just before the last character: moves on
        QCOMPARE(QApplication::focusWidget(), form.after);

        form.input->setFocus();
        form.input->setCursorPosition(0);
        QTest::keyClick(form.input, Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), form.input);
        QTest::keyClick(form.input, Qt::Key_Left); // caret 1: stays
        QCOMPARE(QApplication::focusWidget(), form.input);
        QTest::keyClick(form.input, Qt::Key_Left); // caret 0: moves back
        QCOMPARE(QApplication::focusWidget(), form.before);

        // Tab from before lands on the inner line edit, not on the box, so focus is passed into
        // the input; Enter then acts like Tab and Shift+Tab goes back out to before.
        QTest::keyClick(form.before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.input);
        QTest::keyClick(form.input, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.after);
        QTest::keyClick(form.after, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form.input);
        QTest::keyClick(form.input, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form.before);
    }

    // While the input has focus, BackColor reads white, the Base palette role is white and the
    // whole text is selected, as AutoSelText is on by default; after focus leaves, both report the
    // colour set beforehand.
    void whiteWhileFocused()
    {
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.box->setBackColor(QColor(200, 220, 240));
        form.box->setText(QStringLiteral("abc"));
        form.input->setFocus();
        QCOMPARE(form.box->BackColor(), QColor(Qt::white));
        QCOMPARE(form.input->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(form.input->selectedText(), QStringLiteral("abc"));
        form.after->setFocus();
        QCOMPARE(form.box->BackColor(), QColor(200, 220, 240));
        QCOMPARE(form.input->palette().color(QPalette::Base), QColor(200, 220, 240));
    }

    // Text set before focusing and the text expected after focus leaves. Without AllowNull,
    // numbers are grouped, zero becomes empty, already grouped text is read back and regrouped,
    // currency shows the set decimals with no leading zero (0.5 to .50) and rounds (1234.567 to
    // 1,234.57), text that is not a number stays as typed, Input_Any is untouched and empty takes
    // DefaultValue '0'. With AllowNull the text is left as typed, empty included.
    void leavingFormats_data()
    {
        QTest::addColumn<bool>("allowNull");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const int number = U_TextBox::Input_Number;
        const int currency = U_TextBox::Input_Currency;
        QTest::newRow("number grouped") << false << number << 0 << "1234567"
                                        << "1,234,567";
        QTest::newRow("number zero") << false << number << 0 << "0"
                                     << "";
        QTest::newRow("number again") << false << number << 0 << "1,234"
                                      << "1,234";
        QTest::newRow("currency half") << false << currency << 2 << "0.5"
                                       << ".50";
        QTest::newRow("currency rounds") << false << currency << 2 << "1234.567"
                                         << "1,234.57";
        QTest::newRow("currency not a number") << false << currency << 2 << "1.2.3"
                                               << "1.2.3";
        QTest::newRow("any keeps") << false << int(U_TextBox::Input_Any) << 0 << "1234"
                                   << "1234";
        QTest::newRow("empty gets default") << false << number << 0 << ""
                                            << "0";
        QTest::newRow("allow null keeps") << true << number << 0 << "1234567"
                                          << "1234567";
        QTest::newRow("allow null keeps empty") << true << number << 0 << ""
                                                << "";
    }

    // The setters run before setText and before focus enters and leaves, so the leaving step
    // formats with this row's type and decimals.
    void leavingFormats()
    {
        QFETCH(bool, allowNull);
        QFETCH(int, type);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.box->setAllowNull(allowNull);
        form.box->setInputType(U_TextBox::TextInputType(type));
        form.box->setDecimalFractionLen(decimals);
        form.box->setText(text);
        form.input->setFocus();
        form.after->setFocus();
        QCOMPARE(form.box->Text(), expected);
    }

    // With AllowNull off and no DefaultValue, leaving an empty box brings one information prompt,
    // answered Ok, and focus returns to the input, which stays white; once a value is set, leaving
    // succeeds and restores the original colour, and the short wait checks that no second prompt
    // follows.
    void emptyWithoutDefaultIsRefused()
    {
        ScriptedPrompter prompts;
        prompts.answer(MsgAnswer::Ok);
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.box->setAllowNull(false);
        form.box->setDefaultValue(QString());
        const QColor original = form.box->BackColor();
        form.input->setFocus();
        form.after->setFocus();
        // QTRY_ polls the event loop, since the prompt and the return of focus may come after the
        // focus change returns.
        QTRY_COMPARE(prompts.messages().size(), 1);
        QCOMPARE(prompts.messages().at(0).text, QStringLiteral("此处不允许为空，请正确填写！"));
        QCOMPARE(prompts.messages().at(0).icon, MsgIcon::Information);
        QTRY_COMPARE(QApplication::focusWidget(), form.input);
        QCOMPARE(form.box->BackColor(), QColor(Qt::white));
        form.box->setText(QStringLiteral("5"));
        form.after->setFocus();
        QCOMPARE(form.box->Text(), QStringLiteral("5"));
        QCOMPARE(form.box->BackColor(), original);
        QTest::qWait(20);
        QCOMPARE(prompts.messages().size(), 1);
        QCOMPARE(QApplication::focusWidget(), form.after);
    }

    // clip is the clipboard text and pasted says whether Ctrl+V should put it into the empty box.
    // With UnPaste on, the whole clip is judged against the input type; with it off, Input_Number
    // refuses the shortcut outright while Input_Any pastes anything.
    void pasteIsRefusedWhenItDoesNotFit_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("unPaste");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("pasted");
        const int number = U_TextBox::Input_Number;
        QTest::newRow("digits fit") << number << true << "123" << true;
        QTest::newRow("letter does not fit") << number << true << "12a" << false;
        QTest::newRow("number shortcut without UnPaste") << number << false << "123" << false;
        QTest::newRow("any without UnPaste") << int(U_TextBox::Input_Any) << false << "x y" << true;
        QTest::newRow("letters fit") << int(U_TextBox::Input_Letter) << true << "abc" << true;
    }

    // The paste action of the context menu must be enabled unless UnPaste is on and the clip would
    // be refused, and the clipboard text must be unchanged after both the shortcut and building
    // the menu.
    void pasteIsRefusedWhenItDoesNotFit()
    {
        QFETCH(int, type);
        QFETCH(bool, unPaste);
        QFETCH(QString, clip);
        QFETCH(bool, pasted);
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(clip);
        Form form;
        form.box->setInputType(U_TextBox::TextInputType(type));
        form.box->setUnPaste(unPaste);
        form.input->setFocus();
        QTest::keyClick(form.input, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form.box->Text(), pasted ? clip : QString());
        // The person's clipboard is never touched.
        QCOMPARE(clipboard->text(), clip);

        // The scoped pointer deletes the menu when the test ends.
        QScopedPointer<QMenu> menu(form.box->createContextMenu());
        QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
        QVERIFY(paste);
        QCOMPARE(paste->isEnabled(), !unPaste || pasted);
        QCOMPARE(clipboard->text(), clip);
    }

    // decimals -1 gives a rounded, grouped whole number (12.5 to 13, 1234567 to 1,234,567); 0
    // still keeps a trailing point (5 to '5.'); zero gives empty, a minus sign stays ahead of the
    // grouping and text that is not a number passes through unchanged.
    void numberPatterns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << "1234567" << -1 << "1,234,567";
        QTest::newRow("whole rounds") << "12.5" << -1 << "13";
        QTest::newRow("zero") << "0" << -1 << "";
        QTest::newRow("small") << "999" << -1 << "999";
        QTest::newRow("two decimals") << "0.5" << 2 << ".50";
        QTest::newRow("no decimals keeps the point") << "5" << 0 << "5.";
        QTest::newRow("negative") << "-1234" << -1 << "-1,234";
        QTest::newRow("not a number") << "12ab" << -1 << "12ab";
    }

    void numberPatterns()
    {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(formatNumberPattern(text, decimals, QLocale(QLocale::English, QLocale::UnitedStates)), expected);
    }

    // The locale argument sets the separators: in German, 1234567.5 with 2 decimals groups with
    // points and uses a decimal comma, whatever default initTestCase set.
    void numberPatternUsesTheLocale()
    {
        QCOMPARE(formatNumberPattern(QStringLiteral("1234567.5"), 2, QLocale(QLocale::German, QLocale::Germany)),
                 QStringLiteral("1.234.567,50"));
    }
};

// QTEST_MAIN creates the application and runs each private slot; the moc include supplies the
// meta-object code for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestUTextBox)
#include "test_utextbox.moc"
