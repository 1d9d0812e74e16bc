#include "support/PeakMemory.h"

#include <QFile>

namespace {

// A line of /proc/self/status, in kilobytes.
qint64 statusKb(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(name + ':')))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

PeakMemory::PeakMemory()
{
    // Writing 5 sets the peak back to what is resident now.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    m_started = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    m_startKb = statusKb("VmRSS");
    m_started = m_started && m_startKb >= 0;
}

qint64 PeakMemory::growthMb() const
{
    return (statusKb("VmHWM") - m_startKb) / 1024;
}
