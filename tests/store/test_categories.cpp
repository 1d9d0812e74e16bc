/*
 * Exercises the category store: adding, renaming and deleting big and small classes, the checks
 * made on text a person types, and the category tree that GetClassInfo builds. Each test starts
 * from a fresh StoreFixture, so class and small-class ids begin at 1 and grow in the order rows
 * are added, and the expected ids, keys and read-back queries below rely on that. Rows are made
 * through the store's own functions. Raw SQL is used only where a shape those functions refuse is
 * needed, such as an orphan attachment, a misfiled document or a damaged page. Results are checked
 * against counts and values read straight from the tables.
 */
#include "store/Categories.h"
#include "store/CategoryTree.h"
#include "store/Connection.h"
#include "store/Documents.h"
#include "store/Library.h"
#include "support/library/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QtTest>

using namespace store;

class TestCategories final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addClass_data();
    void addClass();
    void addSmallClass();
    void typedTexts_data();
    void typedTexts();
    void renames();
    void renameRootWithoutOwnerRow();
    void delSmallClass();
    void delClass();
    void delClassFindsDocumentsFiledThroughAnotherPath();
    void tree();
    void treeEdges_data();
    void treeEdges();
    void treeOnDamagedFileFails();
};

namespace {

// Files a one-letter document in the given small class. Returns the new document's id as text, or
// an empty string when the save fails, which callers can check with isEmpty.
QString saveIn(const SmallClassInfo& small)
{
    SaveRequest r;
    r.classId = small.Class_ID;
    r.smallClassId = small.SmallClass_ID;
    r.title = QStringLiteral("t");
    r.body = QByteArrayLiteral("b");
    r.bodyChanged = true;
    const auto saved = AddCodeContent(r);
    return saved ? saved->codeId.text() : QString();
}

// Returns a default-constructed SmallClassInfo when the add fails, so a caller that ignores the
// result gets no id back.
SmallClassInfo addSmall(qint64 classId, const QString& name)
{
    const auto added = AddSmallClass(ClassId(classId), name, QString());
    return added ? added.value() : SmallClassInfo();
}

// Writes the attachment row directly, with no check that the document exists. An empty codeId
// gives a row tied to no document, which the delete tests use to show that deleting a class leaves
// unrelated attachments alone.
void attach(const QString& codeId, int type = 0)
{
    StoreFixture::exec(QStringLiteral("INSERT INTO tab_file (code_id, file_name, file_type) VALUES ('%1', 'f', %2)")
                           .arg(codeId)
                           .arg(type));
}

} // namespace

// Each row adds two big classes and gives the error kind expected from the second add. The first
// add always succeeds.
void TestCategories::addClass_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("kind");
    QTest::newRow("two names") << "Letters"
                               << "Work" << int(StoreErrorKind::None);
    QTest::newRow("duplicate") << "Letters"
                               << "Letters" << int(StoreErrorKind::Duplicate);
    // Duplicates are compared without regard to case, so LETTERS clashes with Letters.
    QTest::newRow("duplicate other case") << "Letters"
                                          << "LETTERS" << int(StoreErrorKind::Duplicate);
    QTest::newRow("apostrophe") << "O'Brien"
                                << "O'Brien's" << int(StoreErrorKind::None);
    QTest::newRow("brackets") << "Box[1]"
                              << "Box[2]" << int(StoreErrorKind::None);
    // Fifty-one characters is one past the 50-character limit that typedTexts_data gives names.
    QTest::newRow("too long") << "Letters" << QString(51, QLatin1Char('x')) << int(StoreErrorKind::TooLong);
    QTest::newRow("chinese") << "资料"
                             << "文档" << int(StoreErrorKind::None);
}

void TestCategories::addClass()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, kind);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    const auto one = AddClass(first, QStringLiteral("book.ico"));
    QVERIFY(one);
    QCOMPARE(one->Class_Name, first);
    QCOMPARE(one->Icon_Name, QStringLiteral("book.ico"));
    const auto two = AddClass(second, QStringLiteral("note.ico"));
    // A refused add must leave no row behind: the count is 2 only when the second add succeeded.
    QCOMPARE(two.ok(), kind == int(StoreErrorKind::None));
    if (!two)
        QCOMPARE(int(two.kind()), kind);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Class_Info")), two ? 2 : 1);
    if (two)
        QCOMPARE(ClassNames()->size(), 2);
}

