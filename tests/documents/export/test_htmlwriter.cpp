#include "documents/export/HtmlWriter.h"
#include "platform/rtf/ListDescription.h"

#include <QImage>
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
    void picturesGoToTheFolderOnce();
    void pictureWithoutDataIsLeftOut();

private:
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
    cursor.insertText(QStringLiteral("粗体 <b>&"), bold);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertText("point");
    // A numbered list that counts from 3, as the editor shows it.
    listdescription::insertList(cursor, QTextListFormat::ListDecimal, 3, {"third"});

    const QString html = QString::fromUtf8(HtmlWriter::write(document, "p_files").html);
    QVERIFY(html.contains("<meta charset=\"utf-8\""));
    QVERIFY(html.contains(QRegularExpression(QStringLiteral("font-weight:700;\">粗体 &lt;b&gt;&amp;</span>"))));
    QVERIFY(html.contains(QRegularExpression("<ul[^>]*>\\s*<li[^>]*>point</li>")));
    QVERIFY2(html.contains(QRegularExpression("<ol start=\"3\"[^>]*>\\s*<li[^>]*>third</li>")), qPrintable(html));
}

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
    QCOMPARE(QImage::fromData(page.pictures.at(0).png).pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(QImage::fromData(page.pictures.at(1).png).pixelColor(0, 0), QColor(Qt::blue));

    const QString html = QString::fromUtf8(page.html);
    QCOMPARE(html.count("<img src=\"" + href + "\" width=\"16\" height=\"12\""), 2);
    QCOMPARE(html.count("_files/image2.png\""), 1);
    QVERIFY(!html.contains("rtfimage"));
    // The document itself is left as it was.
    QVERIFY(document.toHtml().contains("rtfimage:1"));
}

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

QTEST_MAIN(TestHtmlWriter)
#include "test_htmlwriter.moc"
