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

LibraryClaim::LibraryClaim(QString file, std::unique_ptr<LibraryLock> lock, std::unique_ptr<ShowRequests> requests)
    : m_file(std::move(file))
    , m_lock(std::move(lock))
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

void LibraryClaim::libraryMade()
{
    if (!m_lock || !m_lock->making())
        return;
    if (!m_lock->holdMadeLibrary())
        qWarning("The library %s was made and could not be locked; its lock file stays held", qPrintable(m_file));
    // Found by the file from now on; a start that asks meanwhile tries again.
    if (m_requests && !m_requests->listen(ShowRequests::nameFor(m_file)))
        qWarning("Later starts on %s cannot bring this window forward", qPrintable(m_file));
}

LibraryClaim::Taken LibraryClaim::take(const QString& library, ShowRequests::BringForward bringForward, Waits waits)
{
    const QString file = claimedFile(library);
    const QDeadlineTimer deadline(waits.forListener);
    const auto ours = [&](std::unique_ptr<LibraryLock> lock) {
        const QString name = lock && lock->making() ? ShowRequests::makerNameFor(file) : ShowRequests::nameFor(file);
        auto requests = std::make_unique<ShowRequests>(std::move(bringForward));
        if (!requests->listen(name))
            qWarning("Later starts on %s cannot bring this window forward: no socket at %s", qPrintable(file),
                     qPrintable(name));
        return Taken{ClaimOutcome::Ours,
                     std::unique_ptr<LibraryClaim>(new LibraryClaim(file, std::move(lock), std::move(requests))),
                     QString()};
    };
    for (;;) {
        auto lock = std::make_unique<LibraryLock>(file);
        const LibraryLock::State state = lock->state();
        if (state == LibraryLock::State::Held)
            return ours(std::move(lock));
        // By the file, or by its name while its maker is still at it.
        QStringList names{ShowRequests::nameFor(file)};
        if (const QString maker = ShowRequests::makerNameFor(file); !names.contains(maker))
            names << maker;
        QString stranger;
        for (const QString& name : std::as_const(names)) {
            switch (ShowRequests::ask(name, waits.forAnswer)) {
            case ShowRequests::Asked::Answered: return {ClaimOutcome::BroughtForward, nullptr, QString()};
            case ShowRequests::Asked::NoAnswer: return {ClaimOutcome::NoAnswer, nullptr, QString()};
            case ShowRequests::Asked::Stranger:
                if (stranger.isEmpty())
                    stranger = name;
                break;
            case ShowRequests::Asked::NobodyListens: break;
            }
        }
        if (!stranger.isEmpty())
            return {ClaimOutcome::Unreachable, nullptr, QDir::toNativeSeparators(stranger)};
        switch (state) {
        case LibraryLock::State::Held: break;
        // Another reader of this user answers above; nobody else can change the library.
        case LibraryLock::State::Shared: return ours(std::move(lock));
        case LibraryLock::State::Unreadable: return ours(nullptr);
        case LibraryLock::State::Untestable: return {ClaimOutcome::Untestable, nullptr, lock->problem()};
        case LibraryLock::State::HeldElsewhere: break;
        }
        if (deadline.hasExpired())
            return {ClaimOutcome::OpenElsewhere, nullptr, QString()};
        lock.reset();
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(Pause.count(), deadline.remainingTime())));
    }
}

} // namespace app
