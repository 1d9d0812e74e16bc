/*
 * Drives ExportDataBase, which writes the ticked categories of a source library into a new
 * database file, and checks the file it leaves. Each test builds a source with buildLibrary, turns
 * category names into node keys with keysOf and runs exportFrom, which gathers the report lines
 * and counts the export emits into a Run. Results are read back through describeLibrary, readValue
 * and folderListing. The source's digest and the target folder's listing are taken before and
 * compared after, so a failed, cancelled or killed export is seen to leave nothing behind. Two
 * tests run export_driver in a child process and kill it mid-export.
 */
#include "exchange/engine/Export.h"
#include "exchange/fixtures/ExchangeLibraries.h"
#include "store/Library.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace exchange;

namespace {

// Progress that asks to stop at its n-th step: step returns true while the running call count is
// below n, so CancelAt(3) lets calls 1 and 2 go on and stops the job at call 3.
class CancelAt final : public base::Progress
{
public:
    explicit CancelAt(qint64 step)
        : m_step(step)
    {
    }
    bool step(qint64, qint64) override { return ++m_calls < m_step; }

private:
    // The call at which step first returns false; a value of 1 or less stops at the very first
    // call.
    qint64 m_step;
    // Calls made so far, incremented before the comparison so the first call counts as 1.
    qint64 m_calls = 0;
};

// Everything one export produced: its result plus what its events delivered, each in the order
// given.
struct Run
{
    // Starts as a success holding an empty path, so every early return in exportFrom has to
    // overwrite it with an error.
    ExchangeResult<QString> result = QString();
    QStringList lines;
    // Each value the count event gave, in order; reportLines pins the whole sequence.
    QList<qint64> counts;
};

// The node keys of categories named "Big" or "Big/Small" in `path`.
QStringList keysOf(const QString& path, const QStringList& names)
{
    QStringList keys;
    for (const QString& name : names) {
        const QStringList parts = name.split(QLatin1Char('/'));
        // A name without a slash is a big class, looked up by name in Class_Info; its key is
        // "Class_" followed by its id.
        if (parts.size() == 1) {
            keys << QStringLiteral("Class_") +
                        readValue(
                            path,
                            QStringLiteral("SELECT Class_ID FROM Class_Info WHERE Class_Name = '%1'").arg(parts[0]))
                            .toString();
        } else {
            // A name with a slash is a small class found through a join on both names, since the
            // small-class name alone is matched only together with its big class; its key is
            // "SmallClass_" followed by its id.
            keys << QStringLiteral("SmallClass_") +
                        readValue(path, QStringLiteral("SELECT SmallClass_ID FROM SmallClass_Info s JOIN Class_Info c "
                                                       "ON c.Class_ID = s.Class_ID WHERE Class_Name = '%1' AND "
                                                       "SmallClass_Name = '%2'")
                                            .arg(parts[0], parts[1]))
                            .toString();
        }
    }
    return keys;
}

// Runs one export from `source` to `target` with the given node keys and records its report lines
// and counts. `onLine` sees each line right after it is recorded, while the export is still
// running, which lets a test act at a chosen moment in the middle of the export.
Run exportFrom(const QString& source, const QString& target, const QStringList& keys,
               base::Progress& progress = base::NoProgress::instance(),
               const std::function<void(const QString&)>& onLine = {})
{
    Run run;
    auto selection = exportSelection(keys);
    if (!selection) {
        run.result = selection.error();
        return run;
    }
    store::Library library;
    // The source opens in Worker mode, as in export_driver; an open failure becomes a Failed
    // result carrying the library's error text.
    if (auto opened = library.open(source, store::Library::OpenMode::Worker); !opened) {
        run.result = exchangeError(ExchangeErrorKind::Failed, opened.errorText());
        return run;
    }
    ExportOptions options;
    options.targetPath = target;
    options.selection = selection.value();
    ExportEvents events;
    // Captures `run` and `onLine` by reference; both outlive the export, which finishes before
    // this function returns.
    events.line = [&](const QString& line) {
        run.lines << line;
        if (onLine)
            onLine(line);
    };
    events.count = [&run](qint64 count) { run.counts << count; };
    // The progress object is asked at each step whether the export may go on; tests that do not
    // cancel pass the NoProgress instance by default.
    run.result = ExportDataBase(library, options, events, progress);
    return run;
}

// Opened as the program opens its database, every small class lists the documents it counts.
void checkOpensAsCurrentDatabase(const QString& path)
{
    store::Library library;
    // Program mode opens the file the way the program opens its current database, unlike the
    // Worker mode the export itself is run with.
    const auto opened = library.open(path, store::Library::OpenMode::Program);
    QVERIFY2(opened, qPrintable(opened.errorText()));
    store::CategoryTreeOptions options;
    const store::CategoryTree tree = library.getClassInfo(options);
    // A category tree that could not be read in full fails here rather than letting the loop check
    // only part of it.
    QVERIFY(tree.complete());
    for (const store::CategoryNode& node : tree.nodes) {
        // Only small-class nodes are compared; big-class nodes are passed over.
        if (node.kind != store::NodeKind::SmallClass)
            continue;
        // Lists the small class's documents through fillCodeList with the arguments 1 and 1000,
        // and requires the record total it reports to equal the document count stored on the node.
        const auto page = library.fillCodeList(store::ListScope::smallClass(node.classId, node.smallClassId), 1, 1000);
        QVERIFY2(page, qPrintable(page.errorText()));
        QCOMPARE(page->recordNum, node.codeNum);
    }
}

// Starts an export in a child process that stops half way, with its work files beside `target`.
bool startExportToKill(QProcess& child, const QString& source, const QString& target, const QStringList& keys)
{
    // export_driver is looked for in this test binary's own folder, so it has to be built beside
    // it; its arguments are the source, the target, then each node key.
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/export_driver"),
                QStringList{source, target} + keys);
    if (!child.waitForStarted())
        return false;
    // Waits at most 60 seconds in all, one second at a time, and leaves the loop early once a line
    // is there or the child is no longer running.
    const QDeadlineTimer deadline(60000);
    while (!child.canReadLine() && child.state() == QProcess::Running && !deadline.hasExpired())
        child.waitForReadyRead(1000);
    // True only when the first line is exactly "exporting\n", which export_driver prints once its
    // progress sees a document done, and after which it sleeps forever; a child that exits, fails
    // to start or stays silent gives false.
    return child.readLine() == "exporting\n";
}

