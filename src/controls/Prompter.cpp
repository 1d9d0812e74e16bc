/*
 * Routes every message and input box through one replaceable Prompter. The real implementation
 * maps the program's icon, button and answer enums onto QMessageBox and uses QInputDialog for text
 * input. A global pointer starts at that implementation, and setPrompter swaps it, so msgBox and
 * inputBox reach whichever prompter is current.
 */
#include "controls/Prompter.h"

#include "controls/SpokenCaptions.h"

#include <QInputDialog>
#include <QMessageBox>

namespace controls {

namespace {

// The returns after each switch cover values outside the enum, which fall back to Ok or NoIcon.
QMessageBox::StandardButton toButton(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Ok: return QMessageBox::Ok;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    case MsgAnswer::Retry: return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons toButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon toIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Ok, and any value not listed, both come back as MsgAnswer::Ok.
MsgAnswer fromButton(int button)
{
    switch (button) {
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    default: return MsgAnswer::Ok;
    }
}

class DialogPrompter final : public Prompter
{
public:
    MsgAnswer message(QWidget* parent, const MsgRequest& request) override
    {
        // A box may show before the main window, which sets this up for the rest.
        installSpokenCaptions();
        // A modal box on the stack; exec blocks until a button closes it.
        QMessageBox box(toIcon(request.icon), request.title, request.text, toButtons(request.buttons), parent);
        // Our texts carry names and paths as they are: "< Big 03" would otherwise read as the tag <big>.
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(toButton(request.defaultAnswer));
        return fromButton(box.exec());
    }

    std::optional<QString> input(QWidget* parent, const QString& prompt, const QString& title,
                                 const QString& initial) override
    {
        installSpokenCaptions();
        bool accepted = false;
        // Accepting an empty field returns an empty string, which is distinct from the
        // std::nullopt of a cancel.
        const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initial, &accepted);
        if (!accepted)
            return std::nullopt;
        return text;
    }
};

DialogPrompter g_dialogs;
// Starts at the real dialogs, so prompter() works before any setPrompter call.
Prompter* g_current = &g_dialogs;

} // namespace

Prompter& prompter()
{
    return *g_current;
}

Prompter* setPrompter(Prompter* replacement)
{
    Prompter* previous = g_current;
    // The caller keeps ownership of replacement and must restore the returned prompter before
    // replacement is destroyed.
    g_current = replacement ? replacement : &g_dialogs;
    return previous;
}

MsgAnswer msgBox(QWidget* parent, const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                 MsgAnswer defaultAnswer)
{
    // Braced fields follow MsgRequest's order: text, title, icon, buttons, defaultAnswer.
    return prompter().message(parent, MsgRequest{text, title, icon, buttons, defaultAnswer});
}

std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title, const QString& initial)
{
    return prompter().input(parent, prompt, title, initial);
}

} // namespace controls
