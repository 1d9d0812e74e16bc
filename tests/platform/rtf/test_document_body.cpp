#include "platform/rtf/DocumentBody.h"
#include "platform/rtf/RtfReader.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using rtf::DocumentBody;

class TestDocumentBody : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void load_data();
    void load();
    void loadClearsUndo();
    void saveOnlyWhenMarked();
};

void TestDocumentBody::load_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<bool>("firstBold");
    QTest::newRow("plain") << "line one\r\nline two" << QStringList{"line one", "line two"} << false;
    QTest::newRow("plain with </P>") << "a</P>b" << QStringList{"a", "b"} << false;
    QTest::newRow("plain that mentions rtf later") << "x {\\rtf1 \\b y}" << QStringList{"x {\\rtf1 \\b y}"} << false;
    QTest::newRow("rtf") << "{\\rtf1 {\\b bold}\\par next}" << QStringList{"bold", "next"} << true;
    // The replacement happens before the RTF is read, so in RTF the mark is only a (skipped) line break.
    QTest::newRow("rtf with </P>") << "{\\rtf1 {\\b bo</P>ld}\\par next}" << QStringList{"bold", "next"} << true;
    QTest::newRow("empty") << "" << QStringList{""} << false;
}

void TestDocumentBody::load()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, paragraphs);
    QFETCH(bool, firstBold);
    QTextDocument document;
    const auto result = DocumentBody::load(stored, document);
    QVERIFY(result.ok);
    QStringList found;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        found << b.text();
    QCOMPARE(found, paragraphs);
    QTextCursor cursor(&document);
    cursor.setPosition(1);
    QCOMPARE(cursor.charFormat().fontWeight() == QFont::Bold, firstBold);
    QVERIFY(!document.isModified());
}

void TestDocumentBody::loadClearsUndo()
{
    QTextDocument document;
    QTextCursor(&document).insertText("typed");
    QVERIFY(document.isUndoAvailable());
    DocumentBody::load("{\\rtf1 loaded}", document);
    QVERIFY(!document.isUndoAvailable());
    QVERIFY(document.isUndoRedoEnabled());
    QCOMPARE(document.toPlainText(), QString("loaded"));
}

void TestDocumentBody::saveOnlyWhenMarked()
{
    QTextDocument document;
    DocumentBody::load("{\\rtf1 {\\b kept}}", document);
    // Without the modified mark the stored body must stay untouched, even if the text changed.
    QTextCursor(&document).insertText("x");
    QVERIFY(!DocumentBody::forSave(document, false).has_value());
    const std::optional<QString> body = DocumentBody::forSave(document, true);
    QVERIFY(body.has_value());
    QVERIFY(rtf::RtfReader::looksLikeRtf(*body));
    QTextDocument back;
    QVERIFY(DocumentBody::load(*body, back).complete);
    QCOMPARE(back.toPlainText(), QString("xkept"));
}

QTEST_MAIN(TestDocumentBody)
#include "test_document_body.moc"
