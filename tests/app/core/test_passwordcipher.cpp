/*
 * Exercises EncodeText and DecodeText, a length-keeping character cipher over the 94 printable
 * ASCII characters other than the double quote. The tests pin down its observable rules. Decoding
 * inverts encoding. Carriage return, line feed and double quote come through unchanged, yet still
 * advance the position. Equal letters at different places encipher differently, and positions
 * count from the start of the text.
 */
#include "app/core/PasswordCipher.h"

#include <QSet>
#include <QTest>

using namespace app;

class TestPasswordCipher final : public QObject
{
    Q_OBJECT

private:
    // The 94 characters from blank to tilde, without the double quote; every enciphered letter is
    // expected to stay inside this set.
    static QString alphabet()
    {
        QString text;
        for (char16_t c = 32; c <= 126; ++c) {
            if (c != u'"')
                text.append(QChar(c));
        }
        return text;
    }

    static bool passesThrough(QChar c) { return c == '\r' || c == '\n' || c == '"'; }

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("word") << "password";
        QTest::newRow("15 characters with quotes and blanks") << "' a b'c ~!@#$%^";
        QTest::newRow("blanks at both ends") << "  pw  ";
        QTest::newRow("longer than the alphabet") << alphabet() + alphabet() + "tail";
        QTest::newRow("pass-through characters inside") << "a\r\nb\"c\"";
        QTest::newRow("non-ASCII") << QStringLiteral("密码abc");
        QTest::newRow("control characters") << "a\tb\x01";
    }

    void roundTrip()
    {
        QFETCH(QString, text);
        const QString enciphered = EncodeText(text);
        QCOMPARE(enciphered.size(), text.size());
        QCOMPARE(DecodeText(enciphered), text);
        QCOMPARE(EncodeText(text), enciphered); // no state survives a call
    }

    void passThroughOnlyIsUnchanged()
    {
        const QString text = "\r\n\"\"\n\r";
        QCOMPARE(EncodeText(text), text);
        QCOMPARE(DecodeText(text), text);
    }

    void passThroughStillTurnsARotor()
    {
        // If a pass-through character did not advance the state, the 'a' after it would encipher
        // exactly as a lone 'a' does.
        QVERIFY(EncodeText("\"a").mid(1) != EncodeText("a"));
        QVERIFY(EncodeText("\na").mid(1) != EncodeText("a"));
    }

    void passThroughKeepsItsPlace()
    {
        const QString text = "ab\"c\r\nd e'";
        const QString enciphered = EncodeText(text);
        const QString letters = alphabet();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (passesThrough(text.at(i)))
                QCOMPARE(enciphered.at(i), text.at(i));
            else
                QVERIFY(letters.contains(enciphered.at(i)));
        }
    }

    void singleCharactersArePermuted()
    {
        // One character goes through rotor 1 to rotor 2: each of the 94 gives a different one of the 94.
        const QString letters = alphabet();
        QSet<QChar> seen;
        for (QChar c : letters) {
            const QString enciphered = EncodeText(QString(c));
            QCOMPARE(enciphered.size(), 1);
            QVERIFY(letters.contains(enciphered.at(0)));
            seen.insert(enciphered.at(0));
        }
        // Ninety-four distinct outputs from 94 inputs means that the first position maps the
        // alphabet one-to-one onto itself.
        QCOMPARE(seen.size(), 94);
        QVERIFY(EncodeText("a") != EncodeText("A"));
    }

    void equalCharactersEncipherDifferently()
    {
        const QString enciphered = EncodeText("aaaa");
        // Passes when at least one neighbouring pair differs, so it only rules out the same output
        // at all of the first three places.
        QVERIFY(enciphered.at(0) != enciphered.at(1) || enciphered.at(1) != enciphered.at(2));
    }

    void cipherTextShortenedAtTheFrontDecodesWrong()
    {
        // The positions are counted from the start: what trimming a leading blank would do.
        const QString text = " secret";
        const QString enciphered = EncodeText(text);
        // Dropping the first enciphered character moves every later one to an earlier position, so
        // the rest must not decode to the rest of the plaintext.
        QVERIFY(DecodeText(enciphered.mid(1)) != text.mid(1));
    }
};

QTEST_APPLESS_MAIN(TestPasswordCipher)
#include "test_passwordcipher.moc"
