/*
 * Tests the RTF reader on hand-written fixtures and on bodies built in the code. Each slot reads
 * bytes into a QTextDocument through RtfReader::read. It then checks the paragraphs, formats,
 * lists and pictures it finds, and the ReadResult: its complete flag, shortfall kind,
 * picturesSkipped count and problem text. The helpers in the anonymous namespace load fixtures,
 * flatten a document into paragraph strings, list every picture placement and fetch the character
 * format at a piece of text. ListWatchingDocument puts a counting list class in place of Qt's, so
 * longLists can bound the work of building a long list, and round trips through RtfWriter::toRtf
 * check that what is written reads back whole.
 */
#include "platform/rtf/ListStart.h"
#include "platform/rtf/RtfLimits.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QUrl>
#include <QtEndian>
#include <QtTest>

using rtf::RtfReader;
using rtf::RtfWriter;

namespace {

// Loads a fixture from the fixtures directory under TEST_SOURCE_DIR, which the build must define;
// a file that cannot be opened ends the whole test run through qFatal instead of failing just the
// current row.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(TEST_SOURCE_DIR "/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Read, and nothing left out.
bool whole(const rtf::ReadResult& result)
{
    // ok() can hold while complete is false, as the limits and broken-input rows show, so a whole
    // read needs both.
    return result.ok() && result->complete;
}

// One string per block in document order, the empty last block included; that is why a body ending
// in \par shows a trailing QString() in the expected lists.
QStringList paragraphs(const QTextDocument& document)
{
    QStringList out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

// One placement of a picture: the image found by the format's name, and the width and height that
// placement asks for, which may differ from the pixel size.
struct Picture
{
    QImage image;
    QSizeF size;
};

// Walks every fragment of every block and adds one entry per character of an image-formatted
// fragment, so two placements sharing one format and merged into one fragment still count as two.
// The image comes from the document's resources by name; a name with no resource gives a null
// QImage.
QList<Picture> picturesOf(const QTextDocument& document)
{
    QList<Picture> out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QTextImageFormat image = f.toImageFormat();
            for (int i = 0; i < it.fragment().length(); ++i)
                out.append({document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>(),
                            QSizeF(image.width(), image.height())});
        }
    }
    return out;
}

// Gives the character format at the first occurrence of text, or a default format when the text is
// absent. The cursor goes one past the start because QTextCursor::charFormat reports the character
// before the position, so this is the format of the text's first character.
QTextCharFormat formatAt(const QTextDocument& document, const QString& text)
{
    const int at = document.toPlainText().indexOf(text);
    if (at < 0)
        return {};
    // QTextCursor takes a non-const document; this cursor only moves and reads.
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(at + 1);
    return cursor.charFormat();
}

// A list that counts the blocks it already held each time another joined it: Qt marks every one of them
// changed again, so this sum is the work of building the list.
class WatchedList : public QTextList
{
public:
    // Keeps a reference to the document's counter, so the document must outlive the list; every
    // list of one document adds into the same sum.
    WatchedList(QTextDocument* document, qint64& marks)
        : QTextList(document)
        , m_marks(marks)
    {
    }

protected:
    // Runs as each block joins, before the base call adds it, so blockList().size() counts the
    // blocks already there. Blocks appended one at a time to a list that reaches n give
    // 0+1+…+(n-1); for three blocks, 0+1+2 = 3.
    void blockInserted(const QTextBlock& block) override
    {
        m_marks += blockList().size();
        // The base call must still run, or the block would never join the list.
        QTextList::blockInserted(block);
    }

private:
    qint64& m_marks;
};

// A document whose every list is a WatchedList, so each list the reader creates feeds m_marks.
class ListWatchingDocument : public QTextDocument
{
public:
    // Starts at zero for each document; longLists uses a fresh one per row.
    qint64 m_marks = 0;

protected:
    // QTextDocument asks createObject for every new format object: list formats get a WatchedList,
    // all other formats the base object.
    QTextObject* createObject(const QTextFormat& format) override
    {
        if (format.isListFormat())
            return new WatchedList(this, m_marks);
        return QTextDocument::createObject(format);
    }
};

} // namespace

// Registers the shortfall enum so limits_data can use it as a QTest column.
Q_DECLARE_METATYPE(rtf::ReadShortfall)

class TestRtfReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each _data slot fills the rows that QTest then runs through the slot of the same name
    // without the suffix.
    void text_data();
    void text();
    void gbkSplitBytesAndEscapedFontName();
    void associatedProperties_data();
    void associatedProperties();
    void libreOfficeScriptRuns();
    void highlight_data();
    void highlight();
    void bullets_data();
    void bullets();
    void trailingParagraph_data();
    void trailingParagraph();
    void numberedLists_data();
    void numberedLists();
    void longLists_data();
    void longLists();
    void pictures_data();
    void pictures();
    void skippedPicturesAreReported_data();
    void skippedPicturesAreReported();
    void shppictKeepsOnlyTheShapePicture();
    void fieldShowsResultOnly();
    void brokenInput_data();
    void brokenInput();
    void deepNestingIsBounded();
    void limits_data();
    void limits();
    void picturesShareABudget_data();
    void picturesShareABudget();
    void notRtf();
    void everyFixtureSurvivesRewriting();
    void codePages_data();
    void codePages();
};

