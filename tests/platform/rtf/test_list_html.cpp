/*
 * Checks that setHtmlWithListStarts reads where numbered lists start from HTML, which Qt's own
 * reader does not take, and that toHtmlWithListStarts writes those starts so that they read back
 * the same. describe puts the text around each number beside listdescription::describeLists' line
 * for each block, and startsOf pulls the start attribute from every list tag of written HTML. The
 * tests cover tag and attribute syntax, lists inside comments, styles and scripts, round trips of
 * documents built with a cursor, number prefixes and suffixes full of quotes, escapes and tags,
 * and nesting deeper than the reader keeps.
 */
#include "platform/rtf/ListDescription.h"
#include "platform/rtf/ListHtml.h"
#include "platform/rtf/ListStart.h"
#include "platform/rtf/RtfLimits.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

namespace {

// describeLists, with the text around each number of a numbered list: "(|)".
QStringList describe(const QTextDocument& document)
{
    // The loop adds to out[i] by block index, so this relies on describeLists giving one line per
    // block, in block order.
    QStringList out = listdescription::describeLists(document);
    int i = 0;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next(), ++i) {
        const QTextList* list = b.textList();
        // Qt's bullet styles are Disc, Circle and Square, at -1 to -3; ListDecimal is -4 and every
        // numbered style is lower still.
        if (list && list->format().style() <= QTextListFormat::ListDecimal) {
            const QTextListFormat format = list->format();
            // An unset suffix is shown as the "." Qt draws by default, so a list without the
            // property reads the same as one that states ".".
            const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : ".";
            out[i] += " " + format.numberPrefix() + "|" + suffix;
        }
    }
    return out;
}

// The start attribute of each list's opening tag, in order; "-" for a tag without one.
QStringList startsOf(const QString& html)
{
    QStringList starts;
    // Only lower-case tags are matched, as the writer produces them; group 1 is the tag name and
    // group 2 its attributes.
    static const QRegularExpression tag(QStringLiteral("<([ou]l)\\b([^>]*)>"));
    static const QRegularExpression start(QStringLiteral("\\bstart=\"(\\d+)\""));
    for (const QRegularExpressionMatch& m : tag.globalMatch(html)) {
        const QRegularExpressionMatch s = start.match(m.captured(2));
        // For example, <ol start="3" type="i"> gives "ol 3" and <ul> gives "ul".
        starts << m.captured(1) + (s.hasMatch() ? " " + s.captured(1) : QString());
    }
    return starts;
}

} // namespace

// Each line of expected output reads, as the rows show it, list, indent, style, start, the item's
// text and then prefix|suffix for numbered lists.
class TestListHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWhereNumberedListsStart_data();
    void readsWhereNumberedListsStart();
    void writesWhereNumberedListsStart();
    void copiesKeepMarkerTexts_data();
    void copiesKeepMarkerTexts();
    void readsMarkerTextsAsQtDoes_data();
    void readsMarkerTextsAsQtDoes();
    void deepListsAreBounded();
};

