/*
 * Checks rtf::PlainText on string bodies. A plain body has its line breaks made \n, and each
 * capital </P> becomes one too. An RTF body loses its markup, hidden text, pictures and header,
 * and keeps field results and whatever was read before it broke off. A second table checks that
 * the UTF-8 byte overload gives the same text as the QString overload, for large pictures, unusual
 * layouts and the fixture files. Each _data slot fills rows that the slot of the same name fetches
 * and compares.
 */
#include "platform/rtf/PlainText.h"

#include <QtTest>

class TestPlainText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_data();
    void text();
    void storedBytesGiveTheSameText_data();
    void storedBytesGiveTheSameText();
};

void TestPlainText::text_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain body kept") << "just text"
                                     << "just text";
    QTest::newRow("plain body line breaks") << "a\r\nb\rc\nd"
                                            << "a\nb\nc\nd";
    // Only the capital </P> counts as a line break in a plain body; the lowercase </p> stays as
    // written.
    QTest::newRow("</P> in a plain body") << "one</P>two</p>"
                                          << "one\ntwo</p>";
    // The leading space keeps this body from being taken as RTF, so it comes back unchanged.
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
    // Inside RTF the mark is expected to disappear without adding a newline, as a raw line break
    // in RTF does.
    QTest::newRow("</P> in an rtf body vanishes like any line break") << "{\\rtf1 one</P>two}"
                                                                      << "onetwo";
    QTest::newRow("fields give their result") << "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}"
                                              << "link";
    // The body stops inside an unclosed bold group; the text read up to that point is still
    // expected.
    QTest::newRow("broken rtf gives what was read") << "{\\rtf1 start{\\b bo"
                                                    << "startbo";
}

void TestPlainText::text()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QCOMPARE(rtf::PlainText(body), expected);
}

// A body as the UTF-8 it is stored in gives the text its QString gives, however its pictures are laid out: the
// data of a picture is no text, and the hex digits of anything else are.
void TestPlainText::storedBytesGiveTheSameText_data()
{
    QTest::addColumn<QByteArray>("body");
    QByteArray data;
    // Builds 3000 four-digit hex groups: for example, i = 1 gives 7919 = 0x1eef, written "1eef". A
    // newline follows every 32nd group, 93 in all.
    for (int i = 0; i < 3000; ++i)
        data += QByteArray::number(i * 7919 % 65536, 16).rightJustified(4, '0') + (i % 32 == 31 ? "\n" : "");
    const QByteArray written = "{\\pict\\pngblip\\picw6000\\pich4000\\picwgoal90000\\pichgoal60000\n" + data + "}";
    QTest::newRow("as the writer writes a picture") << "{\\rtf1 before " + written + " after\\par}";
    QTest::newRow("a picture alone before a page break") << "{\\rtf1 " + written + "\\page next}";
    QTest::newRow("pictures side by side") << "{\\rtf1 a" + written + written + "b}";
    // The brace is escaped, so \pict follows text here rather than opening a group.
    QTest::newRow("an escaped brace before the word") << "{\\rtf1 x\\{\\pict " + data + "} y}";
    QTest::newRow("a longer word than pict") << "{\\rtf1 {\\pictfade " + data + "}}";
    QTest::newRow("hex digits as text") << "{\\rtf1 " + data + "\\par " + data + "}";
    QTest::newRow("a group inside the picture") << "{\\rtf1 {\\pict{\\*\\blipuid 00ff}" + data + "} z}";
    // After \bin20 the next bytes are binary data, so the \pict among them only looks like a
    // picture.
    QTest::newRow("binary data that looks like a picture")
        << "{\\rtf1 x\\bin20 {\\pict abcdef0123456" + data + " tail}";
    QTest::newRow("text beyond ASCII around it")
        << QByteArray("{\\rtf1 中文 ") + written + QByteArray(" 文字 \\u20013?}");
    QTest::newRow("a mark of a line break before it") << "{\\rtf1 one</P>" + written + "two}";
    QTest::newRow("not rich text") << "plain " + data + "</P>" + data;
    // Ends partway through the data, with no closing braces.
    QTest::newRow("cut short inside the data") << "{\\rtf1 start{\\pict\\pngblip " + data.left(5001);
    // And what other writers wrote.
    const QDir fixtures(QStringLiteral(TEST_SOURCE_DIR "/fixtures"));
    // Every .rtf file in the fixtures directory becomes a row named after the file.
    for (const QString& name : fixtures.entryList({QStringLiteral("*.rtf")}, QDir::Files)) {
        QFile file(fixtures.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTest::newRow(qPrintable(name)) << file.readAll();
    }
}

void TestPlainText::storedBytesGiveTheSameText()
{
    QFETCH(QByteArray, body);
    // The expected text is whatever the QString overload gives, not a fixed string; the two
    // overloads must agree.
    QCOMPARE(rtf::PlainText(QByteArrayView(body)), rtf::PlainText(QString::fromUtf8(body)));
}

QTEST_APPLESS_MAIN(TestPlainText)
#include "test_plain_text.moc"
