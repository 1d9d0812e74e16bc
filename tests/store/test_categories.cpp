#include "store/Categories.h"
#include "store/CategoryTree.h"
#include "store/Documents.h"
#include "StoreFixture.h"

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

QString saveIn(const QString& big, const QString& small)
{
    SaveRequest r;
    r.className = big;
    r.smallClassName = small;
    r.title = QStringLiteral("t");
    r.body = QStringLiteral("b");
    r.bodyChanged = true;
    const auto saved = AddCodeContent(r);
    return saved ? saved->codeId : QString();
}

void attach(const QString& codeId, int type = 0)
{
    StoreFixture::exec(QStringLiteral("INSERT INTO tab_file (code_id, file_name, file_type) VALUES ('%1', 'f', %2)")
                           .arg(codeId)
                           .arg(type));
}

} // namespace

void TestCategories::addClass_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("kind");
    QTest::newRow("two names") << "Letters"
                               << "Work" << int(StoreErrorKind::None);
    QTest::newRow("duplicate") << "Letters"
                               << "Letters" << int(StoreErrorKind::Duplicate);
    QTest::newRow("duplicate other case") << "Letters"
                                          << "LETTERS" << int(StoreErrorKind::Duplicate);
    QTest::newRow("apostrophe") << "O'Brien"
                                << "O'Brien's" << int(StoreErrorKind::None);
    QTest::newRow("brackets") << "Box[1]"
                              << "Box[2]" << int(StoreErrorKind::None);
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
    StoreError error;
    const auto two = AddClass(second, QStringLiteral("note.ico"), &error);
    QCOMPARE(two.has_value(), kind == int(StoreErrorKind::None));
    QCOMPARE(int(error.kind), kind);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Class_Info")), two ? 2 : 1);
    if (two)
        QCOMPARE(ClassNames().size(), 2);
}

void TestCategories::addSmallClass()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    AddClass(QStringLiteral("A"), QString());
    AddClass(QStringLiteral("B"), QString());
    const auto a = AddSmallClass(QStringLiteral("Class_1"), QStringLiteral("Same"), QStringLiteral("note.ico"));
    QVERIFY(a);
    QCOMPARE(smallClassCaption(a->SmallClass_Name, a->Code_Num), QStringLiteral("Same[0]"));
    QVERIFY(AddSmallClass(QStringLiteral("Class_2"), QStringLiteral("Same"), QString()));
    StoreError error;
    QVERIFY(!AddSmallClass(QStringLiteral("Class_1"), QStringLiteral("same"), QString(), &error));
    QCOMPARE(error.kind, StoreErrorKind::Duplicate);
    QVERIFY(!AddSmallClass(QStringLiteral("Class_9"), QStringLiteral("Orphan"), QString(), &error));
    QCOMPARE(error.kind, StoreErrorKind::NotFound);
    QVERIFY(!AddSmallClass(QStringLiteral("SmallClass_1"), QStringLiteral("Wrong"), QString(), &error));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM SmallClass_Info")), 2);
}

void TestCategories::renames()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    AddClass(QStringLiteral("Letters"), QString());
    AddClass(QStringLiteral("Work"), QString());
    AddSmallClass(QStringLiteral("Class_1"), QStringLiteral("Private"), QString());
    AddSmallClass(QStringLiteral("Class_1"), QStringLiteral("Public"), QString());
    saveIn(QStringLiteral("Letters"), QStringLiteral("Private"));

    const auto renamed = ReNameClass(QStringLiteral("Letters"), QStringLiteral("Mail's"), QStringLiteral("x.ico"));
    QVERIFY(renamed);
    QCOMPARE(renamed->Class_ID, 1);
    QCOMPARE(ClassNames(), (QStringList{QStringLiteral("Mail's"), QStringLiteral("Work")}));
    StoreError error;
    QVERIFY(!ReNameClass(QStringLiteral("Mail's"), QStringLiteral("Work"), QString(), &error));
    QCOMPARE(error.kind, StoreErrorKind::Duplicate);
    QVERIFY(!ReNameClass(QStringLiteral("Nothing"), QStringLiteral("X"), QString(), &error));
    QCOMPARE(error.kind, StoreErrorKind::NotFound);

    const auto small = ReNameSmallClass(QStringLiteral("Mail's"), QStringLiteral("Private"), QStringLiteral("Own[1]"),
                                        QStringLiteral("n.ico"));
    QVERIFY(small);
    QCOMPARE(smallClassCaption(small->SmallClass_Name, small->Code_Num), QStringLiteral("Own[1][1]"));
    QVERIFY(!ReNameSmallClass(QStringLiteral("Mail's"), QStringLiteral("Own[1]"), QStringLiteral("Public"), QString(),
                              &error));
    QCOMPARE(error.kind, StoreErrorKind::Duplicate);
    QCOMPARE(SmallClassNames(), (QStringList{QStringLiteral("Own[1]"), QStringLiteral("Public")}));

    QVERIFY(ReNameRoot(QStringLiteral("Somebody"), QStringLiteral("r.ico")));
    QCOMPARE(StoreFixture::value(QStringLiteral("SELECT temp_name FROM test")).toString(), QStringLiteral("Somebody"));
}