void TestListHtml::readsWhereNumberedListsStart_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("expected");
    // Only the list's starts are read; the paragraph before stays "- intro".
    QTest::newRow("from 3") << "<p>intro</p><ol start=\"3\"><li>a</li><li>b</li></ol>"
                            << QStringList{"- intro", "L0 1 decimal 3 a |.", "L0 1 decimal 3 b |."};
    // Names in capitals and an unquoted value are read, and TYPE=i makes the list lower roman.
    QTest::newRow("upper case, unquoted, with a type")
        << "<OL START=5 TYPE=i><LI>x</OL>" << QStringList{"L0 1 i 5 x |."};
    // Spaces around the equals sign and single quotes are accepted after other attributes.
    QTest::newRow("single quotes after a style")
        << "<ol style=\"color:red\" start = '7' ><li>x</li></ol>" << QStringList{"L0 1 decimal 7 x |."};
    // The inner list keeps its own start of 3, and the outer list's items on either side keep 2.
    QTest::newRow("nested") << "<ol start=\"2\"><li>a<ol type=\"a\" start=\"3\"><li>b</li></ol></li><li>c</li></ol>"
                            << QStringList{"L0 1 decimal 2 a |.", "L1 2 a 3 b |.", "L0 1 decimal 2 c |."};
    // As this program's own copy writes a list with text around its numbers.
    QTest::newRow("with a prefix and a suffix")
        << "<ol start=\"3\" type=\"I\" style=\"margin-top: 0px; -qt-list-indent: 1; -qt-list-number-prefix: '(';"
           " -qt-list-number-suffix: ')';\"><li>x</li></ol>"
        << QStringList{"L0 1 I 3 x (|)"};
    // A start of 1 and no start read alike, as two separate lists.
    QTest::newRow("from 1, and without a start") << "<ol start=\"1\"><li>x</li></ol><ol><li>y</li></ol>"
                                                 << QStringList{"L0 1 decimal 1 x |.", "L1 1 decimal 1 y |."};
    // A value that does not begin with a digit is ignored, leaving 1.
    QTest::newRow("not a number") << "<ol start=\"x3\"><li>x</li></ol>" << QStringList{"L0 1 decimal 1 x |."};
    // A bullet list has no numbers, so its start shows as 1.
    QTest::newRow("bullets count nothing") << "<ul start=\"3\"><li>x</li></ul>" << QStringList{"L0 1 disc 1 x"};
    // Tags inside a comment count neither as lists nor as starts.
    QTest::newRow("in a comment") << "<!-- <ol start=\"9\"><ul> --><ul><li>x</li></ul><ol><li>y</li></ol>"
                                  << QStringList{"L0 1 disc 1 x", "L1 1 decimal 1 y |."};
    // Their text holds no tags, though it may look so to Qt's reader.
    QTest::newRow("in a style") << "<style>li::before { content: '<ol start=\"9\"><ul>'; } /* a <b */</style>"
                                   "<ul><li>a</li></ul><ol start=\"3\"><li>b</li></ol>"
                                << QStringList{"L0 1 disc 1 a", "L1 1 decimal 3 b |."};
    // Browsers show the page; a comment left open there hid all of it from Qt's reader.
    QTest::newRow("after a style with a comment left open")
        << "<p>intro</p><style><!-- li { color: red }</style><ul><li>a</li></ul><ol start=\"3\"><li>b</li></ol>"
        << QStringList{"- intro", "L0 1 disc 1 a", "L1 1 decimal 3 b |."};
    // After one comment is closed, a second one left open hides nothing either, and the numbered
    // list still starts at 1.
    QTest::newRow("after a style with a comment closed, then one left open")
        << "<style><!-- p { } --> li { } <!-- ol { }</style><ul><li>a</li></ul><ol><li>b</li></ol>"
        << QStringList{"L0 1 disc 1 a", "L1 1 decimal 1 b |."};
    // A script's "<b" and its quoted tags are text, not markup.
    QTest::newRow("in a script") << "<script>if (n <b) s = '<ol start=\"9\"><ul>';</script>"
                                    "<ul><li>a</li></ul><ol start=\"3\"><li>b</li></ol>"
                                 << QStringList{"L0 1 disc 1 a", "L1 1 decimal 3 b |."};
    // An empty list makes no block, and its start does not pass to the next list.
    QTest::newRow("an empty list before")
        << "<ol start=\"4\"></ol><ol start=\"6\"><li>x</li></ol>" << QStringList{"L0 1 decimal 6 x |."};
    // As a web browser draws them: rings at the second level, squares below; a style given is kept.
    QTest::newRow("nested bullets")
        << "<ul><li>a<ul><li>b<ul><li>c</li></ul><ul type=\"disc\"><li>d</li></ul></li></ul></li></ul>"
           "<ol><li>e<ul style=\"list-style-type: disc\"><li>f</li></ul><ul><li>g</li></ul></li></ol>"
        << QStringList{"L0 1 disc 1 a",       "L1 2 circle 1 b", "L2 3 square 1 c", "L3 3 disc 1 d",
                       "L4 1 decimal 1 e |.", "L5 2 disc 1 f",   "L6 2 circle 1 g"};
    // This program's own copy names the style of every list that is no disc.
    QTest::newRow("nested bullets of this program")
        << "<html><head><meta name=\"qrichtext\" content=\"1\" /></head><body><ul><li>a<ul><li>b</li></ul></li></ul>"
        << QStringList{"L0 1 disc 1 a", "L1 2 disc 1 b"};
    // Starts are held to 0 through 32767: 99999 becomes 32767 and -2 becomes 0.
    QTest::newRow("beyond what a file keeps") << "<ol start=\"99999\"><li>x</li></ol><ol start=\"-2\"><li>y</li></ol>"
                                              << QStringList{"L0 1 decimal 32767 x |.", "L1 1 decimal 0 y |."};
}

