#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace controls {

enum class MsgIcon { None, Information, Question, Warning, Critical };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

struct MsgRequest
{
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgAnswer defaultAnswer = MsgAnswer::Ok;
};

// Every message and input box of the program goes through the current prompter,
// so a test can answer questions without a modal loop.
class Prompter
{
public:
    virtual ~Prompter() = default;
    virtual MsgAnswer message(QWidget* parent, const MsgRequest& request) = 0;
    // std::nullopt when the person cancels.
    virtual std::optional<QString> input(QWidget* parent, const QString& prompt, const QString& title,
                                         const QString& initial) = 0;
};

Prompter& prompter();
// Installs `replacement` (nullptr: the real dialogs) and returns the one it replaced.
Prompter* setPrompter(Prompter* replacement);

MsgAnswer msgBox(QWidget* parent, const QString& text, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::None, const QString& title = {}, MsgAnswer defaultAnswer = MsgAnswer::Ok);
std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                const QString& initial = {});

} // namespace controls
