/*
 * Qt Test cases for the RTF writer: each test builds a QTextDocument with a QTextCursor, writes it
 * with RtfWriter, reads the bytes back with RtfReader and compares the two documents as flattened
 * text. The describe overloads turn each block, run and picture into one comparable string.
 * roundTrip chains writer, reader and describe. When the read fails or stops early, roundTrip
 * returns a one-line reason instead, so QCOMPARE prints that reason. Some tests also search the
 * written RTF for particular control words or read it again to check list identity and list
 * starts.
 */
#include "platform/rtf/ListStart.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QUrl>
#include <QtTest>

using rtf::RtfReader;
using rtf::RtfWriter;

namespace {

// What the editor can set on a run, in a form that compares across the round trip.
QString describe(const QTextCharFormat& f)
{
    QStringList parts;
    // Takes the family from fontFamilies and falls back to the single FontFamily property, so a
    // name set either way compares the same.
    QString family = f.fontFamilies().toStringList().value(0);
    if (family.isEmpty())
        family = f.property(QTextFormat::FontFamily).toString();
    // Weight counts only as bold or not bold, from DemiBold up. Foreground reads "auto" only when
    // no brush property is set, so explicit black differs from the default colour. Background
    // reads "none" for a NoBrush brush.
    parts << family << QString::number(f.fontPointSize()) << QString::number(f.fontWeight() >= QFont::DemiBold)
          << QString::number(f.fontItalic()) << QString::number(f.fontUnderline()) << QString::number(f.fontStrikeOut())
          << QString::number(f.verticalAlignment())
          << (f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QString("auto"))
          << (f.background().style() != Qt::NoBrush ? f.background().color().name() : QString("none"));
    return parts.join('|');
}

QString describe(const QTextBlock& b)
{
    const QTextBlockFormat f = b.blockFormat();
    const QTextList* list = b.textList();
    // Alignment is masked to its horizontal bits. A block outside a list gives style 0 and indent
    // -1, so it never matches a list item.
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(int(f.alignment() & Qt::AlignHorizontal_Mask))
        .arg(f.leftMargin())
        .arg(f.textIndent())
        .arg(f.rightMargin())
        .arg(list ? int(list->format().style()) : 0)
        .arg(list ? list->format().indent() : -1);
}

// Block by block: the block format, then each fragment's text and character format.
QStringList describe(const QTextDocument& document)
{
    QStringList out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        out << "block " + describe(b);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            // A picture is described by its pixel size, its shown size and its first pixel in hex
            // ARGB. For example, opaque (250,0,0) prints as fffa0000.
            if (fr.charFormat().isImageFormat()) {
                const QTextImageFormat image = fr.charFormat().toImageFormat();
                const QImage pixels =
                    document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
                out << QStringLiteral("image %1x%2 shown %3x%4 first %5")
                           .arg(pixels.width())
                           .arg(pixels.height())
                           .arg(image.width())
                           .arg(image.height())
                           .arg(pixels.pixel(0, 0), 0, 16);
            } else {
                out << fr.text() + " :: " + describe(fr.charFormat());
            }
        }
    }
    return out;
}

bool whole(const rtf::ReadResult& result)
{
    // A read that succeeds but is not complete still counts as a failure.
    return result.ok() && result->complete;
}

// When written is given, it receives the RTF bytes so the caller can inspect them after the
// comparison.
QStringList roundTrip(const QTextDocument& document, QByteArray* written = nullptr)
{
    const QByteArray rtf = RtfWriter::toRtf(document);
    if (written)
        *written = rtf;
    QTextDocument back;
    const auto result = RtfReader::read(rtf, back);
    if (!result.ok())
        return {"not read: " + result.errorText()};
    if (!result->complete)
        return {"read in part: " + result->problem};
    return describe(back);
}

} // namespace

class TestRtfWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void characterFormats_data();
    void characterFormats();
    void paragraphFormats_data();
    void paragraphFormats();
    void bulletsShareAList();
    void numberedListStartsAtOne();
    void numberedListKeepsItsStart();
    void textAndBreaks();
    void pictureKeepsPixelsAndSize();
    void outputIsAsciiWithCodePage();
    void controlCharactersLeaveNoTrace();
    void rewriteIsStable();
};

