#include "app/core/LibraryClaim.h"
#include "support/AsUnprivilegedUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace app;
using namespace std::chrono_literals;

namespace {

constexpr LibraryClaim::Waits Long{5s, 5s};
constexpr LibraryClaim::Waits Short{300ms, 300ms};

// Another program's claim: taken and held by a thread of its own, which answers requests on its event loop
// unless it is frozen.
class Holder final : public QThread
{
public:
    enum class Answers {
        Yes,
        Frozen, // takes no request until it goes
        Ending, // asked as its event loop has stopped and it ends
    };

    Holder(QString library, Answers answers)
        : m_library(std::move(library))
        , m_answers(answers)
    {
        start();
        m_ready.acquire();
    }
    ~Holder() override
    {
        m_thaw.release();
        quit();
        wait();
    }

    ClaimOutcome outcome() const { return m_outcome; }
    bool locked() const { return m_locked; }
    int requests() const { return m_requests; }

    // Has made the library it claimed while it was still to be made.
    void made()
    {
        QMetaObject::invokeMethod(
            m_claimOwner, [this] { m_claim->libraryMade(); }, Qt::BlockingQueuedConnection);
    }

    // Ends as the program ends: no more requests, then the lock once its library is closed.
    void end()
    {
        QMetaObject::invokeMethod(
            m_claimOwner, [this] { m_claim->stopListening(); }, Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(m_claimOwner, [this] { closeLibrary(); });
    }

protected:
    void run() override
    {
        QObject owner;
        m_claimOwner = &owner;
        LibraryClaim::Taken taken = LibraryClaim::take(
            m_library, [this] { ++m_requests; }, Long);
        m_outcome = taken.outcome;
        m_claim = std::move(taken.claim);
        m_locked = m_claim && m_claim->locked();
        m_ready.release();
        if (m_answers == Answers::Frozen) {
            m_thaw.acquire();
        } else if (m_answers == Answers::Ending) {
            QThread::msleep(300);
            m_claim->stopListening();
            closeLibrary();
        } else {
            exec();
        }
        m_claim.reset();
    }

private:
    void closeLibrary()
    {
        QThread::msleep(300);
        m_claim.reset();
    }

    QString m_library;
    Answers m_answers;
    QSemaphore m_ready;
    QSemaphore m_thaw;
    QObject* m_claimOwner = nullptr;
    std::unique_ptr<LibraryClaim> m_claim;
    ClaimOutcome m_outcome = ClaimOutcome::OpenElsewhere;
    bool m_locked = false;
    std::atomic<int> m_requests{0};
};

// The socket a program killed while it listened leaves at `path`.
bool leaveSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || name.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(fd, 1) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

// A program of another user ("nobody") that listens at a socket's name and answers as the holder would: a child
// process, which hands on what it is told.
class StrangerListening
{
public:
    explicit StrangerListening(const QString& path)
    {
        int ready[2];
        int told[2];
        if (::pipe(ready) != 0 || ::pipe(told) != 0)
            return;
        const QByteArray name = QFile::encodeName(path);
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(told[0]);
            listen(name.constData(), ready[1], told[1]);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(told[1]);
        m_told = told[0];
        char byte = 0;
        m_listening = m_child > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~StrangerListening()
    {
        end();
        if (m_told >= 0)
            ::close(m_told);
    }

    bool listening() const { return m_listening; }

    // What it was told, once it has gone.
    QByteArray heard()
    {
        end();
        QByteArray all;
        char buffer[256];
        for (ssize_t got; (got = ::read(m_told, buffer, sizeof(buffer))) > 0;)
            all.append(buffer, got);
        return all;
    }

private:
    // In the child: only calls that are safe after a fork.
    static void listen(const char* name, int ready, int told)
    {
        const uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            return;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (fd < 0 || std::strlen(name) >= sizeof(address.sun_path))
            return;
        std::strcpy(address.sun_path, name);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 4) != 0)
            return;
        if (::write(ready, "r", 1) != 1)
            return;
        static const char answer[] = "ravelo shown\n";
        for (;;) {
            const int client = ::accept(fd, nullptr, nullptr);
            if (client < 0)
                return;
            char buffer[64];
            const ssize_t got = ::read(client, buffer, sizeof(buffer));
            if (got > 0 && ::write(told, buffer, size_t(got)) == got)
                (void)!::write(client, answer, sizeof(answer) - 1);
            ::close(client);
        }
    }

