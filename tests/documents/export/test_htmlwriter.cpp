/*
 * Checks that HtmlWriter::write turns a QTextDocument into an HtmlPage: UTF-8 HTML plus a list of
 * picture files, each with a path inside the given folder name, an href that the img tags use, its
 * bytes and a MIME type. The tests build documents either directly with QTextCursor or by reading
 * RTF bodies through RtfReader, and then search the HTML with plain strings and regular
 * expressions. They cover escaped text and list markup, counter styles for number prefixes and
 * suffixes, one file for a picture shown several times, pictures without data, stored JPEG and PNG
 * bytes, phone photos turned upright, and a paragraph of many pictures.
 */
#include "documents/export/HtmlWriter.h"
#include "platform/pictures/PhotoOrientation.h"
#include "platform/rtf/ListDescription.h"
#include "platform/rtf/RtfReader.h"
#include "support/pictures/PhonePhotos.h"
#include "support/pictures/TestPictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QtTest>

using docexport::HtmlPage;
using docexport::HtmlWriter;

class TestHtmlWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textFormattingAndLists();
    void numberTextsForBrowsers_data();
    void numberTextsForBrowsers();
    void picturesGoToTheFolderOnce();
    void pictureWithoutDataIsLeftOut();
    void storedPicturesKeepTheirBytes_data();
    void storedPicturesKeepTheirBytes();
    void phonePhotosStandUprightInThePage_data();
    void phonePhotosStandUprightInThePage();
    void twentyThousandPicturesInOneParagraph();

private:
    // Registers an 8 by 6 image of a single colour as an image resource under the given name, and
    // returns a format that shows it at 16 by 12. Because the two sizes differ, a test can tell
    // that the img tags take the format's size rather than the pixel size.
    static QTextImageFormat picture(QTextDocument& document, const QString& name, const QColor& colour)
    {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(colour);
        document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat format;
        format.setName(name);
        format.setWidth(16);
        format.setHeight(12);
        return format;
    }
};

void TestHtmlWriter::textFormattingAndLists()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("plain ");
    // The bold run holds Chinese characters along with "<", ">" and "&", so a single check covers
    // both UTF-8 output and escaping.
    cursor.insertText(QStringLiteral("粗体 <b>&"), bold);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertText("point");
    // A numbered list that counts from 3, as the editor shows it.
    listdescription::insertList(cursor, QTextListFormat::ListDecimal, 3, {"third"});

    const QString html = QString::fromUtf8(HtmlWriter::write(document, "p_files").html);
    QVERIFY(html.contains("<meta charset=\"utf-8\""));
    // The pattern requires bold to be written as weight 700 in the span's style, and the three
    // characters to appear as entities.
    QVERIFY(html.contains(QRegularExpression(QStringLiteral("font-weight:700;\">粗体 &lt;b&gt;&amp;</span>"))));
    QVERIFY(html.contains(QRegularExpression("<ul[^>]*>\\s*<li[^>]*>point</li>")));
    QVERIFY2(html.contains(QRegularExpression("<ol start=\"3\"[^>]*>\\s*<li[^>]*>third</li>")), qPrintable(html));
}

// Browsers know nothing of Qt's properties for the text around a list's numbers; the page gives such a list a
// counter style they draw, which goes on from the list's start. "-" where the list needs none.
void TestHtmlWriter::numberTextsForBrowsers_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("prefix"); // null: the format has none
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("counterStyle");
    // A null prefix leaves the format's own prefix in place, which comes out as an empty prefix.
    // In every row that gets a rule, the written suffix is the list's suffix followed by one
    // space, so ")" becomes ") ".
    QTest::newRow("i)") << int(QTextListFormat::ListLowerRoman) << QString() << ")"
                        << "system: extends lower-roman; prefix: \"\"; suffix: \") \";";
    QTest::newRow("(1)") << int(QTextListFormat::ListDecimal) << "("
                         << ")"
                         << "system: extends decimal; prefix: \"(\"; suffix: \") \";";
    QTest::newRow("A without a suffix") << int(QTextListFormat::ListUpperAlpha) << QString() << ""
                                        << "system: extends upper-alpha; prefix: \"\"; suffix: \" \";";
    QTest::newRow("quotes, backslashes and a closing tag")
        << int(QTextListFormat::ListUpperRoman) << "\"\\"
        << "</style>\n"
        << "system: extends upper-roman; prefix: \"\\\"\\\\\"; suffix: \"\\3c /style>\\a  \";";
    // An empty prefix with a "." suffix on decimals, and a bullet list, both expect no
    // list-style-type on the tag and no @counter-style anywhere in the page.
    QTest::newRow("1.") << int(QTextListFormat::ListDecimal) << ""
                        << "."
                        << "-";
    QTest::newRow("bullets") << int(QTextListFormat::ListDisc) << "("
                             << ")"
                             << "-";
}