void TestRtfWriter::characterFormats_data()
{
    QTest::addColumn<QTextCharFormat>("format");
    QTextCharFormat f;
    // The lambda captures f by reference, emits it as a row and then resets it. Each row therefore
    // holds only the settings made since the previous row; "red", for example, carries only a
    // foreground.
    auto row = [&](const char* name) {
        QTest::newRow(name) << f;
        f = QTextCharFormat();
    };
    f.setFontFamilies({"Noto Sans"});
    row("family");
    f.setFontFamilies({QString::fromUtf8("宋体")});
    row("Chinese family name");
    // Names beyond code page 936 go into the table as \uN: ';' must not end them there either.
    f.setFontFamilies({QString::fromUtf8("X;YⒶ")});
    row("family with ';' beyond code page 936");
    // 255 letters plus one character beyond code page 936 make a 256-character family name.
    f.setFontFamilies({QString(255, QLatin1Char('n')) + QString::fromUtf8("Ⓐ")});
    row("longest family beyond code page 936");
    f.setFontPointSize(10.5);
    row("size 10.5");
    f.setFontPointSize(36);
    row("size 36");
    f.setFontWeight(QFont::Bold);
    row("bold");
    f.setFontItalic(true);
    row("italic");
    f.setFontUnderline(true);
    row("underline");
    f.setFontStrikeOut(true);
    row("strike-through");
    f.setForeground(QColor(255, 0, 0));
    row("red");
    f.setForeground(QColor(0, 0, 0));
    row("explicit black");
    f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    row("superscript");
    f.setBackground(QColor(255, 255, 0));
    row("highlighted");
    // Background and foreground are set to the same red, so both colours must come back even when
    // they are equal.
    f.setBackground(QColor(255, 0, 0));
    f.setForeground(QColor(255, 0, 0));
    row("highlighted in its own colour");
    f.setFontFamilies({"Noto Serif"});
    f.setFontPointSize(9);
    f.setFontWeight(QFont::Bold);
    f.setFontItalic(true);
    f.setFontUnderline(true);
    f.setFontStrikeOut(true);
    f.setForeground(QColor(0x12, 0x34, 0x56));
    f.setBackground(QColor(0x65, 0x43, 0x21));
    row("everything at once");
}

void TestRtfWriter::characterFormats()
{
    QFETCH(QTextCharFormat, format);
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("plain ");
    // Plain runs on both sides check that the styling starts and ends exactly at the styled run's
    // edges.
    cursor.insertText(QString::fromUtf8("styled 中文 text"), format);
    cursor.insertText(" after", QTextCharFormat());
    QCOMPARE(roundTrip(document), describe(document));
}

void TestRtfWriter::paragraphFormats_data()
{
    QTest::addColumn<QTextBlockFormat>("format");
    QTextBlockFormat f;
    auto row = [&](const char* name) {
        QTest::newRow(name) << f;
        f = QTextBlockFormat();
    };
    f.setAlignment(Qt::AlignHCenter);
    row("centre");
    f.setAlignment(Qt::AlignRight);
    row("right");
    f.setAlignment(Qt::AlignJustify);
    row("justify");
    // A negative text indent with a left margin gives a hanging first line.
    f.setLeftMargin(189);
    f.setTextIndent(-24);
    row("left and hanging first-line indent");
    f.setTextIndent(32);
    f.setRightMargin(20);
    row("first-line and right indent");
}

void TestRtfWriter::paragraphFormats()
{
    QFETCH(QTextBlockFormat, format);
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("first");
    // The formatted block sits between plain ones. The following insertBlock passes an empty
    // format, because insertBlock without arguments would copy the current block format.
    cursor.insertBlock(format);
    cursor.insertText("formatted");
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText("last");
    QCOMPARE(roundTrip(document), describe(document));
}

void TestRtfWriter::bulletsShareAList()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("intro");
    cursor.insertBlock();
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(1);
    cursor.createList(bullets);
    cursor.insertText("one");
    cursor.insertBlock();
    cursor.insertText("two");
    // An empty block format takes the new block out of the list.
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText("after");
    QTextBlockFormat margin;
    margin.setLeftMargin(30);
    cursor.insertBlock(margin);
    QTextListFormat second;
    second.setStyle(QTextListFormat::ListDisc);
    second.setIndent(1);
    // A second bullet list on a block with its own left margin of 30 must come back with both the
    // list and the margin.
    cursor.createList(second);
    cursor.insertText("own margin");

    QByteArray rtf;
    QCOMPARE(roundTrip(document, &rtf), describe(document));
    // \pnlvlblt is the RTF bullet-level word, so the bullets must be written as list paragraphs.
    QVERIFY(rtf.contains("\\pnlvlblt"));
    QTextDocument back;
    QVERIFY(whole(RtfReader::read(rtf, back)));
    const QTextBlock one = back.begin().next();
    QVERIFY(one.textList());
    // Both items must come back in the same QTextList object, not in two separate lists.
    QCOMPARE(one.textList(), one.next().textList());
    QVERIFY(!one.next().next().textList());
}

// Other readers count from \pnstart, and from 0 when it is missing.
void TestRtfWriter::numberedListStartsAtOne()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    cursor.createList(numbers);
    cursor.insertText("one");
    cursor.insertBlock();
    cursor.insertText("two");
    QByteArray rtf;
    QCOMPARE(roundTrip(document, &rtf), describe(document));
    // The start word is expected once for each of the two numbered paragraphs.
    QCOMPARE(rtf.count("\\pndec\\pnstart1"), 2);
}