void TestCategories::typedTexts_data()
{
    // What a person types into a name, icon, title or keyword box, checked before SQL sees it.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    // Every operation gets the same battery of rows, named "operation: what", with the error kind
    // expected for each.
    const int ok = int(StoreErrorKind::None);
    const int invalid = int(StoreErrorKind::InvalidArgument);
    const int tooLong = int(StoreErrorKind::TooLong);
    const QString nul(QChar(0));
    const QStringList operations{QStringLiteral("addClass"),    QStringLiteral("addSmallClass"),
                                 QStringLiteral("reNameClass"), QStringLiteral("reNameSmallClass"),
                                 QStringLiteral("classIcon"),   QStringLiteral("smallClassIcon"),
                                 QStringLiteral("renameIcons"), QStringLiteral("rootIcon"),
                                 QStringLiteral("title"),       QStringLiteral("keys")};
    // The root's icon is kept in the owner row, whose column is wider.
    const QHash<QString, int> limits{
        {QStringLiteral("title"), 50}, {QStringLiteral("keys"), 100}, {QStringLiteral("rootIcon"), 50}};
    for (const QString& operation : operations) {
        const bool icon = operation.contains(QLatin1String("Icon")) || operation == QLatin1String("renameIcons");
        // Only the add and reName operations set a name. renameIcons starts with lower-case
        // "rename", so it is not counted as a name and may be empty.
        const bool name = operation.startsWith(QLatin1String("add")) || operation.startsWith(QLatin1String("reName"));
        // Icons default to 20 characters and other texts to 50, unless the table above overrides
        // them. For example, classIcon gets 20, rootIcon gets 50 and keys gets 100.
        const int limit = limits.value(operation, icon ? 20 : 50);
        auto row = [&](const char* what, const QString& text, int kind) {
            QTest::addRow("%s: %s", qPrintable(operation), what) << operation << text << kind;
        };
        // SQLite's length() stops at the first NUL, so these would slip past the columns' limits.
        row("NUL then a long text", QStringLiteral("A") + nul + QString(icon ? 100 : 10 * 1024 * 1024, u'x'), invalid);
        row("names differing after a NUL", QStringLiteral("Same") + nul + QStringLiteral("one"), invalid);
        row("line feed", QStringLiteral("two\nlines"), invalid);
        row("carriage return", QStringLiteral("two\rlines"), invalid);
        row("tab", QStringLiteral("a\tb"), invalid);
        row("escape", QStringLiteral("a\x1b[31mb"), invalid);
        row("delete", QStringLiteral("a\x7f"), invalid);
        row("next line (C1)", QStringLiteral("a") + QChar(0x85) + QStringLiteral("b"), invalid);
        row("line separator", QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b"), invalid);
        // Half of a surrogate pair is no character: stored, it would read back as another one.
        const QChar high(0xD800);
        const QChar low(0xDC00);
        row("lone high surrogate", QStringLiteral("a") + high + QStringLiteral("b"), invalid);
        row("lone low surrogate", QStringLiteral("a") + low + QStringLiteral("b"), invalid);
        row("high surrogate last", QStringLiteral("a") + high, invalid);
        row("pair in the wrong order", QStringLiteral("a") + low + high, invalid);
        // The boundary pair: exactly the limit is accepted, and one more character is refused as
        // TooLong rather than as invalid.
        row("longest", QString(limit, u'x'), ok);
        row("one too many", QString(limit + 1, u'x'), tooLong);
        // Characters, not UTF-16 units: a character outside the basic plane counts once.
        const QString clef = QString::fromUcs4(U"\U0001D11E");
        // For a title, 50 clefs take 100 UTF-16 units and must still be accepted.
        row("longest, astral characters", clef.repeated(limit), ok);
        row("one too many, astral characters", clef.repeated(limit + 1), tooLong);
        row("chinese", QStringLiteral("资料 文档"), ok);
        // Names must not be empty. Other texts accept an empty value.
        row("empty", QStringLiteral(""), name ? invalid : ok);
        // Spaces, including the ideographic space, count as blank, so a name made only of them is
        // refused like an empty one.
        row("blank", QStringLiteral(" \u3000 "), name ? invalid : ok);
    }
}

void TestCategories::typedTexts()
{
    QFETCH(QString, operation);
    QFETCH(QString, text);
    QFETCH(int, kind);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    // The setup gives big class 1 Letters, small class 1 Private, and small class 2 Public holding
    // one document. The next ids handed out are class 2 and small class 3, which the read-back
    // queries expect.
    QVERIFY(AddClass(QStringLiteral("Letters"), QString()));
    QVERIFY(AddSmallClass(ClassId(1), QStringLiteral("Private"), QString()));
    const QString codeId = saveIn(addSmall(1, QStringLiteral("Public")));
    QVERIFY(!codeId.isEmpty());
    // A snapshot of the whole file, so a refused operation can be shown to have written nothing.
    const QString before = StoreFixture::dump();
    SaveRequest save;
    save.classId = ClassId(1);
    save.smallClassId = SmallClassId(1);
    save.title = QStringLiteral("t");
    // Only keys targets the existing document. The other operations give no document id.
    save.codeId = DocumentId(operation == QLatin1String("keys") ? codeId : QString());
    StoreStatus result;
    // Records only failures: after a success, result keeps its default kind None, which matches
    // the expected ok rows.
    auto keep = [&result](const auto& done) {
        if (!done)
            result = done.error();
    };
    if (operation == QLatin1String("addClass"))
        keep(AddClass(text, QString()));
    else if (operation == QLatin1String("addSmallClass"))
        keep(AddSmallClass(ClassId(1), text, QString()));
    else if (operation == QLatin1String("reNameClass"))
        keep(ReNameClass(ClassId(1), text, QString()));
    else if (operation == QLatin1String("reNameSmallClass"))
        keep(ReNameSmallClass(SmallClassId(1), text, QString()));
    else if (operation == QLatin1String("classIcon"))
        keep(AddClass(QStringLiteral("Work"), text));
    else if (operation == QLatin1String("smallClassIcon"))
        keep(AddSmallClass(ClassId(1), QStringLiteral("Other"), text));
    else if (operation == QLatin1String("renameIcons")) {
        // Renames with the existing names, so only the icon text is new. The small-class rename
        // runs only if the class rename succeeded, so result holds the first failure.
        keep(ReNameClass(ClassId(1), QStringLiteral("Letters"), text));
        if (result)
            keep(ReNameSmallClass(SmallClassId(1), QStringLiteral("Private"), text));
    } else if (operation == QLatin1String("rootIcon"))
        keep(ReNameRoot(QStringLiteral("Me"), text));
    else if (operation == QLatin1String("title")) {
        save.title = text;
        keep(AddCodeContent(save));
    } else if (operation == QLatin1String("keys")) {
        save.keys = text;
        keep(AddCodeContent(save));
    }
    QCOMPARE(int(result.kind()), kind);
    // A refused text must leave an error message and an unchanged file.
    if (!result) {
        QVERIFY(!result.errorText().isEmpty());
        QCOMPARE(StoreFixture::dump(), before);
    } else {
        // Stored whole: what was accepted is what reads back.
        const QHash<QString, QString> readBack{
            {QStringLiteral("addClass"), QStringLiteral("SELECT Class_Name FROM Class_Info WHERE Class_ID = 2")},
            {QStringLiteral("addSmallClass"),
             QStringLiteral("SELECT SmallClass_Name FROM SmallClass_Info WHERE SmallClass_ID = 3")},
            {QStringLiteral("reNameClass"), QStringLiteral("SELECT Class_Name FROM Class_Info WHERE Class_ID = 1")},
            {QStringLiteral("reNameSmallClass"),
             QStringLiteral("SELECT SmallClass_Name FROM SmallClass_Info WHERE SmallClass_ID = 1")},
            {QStringLiteral("classIcon"), QStringLiteral("SELECT Icon_Name FROM Class_Info WHERE Class_ID = 2")},
            {QStringLiteral("smallClassIcon"),
             QStringLiteral("SELECT Icon_Name FROM SmallClass_Info WHERE SmallClass_ID = 3")},
            {QStringLiteral("renameIcons"),
             QStringLiteral("SELECT Icon_Name FROM SmallClass_Info WHERE SmallClass_ID = 1")},
            {QStringLiteral("rootIcon"), QStringLiteral("SELECT temp_txt FROM test")},
            {QStringLiteral("title"), QStringLiteral("SELECT Code_Title FROM Code_Info ORDER BY Code_ID DESC")},
            {QStringLiteral("keys"),
             QStringLiteral("SELECT Code_Keys FROM Code_Info WHERE Code_ID = '%1'").arg(codeId)},
        };
        // Read back through the query for the operation. For example, addClass reads Class_Info
        // row 2, the row the accepted add created.
        QCOMPARE(StoreFixture::value(readBack.value(operation)).toString(), text);
    }
}

void TestCategories::addSmallClass()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(AddClass(QStringLiteral("A"), QString()));
    QVERIFY(AddClass(QStringLiteral("B"), QString()));
    // The new small class starts with no documents, so its caption is the name followed by [0].
    const auto a = AddSmallClass(ClassId(1), QStringLiteral("Same"), QStringLiteral("note.ico"));
    QVERIFY(a);
    QCOMPARE(smallClassCaption(a->SmallClass_Name, a->Code_Num), QStringLiteral("Same[0]"));
    // The same name is allowed under a different big class. Only a clash within one big class is
    // refused.
    QVERIFY(AddSmallClass(ClassId(2), QStringLiteral("Same"), QString()));
    const auto duplicate = AddSmallClass(ClassId(1), QStringLiteral("same"), QString());
    QVERIFY(!duplicate);
    QCOMPARE(duplicate.kind(), StoreErrorKind::Duplicate);
    // Big class 9 does not exist, so the add is refused as NotFound rather than creating an
    // orphan.
    const auto orphan = AddSmallClass(ClassId(9), QStringLiteral("Orphan"), QString());
    QVERIFY(!orphan);
    QCOMPARE(orphan.kind(), StoreErrorKind::NotFound);
    // A tree key is the window's to resolve: a small-class key names no big class.
    QVERIFY(!classIdOfKey(QStringLiteral("SmallClass_1")));
    // A Class_ key yields its number as the big class id.
    QCOMPARE(classIdOfKey(QStringLiteral("Class_2")), std::optional<ClassId>(ClassId(2)));
    // Only the two successful adds left rows: the duplicate and the orphan wrote nothing.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM SmallClass_Info")), 2);
}