// Whole-document text of the hand-written fixtures: one entry per paragraph.
void TestRtfReader::text_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");
    // The trailing QString() in these rows is the empty block after the last paragraph mark.
    QTest::newRow("\\uc2 and \\uc0 skipping, surrogates")
        << "unicode_uc2.rtf" << QStringList{QString::fromUtf8("中文 end\U0001F600 x方 y本 z"), QString()};
    QTest::newRow("table flattened to tabs")
        << "table.rtf" << QStringList{"before", "a1\tb1\tc1", "a2\t\tc2", "after", QString()};
    // Each nested row a line of its own, without the text written for readers that cannot nest tables.
    QTest::newRow("nested table") << "nested_table.rtf" << QStringList{"before",         "Outer A\tDeep A\tDeep B",
                                                                       "Deep C\tDeep D", "Outer B",
                                                                       "after",          {}};
    // U+FFFC is Qt's object replacement character, which stands in the text where an inline image
    // sits.
    QTest::newRow("object shows its result")
        << "object.rtf" << QStringList{QString::fromUtf8("obj:\uFFFCshown:end"), {}};
    QTest::newRow("ignorable destinations") << "ignorable.rtf" << QStringList{"visible text", "unicode", QString()};
    QTest::newRow("control and structure characters dropped")
        << "fuzz_control_characters.rtf" << QStringList{QString::fromUtf8("dxyz\u2028wv"), QString()};
    QTest::newRow("written by an office suite (lists, shape pictures, styles)")
        << "libreoffice_export.rtf"
        << QStringList{"Plain strongword redword", QString::fromUtf8("中文段落\uFFFC"), "bullet item", QString()};
    QTest::newRow("Cyrillic and Central European charsets")
        << "codepage_1251.rtf" << QStringList{QString::fromUtf8("Привет ąč"), QString()};
}

// complete must hold here, and the reader's problem text is printed when it does not.
void TestRtfReader::text()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    QTextDocument document;
    const auto result = RtfReader::read(fixture(file), document);
    QVERIFY(result.ok());
    QVERIFY2(result->complete, qPrintable(result->problem));
    QCOMPARE(paragraphs(document), expected);
}

void TestRtfReader::gbkSplitBytesAndEscapedFontName()
{
    QTextDocument document;
    QVERIFY(whole(RtfReader::read(fixture("gbk_split.rtf"), document)));
    // 丄 and 丅 have an ASCII trail byte, once literal and once escaped; 中 is split by an empty group.
    QCOMPARE(paragraphs(document), (QStringList{QString::fromUtf8("中文 丄丅 中"), "plain 界", QString()}));
    // formatAt on a single character of the run, so the format checked is that run's and no
    // neighbour's.
    const QTextCharFormat chinese = formatAt(document, QString::fromUtf8("文"));
    QCOMPARE(chinese.fontFamilies().toStringList().value(0), QString::fromUtf8("宋体"));
    // 10.5 points shows that a half-point size comes through unrounded.
    QCOMPARE(chinese.fontPointSize(), 10.5);
    // The Latin paragraph keeps its own family, so the double-byte font does not spread past its
    // run.
    QCOMPARE(formatAt(document, "lain").fontFamilies().toStringList().value(0), QString("Arial"));
}

// Double-byte runs take their associated properties (\ab, \ai, \afs, \af) when they have them.
void TestRtfReader::associatedProperties_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<double>("points"); // 0: not set
    QTest::addColumn<QString>("family");
    // The body is left open here; each row closes it with its own braces.
    const QByteArray fonts = "{\\rtf1\\ansi{\\fonttbl{\\f0 Latin;}{\\f1 Han;}}";
    QTest::newRow("bold double-byte run") << fonts + "{\\dbch\\ab \\u31895?\\u20307?}{\\loch\\b Bold}}"
                                          << QString::fromUtf8("粗体") << true << false << 0.0 << QString();
    QTest::newRow("bold single-byte run beside it") << fonts + "{\\dbch\\ab \\u31895?\\u20307?}{\\loch\\b Bold}}"
                                                    << "Bold" << true << false << 0.0 << QString();
    // \afs counts half-points, so \afs40 gives 20 points, and \af1 picks the family Han from the
    // font table.
    QTest::newRow("italic, size and font") << fonts + "\\f0{\\dbch\\ai\\afs40\\af1 \\u20013?}}"
                                           << QString::fromUtf8("中") << false << true << 20.0 << "Han";
    QTest::newRow("plain \\b still bolds a double-byte run")
        << fonts + "{\\b\\dbch \\u20013?}}" << QString::fromUtf8("中") << true << false << 0.0 << QString();
    QTest::newRow("\\ab0 takes bold off a double-byte run")
        << fonts + "{\\b\\dbch\\ab0 \\u20013?}}" << QString::fromUtf8("中") << false << false << 0.0 << QString();
    // \ab is set while \rtlch is in force; after \ltrch it must not bold the double-byte run.
    QTest::newRow("associated bold of right-to-left text stays there")
        << fonts + "{\\rtlch\\ab \\ltrch\\dbch\\dbch \\u20013?}}" << QString::fromUtf8("中") << false << false << 0.0
        << QString();
    // The associated bold belongs to the double-byte properties only, so the \loch run after it
    // stays plain.
    QTest::newRow("double-byte bold does not reach a single-byte run") << fonts + "{\\dbch\\ab\\loch Latin}}"
                                                                       << "Latin" << false << false << 0.0 << QString();
    QTest::newRow("\\plain clears them") << fonts + "{\\dbch\\ab\\plain\\dbch \\u20013?}}" << QString::fromUtf8("中")
                                         << false << false << 0.0 << QString();
}

