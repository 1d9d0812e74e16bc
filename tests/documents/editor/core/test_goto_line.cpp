/*
 * Table-driven checks of the go-to-line logic. Each typed string is first parsed by
 * lineIndexFromText. Only if that succeeds is the result passed to targetLine, with a document of
 * 5 lines and the caret at index 2. A row expects either a 0-based target, or -1 together with the
 * GoToError kind returned by whichever of the two steps failed.
 */
#include "documents/editor/core/GoToLine.h"

#include <QtTest>

using documents::GoToError;

class TestGoToLine final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Lines as typed, in a document of 5 lines with the caret on the third (index 2).
    void target_data()
    {
        QTest::addColumn<QString>("typed");
        // The -1 sentinel decides the branch in target(): any negative value means the row expects
        // a failure from either the parser or targetLine.
        QTest::addColumn<int>("line");  // 0-based paragraph, or -1 on failure
        // Rows that succeed put 0 here, and target() never reads it for them.
        QTest::addColumn<int>("error"); // GoToError when line is -1
        QTest::newRow("first line") << "1" << 0 << 0;
        QTest::newRow("last line") << "5" << 4 << 0;
        QTest::newRow("one past the last") << "6" << -1 << int(GoToError::NoSuchLine);
        // Typing 0 names no line, so the result falls back to the caret's line, index 2 in this
        // document.
        QTest::newRow("0 is the caret's own line") << "0" << 2 << 0;
        QTest::newRow("below 0") << "-3" << -1 << int(GoToError::NoSuchLine);
        QTest::newRow("blanks around") << "  2 " << 1 << 0;
        QTest::newRow("2.4 rounds down") << "2.4" << 1 << 0;
        QTest::newRow("2.5 rounds to even 2 -> line 3") << "2.5" << 2 << 0;
        QTest::newRow("3.5 rounds to even 2 -> line 3") << "3.5" << 2 << 0;
        QTest::newRow("text") << "abc" << -1 << int(GoToError::InvalidNumber);
        QTest::newRow("empty") << "" << -1 << int(GoToError::InvalidNumber);
        // The text does parse as a number, but its value does not fit in an int.
        QTest::newRow("too large for 32 bits") << "1e12" << -1 << int(GoToError::OutOfRange);
        QTest::newRow("not a finite number") << "inf" << -1 << int(GoToError::OutOfRange);
    }

    void target()
    {
        QFETCH(QString, typed);
        QFETCH(int, line);
        QFETCH(int, error);
        const auto index = documents::lineIndexFromText(typed);
        // A parse failure ends the row here, before targetLine is called, so the expected line
        // must be -1.
        if (!index) {
            QCOMPARE(line, -1);
            QCOMPARE(int(index.kind()), error);
            return;
        }
        // These arguments are the shape every data row assumes: 5 lines with the caret on index 2,
        // so "5" gives 4 and "0" gives 2.
        const auto target = documents::targetLine(*index, 5, 2);
        if (line < 0) {
            QVERIFY(!target.ok());
            QCOMPARE(int(target.kind()), error);
        } else {
            QVERIFY(target.ok());
            QCOMPARE(*target, line);
        }
    }
};

QTEST_MAIN(TestGoToLine)
#include "test_goto_line.moc"
