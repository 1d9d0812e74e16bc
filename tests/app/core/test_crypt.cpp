/*
 * Checks the crypt class's enCrypt and deCrypt: they undo each other for empty, long, non-ASCII
 * and extreme characters, keep the length, take the key from the sum of the password's character
 * codes, and change each character on its own.
 */
#include "app/core/crypt.h"

#include <QTest>

class TestCrypt final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("password");
        QTest::newRow("empty text") << ""
                                    << "pw";
        QTest::newRow("empty password") << "Hello, world"
                                        << "";
        QTest::newRow("plain") << "Hello, world"
                               << "secret";
        // A 500-character password gives a large code sum, and so a large key.
        QTest::newRow("long password, large key") << "abc" << QString(500, QLatin1Char('~'));
        QTest::newRow("non-ASCII text") << QStringLiteral("文档 notes") << QStringLiteral("密码");
        // The lowest and highest 16-bit codes check that shifting wraps without losing a
        // character.
        QTest::newRow("codes near the ends") << QString(QChar(0)) + QChar(0xFFFF) + QChar(1) << "zz";
    }

    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QString, password);
        app::crypt c; // qualified: <unistd.h> declares a function crypt()
        const QString shifted = c.enCrypt(text, password);
        // Each character maps to exactly one character, so the length never changes.
        QCOMPARE(shifted.size(), text.size());
        QCOMPARE(c.deCrypt(shifted, password), text);
    }

    void keyComesFromTheCodeSum()
    {
        app::crypt c; // qualified: <unistd.h> declares a function crypt()
        const QString text = "abcdefgh";
        // '!' is 33 and "!!" 66: below 60 the key is 0, like an empty password.
        QCOMPARE(c.enCrypt(text, "!"), c.enCrypt(text, ""));
        QVERIFY(c.enCrypt(text, "!!") != c.enCrypt(text, ""));
        // Even a key of 0 changes the text, so an empty password still hides it.
        QVERIFY(c.enCrypt(text, "") != text);
    }

    void onePositionChangesOnePosition()
    {
        app::crypt c; // qualified: <unistd.h> declares a function crypt()
        const QString a = c.enCrypt("document", "pw");
        const QString b = c.enCrypt("docUment", "pw");
        int differences = 0;
        for (int i = 0; i < a.size(); ++i)
            differences += a.at(i) != b.at(i) ? 1 : 0;
        QCOMPARE(differences, 1);
        // Only index 3, 'u' against 'U', differs, so each position is shifted without depending on
        // its neighbours.
        QVERIFY(a.at(3) != b.at(3));
    }
};

QTEST_APPLESS_MAIN(TestCrypt)
#include "test_crypt.moc"
