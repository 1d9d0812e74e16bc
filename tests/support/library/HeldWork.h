#pragma once

#include "platform/base/Progress.h"
#include "store/JobRunner.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

struct sqlite3;

namespace store {
class Library;
class Transaction;
} // namespace store

// A flush of the program's file that ends only when the test lets it: the file stays in rollback mode, as a
// library copied a moment ago does until the system has written it out. Let go however the test ends, and the
// program's library closed.
class HeldFlush
{
public:
    HeldFlush();
    ~HeldFlush();
    HeldFlush(const HeldFlush&) = delete;
    HeldFlush& operator=(const HeldFlush&) = delete;

    std::function<bool(const QString&)> flush() const;
    // Closes the program's library and opens it again with this flush: true when it is open and, the file not
    // yet written out, still in rollback mode.
    bool reopen(const QString& path) const;
    // Lets the flush end now.
    void release() const;

private:
    struct Gate;
    std::shared_ptr<Gate> m_gate;
};

// The count of a list, read in the background and held open until the job is asked to give way, as a long
// count holds it; `reading` turns true once the read has begun.
store::LongJob heldCount(std::atomic_bool& reading);

// Runs `action` once, on the compaction's thread, at the first step of its job at which the compaction holds the
// library's write lock (a connection of the test's own then cannot take it): as its pages begin to go back into
// the file. The test's connection is closed again before the action runs.
class AtTheWriteBack final : public base::Progress
{
public:
    AtTheWriteBack(QString library, std::function<void()> action);
    ~AtTheWriteBack() override;
    AtTheWriteBack(const AtTheWriteBack&) = delete;
    AtTheWriteBack& operator=(const AtTheWriteBack&) = delete;

    bool step(qint64 done, qint64 total) override;
    bool reached() const { return m_reached; }

private:
    void closeProbe();

    QString m_library;
    std::function<void()> m_action;
    sqlite3* m_probe = nullptr;
    std::atomic_bool m_reached = false;
};

// A write of the program's own on a library file, begun and held open by the test: a job that writes the file
// waits at the start of its first transaction, before it has changed anything, until the test lets go. Let go
// however the test ends.
class HeldWrite
{
public:
    explicit HeldWrite(const QString& path);
    ~HeldWrite();
    HeldWrite(const HeldWrite&) = delete;
    HeldWrite& operator=(const HeldWrite&) = delete;

    bool isHeld() const;
    // Ends the write, changing nothing.
    void release();

private:
    std::unique_ptr<store::Library> m_library;
    std::unique_ptr<store::Transaction> m_write;
};