void TestCategories::renameRootWithoutOwnerRow()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(fixture.exec(QStringLiteral("DELETE FROM test")));
    StoreError error;
    QVERIFY(!ReNameRoot(QStringLiteral("X"), QStringLiteral("y.ico"), &error));
    QCOMPARE(error.kind, StoreErrorKind::NotFound);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM test")), 0);
}

void TestCategories::delSmallClass()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    AddClass(QStringLiteral("Letters"), QString());
    const qint64 gone = AddSmallClass(QStringLiteral("Class_1"), QStringLiteral("Gone[3]"), QString())->SmallClass_ID;
    const qint64 kept = AddSmallClass(QStringLiteral("Class_1"), QStringLiteral("Kept"), QString())->SmallClass_ID;
    const QString a = saveIn(QStringLiteral("Letters"), QStringLiteral("Gone[3]"));
    const QString b = saveIn(QStringLiteral("Letters"), QStringLiteral("Kept"));
    attach(a);
    attach(a, 1);
    attach(b);
    attach(QString(), 3);
    QVERIFY(DelSmallClass(gone));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 1);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file")), 2);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file WHERE file_type = 3")), 1);
    QCOMPARE(StoreFixture::codeNum(kept), 1);
    StoreError error;
    QVERIFY(!DelSmallClass(gone, &error));
    QCOMPARE(error.kind, StoreErrorKind::NotFound);
}

void TestCategories::delClass()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    AddClass(QStringLiteral("Letters"), QString());
    AddClass(QStringLiteral("Work"), QString());
    AddSmallClass(QStringLiteral("Class_1"), QStringLiteral("A"), QString());
    AddSmallClass(QStringLiteral("Class_1"), QStringLiteral("B"), QString());
    AddSmallClass(QStringLiteral("Class_2"), QStringLiteral("C"), QString());
    for (int i = 0; i < 5; ++i)
        attach(saveIn(QStringLiteral("Letters"), i % 2 ? QStringLiteral("A") : QStringLiteral("B")));
    const QString other = saveIn(QStringLiteral("Work"), QStringLiteral("C"));
    attach(other);
    attach(QString(), 3);
    QVERIFY(DelClass(1));
    QCOMPARE(ClassNames(), QStringList{QStringLiteral("Work")});
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM SmallClass_Info")), 1);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 1);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file")), 2);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text")), 1);
    StoreError error;
    QVERIFY(!DelClass(1, nullptr, &error));
    QCOMPARE(error.kind, StoreErrorKind::NotFound);
}

