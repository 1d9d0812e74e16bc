#pragma once

#include <QString>

namespace app {

// The mark that a program has a library open, held for as long as it has: a lock on the library file itself, so
// that every name of the file (a link, a hard link, another mount of its folder) meets the same lock. It is a lock
// of the open file (not of the process) on a byte that SQLite never locks, so it neither meets SQLite's own locks
// nor goes when another descriptor of the file closes; the system drops it with the program however that ends.
// Its descriptor is closed when this object goes: SQLite's locks of this process on the file go with it, so the
// lock outlives every connection to the library.
//
// A library still to be made has no file to lock: its maker holds a lock file beside it ("Ravelo.db.open.lock")
// until the library is there and locked, and a start that finds a library meanwhile leaves it to that maker.
class LibraryLock final
{
public:
    enum class State {
        Held,          // ours alone until this object goes
        Shared,        // the file may only be read here: held with other readers of it, and nobody may write it
        HeldElsewhere, // another program, or another lock of this one, holds it
        Unreadable,    // the library may not even be read here, or not be made: this program cannot change it
        Untestable,    // no lock can be taken or tested: the file system refuses them, or a lock file is unusable
    };

    // Tries once, without waiting. `library` is the file with its links followed, or the name it is to be made
    // under with its folder's links followed.
    explicit LibraryLock(const QString& library);
    // Gives the lock up; a lock file of a maker is removed.
    ~LibraryLock();
    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;

    State state() const { return m_state; }
    // What could not be done, for Untestable: the file and the system's word for it.
    QString problem() const { return m_problem; }
    // Held while the library is still to be made, by the lock file beside it.
    bool making() const { return m_making; }
    // The library is made: the lock moves onto it. False when it could not, and the lock file stays held.
    bool holdMadeLibrary();

    // The lock file of a maker.
    static QString lockPath(const QString& library);

private:
    void lockFile();
    void lockToMake();

    QString m_library;
    int m_fd = -1;
    bool m_making = false;
    State m_state = State::Untestable;
    QString m_problem;
};

} // namespace app
