/*
 * Checks fitTypedText row by row: each row gives a kind, a raw text, the fitted text expected,
 * whether characters were replaced or the text shortened, and a character count. The fitted text
 * must then pass checkTypedText, and the raw text must pass it exactly when fitting changed
 * nothing, so the fitter and the check agree on one rule.
 */
#include "store/TypedText.h"

#include <QtTest>

using namespace store;

// Lets TypedText be a column type of the data table and be read back with QFETCH.
Q_DECLARE_METATYPE(store::TypedText)

// A text from elsewhere made fit is one the check takes, changed no more than it must.
class TestTypedText final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fittedTextsPassTheCheck_data();
    void fittedTextsPassTheCheck();
};

void TestTypedText::fittedTextsPassTheCheck_data()
{
    QTest::addColumn<TypedText>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fitted");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("shortened");
    // The rows expect the count of characters in the given text, not in the fitted one: "one over"
    // gives 51 for a 51-character title cut to 50.
    QTest::addColumn<qsizetype>("characters");

    const QString fifty(50, u'x');
    const QString clef = QStringLiteral("\U0001D11E"); // two UTF-16 units, one character
    QTest::newRow("fit already") << TypedText::Title << "Plans"
                                 << "Plans" << false << false << qsizetype(5);
    QTest::newRow("NUL") << TypedText::Title << QStringLiteral("Before") + QChar(0) + QStringLiteral("after")
                         << "Before after" << true << false << qsizetype(12);
    QTest::newRow("line breaks and C1") << TypedText::Keys << QStringLiteral("a\r\nb\u0085c\u2028d") << "a  b c d"
                                        << true << false << qsizetype(8);
    QTest::newRow("half of a pair") << TypedText::Keys << QString(QChar(0xD800)) + QStringLiteral("k") << " k" << true
                                    << false << qsizetype(2);
    QTest::newRow("one over") << TypedText::Title << fifty + QStringLiteral("y") << fifty << false << true
                              << qsizetype(51);
    // 49 x and a clef are 51 UTF-16 units but 50 characters, so the title stays whole; with two
    // clefs (51 characters) only one clef is kept.
    QTest::newRow("a pair counts once") << TypedText::Title << QString(49, u'x') + clef << QString(49, u'x') + clef
                                        << false << false << qsizetype(50);
    QTest::newRow("a pair is never cut in two")
        << TypedText::Title << fifty.left(49) + clef + clef << fifty.left(49) + clef << false << true << qsizetype(51);
    QTest::newRow("a million") << TypedText::Title << QString(1000000, u'z') << QString(50, u'z') << false << true
                               << qsizetype(1000000);
    QTest::newRow("keywords keep a hundred")
        << TypedText::Keys << QString(120, u'k') << QString(100, u'k') << false << true << qsizetype(120);
}

void TestTypedText::fittedTextsPassTheCheck()
{
    QFETCH(TypedText, kind);
    QFETCH(QString, text);
    QFETCH(QString, fitted);
    QFETCH(bool, replaced);
    QFETCH(bool, shortened);
    QFETCH(qsizetype, characters);
    const FittedText fit = fitTypedText(kind, text);
    QCOMPARE(fit.text, fitted);
    QCOMPARE(fit.replaced, replaced);
    QCOMPARE(fit.shortened, shortened);
    QCOMPARE(fit.characters, characters);
    QCOMPARE(fit.changed(), replaced || shortened);
    const StoreStatus checked = checkTypedText(kind, fit.text);
    QVERIFY2(checked, qPrintable(checked.errorText()));
    // The raw text fails the check whenever it had to be changed, and passes whenever fitting left
    // it as it was.
    QCOMPARE(bool(checkTypedText(kind, text)), !fit.changed());
}

QTEST_GUILESS_MAIN(TestTypedText)
#include "test_typedtext.moc"
