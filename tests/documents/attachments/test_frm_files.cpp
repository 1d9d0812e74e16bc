/*
 * Drives the files-list form for one document, identified by Code, whose rows sit in the fake
 * repository of AttachmentTestKit. Each test starts with four stored rows under Code and one under
 * another id that must never appear. The tool buttons, looked up by index, add, delete and view,
 * and results are read from the list widget, the repository and the kit's opener.
 */
#include "AttachmentTestKit.h"

#include "documents/attachments/Frm_Files.h"

#include "app/core/LanguageStrings.h"
#include "support/ui/FakeDialogProvider.h"
#include "controls/OskaButton.h"
#include "support/ui/ScriptedPrompter.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QStandardPaths>
#include <QtTest>

using namespace documents;

namespace {
// Document id passed to the form; only rows stored under it are listed.
const QString Code = QStringLiteral("20240305170809");
}

class TestFrmFiles final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AttachmentTestKit> m_kit;
    std::unique_ptr<Frm_Files> m_form;

    QListWidget* files() { return m_form->findChild<QListWidget*>(QStringLiteral("Lt_File")); }
    // Cmd_Tool_0 adds, 1 deletes the checked rows and 2 views, as the tests below use them.
    void tool(int index)
    {
        auto* button = m_form->findChild<controls::OskaButton*>(QStringLiteral("Cmd_Tool_%1").arg(index));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    QStringList names()
    {
        QStringList texts;
        for (int i = 0; i < files()->count(); ++i)
            texts << files()->item(i)->text();
        return texts;
    }
    void check(int index) { files()->item(index)->setCheckState(Qt::Checked); }
    void open()
    {
        m_form = std::make_unique<Frm_Files>(Code, QStringLiteral("Budget 2024"), m_kit->environment());
        m_form->show();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Qt's test mode points standard locations at test-only folders.
        QStandardPaths::setTestModeEnabled(true);
        app::LoadLanguage(QStringLiteral("ENGLISH"));
    }
    void init()
    {
        m_kit = std::make_unique<AttachmentTestKit>();
        for (const char* name : {"one.txt", "two.txt", "three.txt", "four.txt"})
            m_kit->putStored(Code, QLatin1String(name), QByteArray(name));
        // A row under another document id, which the form must not list.
        m_kit->putStored(QStringLiteral("X"), QStringLiteral("not this document"), "x");
        open();
    }
    void cleanup()
    {
        m_form.reset();
        m_kit.reset();
    }

    void listsTheDocumentsRows()
    {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Files List -- Budget 2024"));
        QCOMPARE(names(), (QStringList{"one.txt", "two.txt", "three.txt", "four.txt"}));
        // The tooltip is the name, padding spaces and the size in K with two decimals: two.txt
        // holds 7 bytes, 7/1024 ≈ 0.0068, shown as 0.01K.
        QCOMPARE(files()->item(1)->toolTip(), QStringLiteral("two.txt       File Size:0.01K"));
        QCOMPARE(m_form->findChild<QLabel*>(QStringLiteral("Lab_sta"))->text(), QStringLiteral("Status:"));
    }

    void checkAll()
    {
        auto* all = m_form->findChild<QCheckBox*>(QStringLiteral("Chk_all"));
        // Clicks at x=6 to hit the check box indicator rather than its text; a second click clears
        // every row.
        QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(6, all->height() / 2));
        for (int i = 0; i < files()->count(); ++i)
            QCOMPARE(files()->item(i)->checkState(), Qt::Checked);
        QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(6, all->height() / 2));
        for (int i = 0; i < files()->count(); ++i)
            QCOMPARE(files()->item(i)->checkState(), Qt::Unchecked);
    }

    void deleteChecked()
    {
        // Checks two.txt and four.txt.
        check(1);
        check(3);
        tool(1);
        QCOMPARE(names(), (QStringList{"one.txt", "three.txt"}));
        // Five rows were stored, counting the other document's, so two deletions leave three.
        QCOMPARE(m_kit->repository.rows.size(), 3);
    }

    void addOne()
    {
        FakeDialogProvider dialogs;
        // A 1536-byte file with a non-ASCII name tests both the listed name and the size text.
        const QString path = m_kit->writeFile(QStringLiteral("新文件.txt"), QByteArray(1536, 'n'));
        dialogs.answerFiles(QStringList{path});
        tool(0);
        QCOMPARE(dialogs.fileRequests.value(0).title, app::LS(Str::Dlg_SelectAttachment));
        QCOMPARE(names().last(), QStringLiteral("新文件.txt"));
        // 1536/1024 = 1.5, written with the system locale's decimal point as 1.50K.
        QCOMPARE(files()->item(4)->toolTip(), QStringLiteral("新文件.txt       File Size:") + fileSizeTextFor1536());
        // Stored under the document's own id.
        QCOMPARE(m_kit->repository.rows.last().row.code_id, Code);
    }

    void viewOpensTheLastChecked()
    {
        tool(2); // nothing checked: nothing happens
        QVERIFY(m_kit->opener.opened.isEmpty());
        check(0);
        check(2);
        // With rows 0 and 2 checked, three clicks open only two files, the later row first:
        // three.txt, then one.txt.
        tool(2);
        tool(2);
        tool(2);
        QCOMPARE(m_kit->opener.opened.size(), 2);
        QCOMPARE(m_kit->opener.opened.at(0).toLocalFile(), m_kit->tempFolder() + QStringLiteral("three.txt"));
        QCOMPARE(m_kit->opener.opened.at(1).toLocalFile(), m_kit->tempFolder() + QStringLiteral("one.txt"));
        // The stored bytes are written to the temporary folder before the file is opened.
        QCOMPARE(AttachmentTestKit::readFile(m_kit->tempFolder() + QStringLiteral("three.txt")),
                 QByteArray("three.txt"));
        QCOMPARE(m_form->findChild<QLabel*>(QStringLiteral("Lab_sta"))->text(),
                 QStringLiteral("Status:") + app::LS(Str::Msg_OpenFileDone));
    }

private:
    // Builds the expected size text with the system locale's decimal point, matching what the form
    // shows.
    static QString fileSizeTextFor1536()
    {
        return QStringLiteral("1") + QLocale::system().decimalPoint() + QStringLiteral("50K");
    }
};

QTEST_MAIN(TestFrmFiles)
#include "test_frm_files.moc"
