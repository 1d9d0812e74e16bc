/*
 * Pins the text forms that attachment rows use for sizes and dates. fileSizeText turns bytes into
 * kilobytes with two decimals and a K, fileDateValue and fileDateNow give the stored date text,
 * and fileDateText turns a stored date back into locale display text. Data-driven slots pair an
 * input with a locale and an exact expected string, so any change in rounding, grouping or
 * separators shows up.
 */
#include "documents/attachments/core/AttachmentTexts.h"

#include <QtTest>

using namespace documents;

class TestAttachmentTexts final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << qint64(0) << "en_US"
                               << "0.00K";
        // One byte is about 0.001K, below half a hundredth, so it shows as zero.
        QTest::newRow("one byte") << qint64(1) << "en_US"
                                  << "0.00K";
        // 128 bytes are 0.125K, which rounds up to 0.13; 10 bytes are about 0.0098K and become
        // 0.01.
        QTest::newRow("rounds up from a hundredth's half") << qint64(128) << "en_US"
                                                           << "0.13K";
        QTest::newRow("ten bytes") << qint64(10) << "en_US"
                                   << "0.01K";
        QTest::newRow("one and a half") << qint64(1536) << "en_US"
                                        << "1.50K";
        // 2097152 bytes are 2048K, and the thousands are written without a group separator even in
        // en_US.
        QTest::newRow("no grouping") << qint64(2097152) << "en_US"
                                     << "2048.00K";
        QTest::newRow("ten megabytes") << qint64(10485760) << "en_US"
                                       << "10240.00K";
        QTest::newRow("fifty megabytes") << qint64(50 * 1024 * 1024) << "en_US"
                                         << "51200.00K";
        // Only the decimal separator follows the locale; the K suffix stays.
        QTest::newRow("decimal comma") << qint64(1536) << "de_DE"
                                       << "1,50K";
        QTest::newRow("chinese") << qint64(1536) << "zh_CN"
                                 << "1.50K";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QCOMPARE(fileSizeText(bytes, QLocale(locale)), expected);
    }

    // The stored text follows the system's number settings: a switch of the interface language (which sets the
    // default locale) must not change what a row holds.
    void storedSizeIgnoresTheDefaultLocale()
    {
        const QLocale kept;
        // Picks a default locale whose decimal separator differs from the system's, so a result
        // that followed the default would fail the comparison.
        QLocale::setDefault(QLocale(QLocale::system().decimalPoint() == QLatin1String(",") ? "en_US" : "de_DE"));
        const QString text = fileSizeText(1536);
        // The default is restored before the comparison, so a failing check cannot leave it
        // changed for later slots.
        QLocale::setDefault(kept);
        QCOMPARE(text, fileSizeText(1536, QLocale::system()));
    }

    void storedDate()
    {
        // Stored dates use yyyy-MM-dd HH:mm:ss with zero padding.
        QCOMPARE(fileDateValue(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), QStringLiteral("2024-03-05 07:08:09"));
        QVERIFY(QDateTime::fromString(fileDateNow(), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
    }

    void dateText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("english") << "2024-03-05 17:08:09"
                                 << "en_US"
                                 << "3/5/24 5:08:09 PM";
        QTest::newRow("chinese") << "2024-03-05 17:08:09"
                                 << "zh_CN"
                                 << "2024/3/5 17:08:09";
        QTest::newRow("german") << "2024-03-05 07:08:09"
                                << "de_DE"
                                << "05.03.24 07:08:09";
        // Stored text with a T between date and time is read too.
        QTest::newRow("iso with T") << "2024-03-05T17:08:09"
                                    << "C"
                                    << "5 Mar 2024 17:08:09";
        // Text that is not a date is shown unchanged, and empty text stays empty.
        QTest::newRow("not a date") << "yesterday"
                                    << "en_US"
                                    << "yesterday";
        QTest::newRow("empty") << ""
                               << "en_US"
                               << "";
    }
    void dateText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const QString text = fileDateText(stored, QLocale(locale));
        QCOMPARE(text, expected);
        // Display text must carry no time zone label.
        QVERIFY(!text.contains(QLatin1String("UTC")) && !text.contains(QLatin1String("GMT")));
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestAttachmentTexts)
#include "test_attachmenttexts.moc"
