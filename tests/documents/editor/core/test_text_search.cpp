/*
 * Checks the search helpers against fixed cases: findText on a string, findInDocument and
 * selectsMatch on a QTextDocument, and replaceAll, which edits a document in place and returns how
 * many matches it replaced. Options travel through the data tables as plain ints and are rebuilt
 * with FindOptions::fromValue. optionValues pins that mapping: the first flag gives 2 and the
 * second gives 4, and the rows use 2 for whole words and 4 for match case. findText reports -1,
 * and findInDocument a null cursor, when no match begins at or after the start position.
 */
#include "documents/editor/core/TextSearch.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using documents::FindOptions;

class TestTextSearch final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("options");
        // found is the position where the expected match starts, or -1 when nothing is found.
        QTest::addColumn<int>("found");
        QTest::newRow("plain") << "one two one"
                               << "one" << 0 << 0 << 0;
        // From 3, the "one" at 0 lies behind the start, so the next one, at 8, is the result.
        QTest::newRow("from the end of the first") << "one two one"
                                                   << "one" << 3 << 0 << 8;
        // A match must begin at or after the start: from 9, the last "one" begins at 8, so nothing
        // is found.
        QTest::newRow("none after") << "one two one"
                                    << "one" << 9 << 0 << -1;
        // From 1, the capital "The" at 0 is passed over; without match case, "THE" matches the
        // "the" at 4.
        QTest::newRow("ignoring case") << "The the"
                                       << "THE" << 1 << 0 << 4;
        // With match case (4), the "The" at 0 differs in case and is skipped, so the match is at
        // 4.
        QTest::newRow("match case") << "The the"
                                    << "the" << 0 << 4 << 4;
        QTest::newRow("match case, none") << "The THE"
                                          << "the" << 0 << 4 << -1;
        // The "car" at 0 runs on into "cart", so the whole-word test rejects it and the separate
        // word at 5 is found.
        QTest::newRow("whole word skips inside a word") << "cart car"
                                                        << "car" << 0 << 2 << 5;
        // A digit counts as part of a word: "car1" is not the word "car", so the match is at 5.
        QTest::newRow("whole word at a digit") << "car1 car"
                                               << "car" << 0 << 2 << 5;
        // Parentheses bound a word, so "car" inside "(car)" is found at 1.
        QTest::newRow("whole word at punctuation") << "(car)"
                                                   << "car" << 0 << 2 << 1;
        // 6 is whole word (2) plus match case (4): "Car" at 0 fails on case, so the match is "car"
        // at 4.
        QTest::newRow("whole word and match case") << "Car car"
                                                   << "car" << 0 << 6 << 4;
        // An empty search text gives -1 rather than an empty match at the start position.
        QTest::newRow("empty search text finds nothing") << "abc"
                                                         << "" << 0 << 0 << -1;
    }

    void find()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(int, from);
        QFETCH(int, options);
        // The result is cast to int so that it compares with the int "found" column.
        QTEST(int(documents::findText(text, what, from, FindOptions::fromValue(options))), "found");
    }

    void optionValues()
    {
        // Each flag adds its own bit: 2 + 4 = 6 when both are set, and 0 with neither.
        QCOMPARE((FindOptions{true, true}).value(), 6);
        QCOMPARE((FindOptions{true, false}).value(), 2);
        QCOMPARE((FindOptions{false, true}).value(), 4);
        QCOMPARE(FindOptions{}.value(), 0);
    }

    // Walks from match to match, each search starting at the previous selection's end: "line" at
    // 6, then 18 (11 for the second paragraph plus the 7 characters of "second "), then a null
    // cursor.
    void findInADocumentSelectsTheMatch()
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("first line\nsecond line"));
        const QTextCursor found = documents::findInDocument(document, QStringLiteral("line"), 5, {});
        QVERIFY(!found.isNull());
        QCOMPARE(found.selectionStart(), 6);
        // Starting at selectionEnd, rather than at selectionStart, keeps the same match from being
        // found again.
        const QTextCursor next = documents::findInDocument(document, QStringLiteral("line"), found.selectionEnd(), {});
        QCOMPARE(next.selectionStart(), 18);
        QCOMPARE(next.selectedText(), QStringLiteral("line"));
        QVERIFY(documents::findInDocument(document, QStringLiteral("line"), next.selectionEnd(), {}).isNull());
    }

    // A selection is a match only when Find could have selected it: the search text, all of it and nothing more,
    // under the options.
    void selectsMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("match");
        QTest::newRow("the match") << "a budget" << 2 << 8 << "budget" << 0 << true;
        // The anchor lies after the position here; the direction of the selection does not matter.
        QTest::newRow("selected backwards") << "a budget" << 8 << 2 << "budget" << 0 << true;
        QTest::newRow("nothing selected") << "a budget" << 2 << 2 << "budget" << 0 << false;
        QTest::newRow("part of it") << "a budget" << 2 << 5 << "budget" << 0 << false;
        QTest::newRow("more than it") << "a budget" << 0 << 8 << "budget" << 0 << false;
        // 7 to 13 selects "cotton", which is as long as "budget" but is a different text.
        QTest::newRow("other text of its length") << "budget cotton" << 7 << 13 << "budget" << 0 << false;
        QTest::newRow("the other case") << "Budget" << 0 << 6 << "budget" << 0 << true;
        QTest::newRow("match case, the other case") << "Budget" << 0 << 6 << "budget" << 4 << false;
        // 0 to 6 selects exactly "budget", but the trailing 's' makes it part of a longer word.
        QTest::newRow("whole word, inside a word") << "budgets" << 0 << 6 << "budget" << 2 << false;
        QTest::newRow("whole word, a word") << "(budget)" << 1 << 7 << "budget" << 2 << true;
        // QTextCursor::selectedText reports a paragraph break as U+2029, so the search text must
        // hold that character to match across paragraphs.
        QTest::newRow("across paragraphs") << "a\nb" << 0 << 3 << QStringLiteral("a\u2029b") << 0 << true;
        QTest::newRow("empty search text") << "abc" << 0 << 0 << "" << 0 << false;
    }

    // The selection is made by setting the anchor and then moving with KeepAnchor to the position,
    // so rows whose anchor is greater than the position select backwards.
    void selectsMatch()
    {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(QString, what);
        QFETCH(int, options);
        QTextDocument document;
        document.setPlainText(text);
        QTextCursor cursor(&document);
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        QTEST(documents::selectsMatch(cursor, what, FindOptions::fromValue(options)), "match");
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("result");
        QTest::addColumn<qint64>("count");
        // The inserted text is not searched again: each of the 3 "a"s becomes "aa", giving 6 a's
        // and a count of 3.
        QTest::newRow("a by aa") << "aaa"
                                 << "a"
                                 << "aa" << 0 << "aaaaaa" << 3LL;
        QTest::newRow("abc by x") << "abcabc"
                                  << "abc"
                                  << "x" << 0 << "xx" << 2LL;
        // "concat" holds "cat" inside a word and is left alone, while the final "cat." is bounded
        // by the full stop and is replaced.
        QTest::newRow("whole words only") << "cat concat cat."
                                          << "cat"
                                          << "dog" << 2 << "dog concat dog." << 2LL;
        QTest::newRow("match case") << "Cat cat CAT"
                                    << "cat"
                                    << "dog" << 4 << "Cat dog CAT" << 1LL;
        QTest::newRow("ignoring case") << "Cat cat CAT"
                                       << "cat"
                                       << "dog" << 0 << "dog dog dog" << 3LL;
        // Matches are replaced in every paragraph, not only in the first.
        QTest::newRow("in every paragraph") << "a-b\nb-a"
                                            << "a"
                                            << "z" << 0 << "z-b\nb-z" << 2LL;
        QTest::newRow("not found") << "abc"
                                   << "x"
                                   << "y" << 0 << "abc" << 0LL;
        QTest::newRow("empty search text") << "abc"
                                           << ""
                                           << "y" << 0 << "abc" << 0LL;
    }

    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(int, options);
        QTextDocument document;
        document.setPlainText(text);
        // The count is compared first, then the resulting text; both come from the same call.
        QTEST(documents::replaceAll(document, what, with, FindOptions::fromValue(options)), "count");
        QTEST(document.toPlainText(), "result");
    }

    void replaceAllIsOneUndoStep()
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("a a a"));
        // Clearing the stacks leaves the replacement as the only step, so a single undo must
        // reverse all three changes.
        document.clearUndoRedoStacks();
        documents::replaceAll(document, QStringLiteral("a"), QStringLiteral("b"), {});
        QCOMPARE(document.toPlainText(), QStringLiteral("b b b"));
        document.undo();
        QCOMPARE(document.toPlainText(), QStringLiteral("a a a"));
    }

    // 40,000 replacements are more than a 16-bit count can hold; the count must come back exactly.
    void replaceAllPastSixteenBits()
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("x").repeated(40000));
        QCOMPARE(documents::replaceAll(document, QStringLiteral("x"), QStringLiteral("yz"), {}), 40000);
        // characterCount includes the final paragraph separator, hence the - 1: 40,000 × 2 =
        // 80,000.
        QCOMPARE(document.characterCount() - 1, 80000);
    }

    void replacementKeepsTheFormatOfTheMatch()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("plain "));
        cursor.insertText(QStringLiteral("word"), bold);
        documents::replaceAll(document, QStringLiteral("word"), QStringLiteral("term"), {});
        QTextCursor at(&document);
        // charFormat reads the character before the cursor, so position 8 reads index 7, which is
        // inside "term" (6 to 9).
        at.setPosition(8);
        QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    }
};

QTEST_MAIN(TestTextSearch)
#include "test_text_search.moc"
