#include "Bench.h"
#include "StallWatch.h"

#include "app/core/LanguageStrings.h"
#include "controls/OskaButton.h"
#include "exchange/dialogs/Frm_DataBaseAddIn.h"
#include "exchange/dialogs/Frm_DataExport.h"
#include "exchange/engine/Export.h"
#include "exchange/engine/Merge.h"
#include "store/Connection.h"
#include "store/JobRunner.h"
#include "store/Jobs.h"
#include "store/Library.h"
#include "store/sqlite/ScopedConnection.h"
#include "support/library/SampleLibrary.h"
#include "support/ui/ScriptedPrompter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <sys/resource.h>

namespace {

SampleLibraryOptions currentOptions(double size)
{
    SampleLibraryOptions options;
    options.documents = scaled(size, 100000, 200);
    options.bigClasses = int(scaled(size, 50, 2));
    options.smallClassesPerBig = 10;
    options.attachments = scaled(size, 10000, 20);
    options.seed = 20240601;
    return options;
}

// The library merged in: a tenth of the size, its categories partly the same, its documents all new.
SampleLibraryOptions sourceOptions(double size)
{
    SampleLibraryOptions options;
    options.documents = scaled(size, 10000, 20);
    options.bigClasses = int(scaled(size, 20, 2));
    options.smallClassesPerBig = 12;
    options.attachments = scaled(size, 1000, 2);
    options.seed = 20240602;
    return options;
}

// Built once per size in the work folder and kept; `adjust` runs on a finished build.
bool prepare(const QString& path, const SampleLibraryOptions& options, const QStringList& adjust)
{
    const QString done = path + QStringLiteral(".done");
    if (QFile::exists(done)) {
        reportLine(QStringLiteral("using the library built earlier: ") + path);
        return true;
    }
    QFile::remove(path);
    QElapsedTimer timer;
    timer.start();
    SampleLibraryInfo info;
    QString error;
    if (!buildSampleLibrary(path, options, &info, &error)) {
        reportLine(QStringLiteral("library build failed: ") + error);
        return false;
    }
    {
        // A store connection: the search index's tokenizer and functions are registered on it, which the
        // index's triggers need.
        auto connection = store::ScopedConnection::open(path, store::ScopedConnection::Access::ReadWrite);
        bool adjusted = bool(connection);
        for (const QString& statement : adjust) {
            if (!adjusted)
                break;
            QSqlQuery q(connection.value()->database());
            adjusted = q.exec(statement);
        }
        if (!adjusted) {
            reportLine(QStringLiteral("library adjustment failed"));
            return false;
        }
    }
    QFile marker(done);
    marker.open(QIODevice::WriteOnly);
    reportLine(QStringLiteral("built %1 documents, %2 attachments in %3 s (%4 MB)")
                   .arg(info.documents)
                   .arg(info.attachments)
                   .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
                   .arg(QFileInfo(path).size() / 1048576.0, 0, 'f', 0));
    return true;
}

struct Watched
{
    double seconds = 0;
    double longestStallMs = 0;
    store::StoreStatus result;
};

// Runs the job as the import dialog does: on a JobRunner while this thread's event loop turns, with a
// 10 ms timer measuring the longest time the window would have been frozen.
Watched runWatched(const QString& path, store::LongJob job)
{
    Watched figures;
    store::JobRunner runner;
    QEventLoop loop;
    StallWatch stalls;
    QObject::connect(&runner, &store::JobRunner::finished, &loop, &QEventLoop::quit);
    QElapsedTimer whole;
    whole.start();
    stalls.start();
    if (!runner.start(path, std::move(job))) {
        figures.result = store::storeError(store::StoreErrorKind::InvalidArgument, QStringLiteral("not started"));
        return figures;
    }
    loop.exec();
    figures.longestStallMs = stalls.longestMs();
    figures.seconds = whole.elapsed() / 1000.0;
    figures.result = runner.result();
    return figures;
}

// A library of `documents` small documents with an attachment each, as a person's library of notes and files.
SampleLibraryOptions dialogLibraryOptions(qint64 documents, quint32 seed)
{
    SampleLibraryOptions options;
    options.documents = documents;
    options.bigClasses = 5;
    options.smallClassesPerBig = 4;
    options.attachments = documents;
    options.bodyMinBytes = 500;
    options.bodyMaxBytes = 2000;
    options.attachmentMinBytes = 512;
    options.attachmentMaxBytes = 4096;
    options.seed = seed;
    return options;
}

// Processor time of the whole process, every thread: what a run cost, however busy the other cores were.
double processorSeconds()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct DialogRun
{
    double seconds = 0;
    double processorSeconds = 0;
    double windowSeconds = 0;
    double longestStallMs = 0;
    int lines = 0;
    bool ended = false;      // the end box came
    bool lastInView = false; // the log's last line is in view at the end
};

// Turns `dialog`'s event loop until `done` holds (or ten minutes pass), with a 10 ms timer measuring the longest time
// the window was frozen, as a person waiting for the end box sees it.
DialogRun watchDialog(QWidget& dialog, const std::function<void()>& start, const std::function<bool()>& done)
{
    DialogRun figures;
    QEventLoop loop;
    StallWatch stalls([&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    QElapsedTimer whole;
    whole.start();
    const double processorBefore = processorSeconds();
    const double windowBefore = threadProcessorSeconds();
    stalls.start();
    start();
    loop.exec();
    figures.longestStallMs = stalls.longestMs();
    figures.seconds = whole.elapsed() / 1000.0;
    figures.processorSeconds = processorSeconds() - processorBefore;
    figures.windowSeconds = threadProcessorSeconds() - windowBefore;
    auto* log = dialog.findChild<QListWidget*>(QStringLiteral("Lst_State"));
    figures.lines = log->count();
    if (log->count() > 0) {
        const QRect last = log->visualItemRect(log->item(log->count() - 1));
        figures.lastInView = log->viewport()->rect().contains(last.center());
    }
    return figures;
}

// Tools › Export Data as a person runs it: the dialog shown, its root ticked, Export clicked, until the end box.
DialogRun exportThroughDialog(const QString& library, const QString& target)
{
    exchange::ExchangeContext context;
    context.dataBaseName = library;
    context.exportName = target;
    context.userName = QStringLiteral("Owner");
    ScriptedPrompter prompter;
    exchange::Frm_DataExport dialog(context);
    dialog.show();
    dialog.findChild<QTreeWidget*>(QStringLiteral("Trv_Export"))->topLevelItem(0)->setCheckState(0, Qt::Checked);
    auto* exportButton = dialog.findChild<controls::OskaButton*>(QStringLiteral("Cmd_Export"));
    DialogRun figures = watchDialog(
        dialog, [exportButton] { exportButton->click(); },
        [&] { return !dialog.isExporting() && !prompter.messages().isEmpty(); });
    figures.ended =
        prompter.messages().size() == 1 && prompter.messages().first().text.startsWith(app::LS(Str::Msg_ExportAllDone));
    return figures;
}

// Tools › Import Data as a person runs it: the source named, Import clicked, until the end box.
DialogRun importThroughDialog(const QString& library, const QString& source)
{
    exchange::ExchangeContext context;
    context.dataBaseName = library;
    exchange::ImportDialogState state;
    ScriptedPrompter prompter;
    exchange::Frm_DataBaseAddIn dialog(context, state);
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("Txt_AimDataBase"))->setText(source);
    // As after a passed test of the file.
    auto* importButton = dialog.findChild<controls::OskaButton*>(QStringLiteral("Cmd_AddIn"));
    importButton->setEnabled(true);
    DialogRun figures = watchDialog(
        dialog, [importButton] { importButton->click(); },
        [&] { return !dialog.isImporting() && !prompter.messages().isEmpty(); });
    figures.ended = prompter.messages().size() == 1 &&
                    prompter.messages().first().text.startsWith(app::LS(Str::Msg_ImportRecordsDone));
    return figures;
}

// The figures of a few runs of one dialog: the median time, the longest stall of any run, and whether every run
// showed its whole log with the last line in view.
struct DialogFigures
{
    double medianSeconds = 0;
    double medianProcessorSeconds = 0;
    double medianWindowSeconds = 0;
    double longestStallMs = 0;
    int lines = 0;
    bool whole = true;
};

DialogFigures repeatDialog(int runs, const std::function<DialogRun()>& run, const std::function<bool(int)>& allLines)
{
    DialogFigures figures;
    std::vector<double> seconds;
    std::vector<double> processor;
    std::vector<double> window;
    for (int i = 0; i < runs; ++i) {
        const DialogRun one = run();
        seconds.push_back(one.seconds);
        processor.push_back(one.processorSeconds);
        window.push_back(one.windowSeconds);
        figures.longestStallMs = std::max(figures.longestStallMs, one.longestStallMs);
        figures.lines = one.lines;
        figures.whole = figures.whole && one.ended && allLines(one.lines) && one.lastInView;
    }
    figures.medianSeconds = medianOf(seconds);
    figures.medianProcessorSeconds = medianOf(processor);
    figures.medianWindowSeconds = medianOf(window);
    return figures;
}

// Export Data and Import Data through their dialogs at two sizes: the cost must grow in step with the documents, and
// the window must keep answering while the log fills. The median of several runs; the cost compared is the processor
// time of every thread of the process, and of the window's thread alone, which a shared machine's other work moves less
// than the time on the clock (shown beside them).
int runDialogRows(const BenchOptions& bench)
{
    int missed = 0;
    app::LoadLanguage(QStringLiteral("ENGLISH"));
    const QList<qint64> sizes{1000, 10000};
    QHash<qint64, DialogFigures> exports;
    QHash<qint64, DialogFigures> imports;
    const auto report = [&missed](const QString& what, const DialogFigures& figures) {
        reportLine(QStringLiteral("%1: %2 ms (processor %3 ms, the window's %4 ms), %5 log lines, the last in view%6")
                       .arg(what, -48)
                       .arg(figures.medianSeconds * 1000, 0, 'f', 0)
                       .arg(figures.medianProcessorSeconds * 1000, 0, 'f', 0)
                       .arg(figures.medianWindowSeconds * 1000, 0, 'f', 0)
                       .arg(figures.lines)
                       .arg(figures.whole ? QString() : QStringLiteral(": FAILED")));
        missed += !figures.whole;
        missed += !reportMs(QStringLiteral("longest stall, ") + what, figures.longestStallMs, 1000);
    };
    for (const qint64 documents : sizes) {
        // Nine runs but of the long export, which gets three.
        const int exportRuns = documents < 5000 ? 9 : 3;
        const int importRuns = 9;
        const QString library = QDir(bench.workDir).filePath(QStringLiteral("dialog-library-%1.db").arg(documents));
        // The source of an import: the same documents ten years on, each title holding a tab, which the import
        // replaces by a blank and says so in a line of its own: a line of the log for every document.
        const QString source = QDir(bench.workDir).filePath(QStringLiteral("dialog-source-%1.db").arg(documents));
        const QStringList laterIds{
            QStringLiteral("UPDATE tab_file SET code_id = '2030' || substr(code_id, 5) WHERE code_id <> ''"),
            QStringLiteral("UPDATE Code_Info SET Code_ID = '2030' || substr(Code_ID, 5), "
                           "Code_Title = 'tab' || char(9) || Code_Title")};
        if (!prepare(library, dialogLibraryOptions(documents, 20240701), {}) ||
            !prepare(source, dialogLibraryOptions(documents, 20240702), laterIds))
            return missed + 1;

        const QString target = QDir(bench.workDir).filePath(QStringLiteral("dialog-export.db"));
        const DialogFigures exported = repeatDialog(
            exportRuns,
            [&] {
                QFile::remove(target);
                const DialogRun run = exportThroughDialog(library, target);
                QFile::remove(target);
                return run;
            },
            // Three lines a document, and those of the other phases.
            [documents](int lines) { return lines == 3 * documents + 19; });
        exports.insert(documents, exported);
        report(QStringLiteral("Export Data dialog, %1 documents").arg(documents), exported);

        const QString current = QDir(bench.workDir).filePath(QStringLiteral("dialog-import.db"));
        const DialogFigures imported = repeatDialog(
            importRuns,
            [&] {
                QFile::remove(current);
                if (!QFile::copy(library, current))
                    return DialogRun();
                const DialogRun run = importThroughDialog(current, source);
                for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                    QFile::remove(current + suffix);
                return run;
            },
            [documents](int lines) { return lines >= documents; });
        imports.insert(documents, imported);
        report(QStringLiteral("Import Data dialog, %1 documents").arg(documents), imported);
    }
    // The whole run and the window's thread alone: the job's engine works beside the window, which froze.
    const auto reportGrowth = [&](const QString& what, const QHash<qint64, DialogFigures>& figures) {
        const DialogFigures& small = figures.value(sizes.first());
        const DialogFigures& large = figures.value(sizes.last());
        const auto times = [](double large, double small) { return large / std::max(1e-3, small); };
        const double whole = times(large.medianProcessorSeconds, small.medianProcessorSeconds);
        const double window = times(large.medianWindowSeconds, small.medianWindowSeconds);
        reportLine(QStringLiteral("%1: %2 / %3 times the processor time of the run / of the window (goal <= 10), "
                                  "%4 times the time %5")
                       .arg(what, -48)
                       .arg(whole, 0, 'f', 1)
                       .arg(window, 0, 'f', 1)
                       .arg(times(large.medianSeconds, small.medianSeconds), 0, 'f', 1)
                       .arg(whole <= 10 && window <= 10 ? QStringLiteral("ok") : QStringLiteral("MISSED")));
        return whole <= 10 && window <= 10;
    };
    missed += !reportGrowth(QStringLiteral("Export Data dialog, 10,000 against 1,000"), exports);
    missed += !reportGrowth(QStringLiteral("Import Data dialog, 10,000 against 1,000"), imports);
    return missed;
}

int runExchangeSuite(const BenchOptions& bench)
{
    const SampleLibraryOptions current = currentOptions(bench.size);
    const SampleLibraryOptions source = sourceOptions(bench.size);
    const QString currentBase =
        QDir(bench.workDir).filePath(QStringLiteral("exchange-current-%1.db").arg(current.documents));
    const QString sourcePath =
        QDir(bench.workDir).filePath(QStringLiteral("exchange-source-%1.db").arg(source.documents));
    // Sample libraries number their documents from the same second: the source's move ten years on, so
    // that every one of them is new to the open database.
    const QStringList laterIds{
        QStringLiteral("UPDATE tab_file SET code_id = '2030' || substr(code_id, 5) WHERE code_id <> ''"),
        QStringLiteral("UPDATE Code_Info SET Code_ID = '2030' || substr(Code_ID, 5)"),
        QStringLiteral("UPDATE Class_Info SET Class_Name = 'Other ' || Class_Name WHERE Class_ID % 2 = 0")};
    if (!prepare(currentBase, current, {}) || !prepare(sourcePath, source, laterIds))
        return 1;
    const QString currentPath = QDir(bench.workDir).filePath(QStringLiteral("exchange-run.db"));
    QFile::remove(currentPath);
    if (!QFile::copy(currentBase, currentPath)) {
        reportLine(QStringLiteral("cannot copy the library"));
        return 1;
    }
    int missed = 0;

    // The program holds its own connection on the file, as it does while the dialog merges.
    if (auto opened = store::MainConnection::open(currentPath); !opened) {
        reportLine(QStringLiteral("open failed: ") + opened.errorText());
        return 1;
    }
    exchange::MergeOptions options;
    options.sourcePath = sourcePath;
    auto outcome = std::make_shared<exchange::MergeOutcome>();
    qint64 lines = 0;
    exchange::MergeEvents events;
    events.line = [&lines](const QString&) { ++lines; };
    const Watched merged = runWatched(currentPath, exchange::mergeJob(options, events, outcome));
    const bool ok = merged.result.ok() && outcome->result && outcome->result->ok();
    const exchange::MergeSummary summary = ok ? outcome->result->value() : exchange::MergeSummary();
    reportLine(QStringLiteral("  merged %1 documents, %2 attachment rows, %3 big and %4 small classes added%5")
                   .arg(summary.documentsCopied)
                   .arg(summary.attachmentsCopied)
                   .arg(summary.classesAdded)
                   .arg(summary.smallClassesAdded)
                   .arg(ok ? QString() : QStringLiteral(", FAILED: ") + merged.result.errorText()));
    missed += !ok || summary.documentsCopied != source.documents;
    missed += !reportMs(QStringLiteral("merge %1 documents into %2").arg(source.documents).arg(current.documents),
                        merged.seconds * 1000, 5000);
    missed += !reportMs(QStringLiteral("longest event-loop stall, merge"), merged.longestStallMs, 100);
    // The merge leaves the body search texts of its copies to the rebuild that follows it.
    const Watched rebuilt = runWatched(currentPath, store::rebuildSearchTextsJob());
    reportLine(QStringLiteral("%1: %2 ms (no goal)%3")
                   .arg(QStringLiteral("search texts of the merged documents, after"), -48)
                   .arg(rebuilt.seconds * 1000, 0, 'f', 0)
                   .arg(rebuilt.result ? QString() : QStringLiteral(", FAILED: ") + rebuilt.result.errorText()));
    missed += !rebuilt.result.ok();

    // Export of every category of the merged-in library's size class: a figure without a goal.
    exchange::ExportOptions exportOptions;
    store::Library& library = store::MainConnection::library();
    const store::CategoryTree tree = library.getClassInfo(store::CategoryTreeOptions());
    for (const store::CategoryNode& node : tree.nodes) {
        if (node.kind == store::NodeKind::BigClass && node.name.startsWith(QLatin1String("Other ")))
            exportOptions.selection.classes << node.classId;
        else if (node.kind == store::NodeKind::SmallClass && exportOptions.selection.classes.contains(node.classId))
            exportOptions.selection.smallClasses << node.smallClassId;
    }
    exportOptions.targetPath = QDir(bench.workDir).filePath(QStringLiteral("exchange-export.db"));
    QFile::remove(exportOptions.targetPath);
    auto exported = std::make_shared<exchange::ExportOutcome>();
    const Watched exportRun = runWatched(currentPath, exchange::exportJob(exportOptions, {}, exported));
    reportLine(QStringLiteral("%1: %2 ms (no goal), %3 MB written%4")
                   .arg(QStringLiteral("export of %1 big classes").arg(exportOptions.selection.classes.size()), -48)
                   .arg(exportRun.seconds * 1000, 0, 'f', 0)
                   .arg(QFileInfo(exportOptions.targetPath).size() / 1048576.0, 0, 'f', 0)
                   .arg(exportRun.result ? QString() : QStringLiteral(", FAILED: ") + exportRun.result.errorText()));
    missed += !exportRun.result.ok();
    missed += !reportMs(QStringLiteral("longest event-loop stall, export"), exportRun.longestStallMs, 100);

    store::MainConnection::close();
    QFile::remove(exportOptions.targetPath);
    QFile::remove(currentPath);
    missed += runDialogRows(bench);
    return missed;
}

BenchRegistration registration(QStringLiteral("exchange"), runExchangeSuite);

} // namespace
