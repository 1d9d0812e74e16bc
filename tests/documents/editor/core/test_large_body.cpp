#include "documents/editor/core/LargeBody.h"

#include "platform/base/Progress.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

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

} // namespace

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
