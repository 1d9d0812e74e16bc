#include "platform/rtf/ListDescription.h"
#include "platform/rtf/ListStart.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QtTest>

using listdescription::describeLists;
using rtf::RtfReader;
using rtf::RtfWriter;

namespace {

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(TEST_SOURCE_DIR "/fixtures/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A list in the classic form: each paragraph restates its \pn group. A second level by \pnlvl2, letters and
// roman numbers, a start other than 1, bullets without any indent.
const char* const ClassicRtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}
\pard\li720\fi-360{\pntext 1.\tab}{\*\pn\pnlvl1\pndec\pnstart1\pnindent720{\pntxta .}}one\par
\pard\li720\fi-360{\pntext 2.\tab}{\*\pn\pnlvl1\pndec\pnstart1\pnindent720{\pntxta .}}two\par
\pard\li1440\fi-360{\pntext a.\tab}{\*\pn\pnlvl2\pnlcltr\pnstart1\pnindent1440{\pntxta .}}two a\par
\pard\li1440\fi-360{\pntext b.\tab}{\*\pn\pnlvl2\pnlcltr\pnstart1\pnindent1440{\pntxta .}}two b\par
\pard\li720\fi-360{\pntext 3.\tab}{\*\pn\pnlvl1\pndec\pnstart1\pnindent720{\pntxta .}}three\par
\pard{\pntext\f1\'b7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'b7}}dot\par
\pard{\pntext iv.\tab}{\*\pn\pnlvlbody\pnlcrm\pnstart4\pnindent0{\pntxta .}}lower roman four\par
\pard{\pntext v.\tab}{\*\pn\pnlvlbody\pnlcrm\pnstart4\pnindent0{\pntxta .}}lower roman five\par
\pard{\pntext V.\tab}{\*\pn\pnlvlbody\pnucrm\pnstart5\pnindent0{\pntxta .}}upper roman\par
\pard{\pntext C.\tab}{\*\pn\pnlvlbody\pnucltr\pnstart3\pnindent0{\pntxta .}}upper letter\par
\pard plain})";

// Lists as the editor builds them: two in a row with the same format, each counting from 1, and a list that
// goes on past a paragraph taken out of it.
void buildRestartedLists(QTextDocument& document)
{
    QTextCursor cursor(&document);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    numbers.setIndent(1);
    cursor.insertText("a1");
    cursor.createList(numbers);
    cursor.insertBlock();
    cursor.insertText("a2");
    cursor.insertBlock();
    cursor.insertText("b1");
    cursor.createList(numbers);
    cursor.insertBlock();
    cursor.insertText("b2");
    cursor.insertBlock();
    cursor.insertText("c1");
    QTextListFormat roman;
    roman.setStyle(QTextListFormat::ListLowerRoman);
    roman.setIndent(2);
    rtf::setListStart(roman, 3);
    QTextList* c = cursor.createList(roman);
    cursor.insertBlock();
    cursor.insertText("outside");
    cursor.insertBlock();
    cursor.insertText("c2");
    c->remove(cursor.block().previous());
}

// `source` as a document: RTF read, or HTML pasted, which goes through the writer and the reader.
bool read(const QString& kind, const QByteArray& source, QTextDocument& document)
{
    if (kind == "rtf")
        return !source.isEmpty() && RtfReader::read(source, document).ok();
    QTextDocument pasted;
    pasted.setHtml(QString::fromUtf8(source));
    return RtfReader::read(RtfWriter::toRtf(pasted), document).ok();
}

// `first` is described as expected, and so is its copy written and read again; a second write gives the same
// text as the first.
void roundTrips(const QTextDocument& first, QStringList (*describe)(const QTextDocument&), const QStringList& expected)
{
    QCOMPARE(describe(first), expected);
    const QByteArray written = RtfWriter::toRtf(first);
    QTextDocument second;
    QVERIFY(RtfReader::read(written, second).ok());
    QCOMPARE(describe(second), expected);
    QCOMPARE(RtfWriter::toRtf(second), written);
}

} // namespace

class TestRtfLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void classicMarkers();
    void markersHaveRoom_data();
    void markersHaveRoom();
    void markers_data();
    void markers();
    void markerTexts_data();
    void markerTexts();
};

