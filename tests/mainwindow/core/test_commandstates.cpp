/*
 * Checks which commands CommandStates switches on for the selected node and for each phase of a
 * document, reading twelve of them as a string of 1s and 0s through statesOf(). Tests start from
 * initial() and then call byNode() with the selected kind, the node count and whether a document
 * is being edited. The document phases go through rowSelected(), newDocument(), documentOpened()
 * and documentClosed(). selectionOfKey() turns a node key into the kind byNode() takes.
 */
#include "mainwindow/core/CommandStates.h"

#include <QTest>

using namespace mainwindow;

namespace {

using C = Command;

// The columns of the matrix, in order.
const QList<Command> Columns = {C::NodeBigAdd,   C::NodeBigMod,   C::NodeBigDel, C::NodeSmallAdd,
                                C::NodeSmallMod, C::NodeSmallDel, C::NodeModify, C::New,
                                C::Save,         C::SaveAs,       C::Delete,     C::Print};

// "1000111 1 0000": the category commands, New, then Save, Save As, Delete and Print.
QString statesOf(const CommandStates& states)
{
    // Spaces go before index 7 and index 8, so the string groups the seven category commands, then
    // New, then the four document commands.
    QString text;
    for (qsizetype i = 0; i < Columns.size(); ++i) {
        if (i == 7 || i == 8)
            text += QLatin1Char(' ');
        text += states.isOn(Columns.at(i)) ? QLatin1Char('1') : QLatin1Char('0');
    }
    return text;
}

// Names the document phase, if any, that precedes the byNode() call under test.
enum class Before { Listing, NewDocument, OpenDocument };

} // namespace

class TestCommandStates final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialStates();
    void byNodeAndEditState_data();
    void byNodeAndEditState();
    void documentPhases();
    void nodeKinds_data();
    void nodeKinds();
    void anotherKindChangesNothing();
};

void TestCommandStates::initialStates()
{
    CommandStates states;
    states.initial();
    QCOMPARE(statesOf(states), QStringLiteral("1000000 0 0000"));
    QVERIFY(states.isOn(C::NodeRoot));
    QVERIFY(states.isOn(C::IconManager));
    QVERIFY(!states.isOn(C::ExportMenu));
    QVERIFY(!states.isOn(C::ExportChm));
    QVERIFY(!states.documentOpen());
    // Never switched: they stay as built.
    QVERIFY(states.isOn(C::QuickFind));
    QVERIFY(states.isOn(C::AttachmentManager));
    QVERIFY(states.isOn(C::Settings));
}

void TestCommandStates::byNodeAndEditState_data()
{
    QTest::addColumn<int>("selection");
    QTest::addColumn<int>("nodes");
    QTest::addColumn<bool>("actEdit");
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("expected");

    const int root = int(NodeSelection::Root);
    const int big = int(NodeSelection::BigClass);
    const int small = int(NodeSelection::SmallClass);
    const int none = int(NodeSelection::None);
    const int listing = int(Before::Listing);
    const int created = int(Before::NewDocument);
    const int open = int(Before::OpenDocument);

    // With the root selected, New needs more than one node: one node gives 0, while three or five
    // give 1.
    QTest::newRow("root alone") << root << 1 << false << listing << "1000000 0 0000";
    QTest::newRow("root with classes") << root << 5 << false << listing << "1000000 1 0000";
    QTest::newRow("big class") << big << 5 << false << listing << "1111000 1 0000";
    QTest::newRow("small class") << small << 5 << false << listing << "1000111 1 0000";
    // While a document is open only the category commands follow the node.
    QTest::newRow("small class, document open") << small << 5 << true << open << "1000111 1 1111";
    QTest::newRow("big class, document open") << big << 5 << true << open << "1111000 1 1111";
    // A new document turns on Save and Save As but leaves Delete and Print off.
    QTest::newRow("small class, new document") << small << 5 << true << created << "1000111 1 1100";
    // The root's rule for New holds whatever the edit state.
    QTest::newRow("root alone, document open") << root << 1 << true << open << "1000000 0 1111";
    QTest::newRow("root, new document") << root << 3 << true << created << "1000000 1 1100";
    // Nothing selected (the node was removed): nothing that needs a node can run.
    QTest::newRow("nothing selected") << none << 5 << false << listing << "1000000 0 0000";
    QTest::newRow("nothing selected, document open") << none << 5 << true << open << "1000000 1 1111";
}

void TestCommandStates::byNodeAndEditState()
{
    QFETCH(int, selection);
    QFETCH(int, nodes);
    QFETCH(bool, actEdit);
    QFETCH(int, before);

    CommandStates states;
    states.initial();
    // A big class with the same node count is selected first, so every row changes an earlier node
    // selection rather than the bare initial state.
    states.byNode(NodeSelection::BigClass, nodes, false);
    if (Before(before) == Before::NewDocument)
        states.newDocument();
    else if (Before(before) == Before::OpenDocument)
        states.documentOpened();
    states.byNode(NodeSelection(selection), nodes, actEdit);
    QTEST(statesOf(states), "expected");
}

void TestCommandStates::documentPhases()
{
    CommandStates states;
    states.initial();
    states.byNode(NodeSelection::SmallClass, 5, false);

    states.rowSelected();
    // Selecting a row turns on only Delete among the document commands, and documentOpen() stays
    // false.
    QCOMPARE(statesOf(states), QStringLiteral("1000111 1 0010"));
    QVERIFY(!states.documentOpen());

    states.documentOpened();
    QCOMPARE(statesOf(states), QStringLiteral("1000111 1 1111"));
    // Opening a document also turns on the export menu and its entries; a new document turns them
    // off again.
    QVERIFY(states.isOn(C::ExportMenu));
    QVERIFY(states.isOn(C::ExportHtm));
    QVERIFY(states.documentOpen());

    states.newDocument();
    QCOMPARE(statesOf(states), QStringLiteral("1000111 1 1100"));
    QVERIFY(!states.isOn(C::ExportMenu));
    QVERIFY(!states.isOn(C::ExportExe));

    states.documentClosed();
    // Closing turns all four document commands off. The category columns and New keep what
    // byNode() set through every phase.
    QCOMPARE(statesOf(states), QStringLiteral("1000111 1 0000"));
    QVERIFY(!states.documentOpen());
}

void TestCommandStates::nodeKinds_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("selection");
    // Matching is case sensitive and needs the underscore, so "class_12" and "Class12" are Other,
    // as is the empty key.
    QTest::newRow("root") << "vezidoro_" << int(NodeSelection::Root);
    QTest::newRow("big class") << "Class_12" << int(NodeSelection::BigClass);
    QTest::newRow("small class") << "SmallClass_3" << int(NodeSelection::SmallClass);
    QTest::newRow("letter case differs") << "class_12" << int(NodeSelection::Other);
    QTest::newRow("no underscore") << "Class12" << int(NodeSelection::Other);
    QTest::newRow("empty") << "" << int(NodeSelection::Other);
}

void TestCommandStates::nodeKinds()
{
    QFETCH(QString, key);
    QTEST(int(selectionOfKey(key)), "selection");
}

void TestCommandStates::anotherKindChangesNothing()
{
    CommandStates states;
    states.initial();
    states.byNode(NodeSelection::SmallClass, 5, false);
    const QString before = statesOf(states);
    // A node of kind Other leaves every column as it was, even with a node count of 1.
    states.byNode(NodeSelection::Other, 1, false);
    QCOMPARE(statesOf(states), before);
}

QTEST_APPLESS_MAIN(TestCommandStates)
#include "test_commandstates.moc"
