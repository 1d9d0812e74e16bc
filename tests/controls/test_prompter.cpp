#include "controls/Prompter.h"
#include "support/ui/ScriptedPrompter.h"

#include <QtTest>

class TestPrompter final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersComeFromTheScript()
    {
        ScriptedPrompter script;
        script.answer(controls::MsgAnswer::No);
        script.answerInput(QStringLiteral("typed"));

        QCOMPARE(controls::msgBox(nullptr, QStringLiteral("Delete?"), controls::MsgButtons::YesNo),
                 controls::MsgAnswer::No);
        QCOMPARE(controls::inputBox(nullptr, QStringLiteral("Name"), QStringLiteral("Ravelo")),
                 std::optional<QString>(QStringLiteral("typed")));
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().text, QStringLiteral("Delete?"));
        QCOMPARE(script.unanswered(), 0);
    }

    void unscriptedQuestionsAreCancelledAndCounted()
    {
        ScriptedPrompter script;
        QCOMPARE(controls::msgBox(nullptr, QStringLiteral("Saved")), controls::MsgAnswer::Ok);
        QCOMPARE(controls::msgBox(nullptr, QStringLiteral("Sure?"), controls::MsgButtons::YesNo),
                 controls::MsgAnswer::Cancel);
        QVERIFY(!controls::inputBox(nullptr, QStringLiteral("Name"), QString()).has_value());
        QCOMPARE(script.unanswered(), 2);
    }

    void previousPrompterIsRestored()
    {
        controls::Prompter* outer = &controls::prompter();
        {
            ScriptedPrompter script;
            QCOMPARE(&controls::prompter(), static_cast<controls::Prompter*>(&script));
        }
        QCOMPARE(&controls::prompter(), outer);
    }
};

QTEST_MAIN(TestPrompter)
#include "test_prompter.moc"
