/*
 * Tests rtf::pageForQt, which prepares pasted HTML for Qt's reader using a picture context, by
 * comparing it with rtf::withBlocksAsShown. Every page is read through rtf::setHtmlWithListStarts.
 * For text, the raw text of pageForQt's output must equal that of withBlocksAsShown's output. The
 * original page and withBlocksAsShown's output must also hold the same non-blank characters. These
 * checks run on hand-written malformed tags and on 3000 seeded random pages. Paragraph checks
 * compare block texts, with each picture shown as "[]". One layout test checks the height of a
 * paragraph followed by a wide photo scaled to the text width.
 */
#include "platform/rtf/HtmlBlocks.h"
#include "platform/rtf/HtmlForQt.h"
#include "platform/rtf/ListHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {

// The page as a paste gives it to Qt's reader, in a text 620 pixels wide, each picture's own size 40 x 30.
QString forQt(const QString& html)
{
    // Every page gets the same context: a 620-pixel text width, and an ownSize that ignores the
    // source it is given and always answers 40 x 30.
    rtf::PictureContext context;
    context.textWidth = 620;
    context.ownSize = [](const QString&) { return QSize(40, 30); };
    return rtf::pageForQt(html, context);
}

// The text of `html` as a paste reads it.
QString textOf(const QString& html)
{
    // toRawText, unlike toPlainText, keeps Qt's own separator characters, so a change in how
    // paragraphs or lines are parted shows up in the comparison.
    QTextDocument document;
    rtf::setHtmlWithListStarts(document, html);
    return document.toRawText();
}

// Whether `before` and `after` hold the same text, however it is parted into paragraphs, tables (whose begin and
// end Qt marks in the text) and blanks.
bool sameWords(const QString& before, const QString& after)
{
    const auto words = [](const QString& text) {
        QString out;
        for (const QChar c : text)
            if (!c.isSpace() && c != QChar(0xfdd0) && c != QChar(0xfdd1))
                out += c;
        return out;
    };
    return words(before) == words(after);
}

// The paragraphs of `html` as a paste reads it, pictures as "[]".
QStringList paragraphsOf(const QString& html)
{
    QTextDocument document;
    rtf::setHtmlWithListStarts(document, html);
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        paragraphs << block.text().replace(QChar::ObjectReplacementCharacter, QLatin1String("[]"));
    return paragraphs;
}