// Each document is read (or built), written and read again: every block keeps its list, level, numbering,
// start and text, and a second write gives the same text as the first.
void TestRtfLists::roundTrip_data()
{
    QTest::addColumn<QString>("kind"); // rtf, html or qt
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("classic \\pn groups") << "rtf" << QByteArray(ClassicRtf)
                                         << QStringList{"L0 1 decimal 1 one",
                                                        "L0 1 decimal 1 two",
                                                        "L1 2 a 1 two a",
                                                        "L1 2 a 1 two b",
                                                        "L0 1 decimal 1 three",
                                                        "L2 1 disc 1 dot",
                                                        "L3 1 i 4 lower roman four",
                                                        "L3 1 i 4 lower roman five",
                                                        "L4 1 I 5 upper roman",
                                                        "L5 1 A 3 upper letter",
                                                        "- plain"};
    // Made by a word processor from word_processor_lists.html (soffice --convert-to rtf).
    QTest::newRow("word processor list table") << "rtf" << fixture("word_processor_lists.rtf")
                                               << QStringList{"L0 1 decimal 1 one",
                                                              "L0 1 decimal 1 two",
                                                              "L1 2 a 1 two a",
                                                              "L1 2 a 1 two b",
                                                              "L0 1 decimal 1 three",
                                                              "- between",
                                                              "L2 1 disc 1 dot",
                                                              "L3 2 disc 1 inner dot",
                                                              "L2 1 disc 1 dot two",
                                                              "L4 1 decimal 1 first list one",
                                                              "L4 1 decimal 1 first list two",
                                                              "L5 1 decimal 1 second list one",
                                                              "L5 1 decimal 1 second list two",
                                                              "L6 1 I 4 upper roman four",
                                                              "L6 1 I 4 upper roman five",
                                                              "L7 1 i 1 lower roman",
                                                              "L8 1 A 1 upper letter",
                                                              "- end",
                                                              "- "};
    // A list restarted in a word processor: its override of the list says where each level counts from.
    QTest::newRow("start of a list override")
        << "rtf"
        << QByteArray(
               "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n{\\*\\listtable{\\list\\listtemplateid1"
               "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
               "{\\listlevel\\levelnfc4\\levelstartat2{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}}\\listid1}}\n"
               "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
               "{\\listoverride\\listid1\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls2}"
               "{\\listoverride\\listid1\\listoverridecount9{\\lfolevel}"
               "{\\lfolevel\\listoverridestartat\\levelstartat3}\\ls3}"
               "{\\listoverride\\listid1\\listoverridecount1{\\lfolevel\\levelstartat9}\\ls4}}\n"
               "\\pard\\ls1 one\\par\\pard\\ls2 five\\par\\pard\\ls2 six\\par\\pard\\ls2\\ilvl1 b\\par"
               "\\pard\\ls3\\ilvl1 c\\par\\pard\\ls3 one again\\par\\pard\\ls4 not restarted\\par\\pard end}")
        << QStringList{"L0 1 decimal 1 one", "L1 1 decimal 5 five",      "L1 1 decimal 5 six",           "L2 2 a 2 b",
                       "L3 2 a 3 c",         "L4 1 decimal 1 one again", "L5 1 decimal 1 not restarted", "- end"};
    QTest::newRow("pasted html")
        << "html"
        << QByteArray("<ol><li>one</li><li>two<ol type=\"a\"><li>two a</li><li>two b</li></ol></li><li>three</li>"
                      "</ol><ol><li>x1</li><li>x2</li></ol><ol><li>y1</li><li>y2</li></ol>"
                      "<ul><li>dot<ul><li>inner</li></ul></li></ul>")
        << QStringList{"L0 1 decimal 1 one",   "L0 1 decimal 1 two", "L1 2 a 1 two a",    "L1 2 a 1 two b",
                       "L0 1 decimal 1 three", "L2 1 decimal 1 x1",  "L2 1 decimal 1 x2", "L3 1 decimal 1 y1",
                       "L3 1 decimal 1 y2",    "L4 1 disc 1 dot",    "L5 2 disc 1 inner"};
    QTest::newRow("restarted by the editor")
        << "qt" << QByteArray()
        << QStringList{"L0 1 decimal 1 a1", "L0 1 decimal 1 a2", "L1 1 decimal 1 b1", "L1 1 decimal 1 b2",
                       "L2 2 i 3 c1",       "- outside",         "L2 2 i 3 c2"};
}

void TestRtfLists::roundTrip()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, source);
    QFETCH(QStringList, expected);

    QTextDocument first;
    if (kind == "qt")
        buildRestartedLists(first);
    else
        QVERIFY(read(kind, source, first));
    roundTrips(first, describeLists, expected);
}

