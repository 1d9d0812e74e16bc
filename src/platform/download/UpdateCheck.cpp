/*
 * Chains three asynchronous steps, each started from the callback of the one before: probe the
 * site, download its update file, then write, parse and compare it. m_running stops a second start
 * while a run is under way. Every path, whether it succeeds or fails, ends in finish, which clears
 * the flag and emits finished. The notice is cleared at each start and set only when the file
 * offers a newer version.
 */
#include "platform/download/UpdateCheck.h"

#include "platform/download/BuildInfo.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>

namespace download {

namespace {
Q_LOGGING_CATEGORY(lcUpdate, "ravelo.update")
}

UpdateCheck::UpdateCheck(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_downloader(m_options.limits)
{
}

QString UpdateCheck::filePath() const
{
    return QDir(m_options.dataFolder).filePath(QStringLiteral("update.txt"));
}

void UpdateCheck::start()
{
    if (m_running)
        return;
    m_running = true;
    m_notice.reset();
    m_downloader.probe(m_options.site, [this](bool online) {
        if (!online) {
            qCInfo(lcUpdate) << "update site not reachable:" << m_options.site.toDisplayString();
            finish();
            return;
        }
        fetchFile();
    });
}

void UpdateCheck::fetchFile()
{
    // A file left by an earlier check that failed half-way must not be read as this one.
    if (QFile::exists(filePath()) && !QFile::remove(filePath())) {
        qCWarning(lcUpdate) << "cannot remove old" << filePath();
        finish();
        return;
    }
    m_downloader.get(updateFileUrl(m_options.site), [this](FetchResult result) {
        if (!result) {
            qCInfo(lcUpdate) << "update file not fetched:" << result.errorText();
            finish();
            return;
        }
        readFile(result.value());
    });
}

void UpdateCheck::readFile(const QByteArray& bytes)
{
    QSaveFile file(filePath());
    // QSaveFile replaces update.txt only on commit, so a failed write leaves no partial file. A
    // short write also counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcUpdate) << "cannot write" << filePath() << file.errorString();
        finish();
        return;
    }
    Q_EMIT downloaded(QDateTime::currentDateTime());

    auto read = readUpdateFile(filePath());
    if (!read) {
        // Left in place for a look; the next check removes it before its download.
        qCInfo(lcUpdate) << "update file not usable:" << read.errorText();
        finish();
        return;
    }
    // A usable file is removed once it has been read; only an unusable one stays behind.
    QFile::remove(filePath());
    if (m_options.running < read->version)
        m_notice = std::move(read).value();
    finish();
}

void UpdateCheck::finish()
{
    m_running = false;
    Q_EMIT finished();
}

} // namespace download
