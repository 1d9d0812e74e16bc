#include "documents/editor/core/BodySize.h"
#include "documents/editor/core/ContentTransfer.h"
#include "documents/editor/core/PageTextBytes.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace documents;

Q_DECLARE_METATYPE(documents::BodySize)
Q_DECLARE_METATYPE(std::optional<documents::BodyRefusal::Limit>)

namespace {

constexpr double Width = 600;

QFont faceOfSize(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

QString lines(const QString& line, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += line.arg(i) + u'\n';
    return text;
}

// A body as the editor holds it: `text` in `font`, wrapped at the width.
void fill(QTextDocument& body, const QString& text, const QFont& font)
{
    body.setDefaultFont(font);
    body.setTextWidth(Width);
    body.setPlainText(text);
}

} // namespace

class TestBodySize final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt's layout never ends once a body is taller than 2^23 pixels, so the height that keeps a body below it must
    // never come out short of the height Qt lays the body out to; nor so high that ordinary bodies are refused.
    void theHeightIsNeverShort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QFont>("font");
        const QFont plain = faceOfSize(12);
        QTest::newRow("English lines") << lines(QStringLiteral("Line %1 of the notes: the quick brown fox."), 300)
                                       << plain;
        QTest::newRow("Chinese lines, in a fallback face")
            << lines(QStringLiteral("第 %1 行：数据库中的文档管理程序，全文检索和分类目录。"), 300) << plain;
        QTest::newRow("empty lines") << QString(2000, u'\n') << plain;
        QTest::newRow("one long paragraph, wrapped")
            << QStringLiteral("Words of a paragraph that goes on. ").repeated(2000) << plain;
        QTest::newRow("Chinese paragraph, wrapped") << QStringLiteral("中文段落很长的文字内容").repeated(2000) << plain;
        QTest::newRow("tabs") << QString(3000, u'\t') << plain;
        QTest::newRow("large letters") << lines(QStringLiteral("Line %1"), 200) << faceOfSize(120);
        QTest::newRow("Windows line ends") << QStringLiteral("a line\r\n").repeated(500) << plain;
    }

    void theHeightIsNeverShort()
    {
        QFETCH(QString, text);
        QFETCH(QFont, font);
        QTextDocument body;
        fill(body, text, font);
        const double laidOut = body.documentLayout()->documentSize().height();
        const double wrapped = Width - 2 * body.documentMargin();

        const double ofText = sizeOfText(text, font, wrapped).height;
        const double ofBody = sizeOfBody(body).height;
        QVERIFY2(ofText >= laidOut, qPrintable(QStringLiteral("%1 < %2").arg(ofText).arg(laidOut)));
        QVERIFY2(ofBody >= laidOut, qPrintable(QStringLiteral("%1 < %2").arg(ofBody).arg(laidOut)));
        QVERIFY2(ofText <= 2.5 * laidOut, qPrintable(QStringLiteral("%1 > 2.5 * %2").arg(ofText).arg(laidOut)));
        QVERIFY2(ofBody <= 2.5 * laidOut, qPrintable(QStringLiteral("%1 > 2.5 * %2").arg(ofBody).arg(laidOut)));
    }

    // Text is counted as the store keeps it: UTF-8, a line feed between paragraphs.
    void bytesAndParagraphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("longest");
        QTest::newRow("ASCII") << QStringLiteral("abc") << qint64(3) << qint64(3);
        QTest::newRow("Chinese") << QStringLiteral("中文") << qint64(6) << qint64(2);
        QTest::newRow("beyond the first plane") << QStringLiteral("a\U0001F600") << qint64(5) << qint64(3);
        QTest::newRow("Windows line ends") << QStringLiteral("ab\r\ncde\r\n") << qint64(7) << qint64(3);
        QTest::newRow("old Mac line ends") << QStringLiteral("ab\rcde") << qint64(6) << qint64(3);
    }

    void bytesAndParagraphs()
    {
        QFETCH(QString, text);
        QFETCH(qint64, bytes);
        QFETCH(qint64, longest);
        const BodySize size = sizeOfText(text, QFont(), 0);
        QCOMPARE(size.bytes, bytes);
        QCOMPARE(size.longestParagraph, longest);
        QTextDocument body;
        QTextCursor(&body).insertText(text);
        QCOMPARE(sizeOfBody(body).bytes, bytes);
        QCOMPARE(sizeOfBody(body).longestParagraph, longest);
    }

    // The body with the text in place of the selection: the selection's bytes go, the text's first and last lines
    // join the paragraphs around it.
    void afterInsert()
    {
        QTextDocument body;
        QTextCursor(&body).insertText(QStringLiteral("alpha beta\ngamma"));
        QTextCursor cursor(&body);
        cursor.setPosition(6);
        cursor.setPosition(13, QTextCursor::KeepAnchor);
        const BodySize size = sizeAfterInsert(cursor, QStringLiteral("中文\nxyz"));
        // "alpha 中文" and "xyzmma".
        QCOMPARE(size.bytes, qint64(6 + 6 + 1 + 6));
        QCOMPARE(size.longestParagraph, qint64(10));
        const BodySize joined = sizeAfterInsert(cursor, QString(600000, u'x'));
        QCOMPARE(joined.longestParagraph, qint64(600009));
    }

    // A page's text found without reading the page: never more than Qt reads of it, and not much less.
    void pageTextIsNeverOverstated_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("paragraphs") << QStringLiteral("<p>alpha</p><p>beta</p>") << qint64(9);
        QTest::newRow("laid out with blanks")
            << QStringLiteral(
                   "<html>\n  <body>\n    <p>\n      alpha  beta\n    </p>\n    <p>gamma</p>\n  </body>\n</html>\n")
            << qint64(15);
        QTest::newRow("what is not shown")
            << QStringLiteral("<!DOCTYPE html><?xml version=\"1.0\"?><html><head><title>Title</title>"
                              "<style>p { color: red }</style><script>var a = '<p>';</script></head>"
                              "<body><!-- a <p>note</p> --><p>shown</p></body></html>")
            << qint64(5);
        QTest::newRow("references and Chinese") << QStringLiteral("<p>a&amp;b &#20013;中</p>") << qint64(8);
        QTest::newRow("inline tags") << QStringLiteral("<p>one <b>two</b> <i>three</i></p>") << qint64(13);
        QTest::newRow("a comment never closed") << QStringLiteral("<p>text</p><!-- and the rest") << qint64(4);
        // What Qt shows none or less of, for all that a browser would show it.
        QTest::newRow("text in the head") << QStringLiteral("<head>not shown</head><p>shown</p>") << qint64(5);
        QTest::newRow("after a link") << QStringLiteral("<p>one</p><link rel=x>hidden<p>hidden</p>") << qint64(3);
        QTest::newRow("between a table's cells")
            << QStringLiteral("<table>rows<tr>cells<td>a</td></tr></table>") << qint64(1);
        // Qt drops the text of a table and of its rows up to the next tag that opens or closes an element; the rest
        // of a table shows, and what follows it.
        QTest::newRow("after a table") << QStringLiteral("<table><tr><td>a</td><td>b</td></tr></table><p>after</p>")
                                       << qint64(7);
        QTest::newRow("around a table's cells")
            << QStringLiteral("<table>x</b><!-- c -->y<tr> z <td>a</td>b</tr>c</table>d") << qint64(4);
        QTest::newRow("blanks before a bang") << QStringLiteral("a< !-- b -->c") << qint64(2);
        QTest::newRow("a less-than sign in text") << QStringLiteral("x < y and y > z") << qint64(2);
        QTest::newRow("quotes where a name is") << QStringLiteral("<p \"a>b\">x</p>") << qint64(1);
        QTest::newRow("a quote escaped") << QStringLiteral("<p title='it\\'s>so'>x</p>") << qint64(1);
        QTest::newRow("a title in a title") << QStringLiteral("<title><title></title>hidden</title>x") << qint64(0);
        QTest::newRow("NUL characters") << QStringLiteral("a") + QString(20, QChar(0)) + u'b' << qint64(2);
        QTest::newRow("wide blanks") << QStringLiteral("a") + QString(20, QChar(0x3000)) + u'b' << qint64(3);
        QTest::newRow("references to blanks") << QStringLiteral("<p>&#32;&#32;x&#10;&#10;y</p>") << qint64(3);
        // Preformatted text keeps its blanks as they are: Qt drops a carriage return there, and the paste a form feed
        // or a vertical tab.
        QTest::newRow("blanks that preformatted text loses")
            << QStringLiteral("<pre>a\rb\fc\vd&#13;e</pre>") << qint64(5);
        // The paste drops control characters, and the marks of objects.
        QTest::newRow("references to characters the paste drops")
            << QStringLiteral("<p>one&#0;two&#1;three&#xFFFC;four</p>") << qint64(15);
        QTest::newRow("ampersands with no reference") << QStringLiteral("a=1&b=2&&c;") << qint64(9);
        // Qt reads a reference of at most eight characters before its ';', and shows a longer one as it is; a number
        // is read up to a NUL in it.
        QTest::newRow("a reference one character too long") << QStringLiteral("&#00000065;") << qint64(11);
        QTest::newRow("a reference one character too long, a NUL in it")
            << QStringLiteral("&#x+e") + QString(2, QChar(0)) + QStringLiteral("a</;&") + QString(2, QChar(0xFFFD))
            << qint64(6);
    }
    void pageTextIsNeverOverstated()
    {
        QFETCH(QString, html);
        QFETCH(qint64, bytes);
        QCOMPARE(pageTextBytes(html), bytes);
        QTextDocument page;
        page.setHtml(html);
        QVERIFY2(bytes <= sizeOfBody(page).bytes, qPrintable(page.toPlainText()));
        QTextDocument pasted;
        readStorable(html, {}, pasted);
        QVERIFY2(bytes <= sizeOfBody(pasted).bytes, qPrintable(pasted.toPlainText()));
    }

    // Pages put together at random from pieces that Qt reads in its own way: the measure never comes to more than Qt
    // reads of any of them, nor than that reading comes to through the rich text a paste carries it in, which drops
    // some characters. (The paste's rewrites of the page before Qt reads it never change its text; their tests hold
    // them to that.)
    void pageTextNeverExceedsWhatQtReads()
    {
        const QStringList pieces = {
            QStringLiteral("word"),
            QStringLiteral("中文"),
            QStringLiteral(" "),
            QStringLiteral("\n  "),
            QString(3, QChar(0x3000)),
            QString(2, QChar(0)),
            QStringLiteral("\t"),
            QStringLiteral("\r"),
            QStringLiteral("\f"),
            QStringLiteral("&#11;"),
            QStringLiteral("&amp;"),
            QStringLiteral("&nbsp;"),
            QStringLiteral("&emsp;"),
            QStringLiteral("&#32;"),
            QStringLiteral("&#x4e2d;"),
            QStringLiteral("&#0;"),
            QStringLiteral("&#+65;"),
            QStringLiteral("&a=1&"),
            QStringLiteral("&;"),
            QStringLiteral("&unknown;"),
            QStringLiteral("&amp"),
            QStringLiteral("<p>"),
            QStringLiteral("</p>"),
            QStringLiteral("<b>"),
            QStringLiteral("</b>"),
            QStringLiteral("<br>"),
            QStringLiteral("<div>"),
            QStringLiteral("</div>"),
            QStringLiteral("<head>"),
            QStringLiteral("</head>"),
            QStringLiteral("<body>"),
            QStringLiteral("</body>"),
            QStringLiteral("<title>"),
            QStringLiteral("</title>"),
            QStringLiteral("<link rel=x>"),
            QStringLiteral("</link>"),
            QStringLiteral("<link/>"),
            QStringLiteral("<meta charset=x>"),
            QStringLiteral("<style>"),
            QStringLiteral("</style>"),
            QStringLiteral("<script>"),
            QStringLiteral("</script>"),
            QStringLiteral("<table>"),
            QStringLiteral("</table>"),
            QStringLiteral("<tr>"),
            QStringLiteral("</tr>"),
            QStringLiteral("<td>"),
            QStringLiteral("</td>"),
            QStringLiteral("<th>"),
            QStringLiteral("</th>"),
            QStringLiteral("<tbody>"),
            QStringLiteral("</tbody>"),
            QStringLiteral("<thead>"),
            QStringLiteral("<caption>"),
            QStringLiteral("</caption>"),
            QStringLiteral("<table/>"),
            QStringLiteral("<dl><dt>"),
            QStringLiteral("<dd>"),
            QStringLiteral("</dl>"),
            QStringLiteral("<i>"),
            QStringLiteral("</i>"),
            QStringLiteral("&#1;"),
            QStringLiteral("&#xFFFC;"),
            QStringLiteral("<ul><li>"),
            QStringLiteral("</li>"),
            QStringLiteral("<pre>"),
            QStringLiteral("</pre>"),
            QStringLiteral("<img src=x>"),
            QStringLiteral("<hr>"),
            QStringLiteral("<!-- c -->"),
            QStringLiteral("< !-- c -->"),
            QStringLiteral("<!x>"),
            QStringLiteral("<?x?>"),
            QStringLiteral("<"),
            QStringLiteral(">"),
            QStringLiteral("< "),
            QStringLiteral("</ "),
            QStringLiteral("<p title=\"a>b\">"),
            QStringLiteral("<p title='a\\'>b'>"),
            QStringLiteral("<p \"x>y\">"),
            QStringLiteral("<\"title\">"),
            QStringLiteral("<span a=b/c>"),
            QStringLiteral("<p/>"),
            QStringLiteral("<title/>"),
            QStringLiteral("<font x='>'>"),
            QStringLiteral("\"'"),
            QStringLiteral("<html>"),
            QStringLiteral("</html>"),
            QStringLiteral("<unknown>"),
            QStringLiteral("</unknown>"),
            QStringLiteral("<p style=\"white-space: pre\">"),
            QStringLiteral("\u2029"),
            QStringLiteral("\u2028"),
            QStringLiteral("\xa0"),
            QStringLiteral("\U0001F600"),
        };
        QRandomGenerator random(20261217);
        for (int page = 0; page < 4000; ++page) {
            QString html;
            const int count = random.bounded(1, 24);
            for (int i = 0; i < count; ++i)
                html += pieces.at(random.bounded(pieces.size()));
            QTextDocument read;
            read.setHtml(html);
            QTextDocument pasted;
            QVERIFY(rtf::RtfReader::read(rtf::RtfWriter::write(read), pasted).ok());
            const qint64 measured = pageTextBytes(html);
            const qint64 shown = std::min(sizeOfBody(read).bytes, sizeOfBody(pasted).bytes);
            if (measured > shown)
                QFAIL(qPrintable(QStringLiteral("%1 > %2 bytes of %3").arg(measured).arg(shown).arg(html)));
        }
    }

    // Rich text from the clipboard or a file is measured as the reader reads it, which turns no "</P>" into a line
    // break as a stored body's does.
    void richTextIsMeasuredAsRead_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("\"</P>\" as text") << QByteArray("{\\rtf1 a</P>b}") << qint64(6);
        QTest::newRow("\"</P>\" among the characters a \\u skips")
            << QByteArray("{\\rtf1 \\uc5\\u-?</P>\\u\\8 abc}") << qint64(1);
    }
    void richTextIsMeasuredAsRead()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(qint64, bytes);
        QTextDocument read;
        QVERIFY(rtf::RtfReader::read(rtf, read).ok());
        QCOMPARE(sizeOfBody(read).bytes, bytes);
        QCOMPARE(richTextBytes(rtf), bytes);
    }

    // Rich text with raw 8-bit text in the code pages it declares, put together at random: never measured to more than
    // it is read to, nor to much less.
    void richTextNeverExceedsWhatIsRead_data()
    {
        QTest::addColumn<int>("codePage");
        for (const int codePage : {1252, 1251, 1253, 936, 950, 932, 949})
            QTest::newRow(qPrintable(QString::number(codePage))) << codePage;
    }
    void richTextNeverExceedsWhatIsRead()
    {
        QFETCH(int, codePage);
        QRandomGenerator random(codePage);
        for (int text = 0; text < 200; ++text) {
            QByteArray rtf = "{\\rtf1\\ansi\\ansicpg" + QByteArray::number(codePage) +
                             "{\\fonttbl{\\f0 A;}{\\f1\\fcharset134 B;}{\\f2\\fcharset0 C;}}\\f0 ";
            for (int piece = random.bounded(1, 40); piece > 0; --piece) {
                switch (random.bounded(6)) {
                case 0:
                    for (int i = random.bounded(1, 12); i > 0; --i)
                        rtf += char(random.bounded(0x80, 0x100));
                    break;
                case 1: rtf += "\\'" + QByteArray::number(random.bounded(0x80, 0x100), 16) + ' '; break;
                case 2: rtf += "words "; break;
                case 3: rtf += "\\par "; break;
                case 4: rtf += random.bounded(2) ? "{\\f1 \xd6\xd0}" : "{\\f2 \xe9}"; break;
                default: rtf += "\\u20013?"; break;
                }
            }
            rtf += '}';
            QTextDocument read;
            QVERIFY(rtf::RtfReader::read(rtf, read).ok());
            const qint64 measured = richTextBytes(rtf);
            const qint64 readBytes = sizeOfBody(read).bytes;
            QVERIFY2(
                measured <= readBytes,
                qPrintable(
                    QStringLiteral("%1 > %2 bytes of %3").arg(measured).arg(readBytes).arg(QString::fromLatin1(rtf))));
            // Paragraphs are all it leaves out.
            QVERIFY(measured + read.blockCount() >= readBytes);
        }
    }

    void refusals_data()
    {
        QTest::addColumn<BodySize>("size");
        QTest::addColumn<std::optional<BodyRefusal::Limit>>("limit");
        QTest::addColumn<qint64>("allowed");
        using L = std::optional<BodyRefusal::Limit>;
        QTest::newRow("within") << BodySize{bodylimits::MaxBytes, 1000, 1000} << L() << qint64(0);
        QTest::newRow("a byte too many") << BodySize{bodylimits::MaxBytes + 1, 1000, 1000} << L(BodyRefusal::Bytes)
                                         << bodylimits::MaxBytes;
        QTest::newRow("too tall") << BodySize{1000, bodylimits::MaxHeight + 1, 1000} << L(BodyRefusal::Lines)
                                  << qint64(-1);
        QTest::newRow("a paragraph too long") << BodySize{1000, 1000, bodylimits::MaxParagraph + 1}
                                              << L(BodyRefusal::Paragraph) << bodylimits::MaxParagraph;
        QTest::newRow("bytes are said first")
            << BodySize{bodylimits::MaxBytes + 1, bodylimits::MaxHeight + 1, bodylimits::MaxParagraph + 1}
            << L(BodyRefusal::Bytes) << bodylimits::MaxBytes;
    }

    void refusals()
    {
        QFETCH(BodySize, size);
        QFETCH(std::optional<BodyRefusal::Limit>, limit);
        QFETCH(qint64, allowed);
        const std::optional<BodyRefusal> refusal = refusalOf(size, QFont());
        QCOMPARE(refusal.has_value(), limit.has_value());
        if (!refusal)
            return;
        QCOMPARE(refusal->limit, *limit);
        QVERIFY(refusal->size > refusal->allowed);
        if (allowed >= 0)
            QCOMPARE(refusal->allowed, allowed);
    }
};

QTEST_MAIN(TestBodySize)
#include "test_body_size.moc"
