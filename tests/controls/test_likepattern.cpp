/*
 * Checks controls::likeMatch, which tests the whole text against a pattern. In the pattern, ?
 * takes one character, * takes any run including none, # takes one ASCII digit, and brackets hold
 * a case-sensitive list or range that a leading ! negates. Plain characters match only themselves,
 * in the same case.
 */
#include "controls/LikePattern.h"

#include <QtTest>

class TestLikePattern final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("expected");
        QTest::newRow("any one") << "x"
                                 << "?" << true;
        QTest::newRow("any one, too long") << "xy"
                                           << "?" << false;
        QTest::newRow("star") << "abc"
                              << "a*" << true;
        QTest::newRow("star empty run") << "a"
                                        << "a*" << true;
        QTest::newRow("star middle") << "abxc"
                                     << "a*c" << true;
        QTest::newRow("digit") << "7"
                               << "#" << true;
        QTest::newRow("digit refuses letter") << "a"
                                              << "#" << false;
        // # refuses a decimal digit from another script, so it is narrower than a general Unicode
        // digit test.
        QTest::newRow("digit refuses other scripts") << QString(QChar(0x0663)) << "#" << false;
        QTest::newRow("range") << "5"
                               << "[0-9]" << true;
        QTest::newRow("range misses") << "a"
                                      << "[0-9]" << false;
        QTest::newRow("list") << "b"
                              << "[abc]" << true;
        QTest::newRow("negated list") << "b"
                                      << "[!abc]" << false;
        QTest::newRow("negated list passes") << "z"
                                             << "[!abc]" << true;
        QTest::newRow("case counts") << "A"
                                     << "[a-z]" << false;
        QTest::newRow("literal") << "a"
                                 << "a" << true;
        QTest::newRow("literal other case") << "A"
                                            << "a" << false;
        // Inside brackets, * is a literal star, the way to match a wildcard character itself.
        QTest::newRow("escaped star") << "*"
                                      << "[*]" << true;
        QTest::newRow("escaped star misses") << "a"
                                             << "[*]" << false;
        // An empty pattern fails against non-empty text, and an unclosed bracket makes "[a" fail
        // even on "a".
        QTest::newRow("empty pattern") << "a"
                                       << "" << false;
        QTest::newRow("unclosed list") << "a"
                                       << "[a" << false;
        // Traced: ? takes a, # takes 1, - matches itself and [x-z] takes z, with nothing left
        // over.
        QTest::newRow("mixed") << "a1-z"
                               << "?#-[x-z]" << true;
        QTest::newRow("chinese") << "中"
                                 << "[中文]" << true;
    }

    void matches()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, expected);
        QCOMPARE(controls::likeMatch(text, pattern), expected);
    }
};

// The matching is pure string work, so no QApplication is created.
QTEST_APPLESS_MAIN(TestLikePattern)
#include "test_likepattern.moc"