void TestRtfReader::associatedProperties()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(double, points);
    QFETCH(QString, family);
    QTextDocument document;
    QVERIFY(whole(RtfReader::read(rtf, document)));
    QVERIFY(document.toPlainText().contains(text));
    const QTextCharFormat format = formatAt(document, text);
    QCOMPARE(format.fontWeight() == QFont::Bold, bold);
    QCOMPARE(format.fontItalic(), italic);
    QCOMPARE(format.fontPointSize(), points);
    QCOMPARE(format.fontFamilies().toStringList().value(0), family);
}

// An office suite writes each script as its own run, with the East Asian properties after \dbch.
void TestRtfReader::libreOfficeScriptRuns()
{
    QTextDocument document;
    QVERIFY(whole(RtfReader::read(fixture("libreoffice_cjk_formats.rtf"), document)));
    QCOMPARE(paragraphs(document).mid(0, 2),
             (QStringList{QString::fromUtf8("plain allbold 全粗 mid asianbold 粗体 x westbold 西粗"),
                          QString::fromUtf8("中文斜体大 italend")}));
    // Bold is taken as weight exactly QFont::Bold, so a run of any other weight counts as not
    // bold.
    const auto bold = [&](const char* text) {
        return formatAt(document, QString::fromUtf8(text)).fontWeight() == QFont::Bold;
    };
    QVERIFY(bold("allbold"));
    QVERIFY(bold("全粗"));
    // Bold goes by script: the Latin asianbold is not bold while the Han text after it is, and the
    // reverse holds for westbold and 西粗.
    QVERIFY(!bold("asianbold"));
    QVERIFY(bold("粗体"));
    QVERIFY(bold("westbold"));
    QVERIFY(!bold("西粗"));
    const QTextCharFormat asian = formatAt(document, QString::fromUtf8("斜体大"));
    QVERIFY(asian.fontItalic());
    QCOMPARE(asian.fontPointSize(), 20.0);
    QCOMPARE(asian.fontFamilies().toStringList().value(0), QString("Noto Serif CJK SC"));
    // ital shares a paragraph with the italic 20-point East Asian text, yet takes neither the
    // italic nor the size: it stays at 12 points.
    QVERIFY(!formatAt(document, "ital").fontItalic());
    QCOMPARE(formatAt(document, "ital").fontPointSize(), 12.0);
}

// A marker pen's colour is an entry of the colour table; it shows as the text's background.
void TestRtfReader::highlight_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("background"); // invalid: none
    // Entry 0 is the empty auto entry before the first semicolon, so \highlight1 is yellow and
    // \highlight2 green.
    const QByteArray head = "{\\rtf1\\ansi{\\colortbl;\\red255\\green255\\blue0;\\red0\\green255\\blue0;}";
    QTest::newRow("yellow") << head + "{\\highlight1 marked} plain}"
                            << "marked" << QColor(255, 255, 0);
    QTest::newRow("the run after it") << head + "{\\highlight1 marked} plain}"
                                      << "plain" << QColor();
    QTest::newRow("double-byte text") << head + "{\\highlight2\\dbch \\u39640?\\u20142?}}" << QString::fromUtf8("高亮")
                                      << QColor(0, 255, 0);
    QTest::newRow("\\highlight0 ends it") << head + "\\highlight1 marked \\highlight0 plain}"
                                          << "plain" << QColor();
    QTest::newRow("\\plain ends it") << head + "\\highlight1 marked \\plain plain}"
                                     << "plain" << QColor();
    // Index 9 lies past the table's three entries; the run gets no background at all rather than
    // some colour.
    QTest::newRow("beyond the table") << head + "{\\highlight9 marked}}"
                                      << "marked" << QColor();
}

