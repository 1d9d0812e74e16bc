/*
 * Checks bodyPlainText, which turns a stored rich-text body into plain text, against a table of
 * bodies and the text each must give. Text with no rich-text header passes through unchanged.
 * Control words, font and colour tables, pictures and ignorable groups are dropped.
 */
#include "store/BodyShadow.h"

#include <QtTest>

using namespace store;

class TestBodyShadow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainText_data();
    void plainText();
};

void TestBodyShadow::plainText_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("plain");
    QTest::newRow("not rich text") << "just words"
                                   << "just words";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("control words and tables")
        << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\f0\\fs20 "
           "Hello\\par World}"
        << "Hello\nWorld";
    QTest::newRow("unicode escapes") << "{\\rtf1\\uc1 \\u20013?\\u25991?}"
                                     << "中文";
    QTest::newRow("negative unicode escape") << "{\\rtf1 \\u-3913?}" << QString(QChar(ushort(65536 - 3913)));
    QTest::newRow("two fallback characters") << "{\\rtf1\\uc2 \\u20013\\'d6\\'d0x}"
                                             << "中x";
    // Hex escapes are decoded through the code page that \ansicpg names, two bytes to a character
    // here.
    QTest::newRow("gbk bytes") << "{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}"
                               << "中文";
    QTest::newRow("escaped braces and backslash") << "{\\rtf1 a\\{b\\}c\\\\d}"
                                                  << "a{b}c\\d";
    QTest::newRow("ignorable destination") << "{\\rtf1{\\*\\generator Writer;}text}"
                                           << "text";
    QTest::newRow("picture skipped") << "{\\rtf1 a{\\pict\\pngblip 89504e47}b}"
                                     << "ab";
    QTest::newRow("tab and line") << "{\\rtf1 a\\tab b\\line c}"
                                  << "a\tb\nc";
    // Raw CR and LF in the source are layout, not text. Only \par and \line make a line break.
    QTest::newRow("line breaks in source ignored") << "{\\rtf1 ab\r\ncd}"
                                                   << "abcd";
}

void TestBodyShadow::plainText()
{
    QFETCH(QString, body);
    QFETCH(QString, plain);
    QCOMPARE(bodyPlainText(body), plain);
}

QTEST_APPLESS_MAIN(TestBodyShadow)
#include "test_bodyshadow.moc"
