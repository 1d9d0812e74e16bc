#pragma once

#include <QString>

namespace app {

// The mark that a program has a library open, held for as long as it has: an flock on a file beside the library
// ("Ravelo.db.open.lock"). The system drops it with the program however that ends, so a crash or a kill leaves
// nobody locked out; a lock file left behind then means nothing. The library file itself is never locked here:
// SQLite's own locks on it go with any descriptor of it that this process closes.
class LibraryLock final
{
public:
    enum class State {
        Held,          // ours until this object goes
        HeldElsewhere, // another program, or another lock of this one, holds it
        NoLockFile,    // no lock file can be made or opened beside the library, or its file system locks nothing
    };

    // Tries once, without waiting. `library` is the file with its links followed, so that every name of it
    // meets the same lock.
    explicit LibraryLock(const QString& library);
    // Gives the lock up and removes its file, when held.
    ~LibraryLock();
    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;

    State state() const { return m_state; }

    static QString lockPath(const QString& library);

private:
    QString m_path;
    int m_fd = -1;
    State m_state = State::NoLockFile;
};

} // namespace app
