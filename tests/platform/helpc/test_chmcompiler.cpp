/*
 * Tests ChmCompiler, which runs an external CHM compiler on a help project written by
 * HelpProjectWriter. One test compiles a topic with a picture, unpacks the result with an external
 * extractor, and checks that both files come back byte for byte and that the keyword index was
 * built. The others check the error when the compiler cannot be found and when a listed topic file
 * is missing. Tests that need a tool not on the path are skipped.
 */
#include "platform/helpc/ChmCompiler.h"
#include "platform/helpc/HelpProject.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using helpc::ChmCompiler;
using helpc::HelpError;
using helpc::HelpProject;
using helpc::HelpProjectWriter;

class TestChmCompiler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compilesAndTheTopicComesBackUnchanged();
    void missingProgramNamesThePackage();
    void missingTopicFailsWithoutAFile();

private:
    // Missing parent directories are made first, so nested paths such as "Help_files/image1.png"
    // can be written. A failed QVERIFY here returns only from this helper.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

void TestChmCompiler::compilesAndTheTopicComesBackUnchanged()
{
    if (ChmCompiler().program().isEmpty())
        QSKIP("chmcmd is not installed");
    const QString extract = QStandardPaths::findExecutable("extract_chmLib");
    if (extract.isEmpty())
        QSKIP("extract_chmLib is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Non-ASCII text and an image reference check that the topic passes through compilation
    // without being re-encoded.
    const QByteArray topic = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><p>帮助 help</p>"
                                            "<img src=\"Help_files/image1.png\"></body></html>")
                                 .toUtf8();
    const QByteArray picture = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4"
                                                      "z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC");
    writeFile(dir.filePath("Help.htm"), topic);
    writeFile(dir.filePath("Help_files/image1.png"), picture);
    HelpProject project;
    project.title = QStringLiteral("帮助 Help");
    project.stem = "Help";
    project.files = {"Help.htm", "Help_files/image1.png"};
    // The project files must exist before compile, which reads them from the same directory.
    QVERIFY(HelpProjectWriter::write(project, dir.path()).ok());

    const auto compiled = ChmCompiler().compile(project, dir.path());
    QVERIFY2(compiled.ok(), qPrintable(compiled.errorText()));
    // The output is the stem plus ".chm", placed in the project directory.
    QCOMPARE(*compiled, dir.filePath("Help.chm"));

    QProcess process;
    process.start(extract, {*compiled, dir.filePath("out")});
    // Waits up to 60 seconds; the extractor's exit code is not checked, only the files it leaves.
    QVERIFY(process.waitForFinished(60000));
    QFile extracted(dir.filePath("out/Help.htm"));
    QVERIFY(extracted.open(QIODevice::ReadOnly));
    QCOMPARE(extracted.readAll(), topic);
    QFile image(dir.filePath("out/Help_files/image1.png"));
    QVERIFY(image.open(QIODevice::ReadOnly));
    QCOMPARE(image.readAll(), picture);
    // The index is compiled in: the keyword's tree is there.
    QVERIFY(QFileInfo::exists(dir.filePath("out/$WWKeywordLinks/BTree")));
}

void TestChmCompiler::missingProgramNamesThePackage()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // Searching only an empty directory makes sure the program is not found, whatever is
    // installed.
    const ChmCompiler compiler({empty.path()});
    QVERIFY(compiler.program().isEmpty());
    HelpProject project;
    project.stem = "Help";
    project.files = {"Help.htm"};
    const auto compiled = compiler.compile(project, empty.path());
    QVERIFY(!compiled.ok());
    QCOMPARE(compiled.kind(), HelpError::ProgramMissing);
    // The error text names both the program and the package that provides it.
    QVERIFY(compiled.errorText().contains("fp-utils"));
    QVERIFY(compiled.errorText().contains("chmcmd"));
}

void TestChmCompiler::missingTopicFailsWithoutAFile()
{
    if (ChmCompiler().program().isEmpty())
        QSKIP("chmcmd is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    HelpProject project;
    project.stem = "Help";
    project.files = {"Help.htm"};
    QVERIFY(HelpProjectWriter::write(project, dir.path()).ok());
    const auto compiled = ChmCompiler().compile(project, dir.path());
    QVERIFY(!compiled.ok());
    QCOMPARE(compiled.kind(), HelpError::CompileFailed);
    // A failed compile leaves no output file behind.
    QVERIFY(!QFileInfo::exists(dir.filePath("Help.chm")));
}

QTEST_APPLESS_MAIN(TestChmCompiler)
#include "test_chmcompiler.moc"