void TestCategories::renames()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(AddClass(QStringLiteral("Letters"), QString()));
    QVERIFY(AddClass(QStringLiteral("Work"), QString()));
    const SmallClassInfo privateOne = addSmall(1, QStringLiteral("Private"));
    addSmall(1, QStringLiteral("Public"));
    // One document in Private, so its count is 1 when the caption is checked after the rename.
    saveIn(privateOne);

    const auto renamed = ReNameClass(ClassId(1), QStringLiteral("Mail's"), QStringLiteral("x.ico"));
    QVERIFY(renamed);
    QCOMPARE(renamed->Class_ID, ClassId(1));
    // The rename keeps id 1 and accepts an apostrophe in the name.
    QCOMPARE(ClassNames().value(), (QStringList{QStringLiteral("Mail's"), QStringLiteral("Work")}));
    const auto duplicate = ReNameClass(ClassId(1), QStringLiteral("Work"), QString());
    QCOMPARE(duplicate.kind(), StoreErrorKind::Duplicate);
    const auto nothing = ReNameClass(ClassId(9), QStringLiteral("X"), QString());
    QCOMPARE(nothing.kind(), StoreErrorKind::NotFound);

    const auto small = ReNameSmallClass(privateOne.SmallClass_ID, QStringLiteral("Own[1]"), QStringLiteral("n.ico"));
    QVERIFY(small);
    // Brackets in a name are kept as typed. The caption appends the count, so Own[1] with one
    // document reads Own[1][1].
    QCOMPARE(smallClassCaption(small->SmallClass_Name, small->Code_Num), QStringLiteral("Own[1][1]"));
    // Public is already taken within big class 1, so renaming onto it is a Duplicate.
    const auto taken = ReNameSmallClass(privateOne.SmallClass_ID, QStringLiteral("Public"), QString());
    QCOMPARE(taken.kind(), StoreErrorKind::Duplicate);
    QCOMPARE(ReNameSmallClass(SmallClassId(99), QStringLiteral("X"), QString()).kind(), StoreErrorKind::NotFound);
    QCOMPARE(SmallClassNames().value(), (QStringList{QStringLiteral("Own[1]"), QStringLiteral("Public")}));

    // The root's name is kept in the temp_name column of the single owner row in test.
    QVERIFY(ReNameRoot(QStringLiteral("Somebody"), QStringLiteral("r.ico")));
    QCOMPARE(StoreFixture::value(QStringLiteral("SELECT temp_name FROM test")).toString(), QStringLiteral("Somebody"));
}

