#include "LibraryWindow.h"
#include "app/DefaultIcons.h"
#include "documents/attachments/FraFile.h"
#include "documents/attachments/core/StoreAttachmentRepository.h"
#include "documents/editor/StoreDocumentRepository.h"
#include "mainwindow/browse/CategoryTreeView.h"
#include "mainwindow/categories/CategoryCommands.h"
#include "mainwindow/categories/CategoryOperations.h"
#include "mainwindow/shell/BrowsePanes.h"
#include "mainwindow/shell/MainMenus.h"
#include "store/Connection.h"
#include "store/CopyRows.h"
#include "store/Library.h"
#include "store/NodeKey.h"
#include "support/library/SampleLibrary.h"
#include "support/library/StoreFixture.h"
#include "support/ui/FakeDialogProvider.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>

using namespace mainwindow;
using controls::MsgAnswer;

namespace {

// The window over a library of a few documents without attachments, with the editor's parts at hand.
struct DocumentWindow : LibraryWindow
{
    QTextEdit* body() const { return child<QTextEdit>("Txt_Content"); }
    QWidget* frame() const { return child("Fra_Code_Content"); }
    bool enabled(const char* item) const { return window->menus().item(QString::fromLatin1(item))->isEnabled(); }

    void type(const QString& text)
    {
        body()->moveCursor(QTextCursor::End);
        QTest::keyClicks(body(), text);
    }
};

QString storedBody(const QString& codeId)
{
    documents::StoreDocumentRepository repository;
    const auto loaded = repository.load(codeId);
    return loaded ? loaded->body : QStringLiteral("<missing>");
}

} // namespace