void TestRtfReader::highlight()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QColor, background);
    QTextDocument document;
    QVERIFY(whole(RtfReader::read(rtf, document)));
    const QTextCharFormat format = formatAt(document, text);
    // No highlight means no brush, not a brush of a default colour; the failure message prints the
    // colour that was found.
    if (!background.isValid())
        QVERIFY2(format.background().style() == Qt::NoBrush, qPrintable(format.background().color().name()));
    else
        QCOMPARE(format.background().color(), background);
}

void TestRtfReader::bullets_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("styles"); // list style per paragraph, 0 = not in a list
    // QTextListFormat styles are negative numbers, so 0 cannot clash with any of them.
    QTest::newRow("\\pn") << "bullets_pn.rtf" << QList<int>{QTextListFormat::ListDisc, QTextListFormat::ListDisc, 0, 0};
    QTest::newRow("\\listtable and \\ls")
        << "bullets_list.rtf"
        << QList<int>{QTextListFormat::ListDisc, QTextListFormat::ListDisc, QTextListFormat::ListDecimal, 0, 0};
}

void TestRtfReader::bullets()
{
    QFETCH(QString, file);
    QFETCH(QList<int>, styles);
    QTextDocument document;
    QVERIFY(whole(RtfReader::read(fixture(file), document)));
    QList<int> found;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        found << (b.textList() ? int(b.textList()->format().style()) : 0);
    QCOMPARE(found, styles);
    // Marker text (\pntext, \listtext) is not part of the paragraph; consecutive bullets share one list.
    const QTextBlock first = document.begin();
    QVERIFY(!first.text().contains(QChar(0xB7)));
    QCOMPARE(first.textList(), first.next().textList());
    // The text starts no further left than \li puts it, the list's room for its markers included.
    QVERIFY(first.blockFormat().leftMargin() + first.textList()->format().indent() * document.indentWidth() >= 24);
}

// The paragraph after the last \par is an item of the list only when it has content or its own properties.
void TestRtfReader::trailingParagraph_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<bool>>("inList");
    // Two numbered items, each with its own \pn group, each ending in \par and a space, so
    // whatever the row adds makes the third paragraph.
    const QByteArray items =
        "{\\rtf1\\ansi\\pard{\\*\\pn\\pnlvlbody\\pndec}one\\par{\\*\\pn\\pnlvlbody\\pndec}two\\par ";
    QTest::newRow("empty and inherited") << items + "}" << QStringList{"one", "two", ""}
                                         << QList<bool>{true, true, false};
    QTest::newRow("with content") << items + "three}" << QStringList{"one", "two", "three"}
                                  << QList<bool>{true, true, true};
    QTest::newRow("with its own list") << items + "{\\*\\pn\\pnlvlbody\\pndec}}" << QStringList{"one", "two", ""}
                                       << QList<bool>{true, true, true};
    // \pard resets the paragraph properties, so this last paragraph stays out of the list, unlike
    // the one with its own \pn group.
    QTest::newRow("with \\pard") << items + "\\pard}" << QStringList{"one", "two", ""}
                                 << QList<bool>{true, true, false};
}

void TestRtfReader::trailingParagraph()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, expected);
    QFETCH(QList<bool>, inList);
    QTextDocument document;
    QVERIFY(whole(RtfReader::read(rtf, document)));
    QCOMPARE(paragraphs(document), expected);
    QList<bool> found;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        found << (b.textList() != nullptr);
    QCOMPARE(found, inList);
}

// Paragraphs with their own \pn groups make one list while the level and the kind of numbering stay the same;
// the first group's \pnstart is where the list counts from.
void TestRtfReader::numberedLists_data()
{
    QTest::addColumn<QByteArray>("second"); // the second paragraph's \pn group; the first paragraph's is fixed
    QTest::addColumn<bool>("oneList");
    // The same group as the first paragraph's, so nothing differs.
    QTest::newRow("same group") << QByteArray("{\\*\\pn\\pnlvlbody\\pndec\\pnstart5\\pnindent360{\\pntxta .}}") << true;
    // Only \pnindent differs, and that alone does not split the list.
    QTest::newRow("indent differs") << QByteArray("{\\*\\pn\\pnlvlbody\\pndec\\pnstart5\\pnindent720}") << true;
    // A second \pnstart does not begin a new list; the first group's 5 stays the list's start.
    QTest::newRow("start given again") << QByteArray("{\\*\\pn\\pnlvlbody\\pndec\\pnstart9}") << true;
    QTest::newRow("level differs") << QByteArray("{\\*\\pn\\pnlvl2\\pndec\\pnstart5\\pnindent360}") << false;
    QTest::newRow("letters, not numbers")
        << QByteArray("{\\*\\pn\\pnlvlbody\\pnucltr\\pnstart5\\pnindent360}") << false;
    QTest::newRow("bullets") << QByteArray("{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\'b7}}") << false;
}

