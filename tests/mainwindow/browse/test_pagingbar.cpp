#include "mainwindow/browse/PagingBar.h"

#include "app/core/LanguageStrings.h"

#include <QLabel>
#include <QtTest>

using namespace mainwindow;

class TestPagingBar final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { app::LoadLanguage(QStringLiteral("ENGLISH")); }

    // In a window narrower than the bar's texts (a main window restored to its first size), the counts and the
    // page-size label keep their whole texts: what does not fit runs off the right edge instead of every label
    // being cut short.
    void narrowWindowKeepsWholeTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "ENGLISH";
        QTest::newRow("Chinese") << "GB2312";
    }
    void narrowWindowKeepsWholeTexts()
    {
        QFETCH(QString, language);
        app::LoadLanguage(language);
        QWidget window;
        window.resize(533, 60);
        auto* bar = new PagingBar(&window);
        bar->setPageSize(46);
        bar->setCounts(60, 2, 46);
        bar->setCodeTotal(60);
        bar->setGeometry(0, 30, 533, 26);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char* name : {"Lab_button_1", "Lbl_CodeTotal", "Lab_button_2", "Lbl_RecordNum", "Lab_button_3",
                                 "Lbl_Page", "Lab_button_4", "Lbl_NowPage", "Lbl_EveryPage"}) {
            auto* label = bar->findChild<QLabel*>(QLatin1String(name));
            QTRY_VERIFY2(label->width() >= label->sizeHint().width(), qPrintable(QStringLiteral("%1 \"%2\": %3 of %4")
                                                                                     .arg(name, label->text())
                                                                                     .arg(label->width())
                                                                                     .arg(label->sizeHint().width())));
            QVERIFY2(label->geometry().right() < window.width(), name);
        }
    }
};

QTEST_MAIN(TestPagingBar)
#include "test_pagingbar.moc"
