#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// A suite measures one area and prints its figures with their goals.
struct BenchOptions
{
    // Scale of generated data: 1.0 is the full size of the goals, smaller values give quick runs.
    double size = 1.0;
    int repeats = 9;
    QString workDir;
};

struct BenchSuite
{
    QString name;
    std::function<int(const BenchOptions&)> run; // number of goals missed
};

std::vector<BenchSuite>& benchSuites();

struct BenchRegistration
{
    BenchRegistration(const QString& name, std::function<int(const BenchOptions&)> run);
};

// Median in milliseconds of `repeats` runs of `step`.
// A count of the full-size library at `size`, never below `least`.
qint64 scaled(double size, qint64 full, qint64 least);

double medianMs(int repeats, const std::function<void()>& step);
// The same with `prepare`, untimed, before each run (a file dropped from the system's cache, say).
double medianMs(int repeats, const std::function<void()>& step, const std::function<void()>& prepare);
// The median of some figures.
double medianOf(std::vector<double> figures);
// Prints one figure with its goal ("≤ goal ms") and returns whether it was met.
bool reportMs(const QString& what, double ms, double goalMs);
bool reportMb(const QString& what, double mb, double goalMb);
void reportLine(const QString& line);
// Peak resident memory of this process so far, in megabytes.
double peakMemoryMb();
// Resident memory of this process now, in megabytes.
double residentMemoryMb();
// Starts the peak over from what is resident now, for the figure of one step; peakMemoryMb() still tells the run's.
void resetPeakMemory();
// Peak resident memory since the last resetPeakMemory(), in megabytes.
double peakMemorySinceResetMb();
// Processor time of the calling thread alone: a window's own share of a run.
double threadProcessorSeconds();
