/*
 * Checks the store's icon functions on a fresh fixture library: whether an icon file name is used
 * by a class or small class, and how mirroring a list of icon files into tab_file adds, updates or
 * refuses rows, and what removing a row touches. Each test builds its own StoreFixture before
 * calling into the library.
 */
#include "store/Icons.h"
#include "store/Library.h"
#include "support/library/StoreFixture.h"

#include <QtTest>

class TestIcons final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inUse()
    {
        StoreFixture fixture;
        QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
        store::Library& library = StoreFixture::library();
        const auto work = library.addClass(QStringLiteral("Work"), QStringLiteral("book.ico"));
        QVERIFY(work);
        QVERIFY(library.addSmallClass(work->Class_ID, QStringLiteral("Notes"), QStringLiteral("note.ico")));
        // The name matches regardless of case, so "BOOK.ICO" finds the class's "book.ico".
        QCOMPARE(store::IconInUse(library, QStringLiteral("BOOK.ICO")).value(), true);
        QCOMPARE(store::IconInUse(library, QStringLiteral("note.ico")).value(), true);
        QCOMPARE(store::IconInUse(library, QStringLiteral("it's.ico")).value(), false);
    }

    void mirrorAndRemove()
    {
        StoreFixture fixture;
        store::Library& library = StoreFixture::library();
        // This row is tied to a document (code_id '1') and already holds the name link.ico, so the
        // mirror below reports that name as blocked instead of adding it.
        QVERIFY(StoreFixture::exec(QStringLiteral("INSERT INTO tab_file (code_id, file_name, file_type) VALUES "
                                                  "('1', 'link.ico', 1)")));
        const QDateTime now(QDate(2024, 5, 6), QTime(7, 8, 9));
        const QList<store::IconFile> files{
            {QStringLiteral("a.ico"), QByteArray(2048, 'a'), QStringLiteral("/x/a.ico")},
            {QStringLiteral("link.ico"), QByteArray("l"), QStringLiteral("/x/link.ico")}};
        auto first = store::MirrorIcons(library, files, now);
        QVERIFY(first);
        QCOMPARE(first->added, QStringList{"a.ico"});
        QCOMPARE(first->blocked, QStringList{"link.ico"});
        // 2048 bytes are stored as "2.00K"; the mirrored icon gets file_type 3 and no code_id,
        // unlike the document's row of type 1.
        QCOMPARE(
            StoreFixture::value(QStringLiteral("SELECT file_size || '|' || file_date || '|' || file_type || '|' "
                                               "|| ifnull(code_id, 'null') FROM tab_file WHERE file_name = 'a.ico'"))
                .toString(),
            QStringLiteral("2.00K|2024-05-06 07:08:09|3|null"));

        // Unchanged: nothing written; changed: the content follows.
        auto again = store::MirrorIcons(library, files, now);
        QVERIFY(again && again->added.isEmpty() && again->updated.isEmpty());
        // The source path is empty here; only the content differs, and that alone makes it an
        // update.
        auto changed = store::MirrorIcons(library, {{QStringLiteral("a.ico"), QByteArray("b"), QString()}}, now);
        QCOMPARE(changed->updated, QStringList{"a.ico"});
        QCOMPARE(store::StoredIcons(library).value().first().content, QByteArray("b"));

        // Removing touches icon rows only.
        QVERIFY(store::RemoveIconRow(library, QStringLiteral("a.ico")));
        // The call succeeds but leaves the document's link.ico row, so one row remains in
        // tab_file.
        QVERIFY(store::RemoveIconRow(library, QStringLiteral("link.ico")));
        QVERIFY(store::StoredIcons(library).value().isEmpty());
        QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file")), 1);
    }
};

QTEST_APPLESS_MAIN(TestIcons)
#include "test_icons.moc"
