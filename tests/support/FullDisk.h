#pragma once

#include <QString>

#include <csignal>
#include <sys/resource.h>

// An empty folder put on a disk that fill() leaves without room, for what a full disk does to a write. Where this
// process may mount a file system (root, as in CI), the folder gets a small tmpfs of its own, and fill() takes its
// last block: a write fails with ENOSPC. Elsewhere the folder stays as it is, and fill() sets the file-size limit of
// this process to nothing instead (SIGXFSZ ignored): no file anywhere grows by a byte, and a write fails with EFBIG.
// The mount and the limit end with the object, which must go before the folder does.
class FullDisk
{
public:
    explicit FullDisk(const QString& folder, int megabytes = 1);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // A file system of its own that is filled, rather than a file-size limit.
    bool isFileSystem() const { return m_mounted; }
    // The file fill() writes on a file system of its own.
    static QString fillerName() { return QStringLiteral("filler"); }

    // From now on no new block fits. False when the disk could not be filled.
    bool fill();

private:
    QString m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_limit = {};
    struct sigaction m_signal = {};
};
