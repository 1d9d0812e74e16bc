/*
 * Runs the benchmark suites, or one helper measurement that a suite starts in a process of its
 * own. SQLite is set up and a display platform chosen before the application object exists. The
 * parser then either picks a helper mode, which returns its own exit code at once, or builds the
 * options shared by every suite. Each selected suite adds its missed goals to one count, and that
 * count, together with a failed SQLite setup, decides the exit code.
 */
#include "Bench.h"
#include "bench_capture.h"
#include "bench_search.h"

#include "store/sqlite/SqliteSetup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>

// ravelo-bench [--size 0.1] [--repeats N] [--dir FOLDER] [suite...] | --first-search PATH TERM | --capture-screen |
// --read-clipboard FORMAT
int main(int argc, char** argv)
{
    // As the program does, before anything opens a database.
    const bool sqliteSetUp = store::setUpSqlite(false);
    // A platform already named in the environment is kept; otherwise offscreen lets the widgets
    // exist with no display. It must be set before QApplication is built.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv); // the browsing controller is measured with its widgets
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("size"), QStringLiteral("Scale of the generated data (1 = full)."),
                      QStringLiteral("factor"), QStringLiteral("1")});
    parser.addOption(
        {QStringLiteral("repeats"), QStringLiteral("Runs per figure."), QStringLiteral("n"), QStringLiteral("9")});
    parser.addOption({QStringLiteral("dir"), QStringLiteral("Folder for generated data (kept between runs)."),
                      QStringLiteral("folder")});
    parser.addOption({QStringLiteral("first-search"),
                      QStringLiteral("Times the first body search of a process on the library at PATH (the search "
                                     "suite runs it in processes of its own); the term is the argument."),
                      QStringLiteral("path")});
    parser.addOption(
        {QStringLiteral("capture-screen"),
         QStringLiteral("Measures the screen capture on the X server it runs on (the capture suite runs it "
                        "under Xvfb).")});
    parser.addOption({QStringLiteral("read-clipboard"),
                      QStringLiteral("Reads the clipboard in this format, as another program (the capture suite runs "
                                     "it)."),
                      QStringLiteral("format")});
    parser.addPositionalArgument(QStringLiteral("suite"), QStringLiteral("Suites to run (default: all)."));
    parser.process(app);
    // The term is the first positional argument; when there is none, value(0) gives an empty
    // string.
    if (parser.isSet(QStringLiteral("first-search")))
        return runFirstSearch(parser.value(QStringLiteral("first-search")), parser.positionalArguments().value(0));
    // Without --repeats the option's default of 9 is used.
    if (parser.isSet(QStringLiteral("capture-screen")))
        return runCaptureOnScreen(parser.value(QStringLiteral("repeats")).toInt());
    if (parser.isSet(QStringLiteral("read-clipboard")))
        return readClipboard(parser.value(QStringLiteral("read-clipboard")));

    // Removed with its contents when main returns, so without --dir the data is generated afresh
    // on every run.
    QTemporaryDir scratch;
    BenchOptions options;
    // A factor that does not parse reads as 0.
    options.size = parser.value(QStringLiteral("size")).toDouble();
    options.repeats = parser.value(QStringLiteral("repeats")).toInt();
    options.workDir = parser.isSet(QStringLiteral("dir")) ? parser.value(QStringLiteral("dir")) : scratch.path();

    const QStringList wanted = parser.positionalArguments();
    int missed = 0;
    // A failed setup counts as one missed goal, so the exit code is 1, but the suites still run.
    if (!sqliteSetUp) {
        reportLine(QStringLiteral("SQLite could not be set up as the program sets it up"));
        ++missed;
    }
    for (const BenchSuite& suite : benchSuites()) {
        // Names must match exactly; an unknown name selects nothing.
        if (!wanted.isEmpty() && !wanted.contains(suite.name))
            continue;
        reportLine(QStringLiteral("== %1 (size %2)").arg(suite.name).arg(options.size));
        missed += suite.run(options);
    }
    // Peak memory is reported against its goal but is not added to the missed count.
    reportLine(QStringLiteral("peak memory: %1 MB (goal <= 300 MB)").arg(peakMemoryMb(), 0, 'f', 1));
    reportLine(QStringLiteral("goals missed: %1").arg(missed));
    return missed > 0 ? 1 : 0;
}