void TestRtfReader::numberedLists()
{
    QFETCH(QByteArray, second);
    QFETCH(bool, oneList);
    // The \pntext groups hold the markers a writer shows, 5. and 6.; the reader numbers the list
    // from \pn, and the paragraph check shows that text is kept out of the paragraphs.
    const QByteArray rtf = "{\\rtf1\\ansi\\pard\\li360{\\pntext 5.\\tab}"
                           "{\\*\\pn\\pnlvlbody\\pndec\\pnstart5\\pnindent360{\\pntxta .}}one\\par"
                           "\\pard\\li720{\\pntext 6.\\tab}" +
                           second + "two\\par\\pard three}";
    QTextDocument document;
    QVERIFY(whole(RtfReader::read(rtf, document)));
    QCOMPARE(paragraphs(document), (QStringList{"one", "two", "three"}));
    const QTextBlock one = document.begin();
    const QTextBlock two = one.next();
    QVERIFY(one.textList());
    QVERIFY(two.textList());
    QCOMPARE(one.textList() == two.textList(), oneList);
    // rtf::listStart reads the first number from the list format; 5 comes from the first
    // paragraph's \pnstart5.
    QCOMPARE(rtf::listStart(one.textList()->format()), 5);
    // three follows a \pard with no \pn, so it is in no list.
    QVERIFY(!two.next().textList());
    // The second paragraph stays indented deeper, in the first one's list or in its own.
    const auto indent = [&document](const QTextBlock& block) {
        return block.blockFormat().leftMargin() + block.textList()->format().indent() * document.indentWidth();
    };
    QVERIFY2(indent(two) > indent(one), qPrintable(QStringLiteral("%1 %2").arg(indent(two)).arg(indent(one))));
}

// Every paragraph restates its marker, as the rich-edit control writes each bullet: 20,000 of them make one
// list, built in work that grows with the paragraphs rather than their square.
void TestRtfReader::longLists_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("marker"); // before each paragraph; %1 is its number from 1
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("style");
    const QByteArray fonts = "{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}{\\f1\\fnil\\fcharset2 Symbol;}}";
    QTest::newRow("rich-edit bullets")
        << fonts + "\\viewkind4\\uc1\\pard"
        << QByteArray(
               "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li720\\f0\\fs22 ")
        << 20000 << int(QTextListFormat::ListDisc);
    // %1 becomes the paragraph's number, so the markers read 1., 2. and so on; the \pnstart1 in
    // every group must not restart the list.
    QTest::newRow("numbers")
        << fonts + "\\pard"
        << QByteArray(
               "{\\pntext\\f0 %1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent0{\\pntxta .}}\\fi-360\\li720 ")
        << 5000 << int(QTextListFormat::ListDecimal);
    // The list is defined once in \listtable with id 7 and bound to \ls1 by the override table.
    // \ls1\ilvl0 after \pard stays in force across \par, so each paragraph only repeats its
    // \listtext.
    QTest::newRow("list table")
        << fonts +
               "{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}\\f1\\fi-360\\li720}"
               "\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}\\pard\\ls1\\ilvl0"
        << QByteArray("{\\listtext\\f1\\'b7\\tab}") << 5000 << int(QTextListFormat::ListDisc);
}

void TestRtfReader::longLists()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, marker);
    QFETCH(int, count);
    QFETCH(int, style);
    // \ansicpg1252 and \deff0 come before every row's header, so all rows read under the same code
    // page and default font.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0" + header + "\n";
    QStringList expected;
    for (int i = 1; i <= count; ++i) {
        // QByteArray(marker) copies first, because replace changes the array it is called on, and
        // the fetched marker must keep its %1 for the next paragraph.
        rtf += QByteArray(marker).replace("%1", QByteArray::number(i)) + "item " + QByteArray::number(i) + "\\par\n";
        expected << QStringLiteral("item %1").arg(i);
    }
    rtf += "}";
    expected << QString(); // the empty paragraph after the last mark, outside the list

    // A ListWatchingDocument, so m_marks sums the work Qt did while the list grew.
    ListWatchingDocument document;
    QVERIFY(whole(RtfReader::read(rtf, document)));
    QCOMPARE(paragraphs(document), expected);
    const QTextList* list = document.begin().textList();
    QVERIFY(list);
    QCOMPARE(int(list->format().style()), style);
    QCOMPARE(list->count(), count);
    int number = 0;
    // Walks every block but the last, the empty one outside the list; number is each block's place
    // among the items.
    for (QTextBlock b = document.begin(); b != document.lastBlock(); b = b.next(), ++number) {
        QCOMPARE(b.textList(), list);
        QCOMPARE(list->item(number), b); // the list holds its items in the order of the text
    }
    QVERIFY(!document.lastBlock().textList());
    // Appending 20,000 paragraphs one at a time would give 20,000 × 19,999 / 2, about 200 million
    // marks; the bound of count leaves on average one mark per paragraph.
    QVERIFY2(document.m_marks <= count,
             qPrintable(QStringLiteral("%1 blocks marked for %2 paragraphs").arg(document.m_marks).arg(count)));
}

