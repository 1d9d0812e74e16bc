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

private:
    int m_descriptor = -1;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};

} // namespace store
