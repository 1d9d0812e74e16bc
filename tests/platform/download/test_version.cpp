/*
 * Tests version handling for updates. parseFileVersion reads a four-part file version into major,
 * minor and revision and drops the third part. Version orders those numbers field by field. The
 * file also checks both display texts, that runningVersion matches the version the build defines,
 * how the update-file and download-page URLs are formed below a site, and that an environment
 * variable replaces the update site.
 */
#include "platform/download/BuildInfo.h"
#include "platform/download/Version.h"

#include <QtTest>

using namespace download;

class TestVersion final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseFileVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        QTest::newRow("four parts") << "2.4.0.1" << true << 2 << 4 << 1;
        QTest::newRow("build number ignored") << "2.3.77.0" << true << 2 << 3 << 0;
        QTest::newRow("blanks around parts") << " 2 . 10 .0. 3 " << true << 2 << 10 << 3;
        // Parts after the fourth are ignored: 1.2.3.4.5 takes its revision, 4, from the fourth
        // part.
        QTest::newRow("more than four parts") << "1.2.3.4.5" << true << 1 << 2 << 4;
        QTest::newRow("three parts") << "2.4.1" << false << 0 << 0 << 0;
        QTest::newRow("empty") << "" << false << 0 << 0 << 0;
        QTest::newRow("letters") << "2.x.0.1" << false << 0 << 0 << 0;
        // Each part must be wholly numeric, so "1b" fails the whole version.
        QTest::newRow("trailing letters") << "2.4.0.1b" << false << 0 << 0 << 0;
        QTest::newRow("negative") << "-2.4.0.1" << false << 0 << 0 << 0;
        // A part too large for an int fails the version instead of wrapping.
        QTest::newRow("too big for a number") << "99999999999.0.0.0" << false << 0 << 0 << 0;
    }

    void parseFileVersion()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        const auto version = download::parseFileVersion(text);
        QCOMPARE(version.has_value(), ok);
        // Version is compared whole, so equality here covers all three fields at once.
        if (ok)
            QCOMPARE(*version, (Version{major, minor, revision}));
    }

    void comparedAsNumbers_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("published");
        QTest::addColumn<bool>("newer");
        QTest::newRow("same") << "2.3.0.0"
                              << "2.3.0.0" << false;
        QTest::newRow("next revision") << "2.3.0.0"
                                       << "2.3.0.1" << true;
        QTest::newRow("older") << "2.3.0.1"
                               << "2.3.0.0" << false;
        QTest::newRow("build number does not count") << "2.3.0.0"
                                                     << "2.3.9.0" << false;
        // Running the digits together would call 2.10 (2100) newer than 3.0 (300).
        QTest::newRow("2.10 is older than 3.0") << "3.0.0.0"
                                                << "2.10.0.0" << false;
        // Minor 9 against 10 is compared as numbers, so 2.10 is newer; as text, "10" would sort
        // before "9".
        QTest::newRow("minor 10 is newer than minor 9") << "2.9.0.0"
                                                        << "2.10.0.0" << true;
        QTest::newRow("revision 10 is newer than 9") << "2.3.0.9"
                                                     << "2.3.0.10" << true;
        // The major part decides first: 12 beats 1 whatever the minor parts are.
        QTest::newRow("1.23 against 12.3") << "12.3.0.0"
                                           << "1.23.0.0" << false;
    }

    void comparedAsNumbers()
    {
        QFETCH(QString, running);
        QFETCH(QString, published);
        QFETCH(bool, newer);
        // Both results are dereferenced without a check, so every row must use a four-part string
        // that parses.
        QCOMPARE(*download::parseFileVersion(running) < *download::parseFileVersion(published), newer);
    }

    void texts()
    {
        // The about text runs minor and revision together: {2,3,0} gives "V 2.30" and {1,12,4}
        // gives "V 1.124". The notice text keeps the dots.
        QCOMPARE(aboutVersionText(Version{2, 3, 0}), QStringLiteral("V 2.30"));
        QCOMPARE(aboutVersionText(Version{1, 12, 4}), QStringLiteral("V 1.124"));
        QCOMPARE(noticeVersionText(Version{2, 3, 1}), QStringLiteral("2.3.1"));
    }

    void runningVersionIsTheProjectVersion()
    {
        // The project's version with its fourth number (the revision) as the build sees it.
        const QStringList parts = QStringLiteral(PROJECT_VERSION_TEXT).split(u'.');
        // Index 2, the build number, is skipped because Version does not hold it; a missing part
        // reads as an empty string and so as 0.
        const Version expected{parts.value(0).toInt(), parts.value(1).toInt(), parts.value(3).toInt()};
        QCOMPARE(runningVersion(), expected);
    }

    void siteAddresses_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("page");
        QTest::newRow("host only") << "http://127.0.0.1:8080"
                                   << "http://127.0.0.1:8080/ravelo/update.txt"
                                   << "http://127.0.0.1:8080/ravelo/";
        QTest::newRow("trailing slash") << "https://www.example.com/"
                                        << "https://www.example.com/ravelo/update.txt"
                                        << "https://www.example.com/ravelo/";
        QTest::newRow("below a path") << "https://mirror.example.org/soft/"
                                      << "https://mirror.example.org/soft/ravelo/update.txt"
                                      << "https://mirror.example.org/soft/ravelo/";
    }

    void siteAddresses()
    {
        QFETCH(QString, site);
        QFETCH(QString, file);
        QFETCH(QString, page);
        // "ravelo/" is appended below any path the site already has, and a bare host without a
        // trailing slash gives the same result as one with it.
        QCOMPARE(updateFileUrl(QUrl(site)).toString(), file);
        QCOMPARE(downloadPageUrl(QUrl(site)).toString(), page);
    }

    void environmentOverridesTheSite()
    {
        // The earlier value is restored at the end so other tests see it unchanged; isNull tells
        // an unset variable from an empty one.
        const QByteArray previous = qgetenv("RAVELO_UPDATE_URL");
        qunsetenv("RAVELO_UPDATE_URL");
        QCOMPARE(updateSite(), productSite());
        QVERIFY(productSite().isValid());

        qputenv("RAVELO_UPDATE_URL", "http://127.0.0.1:9/");
        QCOMPARE(updateSite(), QUrl(QStringLiteral("http://127.0.0.1:9/")));
        // A value of only blanks counts as unset and falls back to the product site.
        qputenv("RAVELO_UPDATE_URL", "  ");
        QCOMPARE(updateSite(), productSite());

        if (previous.isNull())
            qunsetenv("RAVELO_UPDATE_URL");
        else
            qputenv("RAVELO_UPDATE_URL", previous);
    }
};

QTEST_APPLESS_MAIN(TestVersion)
#include "test_version.moc"
