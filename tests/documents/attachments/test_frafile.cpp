/*
 * Drives the FraFile attachment panel through its buttons, its add menu, its list and direct slot
 * calls. An AttachmentTestKit supplies a fake repository, a fake opener and the folders, while
 * scripted prompters and dialog providers answer every question. Each test gets a new kit, a
 * TestHost carrying the code id and a permission flag, and a shown panel built over both. Rows are
 * put into the kit's repository, and ShowFileInfo refills the list from them. Checks cover widget
 * names and captions in both languages, the list columns, adding, deleting, exporting and opening
 * stored files and links, and the close label.
 */
#include "AttachmentTestKit.h"

#include "documents/attachments/FraFile.h"
#include "documents/attachments/core/AttachmentTexts.h"

#include "app/core/LanguageStrings.h"
#include "controls/OskaButton.h"
#include "support/ui/FakeDialogProvider.h"
#include "support/ui/ScriptedPrompter.h"

#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeWidget>
#include <QtTest>

using namespace documents;
using controls::MsgAnswer;

namespace {
// Code id of the host record; rows put under any other code must not appear in the list.
const QString Code = QStringLiteral("20240305170809");
}

class TestFraFile final : public QObject
{
    Q_OBJECT

private:
    // The kit, the host and the panel are rebuilt in init, and the panel is constructed from the
    // host and the kit's environment.
    std::unique_ptr<AttachmentTestKit> m_kit;
    TestHost m_host;
    std::unique_ptr<FraFile> m_panel;

    // The attachment list is found by its object name.
    QTreeWidget* list() { return m_panel->findChild<QTreeWidget*>(QStringLiteral("LVF")); }
    // A missing button fails the test through QVERIFY; otherwise the click lands on the button's
    // centre, as a user's would.
    void click(const char* button)
    {
        auto* b = m_panel->findChild<controls::OskaButton*>(QLatin1String(button));
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    // Each row becomes the text of every column in order, so whole rows compare as string lists.
    QList<QStringList> shown()
    {
        QList<QStringList> rows;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            QStringList texts;
            for (int c = 0; c < list()->columnCount(); ++c)
                texts << list()->topLevelItem(i)->text(c);
            rows << texts;
        }
        return rows;
    }
    void select(int index) { list()->setCurrentItem(list()->topLevelItem(index)); }
    // Menu actions are found by object name under the panel's add menu.
    QAction* menuItem(const char* name) { return m_panel->addMenu()->findChild<QAction*>(QLatin1String(name)); }
    QStringList messageTexts(const ScriptedPrompter& prompter)
    {
        QStringList texts;
        for (const auto& m : prompter.messages())
            texts << m.text;
        return texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode makes the writable standard locations resolve to test folders instead of the
        // user's real ones.
        QStandardPaths::setTestModeEnabled(true);
        // Expected texts below are English unless a test loads another language.
        app::LoadLanguage(QStringLiteral("ENGLISH"));
    }

    void init()
    {
        m_kit = std::make_unique<AttachmentTestKit>();
        // The host is reset to a default TestHost before the code id is set, so no flag from an
        // earlier test's host carries over.
        m_host = TestHost();
        m_host.codeId = Code;
        m_panel = std::make_unique<FraFile>(m_host, m_kit->environment());
        // The panel is shown at 700 by 120, and captionsShowWhole measures its buttons and columns
        // at this size.
        m_panel->resize(700, 120);
        m_panel->show();
    }
    void cleanup()
    {
        // The panel is destroyed before the kit whose environment it was built from. English is
        // reloaded because several tests switch language.
        m_panel.reset();
        m_kit.reset();
        app::LoadLanguage(QStringLiteral("ENGLISH"));
    }

    void namesAndCaptions()
    {
        for (const char* name :
             {"LVF", "CMD_File_Open", "CMD_File_Add", "CMD_File_Del", "CMD_File_Export", "Lab_Close_File"})
            QVERIFY2(m_panel->findChild<QWidget*>(QLatin1String(name)), name);
        QCOMPARE(m_panel->title(), QStringLiteral("Attachment List"));
        QCOMPARE(list()->headerItem()->text(6), QStringLiteral("Attachment Number"));
        QStringList items;
        for (QAction* action : m_panel->addMenu()->actions())
            items << action->objectName();
        // The add menu holds its actions in this order.
        QCOMPARE(items, (QStringList{"mnuFileAdd", "mnu_100", "Mnu_Out_Files", "Mnu_Out_Direct", "Mnu_Out_Web"}));
        app::LoadLanguage(QStringLiteral("GB2312"));
        // Loading another language retitles the panel that already exists, without rebuilding it.
        QCOMPARE(m_panel->title(), QStringLiteral("附件列表"));
    }

