/*
 * Checks countWords against rows of text, and checks wordCountText and displayLineCount against a
 * QTextDocument. The rows fix how the counts relate: words is Latin words plus double-byte
 * characters, and both character counts leave out double-byte characters, tabs, tildes and line
 * breaks. The second argument to countWords comes back unchanged as lines.
 */
#include "documents/editor/core/WordCount.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using documents::WordCounts;

class TestWordCount final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("words");
        QTest::addColumn<qint64>("noSpaces");
        QTest::addColumn<qint64>("withSpaces");
        QTest::addColumn<qint64>("paragraphs");
        QTest::addColumn<qint64>("latin");
        QTest::addColumn<qint64>("doubleByte");
        const QString chinese = QStringLiteral("中文字符串");
        // An empty text still counts as one paragraph, with no words.
        QTest::newRow("empty") << "" << 0LL << 0LL << 0LL << 1LL << 0LL << 0LL;
        QTest::newRow("don't") << "don't" << 1LL << 5LL << 5LL << 1LL << 1LL << 0LL;
        // A hyphen or apostrophe inside a word keeps it one word and counts as a character, so
        // "well-known" gives 10.
        QTest::newRow("well-known") << "well-known" << 1LL << 10LL << 10LL << 1LL << 1LL << 0LL;
        QTest::newRow("e-mail") << "e-mail" << 1LL << 6LL << 6LL << 1LL << 1LL << 0LL;
        QTest::newRow("abc123") << "abc123" << 1LL << 6LL << 6LL << 1LL << 1LL << 0LL;
        // Digits alone make no word, though each one counts as a character.
        QTest::newRow("123") << "123" << 0LL << 3LL << 3LL << 1LL << 0LL << 0LL;
        // A digit between letters splits them, so "x1y" gives two Latin words.
        QTest::newRow("x1y") << "x1y" << 2LL << 3LL << 3LL << 1LL << 2LL << 0LL;
        QTest::newRow("dogs' then a blank") << "dogs' bark" << 1LL << 9LL << 10LL << 1LL << 1LL << 0LL;
        // 5 double-byte characters plus the Latin "word" give 6 words; the character counts see
        // only " word", which is 5 with the space and 4 without.
        QTest::newRow("Chinese then an English word")
            << chinese + QStringLiteral(" word") << 6LL << 4LL << 5LL << 1LL << 1LL << 5LL;
        QTest::newRow("three paragraphs") << "a\r\nb\r\nc" << 3LL << 3LL << 3LL << 3LL << 3LL << 0LL;
        // A trailing line break starts a fourth, empty paragraph.
        QTest::newRow("ending in a line break") << "a\r\nb\r\nc\r\n" << 3LL << 3LL << 3LL << 4LL << 3LL << 0LL;
        QTest::newRow("tab and tilde not counted") << "a\tb~" << 2LL << 2LL << 2LL << 1LL << 2LL << 0LL;
        QTest::newRow("a b") << "a b" << 2LL << 2LL << 3LL << 1LL << 2LL << 0LL;
        // "é" counts as double-byte: "caf" is one Latin word of 3 characters, so words = 1 + 1.
        QTest::newRow("accented letters are double-byte") << "café" << 2LL << 3LL << 3LL << 1LL << 1LL << 1LL;
        // A surrogate pair is counted as one double-byte character, not as two.
        QTest::newRow("a character beyond the basic plane counts once")
            << QString::fromUcs4(U"\U00020000x") << 2LL << 1LL << 1LL << 1LL << 1LL << 1LL;
    }

    void counts()
    {
        QFETCH(QString, text);
        // The 7 is not counted from the text; it is handed back as lines.
        const WordCounts counts = documents::countWords(text, 7);
        QTEST(counts.words, "words");
        QTEST(counts.charactersNoSpaces, "noSpaces");
        QTEST(counts.charactersWithSpaces, "withSpaces");
        QTEST(counts.paragraphs, "paragraphs");
        QTEST(counts.latinWords, "latin");
        QTEST(counts.doubleByte, "doubleByte");
        QCOMPARE(counts.lines, 7);
    }

    // Far past 32,767: nothing is capped.
    void longTexts()
    {
        // 40,000 × "ab " gives 120,000 characters with spaces and 80,000 without; the 40,000
        // double-byte characters add to words but not to either character count.
        const QString text = QStringLiteral("ab ").repeated(40000) + QStringLiteral("中").repeated(40000);
        const WordCounts counts = documents::countWords(text, 1);
        QCOMPARE(counts.charactersWithSpaces, 120000);
        QCOMPARE(counts.charactersNoSpaces, 80000);
        QCOMPARE(counts.latinWords, 40000);
        QCOMPARE(counts.doubleByte, 40000);
        QCOMPARE(counts.words, 80000);
    }

    void theBodyAsCounted()
    {
        QTextDocument body;
        // An empty document gives an empty text and still shows one line.
        QCOMPARE(documents::wordCountText(body), QString());
        QCOMPARE(documents::displayLineCount(body), 1);
        QTextCursor cursor(&body);
        cursor.insertText(QStringLiteral("one\ntwo"));
        cursor.insertImage(QStringLiteral("picture"));
        // Paragraphs are joined with CR LF, and the picture's object character is left out of the
        // counted text.
        QCOMPARE(documents::wordCountText(body), QStringLiteral("one\r\ntwo"));
        QCOMPARE(documents::displayLineCount(body), 2);

        // Wrapped lines count as lines, as the editor shows them.
        body.setPlainText(QStringLiteral("word ").repeated(200));
        // A width of 200 makes the 200 words wrap over many display lines, although the text is
        // one paragraph.
        body.setTextWidth(200);
        QVERIFY(documents::displayLineCount(body) > 5);
    }
};

QTEST_MAIN(TestWordCount)
#include "test_word_count.moc"
