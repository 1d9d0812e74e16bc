#pragma once

#include "documents/attachments/core/FileOpener.h"

#include <QList>
#include <QStringList>
#include <functional>

// Stands in for the desktop: records what it was given and, for a file opened for editing, does whatever
// the test says the person did meanwhile.
class FakeOpener final : public documents::FileOpener
{
public:
    QList<QUrl> opened;
    QStringList edited;
    bool canOpen = true;
    std::function<void(const QString&)> whileOpen;

    bool open(const QUrl& url) override
    {
        opened << url;
        return canOpen;
    }
    bool openAndWait(const QString& path) override
    {
        edited << path;
        if (!canOpen)
            return false;
        if (whileOpen)
            whileOpen(path);
        return true;
    }
};