// Puts a list that counts from 3 after an intro paragraph, sets its prefix and suffix, and then
// finds the list's tag just before its "third" item. Numbered lists must carry start="3". When a
// rule is expected, the tag's list-style-type names it, a rule of that name must come before
// "</head>", and the trimmed text between its braces must equal the row's declarations.
void TestHtmlWriter::numberTextsForBrowsers()
{
    QFETCH(int, style);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QString, counterStyle);
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("intro");
    QTextList* list = listdescription::insertList(cursor, QTextListFormat::Style(style), 3, {"third", "fourth"});
    QTextListFormat format = list->format();
    if (!prefix.isNull())
        format.setNumberPrefix(prefix);
    format.setNumberSuffix(suffix);
    list->setFormat(format);

    const QString html = QString::fromUtf8(HtmlWriter::write(document, "p_files").html);
    const QRegularExpressionMatch tag = QRegularExpression("<([ou]l)\\b([^>]*)>\\s*<li[^>]*>third</li>").match(html);
    QVERIFY2(tag.hasMatch(), qPrintable(html));
    if (style != QTextListFormat::ListDisc)
        QVERIFY2(tag.captured(2).contains(" start=\"3\""), qPrintable(tag.captured(0)));
    const QRegularExpressionMatch type = QRegularExpression("list-style-type: ([\\w-]+);").match(tag.captured(2));
    if (counterStyle == "-") {
        QVERIFY2(!type.hasMatch(), qPrintable(tag.captured(0)));
        QVERIFY(!html.contains("@counter-style"));
        return;
    }
    QVERIFY2(type.hasMatch(), qPrintable(tag.captured(0)));
    const qsizetype rule = html.indexOf("@counter-style " + type.captured(1) + " {");
    // rule > 0 together with rule before "</head>" places the rule in the page's head rather than
    // in its body.
    QVERIFY2(rule > 0 && rule < html.indexOf("</head>"), qPrintable(html));
    const qsizetype from = html.indexOf('{', rule) + 1;
    QCOMPARE(html.mid(from, html.indexOf('}', from) - from).trimmed(), counterStyle);
}

// Red appears twice and blue once inside a table cell, and the page must hold exactly two files:
// red as image1, blue as image2. The path keeps the folder name's Chinese characters and blank as
// they are, while the href percent-encodes them as UTF-8. Both red img tags carry the format's 16
// by 12, not the 8 by 6 pixels.
void TestHtmlWriter::picturesGoToTheFolderOnce()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    const QTextImageFormat red = picture(document, "rtfimage:1", Qt::red);
    const QTextImageFormat blue = picture(document, "rtfimage:2", Qt::blue);
    cursor.insertImage(red);
    cursor.insertText(" text ");
    cursor.insertImage(red);
    QTextTable* table = cursor.insertTable(1, 1);
    table->cellAt(0, 0).firstCursorPosition().insertImage(blue);

    const HtmlPage page = HtmlWriter::write(document, QStringLiteral("季度 报告_files"));
    QCOMPARE(page.pictures.size(), 2);
    QCOMPARE(page.pictures.at(0).path, QStringLiteral("季度 报告_files/image1.png"));
    const QString href = "%E5%AD%A3%E5%BA%A6%20%E6%8A%A5%E5%91%8A_files/image1.png";
    QCOMPARE(page.pictures.at(0).href, href);
    QCOMPARE(QImage::fromData(page.pictures.at(0).bytes).pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(QImage::fromData(page.pictures.at(1).bytes).pixelColor(0, 0), QColor(Qt::blue));

    const QString html = QString::fromUtf8(page.html);
    QCOMPARE(html.count("<img src=\"" + href + "\" width=\"16\" height=\"12\""), 2);
    QCOMPARE(html.count("_files/image2.png\""), 1);
    // The writer must not change the document: the resource names are absent from the page but
    // still present in the document's own HTML.
    QVERIFY(!html.contains("rtfimage"));
    // The document itself is left as it was.
    QVERIFY(document.toHtml().contains("rtfimage:1"));
}