// A list read with a start of its own is written back with it, and its markers count from there.
void TestRtfWriter::numberedListKeepsItsStart()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    // A start of 5 is stored on the list format through rtf::setListStart.
    rtf::setListStart(numbers, 5);
    cursor.createList(numbers);
    cursor.insertText("five");
    cursor.insertBlock();
    cursor.insertText("six");
    QByteArray rtf;
    QCOMPARE(roundTrip(document, &rtf), describe(document));
    QCOMPARE(rtf.count("\\pndec\\pnstart5"), 2);
    // The \pntext groups carry the marker text itself: 5. and then 6.
    QVERIFY(rtf.contains("{\\pntext 5.\\tab}"));
    QVERIFY(rtf.contains("{\\pntext 6.\\tab}"));
    QTextDocument back;
    QVERIFY(whole(RtfReader::read(rtf, back)));
    QCOMPARE(back.begin().textList(), back.begin().next().textList());
    // The reader must restore the stored start, not only the marker text.
    QCOMPARE(rtf::listStart(back.begin().textList()->format()), 5);
}

void TestRtfWriter::textAndBreaks()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // Tabs, a line break inside a paragraph, braces and backslashes, every plane of Unicode.
    cursor.insertText(QString::fromUtf8("a\tb{c}\\d") + QChar(QChar::LineSeparator) +
                      QString::fromUtf8("中文 ÄÖ ñ € — 😀 \u00A0 ﬁ"));
    cursor.insertBlock();
    // Two block inserts in a row leave an empty paragraph between the text and the last line.
    cursor.insertBlock();
    cursor.insertText("after an empty paragraph ");
    QCOMPARE(roundTrip(document), describe(document));
}

void TestRtfWriter::pictureKeepsPixelsAndSize()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    // The red 5x5 corner makes pixel (0,0) differ from the green fill, so an image that was
    // flipped or replaced would fail the check.
    QPainter(&image).fillRect(0, 0, 5, 5, QColor(250, 0, 0));
    QTextDocument document;
    document.addResource(QTextDocument::ImageResource, QUrl("pasted:1"), image);
    QTextCursor cursor(&document);
    cursor.insertText("before ");
    QTextImageFormat natural;
    natural.setName("pasted:1");
    cursor.insertImage(natural);
    QTextImageFormat scaled;
    scaled.setName("pasted:1");
    scaled.setWidth(80);
    scaled.setHeight(15);
    cursor.insertImage(scaled);
    cursor.insertText(" after");

    QByteArray rtf;
    QStringList expected = describe(document);
    // Entry 2 is the first picture: entry 0 is the block and entry 1 is the "before " run. The
    // picture was inserted with no size, yet it reads back as 40x30 because the natural size is
    // written.
    expected.replace(2, "image 40x30 shown 40x30 first fffa0000"); // the natural size is written as the goal
    QCOMPARE(roundTrip(document, &rtf), expected);
    QVERIFY(rtf.contains("\\pngblip"));
    QVERIFY(rtf.contains("\\picwgoal1200"));
}

void TestRtfWriter::outputIsAsciiWithCodePage()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat f;
    f.setFontFamilies({QString::fromUtf8("宋体")});
    cursor.insertText(QString::fromUtf8("中文 😀"), f);
    const QByteArray rtf = RtfWriter::toRtf(document);
    for (char c : rtf)
        QVERIFY(static_cast<unsigned char>(c) < 0x80);
    // The Chinese font family makes the writer declare code page 936 in the header.
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936"));
    QVERIFY(rtf.contains("\\u20013?\\u25991?"));
    // The emoji U+1F600 is written as its surrogate pair. 0xD83D = 55357 and 55357 − 65536 =
    // −10179; likewise 0xDE00 becomes −8704.
    QVERIFY(rtf.contains("\\u-10179?\\u-8704?"));
    QVERIFY(rtf.contains("\\fcharset134 \\'cb\\'ce\\'cc\\'e5;")); // the font name in GBK for old readers
    // write must give the same text as toRtf, read as Latin-1.
    QCOMPARE(RtfWriter::write(document), QString::fromLatin1(rtf));
}

void TestRtfWriter::controlCharactersLeaveNoTrace()
{
    QTextDocument document;
    // Code points 1 and 0x1F and the object replacement character U+FFFC must all be dropped,
    // leaving "abc".
    QTextCursor(&document).insertText(QString("a") + QChar(1) + "b" + QChar(0x1F) + QChar(0xFFFC) + "c");
    QTextDocument back;
    QVERIFY(whole(RtfReader::read(RtfWriter::toRtf(document), back)));
    QCOMPARE(back.toPlainText(), QString("abc"));
}

// Reading what we wrote and writing it again gives the same text: nothing drifts between saves.
void TestRtfWriter::rewriteIsStable()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(10.5);
    cursor.insertText("one ", bold);
    cursor.insertText(QString::fromUtf8("二"));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    cursor.insertList(bullets);
    cursor.insertText("item");
    const QByteArray first = RtfWriter::toRtf(document);
    QTextDocument back;
    QVERIFY(whole(RtfReader::read(first, back)));
    // The second write must equal the first byte for byte.
    QCOMPARE(RtfWriter::toRtf(back), first);
}

QTEST_MAIN(TestRtfWriter)
#include "test_rtf_writer.moc"
