#pragma once

#include <QString>

namespace store {

// A descriptor of a file shared by everything in this process that has the file open. Closing any
// descriptor of a file drops every POSIX lock the process holds on it, SQLite's own included, and another
// program then takes the library for unused and removes its log under our connection. So each connection
// holds the file while it is open, and whatever else reads the file (its header, its locks, a flush, a
// copy) reads through the held descriptor; the descriptor is closed only when its last holder goes, when
// no connection of ours is left on the file.
class HeldFile
{
public:
    explicit HeldFile(const QString& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // -1 when the file could not be opened.
    int descriptor() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }
    // Whether `path` names this file now: false once another program has put another file in its place, moved it
    // or removed it. True when the file could not be held: nothing then tells.
    bool isNamedBy(const QString& path) const;
    // Another file of ours is still held that was opened under the name this one was: another program put this
    // file in its place meanwhile. SQLite finds a file's log and its index by the name, so they are that other
    // file's still.
    bool tookTheNameOfAHeldFile() const { return m_tookName; }
    // Nothing else of ours holds the file.
    bool isLastHolder() const;
    // The file's log, still at the name after the file lost it, was folded into the file and emptied: what the log
    // holds from then on is another file's, shared by every holder of this one.
    void setLogLetGo();
    bool logLetGo() const;

private:
    int m_descriptor = -1;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    bool m_tookName = false;
};

} // namespace store
