#pragma once

#include "controls/DialogProvider.h"
#include "controls/Prompter.h"
#include "documents/editor/core/DocumentCommands.h"
#include "documents/editor/core/DocumentTexts.h"

#include <QString>

class QWidget;

namespace documents {

// An information box titled with the program's name, as the editor's refusals and checks show them.
void informUser(QWidget* parent, const QString& text);

// A failure the user is told about and the error log keeps: "Error:" with the number, then what went wrong.
void reportFailure(QWidget* parent, const QString& location, const QString& description, int number);

// A failure the error log keeps with its number and the system's words, told to the user in theirs alone.
void reportFailure(QWidget* parent, const QString& location, const QString& logged, int number, const QString& said);

// The file picker of Save As: text or rich text, in the program's folder.
controls::FileDialogRequest saveAsRequest();

// The document commands' notices and questions as message boxes over `parent`.
class MessageBoxPrompts final : public DocumentPrompts
{
public:
    explicit MessageBoxPrompts(QWidget* parent)
        : m_parent(parent)
    {
    }
    void tell(const QString& text, PromptIcon icon, const QString& title) override;
    bool confirm(const QString& text, PromptIcon icon, const QString& title) override;
    std::optional<QString> chooseFileToSave() override;

private:
    QWidget* m_parent;
};

} // namespace documents
