/*
 * Checks PasswordHash::hash and PasswordHash::verify, which store passwords as libsodium Argon2id
 * strings that carry their own salt and costs. hash returns an empty optional when it refuses.
 * verify takes the stored string and a typed attempt, and must accept composed and decomposed
 * spellings of the same accented word. It must still accept strings hashed earlier from raw
 * decomposed bytes, and refuse altered, truncated, empty, old enciphered and over-cost strings.
 * Most tests use libsodium's minimum costs to stay quick.
 */
#include "app/core/PasswordCipher.h"
#include "app/core/PasswordHash.h"

#include <QTest>
#include <sodium.h>

using namespace app;

class TestPasswordHash final : public QObject
{
    Q_OBJECT

private:
    // Cheap costs keep the tests quick; the stored string carries them, so verify needs no setting.
    static QString cheapHash(const QString& password)
    {
        const auto stored = PasswordHash::hash(password, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        // Yields an empty string when hash refuses, which then fails the $argon2id$ prefix check
        // in verify().
        return stored.value_or(QString());
    }

private Q_SLOTS:
    void verify_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("attempt");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right") << "s3cret!"
                               << "s3cret!" << true;
        QTest::newRow("wrong") << "s3cret!"
                               << "s3cret" << false;
        QTest::newRow("other case") << "Secret"
                                    << "secret" << false;
        QTest::newRow("empty, right") << ""
                                      << "" << true;
        QTest::newRow("empty, wrong") << ""
                                      << " " << false;
        QTest::newRow("non-ASCII, right") << QStringLiteral("密码 ü") << QStringLiteral("密码 ü") << true;
        QTest::newRow("non-ASCII, wrong") << QStringLiteral("密码") << QStringLiteral("密碼") << false;
        QTest::newRow("trailing blank counts") << "pw "
                                               << "pw" << false;
        // The same word typed on keyboards that compose accents differently.
        QTest::newRow("composed, typed decomposed")
            << QStringLiteral("caf\u00E9") << QStringLiteral("cafe\u0301") << true;
        QTest::newRow("decomposed, typed composed")
            << QStringLiteral("cafe\u0301") << QStringLiteral("caf\u00E9") << true;
    }

    void verify()
    {
        QFETCH(QString, password);
        QFETCH(QString, attempt);
        QFETCH(bool, accepted);
        const QString stored = cheapHash(password);
        QVERIFY(stored.startsWith("$argon2id$"));
        // The clear password must not appear in the stored string; for an empty password a control
        // character is looked for instead, because every string contains the empty string.
        QVERIFY(!stored.contains(password.isEmpty() ? QString("\x01") : password));
        QCOMPARE(PasswordHash::verify(stored, attempt), accepted);
    }

    void decomposedStringsStoredEarlierStillVerify()
    {
        // Hashed from the typed bytes as they came, before passwords were normalised.
        const QByteArray typed = QStringLiteral("cafe\u0301").toUtf8();
        char out[crypto_pwhash_STRBYTES];
        // libsodium's own call hashes the UTF-8 bytes exactly as given and returns 0 on success,
        // so this string was made with no normalising step.
        QCOMPARE(crypto_pwhash_str_alg(out, typed.constData(), size_t(typed.size()), crypto_pwhash_OPSLIMIT_MIN,
                                       crypto_pwhash_MEMLIMIT_MIN, crypto_pwhash_ALG_ARGON2ID13),
                 0);
        const QString stored = QString::fromLatin1(out);
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("cafe\u0301")));
        // The decomposed attempt must match this raw-byte hash, while the same letters without the
        // accent must not.
        QVERIFY(!PasswordHash::verify(stored, QStringLiteral("cafe")));
    }

    void saltMakesEachStringDifferent()
    {
        const QString a = cheapHash("same");
        const QString b = cheapHash("same");
        // Each hash draws a fresh salt, so two strings for the same password differ and yet both
        // verify.
        QVERIFY(a != b);
        QVERIFY(PasswordHash::verify(a, "same"));
        QVERIFY(PasswordHash::verify(b, "same"));
    }

    void tamperedStrings_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("last character changed") << 0;
        QTest::newRow("cost changed") << 1;
        QTest::newRow("truncated") << 2;
        QTest::newRow("empty") << 3;
        QTest::newRow("old enciphered form") << 4;
        QTest::newRow("cost raised out of bounds") << 5;
    }

    void tamperedStrings()
    {
        QFETCH(int, kind);
        QString stored = cheapHash("pw");
        switch (kind) {
        // Whatever the last character is, it is replaced by a different one.
        case 0: stored[stored.size() - 1] = stored.endsWith('A') ? 'B' : 'A'; break;
        // The hash was made with the minimum ops limit, written as t=1 in the string, so raising
        // it changes the work the check does without changing the stored tag.
        case 1: stored.replace("t=1", "t=2"); break;
        case 2: stored.chop(10); break;
        case 3: stored.clear(); break;
        case 4: stored = EncodeText("pw"); break;
        // A cost of the largest 32-bit value must be refused without being run.
        case 5: stored.replace("t=1", "t=4294967295"); break;
        }
        QVERIFY(!PasswordHash::verify(stored, "pw"));
    }

    // A stored string sets the work verify does: costs above the library's strongest recommendation are
    // refused rather than run, and hash does not make strings that verify would refuse.
    void costsAboveTheBoundAreRefused()
    {
        QVERIFY(!PasswordHash::hash("pw", crypto_pwhash_OPSLIMIT_SENSITIVE + 1, crypto_pwhash_MEMLIMIT_MIN));
        const auto strongest = PasswordHash::hash("pw", crypto_pwhash_OPSLIMIT_SENSITIVE, crypto_pwhash_MEMLIMIT_MIN);
        QVERIFY(strongest.has_value());
        QVERIFY(PasswordHash::verify(*strongest, "pw"));

        char over[crypto_pwhash_STRBYTES];
        // A string made directly by libsodium above the sensitive ops limit, which hash itself
        // refuses to produce, is still rejected by verify.
        QCOMPARE(crypto_pwhash_str_alg(over, "pw", 2, crypto_pwhash_OPSLIMIT_SENSITIVE + 1, crypto_pwhash_MEMLIMIT_MIN,
                                       crypto_pwhash_ALG_ARGON2ID13),
                 0);
        QVERIFY(!PasswordHash::verify(QString::fromLatin1(over), "pw"));
    }

    void defaultCosts()
    {
        // Without cost arguments, hash uses its own defaults, and the result must round-trip like
        // the cheap ones.
        const auto stored = PasswordHash::hash("login");
        QVERIFY(stored.has_value());
        QVERIFY(PasswordHash::verify(*stored, "login"));
        QVERIFY(!PasswordHash::verify(*stored, "logout"));
    }
};

QTEST_APPLESS_MAIN(TestPasswordHash)
#include "test_passwordhash.moc"
