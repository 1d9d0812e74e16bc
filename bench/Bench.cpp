/*
 * Shared helpers for the bench suites: a registry of suites, median timing over repeated runs,
 * report lines that compare a figure with its goal, and memory and processor figures read from
 * Linux. The peak figures share one saved value: resetPeakMemory() keeps the run's peak so far
 * before it clears the kernel's, so peakMemoryMb() still covers the whole run.
 */
#include "Bench.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <ctime>

std::vector<BenchSuite>& benchSuites()
{
    // A function-local static, so registrations made from static initialisers in other files find
    // the vector already constructed, whatever order those initialisers run in.
    static std::vector<BenchSuite> suites;
    return suites;
}

BenchRegistration::BenchRegistration(const QString& name, std::function<int(const BenchOptions&)> run)
{
    benchSuites().push_back({name, std::move(run)});
}

double medianMs(int repeats, const std::function<void()>& step)
{
    return medianMs(repeats, step, [] {});
}

double medianMs(int repeats, const std::function<void()>& step, const std::function<void()>& prepare)
{
    std::vector<double> times;
    // At least one run even for zero or negative repeats, so the median always has a figure.
    for (int i = 0; i < std::max(1, repeats); ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return medianOf(std::move(times));
}

double medianOf(std::vector<double> figures)
{
    if (figures.empty())
        return 0;
    std::sort(figures.begin(), figures.end());
    // The middle element after sorting; with an even count it is the upper of the two middle ones,
    // e.g. {3, 1, 4, 2} sorts to {1, 2, 3, 4} and gives 3.
    return figures[figures.size() / 2];
}

void reportLine(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

bool reportMs(const QString& what, double ms, double goalMs)
{
    const bool met = ms <= goalMs;
    reportLine(QStringLiteral("%1: %2 ms (goal <= %3 ms) %4")
                   .arg(what, -48)
                   .arg(ms, 0, 'f', 2)
                   .arg(goalMs)
                   .arg(met ? QStringLiteral("ok") : QStringLiteral("MISSED")));
    return met;
}

bool reportMb(const QString& what, double mb, double goalMb)
{
    const bool met = mb <= goalMb;
    reportLine(QStringLiteral("%1: %2 MB (goal <= %3 MB) %4")
                   .arg(what, -48)
                   .arg(mb, 0, 'f', 0)
                   .arg(goalMb, 0, 'f', 0)
                   .arg(met ? QStringLiteral("ok") : QStringLiteral("MISSED")));
    return met;
}

namespace {

// A figure of /proc/self/status ("VmHWM", "VmRSS"), in megabytes.
double statusMb(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = field + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

double peakBeforeReset = 0;

} // namespace

double peakMemoryMb()
{
    return std::max(peakBeforeReset, statusMb("VmHWM"));
}

double residentMemoryMb()
{
    return statusMb("VmRSS");
}

void resetPeakMemory()
{
    // Saved first, since clearing resets VmHWM to the current resident size and the earlier peak
    // would otherwise be lost.
    peakBeforeReset = peakMemoryMb();
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakMemorySinceResetMb()
{
    return statusMb("VmHWM");
}

double threadProcessorSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

qint64 scaled(double size, qint64 full, qint64 least)
{
    // E.g. size 0.1 of a full 50,000 gives 5,000, while size 0.001 gives 50 and is lifted to
    // `least`.
    return std::max<qint64>(least, qint64(full * size));
}
