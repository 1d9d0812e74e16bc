#pragma once

#include <QString>
#include <QUrl>

namespace documents {

// Hands files, folders and web addresses to the desktop. The windows use the desktop's handlers; tests give
// their own, which edit or delete the file "while it is open".
class FileOpener
{
public:
    virtual ~FileOpener() = default;
    // False when nothing could be started for `url`.
    virtual bool open(const QUrl& url) = 0;
    // Opens a local file for editing and returns only when the person is done with it. The desktop's opener
    // returns at once, so the windows' version waits on a modal prompt. False when nothing could be started.
    virtual bool openAndWait(const QString& path) = 0;
};

} // namespace documents
