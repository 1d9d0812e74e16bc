/*
 * Checks the message and input prompts in two ways. One is through a ScriptedPrompter, which
 * becomes controls::prompter() for as long as it lives, answers from what it was given and records
 * what was asked. The other is through real QMessageBox windows, read with Qt's accessibility
 * interfaces. For a real box, a zero-delay timer is armed before msgBox is called, because msgBox
 * blocks in the box's modal loop. The timer's callback then runs inside that loop, reads what a
 * screen reader would hear and clicks No so that msgBox returns. The heard values are captured by
 * reference and compared once msgBox has returned.
 */
#include "controls/Prompter.h"
#include "support/ui/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

namespace {

// What a reader is told of each button of the message box that shows, its name and key binding; then the box is
// answered No.
void readAndCloseTheBox(QStringList& heard)
{
    // The timer may fire before the box is shown, so the function re-arms itself with another
    // zero-delay timer until a visible message box is the active modal widget.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
        QTimer::singleShot(0, [&heard] { readAndCloseTheBox(heard); });
        return;
    }
    for (QAbstractButton* button : box->buttons()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        QAccessibleActionInterface* actions = accessible->actionInterface();
        // Each entry is the button's accessible name, a blank, and the first key binding of its
        // first action.
        heard << accessible->text(QAccessible::Name) + QLatin1Char(' ') +
                     actions->keyBindingsForAction(actions->actionNames().value(0)).value(0);
    }
    // Clicking No ends the modal loop and lets msgBox return MsgAnswer::No.
    box->button(QMessageBox::No)->click();
}

// What a reader is told of the text of the message box that shows; then the box is answered No.
void hearAndClose(QString& heard)
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
        QTimer::singleShot(0, [&heard] { hearAndClose(heard); });
        return;
    }
    // Qt's message box keeps its text in a child label with this object name; if none is found,
    // "no text" makes the comparison fail.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    heard = label ? QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name) : QStringLiteral("no text");
    box->button(QMessageBox::No)->click();
}

} // namespace

class TestPrompter final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersComeFromTheScript()
    {
        ScriptedPrompter script;
        // Queued answers are used by the matching calls: the button answer by msgBox and the typed
        // text by inputBox.
        script.answer(controls::MsgAnswer::No);
        script.answerInput(QStringLiteral("typed"));

        QCOMPARE(controls::msgBox(nullptr, QStringLiteral("Delete?"), controls::MsgButtons::YesNo),
                 controls::MsgAnswer::No);
        QCOMPARE(controls::inputBox(nullptr, QStringLiteral("Name"), QStringLiteral("Ravelo")),
                 std::optional<QString>(QStringLiteral("typed")));
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().text, QStringLiteral("Delete?"));
        // Both queued answers were used, so nothing is left unanswered.
        QCOMPARE(script.unanswered(), 0);
    }

    void unscriptedQuestionsAreCancelledAndCounted()
    {
        ScriptedPrompter script;
        // A box with only the default button is expected to return Ok without being counted. The
        // YesNo question and the input box have no scripted answer, come back as Cancel and as no
        // value, and make up the count of two.
        QCOMPARE(controls::msgBox(nullptr, QStringLiteral("Saved")), controls::MsgAnswer::Ok);
        QCOMPARE(controls::msgBox(nullptr, QStringLiteral("Sure?"), controls::MsgButtons::YesNo),
                 controls::MsgAnswer::Cancel);
        QVERIFY(!controls::inputBox(nullptr, QStringLiteral("Name"), QString()).has_value());
        QCOMPARE(script.unanswered(), 2);
    }

    // The buttons of a real message box speak their words; the access key that Qt's Chinese captions show is their
    // key binding.
    void messageBoxButtonsSpeakWithoutTheirAccessKeys_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QStringList>("heard"); // name and key binding of each button, sorted
        QTest::newRow("English") << false << QStringList{"No Alt+N", "Yes Alt+Y"};
        QTest::newRow("Chinese") << true << QStringList{QStringLiteral("否 Alt+N"), QStringLiteral("是 Alt+Y")};
    }
    void messageBoxButtonsSpeakWithoutTheirAccessKeys()
    {
        QFETCH(bool, chinese);
        QTranslator qtTexts;
        if (chinese) {
            // Loads Qt's own Chinese captions for the standard buttons, from the file named by
            // "qtbase", "_" and the locale in Qt's translation folder.
            QVERIFY(qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
            QCoreApplication::installTranslator(&qtTexts);
        }
        QStringList heard;
        QTimer::singleShot(0, [&heard] { readAndCloseTheBox(heard); });
        QCOMPARE(controls::msgBox(nullptr, QStringLiteral("Delete?"), controls::MsgButtons::YesNo),
                 controls::MsgAnswer::No);
        // Removed before comparing, so that later rows see Qt's English captions again.
        QCoreApplication::removeTranslator(&qtTexts);
        // Sorting makes the check independent of the order in which the box lays out its buttons.
        heard.sort();
        QTEST(heard, "heard");
    }

    // A real box shows its text as given, names and paths in it included, whatever they begin with.
    void messageBoxShowsItsTextAsGiven_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a tag's name in brackets") << QStringLiteral("Delete < Code> class ?");
        QTest::newRow("a tag") << QStringLiteral("<b>Small</b> print");
        QTest::newRow("an escaped bracket") << QStringLiteral("Imported a &lt; b.doc");
        // The test expects brackets, tags and entities back exactly as passed, with nothing
        // interpreted or dropped.
        QTest::newRow("Chinese") << QString::fromUtf8("你确认要删除 <Font 大类> 这个类别吗？");
    }
    void messageBoxShowsItsTextAsGiven()
    {
        QFETCH(QString, text);
        QString heard;
        QTimer::singleShot(0, [&heard] { hearAndClose(heard); });
        controls::msgBox(nullptr, text, controls::MsgButtons::YesNo);
        QCOMPARE(heard, text);
    }

    void previousPrompterIsRestored()
    {
        controls::Prompter* outer = &controls::prompter();
        {
            ScriptedPrompter script;
            // While the script lives, every prompt goes to it; leaving the scope restores the
            // prompter that was in place before.
            QCOMPARE(&controls::prompter(), static_cast<controls::Prompter*>(&script));
        }
        QCOMPARE(&controls::prompter(), outer);
    }
};

QTEST_MAIN(TestPrompter)
#include "test_prompter.moc"
