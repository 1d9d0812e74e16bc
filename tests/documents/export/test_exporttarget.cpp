/*
 * Checks how ExportTarget::of turns a typed path and a chosen export format into a full path,
 * folder, file name, base name and pictures folder name, and which typed paths it refuses. Each
 * data function adds named columns and rows, and the matching test function reads them with
 * QFETCH, so the names and types in both must agree.
 */
#include "documents/export/ExportTarget.h"

#include <QtTest>

using docexport::ExportFormat;
using docexport::ExportTarget;

class TestExportTarget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data();
    void names();
    void unusable_data();
    void unusable();
};

// The rows set the extension rule: the format's extension is added unless the typed name already
// ends in it, compared without regard to case. Any other extension, including that of another
// format, stays in the base name, so "report.txt" for Htm becomes "report.txt.htm" with base name
// "report.txt".
void TestExportTarget::names_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("baseName");
    QTest::newRow("with extension") << "/d/report.htm" << ExportFormat::Htm << "/d/report.htm"
                                    << "report";
    QTest::newRow("extension in other case") << "/d/Report.DOC" << ExportFormat::Doc << "/d/Report.DOC"
                                             << "Report";
    QTest::newRow("mixed case") << "/d/a.Mht" << ExportFormat::Mht << "/d/a.Mht"
                                << "a";
    QTest::newRow("typed without extension") << "/d/report" << ExportFormat::Chm << "/d/report.chm"
                                             << "report";
    QTest::newRow("other extension kept") << "/d/report.txt" << ExportFormat::Htm << "/d/report.txt.htm"
                                          << "report.txt";
    QTest::newRow("extension of another format") << "/d/r.htm" << ExportFormat::Mht << "/d/r.htm.mht"
                                                 << "r.htm";
    QTest::newRow("chinese and blanks") << QStringLiteral("/d/季度 报告") << ExportFormat::Doc
                                        << QStringLiteral("/d/季度 报告.doc") << QStringLiteral("季度 报告");
}

// Every row's path lies in "/d", so the file name is the path after its first three characters,
// "/d/". The pictures folder name is the base name followed by "_files", as in "report_files".
void TestExportTarget::names()
{
    QFETCH(QString, typed);
    QFETCH(ExportFormat, format);
    QFETCH(QString, path);
    QFETCH(QString, baseName);
    const ExportTarget target = ExportTarget::of(typed, format);
    QVERIFY(target.isValid());
    QCOMPARE(target.path(), path);
    QCOMPARE(target.folder(), QStringLiteral("/d"));
    QCOMPARE(target.fileName(), path.mid(3));
    QCOMPARE(target.baseName(), baseName);
    QCOMPARE(target.picturesFolderName(), baseName + "_files");
}

// Typed paths with no usable file name: nothing typed, a trailing slash, and a final parent-folder
// step.
void TestExportTarget::unusable_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("folder") << "/d/";
    QTest::newRow("dot dot") << "/d/..";
}

void TestExportTarget::unusable()
{
    QFETCH(QString, typed);
    QVERIFY(!ExportTarget::of(typed, ExportFormat::Htm).isValid());
}

QTEST_APPLESS_MAIN(TestExportTarget)
#include "test_exporttarget.moc"
