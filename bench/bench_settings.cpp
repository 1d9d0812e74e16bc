// The start's reading and repair of Config.ini when the file has grown huge (here: comment lines).
#include "Bench.h"

#include "app/core/ConfigInfo.h"
#include "app/core/Settings.h"
#include "support/app/FakeDatabaseSteps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>

namespace {

// Builds the Config.ini text: a [Page] header, then commentLines lines "; note N" with N cycling 0
// to 99, and with withKeys a set of keys before the comments and further sections after them.
// Without keys the start finds every key missing.
QByteArray configText(qint64 commentLines, bool withKeys)
{
    QByteArray text = "[Page]\n";
    if (withKeys)
        text += "LANGUAGE=English\nTheme=1\nMAX_RECORD=46\nCOB_UPDATE=d\nCOB_UPDATE_DATE=2026-01-01 00:00:00\n"
                "H_RULER=TRUE\nV_RULER=TRUE\nM_FILE=TRUE\nM_Auto=TRUE\n";
    // Each comment line is at most 10 bytes ("; note 99\n"), and 512 covers the trailing sections,
    // so the appends do not reallocate.
    text.reserve(text.size() + commentLines * 10 + 512);
    for (qint64 i = 0; i < commentLines; ++i)
        text += "; note " + QByteArray::number(i % 100) + '\n';
    if (withKeys)
        text += "[DataBase]\nCH_PATH=1\nDATABASE_NAME=\\data\\Ravelo.db\nEXPORT_NAME=\\data\\Ravelo_bak.db\n"
                "[Else]\nTC_LEFT=0\nTC_TOP=0\nKEYS_NUM=10\nKEYS=,\n[Col]\nCol_Cont=13100011\nCol_Frm=16777215\n"
                "Col_List=10019561\n[ViewMode]\nViewMode=2\nPic_List=\n[RegKey]\nShift=1\nKey=73\n";
    return text;
}

// Median of the start alone; the file is written afresh before each run, outside the timing.
double startMs(const BenchOptions& options, const QString& home, const QByteArray& text, bool* complete)
{
    std::vector<double> times;
    // Runs at least once even when repeats is zero or negative.
    for (int i = 0; i < std::max(1, options.repeats); ++i) {
        QFile file(QDir(home).filePath(QStringLiteral("Config.ini")));
        // A failed or short write returns -1, which runSettings reports as missed.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            return -1;
        file.close();
        // Fresh steps and info on each run, so nothing read in an earlier run carries over.
        FakeDatabaseSteps steps;
        app::ConfigInfo info;
        QElapsedTimer timer;
        timer.start();
        // complete stays true only if every run logs no error and reads MaxRecord as 46. For the
        // bare text, that 46 has to come from the repair.
        const app::ConfigReport report = app::GetConfigInfo(steps, info);
        times.push_back(timer.nsecsElapsed() / 1e6);
        *complete = *complete && !report.errorLogged && info.get(app::config::MaxRecord) == 46;
    }
    std::sort(times.begin(), times.end());
    // The upper middle for an even count: with 4 sorted times, index 2.
    return times[times.size() / 2];
}

int runSettings(const BenchOptions& options)
{
    const QString home = QDir(options.workDir).filePath(QStringLiteral("settings_home/"));
    QDir().mkpath(home + QStringLiteral("data"));
    // An empty file where the keys' DATABASE_NAME points, under the home set just below.
    QFile(home + QStringLiteral("data/Ravelo.db")).open(QIODevice::WriteOnly);
    // Saved so it can be put back once both starts are timed, before the results are reported.
    const QByteArray previous = qgetenv("RAVELO_HOME");
    qputenv("RAVELO_HOME", home.toLocal8Bit());

    const qint64 lines = scaled(options.size, 3'000'000, 1000);
    const QByteArray valid = configText(lines, true);
    const QByteArray bare = configText(lines, false);
    reportLine(QStringLiteral("Config.ini: %1 MB, %2 comment lines").arg(valid.size() / 1e6, 0, 'f', 1).arg(lines));
    bool complete = true;
    const double validMs = startMs(options, home, valid, &complete);
    const double repairMs = startMs(options, home, bare, &complete);
    qputenv("RAVELO_HOME", previous);

    int missed = 0;
    if (!complete || validMs < 0 || repairMs < 0) {
        reportLine(QStringLiteral("start: the settings were not read and repaired MISSED"));
        ++missed;
    }
    missed += !reportMs(QStringLiteral("start: read Config.ini, nothing to repair"), validMs, 2000);
    missed += !reportMs(QStringLiteral("start: read Config.ini, every key repaired"), repairMs, 3000);
    return missed;
}

// Registers the benchmark under the name "settings".
BenchRegistration registration(QStringLiteral("settings"), runSettings);

} // namespace
