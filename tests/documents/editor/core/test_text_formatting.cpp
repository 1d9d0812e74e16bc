/*
 * Exercises the formatting helpers and selectionStatus against a small QTextDocument that is
 * rebuilt before each test: "plain bold" with the last word bold, then a paragraph "second". Each
 * test makes cursors over fixed positions with selecting, applies a formatting call, and reads the
 * result back through selectionStatus or the document's own blocks and formats. The layout the
 * positions rely on is 0–5 "plain ", 6–9 "bold", 10 the paragraph break, 11–16 "second" and 17 the
 * end. The last tests compare numberedLines text with numberedLinesBytes, which predicts its UTF-8
 * size and saturates at the largest qint64.
 */
#include "documents/editor/core/SelectionStatus.h"
#include "documents/editor/core/TextFormatting.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

#include <limits>

using namespace documents;

namespace {

// The anchor stays at start and the caret moves to end, so equal positions give a bare caret with
// no selection.
QTextCursor selecting(QTextDocument& document, int start, int end)
{
    QTextCursor cursor(&document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

class TestTextFormatting final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before every test function, so each test starts from the same fresh
    // document whatever earlier tests changed.
    void init()
    {
        m_document = std::make_unique<QTextDocument>();
        // The status checks on font name 'DejaVu Sans' and size 10 read this default back, since
        // the inserted text sets no family or size of its own.
        m_document->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        // "plain bold" with "bold" bold, and a second paragraph.
        QTextCursor cursor(m_document.get());
        cursor.insertText(QStringLiteral("plain "));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("bold"), bold);
        cursor.insertBlock();
        // An empty format is passed so "second" does not inherit bold from the text before the
        // break.
        cursor.insertText(QStringLiteral("second"), QTextCharFormat());
    }

    void statusOfASelection()
    {
        // Positions 6 to 10 cover exactly "bold".
        QVERIFY(selectionStatus(selecting(*m_document, 6, 10)).bold);
        QVERIFY(selectionStatus(selecting(*m_document, 6, 10)).hasSelection);
        // Partly bold counts as not bold.
        QVERIFY(!selectionStatus(selecting(*m_document, 2, 10)).bold);
        // The caret shows the format before it.
        QVERIFY(selectionStatus(selecting(*m_document, 8, 8)).bold);
        QVERIFY(!selectionStatus(selecting(*m_document, 8, 8)).hasSelection);
        const SelectionStatus plain = selectionStatus(selecting(*m_document, 0, 5));
        QCOMPARE(plain.fontName.value_or(QString()), QStringLiteral("DejaVu Sans"));
        QCOMPARE(plain.fontSize.value_or(0), 10.0);
        QCOMPARE(plain.alignment, std::optional<Alignment>(Alignment::Left));
        QVERIFY(!plain.bullet);
    }

    void mixedFontsShowNothing()
    {
        // Positions 11 to 17 cover the whole second paragraph.
        QTextCursor second = selecting(*m_document, 11, 17);
        formatting::setFontName(second, QStringLiteral("Serif"));
        formatting::setFontSize(second, 20);
        // Positions 0 to 17 span both paragraphs, whose fonts now differ, so name and size come
        // back empty.
        const SelectionStatus mixed = selectionStatus(selecting(*m_document, 0, 17));
        QVERIFY(!mixed.fontName);
        QVERIFY(!mixed.fontSize);
        QCOMPARE(selectionStatus(second).fontName.value_or(QString()), QStringLiteral("Serif"));
        QCOMPARE(selectionStatus(second).fontSize.value_or(0), 20.0);
    }

    void togglesSwitchAMixedSelectionOn()
    {
        // Positions 2 to 10 are "ain bold", half plain and half bold, so the first toggle turns
        // bold on rather than off.
        QTextCursor both = selecting(*m_document, 2, 10);
        QVERIFY(formatting::toggleBold(both));
        QVERIFY(selectionStatus(both).bold);
        QVERIFY(!formatting::toggleBold(both));
        QVERIFY(!selectionStatus(both).bold);

        QVERIFY(formatting::toggleItalic(both));
        QVERIFY(formatting::toggleUnderline(both));
        QVERIFY(formatting::toggleStrikeOut(both));
        const SelectionStatus styled = selectionStatus(both);
        QVERIFY(styled.italic && styled.underline && styled.strikeOut);
        QVERIFY(!formatting::toggleStrikeOut(both));
        QVERIFY(!selectionStatus(both).strikeOut);
    }

    void alignment_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::newRow("left") << int(Alignment::Left);
        QTest::newRow("centre") << int(Alignment::Center);
        QTest::newRow("right") << int(Alignment::Right);
    }

