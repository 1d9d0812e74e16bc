/*
 * One process-wide registry maps each resolved file to its running reads, each an id with its stop
 * callback, and to a count of Alone sections. A Reading registers once any Alone on the file has
 * ended; an Alone raises the count, calls every stop and waits for the reads to unregister. Both
 * remove the file's entry when neither reads nor Alones remain. Stop callbacks run while the
 * registry's mutex is held, so they must not create or destroy a Reading or an Alone.
 */
#include "store/sqlite/YieldingReads.h"

#include "store/sqlite/FileAccess.h"

#include <QHash>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace store::YieldingReads {

namespace {

// A read that does not end is not waited for past this: the step then finds the file busy, as it would
// find another program's reader.
constexpr auto kLongestWait = std::chrono::seconds(10);

struct File
{
    std::map<quint64, std::function<void()>> reads; // id -> stop
    // The Alone sections now open on the file; while this is above zero, new reads wait.
    int alone = 0;
};

struct Registry
{
    std::mutex mutex;
    std::condition_variable changed;
    QHash<QString, File> files;
    quint64 nextId = 1;
};

Registry& registry()
{
    // Never deleted, so it outlives objects destroyed at program exit.
    static Registry* reads = new Registry;
    return *reads;
}

} // namespace

Reading::Reading(const QString& path, std::function<void()> stop, std::function<bool()> stopped)
    : m_file(resolvedFile(path))
{
    Registry& reads = registry();
    std::unique_lock lock(reads.mutex);
    // Polls in 20 ms slices as well as on notify, because stopped() can turn true without anyone
    // notifying.
    while (reads.files[m_file].alone > 0 && !stopped())
        reads.changed.wait_for(lock, std::chrono::milliseconds(20));
    m_id = reads.nextId++;
    File& file = reads.files[m_file];
    file.reads.emplace(m_id, std::move(stop));
    // A read that stopped waiting because it was asked to stop is still registered, but it is told
    // to stop again at once.
    if (file.alone > 0)
        file.reads.at(m_id)();
}

Reading::~Reading()
{
    Registry& reads = registry();
    {
        const std::lock_guard lock(reads.mutex);
        File& file = reads.files[m_file];
        file.reads.erase(m_id);
        if (file.reads.empty() && file.alone == 0)
            reads.files.remove(m_file);
    }
    reads.changed.notify_all();
}

Alone::Alone(const QString& path)
    : m_file(resolvedFile(path))
{
    Registry& reads = registry();
    std::unique_lock lock(reads.mutex);
    File& file = reads.files[m_file];
    ++file.alone;
    for (const auto& [id, stop] : file.reads)
        stop();
    // After 10 s the section goes on even if reads are still registered.
    reads.changed.wait_for(lock, kLongestWait, [&] { return reads.files[m_file].reads.empty(); });
}

Alone::~Alone()
{
    Registry& reads = registry();
    {
        const std::lock_guard lock(reads.mutex);
        File& file = reads.files[m_file];
        --file.alone;
        if (file.reads.empty() && file.alone == 0)
            reads.files.remove(m_file);
    }
    reads.changed.notify_all();
}

} // namespace store::YieldingReads
