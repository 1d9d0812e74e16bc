/*
 * Data-driven checks of newDocumentClasses, which turns an optional selected tree node (key, text,
 * parent key, parent text) and a combo's class names into an optional index into those names plus
 * a small-class name. The rows show the rules. A "vezidoro_" key picks the first class. A "Class_"
 * key looks up its own text. A "SmallClass_" key looks up its parent's text and gives its own text
 * without the trailing bracketed count. A missing selection, an unmatched name, an absent parent
 * or an unknown key prefix yields no index and an empty small name.
 */
#include "mainwindow/core/NewDocumentClasses.h"

#include <QTest>

using namespace mainwindow;

class TestNewDocumentClasses final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choice_data();
    void choice();
};

void TestNewDocumentClasses::choice_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parentKey");
    QTest::addColumn<QString>("parentText");
    QTest::addColumn<QStringList>("classes");
    QTest::addColumn<int>("classIndex"); // -1: none
    QTest::addColumn<QString>("smallClass");

    // "Notes[old]" sits at index 2 so that a bracket inside a class name can be told apart from a
    // small class's count.
    const QStringList classes{"Work", "Notes", "Notes[old]"};
    // A "vezidoro_" node takes the first class, index 0, whatever its own text says.
    QTest::newRow("root") << true << "vezidoro_"
                          << "Owner"
                          << ""
                          << "" << classes << 0 << "";
    // With an empty list there is no first class to take, so no index.
    QTest::newRow("root, no classes") << true << "vezidoro_"
                                      << "Owner"
                                      << ""
                                      << "" << QStringList{} << -1 << "";
    QTest::newRow("big class") << true << "Class_2"
                               << "Notes"
                               << "vezidoro_"
                               << "Owner" << classes << 1 << "";
    // Index 1 comes from the parent text "Notes", and "Drafts[12]" loses its "[12]" to give
    // "Drafts".
    QTest::newRow("small class") << true << "SmallClass_7"
                                 << "Drafts[12]"
                                 << "Class_2"
                                 << "Notes" << classes << 1 << "Drafts";
    // Names holding "[" are names: only a small class's count is cut off.
    QTest::newRow("big class with a bracket") << true << "Class_3"
                                              << "Notes[old]"
                                              << "vezidoro_"
                                              << "Owner" << classes << 2 << "";
    // Only the last bracket group is cut, so "a[b][3]" gives "a[b]", and the parent "Notes[old]"
    // is matched whole at index 2.
    QTest::newRow("small class with a bracket") << true << "SmallClass_8"
                                                << "a[b][3]"
                                                << "Class_3"
                                                << "Notes[old]" << classes << 2 << "a[b]";
    QTest::newRow("name not in the combo") << true << "Class_9"
                                           << "Gone"
                                           << "vezidoro_"
                                           << "Owner" << classes << -1 << "";
    QTest::newRow("nothing selected") << false << ""
                                      << ""
                                      << ""
                                      << "" << classes << -1 << "";
    // With an empty parent text nothing matches, and the small name is not returned on its own
    // either.
    QTest::newRow("small class without its big class") << true << "SmallClass_7"
                                                       << "Drafts[12]"
                                                       << ""
                                                       << "" << classes << -1 << "";
    // A key prefix that is neither of the known ones selects nothing.
    QTest::newRow("another kind of key") << true << "Other_1"
                                         << "Work"
                                         << "vezidoro_"
                                         << "Owner" << classes << -1 << "";
}

void TestNewDocumentClasses::choice()
{
    QFETCH(bool, selected);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, parentKey);
    QFETCH(QString, parentText);
    QFETCH(QStringList, classes);
    QFETCH(int, classIndex);
    // Left empty when the row has nothing selected.
    std::optional<SelectedNode> node;
    if (selected)
        node = SelectedNode{key, text, parentKey, parentText};
    const NewDocumentClasses choice = newDocumentClasses(node, classes);
    // value_or(-1) maps an empty optional to the table's -1.
    QCOMPARE(choice.classIndex.value_or(-1), classIndex);
    QTEST(choice.smallClassName, "smallClass");
}

// No QApplication is built, since the function needs no widgets.
QTEST_APPLESS_MAIN(TestNewDocumentClasses)
#include "test_newdocumentclasses.moc"