    void alignment()
    {
        // Rows carry the alignment as an int and it is cast back to Alignment here.
        QFETCH(int, alignment);
        QTextCursor all = selecting(*m_document, 0, 17);
        formatting::setAlignment(all, Alignment(alignment));
        QCOMPARE(selectionStatus(all).alignment, std::optional<Alignment>(Alignment(alignment)));
    }

    void mixedOrJustifiedAlignmentShowsNothing()
    {
        // A caret with no selection still aligns its whole paragraph, here only the first, which
        // leaves the full range mixed.
        QTextCursor first = selecting(*m_document, 0, 0);
        formatting::setAlignment(first, Alignment::Right);
        QVERIFY(!selectionStatus(selecting(*m_document, 0, 17)).alignment);
        QTextBlockFormat justify;
        justify.setAlignment(Qt::AlignJustify);
        // Justify has no Alignment value, so the status reports none even for a single paragraph.
        first.mergeBlockFormat(justify);
        QVERIFY(!selectionStatus(first).alignment);
    }

    void bulletsOnAndOffWithoutHangingIndent()
    {
        QTextCursor all = selecting(*m_document, 0, 17);
        QVERIFY(formatting::toggleBullet(all));
        QVERIFY(selectionStatus(all).bullet);
        QVERIFY(m_document->begin().textList());
        QCOMPARE(m_document->begin().textList(), m_document->lastBlock().textList());

        QTextBlockFormat hanging;
        // A negative text indent is the hanging indent; toggling bullets off must reset it to 0 as
        // the loop below checks.
        hanging.setTextIndent(-20);
        all.mergeBlockFormat(hanging);
        QVERIFY(!formatting::toggleBullet(all));
        QVERIFY(!selectionStatus(all).bullet);
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
            QVERIFY(!block.textList());
            QCOMPARE(block.blockFormat().textIndent(), 0.0);
        }
        // A numbered list is no bullet.
        QTextListFormat numbered;
        numbered.setStyle(QTextListFormat::ListDecimal);
        // A decimal list still gives the blocks a text list, yet the status must not report a
        // bullet.
        all.createList(numbered);
        QVERIFY(!selectionStatus(all).bullet);
    }

    // A selection that ends where a paragraph starts leaves that paragraph out, when bullets go on as when they
    // go off: one toggle undoes the other.
    void bulletsCoverTheSameParagraphsOnAndOff()
    {
        // Position 11 is the start of "second", so only the first paragraph is selected.
        QTextCursor lines = selecting(*m_document, 0, 11);
        QVERIFY(formatting::toggleBullet(lines));
        QVERIFY(m_document->begin().textList());
        QVERIFY(!m_document->lastBlock().textList());
        QVERIFY(!formatting::toggleBullet(lines));
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
            QVERIFY(!block.textList());
    }

    void indentsMoveByFiftyMillimetresAndStopAtTheMargin()
    {
        QTextCursor first = selecting(*m_document, 0, 0);
        formatting::changeIndent(first, formatting::IndentStepTwips);
        // One step from a zero margin gives 189 on the caret's paragraph and leaves the other at
        // 0.
        QCOMPARE(m_document->begin().blockFormat().leftMargin(), 189.0);
        QCOMPARE(m_document->lastBlock().blockFormat().leftMargin(), 0.0);
        // Each paragraph keeps its own indent when several differ.
        QTextCursor all = selecting(*m_document, 0, 17);
        formatting::changeIndent(all, formatting::IndentStepTwips);
        QCOMPARE(m_document->begin().blockFormat().leftMargin(), 378.0);
        QCOMPARE(m_document->lastBlock().blockFormat().leftMargin(), 189.0);
        // Two steps back take 378 to 0 and 189 to 189 − 378, which is held at 0 rather than going
        // negative.
        formatting::changeIndent(all, -2 * formatting::IndentStepTwips);
        QCOMPARE(m_document->begin().blockFormat().leftMargin(), 0.0);
        QCOMPARE(m_document->lastBlock().blockFormat().leftMargin(), 0.0);
    }

    void fontsAndColours()
    {
        QTextCursor word = selecting(*m_document, 0, 5);
        // The arguments are family, point size, weight and italic, so the status should show
        // Serif, 16, bold and italic.
        formatting::applyFont(word, QFont(QStringLiteral("Serif"), 16, QFont::Bold, true));
        const SelectionStatus status = selectionStatus(word);
        QCOMPARE(status.fontName.value_or(QString()), QStringLiteral("Serif"));
        QCOMPARE(status.fontSize.value_or(0), 16.0);
        QVERIFY(status.bold && status.italic);
        const QFont preset = formatting::selectionFont(word);
        QCOMPARE(preset.family(), QStringLiteral("Serif"));
        QVERIFY(preset.bold());

        formatting::setColor(word, Qt::red);
        QTextCursor at(m_document.get());
        // The char format at position 3 is that of the character before it, 'a', inside the
        // coloured word.
        at.setPosition(3);
        QCOMPARE(at.charFormat().foreground().color(), QColor(Qt::red));
    }

    void numberedLines()
    {
        QCOMPARE(formatting::numberedLines(3, 5), QStringLiteral("3.\n4.\n5.\n"));
        // A first number above the last gives no lines at all.
        QCOMPARE(formatting::numberedLines(5, 3), QString());
        // Negative numbers keep their minus sign, so "-1." takes four bytes with its newline.
        QCOMPARE(formatting::numberedLines(-1, 0), QStringLiteral("-1.\n0.\n"));
    }

    // The bytes of numbered lines, counted without making them, are those of the lines made; past the largest number
    // they stop there.
    void numberedLinesAreCountedBeforeTheyAreMade_data()
    {
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::newRow("3 to 5") << qint64(3) << qint64(5);
        QTest::newRow("5 to 3") << qint64(5) << qint64(3);
        QTest::newRow("across the lengths") << qint64(7) << qint64(1234);
        QTest::newRow("across zero") << qint64(-1050) << qint64(120);
        QTest::newRow("below zero") << qint64(-12345) << qint64(-98);
        // These ranges end or start at the qint64 limits, so counting past the last number must
        // not overflow.
        QTest::newRow("near the largest")
            << std::numeric_limits<qint64>::max() - 3 << std::numeric_limits<qint64>::max();
        QTest::newRow("near the smallest")
            << std::numeric_limits<qint64>::min() << std::numeric_limits<qint64>::min() + 3;
    }

    void numberedLinesAreCountedBeforeTheyAreMade()
    {
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        // The count is checked against the UTF-8 size of the text actually built.
        QCOMPARE(formatting::numberedLinesBytes(first, last),
                 qint64(formatting::numberedLines(first, last).toUtf8().size()));
    }

    void numberedLinesPastTheLargestCountStopThere()
    {
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        // Each line is its digits plus ". " and newline, two bytes: numbers up to 10^17 − 1 have
        // 1,688,888,888,888,888,871 digits, 10^17 adds 18, and 2 × 10^17 separators bring the
        // total to 1,888,888,888,888,888,907.
        QCOMPARE(formatting::numberedLinesBytes(1, 100'000'000'000'000'000), qint64(1'888'888'888'888'888'907));
        // The true byte count exceeds qint64, so the result stops at the largest value.
        QCOMPARE(formatting::numberedLinesBytes(1, most), most);
        QCOMPARE(formatting::numberedLinesBytes(std::numeric_limits<qint64>::min(), most), most);
    }

private:
    // Owned by the test object and replaced in init, so no document outlives its test.
    std::unique_ptr<QTextDocument> m_document;
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this source file.
QTEST_MAIN(TestTextFormatting)
#include "test_text_formatting.moc"
