/*
 * Checks WordConverter from the outside. When a real soffice is found, an ODT written by Qt
 * becomes a Word 97 file named after the source in the given folder, and a missing source ends as
 * ConversionFailed with no file left. A search path without soffice gives ProgramMissing, naming
 * the package to install. The third argument of toWord97 is asked whether to go on, and a false
 * ends as Cancelled. A shell script standing in for soffice checks that, by the time the call
 * returns, every process it started is gone.
 */
#include "platform/office/WordConverter.h"
#include "support/ProcessState.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QThread>
#include <QtTest>

using office::OfficeError;
using office::WordConverter;

class TestWordConverter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertsBesideTheSource();
    void exitZeroWithoutOutputIsAFailure();
    void missingProgramNamesThePackage();
    void cancelStopsTheConversion();
    void aCancelledConverterIsGoneWithEveryChild_data();
    void aCancelledConverterIsGoneWithEveryChild();
};

namespace {

// A stand-in for soffice that starts `children` processes of its own, each a shell that starts one more, notes
// their ids, says it is under way and then waits for them, as soffice waits for soffice.bin. The children share
// `cpu` and take it only when nothing else wants it, as on a machine under load: a kill reaches them late.
void writeBusyConverter(const QString& folder, const QString& marks, int children, int cpu)
{
    // With children = 200 the loop starts 200 background jobs. chrt and taskset hand over to the
    // inner shell, so each id the outer shell writes is that shell's. The inner shell writes its
    // sleep's id, which makes 400 lines before started is touched.
    const QString script =
        QStringLiteral("#!/bin/sh\n"
                       "i=0\n"
                       "while [ $i -lt %2 ]; do\n"
                       "  chrt -i 0 taskset -c %4 sh -c 'sleep 30 & echo $! >> \"$1/processes\"; wait' - '%1' &\n"
                       "  echo $! >> '%1/processes'\n"
                       "  i=$((i + 1))\n"
                       "done\n"
                       "while [ $(wc -l < '%1/processes') -lt %3 ]; do sleep 0.01; done\n"
                       "touch '%1/started'\n"
                       "wait\n")
            .arg(marks)
            .arg(children)
            .arg(2 * children)
            .arg(cpu);
    QFile file(QDir(folder).filePath(QStringLiteral("soffice")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
}

} // namespace

void TestWordConverter::convertsBesideTheSource()
{
    // program() is empty when no soffice is found, so the tests that need a real conversion skip
    // rather than fail.
    if (WordConverter().program().isEmpty())
        QSKIP("soffice is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QTextDocument document;
    QTextCursor(&document).insertText(QStringLiteral("Word 文档"));
    const QString source = dir.filePath("body.odt");
    QVERIFY(QTextDocumentWriter(source, "odf").write(&document));

    const auto converted = WordConverter().toWord97(source, dir.path());
    QVERIFY2(converted.ok(), qPrintable(converted.errorText()));
    // The path returned is the source's base name with .doc, in the output folder: body.odt
    // becomes body.doc.
    QCOMPARE(*converted, dir.filePath("body.doc"));
    QFile doc(*converted);
    QVERIFY(doc.open(QIODevice::ReadOnly));
    // A Word 97 file is an OLE compound file.
    QVERIFY(doc.read(8) == QByteArray::fromHex("D0CF11E0A1B11AE1"));
}

void TestWordConverter::exitZeroWithoutOutputIsAFailure()
{
    if (WordConverter().program().isEmpty())
        QSKIP("soffice is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A source that does not exist gives no output, which must end as ConversionFailed and leave
    // no missing.doc behind.
    const auto converted = WordConverter().toWord97(dir.filePath("missing.odt"), dir.path());
    QVERIFY(!converted.ok());
    QCOMPARE(converted.kind(), OfficeError::ConversionFailed);
    QVERIFY(!QFileInfo::exists(dir.filePath("missing.doc")));
}

void TestWordConverter::missingProgramNamesThePackage()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // The list given is where the program is looked for; an empty folder holds no soffice, so
    // nothing is run at all.
    const WordConverter converter({empty.path()});
    const auto converted = converter.toWord97(empty.filePath("body.odt"), empty.path());
    QVERIFY(!converted.ok());
    QCOMPARE(converted.kind(), OfficeError::ProgramMissing);
    QVERIFY(converted.errorText().contains("libreoffice-writer-nogui"));
}

void TestWordConverter::cancelStopsTheConversion()
{
    if (WordConverter().program().isEmpty())
        QSKIP("soffice is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QTextDocument document;
    QTextCursor(&document).insertText("never converted");
    const QString source = dir.filePath("body.odt");
    QVERIFY(QTextDocumentWriter(source, "odf").write(&document));
    // The predicate always says no, so the conversion is stopped the first time it is asked, and
    // body.doc must not appear.
    const auto converted = WordConverter().toWord97(source, dir.path(), [] { return false; });
    QVERIFY(!converted.ok());
    QCOMPARE(converted.kind(), OfficeError::Cancelled);
    QVERIFY(!QFileInfo::exists(dir.filePath("body.doc")));
}

void TestWordConverter::aCancelledConverterIsGoneWithEveryChild_data()
{
    QTest::addColumn<int>("children");
    QTest::newRow("one child") << 1;
    QTest::newRow("many children") << 200;
}

// Cancel returns once nothing of the converter runs: no child is left to write beside the export.
void TestWordConverter::aCancelledConverterIsGoneWithEveryChild()
{
    QFETCH(int, children);
    QTemporaryDir programs;
    QTemporaryDir marks;
    QTemporaryDir dir;
    QVERIFY(programs.isValid() && marks.isValid() && dir.isValid());
    // Something else keeps the children's processor busy meanwhile.
    const int cpu = QThread::idealThreadCount() - 1;
    QProcess load;
    load.start(QStringLiteral("taskset"), {QStringLiteral("-c"), QString::number(cpu), QStringLiteral("sh"),
                                           QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
    QVERIFY(load.waitForStarted());
    // Kills the busy loop on every way out of the test, including a QVERIFY that returns early.
    auto stopLoad = qScopeGuard([&] {
        load.kill();
        load.waitForFinished();
    });
    writeBusyConverter(programs.path(), marks.path(), children, cpu);
    const QString source = dir.filePath("body.odt");
    QFile odt(source);
    QVERIFY(odt.open(QIODevice::WriteOnly));
    odt.close();

    // Go on until the script has touched started, so the cancel comes only after every id is in
    // the processes file.
    const auto converted = WordConverter({programs.path()}).toWord97(source, dir.path(), [&] {
        return !QFileInfo::exists(marks.filePath("started"));
    });
    QCOMPARE(converted.kind(), OfficeError::Cancelled);
    QStringList left;
    QFile processes(marks.filePath("processes"));
    QVERIFY(processes.open(QIODevice::ReadOnly));
    const QList<QByteArray> pids = processes.readAll().split('\n');
    for (const QByteArray& pid : pids)
        if (processRunning(pid.trimmed().toLongLong()))
            left << QString::fromLatin1(pid);
    // The file ends with a newline, so split gives one empty piece past the ids: one child gives 3
    // pieces, and 200 children give 401.
    QCOMPARE(pids.size(), 2 * children + 1);
    QCOMPARE(left, QStringList());
}

QTEST_MAIN(TestWordConverter)
#include "test_wordconverter.moc"