// A format naming a resource the document does not hold yields no file and no img tag, and the
// text on either side joins with nothing between.
void TestHtmlWriter::pictureWithoutDataIsLeftOut()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("before");
    QTextImageFormat lost;
    lost.setName("rtfimage:9");
    cursor.insertImage(lost);
    cursor.insertText("after");

    const HtmlPage page = HtmlWriter::write(document, "p_files");
    QVERIFY(page.pictures.isEmpty());
    const QString html = QString::fromUtf8(page.html);
    QVERIFY(!html.contains("<img"));
    QVERIFY(html.contains("beforeafter"));
}

// A body's pictures as the reader keeps them: a photo goes out as the very JPEG it came in, a PNG as its PNG.
void TestHtmlWriter::storedPicturesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("type");
    const QImage photo = photoLikePicture(64, 48);
    QTest::newRow("JPEG") << QByteArray("jpegblip") << encodedPicture(photo, "jpeg") << "image1.jpg"
                          << QByteArray("image/jpeg");
    // Not as Qt would write it again: uncompressed.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(100);
    QVERIFY(writer.write(photo));
    // This check confirms the row is meaningful: if Qt's own PNG encoding gave these same bytes, a
    // writer that encoded the picture again would still pass.
    QVERIFY(png != encodedPicture(photo, "png"));
    QTest::newRow("PNG") << QByteArray("pngblip") << png << "image1.png" << QByteArray("image/png");
}

// The body holds the same bytes twice, the first with a goal size of 960 by 720 twips and the
// second with none. At 1440 twips per inch and 96 pixels per inch, 960 twips is 64 pixels and 720
// is 48. For each link kind, the page must hold one file with the original bytes and MIME type.
// Folder links use the path; ContentId links use "cid:", the file name and "@export".
void TestHtmlWriter::storedPicturesKeepTheirBytes()
{
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, file);
    QFETCH(QByteArray, type);
    QTextDocument document;
    const QByteArray body = "{\\rtf1 before{\\pict\\" + kind + "\\picwgoal960\\pichgoal720 " + bytes.toHex() +
                            "}after{\\pict\\" + kind + " " + bytes.toHex() + "}}";
    QVERIFY(rtf::RtfReader::read(body, document).ok());
    QCOMPARE(pictureNames(document).size(), 2);

    for (const auto links : {HtmlWriter::PictureLinks::Folder, HtmlWriter::PictureLinks::ContentId}) {
        const HtmlPage page = HtmlWriter::write(document, "p_files", links);
        // One picture in two places is one file, linked from both.
        QCOMPARE(page.pictures.size(), 1);
        QCOMPARE(page.pictures.first().path, "p_files/" + file);
        QCOMPARE(page.pictures.first().bytes, bytes);
        QCOMPARE(page.pictures.first().type, type);
        const QString href =
            links == HtmlWriter::PictureLinks::Folder ? QString("p_files/" + file) : QString("cid:" + file + "@export");
        QCOMPARE(page.pictures.first().href, href);
        QCOMPARE(QString::fromUtf8(page.html).count("<img src=\"" + href + "\""), 2);
        QVERIFY(QString::fromUtf8(page.html).contains("<img src=\"" + page.pictures.at(0).href +
                                                      "\" width=\"64\" height=\"48\""));
    }
}

// A phone's photo has its upright size in the page. Browsers turn it by its tag, and are given its own bytes;
// a reader that does not is given a JPEG of its upright pixels.
void TestHtmlWriter::phonePhotosStandUprightInThePage_data()
{
    // The tag handling is stored as an int in the data table and cast back to PhotoTags in the
    // test.
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QByteArray>("box"); // as the body gives it
    QTest::addColumn<int>("tags");
    using Tags = docexport::PictureFiles::PhotoTags;
    // Each of these orientation values is paired with each tag handling, with no box, so the
    // reader sets the size.
    for (const int orientation : {3, 6, 8}) {
        for (const Tags tags : {Tags::Followed, Tags::Ignored}) {
            const char* reader = tags == Tags::Followed ? "for browsers" : "for readers that do not turn it";
            QTest::newRow(qPrintable(QStringLiteral("tagged %1, %2").arg(orientation).arg(reader)))
                << orientation << QByteArray() << int(tags);
        }
    }
    // As a body written before photos were turned keeps it.
    QTest::newRow("tagged 6, a box of the stored shape")
        << 6 << QByteArray("\\picwgoal1440\\pichgoal960") << int(Tags::Followed);
}

