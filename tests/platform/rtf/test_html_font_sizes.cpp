#include "platform/rtf/HtmlFontSizes.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using rtf::withFontSizesInPoints;

namespace {

// The size Qt's reader gives the first "x" of `html` once its sizes are written in points; 0 where it has none.
qreal pointsOfX(const QString& html)
{
    QTextDocument document;
    document.setHtml(withFontSizesInPoints(html));
    QTextCursor at(&document);
    at.setPosition(int(document.toPlainText().indexOf(u'x')) + 1);
    return at.charFormat().fontPointSize();
}

} // namespace

class TestHtmlFontSizes final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Text comes in at the size Chromium shows it (its pixels at 0.75 point each), whatever way the page gives it.
    void sizesAsABrowserShowsThem_data();
    void sizesAsABrowserShowsThem();
};

void TestHtmlFontSizes::sizesAsABrowserShowsThem_data()
{
    QTest::addColumn<QString>("html"); // the text "x" in it
    QTest::addColumn<qreal>("points"); // as Chromium shows it
    // rem is of the root's size: a browser's 16 pixels where the page sets none.
    QTest::newRow("a first heading in rem") << "<h1 style=\"font-size: 2.5rem\">x</h1>" << 30.0;
    QTest::newRow("a second heading in rem") << "<h2 style=\"font-size: 1.75rem\">x</h2>" << 21.0;
    QTest::newRow("a lead in rem") << "<p style=\"font-size: 1.25rem\">x</p>" << 15.0;
    QTest::newRow("small print in rem") << "<p style=\"font-size: 0.875REM\">x</p>" << 10.5;
    QTest::newRow("rem in sized text") << "<div style=\"font-size: 20px\"><p style=\"font-size: 2rem\">x</p></div>"
                                       << 24.0;
    QTest::newRow("rem of the root's pixels")
        << "<html style=\"font-size: 20px\"><body><div style=\"font-size: 10px\"><span style=\"font-size: 1.5rem\">x"
           "</span></div></body></html>"
        << 22.5;
    QTest::newRow("rem of the root's per cent")
        << "<html style=\"font-size: 62.5%\"><body><p style=\"font-size: 1.6rem\">x</p></body></html>" << 12.0;
    QTest::newRow("the root's per cent as the text's size")
        << "<html style=\"font-size: 62.5%\"><body><p>x</p></body></html>" << 7.5;
    QTest::newRow("rem of the root's keyword")
        << "<html style=\"font-size: large\"><p style=\"font-size: 1rem\">x</p>" << 13.5;
    QTest::newRow("a heading in a sized root") << "<html style=\"font-size: 20px\"><h1>x</h1></html>" << 30.0;
    QTest::newRow("rem after em") << "<p style=\"font-size: 0.5em; font-size: 3rem\">x</p>" << 36.0;
    // Keywords are a browser's own sizes; smaller and larger are of the size around.
    QTest::newRow("xx-small") << "<p style=\"font-size: xx-small\">x</p>" << 6.75;
    QTest::newRow("x-small") << "<p style=\"font-size: x-small\">x</p>" << 7.5;
    QTest::newRow("small") << "<p style=\"font-size: small\">x</p>" << 9.75;
    QTest::newRow("medium") << "<p style=\"font-size: medium\">x</p>" << 12.0;
    QTest::newRow("large") << "<p style=\"font-size: large\">x</p>" << 13.5;
    QTest::newRow("x-large") << "<p style=\"font-size: X-Large\">x</p>" << 18.0;
    QTest::newRow("xx-large") << "<p style=\"font-size: xx-large\">x</p>" << 24.0;
    QTest::newRow("xxx-large") << "<p style=\"font-size: xxx-large\">x</p>" << 36.0;
    QTest::newRow("a keyword in sized text")
        << "<div style=\"font-size: 10pt\"><p style=\"font-size: small\">x</p></div>" << 9.75;
    QTest::newRow("smaller") << "<p style=\"font-size: smaller\">x</p>" << 10.0;
    QTest::newRow("larger") << "<p style=\"font-size: larger\">x</p>" << 14.4;
    QTest::newRow("smaller in pixels")
        << "<div style=\"font-size: 20px\"><span style=\"font-size: smaller\">x</span></div>" << 12.5;
    QTest::newRow("larger in pixels")
        << "<div style=\"font-size: 20px\"><span style=\"font-size: larger\">x</span></div>" << 18.0;
    QTest::newRow("small print") << "<p>a <small>x</small></p>" << 10.0;
    QTest::newRow("big print") << "<p>a <big>x</big></p>" << 14.4;
    QTest::newRow("small print in pixels") << "<div style=\"font-size: 20px\"><small>x</small></div>" << 12.5;
    QTest::newRow("big print in pixels") << "<div style=\"font-size: 20px\"><big>x</big></div>" << 18.0;
    QTest::newRow("small print in small print")
        << "<div style=\"font-size: 20px\"><small>a <small>x</small></small></div>" << 10.41667;
    QTest::newRow("small print's own size") << "<p><small style=\"font-size: 10pt\">x</small></p>" << 10.0;
    // The short form: its size and line height, before the family it must name.
    QTest::newRow("the short form in em with a line height")
        << "<div style=\"font-size: 20px\"><p style=\"font: 1.2em/1.5 Arial\">x</p></div>" << 18.0;
    QTest::newRow("the short form with a style and a weight")
        << "<p style=\"font: italic bold 1.5em/2 serif\">x</p>" << 18.0;
    QTest::newRow("the short form in per cent")
        << "<p style=\"font: 700 small-caps 120% Georgia, serif\">x</p>" << 14.4;
    QTest::newRow("the short form with a keyword") << "<p style=\"font: x-large sans-serif\">x</p>" << 18.0;
    QTest::newRow("the short form in pixels with a fraction")
        << "<p style=\"font: 13.5px 'Times New Roman'\">x</p>" << 10.125;
    QTest::newRow("the short form without a family") << "<p style=\"font: bold 2em\">x</p>" << 0.0;
    // Headings without a size of their own are as large as a browser makes them, of the text around them.
    QTest::newRow("h1") << "<h1>x</h1>" << 24.0;
    QTest::newRow("h2") << "<h2>x</h2>" << 18.0;
    QTest::newRow("h3") << "<h3>x</h3>" << 14.04;
    QTest::newRow("h4") << "<h4>x</h4>" << 12.0;
    QTest::newRow("h5") << "<h5>x</h5>" << 9.96;
    QTest::newRow("h6") << "<h6>x</h6>" << 8.04;
    QTest::newRow("h5 in pixels") << "<div style=\"font-size: 20px\"><h5>x</h5></div>" << 12.45;
    QTest::newRow("h2 in a keyword") << "<div style=\"font-size: xx-large\"><h2>x</h2></div>" << 36.0;
    // The size marked important wins over one given after it.
    QTest::newRow("important") << "<p style=\"font-size: 20px !important; font-size: 10px\">x</p>" << 15.0;
    QTest::newRow("important, then important")
        << "<p style=\"font-size: 20px!important; font-size: 10px ! important\">x</p>" << 7.5;
    // Sizes a browser does not take leave the size around.
    QTest::newRow("a number without a unit") << "<p style=\"font-size: 12\">x</p>" << 0.0;
    QTest::newRow("a negative size") << "<div style=\"font-size: 10pt\"><p style=\"font-size: -2px\">x</p></div>"
                                     << 10.0;
}

void TestHtmlFontSizes::sizesAsABrowserShowsThem()
{
    QFETCH(QString, html);
    QFETCH(qreal, points);
    const qreal read = pointsOfX(html);
    QVERIFY2(qAbs(read - points) < 0.01, qPrintable(QStringLiteral("%1 pt").arg(read)));
}

QTEST_MAIN(TestHtmlFontSizes)
#include "test_html_font_sizes.moc"
