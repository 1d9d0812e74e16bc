/*
 * Checks mergeLibrary, which copies categories, documents and attachments from a source library
 * file into an open library, matching what is already there. Each test builds a Pair, a source and
 * a current library in folders of their own with an icon folder beside them, then calls merge,
 * which opens the current file in Worker mode and gathers report lines into a Run. Outcomes are
 * compared through describeLibrary, dumpLibrary, miscountedSmallClasses and fileDigest: a failed,
 * cancelled or refused merge must leave the current library's dump unchanged, and no merge may
 * change the source's bytes. Other tests cover names and rows made fit, colliding ids and the ids
 * issued afterwards.
 */
#include "exchange/engine/Merge.h"
#include "exchange/fixtures/ExchangeLibraries.h"
#include "store/CopyRows.h"
#include "store/Documents.h"
#include "store/Library.h"
#include "store/TypedText.h"
#include "support/library/FakeClock.h"
#include "support/library/SampleLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace exchange;

namespace {

// Runs a block as the nobody user where the tests run as root, so that file permissions hold.
class AsUnprivilegedUser
{
public:
    // Switches only when the effective user is root and seteuid succeeds; otherwise the block runs
    // as the current user, who is already subject to the permission bits.
    AsUnprivilegedUser()
        : m_switched(geteuid() == 0 && seteuid(65534) == 0)
    {
    }
    // Returns to root only after a switch; failing to return aborts the run, since every later
    // test would go on as the other user.
    ~AsUnprivilegedUser()
    {
        if (m_switched && seteuid(0) != 0)
            qFatal("could not return to the original user");
    }

private:
    // Whether the constructor changed the effective user, which decides whether the destructor
    // changes it back.
    bool m_switched;
};

// Stops the job at its n-th step.
class CancelAt final : public base::Progress
{
public:
    explicit CancelAt(qint64 step)
        : m_step(step)
    {
    }
    // Counts as in the export tests: CancelAt(7) lets calls 1 to 6 go on and stops the job at the
    // seventh.
    bool step(qint64, qint64) override { return ++m_calls < m_step; }
    // Lets a test check that the job asked nothing further after being told to stop.
    qint64 calls() const { return m_calls; }

private:
    qint64 m_step;
    qint64 m_calls = 0;
};

// A source and an open database side by side, each in a folder of its own.
struct Pair
{
    // Declared first because members are built in declaration order and the ones below take their
    // paths from it.
    QTemporaryDir dir;
    QString sourceFolder = dir.filePath(QStringLiteral("source"));
    QString currentFolder = dir.filePath(QStringLiteral("current"));
    QString source = sourceFolder + QStringLiteral("/other.db");
    QString current = currentFolder + QStringLiteral("/Ravelo.db");
    // Folder of icon files handed to the merge; it starts empty, so a test creates only the icons
    // it wants to exist.
    QString icons = dir.filePath(QStringLiteral("ico"));

    // Creates the three folders and then both libraries; the chain stops at the first failure, and
    // whatever error text buildLibrary gave is logged.
    bool build(const QStringList& sourceLines, const QStringList& currentLines)
    {
        QString error;
        const bool built = QDir().mkpath(sourceFolder) && QDir().mkpath(currentFolder) && QDir().mkpath(icons) &&
                           buildLibrary(source, sourceLines, &error) && buildLibrary(current, currentLines, &error);
        if (!built)
            qWarning() << error;
        return built;
    }
};

struct Run
{
    // Starts as an empty successful summary; merge overwrites it on every path.
    ExchangeResult<MergeSummary> result = MergeSummary();
    QStringList lines;
};

// Opens the current library in Worker mode and hands each report line to the Run; an open failure
// becomes a Failed result with no lines.
Run merge(const QString& current, const MergeOptions& options, base::Progress& progress = base::NoProgress::instance())
{
    Run run;
    store::Library library;
    if (auto opened = library.open(current, store::Library::OpenMode::Worker); !opened) {
        run.result = exchangeError(ExchangeErrorKind::Failed, opened.errorText());
        return run;
    }
    MergeEvents events;
    events.line = [&run](const QString& line) { run.lines << line; };
    run.result = mergeLibrary(library, options, events, progress);
    return run;
}

// Only the source path and the icon folder are set; every other option keeps MergeOptions'
// default.
MergeOptions optionsFor(const Pair& pair)
{
    MergeOptions options;
    options.sourcePath = pair.source;
    options.iconFolder = pair.icons;
    return options;
}

} // namespace

// Each slot builds its own Pair in a fresh temporary folder, so slots share no files.
class TestMerge final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void merges_data();
    void merges();
    void reportLines();
    void copiesEveryColumn();
    void addedCategoriesGetAnIconThatExists();
    void refusedSources_data();
    void refusedSources();
    void cancelLeavesEverythingAsItWas_data();
    void cancelLeavesEverythingAsItWas();
    void namesOurRulesRefuseAreMadeFit_data();
    void namesOurRulesRefuseAreMadeFit();
    void mergedIdsAreNotIssuedAgain();
    void skippedDocumentsAreReported_data();
    void skippedDocumentsAreReported();
    void twoLibrariesBuiltApart();
    void oddRowsComeInMadeFit();
    void aTitleOfBytesThatAreNotTextIsNamed_data();
    void aTitleOfBytesThatAreNotTextIsNamed();
    void aRowThatStillStopsTheImportIsNamed_data();
    void aRowThatStillStopsTheImportIsNamed();
};

