/*
 * Gathers log lines and a count reported from any thread under a mutex, and hands them to the
 * feed's thread as one batch per timer shot. The first report after a flush sets m_scheduled and
 * queues a start of the single-shot timer. Flush swaps the pending data out under the lock, clears
 * the flag, then emits the count before the lines.
 */
#include "exchange/engine/ReportFeed.h"

#include <QMutexLocker>
#include <QTimer>

namespace exchange {

ReportFeed::ReportFeed(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(kInterval);
    connect(m_timer, &QTimer::timeout, this, &ReportFeed::flush);
}

void ReportFeed::setInterval(int milliseconds)
{
    m_timer->setInterval(milliseconds);
}

void ReportFeed::addLine(const QString& line)
{
    const QMutexLocker lock(&m_mutex);
    m_lines.append(line);
    scheduleLocked();
}

void ReportFeed::setCount(qint64 count)
{
    const QMutexLocker lock(&m_mutex);
    m_count = count;
    scheduleLocked();
}

void ReportFeed::scheduleLocked()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    // The timer belongs to the feed's thread: it is started there.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_timer->isActive())
                m_timer->start();
        },
        Qt::QueuedConnection);
}

void ReportFeed::flush()
{
    QStringList lines;
    std::optional<qint64> count;
    {
        const QMutexLocker lock(&m_mutex);
        lines.swap(m_lines);
        count.swap(m_count);
        // The flag is cleared before the signals go out, so a report made from a slot connected to
        // them starts a new batch instead of being lost.
        m_scheduled = false;
    }
    m_timer->stop();
    if (count)
        Q_EMIT countChanged(*count);
    if (!lines.isEmpty())
        Q_EMIT linesAdded(lines);
}

} // namespace exchange
