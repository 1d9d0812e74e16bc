/*
 * Tests HelpProjectWriter, which turns a HelpProject (title, stem, file list) into a project file,
 * a contents file and an index file. projectLines, contentsLines and indexLines return each file's
 * lines, compared here exactly, spaces included. write stores them in a directory as GB18030 with
 * CRLF line ends. Quotes and line breaks in the title are dropped so they cannot break the project
 * file.
 */
#include "platform/helpc/HelpProject.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

using helpc::HelpProject;
using helpc::HelpProjectWriter;

class TestHelpProject : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void projectFile();
    void contentsAndIndex();
    void titleCannotBreakTheLine();
    void writesGb18030WithCrLf();

private:
    // Shared input: a non-ASCII title exercises the encoding, and Report.htm is listed first.
    static HelpProject sample()
    {
        HelpProject project;
        project.title = QStringLiteral("季度报告");
        project.stem = QStringLiteral("Report");
        project.files = {QStringLiteral("Report.htm"), QStringLiteral("Report_files/image1.png")};
        return project;
    }
};

void TestHelpProject::projectFile()
{
    // The stem names the compiled, contents and index files, and the files follow "[Files]" in
    // their given order. The leading and trailing blanks are part of the expected text.
    const QStringList expected{
        " [Options]",
        " Compatibility = 1.1 Or later ",
        " Compiled file = Report.chm ",
        " Contents file = Report.hhc ",
        " Index file = Report.hhk ",
        " Default topic = Report.htm",
        " Default Window = win ",
        " Language=0x0804 ",
        " [WINDOWS]",
        QStringLiteral(" win = \"季度报告--本文件由 Ravelo[www.example.com]自动产生; \""),
        " [Files] ",
        "Report.htm",
        "Report_files/image1.png",
    };
    QCOMPARE(HelpProjectWriter::projectLines(sample()), expected);
}

void TestHelpProject::contentsAndIndex()
{
    const QString head = "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\"><HTML><HEAD><meta name=\"GENERATOR\" "
                         "content=\"http://www.example.com/\"><!-- Sitemap 1.0 --></HEAD><BODY>";
    // Both contents and index hold a single entry pointing at Report.htm, under a fixed name
    // rather than the project title.
    const QStringList contents{
        head,
        " <OBJECT type=\"text/site properties\">",
        " <param name=\"FrameName\" value=\"right\">",
        " <param name=\"ImageType\" value=\"Folder\">",
        " <param name=\"Window Styles\" value=\"0x627\">",
        " <param name=\"Foreground\" value=\"0x80000008\">",
        " <param name=\"Background\" value=\"0xFFFFFF\">",
        " <param name=\"Font\" value=\"MS Sans Serif,9,0\">",
        " </OBJECT><UL>",
        " <LI> <OBJECT type=\"text/sitemap\">",
        " <param name=\"Name\" value=\" Ravelo; the Ravelo team \">",
        " <param name=\"Local\" value=\"Report.htm\">",
        " </OBJECT>",
        " </UL>",
        " </BODY></HTML>",
    };
    QCOMPARE(HelpProjectWriter::contentsLines(sample()), contents);
    const QStringList index{
        head,
        " <OBJECT type=\"text/site properties\">",
        " </OBJECT><UL>",
        " <LI><OBJECT type=\"text/sitemap\">",
        " <param name=\"Keyword\" value=\" Ravelo; the Ravelo team \">",
        " <param name=\"Local\" value=\"Report.htm\">",
        " </OBJECT>",
        " </UL></BODY></HTML>",
    };
    QCOMPARE(HelpProjectWriter::indexLines(sample()), index);
}

void TestHelpProject::titleCannotBreakTheLine()
{
    HelpProject project = sample();
    // A quote or a CR or LF would end the quoted value or the line, so they are removed:
    // "a\"b\r\nc" becomes "abc". Index 9 is the window line.
    project.title = QStringLiteral("a\"b\r\nc");
    QCOMPARE(HelpProjectWriter::projectLines(project).at(9),
             QStringLiteral(" win = \"abc--本文件由 Ravelo[www.example.com]自动产生; \""));
}

void TestHelpProject::writesGb18030WithCrLf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(HelpProjectWriter::write(sample(), dir.path()).ok());
    // Each file must end in CRLF, and the count of CRLF pairs must equal the count of LF bytes, so
    // no bare LF remains.
    for (const QString name : {"Report.hhp", "Report.hhc", "Report.hhk"}) {
        QFile file(dir.filePath(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    }
    QFile project(dir.filePath("Report.hhp"));
    QVERIFY(project.open(QIODevice::ReadOnly));
    const QByteArray bytes = project.readAll();
    // "本文" in GB18030; the UTF-8 form must not be there.
    QVERIFY(bytes.contains("\xB1\xBE\xCE\xC4"));
    QVERIFY(!bytes.contains(QStringLiteral("本文").toUtf8()));
    QStringDecoder decoder("GB18030");
    // Decoding as GB18030 must give exactly the joined lines plus one final CRLF, so nothing else
    // is in the file.
    QCOMPARE(QString(decoder.decode(bytes)), HelpProjectWriter::projectLines(sample()).join("\r\n") + "\r\n");
}

QTEST_APPLESS_MAIN(TestHelpProject)
#include "test_helpproject.moc"
