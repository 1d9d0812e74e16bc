#pragma once

#include "controls/Prompter.h"

#include <QList>
#include <QQueue>

// Answers message and input boxes from a queue and records what was asked.
// Installed for its lifetime; an unexpected question fails with a clear answer (Cancel) and is recorded.
class ScriptedPrompter final : public controls::Prompter
{
public:
    ScriptedPrompter();
    ~ScriptedPrompter() override;

    void answer(controls::MsgAnswer answer) { m_answers.enqueue(answer); }
    void answerInput(std::optional<QString> text) { m_inputs.enqueue(std::move(text)); }

    const QList<controls::MsgRequest>& messages() const { return m_messages; }
    const QStringList& inputPrompts() const { return m_prompts; }
    int unanswered() const { return m_unanswered; }

    controls::MsgAnswer message(QWidget* parent, const controls::MsgRequest& request) override;
    std::optional<QString> input(QWidget* parent, const QString& prompt, const QString& title,
                                 const QString& initial) override;

private:
    controls::Prompter* m_previous;
    QQueue<controls::MsgAnswer> m_answers;
    QQueue<std::optional<QString>> m_inputs;
    QList<controls::MsgRequest> m_messages;
    QStringList m_prompts;
    int m_unanswered = 0;
};