    // Each column header and each button caption shows whole in both languages (a caption clear of the button's
    // rim by a few pixels on each side).
    void captionsShowWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "ENGLISH";
        QTest::newRow("Chinese") << "GB2312";
    }
    void captionsShowWhole()
    {
        QFETCH(QString, language);
        app::LoadLanguage(language);
        for (const char* name : {"CMD_File_Open", "CMD_File_Add", "CMD_File_Del", "CMD_File_Export"}) {
            auto* button = m_panel->findChild<controls::OskaButton*>(QLatin1String(name));
            const int caption = QFontMetrics(button->font()).horizontalAdvance(button->Caption());
            // Adding 8 pixels leaves 4 on each side of the caption inside the button. The failure
            // message gives the name, the caption, the caption width and the button width.
            QVERIFY2(caption + 8 <= button->width(), qPrintable(QStringLiteral("%1 \"%2\": %3 in %4")
                                                                    .arg(name, button->Caption())
                                                                    .arg(caption)
                                                                    .arg(button->width())));
            // Each button must also end inside the panel's width.
            QVERIFY(button->geometry().right() < m_panel->width());
        }
        const QFontMetrics metrics(list()->font());
        // A header needs its text width plus the style's header margin on both sides.
        const int margins = 2 * list()->style()->pixelMetric(QStyle::PM_HeaderMargin);
        for (int c = 0; c < list()->columnCount(); ++c) {
            const QString header = list()->headerItem()->text(c);
            QVERIFY2(metrics.horizontalAdvance(header) + margins <= list()->columnWidth(c), qPrintable(header));
        }
        // A pane as wide as a maximised window's shows every column: the name and path columns make room.
        m_panel->resize(1000, 120);
        // A maximum of zero on the horizontal scroll bar means no column runs past the view.
        QCOMPARE(list()->horizontalScrollBar()->maximum(), 0);
    }

    void listColumns()
    {
        const qint64 stored = m_kit->putStored(Code, QStringLiteral("a.txt"), "a");
        const qint64 link = m_kit->putLink(Code, QStringLiteral("b.doc"), QStringLiteral("<P>data/b.doc"));
        // A link put with std::nullopt as its last argument still shows as External, but with a
        // blank path column.
        const qint64 untyped = m_kit->putLink(Code, QStringLiteral("c"), QStringLiteral("/c"), std::nullopt);
        // Puts a row under another code, which the list must leave out.
        m_kit->putStored(QStringLiteral("other"), QStringLiteral("not ours"), "x");
        m_panel->ShowFileInfo();
        const QString date = fileDateText(QStringLiteral("2024-03-05 17:08:09"));
        // The columns are: 1-based position, kind word, name, path (a single space for a stored
        // file), size text, date text and file id.
        QCOMPARE(shown(),
                 (QList<QStringList>{{"1", "Internal", "a.txt", " ", "0.01K", date, QString::number(stored)},
                                     {"2", "External", "b.doc", "<P>data/b.doc", "0.00K", date, QString::number(link)},
                                     {"3", "External", "c", " ", "0.00K", date, QString::number(untyped)}}));

        // A language switch changes the word and the date shown; the kind is the row's, not the word, and the
        // stored file still opens as one.
        app::LoadLanguage(QStringLiteral("GB2312"));
        QCOMPARE(list()->topLevelItem(0)->text(1), app::LS(Str::Str_Internal));
        QCOMPARE(list()->topLevelItem(1)->text(1), app::LS(Str::Str_External));
        QCOMPARE(list()->topLevelItem(0)->text(5), fileDateText(QStringLiteral("2024-03-05 17:08:09")));
        // The Chinese date text must differ from the English one.
        QVERIFY(list()->topLevelItem(0)->text(5) != date);
        select(0);
        ScriptedPrompter prompter;
        m_panel->CMD_File_Open_Click();
        QCOMPARE(m_kit->opener.edited.size(), 1);
        // After its kind word changed, the stored row still goes to an edit of a copy, not a plain
        // open.
        QVERIFY(m_kit->opener.opened.isEmpty());
    }

    void addNeedsAFirstSave()
    {
        ScriptedPrompter prompter;
        // While the host refuses, adding asks for a first save and the add menu stays hidden.
        m_host.allowed = false;
        click("CMD_File_Add");
        QCOMPARE(messageTexts(prompter), QStringList{app::LS(Str::Msg_SaveBeforeAttach)});
        QVERIFY(!m_panel->addMenu()->isVisible());

        m_host.allowed = true;
        click("CMD_File_Add");
        QCOMPARE(prompter.messages().size(), 1);
        // Once the host allows it, the menu pops up without a new message, and QTRY_VERIFY waits
        // for it to become visible.
        QTRY_VERIFY(m_panel->addMenu()->isVisible());
        // The menu is hidden again so no popup is left open at cleanup.
        m_panel->addMenu()->hide();
    }

    void storeFiles()
    {
        FakeDialogProvider dialogs;
        ScriptedPrompter prompter;
        const QString a = m_kit->writeFile(QStringLiteral("a.txt"), "aaa");
        const QString b = m_kit->writeFile(QStringLiteral("说明.txt"), "bbb");
        // The fake dialog answers the next file request with both paths.
        dialogs.answerFiles(QStringList{a, b});
        menuItem("mnuFileAdd")->trigger();
        QCOMPARE(dialogs.fileRequests.value(0).title, app::LS(Str::Dlg_SelectFileCopy));
        QCOMPARE(list()->topLevelItemCount(), 2);
        // Rows are appended in the order the files were chosen, and a non-ASCII name keeps its
        // text.
        QCOMPARE(list()->topLevelItem(1)->text(2), QStringLiteral("说明.txt"));
        QCOMPARE(list()->topLevelItem(1)->text(1), QStringLiteral("Internal"));

        // A missing file ends the command with its path; the files before it are stored, the list not refilled.
        const QString gone = m_kit->dir.path() + QStringLiteral("/gone.txt");
        // a comes first, so it is stored before gone stops the command.
        dialogs.answerFiles(QStringList{a, gone});
        menuItem("mnuFileAdd")->trigger();
        QCOMPARE(messageTexts(prompter), QStringList{gone + app::LS(Str::Msg_PathNotExist)});
        // Three rows: two from the first add, plus a from this one.
        QCOMPARE(m_kit->repository.rows.size(), 3);
        // The list still shows two rows, because it is not refilled after the missing file.
        QCOMPARE(list()->topLevelItemCount(), 2);

        // A refused row is reported, not passed over.
        m_kit->repository.failWrites = true;
        // From here the fake repository refuses writes, and the refusal must appear as the
        // open-failed message.
        dialogs.answerFiles(QStringList{a});
        menuItem("mnuFileAdd")->trigger();
        QCOMPARE(messageTexts(prompter).last(), app::LS(Str::Msg_OpenFileFailed));
    }

    void addLinks()
    {
        FakeDialogProvider dialogs;
        ScriptedPrompter prompter;
        const QString inside = m_kit->appPath() + QStringLiteral("data/in.txt");
        // Creating the file under the program folder's data folder makes the chosen file a <P>
        // link.
        QFile(inside).open(QIODevice::WriteOnly);
        dialogs.answerFiles(QStringList{inside});
        menuItem("Mnu_Out_Files")->trigger();
        QCOMPARE(dialogs.fileRequests.value(0).title, app::LS(Str::Dlg_SelectFiles));

        // Choosing a folder path makes a folder link.
        dialogs.answerFiles(QStringList{m_kit->dir.path()});
        menuItem("Mnu_Out_Direct")->trigger();

        prompter.answerInput(QStringLiteral("http://example.com/ravelo/"));
        menuItem("Mnu_Out_Web")->trigger();
        QCOMPARE(prompter.inputPrompts(), QStringList{app::LS(Str::Msg_InputUrlExample)});
        // A cancelled URL prompt adds nothing, so three rows remain.
        prompter.answerInput(std::nullopt); // cancelled: nothing added
        menuItem("Mnu_Out_Web")->trigger();

        const QString folder = m_kit->dir.path() + QLatin1Char('/');
        QCOMPARE(shown().size(), 3);
        QCOMPARE(shown().at(0).mid(1, 3), (QStringList{"External", "in.txt", "<P>data/in.txt"}));
        // The folder link's name is the folder with its closing separator, and its path adds <F>
        // in front.
        QCOMPARE(shown().at(1).mid(1, 3), (QStringList{"External", folder, "<F>" + folder}));
        QCOMPARE(shown().at(2).mid(1, 3),
                 (QStringList{"External", "http://example.com/ravelo/", "<W>http://example.com/ravelo/"}));
    }

    void deleteRows()
    {
        ScriptedPrompter prompter;
        for (const char* name : {"one", "two", "three"})
            m_kit->putStored(Code, QLatin1String(name), "x");
        m_panel->ShowFileInfo();

        select(1);
        prompter.answer(MsgAnswer::No);
        // Answering No to the confirmation keeps all three rows.
        click("CMD_File_Del");
        QCOMPARE(m_kit->repository.rows.size(), 3);

        // Answering Yes removes the selected second row.
        prompter.answer(MsgAnswer::Yes);
        click("CMD_File_Del");
        QCOMPARE(prompter.messages().last().text, app::LS(Str::Msg_ConfirmDeleteAttachment));
        QCOMPARE(prompter.messages().last().icon, controls::MsgIcon::Question);
        // Enter keeps the attachment.
        QCOMPARE(prompter.messages().last().defaultAnswer, MsgAnswer::No);
        QCOMPARE(shown().size(), 2);
        QCOMPARE(shown().at(0).mid(0, 3), (QStringList{"1", "Internal", "one"}));
        // The remaining rows are renumbered 1 and 2.
        QCOMPARE(shown().at(1).mid(0, 3), (QStringList{"2", "Internal", "three"}));

        // Nothing selected: the button is off, nothing is asked or removed.
        QVERIFY(!m_panel->findChild<QWidget*>(QStringLiteral("CMD_File_Del"))->isEnabled());
        select(0);
        QVERIFY(m_panel->findChild<QWidget*>(QStringLiteral("CMD_File_Del"))->isEnabled());
        // Clearing the selection turns the delete button off again.
        list()->clearSelection();
        QVERIFY(!m_panel->findChild<QWidget*>(QStringLiteral("CMD_File_Del"))->isEnabled());
        click("CMD_File_Del");
        // Neither a click on the disabled button nor a direct call to the slot asks or deletes
        // anything: two rows stay, and only the two earlier confirmations were shown.
        m_panel->CMD_File_Del_Click();
        QCOMPARE(m_kit->repository.rows.size(), 2);
        QCOMPARE(prompter.messages().size(), 2);
    }

    void exportStored()
    {
        FakeDialogProvider dialogs;
        ScriptedPrompter prompter;
        m_kit->putStored(Code, QStringLiteral("notes.docx"), "stored bytes");
        m_panel->ShowFileInfo();
        select(0);

        // With no file chosen, the export ends without a message.
        dialogs.answerFiles(std::nullopt); // cancelled: nothing shown
        click("CMD_File_Export");
        QVERIFY(prompter.messages().isEmpty());
        const auto request = dialogs.fileRequests.value(0);
        QCOMPARE(request.mode, controls::FileDialogMode::Save);
        QCOMPARE(request.title, app::LS(Str::Dlg_SaveAs));
        // The save dialog starts in the program folder.
        QCOMPARE(request.folder, m_kit->appPath());
        // The filter names the last three characters of the name.
        QVERIFY2(request.filter.startsWith(QStringLiteral("File (*.ocx);;All Files")), qPrintable(request.filter));

        const QString target = m_kit->dir.path() + QStringLiteral("/out.docx");
        dialogs.answerFiles(QStringList{target});
        click("CMD_File_Export");
        // The chosen file receives the stored bytes, followed by a single done message.
        QCOMPARE(AttachmentTestKit::readFile(target), QByteArray("stored bytes"));
        QCOMPARE(messageTexts(prompter), QStringList{app::LS(Str::Msg_AttachmentExported)});

        // A write that fails is reported and never called done.
        dialogs.answerFiles(QStringList{m_kit->dir.path() + QStringLiteral("/no/such/folder/out.docx")});
        click("CMD_File_Export");
        // A target inside a missing folder fails with the open-failed message.
        QCOMPARE(messageTexts(prompter).last(), app::LS(Str::Msg_OpenFileFailed));
        // The done message was shown only once, for the earlier successful export.
        QCOMPARE(messageTexts(prompter).count(app::LS(Str::Msg_AttachmentExported)), 1);
    }

    void exportLinks()
    {
        FakeDialogProvider dialogs;
        ScriptedPrompter prompter;
        QFile linked(m_kit->appPath() + QStringLiteral("data/linked.txt"));
        QVERIFY(linked.open(QIODevice::WriteOnly));
        linked.write("linked bytes");
        linked.close();
        // One link to the file under the program folder, and one folder link to the program folder
        // itself.
        m_kit->putLink(Code, QStringLiteral("linked.txt"), QStringLiteral("<P>data/linked.txt"));
        m_kit->putLink(Code, m_kit->appPath(), QStringLiteral("<F>") + m_kit->appPath());
        m_panel->ShowFileInfo();
        const QString target = m_kit->dir.path() + QStringLiteral("/copy.txt");

        select(0);
        prompter.answer(MsgAnswer::No);
        // Exporting a link first asks a question, and No ends the export before any file dialog
        // opens.
        click("CMD_File_Export");
        QVERIFY(dialogs.fileRequests.isEmpty());

        prompter.answer(MsgAnswer::Yes);
        dialogs.answerFiles(QStringList{target});
        click("CMD_File_Export");
        // Yes leads to the save dialog, and the linked file's bytes are copied to the target.
        QCOMPARE(AttachmentTestKit::readFile(target), QByteArray("linked bytes"));
        QCOMPARE(messageTexts(prompter).last(), app::LS(Str::Msg_AttachmentExported));

        // A folder is not a file to copy: reported, not called done.
        select(1);
        // The second row, a folder link, gets the same Yes and a target to save to.
        prompter.answer(MsgAnswer::Yes);
        dialogs.answerFiles(QStringList{target + QStringLiteral("2")});
        click("CMD_File_Export");
        QCOMPARE(messageTexts(prompter).last(), app::LS(Str::Msg_OpenFileFailed));
        // No file is created for the folder link.
        QVERIFY(!QFile::exists(target + QStringLiteral("2")));
    }

    // Opening a stored file: the copy is edited (by the fake desktop) and the change is detected.
    void openStored_data()
    {
        QTest::addColumn<int>("edit"); // 0 none, 1 change, 2 delete, 3 no program
        // 0 leaves the prompter without a scripted answer; any other value is cast to MsgAnswer.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("replaced");
        const QString changed = QStringLiteral("the file have been modified,need to update?");
        QTest::newRow("unchanged: nothing asked") << 0 << 0 << QStringList{} << false;
        QTest::newRow("changed, kept") << 1 << int(MsgAnswer::No) << QStringList{changed} << false;
        // Updating adds a second message after the question.
        QTest::newRow("changed, updated") << 1 << int(MsgAnswer::Yes) << QStringList{changed, "updated.."} << true;
        QTest::newRow("deleted meanwhile") << 2 << 0 << QStringList{"OPENFAILED"} << false;
        // The message starts with the stored file's name.
        QTest::newRow("no program") << 3 << 0
                                    << QStringList{"report.txt could not be opened: no program on this computer could "
                                                   "open it."}
                                    << false;
    }
    void openStored()
    {
        QFETCH(int, edit);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, replaced);
        // The expected open-failed text comes from the loaded language strings, so the OPENFAILED
        // marker in the data is replaced with it here.
        messages.replaceInStrings(QStringLiteral("OPENFAILED"), app::LS(Str::Msg_OpenFileFailed));
        ScriptedPrompter prompter;
        if (answer)
            prompter.answer(MsgAnswer(answer));
        const qint64 id = m_kit->putStored(Code, QStringLiteral("report.txt"), "original");
        m_panel->ShowFileInfo();
        // Edit 3 makes the fake opener unable to open anything.
        m_kit->opener.canOpen = edit != 3;
        // Runs while the copy is open: edit 1 overwrites the copy, edit 2 deletes it, and any
        // other value leaves it alone.
        m_kit->opener.whileOpen = [edit](const QString& path) {
            if (edit == 1) {
                QFile file(path);
                file.open(QIODevice::WriteOnly | QIODevice::Truncate);
                file.write("edited!");
            } else if (edit == 2) {
                QFile::remove(path);
            }
        };
        const QPoint at = list()->visualItemRect(list()->topLevelItem(0)).center();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        // The click selects the first row, and the double-click on it opens it.
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);

        // The opener edits the copy extracted into the kit's temporary folder under the stored
        // name.
        QCOMPARE(m_kit->opener.edited, QStringList{m_kit->tempFolder() + QStringLiteral("report.txt")});
        QCOMPARE(messageTexts(prompter), messages);
        // One row remains in every case, because an update replaces the row rather than adding
        // one.
        QCOMPARE(m_kit->repository.rows.size(), 1);
        const auto& row = m_kit->repository.rows.first();
        QCOMPARE(row.row.file_id != id, replaced);
        QCOMPARE(row.contents, replaced ? QByteArray("edited!") : QByteArray("original"));
        if (replaced) {
            QCOMPARE(row.row.code_id, Code);
            // The list shows the replaced row's new file id.
            QCOMPARE(list()->topLevelItem(0)->text(6), QString::number(row.row.file_id));
        }
    }

    void openLinks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("opened"); // "" when refused with a message
        QTest::addColumn<QString>("gone");   // the path said to be gone, "" for the open-failed message
        QTest::newRow("web") << "<W>https://example.com/a"
                             << "https://example.com/a"
                             << "https://example.com/a"
                             << "";
        // A row named with a non-web-scheme address is refused with the open-failed message.
        QTest::newRow("other scheme") << "<W>x"
                                      << "javascript:alert(1)"
                                      << ""
                                      << "";
        QTest::newRow("file under the program folder") << "<P>data/l.txt"
                                                       << "l.txt"
                                                       << "APP/data/l.txt"
                                                       << "";
        QTest::newRow("folder") << "<F>APP/data/"
                                << "APP/data/"
                                << "APP/data/"
                                << "";
        // A missing target is reported with its path, not with the open-failed text.
        QTest::newRow("missing file") << "/no/such/file.txt"
                                      << "file.txt"
                                      << ""
                                      << "/no/such/file.txt";
        QTest::newRow("missing folder") << "<F>APP/gone/"
                                        << "APP/gone/"
                                        << ""
                                        << "APP/gone/";
    }
    void openLinks()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, opened);
        QFETCH(QString, gone);
        // Every APP/ in the four strings is replaced by the kit's program folder path.
        for (QString* text : {&path, &name, &opened, &gone})
            text->replace(QLatin1String("APP/"), m_kit->appPath());
        // An empty data/l.txt under the program folder gives the <P> row an existing target.
        QFile file(m_kit->appPath() + QStringLiteral("data/l.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ScriptedPrompter prompter;
        m_kit->putLink(Code, name, path);
        m_panel->ShowFileInfo();
        select(0);
        click("CMD_File_Open");
        // Links are opened directly, never edited as copies.
        QVERIFY(m_kit->opener.edited.isEmpty());
        if (opened.isEmpty()) {
            QVERIFY(m_kit->opener.opened.isEmpty());
            // A gone target is named in native separators; otherwise the open-failed text is
            // expected.
            const QString said = gone.isEmpty()
                                     ? app::LS(Str::Msg_OpenFileFailed)
                                     : app::LS(Str::Msg_LinkTargetMissing).arg(QDir::toNativeSeparators(gone));
            QCOMPARE(messageTexts(prompter), QStringList{said});
            return;
        }
        QCOMPARE(m_kit->opener.opened.size(), 1);
        const QUrl url = m_kit->opener.opened.first();
        // Local files compare by their local path, and anything else by its URL text.
        QCOMPARE(url.isLocalFile() ? url.toLocalFile() : url.toString(), opened);
        QVERIFY(prompter.messages().isEmpty());
    }

    void nothingSelected()
    {
        ScriptedPrompter prompter;
        FakeDialogProvider dialogs;
        // With no row selected, open and export ask nothing, show no dialog and open nothing.
        click("CMD_File_Open");
        click("CMD_File_Export");
        QVERIFY(prompter.messages().isEmpty());
        QVERIFY(dialogs.fileRequests.isEmpty());
        QVERIFY(m_kit->opener.opened.isEmpty() && m_kit->opener.edited.isEmpty());
    }

    void closeLabel()
    {
        QSignalSpy closed(m_panel.get(), &FraFile::closeRequested);
        auto* label = m_panel->findChild<QLabel*>(QStringLiteral("Lab_Close_File"));
        // A click on the close label must emit closeRequested exactly once.
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        QCOMPARE(closed.count(), 1);
    }
};

QTEST_MAIN(TestFraFile)
#include "test_frafile.moc"
