/*
 * Drives the attachment administration form through its widgets, found by object name, against the
 * fake repository and opener that AttachmentTestKit sets up. Each test starts from three listed
 * attachments over two documents, clicks the find button, and reads back the tree's columns,
 * headers and info label. Sorting is driven by clicking header sections, and opening by
 * double-clicking rows. The interface language is global state, so tests that switch it rely on
 * cleanup to restore English before the next one runs.
 */
#include "AttachmentTestKit.h"

#include "documents/attachments/Frm_File_Admin.h"
#include "documents/attachments/core/AttachmentTexts.h"

#include "app/core/LanguageStrings.h"
#include "controls/OskaButton.h"
#include "support/ui/ScriptedPrompter.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QtTest>

using namespace documents;

class TestFrmFileAdmin final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AttachmentTestKit> m_kit;
    std::unique_ptr<Frm_File_Admin> m_form;

    QTreeWidget* list() { return m_form->findChild<QTreeWidget*>(QStringLiteral("LV")); }
    QString info() { return m_form->findChild<QLabel*>(QStringLiteral("Lab_Info"))->text(); }
    // Fills the key box and clicks find, which runs a fresh search and refills the list.
    void search(const QString& text)
    {
        auto* key = m_form->findChild<QLineEdit*>(QStringLiteral("Txt_key"));
        key->setText(text);
        auto* find = m_form->findChild<controls::OskaButton*>(QStringLiteral("CMD_FIND"));
        QTest::mouseClick(find, Qt::LeftButton, {}, find->rect().center());
    }
    // Returns the texts of one column, top to bottom, in the list's current order; index counts
    // from 0, unlike clickHeader.
    QStringList column(int index)
    {
        QStringList texts;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            texts << list()->topLevelItem(i)->text(index);
        return texts;
    }
    QStringList headers()
    {
        QStringList texts;
        for (int c = 0; c < list()->columnCount(); ++c)
            texts << list()->headerItem()->text(c);
        return texts;
    }
    void clickHeader(int column) // counted from 1
    {
        QHeaderView* header = list()->header();
        // Converts to a 0-based section and clicks 5 pixels inside its left edge, half-way down,
        // so the click lands on that section even when columns are narrow.
        const QPoint at(header->sectionViewportPosition(column - 1) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

private Q_SLOTS:
    void initTestCase() { app::LoadLanguage(QStringLiteral("ENGLISH")); }

    void init()
    {
        m_kit = std::make_unique<AttachmentTestKit>();
        // Maps document ids to the titles that the Title column shows.
        m_kit->repository.titles = {{QStringLiteral("d1"), QStringLiteral("Budget")},
                                    {QStringLiteral("d2"), QStringLiteral("Alpha notes")}};
        m_kit->putStored(QStringLiteral("d1"), QStringLiteral("b.txt"), "bbb");                         // id 1
        m_kit->putLink(QStringLiteral("d2"), QStringLiteral("a.doc"), QStringLiteral("<P>data/a.doc")); // id 2
        m_kit->putStored(QStringLiteral("d2"), QStringLiteral("c.txt"), "c");                           // id 3
        // A row with an empty document id is kept out of every search.
        m_kit->putStored(QString(), QStringLiteral("unsaved.txt"), "u");                                // never listed
        // Built after the rows are stored; nothing is listed until search runs.
        m_form = std::make_unique<Frm_File_Admin>(m_kit->environment());
        m_form->show();
    }
    void cleanup()
    {
        // The form goes first, as it was built from the kit's environment.
        m_form.reset();
        m_kit.reset();
        // Restores English so a test that switched language leaves none of it to the next.
        app::LoadLanguage(QStringLiteral("ENGLISH"));
    }

    void searchLists()
    {
        QCOMPARE(m_form->windowTitle(), app::LS(Str::Cap_Frm_File_Admin));
        QCOMPARE(headers().at(5), QStringLiteral("Title"));
        // An empty key still searches, with the key wrapped in % on both sides, so "" becomes
        // "%%".
        search(QString());
        QCOMPARE(m_kit->repository.lastPattern, QStringLiteral("%%"));
        // Rows come in file-name order (a.doc, b.txt, c.txt), so the row position in column 0
        // reads 1, 2, 3 while the attachment number in column 7 reads 2, 1, 3.
        QCOMPARE(column(0), (QStringList{"1", "2", "3"}));
        // Link rows say External and stored rows Internal; column 3 shows a link's target and a
        // single space for stored rows.
        QCOMPARE(column(1), (QStringList{"External", "Internal", "Internal"}));
        QCOMPARE(column(2), (QStringList{"a.doc", "b.txt", "c.txt"}));
        QCOMPARE(column(3), (QStringList{"<P>data/a.doc", " ", " "}));
        QCOMPARE(column(5), (QStringList{"Alpha notes", "Budget", "Alpha notes"}));
        QCOMPARE(column(7), (QStringList{"2", "1", "3"}));
        // The info label is the done message followed by the row count.
        QCOMPARE(info(), app::LS(Str::Msg_AttachmentSearchDone) + QStringLiteral("3"));

        // The typed text goes into the pattern as it stands, wildcards and apostrophes included.
        search(QStringLiteral("it's_%"));
        // Only the wrapping is added: "it's_%" gives "%it's_%%".
        QCOMPARE(m_kit->repository.lastPattern, QStringLiteral("%it's_%%"));
        // Nothing matches, so the list empties and the count reads 0.
        QCOMPARE(list()->topLevelItemCount(), 0);
        QCOMPARE(info(), app::LS(Str::Msg_AttachmentSearchDone) + QStringLiteral("0"));
    }

    void sortByColumns()
    {
        search(QString());
        // Section 6 is column index 5, the title.
        clickHeader(6); // title, ascending
        QCOMPARE(column(5), (QStringList{"Alpha notes", "Alpha notes", "Budget"}));
        QCOMPARE(headers().at(5), QStringLiteral("Title △"));
        clickHeader(6);
        QCOMPARE(column(5), (QStringList{"Budget", "Alpha notes", "Alpha notes"}));
        QCOMPARE(headers().at(5), QStringLiteral("Title ▽"));
        // Another column keeps the direction; the title loses its mark.
        clickHeader(8);
        // Column 8 starts in the direction the title left, descending, so the numbers run 3, 2, 1.
        QCOMPARE(column(7), (QStringList{"3", "2", "1"}));
        QCOMPARE(headers().at(7), QStringLiteral("Attachment Number ▽"));
        QCOMPARE(headers().at(5), QStringLiteral("Title"));
        // A new search fills in file-name order again and leaves the headers as they are.
        search(QString());
        QCOMPARE(column(2), (QStringList{"a.doc", "b.txt", "c.txt"}));
        QCOMPARE(headers().at(7), QStringLiteral("Attachment Number ▽"));
        // Numbers sort as text: 10 before 9.
        for (int i = 0; i < 7; ++i)
            m_kit->putStored(QStringLiteral("d1"), QStringLiteral("x%1").arg(i), "x");
        // The seven new rows take numbers up to 11, so ascending text order puts 10 and 11 between
        // 1 and 2.
        search(QString());
        clickHeader(8); // was descending: now ascending
        QCOMPARE(column(7).mid(0, 4), (QStringList{"1", "10", "11", "2"}));
    }

    void openByDoubleClick()
    {
        // Records any message the form shows instead of displaying it.
        ScriptedPrompter prompter;
        // Creates an empty file where the link points, so the first open finds its target.
        QFile linked(m_kit->appPath() + QStringLiteral("data/a.doc"));
        QVERIFY(linked.open(QIODevice::WriteOnly));
        linked.close();
        search(QString());
        // Each double-click is preceded by a single click that selects the row; the item rect is
        // read again after that click.
        auto doubleClick = [this](int row) {
            QTreeWidgetItem* item = list()->topLevelItem(row);
            const QPoint at = list()->visualItemRect(item).center();
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(item).center());
        };
        doubleClick(1); // stored b.txt: written to the temporary folder and opened from there
        doubleClick(0); // link under the program folder
        // Both opens go through the fake opener: the stored file from its temporary copy, the link
        // in place.
        QCOMPARE(m_kit->opener.opened.size(), 2);
        QCOMPARE(m_kit->opener.opened.at(0).toLocalFile(), m_kit->tempFolder() + QStringLiteral("b.txt"));
        QCOMPARE(AttachmentTestKit::readFile(m_kit->tempFolder() + QStringLiteral("b.txt")), QByteArray("bbb"));
        QCOMPARE(m_kit->opener.opened.at(1).toLocalFile(), m_kit->appPath() + QStringLiteral("data/a.doc"));
        // No prompt appears while both files exist.
        QVERIFY(prompter.messages().isEmpty());

        // A linked file removed since is said to be gone, by its path.
        QFile::remove(m_kit->appPath() + QStringLiteral("data/a.doc"));
        doubleClick(0);
        QCOMPARE(prompter.messages().size(), 1);
        // The message names the missing file by its full path in native separators.
        QCOMPARE(prompter.messages().first().text,
                 app::LS(Str::Msg_LinkTargetMissing)
                     .arg(QDir::toNativeSeparators(m_kit->appPath() + QStringLiteral("data/a.doc"))));
    }

    // All eight columns show side by side, each header whole even with its sort mark, and the short values
    // (kind, size, date, number) whole; a list long enough to scroll down still needs no sideways scrolling.
    void everyColumnShows_data()
    {
        // Each row loads a language before the form is built, so its headers and values come out
        // in that language.
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "ENGLISH";
        QTest::newRow("Chinese") << "GB2312";
    }
    void everyColumnShows()
    {
        QFETCH(QString, language);
        app::LoadLanguage(language);
        // Thirty extra rows make the list taller than its view, so the vertical scroll bar
        // appears.
        for (int i = 0; i < 30; ++i)
            m_kit->putStored(QStringLiteral("d1"), QStringLiteral("n%1.txt").arg(i), "n");
        // Rebuilt after LoadLanguage, because the form from init was built in English.
        m_form = std::make_unique<Frm_File_Admin>(m_kit->environment());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        search(QString());
        // Sorts by title so that column 5 carries its △ mark while widths are measured.
        clickHeader(6);
        // Waits until layout shows the vertical bar; only then is the horizontal range checked.
        QTRY_VERIFY(list()->verticalScrollBar()->isVisible());
        // A maximum of 0 means all columns fit without sideways scrolling.
        QCOMPARE(list()->horizontalScrollBar()->maximum(), 0);
        QVERIFY(m_form->width() <= 1000);

        const QFontMetrics metrics(list()->font());
        // Header margin on both sides of the text.
        const int margins = 2 * list()->style()->pixelMetric(QStyle::PM_HeaderMargin);
        for (int c = 0; c < list()->columnCount(); ++c) {
            // Every header is measured with a sort mark: the title already has one, and the others
            // get " △" appended.
            QStringList texts{headers().at(c) + (headers().at(c).endsWith(QStringLiteral("△")) ? "" : " △")};
            // Kind, size, date and number values are also measured, each of which must fit whole.
            if (c == 1 || c == 4 || c == 6 || c == 7)
                texts << column(c);
            for (const QString& text : std::as_const(texts))
                QVERIFY2(metrics.horizontalAdvance(text) + margins <= list()->columnWidth(c),
                         qPrintable(QStringLiteral("column %1: %2").arg(c).arg(text)));
        }
    }

    // The dates are written the interface language's way, whatever the system's locale.
    void datesInTheInterfaceLanguage()
    {
        // Under the Chinese interface, dates come out as year/month/day with slashes and without
        // zero padding of month or day.
        app::LoadLanguage(QStringLiteral("GB2312"));
        search(QString());
        QCOMPARE(column(6), QStringList(3, QStringLiteral("2024/3/5 17:08:09")));

        app::LoadLanguage(QStringLiteral("ENGLISH"));
        search(QString());
        // Loading English leaves the default QLocale English, so fileDateText under that locale
        // gives the expected text; all three rows share one stored time.
        QCOMPARE(QLocale().language(), QLocale::English);
        QCOMPARE(column(6), QStringList(3, fileDateText(QStringLiteral("2024-03-05 17:08:09"))));
    }
};

QTEST_MAIN(TestFrmFileAdmin)
#include "test_frm_file_admin.moc"
