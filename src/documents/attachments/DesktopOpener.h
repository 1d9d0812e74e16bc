#pragma once

#include "documents/attachments/core/FileOpener.h"

class QWidget;

namespace documents {

// The desktop's opener (xdg-open) run as a program with the target as its one argument, never through a
// shell, so that its exit status tells whether anything opened. The window keeps painting meanwhile. The
// opener returns as soon as the handler is started, so waiting for the edit is a modal prompt the person
// answers when done.
class DesktopOpener final : public FileOpener
{
public:
    explicit DesktopOpener(QWidget* owner = nullptr)
        : m_owner(owner)
    {
    }

    bool open(const QUrl& url) override;
    bool openAndWait(const QString& path) override;

    // The prompt's text in the current language.
    static QString doneEditingText(const QString& fileName);

    // An opener still running after this long has handed the file to a program that it now waits for: the
    // file counts as open.
    static constexpr int StartGraceMs = 5000;

private:
    QWidget* m_owner;
};

} // namespace documents