// The shared source for most tests, in buildLibrary's line format: category names, "doc" lines
// giving an id and a small class, and "file" lines for attachments, with "-" for one that belongs
// to no document. "Lonely" has no small class, "Work/Empty" has no documents, and Old/Gone with d4
// and c.txt is never ticked, so the expectations show what an export leaves out.
const QStringList kLibrary{"Old/Gone",         "Work/Notes",        "Work/Empty",        "Home/Letters",
                           "Lonely",           "doc d1 Work/Notes", "doc d2 Work/Notes", "doc d3 Home/Letters",
                           "doc d4 Old/Gone",  "file d1 a.txt 0",   "file d1 link 1",    "file d4 c.txt",
                           "file - Home.ico 3"};

} // namespace

// Each slot builds its own source inside a fresh QTemporaryDir, so no slot sees another's files.
class TestExport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exports_data();
    void exports();
    void reportLines();
    void copiesEveryColumn();
    void cancelLeavesNoFile();
    void aNameTakenMeanwhileIsLeftAlone();
    void aKilledExportLeavesNothingForTheNext();
    void leftoversThatStayAreSaid();
};

// Each row ticks categories by name, may reshape the source with SQL, puts named files in the out
// folder first and exports to `target`; `written` is the file name the export should end up using
// and `expected` the describeLibrary lines of that file.
void TestExport::exports_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("sourceSetup");
    QTest::addColumn<QStringList>("existing"); // files already in the target folder
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("failure"); // ExchangeErrorKind, or -1
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    // Expected contents when Home and Work are exported with Letters and Notes: Old/Gone, Lonely,
    // Work/Empty, d4 and c.txt stay behind, while Home.ico, which belongs to no document, comes
    // along.
    const QStringList renumbered{"C Home",
                                 "C Work",
                                 "D d1 Work/Notes",
                                 "D d2 Work/Notes",
                                 "D d3 Home/Letters",
                                 "F <null>|Home.ico|3",
                                 "F d1|a.txt|0",
                                 "F d1|link|1",
                                 "S Home/Letters 1",
                                 "S Work/Notes 2"};
    QTest::newRow("the configured name when free") << QStringList{"Home", "Home/Letters", "Work", "Work/Notes"} << none
                                                   << none << "Ravelo_bak.db" << -1 << "Ravelo_bak.db" << renumbered;
    // With Ravelo_bak.db and Ravelo_bak0.db both taken, a digit goes before the extension and 0 is
    // taken too, so the new file is Ravelo_bak1.db.
    QTest::newRow("a digit before the extension when taken")
        << QStringList{"Home", "Home/Letters", "Work", "Work/Notes"} << none
        << QStringList{"Ravelo_bak.db", "Ravelo_bak0.db"} << "Ravelo_bak.db" << -1 << "Ravelo_bak1.db" << renumbered;
    // Home.ico comes along in every successful export, even when the ticked small class holds no
    // document at all.
    QTest::newRow("only empty small classes ticked")
        << QStringList{"Work", "Work/Empty"} << none << none << "Ravelo_bak.db" << -1 << "Ravelo_bak.db"
        << QStringList{"C Work", "F <null>|Home.ico|3", "S Work/Empty 0"};
    // Work/Empty is not ticked, so it is missing from the result even though its big class Work is
    // exported.
    QTest::newRow("an unticked small class stays behind")
        << QStringList{"Work", "Work/Notes"} << none << none << "backup.db" << -1 << "backup.db"
        << QStringList{"C Work",       "D d1 Work/Notes", "D d2 Work/Notes", "F <null>|Home.ico|3",
                       "F d1|a.txt|0", "F d1|link|1",     "S Work/Notes 2"};
    // Ticking only a big class with no small class is refused as NoSmallClass, and `written` stays
    // empty since no file may appear.
    QTest::newRow("only an empty big class ticked") << QStringList{"Lonely"} << none << none << "Ravelo_bak.db"
                                                    << int(ExchangeErrorKind::NoSmallClass) << "" << none;
    QTest::newRow("nothing ticked") << none << none << none << "Ravelo_bak.db" << int(ExchangeErrorKind::NothingTicked)
                                    << "" << none;
    // The export does not create the missing folder: it fails, and the out folder, which would
    // hold that folder, lists as before.
    QTest::newRow("a folder that does not exist")
        << QStringList{"Work", "Work/Notes"} << none << none << "missing/Ravelo_bak.db"
        << int(ExchangeErrorKind::Failed) << "" << none;
    // A file written by an older program without the length limits: the new file refuses the second
    // document after the first has been written with its attachments.
    QTest::newRow("failure half way leaves no file")
        << QStringList{"Work", "Work/Notes"}
        << QStringList{"DROP TABLE Code_Info",
                       "CREATE TABLE Code_Info (Code_ID TEXT PRIMARY KEY, Class_ID INTEGER, SmallClass_ID INTEGER, "
                       "Code_Title TEXT, Code_Explain TEXT, Code_Content TEXT, Code_Update TEXT, Code_Promulgator "
                       "TEXT, Code_Provenance TEXT, Code_Author TEXT, Code_Keys TEXT)",
                       "INSERT INTO Code_Info (Code_ID, Class_ID, SmallClass_ID, Code_Title) SELECT 'd1', Class_ID, "
                       "SmallClass_ID, 'short' FROM SmallClass_Info WHERE SmallClass_Name = 'Notes'",
                       "INSERT INTO Code_Info (Code_ID, Class_ID, SmallClass_ID, Code_Title) SELECT 'd9', Class_ID, "
                       "SmallClass_ID, printf('%.60c', 'x') FROM SmallClass_Info WHERE SmallClass_Name = 'Notes'"}
        << QStringList{"Ravelo_bak.db"} << "Ravelo_bak.db" << int(ExchangeErrorKind::Failed) << "" << none;
}