// Each row gives source and current libraries in buildLibrary's line format, statements for the
// current library, how many times to merge, whether the merging user may only read the source, the
// documents the last run copies, and the describeLibrary lines expected afterwards.
void TestMerge::merges_data()
{
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<QStringList>("currentSetup"); // statements run on the open database first
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("readOnlySource");
    QTest::addColumn<qint64>("copied"); // documents copied by the last run; -1: the run fails
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    // Work/Notes exists in both, so s1 joins c1 under it, nothing new is created and the small
    // class counts 2.
    QTest::newRow("same names") << QStringList{"Work/Notes", "doc s1 Work/Notes"}
                                << QStringList{"Work/Notes", "doc c1 Work/Notes"} << none << 1 << false << qint64(1)
                                << QStringList{"C Work", "D c1 Work/Notes", "D s1 Work/Notes", "S Work/Notes 2"};
    // Matching ignores case and keeps the current library's spelling: s1 ends up under WORK/notes.
    QTest::newRow("Work and WORK are one class")
        << QStringList{"Work/Notes", "doc s1 Work/Notes"} << QStringList{"WORK/notes"} << none << 1 << false
        << qint64(1) << QStringList{"C WORK", "D s1 WORK/notes", "S WORK/notes 1"};
    // Notes under Home is not Work's Notes: Work is added as a big class with Notes under it, and
    // Home/Notes keeps its 0.
    QTest::newRow("small class only under another big class")
        << QStringList{"Work/Notes", "doc s1 Work/Notes"} << QStringList{"Home/Notes", "Work/Plans"} << none << 1
        << false << qint64(1)
        << QStringList{"C Home", "C Work", "D s1 Work/Notes", "S Home/Notes 0", "S Work/Notes 1", "S Work/Plans 0"};
    QTest::newRow("empty open database") << QStringList{"Work/Notes", "Home/Letters", "doc s1 Work/Notes",
                                                        "doc s2 Home/Letters", "file s2 a.txt"}
                                         << none << none << 1 << false << qint64(2)
                                         << QStringList{"C Home",          "C Work",
                                                        "D s1 Work/Notes", "D s2 Home/Letters",
                                                        "F s2|a.txt|0",    "S Home/Letters 1",
                                                        "S Work/Notes 1"};
    QTest::newRow("empty source") << none << QStringList{"Work/Notes", "doc c1 Work/Notes"} << none << 1 << false
                                  << qint64(0) << QStringList{"C Work", "D c1 Work/Notes", "S Work/Notes 1"};
    // The current library created B before A, so its ids run the other way; categories are matched
    // by name, and each document lands under its own category.
    QTest::newRow("swapped ids") << QStringList{"A/a", "B/b", "doc s1 A/a", "doc s2 B/b"} << QStringList{"B/b", "A/a"}
                                 << none << 1 << false << qint64(2)
                                 << QStringList{"C A", "C B", "D s1 A/a", "D s2 B/b", "S A/a 1", "S B/b 1"};
    // Two runs: the second finds Work, s1 and its attachment already there, copies 0, and nothing
    // appears twice.
    QTest::newRow("a second run copies nothing")
        << QStringList{"Work/Notes", "doc s1 Work/Notes", "file s1 a.txt"} << QStringList{"Home"} << none << 2 << false
        << qint64(0) << QStringList{"C Home", "C Work", "D s1 Work/Notes", "F s1|a.txt|0", "S Work/Notes 1"};
    // Quotes in ids and names must come through, the big class matches o'brien regardless of case,
    // and Bob's is added beside Ann's.
    QTest::newRow("apostrophes in ids and names")
        << QStringList{"O'Brien/Bob's", "doc it's O'Brien/Bob's", "file it's a'b.txt"} << QStringList{"o'brien/Ann's"}
        << none << 1 << false << qint64(1)
        << QStringList{"C o'brien", "D it's o'brien/Bob's", "F it's|a'b.txt|0", "S o'brien/Ann's 0",
                       "S o'brien/Bob's 1"};
    // Attachments with no document match by name on each run: Home.ico stays single and loose.txt
    // is added once over two runs.
    QTest::newRow("Null code_id matched, not duplicated")
        << QStringList{"file - Home.ico 3", "file - loose.txt"} << QStringList{"file - Home.ico 3"} << none << 2
        << false << qint64(0) << QStringList{"F <null>|Home.ico|3", "F <null>|loose.txt|0"};
    // s1 is already there, so 0 documents are copied, yet b.txt, which the current copy lacks, is
    // added to it.
    QTest::newRow("attachments of a document that was there are added")
        << QStringList{"Work/Notes", "doc s1 Work/Notes", "file s1 a.txt", "file s1 b.txt"}
        << QStringList{"Work/Notes", "doc s1 Work/Notes", "file s1 a.txt"} << none << 1 << false << qint64(0)
        << QStringList{"C Work", "D s1 Work/Notes", "F s1|a.txt|0", "F s1|b.txt|0", "S Work/Notes 1"};
    // A document the open database refuses half way through the documents, and an attachment half way
    // through the attachments: everything before it goes back.
    QTest::newRow("failure forced among the documents")
        << QStringList{"Work/Notes", "Home/Letters", "doc s1 Work/Notes", "doc s2 Home/Letters", "file s1 a.txt"}
        << QStringList{"Home/Plans", "doc c1 Home/Plans"}
        << QStringList{"CREATE TRIGGER refuse BEFORE INSERT ON Code_Info WHEN new.Code_ID = 's2' BEGIN "
                       "SELECT RAISE(ABORT, 'forced failure'); END"}
        << 1 << false << qint64(-1) << QStringList{"C Home", "D c1 Home/Plans", "S Home/Plans 1"};
    // The failure comes at b.txt, after a.txt; the expected lines show that Work, its small class
    // and s1 are taken back as well.
    QTest::newRow("failure forced among the attachments")
        << QStringList{"Work/Notes", "doc s1 Work/Notes", "file s1 a.txt", "file s1 b.txt"} << QStringList{"Home/Plans"}
        << QStringList{"CREATE TRIGGER refuse BEFORE INSERT ON tab_file WHEN new.file_name = 'b.txt' BEGIN "
                       "SELECT RAISE(ABORT, 'forced failure'); END"}
        << 1 << false << qint64(-1) << QStringList{"C Home", "S Home/Plans 0"};
    // The merge runs as another user who may only read the source; it must still succeed with the
    // source file and folder unchanged.
    QTest::newRow("read-only source") << QStringList{"Work/Notes", "doc s1 Work/Notes", "file s1 a.txt"} << none << none
                                      << 1 << true << qint64(1)
                                      << QStringList{"C Work", "D s1 Work/Notes", "F s1|a.txt|0", "S Work/Notes 1"};
}

