#pragma once

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace store {

// Folds a library's write-ahead log into the file after each write, on a connection and a thread of its own, as
// soon as no reader of ours still needs its pages. At rest the file alone then holds everything saved: a copy of
// it taken by a backup or a sync tool is whole, and a log left at the name after another program put a file
// there gives that file nothing (its index says every page of it is in the file already). While the file is
// replaced it is never folded: the log at the name may be the other file's.
class LogFolder
{
public:
    explicit LogFolder(const QString& file); // links followed
    ~LogFolder();                            // a fold under way ends first
    LogFolder(const LogFolder&) = delete;
    LogFolder& operator=(const LogFolder&) = delete;

    // A write on any connection of this process committed to `file`: its folders fold the log soon.
    static void committed(const QString& file);
    // Returns once the log is folded in, or it cannot be for now (the file replaced, a reader
    // that stays past `waitMs`); true when it is.
    bool foldNow(int waitMs);

private:
    void run();

    const QString m_file;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    quint64 m_asked = 0;
    quint64 m_folded = 0; // the last request after which the log was found folded in
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace store