void TestExport::exports()
{
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, sourceSetup);
    QFETCH(QStringList, existing);
    QFETCH(QString, target);
    QFETCH(int, failure);
    QFETCH(QString, written);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Ravelo.db"));
    QString error;
    // The source is rebuilt for every row before `sourceSetup` runs on it, so no row sees another
    // row's changes.
    QVERIFY2(buildLibrary(source, kLibrary, &error), qPrintable(error));
    QVERIFY(execOn(source, sourceSetup));
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    // Reads a file from the out folder; a file that cannot be opened reads as empty.
    const auto contents = [&folder](const QString& name) {
        QFile file(folder + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Each pre-existing file holds its own name as its content, so an export that overwrote one
    // shows up below as changed content.
    for (const QString& name : existing) {
        QFile file(folder + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
    }
    // Snapshots taken before the export: the folder listing for both the failure and the success
    // comparisons, and the source digest that proves the export never writes to its source.
    const QStringList folderBefore = folderListing(folder);
    const QByteArray sourceDigest = fileDigest(source);

    const Run run = exportFrom(source, folder + QLatin1Char('/') + target, keysOf(source, ticked));
    QCOMPARE(fileDigest(source), sourceDigest);
    for (const QString& name : existing)
        QCOMPARE(contents(name), name.toUtf8());
    // On failure the kind must match the row and the folder must list exactly what it did before,
    // so neither a partial database nor a work file survives; the existing files were already
    // checked above.
    if (failure >= 0) {
        QVERIFY(!run.result);
        QCOMPARE(int(run.result.kind()), failure);
        QCOMPARE(folderListing(folder), folderBefore);
        return;
    }
    QVERIFY2(run.result, qPrintable(run.result.errorText()));
    const QString path = folder + QLatin1Char('/') + written;
    // The result is the full path actually written, including the digit chosen when the configured
    // name was taken.
    QCOMPARE(run.result.value(), path);
    QStringList folderAfter = folderBefore;
    folderAfter << written;
    folderAfter.sort();
    // Exactly one name is added to the folder, so the export leaves no work file beside its new
    // database.
    QCOMPARE(folderListing(folder), folderAfter);
    QCOMPARE(describeLibrary(path), expected);
    // The new file numbers its categories from 1, and everything the source had for its owner comes along.
    QCOMPARE(readValue(path, "SELECT max(Class_ID) = count(*) FROM Class_Info").toInt(), 1);
    QCOMPARE(readValue(path, "SELECT max(SmallClass_ID) = count(*) FROM SmallClass_Info").toInt(), 1);
    // The test table's row arrives with temp_name and temp_txt as the fixture wrote them.
    QCOMPARE(readValue(path, "SELECT temp_name || '/' || temp_txt FROM test").toString(),
             QStringLiteral("Ravelo/Home.ico"));
    // The written file must also open the way the program opens its database, with every
    // small-class count right.
    checkOpensAsCurrentDatabase(path);
}

// Pins the exact sequence of report lines and counts for a source of one small class with two
// documents and one attachment, plus a second row in the test table.
void TestExport::reportLines()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Ravelo.db"));
    QString error;
    QVERIFY2(buildLibrary(source, {"Work/Notes", "doc d1 Work/Notes", "doc d2 Work/Notes", "file d1 a.txt"}, &error),
             qPrintable(error));
    // A second test-table row, so the user phase counts to 2 and the copy must hold both rows, as
    // checked at the end.
    QVERIFY(execOn(source, {"INSERT INTO test (temp_name) VALUES ('second row')"}));
    const Run run = exportFrom(source, dir.filePath(QStringLiteral("out.db")), keysOf(source, {"Work", "Work/Notes"}));
    QVERIFY2(run.result, qPrintable(run.result.errorText()));

    const ExportTexts t;
    // The database path is a line of its own after the created-at message, and empty strings
    // separate phases; the file messages appear after each of the two documents and once more
    // after the users, and the class-begin message appears twice.
    const QStringList expected{t.Msg_CreatingDataBase,
                               t.Msg_DataBaseCreatedAt,
                               dir.filePath(QStringLiteral("out.db")),
                               t.Msg_ExportBegin,
                               t.Msg_ExportFilesBegin,
                               t.Msg_ExportFilesDone,
                               QString(),
                               t.Msg_ExportFilesBegin,
                               t.Msg_ExportFilesDone,
                               QString(),
                               t.Msg_ExportDocumentsDone,
                               QString(),
                               t.Msg_ExportClassesBegin,
                               t.Msg_ExportClassesBegin,
                               t.Msg_ExportClassesDone,
                               QString(),
                               t.Msg_ExportSmallClassesBegin,
                               t.Msg_ExportSmallClassesWait,
                               t.Msg_ExportSmallClassesDone,
                               t.Msg_ExportUsersBegin,
                               t.Msg_ExportUsersDone,
                               QString(),
                               t.Msg_ExportFilesBegin,
                               t.Msg_ExportFilesDone,
                               QString()};
    QCOMPARE(run.lines, expected);
    // Documents 1, its attachment 1, document 2; then the two user rows; no icons.
    QCOMPARE(run.counts, (QList<qint64>{1, 1, 2, 1, 2}));
    QCOMPARE(readValue(dir.filePath(QStringLiteral("out.db")), "SELECT count(*) FROM test").toInt(), 2);
}

// Gives columns values that differ from the fixture's, then checks how each one arrives in the
// exported file.
void TestExport::copiesEveryColumn()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Ravelo.db"));
    QString error;
    QVERIFY2(buildLibrary(source, {"Work/Notes", "doc d1 Work/Notes", "file d1 link 1"}, &error), qPrintable(error));
    QVERIFY(execOn(source, {"UPDATE Code_Info SET Code_Explain = NULL, Code_Keys = NULL, Code_Provenance = 'here'",
                            "UPDATE tab_file SET file_var1 = 'one'", "UPDATE Class_Info SET AutoColor_ID = '7'",
                            "UPDATE test SET temp_show = '1', temp_add = 'hash'"}));
    const QString target = dir.filePath(QStringLiteral("out.db"));
    const Run run = exportFrom(source, target, keysOf(source, {"Work", "Work/Notes"}));
    QVERIFY2(run.result, qPrintable(run.result.errorText()));
    // A NULL explanation stays NULL, while the NULL keys column arrives as an empty string: the
    // two columns are treated differently.
    QVERIFY(readValue(target, "SELECT Code_Explain FROM Code_Info").isNull());
    QCOMPARE(readValue(target, "SELECT Code_Keys IS NOT NULL AND Code_Keys = '' FROM Code_Info").toInt(), 1);
    // Provenance is copied, and the update time is the fixed value the test expects rather than
    // the clock time of the run.
    QCOMPARE(readValue(target, "SELECT Code_Provenance || Code_Update FROM Code_Info").toString(),
             QStringLiteral("here2024-05-01 10:00:00"));
    QCOMPARE(readValue(target, "SELECT file_type || file_var1 || file_cont FROM tab_file").toString(),
             QStringLiteral("1onecontents of link"));
    // AutoColor_ID was set to '7' in the source but reads NULL in the export, so that column is
    // not carried over.
    QVERIFY(readValue(target, "SELECT AutoColor_ID FROM Class_Info").isNull());
    QCOMPARE(readValue(target, "SELECT Icon_Name FROM SmallClass_Info").toString(), QStringLiteral("note.ico"));
    QCOMPARE(readValue(target, "SELECT temp_show || temp_add FROM test").toString(), QStringLiteral("1hash"));
    // One Code_Text row, for the one exported document.
    QCOMPARE(readValue(target, "SELECT count(*) FROM Code_Text").toInt(), 1);
}

