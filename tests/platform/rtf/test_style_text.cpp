#include "platform/rtf/StyleText.h"

#include <QtTest>

using rtf::styleForQt;

class TestStyleText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt's reader sees no tag in a style, a comment closed as it was, and none of a comment left open; the ends
    // of comments are looked for once for all the openings before them, the style of a page of many openings as
    // well.
    void asQtIsToSeeIt_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<QString>("seen");
        QTest::newRow("a less-than") << "li::before { content: '<b>' }"
                                     << "li::before { content: '\\00003cb>' }";
        QTest::newRow("a closed comment") << "<!-- p { } --> li { }"
                                          << "<!-- p { } --> li { }";
        QTest::newRow("a comment left open") << "p { } <!-- li { }"
                                             << "p { }  li { }";
        QTest::newRow("closed, then left open") << "<!-- p { } --> li { } <!-- ol { }"
                                                << "<!-- p { } --> li { }  ol { }";
        QTest::newRow("many left open") << QString(QStringLiteral("<!-- a ")).repeated(10000)
                                        << QString(QStringLiteral(" a ")).repeated(10000);
        QTest::newRow("many closed, then many left open")
            << QString(QStringLiteral("<!-- a -->")).repeated(5000) + QString(QStringLiteral("<!-- b")).repeated(5000)
            << QString(QStringLiteral("<!-- a -->")).repeated(5000) + QString(QStringLiteral(" b")).repeated(5000);
    }

    void asQtIsToSeeIt()
    {
        QFETCH(QString, css);
        QFETCH(QString, seen);
        qsizetype searched = -1;
        QCOMPARE(styleForQt(css, &searched), seen);
        QVERIFY2(searched >= 0 && searched <= css.size(),
                 qPrintable(QStringLiteral("%1 characters searched in %2").arg(searched).arg(css.size())));
    }
};

QTEST_MAIN(TestStyleText)
#include "test_style_text.moc"
