/*
 * Drives the go-to dialog against a five-line QTextEdit whose caret starts at the end of the third
 * line. Each test types into the line box, picks a radio choice and clicks Go. It then reads the
 * editor's caret, the dialog's finished signal and the messages a scripted prompter caught. init
 * builds a fresh editor and dialog for each test, and cleanup destroys them again.
 */
#include "documents/editor/frm_GoTo.h"

#include "support/ui/ScriptedPrompter.h"

#include "app/core/LanguageStrings.h"
#include "controls/OskaButton.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

using documents::frm_GoTo;

class TestFrmGoTo final : public QObject
{
    Q_OBJECT

private:
    // Finds a dialog widget by object name; a name that matches no child gives a null pointer.
    template <typename T> T* child(const char* name) { return m_form->findChild<T*>(QLatin1String(name)); }
    controls::OskaButton* go() { return child<controls::OskaButton>("cmdGo"); }

private Q_SLOTS:
    void initTestCase() { app::LoadLanguage(QStringLiteral("ENGLISH")); }

    void init()
    {
        m_editor = std::make_unique<QTextEdit>();
        m_editor->setPlainText(QStringLiteral("one\ntwo\nthree\nfour\nfive"));
        QTextCursor caret(m_editor->document()->findBlockByNumber(2));
        caret.movePosition(QTextCursor::EndOfBlock);
        m_editor->setTextCursor(caret); // on the third line, at its end
        m_form = std::make_unique<frm_GoTo>(m_editor.get(), m_editor.get());
    }
    void cleanup()
    {
        // The dialog is released first, so it never outlives the editor it was given.
        m_form.reset();
        m_editor.reset();
    }

    void lines_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("position"); // -1: the caret stays and the window stays open
        QTest::addColumn<bool>("told");
        QTest::newRow("line 1") << "1" << 0 << false;
        QTest::newRow("the last line") << "5" << 19 << false;
        QTest::newRow("one past the last") << "6" << -1 << true;
        QTest::newRow("0: the start of the caret's line") << "0" << 8 << false;
        QTest::newRow("2.4") << "2.4" << 4 << false;
        QTest::newRow("2.5 goes to line 3") << "2.5" << 8 << false;
        QTest::newRow("3.5 goes to line 3") << "3.5" << 8 << false;
        QTest::newRow("blanks around") << " 4 " << 14 << false;
        QTest::newRow("text") << "abc" << -1 << true;
        // A number past the int range is refused quietly: the caret stays, no message is shown and
        // the dialog stays open.
        QTest::newRow("too large") << "99999999999" << -1 << false;
    }

    void lines()
    {
        QFETCH(QString, typed);
        QFETCH(int, position);
        QFETCH(bool, told);
        ScriptedPrompter prompter;
        // This is the end of "three", 13, the position that the rows marked -1 expect to keep.
        const int before = m_editor->textCursor().position();
        QVERIFY(child<QRadioButton>("GotoLine")->isChecked());
        QTest::keyClicks(child<QLineEdit>("txtGo"), typed);
        // The spy is attached after typing, so it counts only what the click causes.
        QSignalSpy closed(m_form.get(), &QDialog::finished);
        QTest::mouseClick(go(), Qt::LeftButton);
        if (position < 0) {
            QCOMPARE(m_editor->textCursor().position(), before);
            QCOMPARE(closed.count(), 0);
        } else {
            QCOMPARE(m_editor->textCursor().position(), position);
            QVERIFY(!m_editor->textCursor().hasSelection());
            QCOMPARE(closed.count(), 1);
        }
        QCOMPARE(prompter.messages().size(), told ? 1 : 0);
        if (told) {
            QCOMPARE(prompter.messages().first().text, app::LS(Str::Msg_InvalidLineNumber));
            QCOMPARE(prompter.messages().first().title, QStringLiteral("Ravelo"));
        }
    }

    void startAndEnd()
    {
        QTest::mouseClick(child<QRadioButton>("GoToEnd"), Qt::LeftButton);
        QTest::mouseClick(go(), Qt::LeftButton);
        // 23 is the end of the text, after "five".
        QCOMPARE(m_editor->textCursor().position(), 23);
        // Go closed the first dialog; assigning a new one deletes it and gives a fresh form for
        // the start choice.
        m_form = std::make_unique<frm_GoTo>(m_editor.get(), m_editor.get());
        QTest::mouseClick(child<QRadioButton>("GotoStart"), Qt::LeftButton);
        QTest::mouseClick(go(), Qt::LeftButton);
        QCOMPARE(m_editor->textCursor().position(), 0);
    }

    void goNeedsALineNumberOnlyForTheLineChoice()
    {
        auto* text = child<QLineEdit>("txtGo");
        QVERIFY(text->isEnabled());
        // With the line choice and an empty box Go starts disabled; the start and end choices
        // disable the box and enable Go whatever it holds.
        QVERIFY(!go()->isEnabled());
        QTest::keyClicks(text, QStringLiteral("2"));
        QVERIFY(go()->isEnabled());
        text->clear();
        QVERIFY(!go()->isEnabled());
        QTest::mouseClick(child<QRadioButton>("GotoStart"), Qt::LeftButton);
        QVERIFY(!text->isEnabled());
        QVERIFY(go()->isEnabled());
        QTest::mouseClick(child<QRadioButton>("GoToEnd"), Qt::LeftButton);
        QVERIFY(go()->isEnabled());
    }

private:
    std::unique_ptr<QTextEdit> m_editor;
    std::unique_ptr<frm_GoTo> m_form;
};

QTEST_MAIN(TestFrmGoTo)
#include "test_frm_goto.moc"