void TestCategories::renameRootWithoutOwnerRow()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(fixture.exec(QStringLiteral("DELETE FROM test")));
    // With the owner row gone, renaming the root fails as NotFound and does not create a new row.
    const auto renamed = ReNameRoot(QStringLiteral("X"), QStringLiteral("y.ico"));
    QCOMPARE(renamed.kind(), StoreErrorKind::NotFound);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM test")), 0);
}

void TestCategories::delSmallClass()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(AddClass(QStringLiteral("Letters"), QString()));
    const SmallClassInfo goneClass = addSmall(1, QStringLiteral("Gone[3]"));
    const SmallClassInfo keptClass = addSmall(1, QStringLiteral("Kept"));
    const SmallClassId gone = goneClass.SmallClass_ID;
    const SmallClassId kept = keptClass.SmallClass_ID;
    const QString a = saveIn(goneClass);
    const QString b = saveIn(keptClass);
    // Gone's document has two attachments and Kept's has one. The type 3 row belongs to no
    // document. That makes four attachment rows before the delete.
    attach(a);
    attach(a, 1);
    attach(b);
    attach(QString(), 3);
    QVERIFY(DelSmallClass(gone));
    // Deleting Gone removes its document and that document's two attachments: four rows minus two
    // leaves two, Kept's and the orphan. Kept's count stays 1.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 1);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file")), 2);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file WHERE file_type = 3")), 1);
    QCOMPARE(StoreFixture::codeNum(kept), 1);
    // A second delete finds nothing to remove.
    QCOMPARE(DelSmallClass(gone).kind(), StoreErrorKind::NotFound);
}

