#include "platform/rtf/ListDescription.h"
#include "platform/rtf/ListMembers.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/RtfReader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

using namespace rtf;

namespace {

// Block by block: its list (numbered as lists first appear), the item's number in it and its text; then
// whether every list holds its items in the order of the text.
QStringList describe(const QTextDocument& document)
{
    listdescription::ListNumbers lists;
    QList<const QTextList*> seen;
    QStringList out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        const QTextList* list = b.textList();
        if (!list) {
            out << "- " + b.text();
            continue;
        }
        const int id = lists.of(list);
        if (id == seen.size())
            seen << list;
        out << QStringLiteral("L%1 #%2 %3 %4").arg(id).arg(list->itemNumber(b)).arg(list->itemText(b), b.text());
    }
    for (int id = 0; id < seen.size(); ++id) {
        for (int i = 1; i < seen[id]->count(); ++i) {
            if (!(seen[id]->item(i - 1) < seen[id]->item(i)))
                out << QStringLiteral("L%1 out of order at %2").arg(id).arg(i);
        }
    }
    return out;
}

// Every paragraph of a numbered list restating its \pn group, and one word processor list of two levels.
QByteArray longLists(int items)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\*\\listtable{\\list{\\listlevel\\levelnfc0}{\\listlevel\\levelnfc4}\\listid1}}"
                     "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\n";
    for (int i = 1; i <= items; ++i)
        rtf += "\\pard{\\pntext " + QByteArray::number(i) + ".\\tab}{\\*\\pn\\pnlvlbody\\pndec}item " +
               QByteArray::number(i) + "\\par\n";
    for (int i = 1; i <= items; ++i)
        rtf += "\\pard\\ls1\\ilvl" + QByteArray::number(i % 3 == 0 ? 1 : 0) + " level item " + QByteArray::number(i) +
               "\\par\n";
    return rtf + "\\pard end}";
}

// Lists taken on and off, undone and redone: what the editor does to them.
QStringList edited(QTextDocument& document)
{
    QStringList steps;
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    all.beginEditBlock();
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        if (QTextList* list = b.textList())
            list->remove(b);
    }
    all.endEditBlock();
    steps << describe(document);
    all.createList(bullets);
    steps << describe(document);
    document.undo();
    steps << describe(document);
    document.undo();
    steps << describe(document);
    document.redo();
    steps << describe(document);
    document.redo();
    steps << describe(document);
    // A paragraph taken out of the middle of a list, and the paragraph before it deleted.
    QTextBlock middle = document.findBlockByNumber(document.blockCount() / 2);
    if (!middle.textList())
        return steps << "no list to take a paragraph from";
    middle.textList()->remove(middle);
    QTextCursor before(middle.previous());
    before.select(QTextCursor::BlockUnderCursor);
    before.removeSelectedText();
    steps << describe(document);
    return steps;
}

} // namespace

class TestListMembers final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { listmembers::allowDirect(true); }
    void directOnTheQtBuiltAgainst();
    void publicWayGivesTheSameDocument_data();
    void publicWayGivesTheSameDocument();
};

// The running Qt is the one the tests were built against, so the direct way is taken.
void TestListMembers::directOnTheQtBuiltAgainst()
{
    QCOMPARE(QString::fromLatin1(qVersion()), QString::fromLatin1(QT_VERSION_STR));
    QVERIFY(listmembers::direct());
    listmembers::allowDirect(false);
    QVERIFY(!listmembers::direct());
}

// Read and edited the direct way or Qt's public way, a document comes out the same.
void TestListMembers::publicWayGivesTheSameDocument_data()
{
    QTest::addColumn<bool>("longListDocument");
    QTest::newRow("Qt's document") << false;
    QTest::newRow("the editor's document") << true;
}

void TestListMembers::publicWayGivesTheSameDocument()
{
    QFETCH(bool, longListDocument);
    const QByteArray rtf = longLists(60);
    QStringList results[2];
    for (const bool direct : {true, false}) {
        listmembers::allowDirect(direct);
        std::unique_ptr<QTextDocument> document(longListDocument ? new LongListDocument : new QTextDocument);
        QVERIFY(RtfReader::read(rtf, *document).ok());
        results[direct] << describe(*document) << edited(*document);
    }
    QVERIFY(results[true].size() > 7 * 120);
    QVERIFY(!results[true].contains("no list to take a paragraph from"));
    QCOMPARE(results[false], results[true]);
}

QTEST_MAIN(TestListMembers)
#include "test_list_members.moc"
