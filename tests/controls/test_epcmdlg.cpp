/*
 * Checks epCmDlg, a control offering open, save, font, colour, page setup and printer dialogs,
 * against a FakeDialogProvider that queues answers and records each request. Each test creates the
 * fake before the control, calls the Show methods, and inspects both the CmDlgResult returned and
 * the properties left on the control. With no answer queued, a Show call comes back cancelled, and
 * several tests rely on that. The printer test shares the one QPrinter from applicationPrinter(),
 * so it sets what it checks first.
 */
#include "controls/ApplicationPrinter.h"
#include "controls/epCmDlg.h"
#include "support/ui/FakeDialogProvider.h"

#include <QtTest>

using namespace controls;

class TestEpCmDlg final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newInstanceDefaults()
    {
        epCmDlg dialog;
        QCOMPARE(dialog.property("CancelError").toBool(), false);
        QCOMPARE(dialog.property("MultiSelect").toBool(), false);
        QCOMPARE(dialog.property("FilterIndex").toInt(), 1);
        QCOMPARE(dialog.property("FontName").toString(), QStringLiteral("Arial"));
        QCOMPARE(dialog.property("FontSize").toInt(), 10);
        QCOMPARE(dialog.size(), QSize(25, 24));
        QVERIFY(!dialog.hasFileNames());
    }

    void cancelWithoutCancelErrorKeepsEarlierChoice()
    {
        FakeDialogProvider dialogs;
        epCmDlg dialog;
        // Nothing is queued yet, so the fake cancels; with CancelError off, the result carries
        // error number 0 and no file names appear.
        CmDlgResult result = dialog.ShowOpen();
        QVERIFY(result.cancelled());
        QCOMPARE(result.errorNumber, 0);
        QVERIFY(!dialog.hasFileNames());

        dialogs.answerFiles(QStringList{QStringLiteral("/pics/a.jpg")});
        QVERIFY(dialog.ShowOpen().accepted);
        QCOMPARE(dialog.cFileName(), QStringList{QStringLiteral("/pics/a.jpg")});
        QCOMPARE(dialog.cFileTitle(), QStringList{QStringLiteral("a.jpg")});

        // A later cancel keeps the file chosen before it rather than clearing cFileName.
        QVERIFY(dialog.ShowOpen().cancelled());
        QCOMPARE(dialog.cFileName(), QStringList{QStringLiteral("/pics/a.jpg")});
    }

    void cancelErrorIsAResultForEveryDialog()
    {
        FakeDialogProvider dialogs;
        epCmDlg dialog;
        dialog.setCancelError(true);
        // One nullptr answer each goes to ShowPageSetup and ShowPrinter, which take printer
        // answers. The braced list below evaluates its elements left to right, so the six calls
        // run in the order written.
        dialogs.answerPrinter(nullptr);
        dialogs.answerPrinter(nullptr);
        const QList<CmDlgResult> results{dialog.ShowOpen(),  dialog.ShowSave(),      dialog.ShowFont(),
                                         dialog.ShowColor(), dialog.ShowPageSetup(), dialog.ShowPrinter()};
        for (const CmDlgResult& result : results) {
            QVERIFY(result.cancelled());
            QCOMPARE(result.errorNumber, 32755);
            QCOMPARE(result.errorDescription, QStringLiteral("Cancel was selected."));
        }
    }

    void filterAndStartOfTheOpenDialog()
    {
        FakeDialogProvider dialogs;
        epCmDlg dialog;
        dialog.setDialogTitle(QStringLiteral("Select a picture"));
        // The filter is description and pattern pairs separated by bars. FilterIndex counts from
        // 1, so 2 selects the second pair, which reaches the request as "Bitmap (*.bmp)" with the
        // space added.
        dialog.setFilter(QStringLiteral("JPEG (*.jpg)|*.jpg|Bitmap(*.bmp)|*.bmp"));
        dialog.setFilterIndex(2);
        dialog.setInitialDir(QStringLiteral("/pics"));
        dialog.setDefaultFilename(QStringLiteral("start.jpg"));
        dialog.ShowOpen();
        // An empty filter reaches the provider as an empty string. MultiSelect switches the next
        // open request to OpenExistingMany, while the save request stays Save.
        dialog.setFilter(QString());
        dialog.setMultiSelect(true);
        dialog.ShowOpen();
        dialog.ShowSave();

        // fileRequests holds one entry per Show call, in call order: two opens, then one save.
        const FileDialogRequest& open = dialogs.fileRequests.at(0);
        QCOMPARE(open.mode, FileDialogMode::OpenExisting);
        QCOMPARE(open.title, QStringLiteral("Select a picture"));
        QCOMPARE(open.filter, QStringLiteral("JPEG (*.jpg);;Bitmap (*.bmp)"));
        QCOMPARE(open.selectedFilter, QStringLiteral("Bitmap (*.bmp)"));
        QCOMPARE(open.folder, QStringLiteral("/pics"));
        QCOMPARE(open.fileName, QStringLiteral("start.jpg"));
        QCOMPARE(dialogs.fileRequests.at(1).filter, QString());
        QCOMPARE(dialogs.fileRequests.at(1).mode, FileDialogMode::OpenExistingMany);
        QCOMPARE(dialogs.fileRequests.at(2).mode, FileDialogMode::Save);
    }

    void multiSelectFillsBothCollections()
    {
        FakeDialogProvider dialogs;
        epCmDlg dialog;
        dialog.setMultiSelect(true);
        dialogs.answerFiles(QStringList{QStringLiteral("/a.txt"), QStringLiteral("/docs/b.txt")});
        QVERIFY(dialog.ShowOpen().accepted);
        QCOMPARE(dialog.cFileName(), (QStringList{QStringLiteral("/a.txt"), QStringLiteral("/docs/b.txt")}));
        QCOMPARE(dialog.cFileTitle(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    }

    void fontSizeRounding_data()
    {
        QTest::addColumn<int>("tenths");
        QTest::addColumn<int>("points");
        // Halves round to the even neighbour, so 10.5 gives 10 and 11.5 gives 12, while 12.4 and
        // 12.6 round to the nearest point as usual.
        QTest::newRow("10.5") << 105 << 10;
        QTest::newRow("11.5") << 115 << 12;
        QTest::newRow("12.4") << 124 << 12;
        QTest::newRow("12.6") << 126 << 13;
        QTest::newRow("9.5") << 95 << 10;
        QTest::newRow("whole") << 720 << 72;
    }

    void fontSizeRounding()
    {
        QFETCH(int, tenths);
        QFETCH(int, points);
        QCOMPARE(epCmDlg::pointsFromTenths(tenths), points);
    }

    void fontChoiceSetsProperties()
    {
        FakeDialogProvider dialogs;
        epCmDlg dialog;
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSizeF(10.5);
        font.setItalic(true);
        font.setStrikeOut(true);
        dialogs.answerFont(FontChoice{font, QColor(200, 0, 0)});
        QVERIFY(dialog.ShowFont().accepted);
        QCOMPARE(dialog.FontName(), QStringLiteral("DejaVu Serif"));
        // 10.5 points is stored as FontSize 10, the same half-to-even result pointsFromTenths
        // gives for 105 tenths.
        QCOMPARE(dialog.FontSize(), 10);
        QCOMPARE(dialog.FontColor(), QColor(200, 0, 0));
        QVERIFY(dialog.FontItalic());
        QVERIFY(!dialog.FontBold());
        QVERIFY(!dialog.FontUnderline());
        QVERIFY(dialog.FontStrikeThru());
        // Always opens on the same small Arial, whatever the properties hold.
        QCOMPARE(dialogs.initialFonts.at(0).family(), QStringLiteral("Arial"));
        QCOMPARE(dialogs.initialFonts.at(0).pointSizeF(), 9.75);

        font.setPointSizeF(11.5);
        font.setWeight(QFont::Bold);
        font.setItalic(false);
        dialogs.answerFont(FontChoice{font, Qt::black});
        dialog.ShowFont();
        // 11.5 rounds up to 12. The reused font still has strike-out set, while italic was cleared
        // and bold added.
        QCOMPARE(dialog.FontSize(), 12);
        QVERIFY(dialog.FontBold());
        QVERIFY(!dialog.FontItalic());

        // Cancelled: nothing changes.
        QVERIFY(dialog.ShowFont().cancelled());
        QCOMPARE(dialog.FontSize(), 12);
    }

    void colorOffersSixteenWhiteCustomColours()
    {
        FakeDialogProvider dialogs;
        epCmDlg dialog;
        dialogs.answerColor(QColor(10, 20, 30));
        const CmDlgResult chosen = dialog.ShowColor();
        QVERIFY(chosen.accepted);
        QCOMPARE(chosen.color, QColor(10, 20, 30));
        // customColors records the custom colour list passed on each ShowColor call; the first
        // call offered sixteen white entries.
        QCOMPARE(dialogs.customColors.at(0), QList<QColor>(16, QColor(Qt::white)));
        const CmDlgResult cancelled = dialog.ShowColor();
        QVERIFY(cancelled.cancelled());
        // A cancelled colour choice leaves color invalid, and with CancelError off errorNumber
        // stays 0.
        QVERIFY(!cancelled.color.isValid());
        QCOMPARE(cancelled.errorNumber, 0);
    }

    void printerSetupChangesTheApplicationPrinter()
    {
        FakeDialogProvider dialogs;
        epCmDlg dialog;
        QPrinter& printer = applicationPrinter();
        // applicationPrinter() hands out the same printer each time, as the pointer checks below
        // show, so its copy count is reset before the test relies on it.
        printer.setCopyCount(1);
        dialogs.answerPrinter([](QPrinter& p) {
            p.setCopyCount(3);
            p.setPageOrientation(QPageLayout::Landscape);
        });
        QVERIFY(dialog.ShowPrinter().accepted);
        QCOMPARE(dialogs.printers.at(0), &printer);
        QCOMPARE(printer.copyCount(), 3);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);

        dialogs.answerPrinter(nullptr);
        // The nullptr answer cancels, and the printer keeps the copy count of 3 set by the
        // accepted dialog.
        QVERIFY(dialog.ShowPrinter().cancelled());
        QCOMPARE(printer.copyCount(), 3);

        dialogs.answerPrinter([](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::A5)); });
        QVERIFY(dialog.ShowPageSetup().accepted);
        // Index 2 because the cancelled printer dialog was recorded as well; page setup edits the
        // same shared printer.
        QCOMPARE(dialogs.printers.at(2), &printer);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5);
    }
};

QTEST_MAIN(TestEpCmDlg)
#include "test_epcmdlg.moc"