// A reader that knows only the classic form still sees every item's marker, counted from the list's start in
// the list's numbering.
void TestRtfLists::classicMarkers()
{
    QTextDocument document;
    QVERIFY(RtfReader::read(QByteArray(ClassicRtf), document).ok());
    const QString written = QString::fromLatin1(RtfWriter::toRtf(document));
    QStringList markers;
    const QRegularExpression pntext(QStringLiteral(R"(\{\\pntext(?:\\f\d+)? ?(.*?)\\tab\})"));
    for (const QRegularExpressionMatch& m : pntext.globalMatch(written))
        markers << m.captured(1);
    QCOMPARE(markers, (QStringList{"1.", "2.", "a.", "b.", "3.", "\\'b7", "iv.", "v.", "V.", "C."}));
    QCOMPARE(written.count(QStringLiteral("{\\*\\pn\\")), 10);
}

// Where Qt draws an item's marker: left of the first line by the marker's width and a space.
qreal markerLeft(const QTextBlock& block)
{
    const QTextLayout* layout = block.layout();
    const QFont font(QTextCursor(block).charFormat().font());
    const QFontMetricsF metrics(font);
    const QTextList* list = block.textList();
    const QTextListFormat::Style style = list->format().style();
    const bool bullet = style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
                        style == QTextListFormat::ListSquare;
    const qreal width = bullet ? metrics.lineSpacing() / 3 : metrics.horizontalAdvance(list->itemText(block));
    return layout->position().x() + layout->lineAt(0).naturalTextRect().left() -
           metrics.horizontalAdvance(QLatin1Char(' ')) - width;
}

// Lists whose paragraphs name no indent of their own are given room for their markers left of the text.
void TestRtfLists::markersHaveRoom_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("item"); // %1 is the item's number from 1
    QTest::addColumn<int>("count");
    const QByteArray fonts = "{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}";
    QTest::newRow("bullets, \\pnindent0")
        << fonts
        << QByteArray("\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}item %1\\par\n")
        << 20;
    QTest::newRow("numbers, \\pnindent0")
        << fonts
        << QByteArray(
               "\\pard{\\pntext %1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent0{\\pntxta .}}item %1\\par\n")
        << 5000;
    QTest::newRow("list table, no \\li")
        << fonts + "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid7}}"
                   "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}"
        << QByteArray("\\pard\\ls1{\\listtext %1.\\tab}item %1\\par\n") << 200;
}

void TestRtfLists::markersHaveRoom()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, item);
    QFETCH(int, count);
    QByteArray rtf = "{\\rtf1\\ansi\\deff0" + header + "\n";
    for (int i = 1; i <= count; ++i)
        rtf += QByteArray(item).replace("%1", QByteArray::number(i));
    rtf += "}";
    QTextDocument document;
    QVERIFY(RtfReader::read(rtf, document).ok());
    document.setTextWidth(600);
    const QTextBlock first = document.begin();
    const QTextBlock last = document.lastBlock().previous();
    QVERIFY(first.textList());
    QCOMPARE(last.textList(), first.textList());
    QCOMPARE(first.textList()->count(), count);
    for (const QTextBlock& block : {first, last}) {
        document.documentLayout()->blockBoundingRect(block); // lays the document out up to the block
        QVERIFY2(markerLeft(block) >= 0,
                 qPrintable(QStringLiteral("%1 at %2").arg(block.text()).arg(markerLeft(block))));
    }
}

// Block by block: the marker a list's item shows, as the list's format holds it: a bulleted list's glyph, or a
// numbered list's numbering with the texts before and after the number ("(|)"). "-" outside any list.
QStringList describeMarkers(const QTextDocument& document)
{
    return listdescription::describeBlocks(document, [](const QTextList& list, const QTextBlock& b) -> QString {
        const QTextListFormat format = list.format();
        const QString style = listdescription::styleName(format.style());
        const bool bullet = style == "disc" || style == "circle" || style == "square";
        const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : ".";
        return (bullet ? style : style + " " + format.numberPrefix() + "|" + suffix) + " " + b.text();
    });
}

