#include "documents/editor/core/LargeBody.h"

#include "platform/base/Progress.h"
#include "platform/rtf/TextCopy.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

#include <functional>

using namespace documents;

namespace {

// Says stop at its `stopAt`th step (never at 0), and counts them.
class StopAt final : public base::Progress
{
public:
    explicit StopAt(int stopAt = 0)
        : m_stopAt(stopAt)
    {
    }
    bool step(qint64 done, qint64 total) override
    {
        ++steps;
        backwards = backwards || done > total;
        return steps != m_stopAt;
    }
    int steps = 0;
    bool backwards = false;

private:
    int m_stopAt;
};

// Lines of ordinary text, some hundreds of thousands of characters: several parts.
QString longText(const QString& lineEnd = QStringLiteral("\n"))
{
    QString text;
    for (int i = 0; i < 6000; ++i)
        text += QStringLiteral("Line %1 of a long text to paste%2").arg(i).arg(lineEnd);
    return text;
}

// A body with a step to undo before the paste, and "beta" selected in it.
struct Body
{
    Body()
    {
        document.setTextWidth(500);
        // As in the editor, the body has its layout from the start.
        document.documentLayout();
        document.setPlainText(QStringLiteral("alpha beta gamma"));
        QTextCursor typed(&document);
        typed.movePosition(QTextCursor::End);
        typed.insertText(QStringLiteral(" typed"));
        cursor = QTextCursor(&document);
        cursor.setPosition(6);
        cursor.setPosition(10, QTextCursor::KeepAnchor);
    }
    QTextDocument document;
    QTextCursor cursor;
};

// Longer than a step Qt lays out at once.
QString largeText()
{
    return longText().repeated(6);
}

// Edits made on a body before the step taken, with its cursor.
using History = std::function<void(QTextCursor&)>;

void insertLarge(QTextCursor& cursor)
{
    cursor.insertText(largeText());
}

void deleteInserted(QTextCursor& cursor, const QString& text)
{
    cursor.insertText(text);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void deleteLarge(QTextCursor& cursor)
{
    deleteInserted(cursor, largeText());
}

void typeAtTheStart(QTextCursor& cursor)
{
    cursor.setPosition(0);
    cursor.insertText(QStringLiteral("x"));
}

// The step taken as Qt takes it.
void takeAtOnce(QTextCursor& cursor, HistoryStep step)
{
    if (step == HistoryStep::Undo)
        cursor.document()->undo(&cursor);
    else
        cursor.document()->redo(&cursor);
}

// A page as read, longer than a paste Qt takes at once: formatted runs, empty paragraphs, and one numbered list that
// runs across parts.
void fillPage(QTextDocument& page)
{
    QTextCursor at(&page);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat large;
    large.setFontPointSize(18);
    at.insertText(QStringLiteral("Heading"), large);
    for (int i = 0; i < 3000; ++i) {
        at.insertBlock();
        at.insertText(QStringLiteral("Line %1 with ").arg(i));
        at.insertText(QStringLiteral("bold words"), bold);
        at.insertText(QStringLiteral(" and the rest of a line of a page"));
        if (i % 100 == 0)
            at.insertBlock();
    }
    at.insertBlock();
    QTextList* list = at.createList(QTextListFormat::ListDecimal);
    for (int i = 0; i < 6000; ++i) {
        if (i > 0) {
            at.insertBlock();
            list->add(at.block());
        }
        at.insertText(QStringLiteral("Item %1 of a list that runs across parts").arg(i));
    }
    at.insertBlock(QTextBlockFormat());
    at.insertText(QStringLiteral("After the list"), bold);
}

bool laidOutAt(const QTextDocument& body, int position)
{
    const QTextLayout* layout = body.findBlock(position).layout();
    return layout && layout->lineCount() > 0;
}

} // namespace

Q_DECLARE_METATYPE(History)
Q_DECLARE_METATYPE(HistoryStep)

class TestLargeBody final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In parts or at once, the body ends the same: the same text and paragraphs, the caret after the text, and one
    // undo step that brings the selection back.
    void aTextGoesInAsAtOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("line feeds") << longText();
        QTest::newRow("Windows line ends") << longText(QStringLiteral("\r\n"));
        QTest::newRow("old Mac line ends") << longText(QStringLiteral("\r"));
        QTest::newRow("one paragraph longer than a part") << QStringLiteral("word ").repeated(40000);
        QTest::newRow("a paragraph longer than a part among lines")
            << longText() + QStringLiteral("word ").repeated(40000) + u'\n' + longText();
    }

    void aTextGoesInAsAtOnce()
    {
        QFETCH(QString, text);
        Body atOnce;
        atOnce.cursor.insertText(text);
        Body inParts;
        StopAt progress;

        QVERIFY(insertTextInParts(inParts.cursor, text, progress));

        QVERIFY(progress.steps > 1);
        QVERIFY(!progress.backwards);
        QCOMPARE(inParts.document.toPlainText(), atOnce.document.toPlainText());
        QCOMPARE(inParts.document.blockCount(), atOnce.document.blockCount());
        QCOMPARE(inParts.cursor.position(), atOnce.cursor.position());
        inParts.document.undo();
        QCOMPARE(inParts.document.toPlainText(), QStringLiteral("alpha beta gamma typed"));
        inParts.document.redo();
        QCOMPARE(inParts.document.toPlainText(), atOnce.document.toPlainText());
    }

    // A page goes in as it would at once: the same text, formats and lists, the caret after it, one undo step that
    // brings the selection back. A long one goes a part at a time.
    void aPageGoesInAsAtOnce_data()
    {
        QTest::addColumn<bool>("isLong");
        QTest::newRow("long") << true;
        QTest::newRow("short") << false;
    }

    void aPageGoesInAsAtOnce()
    {
        QFETCH(bool, isLong);
        QTextDocument page;
        if (isLong)
            fillPage(page);
        else
            page.setPlainText(longText());
        const auto opening = [](QTextCursor& cursor) {
            return [&cursor] {
                cursor.removeSelectedText();
                cursor.insertText(QStringLiteral("<"));
            };
        };
        Body atOnce;
        atOnce.cursor.beginEditBlock();
        opening(atOnce.cursor)();
        rtf::copyText(page, 0, page.characterCount() - 1, atOnce.cursor);
        atOnce.cursor.endEditBlock();
        Body inParts;
        StopAt progress;

        QVERIFY(copyInParts(inParts.cursor, page, opening(inParts.cursor), progress));

        QCOMPARE(progress.steps > 1, isLong);
        QVERIFY(!progress.backwards);
        QCOMPARE(inParts.document.toHtml(), atOnce.document.toHtml());
        QCOMPARE(inParts.cursor.position(), atOnce.cursor.position());
        QVERIFY(laidOutAt(inParts.document, inParts.cursor.position()));
        inParts.document.undo();
        QCOMPARE(inParts.document.toPlainText(), QStringLiteral("alpha beta gamma typed"));
        inParts.document.redo();
        QCOMPARE(inParts.document.toHtml(), atOnce.document.toHtml());
    }

    void aStoppedPageLeavesTheBodyAsItWas()
    {
        QTextDocument page;
        fillPage(page);
        for (const int stopAt : {1, 3}) {
            Body body;
            StopAt progress(stopAt);

            QVERIFY(!copyInParts(body.cursor, page, [&body] { body.cursor.removeSelectedText(); }, progress));

            QCOMPARE(body.document.toPlainText(), QStringLiteral("alpha beta gamma typed"));
            QVERIFY(!body.document.isRedoAvailable());
            body.document.undo();
            QCOMPARE(body.document.toPlainText(), QStringLiteral("alpha beta gamma"));
        }
    }

    // Stopped anywhere, even as the body is laid out at the end, the body is as it was: the selection back, the step
    // before still to undo, nothing to redo.
    void aStoppedTextLeavesTheBodyAsItWas_data()
    {
        QTest::addColumn<int>("stopAt");
        QTest::newRow("after the first part") << 1;
        QTest::newRow("in the middle") << 3;
        QTest::newRow("after the last part") << -1;
    }

    void aStoppedTextLeavesTheBodyAsItWas()
    {
        QFETCH(int, stopAt);
        const QString text = longText();
        StopAt count;
        {
            Body body;
            QVERIFY(insertTextInParts(body.cursor, text, count));
        }
        Body body;
        StopAt progress(stopAt < 0 ? count.steps : stopAt);

        QVERIFY(!insertTextInParts(body.cursor, text, progress));

        QCOMPARE(body.document.toPlainText(), QStringLiteral("alpha beta gamma typed"));
        QVERIFY(!body.document.isRedoAvailable());
        body.document.undo();
        QCOMPARE(body.document.toPlainText(), QStringLiteral("alpha beta gamma"));
    }

    // Stopped over a large selection, the selection comes back without Qt laying it out at once: it is laid out while
    // the window is idle.
    void aLargeSelectionComesBackUnlaidOut()
    {
        Body body;
        body.cursor.select(QTextCursor::Document);
        insertLarge(body.cursor);
        body.document.documentLayout()->documentSize();
        const QString before = body.document.toPlainText();
        body.cursor.select(QTextCursor::Document);
        StopAt progress(1);

        QVERIFY(!insertTextInParts(body.cursor, longText(), progress));

        QCOMPARE(body.document.toPlainText(), before);
        QVERIFY(!body.document.isRedoAvailable());
        const QTextLayout* last = body.document.lastBlock().layout();
        QVERIFY(!last || last->lineCount() == 0);
    }

    // An undo or redo that puts a large text back is laid out a part at a time, a small one or one that takes text
    // away as Qt does it; either way the body, the caret and what is left to undo and redo end as Qt leaves them.
    void aLargeStepIsLaidOutInParts_data()
    {
        QTest::addColumn<History>("history");
        QTest::addColumn<HistoryStep>("step");
        QTest::addColumn<bool>("inParts");
        const auto insertAndUndo = [](QTextCursor& cursor) {
            insertLarge(cursor);
            cursor.document()->undo(&cursor);
        };
        const auto largeThenTyped = [](QTextCursor& cursor) {
            insertLarge(cursor);
            typeAtTheStart(cursor);
        };
        const auto largeTypedUndone = [largeThenTyped](QTextCursor& cursor) {
            largeThenTyped(cursor);
            cursor.document()->undo(&cursor);
        };
        QTest::newRow("redo of a large insert") << History(insertAndUndo) << HistoryStep::Redo << true;
        QTest::newRow("undo of deleting a large selection") << History(deleteLarge) << HistoryStep::Undo << true;
        QTest::newRow("undo of a large insert") << History(insertLarge) << HistoryStep::Undo << false;
        // Longer than a paste Qt takes at once, shorter than a step it lays out at once.
        QTest::newRow("undo of deleting a long selection")
            << History([](QTextCursor& cursor) { deleteInserted(cursor, longText() + longText()); })
            << HistoryStep::Undo << false;
        QTest::newRow("small undo in a large body") << History(largeThenTyped) << HistoryStep::Undo << false;
        QTest::newRow("small redo in a large body") << History(largeTypedUndone) << HistoryStep::Redo << false;
    }

    void aLargeStepIsLaidOutInParts()
    {
        QFETCH(History, history);
        QFETCH(HistoryStep, step);
        QFETCH(bool, inParts);
        Body atOnce;
        history(atOnce.cursor);
        takeAtOnce(atOnce.cursor, step);
        Body body;
        history(body.cursor);
        StopAt progress;

        QVERIFY(takeHistoryStep(body.cursor, step, progress));

        QCOMPARE(progress.steps > 1, inParts);
        QCOMPARE(progress.steps == 0, !inParts);
        QVERIFY(!progress.backwards);
        QVERIFY(laidOutAt(body.document, body.cursor.position()));
        QCOMPARE(body.document.toPlainText(), atOnce.document.toPlainText());
        QCOMPARE(body.cursor.position(), atOnce.cursor.position());
        QCOMPARE(body.document.isUndoAvailable(), atOnce.document.isUndoAvailable());
        QCOMPARE(body.document.isRedoAvailable(), atOnce.document.isRedoAvailable());
        takeAtOnce(body.cursor, step == HistoryStep::Undo ? HistoryStep::Redo : HistoryStep::Undo);
        takeAtOnce(atOnce.cursor, step == HistoryStep::Undo ? HistoryStep::Redo : HistoryStep::Undo);
        QCOMPARE(body.document.toPlainText(), atOnce.document.toPlainText());
    }

    // Stopped while the body is laid out, the step stays taken and can be taken back.
    void aStoppedLargeStepStaysTaken()
    {
        Body body;
        deleteLarge(body.cursor);
        const QString deleted = body.document.toPlainText();
        StopAt progress(2);

        QVERIFY(!takeHistoryStep(body.cursor, HistoryStep::Undo, progress));

        QCOMPARE(body.document.toPlainText(), QStringLiteral("alpha ") + largeText() + QStringLiteral(" gamma typed"));
        QVERIFY(body.document.isRedoAvailable());
        body.document.redo();
        QCOMPARE(body.document.toPlainText(), deleted);
    }

    void aBodyIsLaidOutInParts()
    {
        QTextDocument body;
        body.setTextWidth(500);
        body.setPlainText(longText());
        StopAt stopped(2);
        QVERIFY(!layOutInParts(body, stopped));
        StopAt progress;
        QVERIFY(layOutInParts(body, progress));
        QVERIFY(progress.steps > 2);
        QVERIFY(body.lastBlock().layout()->lineCount() > 0);
    }
};

QTEST_MAIN(TestLargeBody)
#include "test_large_body.moc"