void TestMerge::merges()
{
    QFETCH(QStringList, source);
    QFETCH(QStringList, current);
    QFETCH(QStringList, currentSetup);
    QFETCH(int, runs);
    QFETCH(bool, readOnlySource);
    QFETCH(qint64, copied);
    QFETCH(QStringList, expected);

    Pair pair;
    QVERIFY(pair.build(source, current));
    QVERIFY(execOn(pair.current, currentSetup));
    // Snapshots: the source's bytes, its folder's listing, and a dump of the current library for
    // comparison after a failure.
    const QByteArray sourceDigest = fileDigest(pair.source);
    const QStringList sourceFolder = folderListing(pair.sourceFolder);
    const QString before = dumpLibrary(pair.current);
    if (readOnlySource) {
        // The merge runs as a user who may write the open database but neither the source nor its folder
        // (the group stays root's, so the group's bits count as well).
        const auto readable = QFileDevice::Permissions(0x5555);
        // As QFileDevice flags, 0x5555 is read and execute for every class of user, 0x7777 is
        // everything, 0x6666 read and write, and 0x4444 read only: the current folder and file may
        // be written, the source and its folder may not.
        QVERIFY(QFile::setPermissions(pair.dir.path(), readable | QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(pair.currentFolder, QFileDevice::Permissions(0x7777)));
        QVERIFY(QFile::setPermissions(pair.current, QFileDevice::Permissions(0x6666)));
        QVERIFY(QFile::setPermissions(pair.sourceFolder, readable));
        QVERIFY(QFile::setPermissions(pair.source, QFileDevice::Permissions(0x4444)));
    }

    Run run;
    // Only the last run's result is kept, so with runs set to 2 the checks see what the second
    // merge did.
    for (int i = 0; i < runs; ++i) {
        if (readOnlySource) {
            // Scoped to a single merge, so root is back before the next iteration and before the
            // checks below.
            AsUnprivilegedUser nobody;
            run = merge(pair.current, optionsFor(pair));
        } else {
            run = merge(pair.current, optionsFor(pair));
        }
    }
    // A negative `copied` marks a row whose merge must fail with the trigger's message and leave
    // the current dump exactly as it was, so everything added before the failure is gone.
    if (copied < 0) {
        QVERIFY(!run.result);
        QCOMPARE(run.result.kind(), ExchangeErrorKind::Failed);
        QVERIFY2(run.result.errorText().contains(QLatin1String("forced failure")), qPrintable(run.result.errorText()));
        QCOMPARE(dumpLibrary(pair.current), before);
    } else {
        QVERIFY2(run.result, qPrintable(run.result.errorText()));
        QCOMPARE(run.result->documentsCopied, copied);
    }
    // The describeLibrary lines are checked in both cases; for failing rows they are the current
    // library's own starting content.
    QCOMPARE(describeLibrary(pair.current), expected);
    // Every small class's stored count must match its documents, after a merge and after a
    // rollback alike.
    QCOMPARE(miscountedSmallClasses(pair.current), qint64(0));
    QCOMPARE(fileDigest(pair.source), sourceDigest);
    // The merge leaves no file beside the source, even where it is allowed to write there.
    QCOMPARE(folderListing(pair.sourceFolder), sourceFolder);
}

void TestMerge::reportLines()
{
    Pair pair;
    // The current library has only Work/Plans, so Home is the one new big class, Notes is new
    // under Work, and Letters and Notes are new under Home.
    QVERIFY(pair.build({"Work/Notes", "Home/Letters", "Home/Notes", "doc s1 Work/Notes", "doc s2 Home/Letters"},
                       {"Work/Plans"}));
    const Run run = merge(pair.current, optionsFor(pair));
    QVERIFY2(run.result, qPrintable(run.result.errorText()));

    const MergeTexts texts;
    // The open-and-create-tables lines appear once before the big classes are added and again
    // before the small classes.
    const QStringList compare{texts.Msg_OpeningDataBase, texts.Msg_CreatingClassTable,
                              texts.Msg_CreatingSmallClassTable, texts.Msg_TableCreated};
    QStringList expected = compare;
    expected << texts.Msg_AddingNewClasses << texts.Msg_NewClassArrow + QStringLiteral("Home");
    expected << compare;
    // New small classes are reported big class by big class: first Work's Notes, then Home's
    // Letters and Notes.
    expected << texts.Msg_AddingNewSmallClasses << texts.Msg_NewSmallClassArrow + QStringLiteral("Notes");
    expected << texts.Msg_AddingNewSmallClasses << texts.Msg_NewSmallClassArrow + QStringLiteral("Letters")
             << texts.Msg_NewSmallClassArrow + QStringLiteral("Notes");
    expected << QString() << texts.Msg_ImportOpening;
    // The lines describing the source are built from the store's own database test report on the
    // same file, so they follow its format.
    expected << store::DataBaseTestReportLines(store::TestDataBaseReport(pair.source), texts.test);
    expected << texts.Msg_ImportBegin << texts.Msg_ImportAllDone;
    QCOMPARE(run.lines, expected);
    // One of those lines gives Work-Notes its single document.
    QVERIFY(run.lines.contains(QStringLiteral("Work-Notes: 1Num.")));
}

void TestMerge::copiesEveryColumn()
{
    Pair pair;
    QVERIFY(pair.build({"Work/Notes", "doc s1 Work/Notes", "file s1 link 1"}, {}));
    // Source values set here differ from the fixture's, so each column is seen to be copied rather
    // than filled with a default.
    QVERIFY(execOn(pair.source,
                   {"UPDATE Code_Info SET Code_Explain = NULL, Code_Keys = NULL, Code_Author = 'Ann', "
                    "Code_Update = '2001-02-03 04:05:06'",
                    "UPDATE tab_file SET file_path = '<W>', file_var1 = 'one', file_var2 = 'two', file_var3 = NULL"}));
    const Run run = merge(pair.current, optionsFor(pair));
    QVERIFY2(run.result, qPrintable(run.result.errorText()));
    QCOMPARE(run.result->attachmentsCopied, qint64(1));

    // As in an export, a NULL explanation stays NULL while NULL keys arrive as an empty string.
    QVERIFY(readValue(pair.current, "SELECT Code_Explain FROM Code_Info").isNull());
    QCOMPARE(readValue(pair.current, "SELECT Code_Keys IS NOT NULL AND Code_Keys = '' FROM Code_Info").toInt(), 1);
    QCOMPARE(readValue(pair.current, "SELECT Code_Author FROM Code_Info").toString(), QStringLiteral("Ann"));
    // The update time is kept as the source had it, not set at merge time.
    QCOMPARE(readValue(pair.current, "SELECT Code_Update FROM Code_Info").toString(),
             QStringLiteral("2001-02-03 04:05:06"));
    QCOMPARE(readValue(pair.current, "SELECT Code_Content FROM Code_Info").toString(),
             QStringLiteral("{\\rtf1 body of s1}"));
    // quote() shows file_var3 arriving as a real NULL; without it, || with a NULL would make the
    // whole result NULL.
    QCOMPARE(readValue(pair.current,
                       "SELECT file_type || file_path || file_var1 || file_var2 || quote(file_var3) FROM tab_file")
                 .toString(),
             QStringLiteral("1<W>onetwoNULL"));
    QCOMPARE(readValue(pair.current, "SELECT file_cont FROM tab_file").toByteArray(), QByteArray("contents of link"));
    // The body's search text comes with the rebuild that follows a merge.
    store::Library library;
    QVERIFY(library.open(pair.current, store::Library::OpenMode::Program));
    // valueOr(true) makes a failed query fail the check, so only a real "not complete" passes;
    // after rebuildSearchTexts, valueOr(false) likewise needs a real "complete".
    QCOMPARE(library.searchTextsComplete().valueOr(true), false);
    QVERIFY(library.rebuildSearchTexts());
    QCOMPARE(library.searchTextsComplete().valueOr(false), true);
}

void TestMerge::addedCategoriesGetAnIconThatExists()
{
    Pair pair;
    QVERIFY(pair.build({"Kept/Kept", "Lost/Lost"}, {}));
    // Every category asks for an icon named after itself, except Lost's big class, which asks for
    // '../Kept.ico'; only Kept.ico is then created in the icon folder.
    QVERIFY(execOn(pair.source, {"UPDATE Class_Info SET Icon_Name = Class_Name || '.ico'",
                                 "UPDATE SmallClass_Info SET Icon_Name = SmallClass_Name || '.ico'",
                                 "UPDATE Class_Info SET Icon_Name = '../Kept.ico' WHERE Class_Name = 'Lost'"}));
    QFile icon(pair.icons + QStringLiteral("/Kept.ico"));
    QVERIFY(icon.open(QIODevice::WriteOnly));
    icon.close();
    const Run run = merge(pair.current, optionsFor(pair));
    QVERIFY2(run.result, qPrintable(run.result.errorText()));
    // Kept's icon names name files in the icon folder and are kept; Lost's do not, so its big
    // class gets book.ico and its small class note.ico.
    QCOMPARE(
        readValue(pair.current, "SELECT group_concat(Class_Name || ':' || Icon_Name, ' ') FROM Class_Info").toString(),
        QStringLiteral("Kept:Kept.ico Lost:book.ico"));
    QCOMPARE(
        readValue(pair.current, "SELECT group_concat(SmallClass_Name || ':' || Icon_Name, ' ') FROM SmallClass_Info")
            .toString(),
        QStringLiteral("Kept:Kept.ico Lost:note.ico"));
}

// Each kind spoils the source or its path in a different way; every one must fail with the given
// kind and change neither library.
void TestMerge::refusedSources_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expected");
    QTest::newRow("foreign article layout") << "article" << int(ExchangeErrorKind::ForeignSchema);
    QTest::newRow("the open database under another path") << "self" << int(ExchangeErrorKind::SourceIsCurrent);
    QTest::newRow("not a database") << "text" << int(ExchangeErrorKind::Failed);
    QTest::newRow("no such file") << "missing" << int(ExchangeErrorKind::Failed);
}

