#include "platform/rtf/ListDescription.h"
#include "platform/rtf/ListMembers.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/RtfReader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

#include <cstring>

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

// A Qt other than the one built against: the next patch release.
QByteArray anotherQt()
{
    return QByteArray::number(QT_VERSION_MAJOR) + '.' + QByteArray::number(QT_VERSION_MINOR) + '.' +
           QByteArray::number(QT_VERSION_PATCH + 1);
}

} // namespace

class TestListMembers final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { listmembers::pretendRunningQt(nullptr); }
    void directOnTheQtBuiltAgainst_data();
    void directOnTheQtBuiltAgainst();
    void publicWayGivesTheSameDocument_data();
    void publicWayGivesTheSameDocument();

private:
    QByteArray m_running; // the version pretended to run
};

void TestListMembers::directOnTheQtBuiltAgainst_data()
{
    const QByteArray builtAgainst = QT_VERSION_STR;
    QTest::addColumn<QByteArray>("running");
    QTest::addColumn<bool>("direct");
    QTest::newRow("the Qt built against") << builtAgainst << true;
    QTest::newRow("the next patch release") << anotherQt() << false;
    QTest::newRow("another minor release")
        << QByteArray::number(QT_VERSION_MAJOR) + '.' + QByteArray::number(QT_VERSION_MINOR + 1) + ".0" << false;
    QTest::newRow("a longer version that starts alike") << builtAgainst + '0' << false;
    QTest::newRow("the release without its patch number") << builtAgainst.left(builtAgainst.lastIndexOf('.')) << false;
}

// Only on the very Qt built against does a block join or leave a list the direct way; on another, each
// function does nothing, and the caller takes Qt's public way.
void TestListMembers::directOnTheQtBuiltAgainst()
{
    QFETCH(QByteArray, running);
    QFETCH(bool, direct);
    if (direct && std::strcmp(qVersion(), QT_VERSION_STR) != 0)
        QSKIP("The direct way works on the private layout of the Qt built against, which is not the one running");
    m_running = running;
    listmembers::pretendRunningQt(m_running.constData());
    QCOMPARE(listmembers::direct(), direct);

    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("first"));
    QTextList* list = cursor.createList(QTextListFormat::ListDecimal);
    cursor.insertBlock(); // joins the list the public way
    cursor.insertText(QStringLiteral("second"));
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("outside"));
    const QTextBlock outside = document.lastBlock();
    QVERIFY(!outside.textList());
    QCOMPARE(list->count(), 2);

    // Each as the editor's document calls it, within an edit.
    cursor.beginEditBlock();
    const QTextBlock member = document.firstBlock();
    QCOMPARE(listmembers::removed(*list, member), direct);
    QCOMPARE(list->count(), direct ? 1 : 2);
    QCOMPARE(listmembers::inserted(*list, member), direct);
    QCOMPARE(list->count(), 2);
    QCOMPARE(listmembers::joinUnmarked(*list, outside), direct);
    QCOMPARE(list->count(), direct ? 3 : 2);
    cursor.endEditBlock();
}

// Read and edited the direct way or the way of another Qt, a document comes out the same.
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
    m_running = anotherQt();
    for (const bool direct : {true, false}) {
        // As it runs here, which the test above holds to be the direct way; then as on another Qt.
        listmembers::pretendRunningQt(direct ? nullptr : m_running.constData());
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
