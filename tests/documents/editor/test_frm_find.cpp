/*
 * Tests the find-and-replace dialog against a plain text editor that each test fills, building
 * frm_Find over that editor and driving it through its own buttons, boxes and check boxes. The
 * helpers share m_editor and m_form: open must run before any of the others, and cleanup tears
 * both down between tests. Results are read back from the editor's text and selection, from the
 * buttons' captions and enabled state, and from the messages a ScriptedPrompter made in the test
 * collects in place of real message boxes. Languages are switched through app::LoadLanguage, and
 * every test ends back in English.
 */
#include "documents/editor/frm_Find.h"

#include "support/ui/ScriptedPrompter.h"

#include "app/core/LanguageStrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

using documents::frm_Find;

class TestFrmFind final : public QObject
{
    Q_OBJECT

private:
    // Makes a fresh editor holding the text and a form built over it, with the editor passed for
    // both constructor arguments. The replace layout is the default, so most tests see cboReplace,
    // cmdReplace and cmdReplaceAll; pass false to keep the find layout the constructor starts in.
    void open(const QString& text, bool replace = true)
    {
        m_editor = std::make_unique<QTextEdit>();
        m_editor->setPlainText(text);
        m_form = new frm_Find(m_editor.get(), m_editor.get());
        if (replace)
            m_form->setReplaceLayout();
    }
    // Looks a control up by its object name; findChild yields null for a misspelt name, which then
    // fails at first use.
    template <typename T> T* child(const char* name) { return m_form->findChild<T*>(QLatin1String(name)); }
    void setTexts(const QString& find, const QString& replace = QString())
    {
        child<QComboBox>("cboFind")->setCurrentText(find);
        child<QComboBox>("cboReplace")->setCurrentText(replace);
    }
    // Goes through the button's own mouse handling, so a disabled button ignores the click, which
    // the tests rely on after a search ends.
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    QString selected() const { return m_editor->textCursor().selectedText(); }
    // The lower end of the selection whichever way it was made, so a backwards selection from 18
    // to 12 gives 12.
    int selectionStart() const { return m_editor->textCursor().selectionStart(); }
    // Sets the anchor first and then moves the position while keeping it, so an anchor above the
    // position makes a backwards selection and equal values leave a bare caret.
    void select(int anchor, int position)
    {
        QTextCursor cursor = m_editor->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        m_editor->setTextCursor(cursor);
    }

private Q_SLOTS:
    void initTestCase() { app::LoadLanguage(QStringLiteral("ENGLISH")); }
    // The form is deleted before the editor that parents it; if it were already gone, the QPointer
    // would be null and the delete would do nothing. The language goes back to English so a test
    // that loaded another one cannot change the captions the next test compares.
    void cleanup()
    {
        delete m_form;
        m_editor.reset();
        app::LoadLanguage(QStringLiteral("ENGLISH"));
    }

    void opensWithTheSelectionAndInFindLayout()
    {
        // Builds its own editor instead of calling open, because the selection must exist before
        // the form is constructed: the form takes "words", positions 5 to 10, as its only search
        // entry.
        m_editor = std::make_unique<QTextEdit>();
        m_editor->setPlainText(QStringLiteral("some words here"));
        QTextCursor cursor = m_editor->textCursor();
        cursor.setPosition(5);
        cursor.setPosition(10, QTextCursor::KeepAnchor);
        m_editor->setTextCursor(cursor);
        m_form = new frm_Find(m_editor.get(), m_editor.get());
        QCOMPARE(child<QComboBox>("cboFind")->currentText(), QStringLiteral("words"));
        QCOMPARE(child<QComboBox>("cboFind")->count(), 1);
        QVERIFY(child<QLabel>("lblReplace")->isHidden());
        QVERIFY(child<QComboBox>("cboReplace")->isHidden());
        QVERIFY(child<QPushButton>("cmdReplaceAll")->isHidden());
        QCOMPARE(child<QPushButton>("cmdFind")->text(), app::LS(Str::Str_FindButton));
        QCOMPARE(m_form->windowTitle(), app::LS(Str::Cap_frm_Find));

        m_form->setReplaceLayout();
        QVERIFY(!child<QComboBox>("cboReplace")->isHidden());
        QCOMPARE(child<QPushButton>("cmdReplace")->text(), app::LS(Str::Str_ReplaceButton));
        // base_twips(150) is 150 / 15 = 10, the y the button is expected at.
        QCOMPARE(child<QPushButton>("cmdReplace")->y(), base_twips(150));
    }