void TestMerge::refusedSources()
{
    QFETCH(QString, kind);
    QFETCH(int, expected);
    Pair pair;
    QVERIFY(pair.build({"Work/Notes", "doc s1 Work/Notes"}, {"Home/Plans", "doc c1 Home/Plans"}));
    MergeOptions options = optionsFor(pair);
    if (kind == QLatin1String("article")) {
        // Adds the tables of another article layout to a source that still has its own tables;
        // that alone is enough for ForeignSchema.
        QVERIFY(execOn(pair.source,
                       {"CREATE TABLE article (classid INTEGER, Nclassid INTEGER, title TEXT, content TEXT, "
                        "dateandtime TEXT, writer TEXT, writefrom TEXT, name TEXT, Nkey TEXT, code_id TEXT)",
                        "CREATE TABLE Aclass (classid INTEGER, class TEXT)",
                        "CREATE TABLE ANclass (Nclassid INTEGER, Nclass TEXT, ClassID INTEGER, ClassNum INTEGER)"}));
    } else if (kind == QLatin1String("self")) {
        // Reaches the open database through ".." and ".", so the merge has to compare resolved
        // paths to see that the source is the library itself.
        options.sourcePath = pair.currentFolder + QStringLiteral("/../current/./Ravelo.db");
    } else if (kind == QLatin1String("text")) {
        QFile file(pair.source);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a database at all, just some words that fill more than a page of a header");
        file.close();
    } else {
        // A path that does not exist; the last check below also proves the merge did not create it
        // while trying to open it.
        options.sourcePath = pair.sourceFolder + QStringLiteral("/none.db");
    }
    const QByteArray sourceDigest = fileDigest(pair.source);
    const QString before = dumpLibrary(pair.current);
    const Run run = merge(pair.current, options);
    QVERIFY(!run.result);
    QCOMPARE(int(run.result.kind()), expected);
    // Every refusal carries a text, whatever its kind.
    QVERIFY(!run.result.errorText().isEmpty());
    QCOMPARE(dumpLibrary(pair.current), before);
    QCOMPARE(fileDigest(pair.source), sourceDigest);
    QVERIFY(!QFile::exists(pair.sourceFolder + QStringLiteral("/none.db")));
}

void TestMerge::cancelLeavesEverythingAsItWas_data()
{
    QTest::addColumn<qint64>("step");
    // Steps: the start, two per big class, one per document and one per attachment row.
    QTest::newRow("at the start") << qint64(1);
    // With two big classes, three documents and two attachments, step 1 is the start, 2 to 5 the
    // categories, 6 to 8 the documents and 9 to 10 the attachments, so 7 falls on the second
    // document and 10 is the last step.
    QTest::newRow("among the categories") << qint64(3);
    QTest::newRow("among the documents") << qint64(7);
    QTest::newRow("at the last attachment") << qint64(10);
}

void TestMerge::cancelLeavesEverythingAsItWas()
{
    QFETCH(qint64, step);
    Pair pair;
    QVERIFY(pair.build({"Work/Notes", "Home/Letters", "doc s1 Work/Notes", "doc s2 Work/Notes", "doc s3 Home/Letters",
                        "file s1 a.txt", "file s3 b.txt"},
                       {"Home/Plans", "doc c1 Home/Plans"}));
    const QString before = dumpLibrary(pair.current);
    CancelAt cancel(step);
    const Run run = merge(pair.current, optionsFor(pair), cancel);
    QVERIFY(!run.result);
    QCOMPARE(run.result.kind(), ExchangeErrorKind::Cancelled);
    // The merge stops at the step that said no and asks no more, so its calls equal the chosen
    // step.
    QCOMPARE(cancel.calls(), step);
    // Even at the last step, everything added so far is undone.
    QCOMPARE(dumpLibrary(pair.current), before);
}

