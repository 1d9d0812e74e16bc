#include "platform/rtf/PlainText.h"

#include <QtTest>

class TestPlainText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_data();
    void text();
};

void TestPlainText::text_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain body kept") << "just text"
                                     << "just text";
    QTest::newRow("plain body line breaks") << "a\r\nb\rc\nd"
                                            << "a\nb\nc\nd";
    QTest::newRow("</P> in a plain body") << "one</P>two</p>"
                                          << "one\ntwo</p>";
    QTest::newRow("almost rtf is plain") << " {\\rtf1 x}"
                                         << " {\\rtf1 x}";
    QTest::newRow("paragraphs, tabs, line breaks") << "{\\rtf1 a\\tab b\\line c\\par d\\par}"
                                                   << "a\tb\nc\nd\n";
    QTest::newRow("unicode and code page")
        << "{\\rtf1\\ansi\\ansicpg936 \\u20013?\\'ce\\'c4}" << QString::fromUtf8("中文");
    QTest::newRow("hidden text, pictures and header left out")
        << "{\\rtf1{\\header head}shown{\\v hidden}{\\pict\\pngblip 89504e47}\\~end}"
        << "shown end";
    // A paragraph that holds a picture alone is a paragraph all the same; one that holds an empty one is not.
    QTest::newRow("a picture alone before a page break") << "{\\rtf1 {\\pict\\pngblip 89504e47}\\page after}"
                                                         << "\nafter";
    QTest::newRow("an empty picture before a page break") << "{\\rtf1 {\\pict\\pngblip }\\page after}"
                                                          << "after";
    QTest::newRow("</P> in an rtf body vanishes like any line break") << "{\\rtf1 one</P>two}"
                                                                      << "onetwo";
    QTest::newRow("fields give their result") << "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}"
                                              << "link";
    QTest::newRow("broken rtf gives what was read") << "{\\rtf1 start{\\b bo"
                                                    << "startbo";
}

void TestPlainText::text()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QCOMPARE(rtf::PlainText(body), expected);
}

QTEST_APPLESS_MAIN(TestPlainText)
#include "test_plain_text.moc"