// A page of random pieces: words and marks, tags well and badly formed, attributes of every kind, comments,
// entities and style sheets.
QString generatedPage(QRandomGenerator& random)
{
    // Text pieces: plain and CJK words, blanks and newlines, entities both whole and broken,
    // comment openers and closers, and stray brackets and quotes.
    static const QStringList words{
        QStringLiteral("s"),       QStringLiteral("word"),  QStringLiteral(" "),     QStringLiteral("\n"),
        QStringLiteral("汉字"),    QStringLiteral("&amp;"), QStringLiteral("&lt;"),  QStringLiteral("&"),
        QStringLiteral("&#60;"),   QStringLiteral("<!--"),  QStringLiteral("-->"),   QStringLiteral("<!x>"),
        QStringLiteral("</style"), QStringLiteral("</p>"),  QStringLiteral("</h2>"), QStringLiteral("< p>"),
        QStringLiteral("<"),       QStringLiteral(">"),     QStringLiteral("'"),     QStringLiteral("\""),
        QStringLiteral("="),       QStringLiteral("a < b"), QStringLiteral("\\"),    QStringLiteral("/")};
    // Tag names: real ones in both cases, plus an unknown name and a quoted one.
    static const QStringList names{
        QStringLiteral("h1"),      QStringLiteral("h2"),        QStringLiteral("h3"),     QStringLiteral("h4"),
        QStringLiteral("h5"),      QStringLiteral("h6"),        QStringLiteral("p"),      QStringLiteral("div"),
        QStringLiteral("span"),    QStringLiteral("small"),     QStringLiteral("big"),    QStringLiteral("b"),
        QStringLiteral("img"),     QStringLiteral("IMG"),       QStringLiteral("style"),  QStringLiteral("html"),
        QStringLiteral("body"),    QStringLiteral("font"),      QStringLiteral("ul"),     QStringLiteral("ol"),
        QStringLiteral("li"),      QStringLiteral("br"),        QStringLiteral("table"),  QStringLiteral("td"),
        QStringLiteral("x"),       QStringLiteral("\"h2\""),    QStringLiteral("script"), QStringLiteral("figure"),
        QStringLiteral("section"), QStringLiteral("figcaption")};
    // What follows a name directly. Three empty entries out of fifteen make a clean name end the
    // likeliest single case.
    static const QStringList afterNames{QString(),
                                        QString(),
                                        QString(),
                                        QStringLiteral("'"),
                                        QStringLiteral("&"),
                                        QStringLiteral("é"),
                                        QStringLiteral("="),
                                        QStringLiteral("\""),
                                        QStringLiteral("<"),
                                        QStringLiteral("/"),
                                        QStringLiteral("&amp;"),
                                        QStringLiteral("1"),
                                        QStringLiteral(" "),
                                        QStringLiteral("\n"),
                                        QStringLiteral("\u00a0")};
    // Attributes: bare, empty, quoted, unquoted, unterminated, misplaced and glued to the name.
    // Some carry sizes in em, rem, keywords and !important, and some carry picture widths and
    // heights.
    static const QStringList attributes{QStringLiteral(" style"),
                                        QStringLiteral(" style="),
                                        QStringLiteral(" style=\"\""),
                                        QStringLiteral(" style=\"font-size:2em\""),
                                        QStringLiteral(" style='font: 1.2em/1.5 x'"),
                                        QStringLiteral(" style=font-size:2em"),
                                        QStringLiteral(" style=\"font: bold 1.5rem/2 serif\""),
                                        QStringLiteral(" style=\"font-size: x-large !important\""),
                                        QStringLiteral(" style=\"font-size:smaller;width:5px\""),
                                        QStringLiteral(" style=\"max-width:100%;height:auto\""),
                                        QStringLiteral(" style=\"width:10em; max-height: 20px\""),
                                        QStringLiteral(" style=\"font-size:2em"),
                                        QStringLiteral(" style='font-size:2em\\'"),
                                        QStringLiteral(" style=<"),
                                        QStringLiteral(" STYLE = 'font-size : 3rem' "),
                                        QStringLiteral(" width=3"),
                                        QStringLiteral(" width=\"50%\""),
                                        QStringLiteral(" height='2'"),
                                        QStringLiteral(" width=7/"),
                                        QStringLiteral(" class=c"),
                                        QStringLiteral(" class=\"c d\""),
                                        QStringLiteral(" id=i"),
                                        QStringLiteral(" src=\"small.png\""),
                                        QStringLiteral(" src=small.png"),
                                        QStringLiteral(" x"),
                                        QStringLiteral(" ="),
                                        QStringLiteral(" /"),
                                        QStringLiteral(" \"q\""),
                                        QStringLiteral(" 'q'"),
                                        QStringLiteral("=style=\"width:5px\""),
                                        QStringLiteral("t=\""),
                                        QStringLiteral(" a=b<c"),
                                        QStringLiteral(" a=b=c"),
                                        QStringLiteral(" a=&quot;"),
                                        QStringLiteral(" media=print")};
    // Three of the eight ends are a plain ">". The empty one leaves the tag open, so the next
    // piece runs into it.
    static const QStringList ends{
        QStringLiteral(">"), QStringLiteral(">"),  QStringLiteral(">"),  QStringLiteral("/>"),
        QString(),           QStringLiteral(">>"), QStringLiteral(" >"), QStringLiteral("/ >")};
    // Sheets set picture and text sizes through type, class and id selectors, an @media block and
    // a sheet hidden in a comment.
    static const QStringList sheets{QStringLiteral("img { width: 10px }"),
                                    QStringLiteral(".c { max-width: 50%; height: auto }"),
                                    QStringLiteral("img.c { width: 20px !important } #i { height: 5px }"),
                                    QStringLiteral("@media print { img { width: 1px } }"),
                                    QStringLiteral("p { font-size: 30px }"),
                                    QStringLiteral("<!-- .d { width: 3em } -->")};
    // QRandomGenerator::bounded(n) returns a value in [0, n), so this picks one entry, each
    // equally likely.
    const auto any = [&random](const QStringList& from) { return from.at(random.bounded(int(from.size()))); };
    QString page;
    // Each page has between 1 and 20 pieces.
    for (int pieces = 1 + random.bounded(20); pieces > 0; --pieces) {
        // There are four equally likely choices: one text piece, two text pieces, a tag, or a
        // style element.
        switch (random.bounded(4)) {
        case 0: page += any(words); break;
        case 1: page += any(words) + any(words); break;
        case 2:
            // One tag in four is written as an end tag, with the same names and junk as a start
            // tag.
            page +=
                (random.bounded(4) == 0 ? QStringLiteral("</") : QStringLiteral("<")) + any(names) + any(afterNames);
            // Each tag gets from 0 to 3 attributes, repeats allowed.
            for (int count = random.bounded(4); count > 0; --count)
                page += any(attributes);
            page += any(ends);
            break;
        // Case 3 wraps one sheet in a well-formed style element.
        default: page += QStringLiteral("<style>") + any(sheets) + QStringLiteral("</style>"); break;
        }
    }
    return page;
}

} // namespace

