/*
 * Keeps one read-only descriptor open for each file, keyed by device and inode, shared by every
 * HeldFile in the process through a registry guarded by a mutex. Each HeldFile counts as a holder,
 * and the last holder's destructor closes the shared descriptor and any spare ones, then drops the
 * entry. Holders can ask whether a path still names the held file and whether they are the last
 * holder, and they share a logLetGo flag on the entry. A HeldFile whose path could not be opened
 * holds nothing and answers as though it were alone.
 */
#include "store/sqlite/HeldFile.h"

#include <QFile>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace store {

namespace {

// Shared by every HeldFile of one device and inode: the one descriptor, the count of live holders,
// every path used, and the logLetGo flag.
struct Entry
{
    int descriptor = -1;
    int holders = 0;
    std::set<QString> names; // the paths it was opened under
    bool logLetGo = false;
    // Descriptors opened while the file was being replaced, which found the new file already held: closing
    // them at once would drop the holders' locks.
    std::vector<int> spare;
};

using Key = std::pair<quint64, quint64>; // device, inode

struct Registry
{
    std::mutex mutex;
    std::map<Key, Entry> files;
};

Registry& registry()
{
    static Registry* files = new Registry; // never destroyed: connections may outlive static destruction
    return *files;
}

} // namespace

HeldFile::HeldFile(const QString& path)
{
    Registry& files = registry();
    // The whole lookup, open and insert happen under the mutex, as one step with respect to every
    // other HeldFile.
    const std::lock_guard lock(files.mutex);
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    // A path that cannot be stat'ed leaves this HeldFile holding nothing.
    if (::stat(name.constData(), &info) != 0)
        return;
    Key key(quint64(info.st_dev), quint64(info.st_ino));
    auto held = files.files.find(key);
    if (held == files.files.end()) {
        // Nothing of ours has this file open, and nothing can open it while the registry is locked.
        const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0 || ::fstat(descriptor, &info) != 0) {
            if (descriptor >= 0)
                ::close(descriptor);
            return;
        }
        key = Key(quint64(info.st_dev), quint64(info.st_ino)); // replaced since the stat
        // The reopened file may already be held under its new inode. The new descriptor is then
        // kept as a spare, not closed, because closing any descriptor of a file drops this
        // process's fcntl locks on it.
        held = files.files.find(key);
        if (held == files.files.end())
            held = files.files.emplace(key, Entry{descriptor, 0, {}, false, {}}).first;
        else
            held->second.spare.push_back(descriptor);
    }
    // True when this path was recorded earlier for a different file, for example after that file
    // was replaced at the same path.
    for (const auto& [other, entry] : files.files)
        m_tookName = m_tookName || (other != key && entry.names.count(path) > 0);
    held->second.names.insert(path);
    ++held->second.holders;
    m_descriptor = held->second.descriptor;
    m_device = key.first;
    m_inode = key.second;
}

bool HeldFile::isNamedBy(const QString& path) const
{
    if (m_descriptor < 0)
        return true;
    struct stat info = {};
    // Compares the device and inode the path names now with the held ones.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && quint64(info.st_dev) == m_device &&
           quint64(info.st_ino) == m_inode;
}

bool HeldFile::isLastHolder() const
{
    if (m_descriptor < 0)
        return true;
    Registry& files = registry();
    const std::lock_guard lock(files.mutex);
    const auto held = files.files.find(Key(m_device, m_inode));
    // A count of at most 1 means this HeldFile is the only holder.
    return held == files.files.end() || held->second.holders <= 1;
}

void HeldFile::setLogLetGo()
{
    if (m_descriptor < 0)
        return;
    Registry& files = registry();
    const std::lock_guard lock(files.mutex);
    if (const auto held = files.files.find(Key(m_device, m_inode)); held != files.files.end())
        held->second.logLetGo = true;
}

bool HeldFile::logLetGo() const
{
    if (m_descriptor < 0)
        return false;
    Registry& files = registry();
    const std::lock_guard lock(files.mutex);
    const auto held = files.files.find(Key(m_device, m_inode));
    return held != files.files.end() && held->second.logLetGo;
}

HeldFile::~HeldFile()
{
    if (m_descriptor < 0)
        return;
    Registry& files = registry();
    const std::lock_guard lock(files.mutex);
    const auto held = files.files.find(Key(m_device, m_inode));
    // Only the last holder closes. Names are never removed, so they live as long as the entry.
    if (held == files.files.end() || --held->second.holders > 0)
        return;
    ::close(held->second.descriptor);
    for (const int spare : held->second.spare)
        ::close(spare);
    files.files.erase(held);
}

} // namespace store
