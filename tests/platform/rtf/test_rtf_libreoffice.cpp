/*
 * Runs the office suite's soffice headless to check how RTF from rtf::RtfWriter reads in another
 * program. One test converts a built document to HTML and searches the page for bold, red, Chinese
 * text, a numbered list and the exported picture. The other has soffice save a set of lists as RTF
 * again, reads that back with rtf::RtfReader and compares the list descriptions with the
 * original's. convert() runs each conversion inside a temporary directory with its own home and
 * profile. Both tests skip when soffice is not on the PATH.
 */
#include "platform/rtf/ListDescription.h"
#include "platform/rtf/ListStart.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <QtTest>

namespace {

// Converts `input` (in `dir`) with the office suite to `format` in dir/out; the converted file's bytes, empty
// when nothing was converted.
QByteArray convert(const QString& soffice, const QTemporaryDir& dir, const QString& input, const QString& format)
{
    // The home, profile and output directories all live inside the temporary directory and are
    // removed with it.
    QDir(dir.path()).mkpath("home");
    QDir(dir.path()).mkpath("profile");
    QDir(dir.path()).mkpath("out");
    QProcess process;
    // HOME and the user installation point into the temporary directory, so each run starts from a
    // fresh profile and leaves the user's own untouched.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.filePath("home"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    // -env:UserInstallation takes a file URL, hence QUrl::fromLocalFile rather than the bare path.
    process.start(soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                            "--headless", "--convert-to", format, "--outdir", dir.filePath("out"), input});
    // Waits up to 240000 ms, four minutes; a timeout or a process that never started gives an
    // empty result.
    if (!process.waitForFinished(240000))
        return {};
    // soffice reports success even when it converted nothing: the output file is the proof.
    QFile output(dir.filePath("out/" + QFileInfo(input).completeBaseName() + "." + format));
    // The output name follows from the input: body.rtf converted to html is read from
    // out/body.html. A file that cannot be opened yields an empty array.
    return output.open(QIODevice::ReadOnly) ? output.readAll() : QByteArray();
}

} // namespace

// Our RTF must open in another office suite with the same text and formatting.
class TestRtfLibreOffice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertsToHtmlWithFormatting();
    void listsComeBackAsTheyWere();
};

void TestRtfLibreOffice::convertsToHtmlWithFormatting()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("soffice is not installed");

    // The document holds a paragraph of plain, bold and red runs, then a plain and a bold Chinese
    // run, then a two-item decimal list, then a 16x12 blue picture.
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("Plain start ");
    cursor.insertText("strongword", bold);
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    cursor.insertText(" redword", red);
    cursor.insertBlock();
    // An empty character format keeps the red of the previous run from carrying over.
    cursor.insertText(QString::fromUtf8("中文段落"), QTextCharFormat());
    cursor.insertText(QString::fromUtf8("粗体中文"), bold);
    cursor.insertBlock();
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    cursor.createList(numbers);
    cursor.insertText("first item", QTextCharFormat());
    cursor.insertBlock();
    cursor.insertText("second item");
    // A fresh block format takes the picture's paragraph out of the list.
    cursor.insertBlock(QTextBlockFormat());
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Registering the image under picture:1 lets the image format's name resolve to these pixels
    // when the document is written.
    document.addResource(QTextDocument::ImageResource, QUrl("picture:1"), image);
    QTextImageFormat picture;
    picture.setName("picture:1");
    cursor.insertImage(picture);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString input = dir.filePath("body.rtf");
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rtf::RtfWriter::toRtf(document));
    file.close();
    const QString text = QString::fromUtf8(convert(soffice, dir, input, "html"));
    QVERIFY(!text.isEmpty());
    QVERIFY(text.contains("strongword"));
    // Either form of bold markup is accepted: a <b> tag or a font-weight style just before the
    // word.
    QVERIFY(text.contains(QRegularExpression("<b>\\s*strongword|font-weight:\\s*bold[^>]*>\\s*strongword")));
    QVERIFY(text.contains(QRegularExpression("#ff0000", QRegularExpression::CaseInsensitiveOption)));
    // The Chinese text may appear as characters or as numeric character references.
    QVERIFY(text.contains(QString::fromUtf8("中文段落")) || text.contains("&#20013;&#25991;"));
    // Bold reaches the Chinese run, the list counts from 1 with both items in it.
    QVERIFY(text.contains(QRegularExpression(
        QString::fromUtf8("<b>(\\s|<[^>]*>)*粗体中文|font-weight:\\s*bold[^>]*>(\\s|<[^>]*>)*粗体中文"))));
    const QRegularExpressionMatch list =
        QRegularExpression("<ol([^>]*)>(.*?)</ol>", QRegularExpression::DotMatchesEverythingOption).match(text);
    QVERIFY2(list.hasMatch(), qPrintable(text));
    // A start attribute is allowed only when it says 1.
    QVERIFY2(!list.captured(1).contains("start") || list.captured(1).contains("start=\"1\""),
             qPrintable(list.captured(1)));
    QCOMPARE(list.captured(2).count("<li"), 2);
    const QString items = list.captured(2).simplified(); // the page wraps long lines
    QVERIFY2(items.contains("first item") && items.contains("second item"), qPrintable(items));
    // The picture is exported beside the page with its pixels.
    const QRegularExpressionMatch img = QRegularExpression("<img[^>]*src=\"([^\"]+)\"").match(text);
    QVERIFY2(img.hasMatch(), qPrintable(text));
    // src is relative to the out directory and percent-encoded, so it is decoded before the image
    // is loaded.
    const QImage exported(dir.filePath("out/" + QUrl::fromPercentEncoding(img.captured(1).toUtf8())));
    QCOMPARE(exported.size(), QSize(16, 12));
    // OR-ing in full alpha makes the check hold whether or not the exported image keeps an alpha
    // channel; the middle pixel must be pure blue.
    QCOMPARE(exported.pixel(8, 6) | 0xFF000000u, qRgb(0, 0, 255));
}

