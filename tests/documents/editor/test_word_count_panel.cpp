/*
 * Checks the panel that shows word-count figures. It is hidden and disabled until showCounts fills
 * its seven figure labels and shows it. In both languages tested, each figure sits right of its
 * caption. A double-click on the caption folds and unfolds the panel, the close label hides it,
 * and a drag on the caption strip moves it within its parent.
 */
#include "documents/editor/WordCountPanel.h"

#include "app/core/LanguageStrings.h"

#include <QLabel>
#include <QtTest>

using documents::WordCountPanel;

class TestWordCountPanel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { app::LoadLanguage(QStringLiteral("ENGLISH")); }

    void figuresInTheirRows()
    {
        QWidget window;
        auto* panel = new WordCountPanel(&window);
        QVERIFY(panel->isHidden());
        QVERIFY(!panel->isEnabled());
        documents::WordCounts counts;
        counts.words = 1;
        counts.charactersNoSpaces = 2;
        counts.charactersWithSpaces = 3;
        counts.paragraphs = 4;
        counts.lines = 5;
        counts.latinWords = 6;
        // This is above the 32-bit range, so the seventh figure must be shown in full.
        counts.doubleByte = 5000000000LL;
        window.show();
        panel->showCounts(counts);
        QVERIFY(panel->isVisible());
        QVERIFY(panel->isEnabled());
        // The fields were set to 1 through 6 in order, so Lab_count_i shows i + 1 for i from 0 to
        // 5.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("Lab_count_%1").arg(i))->text(), QString::number(i + 1));
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("Lab_count_6"))->text(), QStringLiteral("5000000000"));
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("Lab_word_char1"))->text(),
                 app::LS(Str::Cap_Frm_Main_Lab_word_char1));
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("Lab_word_char7"))->text(),
                 app::LS(Str::Cap_Frm_Main_Lab_word_char7));
        // No caption runs into its figure, in either language.
        for (const char* language : {"ENGLISH", "GB2312"}) {
            app::LoadLanguage(QString::fromLatin1(language));
            // Captions are numbered 1 to 7 and figures 0 to 6, one pair to a row.
            for (int i = 0; i < 7; ++i) {
                const QLabel* name = panel->findChild<QLabel*>(QStringLiteral("Lab_word_char%1").arg(i + 1));
                const QLabel* value = panel->findChild<QLabel*>(QStringLiteral("Lab_count_%1").arg(i));
                QVERIFY(name->geometry().right() < value->geometry().left());
                // A caption at least as wide as its size hint shows its whole text.
                QVERIFY(name->width() >= name->sizeHint().width());
                QVERIFY(value->geometry().right() < panel->width());
            }
        }
        // English again, as initTestCase loaded it for the other tests.
        app::LoadLanguage(QStringLiteral("ENGLISH"));
    }

    void foldsAndCloses()
    {
        WordCountPanel panel;
        // Empty counts are enough to show the panel.
        panel.showCounts({});
        const int full = panel.height();
        auto* caption = panel.findChild<QLabel*>(QStringLiteral("Lbl_CountCaption"));
        QTest::mouseDClick(caption, Qt::LeftButton);
        QVERIFY(panel.isFolded());
        QVERIFY(panel.height() < full);
        QTest::mouseDClick(caption, Qt::LeftButton);
        // The second double-click restores the exact height.
        QCOMPARE(panel.height(), full);

        panel.showCounts({});
        QTest::mouseClick(panel.findChild<QLabel*>(QStringLiteral("lbl_CloseCount")), Qt::LeftButton);
        QVERIFY(panel.isHidden());
        QVERIFY(!panel.isEnabled());
    }

    void theCaptionStripMovesThePanel()
    {
        QWidget window;
        window.resize(600, 400);
        auto* panel = new WordCountPanel(&window);
        panel->move(50, 50);
        window.show();
        panel->showCounts({});
        auto* strip = panel->findChild<QWidget*>(QStringLiteral("Pic_CountCaption"));
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(20, 5));
        // The move is sent straight to the strip with the left button held, between the press and
        // the release.
        QMouseEvent move(QEvent::MouseMove, QPointF(60, 35), strip->mapToGlobal(QPointF(60, 35)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &move);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(60, 35));
        // Press at (20, 5) and move to (60, 35) is a shift of (40, 30); from (50, 50) that gives
        // (90, 80).
        QCOMPARE(panel->pos(), QPoint(90, 80));
    }
};

QTEST_MAIN(TestWordCountPanel)
#include "test_word_count_panel.moc"