    void findThenFindNextToTheEnd()
    {
        ScriptedPrompter prompter;
        // The three matches of "one" start at 0, 8 and 18; the fourth press finds none past 18 and
        // reports the search finished instead of not found.
        open(QStringLiteral("one two one three one"));
        setTexts(QStringLiteral("one"));
        click("cmdFind");
        QCOMPARE(selectionStart(), 0);
        QVERIFY(m_form->isFindingNext());
        QCOMPARE(child<QPushButton>("cmdFind")->text(), app::LS(Str::Str_FindNext));
        click("cmdFind");
        QCOMPARE(selectionStart(), 8);
        click("cmdFind");
        QCOMPARE(selectionStart(), 18);
        QVERIFY(prompter.messages().isEmpty());
        click("cmdFind");
        QCOMPARE(prompter.messages().size(), 1);
        QCOMPARE(prompter.messages().first().text, app::LS(Str::Msg_SearchFinished));
        QVERIFY(!m_form->isFindingNext());
        QVERIFY(!child<QPushButton>("cmdReplace")->isEnabled());
        QVERIFY(!child<QPushButton>("cmdReplaceAll")->isEnabled());
        // The next click starts at the top again.
        click("cmdFind");
        QCOMPARE(selectionStart(), 0);
        QVERIFY(child<QPushButton>("cmdReplace")->isEnabled());
    }