void TestListHtml::readsWhereNumberedListsStart()
{
    QFETCH(QString, html);
    QFETCH(QStringList, expected);
    QTextDocument document;
    // Reading goes through setHtmlWithListStarts rather than setHtml, which would drop the starts.
    rtf::setHtmlWithListStarts(document, html);
    QCOMPARE(describe(document), expected);
}

// Each numbered list that does not count from 1 says where it starts, and reads back as it was.
void TestListHtml::writesWhereNumberedListsStart()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("text that names <ol start=\"8\"> as text"));
    // Each call adds a block with new text and makes it a new list; a start is stored only when it
    // is not 1, so lists from 1 carry no start property.
    const auto list = [&cursor](QTextListFormat::Style style, int indent, int start, const QString& text) {
        QTextListFormat format;
        format.setStyle(style);
        format.setIndent(indent);
        if (start != 1)
            rtf::setListStart(format, start);
        if (style == QTextListFormat::ListLowerRoman) {
            format.setNumberPrefix(QStringLiteral("("));
            format.setNumberSuffix(QStringLiteral(")"));
        }
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText(text);
        return cursor.createList(format);
    };
    QTextList* outer = list(QTextListFormat::ListDecimal, 1, 3, QStringLiteral("three"));
    list(QTextListFormat::ListUpperAlpha, 2, 2, QStringLiteral("inner B"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("four"));
    // The block is added back to the outer list, so that list's two items surround the inner one.
    outer->add(cursor.block());
    list(QTextListFormat::ListDisc, 1, 1, QStringLiteral("dot"));
    list(QTextListFormat::ListDecimal, 1, 1, QStringLiteral("one"));
    list(QTextListFormat::ListLowerRoman, 1, 4, QStringLiteral("roman four"));

    const QString html = rtf::toHtmlWithListStarts(document);
    // Lists are written in order of first appearance, and only lists that do not count from 1 get
    // a start; the bullet list and the list from 1 get none.
    QCOMPARE(startsOf(html), (QStringList{"ol 3", "ol 2", "ul", "ol", "ol 4"}));
    QVERIFY(html.contains(QStringLiteral("&lt;ol start=&quot;8&quot;&gt;")));
    QTextDocument back;
    rtf::setHtmlWithListStarts(back, html);
    // The read-back document must describe the same as the original: same lists, indents, starts
    // and marker texts.
    QCOMPARE(describe(back), describe(document));
}

// A copy of lists with text around their numbers pastes back as it was: where each list starts and its texts.
void TestListHtml::copiesKeepMarkerTexts_data()
{
    // The prefix and suffix hold quotes, backslashes, CSS escapes and HTML, all of which the
    // writer must escape and the reader must undo.
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("start");
    QTest::newRow("apostrophe") << "it's "
                                << ")" << 3;
    QTest::newRow("trailing backslash") << "("
                                        << "\\" << 3;
    QTest::newRow("backslash inside") << "a\\b"
                                      << "\\)" << 3;
    QTest::newRow("quote before hexadecimal digits") << "\"AB"
                                                     << "\"1" << 3;
    QTest::newRow("both quotes") << "'\""
                                 << "\"'" << 3;
    QTest::newRow("escapes as text") << "\\27"
                                     << "\\22 " << 3;
    QTest::newRow("a list tag") << "<ol "
                                << ">" << 3;
    QTest::newRow("a bullet list tag") << "<ul>"
                                       << "</ol>" << 3;
    QTest::newRow("entities and declarations") << "&amp; x;"
                                               << "; -qt-list-number-prefix: 'y'" << 3;
    // Characters of the kind the reader marks a start with, in a list that counts from 1 beside one that does not.
    QTest::newRow("private-use characters") << QStringLiteral(u"\uE000\uE001") << QStringLiteral(u"\uE0012\uE000") << 1;
    QTest::newRow("Chinese") << QStringLiteral("第") << QStringLiteral("条") << 3;
}