// A list's marker is read as the file gives it, and written so that the reader and another program read the
// same again: the glyph of each level of bullets, the text around the numbers ("i)", "(1)").
void TestRtfLists::markers_data()
{
    QTest::addColumn<QString>("kind"); // rtf, html or qt
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("expected");

    const QByteArray fonts = "{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}{\\f2 Courier New;}"
                             "{\\f3\\fcharset2 Wingdings;}}";
    const auto table = [&fonts](const QByteArray& levels, const QByteArray& items) -> QByteArray {
        return "{\\rtf1\\ansi\\ansicpg936\\deff0" + fonts + "{\\*\\listtable{\\list" + levels +
               "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\n" + items + "\\pard end}";
    };
    const QByteArray threeItems =
        "\\pard\\ls1\\ilvl0 one\\par\\pard\\ls1\\ilvl1 two\\par\\pard\\ls1\\ilvl2 three\\par\n";

    // A word processor's levels: the number's own place is \'0N of its level; a level that also shows the
    // numbers of the levels above it ("1.a.") keeps what follows its own number.
    QTest::newRow("numbers of a list table")
        << "rtf"
        << table("{\\listlevel\\levelnfc2{\\leveltext\\leveltemplateid67698713\\'02\\'00);}{\\levelnumbers\\'01;}}"
                 "{\\listlevel\\levelnfc0{\\leveltext\\'03(\\'01);}{\\levelnumbers\\'02;}}"
                 "{\\listlevel\\levelnfc4{\\leveltext\\'04\\'00.\\'02.;}{\\levelnumbers\\'01\\'03;}}",
                 threeItems)
        << QStringList{"i |) one", "decimal (|) two", "a |. three", "- end"};
    // As this program wrote a text with an object replacement character in it, which it counted but left out.
    QTest::newRow("a level's text one short")
        << "rtf"
        << table("{\\listlevel\\levelnfc0{\\leveltext\\'04(\\'00);}{\\levelnumbers\\'02;}}"
                 "{\\listlevel\\levelnfc0{\\leveltext\\'04(\\'01;;}{\\levelnumbers\\'02;}}",
                 "\\pard\\ls1\\ilvl0 one\\par\\pard\\ls1\\ilvl1 two\\par\n")
        << QStringList{"decimal (|) one", "decimal (|; two", "- end"};
    // As one word processor writes its bullets: Symbol's dot, Courier's "o", Wingdings' small square.
    QTest::newRow("bullets of a word processor")
        << "rtf"
        << table("{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\f1}"
                 "{\\listlevel\\levelnfc23{\\leveltext\\'01o;}{\\levelnumbers;}\\f2}"
                 "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3929 ?;}{\\levelnumbers;}\\f3}",
                 threeItems)
        << QStringList{"disc one", "circle two", "square three", "- end"};
    // As an office suite writes them: the glyphs themselves.
    QTest::newRow("bullets of an office suite")
        << "rtf"
        << table("{\\listlevel\\levelnfc23{\\leveltext \\'01\\u8226 ?;}{\\levelnumbers;}}"
                 "{\\listlevel\\levelnfc23{\\leveltext \\'01\\u9702 ?;}{\\levelnumbers;}}"
                 "{\\listlevel\\levelnfc23{\\leveltext \\'01\\u9642 ?;}{\\levelnumbers;}}",
                 threeItems)
        << QStringList{"disc one", "circle two", "square three", "- end"};
    QTest::newRow("classic groups")
        << "rtf"
        << "{\\rtf1\\ansi\\ansicpg936\\deff0" + fonts +
               "\n\\pard{\\*\\pn\\pnlvlbody\\pnlcrm\\pnstart1{\\pntxta )}}roman\\par"
               "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxtb (}{\\pntxta )}}both\\par"
               "\\pard{\\*\\pn\\pnlvlbody\\pnucltr}none given\\par"
               "\\pard{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}dot\\par"
               "\\pard{\\*\\pn\\pnlvlblt\\pnf2\\pnindent720{\\pntxtb o}}circle\\par"
               "\\pard{\\*\\pn\\pnlvlblt\\pnf3\\pnindent1440{\\pntxtb\\'a7}}square\\par\\pard end}"
        << QStringList{"i |) roman", "decimal (|) both", "A |. none given",
                       "disc dot",   "circle circle",    "square square",
                       "- end"};
    QTest::newRow("pasted html")
        << "html"
        << QByteArray(
               "<ul><li>dot<ul type=\"circle\"><li>circle<ul type=\"square\"><li>square</li></ul></li></ul></li></ul>"
               "<ol type=\"i\" style=\"-qt-list-number-suffix: ')';\"><li>roman</li></ol>")
        << QStringList{"disc dot", "circle circle", "square square", "i |) roman"};
    QTest::newRow("made in the editor") << "qt" << QByteArray()
                                        << QStringList{"circle circle", "square square", "I (|) roman",
                                                       "decimal |: colon", "a | letter"};
}

