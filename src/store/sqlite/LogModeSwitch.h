#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace store {

// Puts a file into write-ahead mode without making the window wait for the system to write out a file that
// was just copied. The switch rewrites the file's header and syncs the file, and that sync waits until every
// page of the file still in the system's cache is on the disk: seconds for a library copied a moment ago. So
// a worker flushes the file first. When the flush ends soon, the caller switches on its own connection as
// before; when it takes long, the caller goes on in rollback mode and the worker switches the file once it
// is written out, which every connection then follows at its next transaction.
class LogModeSwitch
{
public:
    using Flush = std::function<bool(const QString& path)>;

    explicit LogModeSwitch(QString path, Flush flush = flushFile);
    // Drops a switch not yet begun without waiting for the flush; waits for one under way.
    ~LogModeSwitch();
    LogModeSwitch(const LogModeSwitch&) = delete;
    LogModeSwitch& operator=(const LogModeSwitch&) = delete;

    // True when the file was written out within `wait`: the caller switches it. Otherwise the worker will.
    bool flushedWithin(std::chrono::milliseconds wait);

    // Writes out what the system still holds of the file.
    static bool flushFile(const QString& path);

private:
    struct Shared;

    std::shared_ptr<Shared> m_shared; // also the worker's, which may outlive this object while it flushes
    std::thread m_worker;
};

} // namespace store
