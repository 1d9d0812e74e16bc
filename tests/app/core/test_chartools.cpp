/*
 * Checks chartools' conversion between a string and four hex digits per UTF-16 unit. toHex runs
 * each case both ways, while fromHex covers input that only the reverse direction accepts. The
 * test runs without an application object.
 */
#include "app/core/chartools.h"

#include <QTest>

using namespace app;

class TestCharTools final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("letter") << "A"
                                << "0041";
        QTest::newRow("tab") << "\t"
                             << "0009";
        // 0x3A9 has only three significant digits and is padded with a leading zero to four.
        QTest::newRow("three digits") << QString(QChar(0x3A9)) << "03A9";
        QTest::newRow("high code") << QString(QChar(0xFFFF)) << "FFFF";
        // U+4E2D follows A's 0041, so two units give eight digits.
        QTest::newRow("two characters") << QStringLiteral("A中") << "00414E2D";
    }

    void toHex()
    {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        chartools tools;
        QCOMPARE(tools.string2hexstring(text), hex);
        QCOMPARE(tools.hexstring2string(hex), text);
    }

    void fromHex_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("text");
        QTest::newRow("two letters") << "00410042"
                                     << "AB";
        QTest::newRow("lower-case digits") << "004a"
                                           << "J";
        // A last group shorter than four digits is read as it stands: "41" gives 0x41, which is A.
        QTest::newRow("short last group") << "41"
                                          << "A";
        // Reading stops at G, so the group yields 4 from its single digit, and the text ends
        // there.
        QTest::newRow("stops at a non-digit") << "4G00" << QString(QChar(4));
        // With no digit before the x, the group's value is 0, which gives one NUL character.
        QTest::newRow("no leading digit") << "x041" << QString(QChar(0));
        QTest::newRow("empty") << ""
                               << "";
    }

    void fromHex()
    {
        QFETCH(QString, hex);
        QFETCH(QString, text);
        QCOMPARE(chartools().hexstring2string(hex), text);
    }
};

QTEST_APPLESS_MAIN(TestCharTools)
#include "test_chartools.moc"