void TestRtfReader::pictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSizeF>("shown");
    QTest::addColumn<QRgb>("colour");
    // pixels is the stored image size and shown the placement's width and height, which the goal
    // and scale controls can make different.
    QTest::newRow("png with goal size") << "picture_png.rtf" << QSize(3, 2) << QSizeF(60, 40) << qRgb(255, 0, 0);
    QTest::newRow("dib with scaling") << "picture_dib.rtf" << QSize(2, 2) << QSizeF(4, 4) << qRgb(0, 0, 255);
    QTest::newRow("top-down dib") << "picture_dib_topdown.rtf" << QSize(2, 2) << QSizeF(2, 2) << qRgb(255, 0, 0);
    QTest::newRow("metafile wrapping a dib") << "picture_wmf.rtf" << QSize(2, 2) << QSizeF(2, 2) << qRgb(0, 255, 0);
    QTest::newRow("device bitmap") << "picture_wbitmap.rtf" << QSize(8, 2) << QSizeF(8, 2) << qRgb(255, 255, 255);
    QTest::newRow("\\bin data") << "picture_bin.rtf" << QSize(1, 1) << QSizeF(1, 1) << qRgb(9, 9, 9);
}

void TestRtfReader::pictures()
{
    QFETCH(QString, file);
    QFETCH(QSize, pixels);
    QFETCH(QSizeF, shown);
    QFETCH(QRgb, colour);
    QTextDocument document;
    QVERIFY(whole(RtfReader::read(fixture(file), document)));
    const QList<Picture> found = picturesOf(document);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].image.size(), pixels);
    QCOMPARE(found[0].size, shown);
    // OR-ing in 0xFF000000 sets the alpha byte to full, so only the colour channels are compared,
    // whatever alpha the decoded format carries.
    QCOMPARE(found[0].image.pixel(0, 0) | 0xFF000000u, colour);
}

namespace {

// Encodes an image as PNG bytes in memory, for hex data inside a \pict group.
QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return png;
}

} // namespace

// A picture that cannot be shown leaves the text around it, and the result says that something is missing.
void TestRtfReader::skippedPicturesAreReported_data()
{
    QTest::addColumn<QByteArray>("picture");
    // At one pixel high its pixel count is 16385, far below MaxPicturePixels, so only its width
    // can rule it out.
    QImage wide(16385, 1, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QTest::newRow("wider than allowed") << "{\\pict\\pngblip " + pngOf(wide).toHex() + "}";
    QTest::newRow("damaged") << QByteArray("{\\pict\\pngblip 89504e470d0a1a0a0000}");
    // An enhanced-metafile picture is a kind this reader leaves out, so it counts as skipped.
    QTest::newRow("enhanced metafile") << QByteArray("{\\pict\\emfblip 0100000084000000}");
}

void TestRtfReader::skippedPicturesAreReported()
{
    QFETCH(QByteArray, picture);
    QTextDocument document;
    // The picture sits between before and after with no blanks, so the plain text must be exactly
    // beforeafter once the picture is dropped.
    const auto result = RtfReader::read("{\\rtf1 before" + picture + "after}", document);
    QVERIFY(result.ok());
    QCOMPARE(document.toPlainText(), QString("beforeafter"));
    QVERIFY(!result->complete);
    QCOMPARE(result->picturesSkipped, 1);
    QVERIFY(result->problem.contains("picture"));
    QCOMPARE(result->shortfall, rtf::ReadShortfall::Pictures);
}

// In RTF a \shppict group holds a picture and \nonshppict a fallback for readers without shapes;
// only one picture may come through, the one blue at its first pixel.
void TestRtfReader::shppictKeepsOnlyTheShapePicture()
{
    QTextDocument document;
    QVERIFY(whole(RtfReader::read(fixture("picture_shppict.rtf"), document)));
    const QList<Picture> found = picturesOf(document);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].image.pixel(0, 0) | 0xFF000000u, qRgb(0, 0, 255));
}

// The field's instruction is dropped and its result kept: the result keeps its underline, and
// [picture] comes through as plain text, not an image.
void TestRtfReader::fieldShowsResultOnly()
{
    QTextDocument document;
    QVERIFY(whole(RtfReader::read(fixture("field.rtf"), document)));
    QCOMPARE(paragraphs(document).value(0), QString("see the site and [picture] and kept"));
    QVERIFY(picturesOf(document).isEmpty());
    QVERIFY(formatAt(document, "the site").fontUnderline());
}

void TestRtfReader::brokenInput_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("complete");
    // The groups left open still give their text bold and italic, which the check below the loop
    // confirms for this file alone.
    QTest::newRow("unbalanced braces") << "broken_unbalanced.rtf" << QStringList{"one", "bold deepertwo"} << false;
    // Stray closing braces are passed over, and the read still counts as complete.
    QTest::newRow("stray closing braces") << "broken_extra_close.rtf" << QStringList{"one"} << true;
    QTest::newRow("truncated hex escape") << "broken_truncated_hex.rtf" << QStringList{"text "} << false;
    QTest::newRow("huge \\bin") << "broken_huge_bin.rtf" << QStringList{"before"} << false;
}