void TestCategories::delClassFindsDocumentsFiledThroughAnotherPath()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    AddClass(QStringLiteral("Letters"), QString());
    AddClass(QStringLiteral("Work"), QString());
    AddSmallClass(QStringLiteral("Class_1"), QStringLiteral("A"), QString());
    const qint64 c = AddSmallClass(QStringLiteral("Class_2"), QStringLiteral("C"), QString())->SmallClass_ID;
    saveIn(QStringLiteral("Work"), QStringLiteral("C"));
    // A document of big class 1 filed in small class C of big class 2, as an older program left it.
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO Code_Info (Code_ID, Code_Title, Class_ID, SmallClass_ID) "
                                        "VALUES ('20200101000000', 'odd', 1, %1)")
                             .arg(c)));
    QVERIFY(fixture.exec(QStringLiteral("UPDATE SmallClass_Info SET Code_Num = 2 WHERE SmallClass_ID = %1").arg(c)));
    attach(QStringLiteral("20200101000000"));
    QList<SmallClassCaption> changed;
    QVERIFY(DelClass(1, &changed));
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
    QFile(icons + QStringLiteral("/book.ico")).open(QIODevice::WriteOnly);
    AddClass(QStringLiteral("Work"), QStringLiteral("book.ico"));
    AddClass(QStringLiteral("Letters"), QStringLiteral("gone.ico"));
    AddSmallClass(QStringLiteral("Class_2"), QStringLiteral("Zeta"), QStringLiteral("book.ico"));
    AddSmallClass(QStringLiteral("Class_2"), QStringLiteral("Alpha"), QString());
    saveIn(QStringLiteral("Letters"), QStringLiteral("Zeta"));
    CategoryTreeOptions options;
    options.rootIcon = QStringLiteral("Home.ico");
    options.iconFolder = icons;
    const CategoryTree tree = GetClassInfo(options);
    QVERIFY(tree.complete);
    QStringList keys, texts, icons_, parents;
    for (const CategoryNode& node : tree.nodes) {
        keys << node.key;
        texts << node.text;
        icons_ << node.icon;
        parents << node.parentKey;
    }
    QCOMPARE(keys, (QStringList{"vezidoro_", "Class_2", "Class_1", "SmallClass_2", "SmallClass_1"}));
    QCOMPARE(texts, (QStringList{"Ravelo", "Letters", "Work", "Alpha[0]", "Zeta[1]"}));
    QCOMPARE(icons_, (QStringList{"Home.ico", "Home.ico", "book.ico", "Home.ico", "book.ico"}));
    QCOMPARE(parents, (QStringList{"", "vezidoro_", "vezidoro_", "Class_2", "Class_2"}));
    QCOMPARE(tree.classNames, (QStringList{"Letters", "Work"}));
    QCOMPARE(tree.missingIconText(), QStringLiteral(" gone.ico "));
    options.userName = QStringLiteral("Owner");
    QCOMPARE(GetClassInfo(options).nodes.first().text, QStringLiteral("Owner"));
    QCOMPARE(nodeKind(QStringLiteral("SmallClass_12")), NodeKind::SmallClass);
    QCOMPARE(nodeId(QStringLiteral("Class_40000")), 40000);
}

void TestCategories::treeEdges_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("nodes");
    QTest::addColumn<int>("errorKind");
    QTest::newRow("empty") << "" << true << 1 << int(StoreErrorKind::None);
    QTest::newRow("small classes but no big class")
        << "INSERT INTO SmallClass_Info (Class_ID, SmallClass_Name) VALUES (5, 'x')" << true << 1
        << int(StoreErrorKind::None);
    QTest::newRow("orphan small class ends the load")
        << "INSERT INTO Class_Info (Class_Name) VALUES ('A'); INSERT INTO SmallClass_Info (Class_ID, SmallClass_Name) "
           "VALUES (1, 'a'), (9, 'b'), (1, 'c')"
        << false << 3 << int(StoreErrorKind::NotFound);
    QTest::newRow("missing table") << "DROP TABLE SmallClass_Info; INSERT INTO Class_Info (Class_Name) VALUES ('A')"
                                   << false << 2 << int(StoreErrorKind::MissingTable);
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
    for (const QString& sql : setup.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        QVERIFY2(fixture.exec(sql), qPrintable(sql));
    const CategoryTree tree = GetClassInfo(CategoryTreeOptions());
    QCOMPARE(tree.complete, complete);
    QCOMPARE(int(tree.nodes.size()), nodes);
    QCOMPARE(int(tree.error.kind), errorKind);
    if (setup.contains(QLatin1String("70000")))
        QCOMPARE(tree.nodes.last().text, QStringLiteral("a[40000]"));
}

void TestCategories::treeOnDamagedFileFails()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(
        fixture.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                                    "INSERT INTO Class_Info (Class_Name) SELECT printf('Class %04d %s', i, "
                                    "'................................') FROM n")));
    const qint64 root =
        StoreFixture::count(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Class_Info'"));
    const qint64 pageSize = StoreFixture::count(QStringLiteral("PRAGMA page_size"));
    MainConnection::close();
    {
        // The last leaf of the table becomes unreadable: rows before it read, then the scan fails.
        QFile file(fixture.path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek((root - 1) * pageSize));
        const QByteArray header = file.read(12);
        QCOMPARE(quint8(header[0]), quint8(0x05)); // interior page
        const qint64 leaf = qFromBigEndian<quint32>(header.constData() + 8);
        QVERIFY(file.seek((leaf - 1) * pageSize));
        QVERIFY(file.write(QByteArray(16, '\xff')) == 16);
    }
    QVERIFY(MainConnection::open(fixture.path()));
    const CategoryTree tree = GetClassInfo(CategoryTreeOptions());
    QVERIFY(tree.nodes.size() < 1501);
    QVERIFY(!tree.complete);
    QVERIFY(tree.error.isError());
}

QTEST_APPLESS_MAIN(TestCategories)
#include "test_categories.moc"