void TestCategories::delClass()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(AddClass(QStringLiteral("Letters"), QString()));
    QVERIFY(AddClass(QStringLiteral("Work"), QString()));
    const SmallClassInfo a = addSmall(1, QStringLiteral("A"));
    const SmallClassInfo b = addSmall(1, QStringLiteral("B"));
    const SmallClassInfo c = addSmall(2, QStringLiteral("C"));
    // Odd i files in A and even i in B, two and three documents, each with one attachment.
    for (int i = 0; i < 5; ++i)
        attach(saveIn(i % 2 ? a : b));
    const QString other = saveIn(c);
    attach(other);
    attach(QString(), 3);
    // Deleting class 1 removes A, B, their five documents, the five attachments and the bodies.
    // Only C's document and body remain, plus the two attachments that are C's and the orphan.
    QVERIFY(DelClass(ClassId(1)));
    QCOMPARE(ClassNames().value(), QStringList{QStringLiteral("Work")});
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM SmallClass_Info")), 1);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 1);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file")), 2);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text")), 1);
    QCOMPARE(DelClass(ClassId(1)).kind(), StoreErrorKind::NotFound);
}

void TestCategories::delClassFindsDocumentsFiledThroughAnotherPath()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(AddClass(QStringLiteral("Letters"), QString()));
    QVERIFY(AddClass(QStringLiteral("Work"), QString()));
    addSmall(1, QStringLiteral("A"));
    const SmallClassInfo cClass = addSmall(2, QStringLiteral("C"));
    const SmallClassId c = cClass.SmallClass_ID;
    saveIn(cClass);
    // A document of big class 1 filed in small class C of big class 2, as an older program left it.
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO Code_Info (Code_ID, Code_Title, Class_ID, SmallClass_ID) "
                                        "VALUES ('20200101000000', 'odd', 1, %1)")
                             .arg(c.value())));
    QVERIFY(fixture.exec(
        QStringLiteral("UPDATE SmallClass_Info SET Code_Num = 2 WHERE SmallClass_ID = %1").arg(c.value())));
    attach(QStringLiteral("20200101000000"));
    // The delete finds the misfiled document by its big class, removes it and its attachment, and
    // lowers C's count from 2 to 1. C is returned among the changed captions so the tree can be
    // updated.
    const auto deleted = DelClass(ClassId(1));
    QVERIFY(deleted);
    const QList<SmallClassCaption> changed = deleted.value();
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file")), 0);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 1);
    QCOMPARE(StoreFixture::codeNum(c), 1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0].caption, QStringLiteral("C[1]"));
}

