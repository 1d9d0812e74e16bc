#include "app/core/LibraryClaim.h"

#include "store/sqlite/FileAccess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QtGlobal>

namespace app {

namespace {

// Between two looks at a lock whose holder does not listen (yet, or any more).
constexpr std::chrono::milliseconds Pause{100};

// The library with its links followed; one still to be made (by the first start) with its folder's links followed,
// as they will be once it is there.
QString claimedFile(const QString& library)
{
    const QFileInfo info(library);
    if (info.exists())
        return store::resolvedFile(library);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

} // namespace

LibraryClaim::LibraryClaim(std::unique_ptr<LibraryLock> lock, std::unique_ptr<ShowRequests> requests)
    : m_lock(std::move(lock))
    , m_requests(std::move(requests))
{
}

LibraryClaim::~LibraryClaim()
{
    // No request may be taken once the lock is given up.
    stopListening();
}

void LibraryClaim::stopListening()
{
    if (m_requests)
        m_requests->stop();
}

LibraryClaim::Taken LibraryClaim::take(const QString& library, ShowRequests::BringForward bringForward, Waits waits)
{
    const QString file = claimedFile(library);
    const QString name = ShowRequests::nameFor(file);
    const QDeadlineTimer deadline(waits.forListener);
    const auto ours = [&](std::unique_ptr<LibraryLock> lock) {
        auto requests = std::make_unique<ShowRequests>(std::move(bringForward));
        if (!requests->listen(name))
            qWarning("Later starts on %s cannot bring this window forward: no socket at %s", qPrintable(file),
                     qPrintable(name));
        return Taken{ClaimOutcome::Ours,
                     std::unique_ptr<LibraryClaim>(new LibraryClaim(std::move(lock), std::move(requests)))};
    };
    for (;;) {
        auto lock = std::make_unique<LibraryLock>(file);
        const LibraryLock::State state = lock->state();
        if (state == LibraryLock::State::Held)
            return ours(std::move(lock));
        switch (ShowRequests::ask(name, waits.forAnswer)) {
        case ShowRequests::Asked::Answered: return {ClaimOutcome::BroughtForward, nullptr};
        case ShowRequests::Asked::NoAnswer: return {ClaimOutcome::OpenElsewhere, nullptr};
        case ShowRequests::Asked::NobodyListens: break;
        }
        // Without a lock file the socket alone tells; nobody at it leaves the library to this program.
        if (state == LibraryLock::State::NoLockFile)
            return ours(nullptr);
        if (deadline.hasExpired())
            return {ClaimOutcome::OpenElsewhere, nullptr};
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(Pause.count(), deadline.remainingTime())));
    }
}

} // namespace app
