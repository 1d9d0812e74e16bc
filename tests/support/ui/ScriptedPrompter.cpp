/*
 * Stands in as the prompter while alive and puts back the one it replaced when destroyed, so
 * nested instances must end in reverse order. Each question is recorded before it is answered from
 * its queue.
 */
#include "support/ui/ScriptedPrompter.h"

ScriptedPrompter::ScriptedPrompter()
    : m_previous(controls::setPrompter(this))
{
}

ScriptedPrompter::~ScriptedPrompter()
{
    controls::setPrompter(m_previous);
}

controls::MsgAnswer ScriptedPrompter::message(QWidget*, const controls::MsgRequest& request)
{
    m_messages.append(request);
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    // A box with only an OK button needs no script.
    if (request.buttons == controls::MsgButtons::Ok)
        return controls::MsgAnswer::Ok;
    // An empty queue counts the question as unanswered and cancels it.
    ++m_unanswered;
    return controls::MsgAnswer::Cancel;
}

std::optional<QString> ScriptedPrompter::input(QWidget*, const QString& prompt, const QString&, const QString&)
{
    m_prompts.append(prompt);
    if (!m_inputs.isEmpty())
        return m_inputs.dequeue();
    ++m_unanswered;
    return std::nullopt;
}