    void notFoundAndEmptySearchText_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("absent") << "zzz";
        // An empty search text gives the same not-found message as an absent one, with the empty
        // text between the message and the "!".
        QTest::newRow("empty search text finds nothing") << "";
    }

    void notFoundAndEmptySearchText()
    {
        QFETCH(QString, what);
        ScriptedPrompter prompter;
        open(QStringLiteral("text"));
        setTexts(what, QStringLiteral("x"));
        click("cmdFind");
        QCOMPARE(prompter.messages().size(), 1);
        QCOMPARE(prompter.messages().first().text, app::LS(Str::Msg_NotFound) + what + u'!');
        QCOMPARE(prompter.messages().first().icon, controls::MsgIcon::Information);
        QVERIFY(!m_form->isFindingNext());
        QVERIFY(child<QPushButton>("cmdReplace")->isEnabled());
        // Replace stays enabled after the not-found message, but Replace All with nothing to
        // replace changes nothing, adds no second message, and leaves both replace buttons
        // disabled.
        click("cmdReplaceAll");
        QCOMPARE(m_editor->toPlainText(), QStringLiteral("text"));
        QCOMPARE(prompter.messages().size(), 1);
        QVERIFY(!child<QPushButton>("cmdReplace")->isEnabled());
        QVERIFY(!child<QPushButton>("cmdReplaceAll")->isEnabled());
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("reported");
        // Each replacement is skipped past and not searched again: "aaa" gives "aaaaaa" and a
        // count of 3, not an endless loop.
        QTest::newRow("a by aa") << "aaa"
                                 << "a"
                                 << "aa" << false << false << "aaaaaa"
                                 << "3";
        QTest::newRow("abc by x") << "abcabc"
                                  << "abc"
                                  << "x" << false << false << "xx"
                                  << "2";
        QTest::newRow("whole word") << "cat concat cat"
                                    << "cat"
                                    << "dog" << true << false << "dog concat dog"
                                    << "2";
        QTest::newRow("match case") << "Cat cat"
                                    << "cat"
                                    << "dog" << false << true << "Cat dog"
                                    << "1";
        QTest::newRow("both") << "Cat cat cats"
                              << "cat"
                              << "dog" << true << true << "Cat dog cats"
                              << "1";
        // The count goes beyond 32,767, the largest 16-bit signed value: 40,000 replacements are
        // reported as "40000".
        QTest::newRow("past 32,767") << QString(40000, u'q') << "q"
                                     << "r" << false << false << QString(40000, u'r') << "40000";
    }

    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(bool, wholeWord);
        QFETCH(bool, matchCase);
        QFETCH(QString, reported);
        ScriptedPrompter prompter;
        open(text);
        setTexts(what, with);
        child<QCheckBox>("chkWholeWord")->setChecked(wholeWord);
        child<QCheckBox>("chkMatchCase")->setChecked(matchCase);
        // The options value is a bit mask with whole word as 2 and match case as 4, so both
        // checked gives 6.
        QCOMPARE(m_form->options().value(), (wholeWord ? 2 : 0) + (matchCase ? 4 : 0));
        click("cmdReplaceAll");
        QTEST(m_editor->toPlainText(), "result");
        QCOMPARE(prompter.messages().size(), 1);
        // The count comes first and the language's text follows it, for example "2" and then
        // Msg_ReplacedCount.
        QCOMPARE(prompter.messages().first().text, reported + app::LS(Str::Msg_ReplacedCount));
        QCOMPARE(child<QPushButton>("cmdFind")->text(), app::LS(Str::Str_FindButton));
        QVERIFY(!child<QPushButton>("cmdReplaceAll")->isEnabled());
    }

    void replaceOneAndSearchOn()
    {
        ScriptedPrompter prompter;
        open(QStringLiteral("a b a"));
        setTexts(QStringLiteral("a"), QStringLiteral("aa"));
        click("cmdFind");
        click("cmdReplace");
        QCOMPARE(m_editor->toPlainText(), QStringLiteral("aa b a"));
        // The second "a" was at 4; the first replacement is one character longer than the match,
        // so the next match is shown at 5.
        QCOMPARE(selectionStart(), 5);
        QCOMPARE(selected(), QStringLiteral("a"));
        click("cmdReplace");
        QCOMPARE(m_editor->toPlainText(), QStringLiteral("aa b aa"));
        QCOMPARE(prompter.messages().size(), 1);
        // No match is left after the second replacement, so the press reports not found for "a"
        // and disables Replace.
        QCOMPARE(prompter.messages().first().text, app::LS(Str::Msg_NotFound) + QStringLiteral("a!"));
        QVERIFY(!child<QPushButton>("cmdReplace")->isEnabled());
    }

    // Replace changes a selected match only. Anything else selected, or a bare caret, is left as it is: the press
    // shows the next match from there, which the next press replaces.
    void replaceChangesOnlyASelectedMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("options"); // whole word 2, match case 4
        QTest::addColumn<QString>("result");
        // A negative value means the press ends with the not-found message.
        QTest::addColumn<int>("selectedAt"); // where the match shown after the press begins; -1: none is left
        const QString budget = QStringLiteral("budget one. budget two.");
        QTest::newRow("caret at the start") << budget << 0 << 0 << "budget" << 0 << budget << 0;
        // The caret at 8 is past the first "budget", so the press only shows the one at 12.
        QTest::newRow("caret off the match") << budget << 8 << 8 << "budget" << 0 << budget << 12;
        QTest::newRow("no match after the caret") << budget << 14 << 14 << "budget" << 0 << budget << -1;
        QTest::newRow("other text selected") << budget << 7 << 10 << "budget" << 0 << budget << 12;
        // "bud" (12 to 15) is only part of a match, so it is kept and the whole match at 12 is
        // shown.
        QTest::newRow("part of a match selected") << budget << 12 << 15 << "budget" << 0 << budget << 12;
        QTest::newRow("a match and more selected") << budget << 0 << 7 << "budget" << 0 << budget << 0;
        // The backwards selection from 18 to 12 is exactly "budget", so it is replaced, and no
        // match is left after it.
        QTest::newRow("selected backwards") << budget << 18 << 12 << "budget" << 0 << "budget one. cost two." << -1;
        // Without match case, "Budget" counts as a match and is replaced; the other "budget", at 7
        // before, now begins at 5 in "cost budget".
        QTest::newRow("a match in the other case") << "Budget budget" << 0 << 6 << "budget" << 0 << "cost budget" << 5;
        QTest::newRow("match case: the other case")
            << "Budget budget" << 0 << 6 << "budget" << 4 << "Budget budget" << 7;
        // "budget" at 0 to 6 lies inside "budgets", so with whole word it is kept and the whole
        // word at 8 is shown.
        QTest::newRow("whole word: inside a word")
            << "budgets budget" << 0 << 6 << "budget" << 2 << "budgets budget" << 8;
        // The first "budget" is replaced; the last one was at 15 and moves back by 2 to 13, since
        // "cost" is two characters shorter, while "budgets" is skipped as a part word.
        QTest::newRow("whole word: a word")
            << "budget budgets budget" << 0 << 6 << "budget" << 2 << "cost budgets budget" << 13;
        QTest::newRow("Chinese, caret at the start")
            << QString::fromUtf8("预算一。预算二。") << 0 << 0 << QString::fromUtf8("预算") << 0
            << QString::fromUtf8("预算一。预算二。") << 0;
        // The two-character match becomes the four-character "cost", so the second match moves
        // from 4 to 6.
        QTest::newRow("Chinese, a match selected")
            << QString::fromUtf8("预算一。预算二。") << 0 << 2 << QString::fromUtf8("预算") << 0
            << QString::fromUtf8("cost一。预算二。") << 6;
    }

    void replaceChangesOnlyASelectedMatch()
    {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(QString, what);
        QFETCH(int, options);
        QFETCH(int, selectedAt);
        ScriptedPrompter prompter;
        open(text);
        select(anchor, position);
        setTexts(what, QStringLiteral("cost"));
        child<QCheckBox>("chkWholeWord")->setChecked(options & 2);
        child<QCheckBox>("chkMatchCase")->setChecked(options & 4);
        click("cmdReplace");
        QTEST(m_editor->toPlainText(), "result");
        if (selectedAt < 0) {
            QCOMPARE(prompter.messages().size(), 1);
            QCOMPARE(prompter.messages().first().text, app::LS(Str::Msg_NotFound) + what + u'!');
            QVERIFY(!child<QPushButton>("cmdReplace")->isEnabled());
            return;
        }
        QVERIFY(prompter.messages().isEmpty());
        QCOMPARE(selectionStart(), selectedAt);
        // The shown selection must equal the search text under the same case rule the search used.
        QCOMPARE(selected().compare(what, (options & 4) ? Qt::CaseSensitive : Qt::CaseInsensitive), 0);
    }

    // The case as it was met: the caret in the body, then Replace pressed until no match is left.
    void replaceFromTheCaretToTheEnd_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "ENGLISH";
        QTest::newRow("Chinese") << "GB2312";
    }

    void replaceFromTheCaretToTheEnd()
    {
        QFETCH(QString, language);
        app::LoadLanguage(language);
        ScriptedPrompter prompter;
        open(QStringLiteral("budget one. budget two."));
        setTexts(QStringLiteral("budget"), QStringLiteral("cost"));
        // The first press only selects the match at 0, the second replaces it and shows the one at
        // 10, and the third replaces that one and finds no more.
        const QStringList expected{QStringLiteral("budget one. budget two."), QStringLiteral("cost one. budget two."),
                                   QStringLiteral("cost one. cost two.")};
        QStringList texts;
        for (int press = 0; press < 3; ++press) {
            click("cmdReplace");
            texts << m_editor->toPlainText();
        }
        QCOMPARE(texts, expected);
        QCOMPARE(prompter.messages().size(), 1);
        QCOMPARE(prompter.messages().first().text, app::LS(Str::Msg_NotFound) + QStringLiteral("budget!"));
        QVERIFY(!child<QPushButton>("cmdReplace")->isEnabled());
    }

    // After a Find the person clicks elsewhere in the body: Replace leaves the text there alone.
    void replaceAfterTheCaretLeftTheMatch()
    {
        ScriptedPrompter prompter;
        open(QStringLiteral("budget one. budget two."));
        setTexts(QStringLiteral("budget"), QStringLiteral("cost"));
        click("cmdFind");
        QCOMPARE(selectionStart(), 0);
        // Placing the caret at 9 drops the match from the selection, so the next press must only
        // show the match at 12 and change nothing.
        select(9, 9);
        click("cmdReplace");
        QCOMPARE(m_editor->toPlainText(), QStringLiteral("budget one. budget two."));
        QCOMPARE(selectionStart(), 12);
        QCOMPARE(selected(), QStringLiteral("budget"));
        click("cmdReplace");
        QCOMPARE(m_editor->toPlainText(), QStringLiteral("budget one. cost two."));
        QCOMPARE(prompter.messages().size(), 1);
    }

    // Only a replacement asks whether the body may change: a press that just shows the next match does not.
    void onlyAReplacementAsksToChange()
    {
        ScriptedPrompter prompter;
        open(QStringLiteral("budget one."));
        int asked = 0;
        // A callback that returns true refuses the change; asked counts how often the dialog
        // consults it.
        m_form->setChangeRefusal([&asked] {
            ++asked;
            return true;
        });
        setTexts(QStringLiteral("budget"), QStringLiteral("cost"));
        // This press only shows the first match, so the callback is not consulted.
        click("cmdReplace");
        QCOMPARE(asked, 0);
        QCOMPARE(selected(), QStringLiteral("budget"));
        click("cmdReplace");
        QCOMPARE(asked, 1);
        // The refused replacement leaves both the text and the selected match as they were.
        QCOMPARE(m_editor->toPlainText(), QStringLiteral("budget one."));
        QCOMPARE(selected(), QStringLiteral("budget"));
    }

    void aNewSearchTextContinuesFromTheSelection()
    {
        ScriptedPrompter prompter;
        open(QStringLiteral("b a b a"));
        setTexts(QStringLiteral("a"));
        click("cmdFind");
        QCOMPARE(selectionStart(), 2);
        // The new search text is looked for after the current selection at 2, so the "b" at 4 is
        // found and not the one at 0.
        setTexts(QStringLiteral("b"));
        click("cmdFind");
        QCOMPARE(selectionStart(), 4);
    }

    void captionsFollowTheLanguage()
    {
        open(QStringLiteral("text"));
        app::LoadLanguage(QStringLiteral("GB2312"));
        // Captions follow a language loaded while the dialog is open, without the dialog being
        // rebuilt.
        QCOMPARE(child<QPushButton>("cmdReplaceAll")->text(), app::LS(Str::Cap_frm_Find_cmdReplaceAll));
        QCOMPARE(child<QPushButton>("cmdReplace")->text(), app::LS(Str::Str_ReplaceButton));
        app::LoadLanguage(QStringLiteral("ENGLISH"));
        // Every control fits its caption.
        for (QPushButton* button : m_form->findChildren<QPushButton*>())
            QVERIFY(button->width() >= button->fontMetrics().horizontalAdvance(button->text().remove(u'&')));
    }

    // Tab and Shift+Tab take the keyboard through the dialog's controls in their order, out of the search box too,
    // and round again; the controls its layout hides are passed over.
    void tabMovesThroughTheControls_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QStringList>("order");
        // In the find layout the hidden cboReplace and cmdReplaceAll are passed over, yet
        // cmdReplace stays in the order.
        QTest::newRow("find") << false << QStringList{"cboFind",      "cmdFind",      "cmdCancel",
                                                      "chkMatchCase", "chkWholeWord", "cmdReplace"};
        QTest::newRow("replace") << true << QStringList{"cboFind",      "cmdFind",      "cmdCancel",  "cboReplace",
                                                        "chkMatchCase", "chkWholeWord", "cmdReplace", "cmdReplaceAll"};
    }

    void tabMovesThroughTheControls()
    {
        QFETCH(bool, replace);
        QFETCH(QStringList, order);
        open(QStringLiteral("some words here"), replace);
        m_form->show();
        // Keyboard focus only moves in the active window, so the test waits until the dialog is
        // active before sending any key.
        QApplication::setActiveWindow(m_form);
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        child<QComboBox>("cboFind")->setFocus();
        const auto focused = [] {
            QWidget* widget = QApplication::focusWidget();
            // The search boxes take the keyboard in their text field.
            if (widget && qobject_cast<QComboBox*>(widget->parentWidget()))
                widget = widget->parentWidget();
            return widget ? widget->objectName() : QString();
        };
        QCOMPARE(focused(), order.first());

        QStringList forwards;
        for (qsizetype i = 0; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forwards << focused();
        }
        // Each Tab moves one step on, and Tab from the last control wraps round to the first, so
        // the list is the order turned by one.
        QCOMPARE(forwards, order.mid(1) + order.mid(0, 1));

        QStringList backwards;
        for (qsizetype i = 0; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            backwards << focused();
        }
        // The forward loop ends on the first control again, so Shift+Tab from there passes every
        // control in reverse, ending on the first.
        QCOMPARE(backwards, QStringList(order.crbegin(), order.crend()));
    }

private:
    // Integer division by 15, so 150 gives 10 and any remainder is dropped.
    static int base_twips(int twips) { return twips / 15; }

    std::unique_ptr<QTextEdit> m_editor;
    // A QPointer, because the form is a child of the editor and can be destroyed with it; the
    // pointer then reads as null.
    QPointer<frm_Find> m_form;
};

QTEST_MAIN(TestFrmFind)
#include "test_frm_find.moc"
