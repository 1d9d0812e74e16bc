#include "platform/pictures/PictureFile.h"

#include "platform/pictures/PictureLimits.h"

#include <QFile>
#include <QScopeGuard>
#include <QString>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pictures {

std::optional<QByteArray> PictureFile::read(const QString& path, qint64 most)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(native.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // Not held up should it have become a pipe since.
    const int file = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0)
        return std::nullopt;
    const auto closing = qScopeGuard([file] { ::close(file); });
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > std::min<qint64>(most, limits::MaxPictureBytes))
        return std::nullopt;
    // No more than its size says: a file of the system may say it is empty and give bytes without end, and a
    // file that grows while it is read gives no more than it had.
    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t read = ::read(file, bytes.data() + done, size_t(bytes.size() - done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        done += read;
    }
    bytes.truncate(done);
    return bytes;
}

Decoded PictureFile::decode(const QString& path, qint64 budgetBytes)
{
    const std::optional<QByteArray> bytes = read(path);
    if (!bytes)
        return PictureDecoder::failed(PictureError::Damaged);
    return PictureDecoder::decode(*bytes, nullptr, budgetBytes);
}

} // namespace pictures