void TestExport::cancelLeavesNoFile()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Ravelo.db"));
    QString error;
    QVERIFY2(buildLibrary(source, kLibrary, &error), qPrintable(error));
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    // Stops at the third progress step, after two steps have let the export go on; the folder
    // listing must then be empty, so the cancelled file is gone.
    CancelAt cancel(3);
    const Run run = exportFrom(source, folder + QStringLiteral("/Ravelo_bak.db"),
                               keysOf(source, {"Home", "Home/Letters", "Work", "Work/Notes"}), cancel);
    QVERIFY(!run.result);
    QCOMPARE(run.result.kind(), ExchangeErrorKind::Cancelled);
    QCOMPARE(folderListing(folder), QStringList());
}

void TestExport::aNameTakenMeanwhileIsLeftAlone()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Ravelo.db"));
    QString error;
    QVERIFY2(buildLibrary(source, kLibrary, &error), qPrintable(error));
    const QString target = dir.filePath(QStringLiteral("Ravelo_bak.db"));
    // Another program writes a file of the chosen name while the export runs.
    const auto takeName = [&](const QString& line) {
        // The target path is reported as its own line once the export has created its database, so
        // another file with that name appears at that moment, before the export completes.
        if (line == target) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("theirs");
        }
    };
    const Run run =
        exportFrom(source, target, keysOf(source, {"Work", "Work/Notes"}), base::NoProgress::instance(), takeName);
    // The export must fail rather than replace the other file, leave "theirs" as written, and
    // leave no work file, so only the source and that file remain in the folder.
    QVERIFY(!run.result);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("theirs"));
    QCOMPARE(folderListing(dir.path()), (QStringList{"Ravelo.db", "Ravelo_bak.db"}));
}