class TestHtmlForQt final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The sizes written for Qt's reader never change the text it reads, however a tag is written; the paragraphs a
    // browser shows part the same text.
    void malformedTagsKeepTheirText_data();
    void malformedTagsKeepTheirText();
    void generatedPagesKeepTheirText();
    // A picture a browser shows on a line of its own comes in so, and text before it keeps its own height.
    void paragraphsAsABrowserShowsThem_data();
    void paragraphsAsABrowserShowsThem();
    void noBandAboveAPhoto();
};

void TestHtmlForQt::malformedTagsKeepTheirText_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("a style without a value")
        << "<p>First paragraph of the page.</p><h2 style>Title</h2><p>More text after the heading.</p>";
    QTest::newRow("a style without a value after a class")
        << "<p>First paragraph of the page.</p><h2 class=x style >Title</h2><p>More text after the heading.</p>";
    QTest::newRow("an end tag read as an attribute")
        << "<p>First paragraph of the page.</p><h2</style>Title</h2><p>More text after the heading.</p>";
    QTest::newRow("a quote after a heading's name") << "<p>a</p><h6'>s";
    QTest::newRow("a style without a value at the end") << "<p>a</p><h5 style";
    QTest::newRow("an ampersand after a heading's name") << "a<h1&>b";
    QTest::newRow("an ampersand after a heading's name, then a class") << "First <h1& class=x>Title";
    QTest::newRow("a letter after a heading's name") << "<p>a</p><h3é>b";
    QTest::newRow("a quoted name, then a quote") << "<p>a</p><\"h2\"'>b</h2><p>c'</p>";
    QTest::newRow("an equals sign after a picture's name")
        << "<p>a</p><p>b</p><img=style=\"width:5px\"t=\">><p>c</p><p>d</p>";
}

void TestHtmlForQt::malformedTagsKeepTheirText()
{
    QFETCH(QString, html);
    // The first check compares pageForQt with withBlocksAsShown on the text Qt reads. The second
    // compares withBlocksAsShown with the original page, word for word, ignoring blanks.
    QCOMPARE(textOf(forQt(html)), textOf(rtf::withBlocksAsShown(html)));
    QVERIFY(sameWords(textOf(html), textOf(rtf::withBlocksAsShown(html))));
}

void TestHtmlForQt::generatedPagesKeepTheirText()
{
    // The fixed seed makes every run build the same 3000 pages, so a failing page can be found
    // again.
    QRandomGenerator random(77);
    QStringList changed;
    for (int i = 0; i < 3000; ++i) {
        const QString html = generatedPage(random);
        const QString blocks = textOf(rtf::withBlocksAsShown(html));
        // A page is collected if either check that malformedTagsKeepTheirText makes fails.
        if (textOf(forQt(html)) != blocks || !sameWords(textOf(html), blocks))
            changed << html;
    }
    // The message gives the count and at most the first five failing pages.
    QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("%1 pages changed, such as:\n%2")
                                               .arg(changed.size())
                                               .arg(changed.mid(0, 5).join(QStringLiteral("\n")))));
}

