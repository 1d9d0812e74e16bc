#include "app/core/ShowRequests.h"

#include "store/sqlite/FileAccess.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

const QByteArray Request = QByteArrayLiteral("ravelo show\n");
const QByteArray Answer = QByteArrayLiteral("ravelo shown\n");

// A client that sends nothing is let go after this.
constexpr int IdleMs = 10000;
// A socket's path has room for 107 bytes.
constexpr qsizetype LongestSocketPath = 100;

// A folder of this user's alone, as the runtime folder is meant to be.
bool privateFolder(const QString& folder)
{
    struct stat info = {};
    return QDir::isAbsolutePath(folder) && ::stat(QFile::encodeName(folder).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The socket named for `identity` and the user: in the shared temporary folder two accounts on one library must not
// meet.
QString socketFor(const QByteArray& identity)
{
    const QByteArray key = QByteArray::number(::geteuid()) + '\0' + identity;
    const QString name =
        QStringLiteral("ravelo-") +
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QStringList folders;
    if (privateFolder(runtime))
        folders << runtime;
    folders << QDir::tempPath() << QStringLiteral("/tmp");
    for (const QString& folder : std::as_const(folders)) {
        const QString path = QDir(folder).filePath(name);
        if (QFile::encodeName(path).size() <= LongestSocketPath && store::mayWrite(folder))
            return path;
    }
    return name;
}

// Whether the program at the other end runs as this user: only such a one is asked anything.
bool ourOwn(const QLocalSocket& socket)
{
    struct ucred peer = {};
    socklen_t size = sizeof(peer);
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

} // namespace

QString ShowRequests::nameFor(const QString& library)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(library).constData(), &info) != 0)
        return makerNameFor(library);
    return socketFor(QByteArray("file") + '\0' + QByteArray::number(quint64(info.st_dev)) + ':' +
                     QByteArray::number(quint64(info.st_ino)));
}

QString ShowRequests::makerNameFor(const QString& library)
{
    return socketFor(QByteArray("name") + '\0' + QFile::encodeName(library));
}

ShowRequests::Asked ShowRequests::ask(const QString& name, std::chrono::milliseconds wait)
{
    const QDeadlineTimer deadline(wait);
    QLocalSocket socket;
    socket.connectToServer(name);
    // A local socket is taken at once or refused: the wait is for the answer.
    if (!socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 100))))
        return Asked::NobodyListens;
    if (!ourOwn(socket))
        return Asked::Stranger;
    socket.write(Request);
    if (!socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 100))))
        return socket.state() == QLocalSocket::ConnectedState ? Asked::NoAnswer : Asked::NobodyListens;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return socket.state() == QLocalSocket::ConnectedState ? Asked::NoAnswer : Asked::NobodyListens;
        answer += socket.readAll();
        if (answer.size() > Answer.size())
            break;
    }
    // Something else at that name is nobody to wait for.
    return answer == Answer ? Asked::Answered : Asked::NobodyListens;
}

ShowRequests::ShowRequests(BringForward bringForward)
    : m_bringForward(std::move(bringForward))
{
}

ShowRequests::~ShowRequests()
{
    stop();
}

bool ShowRequests::listen(const QString& name)
{
    stop();
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] { take(); });
    // Only the holder of the library's lock comes here, or a start on a folder that takes no lock: what is at the
    // name was left by a program that ended without removing it.
    QLocalServer::removeServer(name);
    if (m_server->listen(name))
        return true;
    m_server.reset();
    return false;
}

void ShowRequests::stop()
{
    if (!m_server)
        return;
    m_server->close();
    // Taken and never answered: the start that waits for them learns that nobody will, and tries again.
    for (QLocalSocket* socket : m_server->findChildren<QLocalSocket*>())
        socket->abort();
    m_server.reset();
}

void ShowRequests::take()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(IdleMs, socket, [socket] { socket->abort(); });
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > Request.size())
                    socket->abort();
                return;
            }
            if (socket->readLine(Request.size() + 1) != Request) {
                socket->abort();
                return;
            }
            m_bringForward();
            socket->write(Answer);
            socket->disconnectFromServer();
        });
    }
}

} // namespace app