void TestMerge::namesOurRulesRefuseAreMadeFit_data()
{
    // Older libraries, and other writers, hold names that adding a category refuses today.
    QTest::addColumn<QString>("rename"); // SQL run on the source, statements apart by "; "
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("renamed"); // the line the report gives for it
    const MergeTexts texts;
    const QString unnamed = texts.unnamedCategory;
    // CR and LF each become a space, giving "Work  Old" with two spaces; the report writes the old
    // name's control characters as <U+XXXX>.
    QTest::newRow("line break in a big class")
        << "UPDATE Class_Info SET Class_Name = 'Work' || char(13, 10) || 'Old' WHERE Class_Name = 'Work'"
        << QStringList{}
        << QStringList{"C Home",           "C Work  Old",        "D s1 Work  Old/Notes", "D s2 Home/Letters",
                       "S Home/Letters 1", "S Work  Old/Notes 1"}
        << texts.renamedCategory.arg(QStringLiteral("Work<U+000D><U+000A>Old"), QStringLiteral("Work  Old"));
    // Once the tab is a space, the name matches Home/Let ters in the current library, so the
    // document joins it and no second small class is made.
    QTest::newRow("tab in a small class, matching one the open database has")
        << "UPDATE SmallClass_Info SET SmallClass_Name = 'Let' || char(9) || 'ters' WHERE SmallClass_Name = 'Letters'"
        << QStringList{"Home/Let ters"}
        << QStringList{"C Home",        "C Work", "D s1 Work/Notes", "D s2 Home/Let ters", "S Home/Let ters 1",
                       "S Work/Notes 1"}
        << texts.renamedCategory.arg(QStringLiteral("Let<U+0009>ters"), QStringLiteral("Let ters"));
    // A name of spaces only counts as no name and becomes the texts' unnamed category.
    QTest::newRow("blank big class") << "UPDATE Class_Info SET Class_Name = '  ' WHERE Class_Name = 'Work'"
                                     << QStringList{} << QStringList{"C " + unnamed,
                                                                     "C Home",
                                                                     "D s1 " + unnamed + "/Notes",
                                                                     "D s2 Home/Letters",
                                                                     "S " + unnamed + "/Notes 1",
                                                                     "S Home/Letters 1"}
                                     << texts.renamedCategory.arg(QStringLiteral("  "), unnamed);
    // An empty small-class name also becomes the unnamed category, reported with an empty old
    // name.
    QTest::newRow("empty small class")
        << "UPDATE SmallClass_Info SET SmallClass_Name = '' WHERE SmallClass_Name = 'Notes'" << QStringList{}
        << QStringList{"C Home",
                       "C Work",
                       "D s1 Work/" + unnamed,
                       "D s2 Home/Letters",
                       "S Home/Letters 1",
                       "S Work/" + unnamed + " 1"}
        << texts.renamedCategory.arg(QString(), unnamed);
    const QString longName(60, u'x');
    QTest::newRow("longer than a name may be")
        << QStringLiteral("PRAGMA ignore_check_constraints = ON; UPDATE Class_Info SET Class_Name = '%1' WHERE "
                          "Class_Name = 'Work'")
               .arg(longName)
        << QStringList{}
        << QStringList{"C Home",
                       "C " + longName.left(50),
                       "D s1 " + longName.left(50) + "/Notes",
                       "D s2 Home/Letters",
                       "S Home/Letters 1",
                       "S " + longName.left(50) + "/Notes 1"}
        << texts.renamedCategory.arg(longName, longName.left(50));
    // A lone line break is blank once made fit, so it too becomes the unnamed category.
    QTest::newRow("line break only") << "UPDATE Class_Info SET Class_Name = char(10) WHERE Class_Name = 'Work'"
                                     << QStringList{} << QStringList{"C " + unnamed,
                                                                     "C Home",
                                                                     "D s1 " + unnamed + "/Notes",
                                                                     "D s2 Home/Letters",
                                                                     "S " + unnamed + "/Notes 1",
                                                                     "S Home/Letters 1"}
                                     << texts.renamedCategory.arg(QStringLiteral("<U+000A>"), unnamed);
}

void TestMerge::namesOurRulesRefuseAreMadeFit()
{
    QFETCH(QString, rename);
    QFETCH(QStringList, current);
    QFETCH(QStringList, expected);
    QFETCH(QString, renamed);
    Pair pair;
    QVERIFY(pair.build({"Work/Notes", "Home/Letters", "doc s1 Work/Notes", "doc s2 Home/Letters"}, current));
    // `rename` may hold several statements, split on "; " before they run.
    QVERIFY(execOn(pair.source, rename.split(QStringLiteral("; "))));
    const Run run = merge(pair.current, optionsFor(pair));
    QVERIFY2(run.result, qPrintable(run.result.errorText()));
    QCOMPARE(run.result->documentsCopied, qint64(2));
    QCOMPARE(describeLibrary(pair.current), expected);
    QCOMPARE(miscountedSmallClasses(pair.current), qint64(0));
    // The report must hold the rename line; on a failure every line is printed.
    QVERIFY2(run.lines.contains(renamed), qPrintable(run.lines.join(QLatin1Char('\n'))));
    // A second run finds the categories under their new names.
    const Run again = merge(pair.current, optionsFor(pair));
    QVERIFY2(again.result, qPrintable(again.result.errorText()));
    // No category is added the second time, so the fitted names stored by the first run are
    // matched.
    QCOMPARE(again.result->classesAdded + again.result->smallClassesAdded, qint64(0));
    QCOMPARE(describeLibrary(pair.current), expected);
}

void TestMerge::mergedIdsAreNotIssuedAgain()
{
    // One source document from a machine some hours ahead, one from a clock set to the last second there is.
    Pair pair;
    QVERIFY(
        pair.build({"Work/Notes", "doc 20210601150000 Work/Notes", "doc 99991231235959 Work/Notes"}, {"Work/Notes"}));
    // The clock stands three hours before the time in the first source id.
    FakeClock clock(QDateTime(QDate(2021, 6, 1), QTime(12, 0, 0)));
    store::Library library;
    QVERIFY(library.open(pair.current, store::Library::OpenMode::Program));
    library.setClock(&clock);
    // Merges straight through the Program-mode library that carries the fake clock, with empty
    // events.
    const auto merged = mergeLibrary(library, optionsFor(pair), {});
    QVERIFY2(merged, qPrintable(merged.errorText()));
    QCOMPARE(merged->documentsCopied, qint64(2));
    // Deleting the merged document frees its id, yet the next id follows it: 20210601150001, not
    // one from the clock's 12:00 and not one after the last-second id.
    QVERIFY(library.delCode(store::DocumentId(QStringLiteral("20210601150000"))));
    QCOMPARE(library.newCodeId()->text(), QStringLiteral("20210601150001"));
    // Detaches the fake clock before it goes out of scope.
    library.setClock(nullptr);
}

