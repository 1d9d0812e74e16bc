#include "platform/rtf/StyleText.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using rtf::styleForQt;
using rtf::withoutStylesForPrint;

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

    // Qt's reader applies a style element whatever its media say: one for print alone is left empty, as its sizes
    // and colours would show on the screen.
    void stylesForPrintAreLeftOut_data()
    {
        QTest::addColumn<QString>("media");
        QTest::addColumn<bool>("shown");
        QTest::newRow("print") << "print" << false;
        QTest::newRow("print in capitals, only") << "only PRINT" << false;
        QTest::newRow("print and speech") << "print, speech" << false;
        QTest::newRow("print with a feature") << "print and (min-resolution: 2dppx)" << false;
        QTest::newRow("not the screen") << "not screen" << false;
        QTest::newRow("the screen") << "screen" << true;
        QTest::newRow("the screen and print") << "print, screen" << true;
        QTest::newRow("all") << "all" << true;
        QTest::newRow("not print") << "not print" << true;
        QTest::newRow("a feature alone") << "(min-width: 600px)" << true;
        QTest::newRow("none said") << "" << true;
    }

    void stylesForPrintAreLeftOut()
    {
        QFETCH(QString, media);
        QFETCH(bool, shown);
        const QString html = QStringLiteral("<style media=\"%1\">p { font-size: 30pt }</style><p>x</p>").arg(media);
        QTextDocument document;
        document.setHtml(withoutStylesForPrint(html));
        QTextCursor at(&document);
        at.setPosition(1);
        QCOMPARE(at.charFormat().fontPointSize() == 30, shown);
        QCOMPARE(document.toPlainText(), QStringLiteral("x"));
    }
};

QTEST_MAIN(TestStyleText)
#include "test_style_text.moc"