void TestListHtml::copiesKeepMarkerTexts()
{
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(int, start);
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("intro"));
    QTextList* marked = listdescription::insertList(cursor, QTextListFormat::ListLowerRoman, start, {"a", "b"});
    QTextListFormat format = marked->format();
    format.setNumberPrefix(prefix);
    format.setNumberSuffix(suffix);
    marked->setFormat(format);
    listdescription::insertList(cursor, QTextListFormat::ListDecimal, 5, {"c"});
    // For example, start 3 with prefix "(" and suffix ")" gives "L0 1 i 3 a (|)".
    const auto item = [&](const QString& text) -> QString {
        return QStringLiteral("L0 1 i %1 ").arg(start) + text + " " + prefix + "|" + suffix;
    };
    const QStringList expected{"- intro", item("a"), item("b"), "L1 1 decimal 5 c |."};
    QCOMPARE(describe(document), expected);

    const QString html = rtf::toHtmlWithListStarts(document);
    // A list from 1 is written as a bare ol.
    QCOMPARE(startsOf(html), (QStringList{start == 1 ? QStringLiteral("ol") : "ol " + QString::number(start), "ol 5"}));
    QTextDocument back;
    rtf::setHtmlWithListStarts(back, html);
    QCOMPARE(describe(back), expected);
    // Qt's own reader takes the texts from the copy as well.
    QTextDocument qt;
    qt.setHtml(html);
    // The block after "intro" is the first item of the marked list.
    QCOMPARE(qt.begin().next().textList()->format().numberPrefix(), prefix);
    QCOMPARE(qt.begin().next().textList()->format().numberSuffix(), suffix);
}

// A list that says where it starts keeps the texts around its numbers that Qt's reader takes from its style,
// and all else of the style.
void TestListHtml::readsMarkerTextsAsQtDoes_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("escaped quote") << "-qt-list-number-prefix: 'it\\'s'; -qt-list-number-suffix: ')';";
    QTest::newRow("hexadecimal escapes") << "-qt-list-number-prefix: '\\28 \\00005c\\00005c'; -qt-list-indent: 2;";
    QTest::newRow("double quotes") << "-qt-list-number-prefix: &quot;a'b;&quot;; -qt-list-number-suffix: \\29;";
    QTest::newRow("the last one counts") << "-qt-list-number-prefix: 'x'; -qt-list-number-prefix: '(';";
    QTest::newRow("escaped apostrophe of an older copy") << "-qt-list-number-prefix: 'it\\27s'; -qt-list-indent: 2;";
    QTest::newRow("trailing backslash of an older copy")
        << "-qt-list-number-prefix: 'a\\'; -qt-list-number-suffix: ')';";
}

void TestListHtml::readsMarkerTextsAsQtDoes()
{
    QFETCH(QString, style);
    // Qt reads this list on its own as counting from 1.
    const QString list = QStringLiteral("<ol type=\"i\" style=\"%1\"><li>x</li></ol>").arg(style);
    QTextDocument qt;
    qt.setHtml(list);
    QTextDocument document;
    // Index 3 falls just after "<ol", so the tag becomes <ol start="4" type="i" ...>.
    rtf::setHtmlWithListStarts(document, QString(list).insert(3, QStringLiteral(" start=\"4\"")));
    // Apart from the start, 4 in place of Qt's 1, every line must match Qt's reading, marker texts
    // included.
    QCOMPARE(describe(document), describe(qt).replaceInStrings(" i 1 ", " i 4 "));
}

// Lists nested deeper than the reader keeps join the innermost list it keeps; nothing of their text is lost.
void TestListHtml::deepListsAreBounded()
{
    // The depth is far beyond rtf::limits::MaxListNesting.
    const int depth = 1000;
    QString html;
    for (int i = 0; i < depth; ++i)
        html += QStringLiteral("<ol><li>%1").arg(i);
    for (int i = 0; i < depth; ++i)
        html += QStringLiteral("</li></ol>");
    html += QStringLiteral("<ul><li>after</li></ul>");
    QTextDocument document;
    rtf::setHtmlWithListStarts(document, html);
    // One block per item plus "after": no item's text is dropped or merged.
    QCOMPARE(document.blockCount(), depth + 1);
    int i = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++i) {
        QVERIFY(block.textList());
        const int indent = block.textList()->format().indent();
        if (i == depth) {
            QCOMPARE(block.text(), QStringLiteral("after"));
            // The bullet list after the deep nesting starts again at the outermost indent.
            QCOMPARE(indent, 1);
        } else {
            QCOMPARE(block.text(), QString::number(i));
            // Items keep their depth as their indent until MaxListNesting; deeper items stay at
            // that indent.
            QCOMPARE(indent, std::min(i + 1, rtf::limits::MaxListNesting));
        }
    }
}

QTEST_MAIN(TestListHtml)
#include "test_list_html.moc"