void TestCategories::tree()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    const QString icons = fixture.dir() + QStringLiteral("/ico");
    QVERIFY(QDir().mkpath(icons));
    // Only book.ico exists in the icon folder. gone.ico is never created, so it counts as missing.
    QFile(icons + QStringLiteral("/book.ico")).open(QIODevice::WriteOnly);
    QVERIFY(AddClass(QStringLiteral("Work"), QStringLiteral("book.ico")));
    QVERIFY(AddClass(QStringLiteral("Letters"), QStringLiteral("gone.ico")));
    const auto zeta = AddSmallClass(ClassId(2), QStringLiteral("Zeta"), QStringLiteral("book.ico"));
    QVERIFY(zeta);
    addSmall(2, QStringLiteral("Alpha"));
    saveIn(zeta.value());
    CategoryTreeOptions options;
    options.rootIcon = QStringLiteral("Home.ico");
    options.iconFolder = icons;
    const CategoryTree tree = GetClassInfo(options);
    QVERIFY(tree.complete());
    QStringList keys, texts, icons_, parents;
    for (const CategoryNode& node : tree.nodes) {
        keys << node.key;
        texts << node.text;
        icons_ << node.icon;
        parents << node.parentKey;
    }
    // Big classes and small classes are listed by name, not id: Letters (id 2) before Work (id 1),
    // and Alpha before Zeta.
    QCOMPARE(keys, (QStringList{"vezidoro_", "Class_2", "Class_1", "SmallClass_2", "SmallClass_1"}));
    QCOMPARE(texts, (QStringList{"Ravelo", "Letters", "Work", "Alpha[0]", "Zeta[1]"}));
    // An icon that is missing or empty falls back to the root icon, as Letters and Alpha show.
    QCOMPARE(icons_, (QStringList{"Home.ico", "Home.ico", "book.ico", "Home.ico", "book.ico"}));
    QCOMPARE(parents, (QStringList{"", "vezidoro_", "vezidoro_", "Class_2", "Class_2"}));
    QCOMPARE(tree.classNames, (QStringList{"Letters", "Work"}));
    // Only gone.ico is reported missing. Alpha's empty icon is not counted.
    QCOMPARE(tree.missingIconText(), QStringLiteral(" gone.ico "));
    // Setting userName replaces the root's text.
    options.userName = QStringLiteral("Owner");
    QCOMPARE(GetClassInfo(options).nodes.first().text, QStringLiteral("Owner"));
    QCOMPARE(nodeKind(QStringLiteral("SmallClass_12")), NodeKind::SmallClass);
    // A key's number is read in full, beyond 16 bits.
    QCOMPARE(nodeId(QStringLiteral("Class_40000")), 40000);
    // Node 4 is Zeta, which carries both its own id and its big class's id.
    QCOMPARE(tree.nodes[4].smallClassId, zeta->SmallClass_ID);
    QCOMPARE(tree.nodes[4].classId, ClassId(2));
}

