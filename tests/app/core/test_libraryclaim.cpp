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
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
        const QString lockFile = LibraryLock::lockPath(m_library);
        if (lockFileLeft) {
            QFile left(lockFile);
            QVERIFY(left.open(QIODevice::WriteOnly));
        }
        if (socketLeft)
            QVERIFY(leaveSocket(socketOf(m_library)));

        {
            Holder first(m_library, Holder::Answers::Yes);
            QCOMPARE(first.outcome(), ClaimOutcome::Ours);
            QVERIFY(first.locked());
            QVERIFY(QFileInfo::exists(lockFile));

            const LibraryClaim::Taken second = LibraryClaim::take(
                m_library, [] {}, Long);

            QCOMPARE(second.outcome, ClaimOutcome::BroughtForward);
            QVERIFY(!second.claim);
            QCOMPARE(first.requests(), 1);
        }
        // Given up: gone from beside the library, and free for the next.
        QVERIFY(!QFileInfo::exists(lockFile));
        LibraryLock next(QFileInfo(m_library).canonicalFilePath());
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

    void aHolderThatCannotBeAskedIsSaid_data()
    {
        QTest::addColumn<QString>("holder");
        // Another account or computer, or a program whose socket went: only the lock tells.
        QTest::newRow("nobody listens") << "lock only";
        QTest::newRow("it does not answer") << "frozen";
    }

    void aHolderThatCannotBeAskedIsSaid()
    {
        QFETCH(QString, holder);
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

        QCOMPARE(second.outcome, ClaimOutcome::OpenElsewhere);
        QVERIFY(!second.claim);
        QVERIFY(!asked);
    }

    void aProgramThatEndsLeavesTheLibraryToTheNext_data()
    {
        QTest::addColumn<bool>("askedAsItEnds");
        QTest::newRow("no longer listening") << false;
        // The request came after its last turn of the event loop: it is dropped as the program stops listening.
        QTest::newRow("asked as it ends") << true;
    }

    // A program that ends stops listening, then closes its library and only then gives up its lock: a start in
    // between waits for the library and takes it.
    void aProgramThatEndsLeavesTheLibraryToTheNext()
    {
        QFETCH(bool, askedAsItEnds);
        Holder first(m_library, askedAsItEnds ? Holder::Answers::Ending : Holder::Answers::Yes);
        QCOMPARE(first.outcome(), ClaimOutcome::Ours);
        if (!askedAsItEnds)
            first.end();

        const LibraryClaim::Taken second = LibraryClaim::take(
            m_library, [] {}, Long);

        QCOMPARE(second.outcome, ClaimOutcome::Ours);
        QVERIFY(second.claim && second.claim->locked());
        QCOMPARE(first.requests(), 0);
    }

    void aFolderThatTakesNoLockFile_data()
    {
        QTest::addColumn<bool>("lockFileThere");
        QTest::addColumn<bool>("locked");
        // A mount that may only be read: nobody can change the library, and the socket still finds the holder.
        QTest::newRow("no lock file can be made") << false << false;
        // Made while the folder could be written; a lock needs no write.
        QTest::newRow("a lock file is there") << true << true;
    }

    void aFolderThatTakesNoLockFile()
    {
        QFETCH(bool, lockFileThere);
        QFETCH(bool, locked);
        if (lockFileThere) {
            QFile left(LibraryLock::lockPath(m_library));
            QVERIFY(left.open(QIODevice::WriteOnly));
        }
        const QString data = m_dir.filePath(QStringLiteral("data"));
        QVERIFY(AsUnprivilegedUser::handOver(m_dir.path()));
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0555) == 0);
        AsUnprivilegedUser user;
        if (!user.ok())
            QSKIP("cannot run as an unprivileged user");
        {
            Holder first(m_library, Holder::Answers::Yes);
            QCOMPARE(first.outcome(), ClaimOutcome::Ours);
            QCOMPARE(first.locked(), locked);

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