void TestRtfReader::brokenInput()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    QFETCH(bool, complete);
    QTextDocument document;
    const auto result = RtfReader::read(fixture(file), document);
    QVERIFY(result.ok());
    QCOMPARE(result->complete, complete);
    // problem must be empty exactly when complete holds: a whole read carries no message and a
    // partial one always carries one.
    QCOMPARE(result->problem.isEmpty(), complete);
    QCOMPARE(paragraphs(document), expected);
    // In files without the word bold this returns a default format, and only the unbalanced row
    // goes on to check it.
    const QTextCharFormat bold = formatAt(document, "bold");
    if (file == "broken_unbalanced.rtf")
        QVERIFY(bold.fontWeight() == QFont::Bold && formatAt(document, "deeper").fontItalic());
}

// 100,000 nested groups, each a bold x, then all closed. The reader keeps fewer than 300 of the x,
// yet the text after the groups close, " end", still comes through, and the shortfall is
// NestedTooDeep.
void TestRtfReader::deepNestingIsBounded()
{
    QByteArray rtf = "{\\rtf1 start";
    for (int i = 0; i < 100000; ++i)
        rtf += "{\\b x";
    for (int i = 0; i < 100000; ++i)
        rtf += "}";
    rtf += " end}";
    QTextDocument document;
    const auto result = RtfReader::read(rtf, document);
    QVERIFY(result.ok() && !result->complete);
    QCOMPARE(result->shortfall, rtf::ReadShortfall::NestedTooDeep);
    const QString text = document.toPlainText();
    QVERIFY(text.startsWith("start"));
    QVERIFY(text.endsWith(" end"));
    QVERIFY(text.count('x') < 300);
}

void TestRtfReader::limits_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<rtf::ReadShortfall>("shortfall");
    // 5000 font entries, f0 to f4999, after which the text switches to the last one.
    QByteArray fonts = "{\\rtf1{\\fonttbl";
    for (int i = 0; i < 5000; ++i)
        fonts += "{\\f" + QByteArray::number(i) + " F" + QByteArray::number(i) + ";}";
    QTest::newRow("font table") << fonts + "}\\f4999 before{\\pict\\pngblip 00}after}"
                                << rtf::ReadShortfall::TableTooLarge;
    // 5000 colour entries after the empty first one; \cf4999 then picks one near the end.
    QByteArray colours = "{\\rtf1{\\colortbl;";
    for (int i = 0; i < 5000; ++i)
        colours += "\\red1\\green2\\blue3;";
    QTest::newRow("colour table") << colours + "}\\cf4999 before{\\pict\\pngblip 00}after}"
                                  << rtf::ReadShortfall::TableTooLarge;
    // A bitmap header that claims 20000 x 20000 pixels must not get its memory.
    QByteArray header(40, '\0');
    qToLittleEndian<quint32>(40, header.data());
    qToLittleEndian<qint32>(20000, header.data() + 4);
    qToLittleEndian<qint32>(20000, header.data() + 8);
    qToLittleEndian<quint16>(1, header.data() + 12);
    qToLittleEndian<quint16>(24, header.data() + 14);
    QTest::newRow("picture size") << "{\\rtf1 before{\\pict\\dibitmap0 " + header.toHex() + "ffffff}after}"
                                  << rtf::ReadShortfall::Pictures;
}

// Past a limit the reader drops the excess, reports it, and still reads the text around it.
void TestRtfReader::limits()
{
    QFETCH(QByteArray, rtf);
    QFETCH(rtf::ReadShortfall, shortfall);
    QTextDocument document;
    const auto result = RtfReader::read(rtf, document);
    QVERIFY(result.ok());
    QCOMPARE(document.toPlainText(), QString("beforeafter"));
    QVERIFY(picturesOf(document).isEmpty());
    QVERIFY(!result->complete && !result->problem.isEmpty());
    QCOMPARE(result->shortfall, shortfall);
}

// Each picture is within its own limit, together they are not: the decoded bytes of a document's pictures
// have a budget, and the pictures past it are left out and reported. Each is another picture: one picture in many
// places is read once.
void TestRtfReader::picturesShareABudget_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("kept");
    // Each as large as one picture may be.
    QImage colour(8192, 6144, QImage::Format_ARGB32);
    colour.fill(Qt::blue);
    // 8192 × 6144 = 50,331,648 pixels, exactly the most one picture may have; at 4 bytes per pixel
    // that decodes to 192 MiB.
    QCOMPARE(qint64(colour.width()) * colour.height(), pictures::limits::MaxPicturePixels);
    // fitting is how many such pictures fit the document's budget; the row offers one more, so
    // exactly one must be left out.
    const int fitting = int(pictures::limits::MaxDocumentPictureBytes / colour.sizeInBytes());
    QTest::newRow("32-bit pictures") << colour << fitting + 1 << fitting;
    // At one bit per pixel, 8000 × 4000 / 8 = 4,000,000 bytes.
    QImage mono(8000, 4000, QImage::Format_Mono); // 4 MB decoded
    mono.fill(0);
    QTest::newRow("1-bit pictures count their own bytes") << mono << 10 << 10;
}