void TestMerge::skippedDocumentsAreReported_data()
{
    // Ids are creation times, so libraries made apart can hold different documents under one id: the
    // library keeps its own, and the report says what it left out.
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<qint64>("copied");
    QTest::addColumn<qint64>("skipped");
    QTest::addColumn<QStringList>("named");   // "id|title left out|title kept"
    QTest::addColumn<QStringList>("leftOut"); // "id|attachment left out with it"
    QTest::addColumn<QStringList>("expected");
    // All three ids are held by documents with other titles: none is copied, each is named, and
    // Imported/Inbox is still added with 0 documents.
    QTest::newRow("every id taken by another document")
        << QStringList{"Imported/Inbox", "doc 20240501100000 Imported/Inbox Shopping list",
                       "doc 20240501100001 Imported/Inbox Letter to Ann", "doc 20240501100002 Imported/Inbox Recipes"}
        << QStringList{"Work/Notes", "doc 20240501100000 Work/Notes Meeting", "doc 20240501100001 Work/Notes Budget",
                       "doc 20240501100002 Work/Notes Trip"}
        << qint64(0) << qint64(3)
        << QStringList{"20240501100000|Shopping list|Meeting", "20240501100001|Letter to Ann|Budget",
                       "20240501100002|Recipes|Trip"}
        << QStringList{}
        << QStringList{"C Imported",
                       "C Work",
                       "D 20240501100000 Work/Notes",
                       "D 20240501100001 Work/Notes",
                       "D 20240501100002 Work/Notes",
                       "S Imported/Inbox 0",
                       "S Work/Notes 3"};
    // Same id and same title: skipped as already there, with no line naming it.
    QTest::newRow("imported before, titles alike")
        << QStringList{"Work/Notes", "doc s1 Work/Notes Plans"} << QStringList{"Work/Notes", "doc s1 Work/Notes Plans"}
        << qint64(0) << qint64(1) << QStringList{} << QStringList{}
        << QStringList{"C Work", "D s1 Work/Notes", "S Work/Notes 1"};
    // Same title, so b.txt, which the kept copy lacks, is added even though the document is
    // skipped.
    QTest::newRow("titles alike: the attachments it lacks are added")
        << QStringList{"Work/Notes", "doc s1 Work/Notes Plans", "file s1 a.txt", "file s1 b.txt"}
        << QStringList{"Work/Notes", "doc s1 Work/Notes Plans", "file s1 a.txt"} << qint64(0) << qint64(1)
        << QStringList{} << QStringList{}
        << QStringList{"C Work", "D s1 Work/Notes", "F s1|a.txt|0", "F s1|b.txt|0", "S Work/Notes 1"};
    // s1 matches and is skipped quietly; s2 is held under another title, so it and both its
    // attachments are left out and reported; s3 is new and comes in with c.txt, giving 1 copied
    // and 2 skipped.
    QTest::newRow("some new, some kept; the attachments of one with another title left out")
        << QStringList{"Work/Notes",
                       "doc s1 Work/Notes Plans",
                       "doc s2 Work/Notes Diary",
                       "doc s3 Work/Notes Trip",
                       "file s2 a.txt",
                       "file s2 b.txt",
                       "file s3 c.txt"}
        << QStringList{"Work/Notes", "doc s1 Work/Notes Plans", "doc s2 Work/Notes Budget"} << qint64(1) << qint64(2)
        << QStringList{"s2|Diary|Budget"} << QStringList{"s2|a.txt", "s2|b.txt"}
        << QStringList{"C Work",          "D s1 Work/Notes", "D s2 Work/Notes",
                       "D s3 Work/Notes", "F s3|c.txt|0",    "S Work/Notes 3"};
}

void TestMerge::skippedDocumentsAreReported()
{
    QFETCH(QStringList, source);
    QFETCH(QStringList, current);
    QFETCH(qint64, copied);
    QFETCH(qint64, skipped);
    QFETCH(QStringList, named);
    QFETCH(QStringList, leftOut);
    QFETCH(QStringList, expected);
    Pair pair;
    QVERIFY(pair.build(source, current));
    const Run run = merge(pair.current, optionsFor(pair));
    QVERIFY2(run.result, qPrintable(run.result.errorText()));
    QCOMPARE(run.result->documentsCopied, copied);
    QCOMPARE(run.result->documentsSkipped, skipped);
    // Only skips with a different title count here; same-title skips do not.
    QCOMPARE(run.result->skippedWithOtherTitle, qint64(named.size()));
    QCOMPARE(run.result->attachmentsLeftOut, qint64(leftOut.size()));
    QCOMPARE(describeLibrary(pair.current), expected);
    QCOMPARE(miscountedSmallClasses(pair.current), qint64(0));

    const MergeTexts texts;
    QStringList expectedLines;
    for (const QString& entry : named) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        // A named line takes the id, the offered title and the kept title, in that order.
        expectedLines << texts.Msg_ImportSkippedDocument.arg(parts[0], parts[1], parts[2]);
    }
    const qsizetype begin = run.lines.indexOf(texts.Msg_ImportBegin);
    QVERIFY(begin >= 0);
    // Those lines come right after the import-begin line, in the row's order.
    QCOMPARE(run.lines.mid(begin + 1, named.size()), expectedLines);
    QStringList leftOutLines;
    for (const QString& entry : leftOut) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        // A left-out line takes the attachment name first, then the document id.
        leftOutLines << texts.Msg_ImportAttachmentLeftOut.arg(parts[1], parts[0]);
    }
    // The left-out lines close the report, and the count line just before them gives copied then
    // skipped: for the last row, 1 and 2, then the lines for a.txt and b.txt.
    QCOMPARE(run.lines.mid(run.lines.size() - leftOut.size()), leftOutLines);
    QCOMPARE(run.lines.value(run.lines.size() - leftOut.size() - 1),
             texts.Msg_ImportSkippedCount.arg(copied).arg(skipped));
    // A merge that skipped anything ends with the count line in place of the all-done message.
    QVERIFY(!run.lines.contains(texts.Msg_ImportAllDone));
}