// An export killed half way leaves its work files beside the target. An export that runs meanwhile leaves
// them alone, since their writer still lives; the first one after the kill removes them.
void TestExport::aKilledExportLeavesNothingForTheNext()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Ravelo.db"));
    QString error;
    QVERIFY2(buildLibrary(source, kLibrary, &error), qPrintable(error));
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/Ravelo_bak.db");
    const QStringList keys = keysOf(source, {"Home", "Home/Letters", "Work", "Work/Notes"});

    QProcess child;
    // The child now sits inside its export with at least one document done, and its files lie in
    // the out folder.
    QVERIFY(startExportToKill(child, source, target, keys));
    const QStringList leftByTheChild = folderListing(folder);
    // The child's listing lacks Ravelo_bak.db, since the expected listing below adds that name to
    // it exactly once.
    QVERIFY(!leftByTheChild.isEmpty());

    // An export run while the child lives still gets the configured name and must leave the
    // child's files where they are.
    const Run meanwhile = exportFrom(source, target, keys);
    QVERIFY2(meanwhile.result, qPrintable(meanwhile.result.errorText()));
    QCOMPARE(meanwhile.result.value(), target);
    QStringList expected = leftByTheChild;
    expected << QStringLiteral("Ravelo_bak.db");
    expected.sort();
    QCOMPARE(folderListing(folder), expected);

    // Killing the child removes nothing by itself, as the next listing shows.
    child.kill();
    QVERIFY(child.waitForFinished());
    QCOMPARE(folderListing(folder), expected);

    // The first export after the kill finds Ravelo_bak.db taken and writes Ravelo_bak0.db; the
    // folder then holds only the two databases, so the dead child's files were removed.
    const Run next = exportFrom(source, target, keys);
    QVERIFY2(next.result, qPrintable(next.result.errorText()));
    const QString written = folder + QStringLiteral("/Ravelo_bak0.db");
    QCOMPARE(next.result.value(), written);
    QCOMPARE(folderListing(folder), (QStringList{"Ravelo_bak.db", "Ravelo_bak0.db"}));
    QCOMPARE(readValue(written, "PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QCOMPARE(describeLibrary(written), describeLibrary(target));
    // Ten lines, as many as the renumbered expectation in the data rows, so the export is complete
    // as well as equal to the earlier one.
    QCOMPARE(describeLibrary(written).size(), 10);
    checkOpensAsCurrentDatabase(written);
}

// A leftover that cannot be removed (here a folder has taken the work file's name) is said in the log,
// and the export goes on.
void TestExport::leftoversThatStayAreSaid()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Ravelo.db"));
    QString error;
    QVERIFY2(buildLibrary(source, kLibrary, &error), qPrintable(error));
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/Ravelo_bak.db");
    const QStringList keys = keysOf(source, {"Work", "Work/Notes"});
    {
        QProcess child;
        // The block only serves to leave the killed child's files behind; the QProcess is gone
        // before the export below runs.
        QVERIFY(startExportToKill(child, source, target, keys));
        child.kill();
        QVERIFY(child.waitForFinished());
    }
    // Exactly one .part file remains from the killed child, found with hidden files included.
    const QStringList work = QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
    QCOMPARE(work.size(), 1);
    const QString stuck = folder + QLatin1Char('/') + work.first();
    QVERIFY(QFile::remove(stuck));
    // A folder with something inside now holds the work file's name, so removing it as a file
    // fails.
    QVERIFY(QDir().mkpath(stuck + QStringLiteral("/inside")));

    // The export still succeeds under the configured name, since the killed child never wrote it.
    const Run run = exportFrom(source, target, keys);
    QVERIFY2(run.result, qPrintable(run.result.errorText()));
    QCOMPARE(run.result.value(), target);
    // The stuck path appears in exactly one report line.
    QCOMPARE(run.lines.filter(stuck).size(), 1);
    QCOMPARE(readValue(target, "PRAGMA integrity_check").toString(), QStringLiteral("ok"));
}

// Runs the slots with a QCoreApplication, which startExportToKill needs for applicationDirPath.
QTEST_GUILESS_MAIN(TestExport)
#include "test_export.moc"