// Our lists saved by the office suite come back with the same lists, levels, numbering, starts, bullets and
// text after the numbers: it reads the list table, not the classic groups written beside it.
void TestRtfLibreOffice::listsComeBackAsTheyWere()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("soffice is not installed");
    QTextDocument document;
    document.setHtml("<ol><li>one</li><li>two<ol type=\"a\"><li>two a</li><li>two b</li></ol></li><li>three</li>"
                     "</ol><p>between</p><ul><li>dot<ul><li>inner</li></ul></li></ul><ol><li>x1</li><li>x2</li></ol>"
                     "<ol><li>y1</li></ol><ul type=\"circle\"><li>ring</li><li>ring<ul type=\"square\"><li>square</li>"
                     "</ul></li></ul><ol type=\"I\"><li>roman</li></ol>");
    // The last block belongs to the upper roman list, which is changed to count from 3 with ")"
    // after the number.
    QTextList* roman = document.lastBlock().textList();
    QVERIFY(roman);
    QTextListFormat fromThree = roman->format();
    rtf::setListStart(fromThree, 3);
    fromThree.setNumberSuffix(QStringLiteral(")"));
    roman->setFormat(fromThree);
    // The expected descriptions are taken after that change, so they include the start of 3.
    const QStringList expected = listdescription::describeLists(document);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("lists.rtf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rtf::RtfWriter::toRtf(document));
    file.close();
    // soffice saves the file as RTF again, into out/lists.rtf.
    const QByteArray saved = convert(soffice, dir, file.fileName(), "rtf");
    QVERIFY(!saved.isEmpty());
    QTextDocument back;
    QVERIFY(rtf::RtfReader::read(saved, back).ok());
    QStringList found = listdescription::describeLists(back);
    if (found.size() == expected.size() + 1 && found.last() == "- ")
        found.removeLast(); // the suite ends the text with a paragraph mark
    QCOMPARE(found, expected);
    QTextBlock last = back.lastBlock();
    // Walks back past any trailing paragraphs outside a list to the last list item, whose suffix
    // is checked on its own.
    while (!last.textList() && last.previous().isValid())
        last = last.previous();
    QVERIFY(last.textList());
    QCOMPARE(last.textList()->format().numberSuffix(), QStringLiteral(")"));
}

QTEST_MAIN(TestRtfLibreOffice)
#include "test_rtf_libreoffice.moc"