class TestFrmMainDocuments final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { store::MainConnection::close(); }

    // Open a row, edit, save: the store has the edit, the editor stays, the commands follow the document.
    void openEditSave()
    {
        DocumentWindow w;
        QVERIFY(w.open());
        QVERIFY(!w.enabled("Mnu_Save"));
        QVERIFY(w.frame()->isHidden());

        const QString codeId = w.openRow(1);
        QVERIFY(w.frame()->isVisible());
        // The frame lies over the list, in its place.
        QCOMPARE(w.frame()->x(), w.list()->x());
        QCOMPARE(w.frame()->width(), w.list()->width());
        QVERIFY(w.frame()->height() > 200);
        QCOMPARE(w.child<QLineEdit>("Txt_Title")->text(), w.list()->topLevelItem(1)->text(1));
        for (const char* item : {"Mnu_Save", "Mnu_Delete", "Mnu_Print", "Mnu_Export_Htm"})
            QVERIFY2(w.enabled(item), item);
        QVERIFY(w.window->actEdit());
        QVERIFY(!w.window->openDocument().modifiedMark());

        w.type(QStringLiteral(" edited-here"));
        QVERIFY(w.window->openDocument().modifiedMark());
        w.run("Mnu_Save");
        QVERIFY2(w.asked().isEmpty(), qPrintable(w.asked().join(QLatin1Char('|'))));
        QVERIFY(!w.window->openDocument().modifiedMark());
        QVERIFY(storedBody(codeId).contains(QStringLiteral("edited-here")));
        // The list was refilled under the editor, which stays open on the same document.
        QVERIFY(w.frame()->isVisible());
        QCOMPARE(w.window->openDocument().codeId(), codeId);
        QCOMPARE(w.list()->topLevelItemCount(), 4);
    }

    // A new document starts in the selected category, is saved as a new row and can then take attachments.
    void newDocumentSavedThenAttach()
    {
        DocumentWindow w;
        QVERIFY(w.open());
        FakeDialogProvider dialogs;
        QTreeWidget* tree = w.child<QTreeWidget>("Trv_Code_Class");
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        w.window->ShowCommand();
        w.run("Mnu_New");
        QVERIFY(w.frame()->isVisible());
        QVERIFY(w.window->openDocument().modifiedMark());
        QVERIFY(w.enabled("Mnu_Save"));
        QVERIFY(!w.enabled("Mnu_Delete"));
        QVERIFY(!w.enabled("Mnu_Export_Htm"));
        QCOMPARE(w.child<QComboBox>("Cob_Class")->currentText(), tree->currentItem()->text(0));

        // Attachments wait for the first save.
        QTest::mouseClick(w.child("CMD_File_Add"), Qt::LeftButton);
        QCOMPARE(w.asked(), QStringList{app::LS(Str::Msg_SaveBeforeAttach)});

        w.child<QLineEdit>("Txt_Title")->setText(QStringLiteral("Fresh"));
        w.type(QStringLiteral("a new body"));
        w.child<QComboBox>("Cob_SmallClass")->setCurrentIndex(1);
        w.run("Mnu_Save");
        QCOMPARE(w.asked().size(), 1);
        const QString codeId = w.window->openDocument().codeId();
        QVERIFY(!codeId.isEmpty());
        QVERIFY(storedBody(codeId).contains(QStringLiteral("a new body")));
        // The save refills the selected category's page, the new document on it.
        QVERIFY(!w.list()->findItems(codeId, Qt::MatchExactly, 0).isEmpty());
        QVERIFY(w.enabled("Mnu_Delete"));

        const QString file = w.home.filePath(QStringLiteral("notes.txt"));
        QFile notes(file);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("attached text");
        notes.close();
        dialogs.answerFiles(QStringList{file});
        QAction* store =
            w.child<documents::FraFile>("FraFile")->addMenu()->findChild<QAction*>(QStringLiteral("mnuFileAdd"));
        QVERIFY(store);
        store->trigger();
        QTreeWidget* files = w.child<QTreeWidget>("LVF");
        QCOMPARE(files->topLevelItemCount(), 1);
        QCOMPARE(files->topLevelItem(0)->text(2), QStringLiteral("notes.txt"));
        const auto rows = documents::StoreAttachmentRepository().rowsOf(codeId);
        QVERIFY(rows && rows->size() == 1);
    }

    // Leaving an edited document asks first; No keeps the document and its edits, Yes gives them up.
    void unsavedQuestionWhenLeaving_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("yes");
        for (bool yes : {false, true}) {
            const char* answer = yes ? "yes" : "no";
            QTest::addRow("back to the list, %s", answer) << 0 << yes;
            QTest::addRow("another category, %s", answer) << 1 << yes;
            QTest::addRow("new document, %s", answer) << 2 << yes;
        }
    }
    void unsavedQuestionWhenLeaving()
    {
        QFETCH(int, way);
        QFETCH(bool, yes);
        DocumentWindow w;
        QVERIFY(w.open());
        const QString codeId = w.openRow(0);
        const QString before = storedBody(codeId);
        w.type(QStringLiteral("unsaved"));
        w.prompter.answer(yes ? MsgAnswer::Yes : MsgAnswer::No);

        switch (way) {
        case 0: QTest::mouseClick(w.child("Lbl_Hide"), Qt::LeftButton); break;
        case 1: QCOMPARE(w.window->leaveOpenDocument(), yes); break;
        case 2: w.run("Mnu_New"); break;
        }
        QCOMPARE(w.asked(), QStringList{app::LS(Str::Msg_UnsavedContinue)});
        QCOMPARE(storedBody(codeId), before);
        if (!yes) {
            QVERIFY(w.frame()->isVisible());
            QVERIFY(w.window->openDocument().modifiedMark());
            QCOMPARE(w.window->openDocument().codeId(), codeId);
            QVERIFY(w.body()->toPlainText().contains(QStringLiteral("unsaved")));
            return;
        }
        if (way == 2) {
            // A new document takes the editor's place, itself unsaved from its first moment.
            QVERIFY(w.frame()->isVisible());
            QVERIFY(w.body()->toPlainText().isEmpty());
            QVERIFY(w.window->openDocument().storedMark().isEmpty());
            return;
        }
        QVERIFY(w.frame()->isHidden());
        QVERIFY(!w.window->openDocument().modifiedMark());
        QVERIFY(!w.enabled("Mnu_Save"));
        if (way == 1) {
            QVERIFY(w.window->openDocument().codeId().isEmpty());
            QVERIFY(!w.window->actEdit());
        }
    }

    // The open document's small class is renamed or moved in the tree while it holds unsaved edits: the editor's
    // class combos follow, and Save files the document where its class is now.
    void editorFollowsItsSmallClass_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("renamed") << "rename";
        QTest::newRow("moved by the menu") << "menu";
        QTest::newRow("dragged to another big class") << "drop";
        QTest::newRow("dragged onto a big class with a small class of its name") << "merge";
    }
    void editorFollowsItsSmallClass()
    {
        QFETCH(QString, change);
        DocumentWindow w;
        QDir().mkpath(w.home.filePath(QStringLiteral("data/ico")));
        QVERIFY(app::WriteDefaultIcons(w.home.filePath(QStringLiteral("data/ico"))).ok());
        QVERIFY(w.open());
        const QString codeId = w.openRow(0);
        const auto filed = store::LoadCodeInfo(store::DocumentId(codeId));
        QVERIFY(filed.ok());
        w.type(QStringLiteral(" kept-edit"));

        store::Library& library = store::MainConnection::library();
        CategoryOperations& operations = *w.window->browse().operations();
        QVERIFY(operations.AddClass(w.window.get(), QStringLiteral("Archive"), QStringLiteral("book.ico")));
        const store::ClassId archive = *library.lookupClass(QStringLiteral("Archive")).value();
        // Another big class holds a small class of the same name: the merge joins it.
        store::ClassId other;
        for (const store::ClassInfo& info : store::readClassRows(library).value()) {
            if (info.Class_ID != filed->Class_ID && info.Class_ID != archive) {
                other = info.Class_ID;
                break;
            }
        }
        QVERIFY(library.lookupSmallClass(filed->SmallClass_Name, other).value().has_value());

        const QString key = store::smallClassNodeKey(filed->SmallClass_ID);
        QString bigName = QStringLiteral("Archive");
        QString smallName = filed->SmallClass_Name;
        const store::ClassId target = change == QLatin1String("merge") ? other : archive;
        if (change == QLatin1String("merge"))
            bigName = *library.lookupClassName(other).value();
        w.window->browse().categoryCommands()->setDialogRunner([&](QDialog& dialog, bool) {
            dialog.show();
            if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("Txt_NewName"))) {
                name->setText(QStringLiteral("Renamed 改名"));
                auto* icons = dialog.findChild<QListWidget*>(QStringLiteral("LV_ICO"));
                Q_EMIT icons->itemClicked(icons->findItems(QStringLiteral("note.ico"), Qt::MatchExactly).value(0));
            } else {
                auto* targets = dialog.findChild<QComboBox*>(QStringLiteral("Comb_class"));
                targets->setCurrentIndex(targets->findData(target.value()));
            }
            QWidget* ok = dialog.findChild<QWidget*>(QStringLiteral("Cmd_OK"));
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        });
        w.window->browse().tree().setCurrentItem(w.window->browse().tree().itemForKey(key));
        w.window->ShowCommand();
        if (change == QLatin1String("rename")) {
            bigName = filed->Class_Name;
            smallName = QStringLiteral("Renamed 改名");
            QVERIFY(w.window->commands().run(Command::NodeSmallMod));
        } else if (change == QLatin1String("menu")) {
            QVERIFY(w.window->commands().run(Command::NodeModify));
        } else {
            w.window->browse().categoryCommands()->nodeDropped(key, store::classNodeKey(target));
        }

        QVERIFY(w.frame()->isVisible());
        QCOMPARE(w.child<QComboBox>("Cob_Class")->currentText(), bigName);
        QCOMPARE(w.child<QComboBox>("Cob_SmallClass")->currentText(), smallName);
        const int asked = w.asked().size();
        w.run("Mnu_Save");
        QVERIFY2(w.asked().size() == asked, qPrintable(w.asked().join(QLatin1Char('|'))));
        QVERIFY(!w.window->openDocument().modifiedMark());
        const auto saved = store::LoadCodeInfo(store::DocumentId(codeId));
        QVERIFY(saved.ok());
        QCOMPARE(saved->Class_Name, bigName);
        QCOMPARE(saved->SmallClass_Name, smallName);
        QVERIFY(saved->Code_Content.contains(QStringLiteral("kept-edit")));
    }

    // Deleting the open document removes its row, closes the editor and switches its commands off.
    void deleteTheOpenDocument()
    {
        DocumentWindow w;
        QVERIFY(w.open());
        const QString codeId = w.openRow(2);
        w.prompter.answer(MsgAnswer::Yes);
        w.run("Mnu_Delete");
        QCOMPARE(w.list()->topLevelItemCount(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(w.list()->topLevelItem(i)->text(0) != codeId);
        QVERIFY(w.frame()->isHidden());
        QVERIFY(!w.enabled("Mnu_Save"));
        QCOMPARE(storedBody(codeId), QStringLiteral("<missing>"));
    }

    // After the open document is deleted the keys are on the list, with the focus mark on the row that took the
    // deleted one's place (the one before it at the end): the keys go on from there, and the row is not chosen,
    // so nothing is there for the next delete to take.
    void deleteLeavesTheFocusMarkOnTheNeighbour_data()
    {
        QTest::addColumn<int>("documents");
        QTest::addColumn<int>("opened");
        QTest::addColumn<int>("marked"); // -1: no row left
        QTest::newRow("the first row") << 4 << 0 << 0;
        QTest::newRow("a middle row") << 4 << 1 << 1;
        QTest::newRow("the last row") << 4 << 3 << 2;
        QTest::newRow("the only row") << 1 << 0 << -1;
    }
    void deleteLeavesTheFocusMarkOnTheNeighbour()
    {
        QFETCH(int, documents);
        QFETCH(int, opened);
        QFETCH(int, marked);
        DocumentWindow w;
        QVERIFY(w.open(documents));
        w.window->show();
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QStringList ids;
        for (int i = 0; i < w.list()->topLevelItemCount(); ++i)
            ids << w.list()->topLevelItem(i)->text(0);
        ids.removeAt(opened);
        w.openRow(opened);
        w.prompter.answer(MsgAnswer::Yes);
        w.run("Mnu_Delete");
        QCOMPARE(w.list()->topLevelItemCount(), documents - 1);
        QTRY_VERIFY(w.list()->hasFocus());
        QVERIFY(w.list()->selectedItems().isEmpty());
        QVERIFY(!w.enabled("Mnu_Delete"));
        if (marked < 0) {
            QVERIFY(!w.list()->currentItem());
            return;
        }
        QVERIFY(w.list()->currentItem());
        QCOMPARE(w.list()->currentItem()->text(0), ids.at(marked));
        QTest::keyClick(w.list(), Qt::Key_Down);
        QCOMPARE(w.list()->currentItem()->text(0), ids.at(std::min<int>(marked + 1, ids.size() - 1)));
    }

    // The web-page export holds the unsaved edits and the stored attachments, written beside it; the name
    // typed without an extension gets one.
    void exportWebPage()
    {
        DocumentWindow w;
        QVERIFY(w.open());
        FakeDialogProvider dialogs;
        const QString codeId = w.openRow(0);
        const QString file = w.home.filePath(QStringLiteral("beside.txt"));
        QFile beside(file);
        QVERIFY(beside.open(QIODevice::WriteOnly));
        beside.write("attachment contents");
        beside.close();
        QVERIFY(documents::StoreAttachmentRepository().add(
            {codeId, QStringLiteral("beside.txt"), QStringLiteral("0.02K"), QStringLiteral("2024-05-06 07:08:09"),
             QString(), documents::FileTypeInternal},
            file));
        w.type(QStringLiteral(" not-saved-yet"));

        const QString out = w.home.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        dialogs.answerFiles(QStringList{out + QStringLiteral("/page")});
        w.run("Mnu_Export_Htm");
        QCOMPARE(w.asked(), QStringList{app::LS(Str::Msg_FileExported)});
        QFile page(out + QStringLiteral("/page.htm"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        QVERIFY(html.contains(QStringLiteral("not-saved-yet")));
        QVERIFY(html.contains(QStringLiteral("href=\"beside.txt\"")));
        QFile copy(out + QStringLiteral("/beside.txt"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("attachment contents"));
        // The export leaves the document as it was: still open, still unsaved.
        QVERIFY(w.window->openDocument().modifiedMark());

        // A cancelled dialog does nothing and says nothing.
        dialogs.answerFiles(std::nullopt);
        w.run("Mnu_Export_Mht");
        QCOMPARE(w.asked().size(), 1);
    }

    // A stored body that is one paragraph, a list item with no text, is printed and exported.
    void aBodyOfOneEmptyListItem()
    {
        DocumentWindow w;
        QVERIFY(w.open());
        const QString codeId = w.list()->topLevelItem(0)->text(0);
        QVERIFY(StoreFixture::exec(QStringLiteral("UPDATE Code_Info SET Code_Content = '{\\rtf1\\pard{\\*\\pn"
                                                  "\\pnlvlbody\\pndec}}' WHERE Code_ID = '%1'")
                                       .arg(codeId)));
        QCOMPARE(w.openRow(0), codeId);
        QVERIFY(w.body()->document()->begin().textList());

        FakeDialogProvider dialogs;
        const QString pdf = w.home.filePath(QStringLiteral("printed.pdf"));
        dialogs.answerPrinter([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        });
        w.run("Mnu_Print");
        QVERIFY(QFileInfo(pdf).size() > 0);
        dialogs.answerFiles(QStringList{w.home.filePath(QStringLiteral("page"))});
        w.run("Mnu_Export_Htm");
        QCOMPARE(w.asked(), QStringList{app::LS(Str::Msg_FileExported)});
        QVERIFY(QFileInfo(w.home.filePath(QStringLiteral("page.htm"))).size() > 0);
        QVERIFY(w.body()->document()->begin().textList());
    }

    // The program-file export is offered with a document, on the menu and the ribbon, and changes nothing.
    // This program writes no executables: the export listed with the others says so, from the menu and the ribbon
    // alike, and changes nothing.
    void programFileExportSaysItIsNotAvailable_data()
    {
        QTest::addColumn<bool>("ribbon");
        QTest::newRow("menu") << false;
        QTest::newRow("ribbon") << true;
    }

    void programFileExportSaysItIsNotAvailable()
    {
        QFETCH(bool, ribbon);
        DocumentWindow w;
        QVERIFY(w.open());
        FakeDialogProvider dialogs;
        QVERIFY(!w.enabled("Mnu_Export_Exe"));
        const QString codeId = w.openRow(0);
        QVERIFY(w.enabled("Mnu_Export_Exe"));
        QVERIFY(w.ribbon->button(QStringLiteral("Mnu_Export_Exe")));
        const QString before = storedBody(codeId);
        if (ribbon)
            Q_EMIT w.ribbon->ButtonClick(QStringLiteral("Mnu_Export_Exe"), QString());
        else
            w.run("Mnu_Export_Exe");
        QCOMPARE(w.asked(), QStringList{app::LS(Str::Msg_ExportExeUnavailable)});
        QVERIFY(dialogs.fileRequests.isEmpty());
        QVERIFY(w.frame()->isVisible());
        QVERIFY(!w.window->openDocument().modifiedMark());
        QCOMPARE(storedBody(codeId), before);
    }

    // The library import and export dialogs open modeless from the data menu, one of each however often asked.
    void libraryDialogs_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("import") << "Mnu_D_AddIn"
                                << "Frm_DataBaseAddIn";
        QTest::newRow("export") << "Mnu_D_AddOut"
                                << "Frm_DataExport";
    }
    void libraryDialogs()
    {
        QFETCH(QString, item);
        QFETCH(QString, dialog);
        DocumentWindow w;
        QVERIFY(w.open());
        w.run(qPrintable(item));
        w.run(qPrintable(item));
        const QList<QDialog*> shown = w.window->findChildren<QDialog*>(dialog);
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first()->isVisible());
        QVERIFY(!shown.first()->isModal());
    }
};

QTEST_MAIN(TestFrmMainDocuments)
#include "test_frm_main_documents.moc"