void TestRtfLists::markers()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, source);
    QFETCH(QStringList, expected);

    QTextDocument first;
    if (kind != "qt") {
        QVERIFY(read(kind, source, first));
    } else {
        QTextCursor cursor(&first);
        const auto list = [&cursor](QTextListFormat::Style style, const QString& prefix, const QString& suffix,
                                    const QString& text) {
            QTextListFormat format;
            format.setStyle(style);
            format.setIndent(1);
            if (!prefix.isNull())
                format.setNumberPrefix(prefix);
            if (!suffix.isNull())
                format.setNumberSuffix(suffix);
            if (!cursor.block().text().isEmpty())
                cursor.insertBlock(QTextBlockFormat());
            cursor.insertText(text);
            cursor.createList(format);
        };
        list(QTextListFormat::ListCircle, {}, {}, "circle");
        list(QTextListFormat::ListSquare, {}, {}, "square");
        list(QTextListFormat::ListUpperRoman, "(", ")", "roman");
        list(QTextListFormat::ListDecimal, {}, ":", "colon");
        list(QTextListFormat::ListLowerAlpha, {}, "", "letter");
    }
    roundTrips(first, describeMarkers, expected);
}

// The texts around a list's numbers are kept up to a length, the same in the writer and the reader; what a
// list's table cannot hold is left out of them rather than counted.
void TestRtfLists::markerTexts_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("keptPrefix");
    QTest::addColumn<QString>("keptSuffix");
    QTest::addColumn<QString>("font"); // the document's, where not Qt's own
    const QString p60(60, u'p');
    const QString p63(63, u'p');
    const QString p100(100, u'p');
    const QString s100(100, u's');
    const QString qt;
    QTest::newRow("60 characters before") << p60 << "suffix" << p60 << "suffix" << qt;
    QTest::newRow("63 characters before") << p63 << ")" << p63 << ")" << qt;
    QTest::newRow("the most either side") << p100 << s100 << p100 << s100 << qt;
    // A level's length past 127 is no character of the code page of the document's font.
    QTest::newRow("the most either side, in a Chinese font") << p100 << s100 << p100 << s100 << QStringLiteral("宋体");
    QTest::newRow("longer than kept") << p100 + "qqq" << s100 + "ttt" << p100 << s100 << qt;
    QTest::newRow("a pair of surrogates past the end")
        << QString(99, u'p') + QStringLiteral("\U0001F600") << QStringLiteral("\U0001F600)") << QString(99, u'p')
        << QStringLiteral("\U0001F600)") << qt;
    QTest::newRow("object replacement characters") << QStringLiteral("(\uFFFC") << QStringLiteral("\uFFFC)") << "("
                                                   << ")" << qt;
    QTest::newRow("control characters") << QStringLiteral("a\tb\n") << QStringLiteral("\r;") << "ab"
                                        << ";" << qt;
}

void TestRtfLists::markerTexts()
{
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QString, keptPrefix);
    QFETCH(QString, keptSuffix);
    QFETCH(QString, font);
    QTextDocument first;
    if (!font.isNull())
        first.setDefaultFont(QFont(font));
    QTextCursor cursor(&first);
    QTextList* list = listdescription::insertList(cursor, QTextListFormat::ListLowerAlpha, 3, {"one", "two"});
    QTextListFormat format = list->format();
    format.setNumberPrefix(prefix);
    format.setNumberSuffix(suffix);
    list->setFormat(format);
    const QStringList expected{"- ", "a " + keptPrefix + "|" + keptSuffix + " one",
                               "a " + keptPrefix + "|" + keptSuffix + " two"};
    const QByteArray written = RtfWriter::toRtf(first);
    QTextDocument second;
    QVERIFY(RtfReader::read(written, second).ok());
    QCOMPARE(describeMarkers(second), expected);
    // The reader gives the document's font to its text, not to the document: it is written from that.
    if (font.isNull())
        QCOMPARE(RtfWriter::toRtf(second), written);
}

QTEST_MAIN(TestRtfLists)
#include "test_rtf_lists.moc"