void TestMerge::twoLibrariesBuiltApart()
{
    // Two libraries made on two machines from the same day on: their first twenty ids are the same.
    QTemporaryDir dir;
    // No attachments, so only the documents and their titles are compared.
    SampleLibraryOptions options;
    options.attachments = 0;
    options.bodyMinBytes = 200;
    options.bodyMaxBytes = 400;
    const QString current = dir.filePath(QStringLiteral("Ravelo.db"));
    const QString source = dir.filePath(QStringLiteral("other.db"));
    QString error;
    // The seeds differ, so titles under the shared ids differ, and the source has ten documents
    // more than the current library.
    options.documents = 20;
    options.seed = 1;
    QVERIFY2(buildSampleLibrary(current, options, nullptr, &error), qPrintable(error));
    options.documents = 30;
    options.seed = 2;
    QVERIFY2(buildSampleLibrary(source, options, nullptr, &error), qPrintable(error));

    // Maps each id to its title by reading all rows as one string, with a tab between id and title
    // and a newline between rows.
    const auto titles = [](const QString& path) {
        QHash<QString, QString> byId;
        const QString all = readValue(path, QStringLiteral("SELECT group_concat(Code_ID || char(9) || Code_Title, "
                                                           "char(10)) FROM Code_Info"))
                                .toString();
        for (const QString& row : all.split(QLatin1Char('\n'))) {
            const qsizetype tab = row.indexOf(QLatin1Char('\t'));
            byId.insert(row.left(tab), row.mid(tab + 1));
        }
        return byId;
    };
    const QHash<QString, QString> kept = titles(current);
    const QHash<QString, QString> offered = titles(source);
    const MergeTexts texts;
    QStringList differing;
    // Ids whose offered title differs from the kept one, formatted as the merge should name them.
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        if (offered.value(it.key()) != it.value())
            differing << texts.Msg_ImportSkippedDocument.arg(it.key(), offered.value(it.key()), it.value());
    }
    // More than ten of the twenty shared ids must differ, so the named lines below are many.
    QVERIFY(differing.size() > 10);

    MergeOptions mergeOptions;
    mergeOptions.sourcePath = source;
    const Run run = merge(current, mergeOptions);
    QVERIFY2(run.result, qPrintable(run.result.errorText()));
    // Thirty offered, twenty ids taken: 10 copied and 20 skipped, and the last line gives those
    // two numbers.
    QCOMPARE(run.result->documentsCopied, qint64(10));
    QCOMPARE(run.result->documentsSkipped, qint64(20));
    QCOMPARE(run.result->skippedWithOtherTitle, qint64(differing.size()));
    QCOMPARE(run.lines.last(), texts.Msg_ImportSkippedCount.arg(10).arg(20));
    QStringList named;
    // Named lines are picked out by their leading "Skipped " and compared after sorting, so their
    // order does not matter here.
    for (const QString& line : run.lines) {
        if (line.startsWith(QStringLiteral("Skipped ")))
            named << line;
    }
    named.sort();
    differing.sort();
    QCOMPARE(named, differing);
    // The library's own documents stay as they were.
    const QHash<QString, QString> after = titles(current);
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    // Twenty kept plus ten copied make thirty documents.
    QCOMPARE(after.size(), 30);
    QCOMPARE(miscountedSmallClasses(current), qint64(0));
}

// Rows older writers left that a save refuses: each document comes in, made fit as a save would take it, and
// the report names each change.
void TestMerge::oddRowsComeInMadeFit()
{
    Pair pair;
    QVERIFY(pair.build({}, {"Work/Notes"}));
    // The empty source built above is replaced by buildLibraryOfOddRows at the same path.
    QVERIFY(QFile::remove(pair.source));
    QString error;
    QVERIFY2(buildLibraryOfOddRows(pair.source, &error), qPrintable(error));
    const QByteArray sourceDigest = fileDigest(pair.source);

    const Run run = merge(pair.current, optionsFor(pair));
    QVERIFY2(run.result, qPrintable(run.result.errorText()));
    // All five odd documents come in, and each one counts as fitted.
    QCOMPARE(run.result->documentsCopied, qint64(5));
    QCOMPARE(run.result->documentsFitted, qint64(5));
    QCOMPARE(
        describeLibrary(pair.current),
        (QStringList{"C Imported", "C Work", "D odd1m Imported/Odd", "D odd60 Imported/Odd", "D oddkeys Imported/Odd",
                     "D oddnul Imported/Odd", "D oddutf Imported/Odd", "S Imported/Odd 5", "S Work/Notes 0"}));
    const auto stored = [&](const char* column, const char* id) {
        return readValue(pair.current, QStringLiteral("SELECT %1 FROM Code_Info WHERE Code_ID = '%2'")
                                           .arg(QLatin1String(column), QLatin1String(id)))
            .toString();
    };
    const QString ab50 = QStringLiteral("ab").repeated(25);
    // Overlong titles keep their first 50 characters; odd1m's arrives as "ab" 25 times.
    QCOMPARE(stored("Code_Title", "odd60"), kOddTitle60.left(50));
    QCOMPARE(stored("Code_Title", "odd1m"), ab50);
    // oddnul's title and oddkeys' keys arrive as the replacements shown.
    QCOMPARE(stored("Code_Title", "oddnul"), QStringLiteral("Before after"));
    QCOMPARE(stored("Code_Keys", "oddkeys"), QStringLiteral("alpha beta"));
    // The bytes that are no UTF-8 come in as U+FFFD, which a save takes; the report says so.
    QCOMPARE(stored("Code_Title", "oddutf"), QStringLiteral("Broken \uFFFD \uFFFD"));

    const MergeTexts texts;
    QStringList changes;
    // Each change line begins with its document id, one line per odd document, in the order
    // expected below.
    for (const QString& line : run.lines) {
        if (line.startsWith(QLatin1String("odd")))
            changes << line;
    }
    // The shortened-title lines carry the numbers 60 and 50, and 1000000 and 50, beside the kept
    // title.
    QCOMPARE(changes, (QStringList{
                          texts.Msg_ImportTitleShortened.arg("odd60", kOddTitle60.left(50), "60", "50"),
                          texts.Msg_ImportTitleShortened.arg("odd1m", ab50, "1000000", "50"),
                          texts.Msg_ImportTitleReplaced.arg("oddnul", "Before after"),
                          texts.Msg_ImportTitleNotText.arg("oddutf", QStringLiteral("Broken \uFFFD \uFFFD")),
                          texts.Msg_ImportKeysReplaced.arg("oddkeys", "Keys"),
                      }));

    // Each of them is one that the editor's save takes as it stands.
    store::Library library;
    QVERIFY(library.open(pair.current, store::Library::OpenMode::Worker));
    QList<store::CodeInfo> rows;
    // Collects every document row of the current library.
    QVERIFY(store::forEachDocumentRow(library, [&](const store::CodeInfo& row) -> store::StoreStatus {
        rows << row;
        return {};
    }));
    QCOMPARE(rows.size(), 5);
    for (const store::CodeInfo& row : std::as_const(rows)) {
        // Saves each row again under its own id through the editor's save; any refusal names the
        // id and the error.
        store::SaveRequest request;
        request.classId = row.Class_ID;
        request.smallClassId = row.SmallClass_ID;
        request.title = row.Code_Title;
        request.keys = row.Code_Keys;
        request.codeId = row.Code_ID;
        const auto saved = library.addCodeContent(request);
        QVERIFY2(saved, qPrintable(row.Code_ID.text() + QStringLiteral(": ") + saved.errorText()));
    }
    // Closed before the second merge opens the file on its own.
    library.close();

    // Again: the copies are known by their fitted titles, so nothing is new and nothing differs.
    const Run again = merge(pair.current, optionsFor(pair));
    QVERIFY2(again.result, qPrintable(again.result.errorText()));
    // The second merge matches all five by their fitted titles: nothing copied, none named as
    // differing and none fitted again.
    QCOMPARE(again.result->documentsCopied, qint64(0));
    QCOMPARE(again.result->documentsSkipped, qint64(5));
    QCOMPARE(again.result->skippedWithOtherTitle, qint64(0));
    QCOMPARE(again.result->documentsFitted, qint64(0));
    QCOMPARE(fileDigest(pair.source), sourceDigest);
}