    void end()
    {
        if (m_child <= 0)
            return;
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
    }

    pid_t m_child = -1;
    int m_told = -1;
    bool m_listening = false;
};

QString socketOf(const QString& library)
{
    return ShowRequests::nameFor(QFileInfo(library).canonicalFilePath());
}

} // namespace

Q_DECLARE_METATYPE(app::ClaimOutcome)

// One library, one program: a later start on a library another program has open asks that program's window forward,
// whatever name it gives the library and whatever an ended program left behind.
class TestLibraryClaim final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_library;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_library = m_dir.filePath(QStringLiteral("data/Ravelo.db"));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("data"))));
        QFile file(m_library);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    void cleanup()
    {
        ::chmod(QFile::encodeName(m_dir.filePath(QStringLiteral("data"))).constData(), 0755);
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void aLaterStartAsksTheHolder_data()
    {
        QTest::addColumn<bool>("lockFileLeft");
        QTest::addColumn<bool>("socketLeft");
        QTest::newRow("nothing left beside it") << false << false;
        // By a program that was killed: neither keeps the library from the next.
        QTest::newRow("a lock file left") << true << false;
        QTest::newRow("a socket left") << false << true;
        QTest::newRow("both left") << true << true;
    }

    void aLaterStartAsksTheHolder()
    {
        QFETCH(bool, lockFileLeft);
        QFETCH(bool, socketLeft);
        const QString file = QFileInfo(m_library).canonicalFilePath();
        if (lockFileLeft) {
            QFile left(LibraryLock::lockPath(m_library));
            QVERIFY(left.open(QIODevice::WriteOnly));
        }
        if (socketLeft)
            QVERIFY(leaveSocket(socketOf(m_library)));

        {
            Holder first(m_library, Holder::Answers::Yes);
            QCOMPARE(first.outcome(), ClaimOutcome::Ours);
            QVERIFY(first.locked());
            QCOMPARE(LibraryLock(file).state(), LibraryLock::State::HeldElsewhere);

            const LibraryClaim::Taken second = LibraryClaim::take(
                m_library, [] {}, Long);

            QCOMPARE(second.outcome, ClaimOutcome::BroughtForward);
            QVERIFY(!second.claim);
            QCOMPARE(first.requests(), 1);
        }
        // Given up: free for the next.
        LibraryLock next(file);
        QCOMPARE(next.state(), LibraryLock::State::Held);
    }

    void everyNameOfTheLibraryMeetsTheSameClaim_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("made"); // the library is there when the first claims it; else that one makes it
        QTest::newRow("the same name") << "data/Ravelo.db"
                                       << "data/Ravelo.db" << true;
        QTest::newRow("with dots") << "data/Ravelo.db"
                                   << "data/../data/./Ravelo.db" << true;
        QTest::newRow("through a linked folder") << "data/Ravelo.db"
                                                 << "linked/Ravelo.db" << true;
        QTest::newRow("through a link to the file") << "data/Ravelo.db"
                                                    << "link.db" << true;
        // Another name of the same file: another home's settings may name it so.
        QTest::newRow("through a hard link") << "data/Ravelo.db"
                                             << "home/Ravelo.db" << true;
        QTest::newRow("through a hard link, the first on it") << "home/Ravelo.db"
                                                              << "data/Ravelo.db" << true;
        QTest::newRow("made through a linked folder") << "linked/Ravelo.db"
                                                      << "data/Ravelo.db" << false;
    }

    void everyNameOfTheLibraryMeetsTheSameClaim()
    {
        QFETCH(QString, firstName);
        QFETCH(QString, name);
        QFETCH(bool, made);
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("data")), m_dir.filePath(QStringLiteral("linked"))));
        QVERIFY(QFile::link(m_library, m_dir.filePath(QStringLiteral("link.db"))));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("home"))));
        QVERIFY(::link(QFile::encodeName(m_library).constData(),
                       QFile::encodeName(m_dir.filePath(QStringLiteral("home/Ravelo.db"))).constData()) == 0);
        if (!made)
            QVERIFY(QFile::remove(m_library));
        Holder first(m_dir.filePath(firstName), Holder::Answers::Yes);
        QCOMPARE(first.outcome(), ClaimOutcome::Ours);
        if (!made) {
            QFile library(m_library);
            QVERIFY(library.open(QIODevice::WriteOnly));
        }

        const LibraryClaim::Taken second = LibraryClaim::take(
            m_dir.filePath(name), [] {}, Long);

        QCOMPARE(second.outcome, ClaimOutcome::BroughtForward);
        QCOMPARE(first.requests(), 1);
    }

    // The first start makes the library it claimed while it was still to be made; from then on every name of the
    // file meets that claim, and the lock file of the making is gone.
    void aMadeLibraryIsClaimedByEveryName()
    {
        QVERIFY(QFile::remove(m_library));
        Holder first(m_library, Holder::Answers::Yes);
        QCOMPARE(first.outcome(), ClaimOutcome::Ours);
        {
            QFile library(m_library);
            QVERIFY(library.open(QIODevice::WriteOnly));
        }
        first.made();
        QVERIFY(!QFileInfo::exists(LibraryLock::lockPath(m_library)));
        const QString hardLink = m_dir.filePath(QStringLiteral("hard.db"));
        QVERIFY(::link(QFile::encodeName(m_library).constData(), QFile::encodeName(hardLink).constData()) == 0);

        const LibraryClaim::Taken second = LibraryClaim::take(
            hardLink, [] {}, Long);

        QCOMPARE(second.outcome, ClaimOutcome::BroughtForward);
        QCOMPARE(first.requests(), 1);
    }

    // The maker moves its claim onto the library it made while another start holds the library's lock for a moment,
    // as a start does that tests it: the maker waits for it, and the claim is the library's from then on.
    void aMakerMovesOntoItsLibraryPastAStartThatHoldsItForAMoment()
    {
        QVERIFY(QFile::remove(m_library));
        Holder maker(m_library, Holder::Answers::Yes);
        QCOMPARE(maker.outcome(), ClaimOutcome::Ours);
        {
            QFile library(m_library);
            QVERIFY(library.open(QIODevice::WriteOnly));
        }
        const QByteArray file = QFile::encodeName(QFileInfo(m_library).canonicalFilePath());
        int other = ::open(file.constData(), O_RDWR | O_CLOEXEC);
        const auto closeOther = qScopeGuard([&other] {
            if (other >= 0)
                ::close(other);
        });
        QVERIFY(other >= 0);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        QVERIFY(::fcntl(other, F_OFD_SETLK, &whole) == 0);
        // Every attempt of the maker opens the library and closes it again when the lock is not to be had.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        QVERIFY(watch >= 0);
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        QVERIFY(::inotify_add_watch(watch, file.constData(), IN_CLOSE) >= 0);

        std::thread moving([&maker] { maker.made(); });
        pollfd attempt = {watch, POLLIN, 0};
        const bool met = ::poll(&attempt, 1, 30000) == 1;
        ::close(std::exchange(other, -1)); // the other start goes on its way
        moving.join();

        QVERIFY(met);
        QVERIFY(!QFileInfo::exists(LibraryLock::lockPath(m_library)));
        QCOMPARE(LibraryLock(QString::fromLocal8Bit(file)).state(), LibraryLock::State::HeldElsewhere);
        const QString hardLink = m_dir.filePath(QStringLiteral("hard.db"));
        QVERIFY(::link(file.constData(), QFile::encodeName(hardLink).constData()) == 0);
        QCOMPARE(LibraryClaim::take(
                     hardLink, [] {}, Long)
                     .outcome,
                 ClaimOutcome::BroughtForward);
    }

    void aHolderThatCannotBeAskedIsSaid_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<ClaimOutcome>("outcome");
        // Another account or computer, or a program whose socket went: only the lock tells.
        QTest::newRow("nobody listens") << "lock only" << ClaimOutcome::OpenElsewhere;
        QTest::newRow("it does not answer") << "frozen" << ClaimOutcome::NoAnswer;
    }

    void aHolderThatCannotBeAskedIsSaid()
    {
        QFETCH(QString, holder);
        QFETCH(ClaimOutcome, outcome);
        std::unique_ptr<LibraryLock> lock;
        std::unique_ptr<Holder> program;
        if (holder == "lock only") {
            lock = std::make_unique<LibraryLock>(QFileInfo(m_library).canonicalFilePath());
            QCOMPARE(lock->state(), LibraryLock::State::Held);
        } else {
            program = std::make_unique<Holder>(m_library, Holder::Answers::Frozen);
            QCOMPARE(program->outcome(), ClaimOutcome::Ours);
        }

        bool asked = false;
        const LibraryClaim::Taken second = LibraryClaim::take(
            m_library, [&asked] { asked = true; }, Short);

        QCOMPARE(second.outcome, outcome);
        QVERIFY(!second.claim);
        QVERIFY(!asked);
    }

    // With no runtime folder of its own, the socket is in the shared temporary folder, where another account may
    // listen at its name: that one is told nothing, and the start says it cannot reach the holder there.
    void aListenerOfAnotherUserIsNotSpokenTo()
    {
        if (::geteuid() != 0)
            QSKIP("only root listens as another user");
        QTemporaryDir shared;
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray temporary = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", runtime);
            qputenv("TMPDIR", temporary);
        });
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(shared.path()));
        const QString file = QFileInfo(m_library).canonicalFilePath();
        LibraryLock holder(file); // seen by its lock only
        QCOMPARE(holder.state(), LibraryLock::State::Held);
        const QString name = ShowRequests::nameFor(file);
        QVERIFY2(name.startsWith(shared.path()), qPrintable(name));
        StrangerListening stranger(name);
        if (!stranger.listening())
            QSKIP("cannot listen as another user");

        const LibraryClaim::Taken second = LibraryClaim::take(
            m_library, [] {}, Short);

        QCOMPARE(second.outcome, ClaimOutcome::Unreachable);
        QCOMPARE(second.detail, QDir::toNativeSeparators(name));
        QCOMPARE(stranger.heard(), QByteArray());
    }

    // The socket is named for the user too: where two accounts share the temporary folder, they do not meet.
    void theSocketIsNamedForTheUser()
    {
        const QString file = QFileInfo(m_library).canonicalFilePath();
        const QString mine = QFileInfo(ShowRequests::nameFor(file)).fileName();
        const QString mineToMake = QFileInfo(ShowRequests::makerNameFor(file)).fileName();
        const uid_t me = ::geteuid();
        QVERIFY(AsUnprivilegedUser::handOver(m_dir.path()));
        AsUnprivilegedUser other;
        if (!other.ok() || ::geteuid() == me)
            QSKIP("cannot run as another user");
        // Named for the file, as it is for this user.
        QVERIFY(ShowRequests::nameFor(file) != ShowRequests::makerNameFor(file));

        QVERIFY(QFileInfo(ShowRequests::nameFor(file)).fileName() != mine);
        QVERIFY(QFileInfo(ShowRequests::makerNameFor(file)).fileName() != mineToMake);
    }

    // Two libraries on two file systems whose files have the same number: each program is found by its own.
    void librariesOfTheSameNumberOnTwoFileSystemsKeepTheirOwnPrograms()
    {
        QStringList mounts;
        const auto unmount = qScopeGuard([&mounts] {
            for (const QString& mounted : std::as_const(mounts))
                ::umount2(QFile::encodeName(mounted).constData(), MNT_DETACH);
        });
        QStringList libraries;
        for (const char* name : {"first", "second"}) {
            const QString folder = m_dir.filePath(QString::fromLatin1(name));
            QVERIFY(QDir().mkpath(folder));
            if (::mount("ravelo-test", QFile::encodeName(folder).constData(), "tmpfs", 0, nullptr) != 0)
                QSKIP("cannot mount a file system here");
            mounts << folder;
            libraries << QDir(folder).filePath(QStringLiteral("Ravelo.db"));
            QFile library(libraries.last());
            QVERIFY(library.open(QIODevice::WriteOnly));
        }
        struct stat first = {};
        struct stat second = {};
        QVERIFY(::stat(QFile::encodeName(libraries[0]).constData(), &first) == 0);
        QVERIFY(::stat(QFile::encodeName(libraries[1]).constData(), &second) == 0);
        QVERIFY(first.st_dev != second.st_dev);
        if (first.st_ino != second.st_ino)
            QSKIP("the file systems here number their files apart");
        {
            Holder one(libraries[0], Holder::Answers::Yes);
            Holder other(libraries[1], Holder::Answers::Yes);
            QCOMPARE(one.outcome(), ClaimOutcome::Ours);
            QCOMPARE(other.outcome(), ClaimOutcome::Ours);

            // A later start on each library asks that library's program.
            for (int i = 0; i < 2; ++i) {
                const LibraryClaim::Taken later = LibraryClaim::take(
                    libraries[i], [] {}, Long);
                QCOMPARE(later.outcome, ClaimOutcome::BroughtForward);
                QCOMPARE(one.requests(), 1);
                QCOMPARE(other.requests(), i);
            }
        }
    }

    // A start that makes the library holds a lock file beside it while it does, and a start of another account on
    // the same library must be able to test it whatever the maker's umask: it meets the maker, not a file it may not
    // open.
    void aMakersLockFileIsTestedByAnotherAccount()
    {
        if (::geteuid() != 0)
            QSKIP("only root acts as another account");
        QVERIFY(QFile::remove(m_library));
        QVERIFY(AsUnprivilegedUser::handOver(m_dir.path()));
        const mode_t umask = ::umask(077); // the maker's, which leaves its files to itself alone
        const auto restoreUmask = qScopeGuard([umask] { ::umask(umask); });
        Holder maker(m_library, Holder::Answers::Yes);
        QCOMPARE(maker.outcome(), ClaimOutcome::Ours);
        QVERIFY(QFileInfo::exists(LibraryLock::lockPath(m_library)));
        const QString file =
            QFileInfo(m_dir.filePath(QStringLiteral("data"))).canonicalFilePath() + QStringLiteral("/Ravelo.db");
        AsUnprivilegedUser other;
        if (!other.ok())
            QSKIP("cannot run as another account");

        LibraryLock lock(file);

        QCOMPARE(lock.state(), LibraryLock::State::HeldElsewhere);
        QCOMPARE(lock.problem(), QString());
    }

    void aLockFileThatMayNotBeOpened_data()
    {
        QTest::addColumn<bool>("made");
        // The library itself holds the claim: the lock file is no part of it.
        QTest::newRow("the library there") << true;
        // Its maker would hold the lock file: whether another makes it meanwhile cannot be told.
        QTest::newRow("the library still to be made") << false;
    }

    // A lock file beside the library that this user may not open (another's, or of mode 000).
    void aLockFileThatMayNotBeOpened()
    {
        QFETCH(bool, made);
        const QString lockFile = LibraryLock::lockPath(m_library);
        {
            QFile left(lockFile);
            QVERIFY(left.open(QIODevice::WriteOnly));
        }
        if (!made)
            QVERIFY(QFile::remove(m_library));
        QVERIFY(AsUnprivilegedUser::handOver(m_dir.path()));
        QVERIFY(::chmod(QFile::encodeName(lockFile).constData(), 0) == 0);
        AsUnprivilegedUser user;
        if (!user.ok())
            QSKIP("cannot run as an unprivileged user");
        if (!made) {
            const LibraryClaim::Taken taken = LibraryClaim::take(
                m_library, [] {}, Short);
            QCOMPARE(taken.outcome, ClaimOutcome::Untestable);
            QVERIFY(!taken.claim);
            // Said with the file it could not be taken on.
            const QString shown = QDir::toNativeSeparators(QFileInfo(lockFile).absoluteFilePath());
            QVERIFY2(taken.detail.contains(shown), qPrintable(taken.detail));
            return;
        }
        Holder first(m_library, Holder::Answers::Yes);
        QCOMPARE(first.outcome(), ClaimOutcome::Ours);
        QVERIFY(first.locked());

        const LibraryClaim::Taken second = LibraryClaim::take(
            m_library, [] {}, Long);

        QCOMPARE(second.outcome, ClaimOutcome::BroughtForward);
        QCOMPARE(first.requests(), 1);
    }

    void aFolderThatTakesNoLockFile_data()
    {
        QTest::addColumn<bool>("lockFileThere");
        QTest::addColumn<bool>("libraryReadOnly");
        // A mount that may only be read: the library takes the lock all the same.
        QTest::newRow("no lock file can be made") << false << false;
        QTest::newRow("a lock file is there") << true << false;
        // Held with other readers; the socket still finds the holder.
        QTest::newRow("the library may only be read") << false << true;
    }

    void aFolderThatTakesNoLockFile()
    {
        QFETCH(bool, lockFileThere);
        QFETCH(bool, libraryReadOnly);
        if (lockFileThere) {
            QFile left(LibraryLock::lockPath(m_library));
            QVERIFY(left.open(QIODevice::WriteOnly));
        }
        const QString data = m_dir.filePath(QStringLiteral("data"));
        QVERIFY(AsUnprivilegedUser::handOver(m_dir.path()));
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0555) == 0);
        if (libraryReadOnly)
            QVERIFY(::chmod(QFile::encodeName(m_library).constData(), 0444) == 0);
        AsUnprivilegedUser user;
        if (!user.ok())
            QSKIP("cannot run as an unprivileged user");
        {
            Holder first(m_library, Holder::Answers::Yes);
            QCOMPARE(first.outcome(), ClaimOutcome::Ours);
            QVERIFY(first.locked());

            const LibraryClaim::Taken second = LibraryClaim::take(
                m_library, [] {}, Long);

            QCOMPARE(second.outcome, ClaimOutcome::BroughtForward);
            QCOMPARE(first.requests(), 1);
        }
        QCOMPARE(QFileInfo::exists(LibraryLock::lockPath(m_library)), lockFileThere);
    }

    // An editor or a browser the program opened may run on after it: the lock is not handed down to them, so the
    // next start takes the library, even where the lock file stays.
    void aProgramStartedByTheHolderKeepsNoLock()
    {
        QFile left(LibraryLock::lockPath(m_library));
        QVERIFY(left.open(QIODevice::WriteOnly));
        const QString data = m_dir.filePath(QStringLiteral("data"));
        QVERIFY(AsUnprivilegedUser::handOver(m_dir.path()));
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0555) == 0);
        AsUnprivilegedUser user;
        if (!user.ok())
            QSKIP("cannot run as an unprivileged user");
        LibraryClaim::Taken first = LibraryClaim::take(
            m_library, [] {}, Long);
        QVERIFY(first.claim && first.claim->locked());
        QProcess started;
        started.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(started.waitForStarted());
        const auto stop = qScopeGuard([&started] {
            started.kill();
            started.waitForFinished();
        });
        first.claim.reset();
        QVERIFY(QFileInfo::exists(LibraryLock::lockPath(m_library)));

        const LibraryClaim::Taken next = LibraryClaim::take(
            m_library, [] {}, Long);

        QCOMPARE(next.outcome, ClaimOutcome::Ours);
        QVERIFY(next.claim->locked());
    }
};

QTEST_GUILESS_MAIN(TestLibraryClaim)
#include "test_libraryclaim.moc"