// The upright picture is 64 by 96, and every row expects that size in the img tag. With Followed,
// the file is the JPEG's own bytes. With Ignored, it is a new JPEG whose orientation reads 1 and
// whose pixels match the upright picture, compared by sameQuarters.
void TestHtmlWriter::phonePhotosStandUprightInThePage()
{
    QFETCH(int, orientation);
    QFETCH(QByteArray, box);
    QFETCH(int, tags);
    const QImage upright = phone::quarters(QSize(64, 96));
    const QByteArray jpeg = phone::photo(upright, orientation);
    QTextDocument document;
    QVERIFY(rtf::RtfReader::read("{\\rtf1 photo{\\pict\\jpegblip" + box + " " + jpeg.toHex() + "}}", document).ok());

    const HtmlPage page = HtmlWriter::write(document, "p_files", HtmlWriter::PictureLinks::Folder,
                                            docexport::PictureFiles::PhotoTags(tags));
    QCOMPARE(page.pictures.size(), 1);
    QVERIFY2(QString::fromUtf8(page.html).contains("<img src=\"p_files/image1.jpg\" width=\"64\" height=\"96\""),
             page.html.constData());
    const QByteArray file = page.pictures.first().bytes;
    QCOMPARE(page.pictures.first().type, QByteArray("image/jpeg"));
    if (docexport::PictureFiles::PhotoTags(tags) == docexport::PictureFiles::PhotoTags::Followed) {
        QCOMPARE(file, jpeg);
    } else {
        QCOMPARE(pictures::PhotoOrientation::of(file), 1);
        QVERIFY(phone::sameQuarters(QImage::fromData(file), upright));
    }
}

// A body of 20,000 different small pictures in one paragraph: every one of them is in the page, linked to its own file.
void TestHtmlWriter::twentyThousandPicturesInOneParagraph()
{
    constexpr int count = 20000;
    QByteArray body("{\\rtf1 start");
    QByteArray png;
    QImage pixel(1, 1, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        // Each another picture: one picture in many places is one file.
        pixel.setPixel(0, 0, qRgb(i & 0xff, i >> 8 & 0xff, 0x80));
        // png keeps the last picture's hex after the loop, so the last file's bytes can be
        // compared with it.
        png = encodedPicture(pixel, "png").toHex();
        body += "{\\pict\\pngblip " + png + "}";
    }
    body += "end}";
    QTextDocument document;
    QVERIFY(rtf::RtfReader::read(body, document).ok());
    // A single block shows that the reader kept all 20,000 pictures in one paragraph.
    QCOMPARE(document.blockCount(), 1);

    const HtmlPage page = HtmlWriter::write(document, "p_files");
    QCOMPARE(page.pictures.size(), count);
    QCOMPARE(page.pictures.last().path, QStringLiteral("p_files/image%1.png").arg(count));
    QCOMPARE(page.pictures.last().bytes, QByteArray::fromHex(png));
    const QString html = QString::fromUtf8(page.html);
    // Every img tag must point into the folder, the numbering must reach image20000, the first
    // picture must directly follow "start" and the last must directly precede "end", so none are
    // lost at either end.
    QCOMPARE(html.count("<img "), count);
    QCOMPARE(html.count("<img src=\"p_files/image"), count);
    QVERIFY(html.contains("<img src=\"p_files/image20000.png\""));
    QVERIFY(html.contains(QRegularExpression("start<img src=\"p_files/image1.png\"[^>]*>")));
    QVERIFY(html.contains(QRegularExpression("<img src=\"p_files/image20000.png\"[^>]*>end")));
}

QTEST_MAIN(TestHtmlWriter)
#include "test_htmlwriter.moc"