void TestCategories::treeEdges_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("nodes");
    QTest::addColumn<int>("errorKind");
    // An empty file gives a tree with only the root node, and the tree is complete.
    QTest::newRow("empty") << "" << true << 1 << int(StoreErrorKind::None);
    // A small class whose big class is absent is not loaded, and the load is not an error.
    QTest::newRow("small classes but no big class")
        << "INSERT INTO SmallClass_Info (Class_ID, SmallClass_Name) VALUES (5, 'x')" << true << 1
        << int(StoreErrorKind::None);
    // Sorted by name, a loads under A, b names missing class 9 and stops the load with NotFound,
    // and c is never reached. That gives root, A and a, three nodes in all.
    QTest::newRow("orphan small class ends the load")
        << "INSERT INTO Class_Info (Class_Name) VALUES ('A'); INSERT INTO SmallClass_Info (Class_ID, SmallClass_Name) "
           "VALUES (1, 'a'), (9, 'b'), (1, 'c')"
        << false << 3 << int(StoreErrorKind::NotFound);
    // Big classes load before the missing small-class table is found, so root and A are returned
    // with the error.
    QTest::newRow("missing table") << "DROP TABLE SmallClass_Info; INSERT INTO Class_Info (Class_Name) VALUES ('A')"
                                   << false << 2 << int(StoreErrorKind::MissingTable);
    // Ids and counts past 32767 and 65535 read back intact, as the a[40000] caption checks.
    QTest::newRow("big ids") << "INSERT INTO Class_Info (Class_ID, Class_Name) VALUES (40000, 'A'); INSERT INTO "
                                "SmallClass_Info (SmallClass_ID, Class_ID, SmallClass_Name, Code_Num) VALUES (70000, "
                                "40000, 'a', 40000)"
                             << true << 3 << int(StoreErrorKind::None);
}

void TestCategories::treeEdges()
{
    QFETCH(QString, setup);
    QFETCH(bool, complete);
    QFETCH(int, nodes);
    QFETCH(int, errorKind);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    // The setup is run one statement at a time. SkipEmptyParts drops the empty text of the first
    // row, so that row runs nothing.
    for (const QString& sql : setup.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        QVERIFY2(fixture.exec(sql), qPrintable(sql));
    const CategoryTree tree = GetClassInfo(CategoryTreeOptions());
    QCOMPARE(tree.complete(), complete);
    QCOMPARE(int(tree.nodes.size()), nodes);
    // An incomplete tree carries its error. A complete one carries none, which the column records
    // as kind None.
    QCOMPARE(int(tree.error ? tree.error->kind : StoreErrorKind::None), errorKind);
    if (setup.contains(QLatin1String("70000")))
        QCOMPARE(tree.nodes.last().text, QStringLiteral("a[40000]"));
}

void TestCategories::treeOnDamagedFileFails()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    // 1500 rows with padded names span more than one page, so the table's root becomes an interior
    // page with leaves below it.
    QVERIFY(
        fixture.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                                    "INSERT INTO Class_Info (Class_Name) SELECT printf('Class %04d %s', i, "
                                    "'................................') FROM n")));
    const qint64 root =
        StoreFixture::count(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Class_Info'"));
    const qint64 pageSize = StoreFixture::count(QStringLiteral("PRAGMA page_size"));
    // Closed before the file is edited, so the reopened connection reads the damaged bytes from
    // disk.
    MainConnection::close();
    {
        // The last leaf of the table becomes unreadable: rows before it read, then the scan fails.
        QFile file(fixture.path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Pages are numbered from 1, so page n starts at (n - 1) * pageSize bytes.
        QVERIFY(file.seek((root - 1) * pageSize));
        const QByteArray header = file.read(12);
        QCOMPARE(quint8(header[0]), quint8(0x05)); // interior page
        // Bytes 8 to 11 of an interior table page header hold the right-most child page number,
        // big-endian. That child is the table's last leaf.
        const qint64 leaf = qFromBigEndian<quint32>(header.constData() + 8);
        QVERIFY(file.seek((leaf - 1) * pageSize));
        // Filling the start of the leaf with 0xff bytes wrecks its page header, so a scan that
        // reaches this page fails.
        QVERIFY(file.write(QByteArray(16, '\xff')) == 16);
    }
    QVERIFY(MainConnection::open(fixture.path()));
    const CategoryTree tree = GetClassInfo(CategoryTreeOptions());
    // A full load would be the root plus 1500 classes. The scan stops at the damaged leaf and
    // marks the tree incomplete.
    QVERIFY(tree.nodes.size() < 1501);
    QVERIFY(!tree.complete());
}

QTEST_APPLESS_MAIN(TestCategories)
#include "test_categories.moc"
