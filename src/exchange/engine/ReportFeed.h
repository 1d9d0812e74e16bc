#pragma once

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <optional>

class QTimer;

namespace exchange {

// What a job reports from its own thread for a window to show: the lines of its log, in order, and a running count.
// They reach the thread the feed lives on in batches, one batch per interval at most, so that a job that reports
// thousands of lines a second costs the window a few updates a second rather than an update per line.
class ReportFeed final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kInterval = 100; // ms

    explicit ReportFeed(QObject* parent = nullptr);

    // From any thread.
    void addLine(const QString& line);
    void setCount(qint64 count);
    // On the feed's thread: hands over at once what was reported and not handed over yet, as at a job's end, before
    // what follows it is shown.
    void flush();
    // On the feed's thread: how long a batch gathers, kInterval unless set. A test stretches it past a job's end to
    // see that nothing reaches the window but through the feed.
    void setInterval(int milliseconds);

Q_SIGNALS:
    // The count first, when it changed, then the lines.
    void countChanged(qint64 count);
    void linesAdded(const QStringList& lines);

private:
    // Under the lock: the first report of a batch asks the feed's thread to hand it over in an interval.
    void scheduleLocked();

    QTimer* m_timer;
    QMutex m_mutex;
    QStringList m_lines;
    std::optional<qint64> m_count;
    bool m_scheduled = false;
};

} // namespace exchange