void TestMerge::aTitleOfBytesThatAreNotTextIsNamed_data()
{
    QTest::addColumn<QString>("stored"); // an SQL value for the title
    QTest::addColumn<QString>("title");  // as it comes in
    QTest::addColumn<bool>("named");
    // Titles are given as SQL, some as bytes cast to text or kept as a blob; `named` says whether
    // the not-text line must appear and the document count as fitted.
    QTest::newRow("a byte that starts no character")
        << "CAST(x'4f6c64ff6e6f746573' AS TEXT)" << QStringLiteral("Old\uFFFDnotes") << true;
    // SQLite alone would have made these two bytes the letter U+0138.
    QTest::newRow("a character cut short at the end")
        << "CAST(x'4e6f746573e4b8' AS TEXT)" << QStringLiteral("Notes\uFFFD\uFFFD") << true;
    // A blob title is read as bytes too, so it gets the replacement character and a named line.
    QTest::newRow("kept as a blob") << "CAST(x'4f6c64ff' AS BLOB)" << QStringLiteral("Old\uFFFD") << true;
    // U+FFFD written as the text it is: nothing was lost on the way.
    QTest::newRow("a replacement character meant as such")
        << "'Old' || char(65533)" << QStringLiteral("Old\uFFFD") << false;
    // Valid text outside ASCII passes unchanged and unnamed.
    QTest::newRow("Chinese text") << "'\u7B14\u8BB0'" << QStringLiteral("\u7B14\u8BB0") << false;
}

void TestMerge::aTitleOfBytesThatAreNotTextIsNamed()
{
    QFETCH(QString, stored);
    QFETCH(QString, title);
    QFETCH(bool, named);
    Pair pair;
    // Only s1's title is set from the row; s2 keeps its title for comparison.
    QVERIFY(pair.build({"Work/Notes", "doc s1 Work/Notes First", "doc s2 Work/Notes Second"}, {"Home/Plans"}));
    QVERIFY(
        execOn(pair.source, {QStringLiteral("UPDATE Code_Info SET Code_Title = %1 WHERE Code_ID = 's1'").arg(stored)}));
    const Run run = merge(pair.current, optionsFor(pair));
    QVERIFY2(run.result, qPrintable(run.result.errorText()));
    QCOMPARE(run.result->documentsCopied, qint64(2));
    // Exactly one document is fitted when the title was not text, otherwise none.
    QCOMPARE(run.result->documentsFitted, qint64(named ? 1 : 0));
    QCOMPARE(
        readValue(pair.current, QStringLiteral("SELECT Code_Title FROM Code_Info WHERE Code_ID = 's1'")).toString(),
        title);
    const MergeTexts texts;
    const QString line = texts.Msg_ImportTitleNotText.arg(QStringLiteral("s1"), title);
    QCOMPARE(run.lines.contains(line), named);
}

void TestMerge::aRowThatStillStopsTheImportIsNamed_data()
{
    QTest::addColumn<QStringList>("sourceSetup");
    QTest::addColumn<QStringList>("currentSetup");
    QTest::addColumn<QString>("named"); // what the error begins with
    const MergeTexts texts;
    const QString longId(31, u'7');
    QTest::newRow("an id longer than the library takes")
        << QStringList{"PRAGMA ignore_check_constraints = ON",
                       QStringLiteral(
                           "INSERT INTO Code_Info (Code_ID, Class_ID, SmallClass_ID, Code_Title, Code_Update) "
                           "SELECT '%1', Class_ID, SmallClass_ID, 'Third', Code_Update FROM Code_Info "
                           "WHERE Code_ID = 's2'")
                           .arg(longId)}
        << QStringList{} << texts.Msg_ImportDocumentFailed.arg(longId, "Third", "");
    // The current library's trigger refuses b.txt, s2's attachment, after s1's a.txt.
    QTest::newRow("an attachment the library refuses")
        << QStringList{}
        << QStringList{"CREATE TRIGGER refuse BEFORE INSERT ON tab_file WHEN new.file_name = 'b.txt' "
                       "BEGIN SELECT RAISE(ABORT, 'forced failure'); END"}
        << texts.Msg_ImportAttachmentFailed.arg("b.txt", "s2", "");
}

void TestMerge::aRowThatStillStopsTheImportIsNamed()
{
    QFETCH(QStringList, sourceSetup);
    QFETCH(QStringList, currentSetup);
    QFETCH(QString, named);
    Pair pair;
    QVERIFY(pair.build(
        {"Work/Notes", "doc s1 Work/Notes First", "doc s2 Work/Notes Second", "file s1 a.txt", "file s2 b.txt"},
        {"Home/Plans", "doc c1 Home/Plans"}));
    QVERIFY(execOn(pair.source, sourceSetup));
    QVERIFY(execOn(pair.current, currentSetup));
    const QString before = dumpLibrary(pair.current);
    const Run run = merge(pair.current, optionsFor(pair));
    QVERIFY(!run.result);
    QCOMPARE(run.result.kind(), ExchangeErrorKind::Failed);
    // The error must begin with the row's message and carry more text after it.
    QVERIFY2(run.result.errorText().startsWith(named) && run.result.errorText().size() > named.size(),
             qPrintable(run.result.errorText()));
    // The current library is exactly as it was before the merge.
    QCOMPARE(dumpLibrary(pair.current), before);
}

// Runs the slots with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestMerge)
#include "test_merge.moc"
