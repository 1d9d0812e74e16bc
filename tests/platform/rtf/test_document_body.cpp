/*
 * Tests how DocumentBody reads a stored body into a QTextDocument and writes one back. `load`
 * takes either plain text or RTF; `forSave` gives bytes only when it is told the document is
 * marked as modified. Most tests do a round trip: load, inspect or edit, save with forSave, then
 * load the saved bytes into a fresh document and compare. The `whole` helper is stricter than
 * `ok()` because it also needs the read to report itself complete.
 */
#include "platform/rtf/DocumentBody.h"
#include "platform/rtf/RtfReader.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using rtf::DocumentBody;

namespace {

// True only when the read succeeded and flagged the result as complete, so a read that stops
// partway fails the tests that use this.
bool whole(const rtf::ReadResult& result)
{
    return result.ok() && result->complete;
}

} // namespace

class TestDocumentBody : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void load_data();
    void load();
    void loadClearsUndo();
    void saveOnlyWhenMarked();
    void literalMarkSurvivesSaving_data();
    void literalMarkSurvivesSaving();
};

void TestDocumentBody::load_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<bool>("firstBold");
    // A CRLF line break in a plain body parts the text into two paragraphs.
    QTest::newRow("plain") << "line one\r\nline two" << QStringList{"line one", "line two"} << false;
    QTest::newRow("plain with </P>") << "a</P>b" << QStringList{"a", "b"} << false;
    // A body that does not open as RTF stays plain text even if RTF appears later, so braces and
    // control words are kept as one literal paragraph.
    QTest::newRow("plain that mentions rtf later") << "x {\\rtf1 \\b y}" << QStringList{"x {\\rtf1 \\b y}"} << false;
    QTest::newRow("rtf") << "{\\rtf1 {\\b bold}\\par next}" << QStringList{"bold", "next"} << true;
    // The replacement happens before the RTF is read, so in RTF the mark is only a (skipped) line break.
    QTest::newRow("rtf with </P>") << "{\\rtf1 {\\b bo</P>ld}\\par next}" << QStringList{"bold", "next"} << true;
    // An empty body still yields the one empty block that every QTextDocument has.
    QTest::newRow("empty") << "" << QStringList{""} << false;
}

void TestDocumentBody::load()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, paragraphs);
    QFETCH(bool, firstBold);
    QTextDocument document;
    const auto result = DocumentBody::load(stored, document);
    QVERIFY(result.ok());
    QStringList found;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        found << b.text();
    QCOMPARE(found, paragraphs);
    QTextCursor cursor(&document);
    // A cursor's charFormat is that of the character before it, so position 1 reads the first
    // character, for example the "b" of "bold".
    cursor.setPosition(1);
    QCOMPARE(cursor.charFormat().fontWeight() == QFont::Bold, firstBold);
    // Loading must not count as an edit.
    QVERIFY(!document.isModified());
}

void TestDocumentBody::loadClearsUndo()
{
    QTextDocument document;
    // Typing leaves an undo step, so the next check proves that load removed it rather than that
    // none existed.
    QTextCursor(&document).insertText("typed");
    QVERIFY(document.isUndoAvailable());
    QVERIFY(whole(DocumentBody::load("{\\rtf1 loaded}", document)));
    QVERIFY(!document.isUndoAvailable());
    // The undo stack is cleared, but undo itself stays switched on for later edits.
    QVERIFY(document.isUndoRedoEnabled());
    QCOMPARE(document.toPlainText(), QString("loaded"));
}

void TestDocumentBody::saveOnlyWhenMarked()
{
    QTextDocument document;
    QVERIFY(whole(DocumentBody::load("{\\rtf1 {\\b kept}}", document)));
    // Without the modified mark the stored body must stay untouched, even if the text changed.
    QTextCursor(&document).insertText("x");
    // Here forSave gets false, and it yields nothing even though the text really changed.
    QVERIFY(!DocumentBody::forSave(document, false).has_value());
    const std::optional<QByteArray> body = DocumentBody::forSave(document, true);
    QVERIFY(body.has_value());
    QVERIFY(rtf::RtfReader::looksLikeRtf(QString::fromUtf8(*body)));
    QTextDocument back;
    QVERIFY(whole(DocumentBody::load(QString::fromUtf8(*body), back)));
    // A new cursor starts at position 0, so the typed "x" lands before the loaded word.
    QCOMPARE(back.toPlainText(), QString("xkept"));
}

// "</P>" that the user typed is text: what we store never contains the mark, so loading cannot take it for one.
void TestDocumentBody::literalMarkSurvivesSaving_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::newRow("in the text") << "before</P>after" << QString();
    QTest::newRow("at both ends") << "</P>x</P>" << QString();
    QTest::newRow("beside other angle brackets") << "<<</P>>" << QString();
    QTest::newRow("in a font name") << "text"
                                    << "Face</P>Name";
    QTest::newRow("in a font name beyond code page 936") << "text" << QString::fromUtf8("Ⓐ</P>");
}

void TestDocumentBody::literalMarkSurvivesSaving()
{
    QFETCH(QString, text);
    QFETCH(QString, family);
    QTextDocument document;
    QTextCharFormat format;
    if (!family.isEmpty())
        format.setFontFamilies({family});
    QTextCursor(&document).insertText(text, format);
    const std::optional<QByteArray> body = DocumentBody::forSave(document, true);
    QVERIFY(body.has_value());
    // The mark must be absent from the saved bytes even though the text or the font name contains
    // it.
    QVERIFY(!body->contains("</P>"));
    QTextDocument back;
    QVERIFY(whole(DocumentBody::load(QString::fromUtf8(*body), back)));
    QCOMPARE(back.toPlainText(), text);
    QTextCursor cursor(&back);
    cursor.setPosition(1);
    // The family is checked only in rows that set one; the others use the default format.
    if (!family.isEmpty())
        QCOMPARE(cursor.charFormat().fontFamilies().toStringList().value(0), family);
}

QTEST_MAIN(TestDocumentBody)
#include "test_document_body.moc"
