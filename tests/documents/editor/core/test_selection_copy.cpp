/*
 * Checks that copying a selection from a document holding lists gives what Qt's own fragment copy
 * gives, and that the clipboard data for a selection offers plain text, HTML and OpenDocument.
 * fill builds one fixed document: a bold run, a numbered list with a lettered list nested in it,
 * and a picture held as a resource. describe turns any document into lines of block, list and
 * fragment formats, so two documents can be compared by their structure. Each test builds its own
 * document with fill, so tests share no state.
 */
#include "documents/editor/core/SelectionCopy.h"
#include "platform/rtf/LongListDocument.h"

#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QUrl>
#include <QtTest>

using namespace documents;

namespace {

// Block by block: block format, list (numbered as lists first appear, with format), then each fragment's
// text and character format.
QStringList describe(const QTextDocument& document)
{
    // Lists get ids in the order they first appear, so two documents with different QTextList
    // objects but the same layout give equal lines.
    QHash<const QTextList*, int> lists;
    QStringList out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        QString line = QStringLiteral("block align %1 margin %2").arg(int(f.alignment())).arg(f.leftMargin());
        if (const QTextList* list = b.textList()) {
            // insert returns an iterator to the new value, which is the map's size before the
            // insert: the first list gets 0 and the second gets 1.
            const int id = lists.contains(list) ? lists.value(list) : *lists.insert(list, int(lists.size()));
            line += QStringLiteral(" list %1 style %2 indent %3")
                        .arg(id)
                        .arg(int(list->format().style()))
                        .arg(list->format().indent());
        }
        out << line;
        // A block splits into fragments wherever the character format changes, so the first block
        // gives "intro " and "bold" as two lines.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat c = it.fragment().charFormat();
            out << QStringLiteral("  '%1' bold %2 image '%3'")
                       .arg(it.fragment().text())
                       .arg(c.fontWeight() >= QFont::Bold)
                       .arg(c.isImageFormat() ? c.toImageFormat().name() : QString());
        }
    }
    return out;
}

// "intro bold", a numbered list of three whose second item holds a list of two letters, a picture, "end".
void fill(QTextDocument& document)
{
    QTextCursor at(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    at.insertText("intro ");
    at.insertText("bold", bold);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    numbers.setIndent(1);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // The first list item is a new centred block with an empty character format.
    at.insertBlock(centred, QTextCharFormat());
    QTextList* outer = at.createList(numbers);
    at.insertText("one");
    at.insertBlock();
    at.insertText("two");
    QTextListFormat letters;
    letters.setStyle(QTextListFormat::ListLowerAlpha);
    letters.setIndent(2);
    at.insertBlock();
    at.createList(letters);
    at.insertText("two a");
    at.insertBlock();
    at.insertText("two b");
    at.insertBlock();
    outer->add(at.block());
    at.insertText("three");
    // An empty block format ends the list, so the picture and " end" form a plain paragraph.
    at.insertBlock(QTextBlockFormat());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    document.addResource(QTextDocument::ImageResource, QUrl("picture:1"), image);
    QTextImageFormat picture;
    picture.setName("picture:1");
    at.insertImage(picture);
    at.insertText(" end");
}

} // namespace

class TestSelectionCopy final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asQtCopiesIt_data();
    void asQtCopiesIt();
    void offersTheFormatsOfQtsEditor();
};

// Whatever the selection, the copy holds what Qt's own copy of it holds.
void TestSelectionCopy::asQtCopiesIt_data()
{
    QTest::addColumn<QString>("from"); // the selection starts at this text, or at 0 when empty
    QTest::addColumn<QString>("to");   // and ends after this text, or at the end when empty
    QTest::newRow("everything") << QString() << QString();
    QTest::newRow("from the start into the list") << QString() << "tw";
    QTest::newRow("from inside a line into the list") << "old"
                                                      << "two a";
    QTest::newRow("from inside an item") << "ne"
                                         << "three";
    QTest::newRow("up to where a paragraph starts") << "one"
                                                    << "three\n";
    QTest::newRow("a word of an item") << "two b"
                                       << "two b";
    QTest::newRow("the picture and after") << "\xef\xbf\xbc" << QString();
}

void TestSelectionCopy::asQtCopiesIt()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    rtf::LongListDocument document;
    fill(document);
    const QString text = document.toPlainText();
    QTextCursor selection(&document);
    // For the row "old", indexOf finds it inside "intro bold" at 7, so the selection starts
    // partway through the bold word.
    selection.setPosition(from.isEmpty() ? 0 : int(text.indexOf(from)));
    // characterCount() counts the closing paragraph separator, so subtracting 1 ends the selection
    // at the last real character. With "three\n", the end falls just after the newline, where the
    // picture's paragraph starts.
    const int end = to.isEmpty() ? document.characterCount() - 1 : int(text.indexOf(to) + to.size());
    selection.setPosition(end, QTextCursor::KeepAnchor);
    QVERIFY(selection.hasSelection());

    const QTextDocumentFragment qtCopy(selection);
    QTextDocument expected;
    // The reference is Qt's fragment pasted into a fresh document, so copy must match it format by
    // format.
    QTextCursor(&expected).insertFragment(qtCopy);
    rtf::LongListDocument copy;
    copySelectionInto(selection, copy);
    QCOMPARE(describe(copy), describe(expected));
    QCOMPARE(copy.toPlainText(), qtCopy.toPlainText());
}

void TestSelectionCopy::offersTheFormatsOfQtsEditor()
{
    rtf::LongListDocument document;
    fill(document);
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    const std::unique_ptr<QMimeData> data = copySelection(all);
    // QStringList comparison checks order as well as content.
    QCOMPARE(data->formats(), (QStringList{"text/plain", "text/html", "application/vnd.oasis.opendocument.text"}));
    // Made now, it keeps the selection as it was.
    const QString before = document.toPlainText();
    // The text changes only after copySelection has returned, so data->text() must still hold the
    // earlier text.
    QTextCursor(&document).insertText("later ");
    QCOMPARE(data->text(), before);
    QTextDocument pasted;
    pasted.setHtml(data->html());
    QCOMPARE(pasted.toPlainText(), "intro bold\none\ntwo\ntwo a\ntwo b\nthree\n\xef\xbf\xbc end");
    QVERIFY(pasted.begin().next().textList());
    // The second block is "one". Its list has three items, which shows the lettered items did not
    // merge into it after the HTML round trip.
    QCOMPARE(pasted.begin().next().textList()->count(), 3);
    QVERIFY(!data->data("application/vnd.oasis.opendocument.text").isEmpty());
    // A cursor with no selection yields data with no formats.
    QVERIFY(copySelection(QTextCursor(&document))->formats().isEmpty());
}

QTEST_MAIN(TestSelectionCopy)
#include "test_selection_copy.moc"
