#pragma once

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace store {

// Folds a library's write-ahead log into the file after each write and empties it, on a connection and a thread of
// its own, as soon as no reader still needs its pages. At rest the file alone then holds everything saved, and
// nothing beside it holds a page: a copy of the file taken by a backup or a sync tool is whole, and a log left at the
// name by a kill gives nothing to a file that another program puts there. While the file is replaced it is never
// folded: the log at the name may be the other file's.
class LogFolder
{
public:
    explicit LogFolder(const QString& file); // links followed
    ~LogFolder();                            // a fold under way ends first
    LogFolder(const LogFolder&) = delete;
    LogFolder& operator=(const LogFolder&) = delete;

    // A write on any connection of this process committed to `file`: its folders fold the log soon.
    static void committed(const QString& file);
    // Returns once the log is folded in and empty, or it cannot be for now (the file replaced, a reader
    // that stays past `waitMs`); true when it is.
    bool foldNow(int waitMs);

private:
    void run();

    const QString m_file;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    quint64 m_asked = 1;  // what the file's opening wrote, before this folder was there
    quint64 m_folded = 0; // the last request after which the log was found folded in and empty
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace store