void TestHtmlForQt::paragraphsAsABrowserShowsThem_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("paragraphs");
    // The picture and the caption each get a paragraph of their own, between the text before and
    // the text after.
    QTest::newRow("a figure after a paragraph")
        << "<p>Text before.</p><figure><img src=\"p.png\"><figcaption>The caption.</figcaption></figure><p>After.</p>"
        << QStringList{"Text before.", "[]", "The caption.", "After."};
    QTest::newRow("a picture after a paragraph, text beside it")
        << "<p>Text before.</p><img src=\"p.png\"> beside it<p>After.</p>"
        << QStringList{"Text before.", "[] beside it", "After."};
    QTest::newRow("after a paragraph and a comment, in a link")
        << "<p>a</p><!-- b --><a href=\"x\"><img src=\"p.png\"></a>" << QStringList{"a", "[]"};
    QTest::newRow("after a heading in a section")
        << "<section><h2>a</h2><img src=\"p.png\"></section>b" << QStringList{"a", "[]", "b"};
    QTest::newRow("after a list") << "<ul><li>a</li></ul><img src=\"p.png\">" << QStringList{"a", "[]"};
    // Where a browser shows the picture beside text, so does the paste.
    QTest::newRow("within a paragraph") << "<p>a <img src=\"p.png\"></p>" << QStringList{"a []"};
    QTest::newRow("after text after a paragraph") << "<p>a</p>b <img src=\"p.png\">" << QStringList{"a", "b []"};
    // A lone end tag closes no paragraph, so the picture joins the text before it.
    QTest::newRow("after an end tag that ends nothing") << "a</p><img src=\"p.png\">" << QStringList{"a[]"};
    // The br becomes a line separator (U+2028) at the head of the picture's paragraph, not a
    // paragraph of its own.
    QTest::newRow("after a line break") << "<p>a</p><br><img src=\"p.png\">" << QStringList{"a", "\u2028[]"};
    // A paragraph of its own would be no part of the list.
    QTest::newRow("in a list item") << "<ul><li><p>a</p><img src=\"p.png\"></li></ul>" << QStringList{"a[]"};
}

void TestHtmlForQt::paragraphsAsABrowserShowsThem()
{
    QFETCH(QString, html);
    QFETCH(QStringList, paragraphs);
    // The page goes through pageForQt first, so pictures are sized from the 40 x 30 context.
    QCOMPARE(paragraphsOf(forQt(html)), paragraphs);
}

// A blog's photo in a figure, as Chromium copies it: the text before it is as tall as its line, not as the photo.
void TestHtmlForQt::noBandAboveAPhoto()
{
    const QString html = QStringLiteral(
        "<p style=\"font-size: 16px;\">The path climbs for a while and then drops to the beach, where the sand is "
        "hard.</p><figure style=\"margin: 1.5rem 0px;\"><img src=\"photo.jpg\" width=\"1600\" height=\"1067\" "
        "alt=\"The bay at dawn\" style=\"max-width: 100%; height: auto;\"><figcaption style=\"font-size: small;\">The "
        "bay at dawn.</figcaption></figure><h2 style=\"font-size: 1.75rem;\">Lunch</h2>");
    rtf::PictureContext context;
    context.textWidth = 620;
    // The context reports the same natural size as the image's width and height attributes.
    context.ownSize = [](const QString&) { return QSize(1600, 1067); };
    QTextDocument document;
    // The document is given a real 1600 x 1067 image under the img's src, so the layout measures
    // the photo rather than a missing image.
    QImage photo(1600, 1067, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("photo.jpg")), photo);
    // documentMargin is on both sides, so the area left for text is exactly the context's 620
    // pixels.
    document.setTextWidth(620 + 2 * document.documentMargin());
    rtf::setHtmlWithListStarts(document, rtf::pageForQt(html, context));
    const QTextBlock text = document.begin();
    const qreal lines = document.documentLayout()->blockBoundingRect(text).height();
    // One or two lines of 16-pixel text fit well under 100 pixels. A paragraph sharing a line with
    // the photo would be hundreds of pixels tall.
    QVERIFY2(lines < 100, qPrintable(QStringLiteral("the paragraph is %1 pixels tall").arg(lines)));
    QCOMPARE(text.text(),
             QStringLiteral("The path climbs for a while and then drops to the beach, where the sand is hard."));
    const QTextBlock picture = text.next();
    QCOMPARE(picture.text(), QString(QChar::ObjectReplacementCharacter));
    const qreal shown = document.documentLayout()->blockBoundingRect(picture).height();
    // Scaled to the 620-pixel width with its aspect kept, the photo is 620 × 1067 / 1600 = 413.46
    // pixels tall. The tolerance of 2 allows for rounding.
    QVERIFY2(qAbs(shown - 413.5) < 2, qPrintable(QStringLiteral("the photo is %1 pixels tall").arg(shown)));
}

QTEST_MAIN(TestHtmlForQt)
#include "test_html_for_qt.moc"
