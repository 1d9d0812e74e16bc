/*
 * Checks formatLocaleFor, which picks the locale used for dates and data sizes from the UI
 * language and the system locale. It also checks that LanguageStrings::load installs that locale
 * and Qt's own translations together, on each switch. The singleton is left in English when the
 * test case ends.
 */
#include "app/core/FormatLocale.h"
#include "app/core/LanguageStrings.h"

#include <QCoreApplication>
#include <QtTest>

using namespace app;

// Registers Language with the meta-type system so that it can be a QTest data column.
Q_DECLARE_METATYPE(app::Language)

class TestFormatLocale final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { LanguageStrings::instance().load(Language::English); }

    void localeOfTheLanguage_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("expected");
        // The rows pin the rule by example: a system locale of the same language is kept, except
        // zh_TW, which falls back to zh_CN like any other locale. For English, every locale other
        // than en_GB falls back to en_US.
        QTest::newRow("Chinese on C") << Language::Chinese << "C"
                                      << "zh_CN";
        QTest::newRow("Chinese on en_US") << Language::Chinese << "en_US"
                                          << "zh_CN";
        QTest::newRow("Chinese keeps Singapore") << Language::Chinese << "zh_SG"
                                                 << "zh_SG";
        QTest::newRow("Chinese on Taiwan: simplified") << Language::Chinese << "zh_TW"
                                                       << "zh_CN";
        QTest::newRow("English on C") << Language::English << "C"
                                      << "en_US";
        QTest::newRow("English on zh_CN") << Language::English << "zh_CN"
                                          << "en_US";
        QTest::newRow("English keeps Britain") << Language::English << "en_GB"
                                               << "en_GB";
        QTest::newRow("English on de_DE") << Language::English << "de_DE"
                                          << "en_US";
    }
    void localeOfTheLanguage()
    {
        QFETCH(Language, language);
        QFETCH(QString, system);
        // QTEST fetches the "expected" column itself and compares the locale's name with it.
        QTEST(formatLocaleFor(language, QLocale(system)).name(), "expected");
    }

    // Loading a language sets the locale and Qt's texts together, on every switch.
    void loadingSetsTheFormats()
    {
        // A fixed moment keeps the expected text independent of the clock.
        const QDateTime newYear(QDate(2020, 1, 1), QTime(0, 0));
        QVERIFY(LanguageStrings::instance().load(Language::Chinese));
        QCOMPARE(QLocale().toString(newYear, QLocale::ShortFormat), QStringLiteral("2020/1/1 00:00"));
        QCOMPARE(QLocale().formattedDataSize(386), QStringLiteral("386 字节"));
        // Qt 6 asks for the file dialog's type under a class its Chinese catalogue does not know.
        QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
                 QStringLiteral("文件夹"));

        QVERIFY(LanguageStrings::instance().load(Language::English));
        // English is compared against the rule's result rather than a fixed name, because the
        // answer depends on the machine's system locale, which may be en_GB.
        QCOMPARE(QLocale(), formatLocaleFor(Language::English, QLocale::system()));
        QCOMPARE(QLocale().formattedDataSize(386), QStringLiteral("386 bytes"));
        QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
                 QStringLiteral("Folder"));
    }
};

QTEST_GUILESS_MAIN(TestFormatLocale)
#include "test_formatlocale.moc"
