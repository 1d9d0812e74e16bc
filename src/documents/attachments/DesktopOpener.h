#pragma once

#include "documents/attachments/core/FileOpener.h"

class QWidget;

namespace documents {

// The desktop's handlers through QDesktopServices: no shell line is ever built. The desktop returns as soon
// as the program is started, so waiting for the edit is a modal prompt the person answers when done.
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

private:
    QWidget* m_owner;
};

} // namespace documents