void TestRtfReader::picturesShareABudget()
{
    QFETCH(QImage, image);
    QFETCH(int, count);
    QFETCH(int, kept);
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < count; ++i) {
        // Pixels 0 to 3 of the first row take bits 0 to 3 of i, so neighbouring pictures differ in
        // their bytes and are not read once as one picture in many places.
        image.setPixel(0, 0, uint(i & 1));
        image.setPixel(1, 0, uint(i >> 1 & 1));
        image.setPixel(2, 0, uint(i >> 2 & 1));
        image.setPixel(3, 0, uint(i >> 3 & 1));
        rtf += "{\\pict\\pngblip " + pngOf(image).toHex() + "}";
    }
    rtf += "end}";
    QTextDocument document;
    const auto result = RtfReader::read(rtf, document);
    QVERIFY(result.ok());
    QCOMPARE(picturesOf(document).size(), kept);
    QCOMPARE(result->complete, kept == count);
    // Every picture past the budget counts in picturesSkipped, and the text after them, end, still
    // reads.
    QCOMPARE(result->picturesSkipped, count - kept);
    if (kept < count)
        QVERIFY(result->problem.contains("pictures"));
    QVERIFY(document.toPlainText().endsWith("end"));
}

void TestRtfReader::notRtf()
{
    QTextDocument document;
    document.setPlainText("keep");
    // The input starts with plain, not {\rtf, so it is refused with NotRtf even though an RTF
    // group follows, and the document keeps the text it had.
    const auto result = RtfReader::read(QString("plain {\\rtf1 text}"), document);
    QVERIFY(!result.ok());
    QCOMPARE(result.kind(), rtf::ReadError::NotRtf);
    QVERIFY(!result.errorText().isEmpty());
    QCOMPARE(document.toPlainText(), QString("keep"));
}

// Every fixture, fuzz finds included: reading never fails, and what we write back reads whole with the same text.
void TestRtfReader::everyFixtureSurvivesRewriting()
{
    // Reads every .rtf in the fixtures directory, however many there are. The first read may be
    // partial, but what the writer makes of it must read whole with the same plain text.
    const QDir dir(QStringLiteral(TEST_SOURCE_DIR "/fixtures"));
    const QStringList files = dir.entryList({"*.rtf"}, QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString& file : files) {
        QTextDocument document;
        QVERIFY2(RtfReader::read(fixture(file), document).ok(), qPrintable(file));
        QTextDocument back;
        const auto again = RtfReader::read(RtfWriter::toRtf(document), back);
        QVERIFY2(whole(again), qPrintable(file));
        QCOMPARE(back.toPlainText(), document.toPlainText());
    }
}

void TestRtfReader::codePages_data()
{
    // charset is the font's \fcharset number and encoding the name QStringEncoder knows for it;
    // the document's \ansicpg1252 never changes, so the font's charset alone must pick the
    // decoding.
    QTest::addColumn<int>("charset");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");
    QTest::newRow("GBK") << 134 << "GBK" << QString::fromUtf8("数据库文档");
    QTest::newRow("Big5") << 136 << "Big5" << QString::fromUtf8("資料庫文件");
    QTest::newRow("Shift_JIS") << 128 << "Shift_JIS" << QString::fromUtf8("データベース");
    QTest::newRow("CP949") << 129 << "windows-949" << QString::fromUtf8("데이터베이스");
    QTest::newRow("CP1250") << 238 << "windows-1250" << QString::fromUtf8("Žluťoučký kůň");
    QTest::newRow("CP1252") << 0 << "windows-1252" << QString::fromUtf8("Café – €5");
}

void TestRtfReader::codePages()
{
    QFETCH(int, charset);
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    // An unknown encoding name gives an invalid encoder, which the next check catches before any
    // bytes are made.
    QStringEncoder encoder(encoding.toLatin1().constData());
    QVERIFY(encoder.isValid());
    QByteArray bytes = encoder.encode(text);
    QByteArray escaped;
    // Every byte above ASCII escaped, the rest literal: trail bytes may then be either form.
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            escaped += "\\'" + QByteArray::number(static_cast<unsigned char>(c), 16);
        else if (c == '\\' || c == '{' || c == '}')
            escaped += QByteArray("\\") + c;
        else
            escaped += c;
    }
    // The font's \fcharset names the row's charset, and \f0 selects that font before the text.
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset" + QByteArray::number(charset) +
                           " X;}}\\pard\\f0 " + escaped + "}";
    QTextDocument document;
    QVERIFY(whole(RtfReader::read(rtf, document)));
    QCOMPARE(document.toPlainText(), text);
}

QTEST_MAIN(TestRtfReader)
#include "test_rtf_reader.moc"
