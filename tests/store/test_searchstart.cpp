#include "store/sqlfunctions/CaseFold.h"
#include "support/library/StoreFixture.h"

#include <QtTest>

using namespace store;

// Opening the program's library makes ready what its first search needs: the case folding of every search is
// learnt before any search asks for it.
class TestSearchStart final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFoldingIsLearntWhenTheLibraryOpens()
    {
        // Nothing in this process has folded a text yet.
        QVERIFY(!caseFoldingLearnt());
        StoreFixture fixture;
        QVERIFY(fixture.ok());
        QVERIFY(caseFoldingLearnt());
    }
};

QTEST_GUILESS_MAIN(TestSearchStart)
#include "test_searchstart.moc"
