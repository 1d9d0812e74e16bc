/*
 * Tests the text encoder, which writes each UTF-8 byte as two symbols from a 62-symbol alphabet
 * using an offset from 0 to 5. fixedOffsets fixes the offsets so that known vectors come out
 * exactly. Encode and Decode are the text-level pair, with Encode drawing random offsets.
 * Undecodable input, odd lengths and text with no UTF-8 form are checked too.
 */
#include "documents/encoder/TextEncoder.h"

#include <QSet>
#include <QtTest>

using namespace documents;

namespace {

encoder::OffsetSource fixedOffsets(QList<int> offsets)
{
    // Hands out the offsets in turn and wraps: {0, 3} gives 0, 3, 0, 3; mutable because next
    // advances on each call.
    return [offsets, next = qsizetype(0)]() mutable { return offsets.at(next++ % offsets.size()); };
}

} // namespace

class TestTextEncoder final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void alphabetHas62DistinctSymbols()
    {
        QCOMPARE(encoder::Alphabet.size(), 62);
        QSet<QChar> distinct;
        for (const QChar c : encoder::Alphabet)
            distinct.insert(c);
        QCOMPARE(distinct.size(), 62);
    }

    void fixedVectors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<QString>("symbols");
        QTest::newRow("A, offset 0") << QByteArray("A") << QList<int>{0} << QStringLiteral("38");
        // The same byte with another offset gives another pair, yet both decode to it.
        QTest::newRow("A, offset 5") << QByteArray("A") << QList<int>{5} << QStringLiteral("6D");
        QTest::newRow("word, every offset")
            << QByteArray("Ravelo") << QList<int>{0, 1, 2, 3, 4, 5} << QStringLiteral("K8Y9sAeBgCiD");
        QTest::newRow("three-byte character")
            << QString::fromUtf8("中").toUtf8() << QList<int>{0, 3, 5} << QStringLiteral("gO1RiL");
        QTest::newRow("lowest and highest byte")
            << QByteArray("\x00\xff", 2) << QList<int>{0, 0} << QStringLiteral("007W");
        QTest::newRow("highest byte, offset 5") << QByteArray("\xff") << QList<int>{5} << QStringLiteral("2b");
    }

    void fixedVectors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, offsets);
        QFETCH(QString, symbols);
        QCOMPARE(encoder::encodeBytes(bytes, fixedOffsets(offsets)), symbols);
        bool ok = false;
        // decodeBytes takes no offsets, so each pair must carry its own.
        QCOMPARE(encoder::decodeBytes(symbols, &ok), bytes);
        QVERIFY(ok);
    }

    void everyByteAndOffsetDecodes()
    {
        // Six offsets times 256 byte values: every single byte must become a pair and come back.
        for (int k = 0; k <= 5; ++k) {
            for (int b = 0; b < 256; ++b) {
                const QByteArray byte(1, static_cast<char>(b));
                const QString pair = encoder::encodeBytes(byte, fixedOffsets({k}));
                QCOMPARE(pair.size(), 2);
                bool ok = false;
                QCOMPARE(encoder::decodeBytes(pair, &ok), byte);
            }
        }
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QStringLiteral("Hello, world! 123");
        QTest::newRow("chinese") << QString::fromUtf8("文档管理器：测试");
        QTest::newRow("mixed with line breaks") << QString::fromUtf8("a\r\nb\tc ü € 𝄞 😀");
        QTest::newRow("control characters and NUL") << QString::fromUtf16(u"\u0000\u0001\u007f", 3);
        QTest::newRow("leading byte order mark") << QString::fromUtf16(u"\ufeffBOM");
    }

    void roundTrip()
    {
        QFETCH(QString, text);
        const QString encoded = Encode(text);
        // Two symbols per UTF-8 byte, so the three-byte character gives six symbols.
        QCOMPARE(encoded.size(), text.toUtf8().size() * 2);
        for (const QChar c : encoded)
            QVERIFY(encoder::Alphabet.contains(c));
        QCOMPARE(Decode(encoded), text);
    }

    void sameTextUsuallyEncodesDifferently()
    {
        const QString text = QStringLiteral("The same text, encoded again and again.");
        QSet<QString> encodings;
        for (int i = 0; i < 5; ++i) {
            const QString encoded = Encode(text);
            QCOMPARE(Decode(encoded), text);
            encodings.insert(encoded);
        }
        // 39 bytes with six offsets each: five equal encodings would be astronomically unlikely.
        QVERIFY(encodings.size() > 1);
    }

    void randomOffsetsStayInRange()
    {
        QSet<int> seen;
        for (int i = 0; i < 2000; ++i) {
            // 2000 draws must stay in range and hit all six values.
            const int k = encoder::randomOffset();
            QVERIFY(k >= 0 && k <= 5);
            seen.insert(k);
        }
        QCOMPARE(seen.size(), 6);
    }

    void undecodableTextGivesEmpty_data()
    {
        QTest::addColumn<QString>("symbols");
        QTest::newRow("symbol outside the alphabet") << QStringLiteral("38-8");
        QTest::newRow("chinese symbol") << QString::fromUtf8("3中");
        QTest::newRow("pair worth more than a byte") << QStringLiteral("zz");
        QTest::newRow("pair just above a byte") << QStringLiteral("8W");   // (32 / 8) * 62 + 8 = 256
        QTest::newRow("bytes that are not UTF-8") << QStringLiteral("7W"); // 0xFF alone
        QTest::newRow("cut-off UTF-8 sequence") << QStringLiteral("gO1R"); // two of the three bytes of 中
    }

    void undecodableTextGivesEmpty()
    {
        QFETCH(QString, symbols);
        // Every failure gives an empty string, the same result as decoding empty input.
        QVERIFY(Decode(symbols).isEmpty());
    }

    void oddLengthReadsTheMissingSymbolAsZero()
    {
        // "3" alone is the pair "30": y = 3, offset 0, the byte 0x03.
        QCOMPARE(Decode(QStringLiteral("383")), QString::fromUtf16(u"A\u0003"));
    }

    void unencodableTextGivesEmpty()
    {
        // A lone high surrogate has no UTF-8 form, so Encode gives nothing.
        const QString loneSurrogate(QChar(0xD800));
        QVERIFY(Encode(loneSurrogate).isEmpty());
    }
};

// No application object, since the encoder needs no event loop or widgets.
QTEST_APPLESS_MAIN(TestTextEncoder)
#include "test_textencoder.moc"
