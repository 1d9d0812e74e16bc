#pragma once

#include <QString>
#include <functional>

namespace store {

// The program's own background reads that give way: a count reads beside the program, but a write that
// would have to wait for it (a file not yet in write-ahead mode, where readers hold off commits) and a step it
// would hold up (a compaction folding its log into the file) stop it first. Whoever started the read starts it
// again afterwards. Files are told apart by their paths, links followed.
namespace YieldingReads {

// For as long as a reading job's connection is open; begins once no file-alone step runs on the file.
class Reading
{
public:
    // `stop` asks the read to end soon; `stopped` tells that it was asked, so that waiting to begin ends.
    Reading(const QString& path, std::function<void()> stop, std::function<bool()> stopped);
    ~Reading();
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

private:
    QString m_file;
    quint64 m_id = 0;
};

// Stops the reads on the file and waits until their connections are closed; new ones wait until this ends.
class Alone
{
public:
    explicit Alone(const QString& path);
    ~Alone();
    Alone(const Alone&) = delete;
    Alone& operator=(const Alone&) = delete;

private:
    QString m_file;
};

} // namespace YieldingReads

} // namespace store
