/*
 * Drives the category commands through whole user actions against a fixture library. These are
 * adding, renaming, deleting and moving big and small classes, loading a broken tree, dropping
 * foreign data, and the node popup menu. Each test builds a fresh home and library, a
 * CategoryWindow over it and a ScriptedPrompter that records the messages shown. Dialogs are
 * answered by the window's script while shown. Results are checked through the messages asked,
 * through treeAgainstDatabase, and through SQL counts or whole-database dumps where nothing may
 * change.
 */
#include "mainwindow/categories/CategoryTestKit.h"

#include "app/core/Language.h"
#include "app/core/LanguageStrings.h"
#include "controls/LongJobDialog.h"
#include "controls/OskaButton.h"
#include "mainwindow/categories/Frm_Menu.h"
#include "mainwindow/categories/Frm_ReName.h"
#include "mainwindow/categories/Frm_icon.h"
#include "mainwindow/categories/core/DeleteQuestion.h"
#include "platform/base/Twips.h"
#include "support/ui/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

using namespace mainwindow;

namespace {

// QVERIFY fails the test and returns from this helper on a null widget. A dialog missing the named
// control therefore stops the test instead of crashing it.
void click(QWidget* widget)
{
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Reads the text of the message box that shows as a screen reader is told it, then answers No.
void hearAndDecline(QString& heard)
{
    // The box may not be up yet when this runs. Until a visible modal message box is found, the
    // helper posts itself again, each try one pass of the event loop later.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
        QTimer::singleShot(0, [&heard] { hearAndDecline(heard); });
        return;
    }
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    // The accessibility interface reports what a screen reader reads, so the label's accessible
    // name is taken rather than its plain text.
    heard = label ? QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name) : QStringLiteral("no text");
    box->button(QMessageBox::No)->click();
}

} // namespace

class TestCategoryCommands final : public QObject
{
    Q_OBJECT

private:
    // Ids of the categories built by fill, used later for selections, node keys and SQL.
    struct Library
    {
        store::ClassId work, home;
        store::SmallClassId bracket, plain, homeBracket, homeOther;
    };

    // A small class named with a "[" in both big classes, so that a move merges.
    Library fill()
    {
        Library l;
        l.work = testlib::addClass(QStringLiteral("Work"));
        l.home = testlib::addClass(QStringLiteral("Home"), QStringLiteral("Home.ico"));
        l.bracket = testlib::addSmallClass(l.work, QStringLiteral("Notes[a]"));
        l.plain = testlib::addSmallClass(l.work, QStringLiteral("Plain"));
        l.homeBracket = testlib::addSmallClass(l.home, QStringLiteral("Notes[a]"));
        l.homeOther = testlib::addSmallClass(l.home, QStringLiteral("Other"));
        // The counts are 3, 2, 4 and 1 documents. Merging Work's Notes[a] into Home's gives 7, and
        // Work keeps Plain's 2 after Notes[a] leaves it.
        testlib::addDocuments(l.work, l.bracket, 3, QStringLiteral("Work note"));
        testlib::addDocuments(l.work, l.plain, 2, QStringLiteral("Plain"));
        testlib::addDocuments(l.home, l.homeBracket, 4, QStringLiteral("Home note"));
        testlib::addDocuments(l.home, l.homeOther, 1, QStringLiteral("Other"));
        return l;
    }

private Q_SLOTS:
    // Expected message texts are taken from the English strings loaded here.
    void initTestCase() { app::LoadLanguage(QStringLiteral("ENGLISH")); }

    void addClasses()
    {
        TestHome home;
        Library l = fill();
        CategoryWindow w(home.path());
        ScriptedPrompter prompter;
        // Types a name and saves; `refused`: the dialog must stay open with the focus in the name box.
        auto type = [&](const QString& name, bool refused = false) {
            // name and refused are copied into the script, because it runs later from within the
            // command, after type has returned.
            w.script = [&, name, refused](QDialog& d) {
                child<QLineEdit>(d, "Txt_Name")->setText(name);
                click(child<QWidget>(d, "Cmd_OK"));
                QCOMPARE(d.result(), int(refused ? QDialog::Rejected : QDialog::Accepted));
                if (refused)
                    QCOMPARE(d.focusWidget(), child<QWidget>(d, "Txt_Name"));
            };
        };

        type(QStringLiteral("Travel [2024]"));
        w.commands.Mnu_Node_BigAdd();
        // Both the lookup result and the id it holds must be set for the new class to exist.
        const auto id = testlib::library().lookupClass(QStringLiteral("Travel [2024]"));
        QVERIFY(id && id.value());
        const QString key = store::classNodeKey(*id.value());
        QCOMPARE(w.text(key), QStringLiteral("Travel [2024]"));
        // The root's icon unless another is picked.
        QCOMPARE(StoreFixture::value(
                     QStringLiteral("SELECT Icon_Name FROM Class_Info WHERE Class_ID = %1").arg(id.value()->value()))
                     .toString(),
                 QStringLiteral("Home.ico"));
        // The host was asked for the class names while the big class was added.
        QVERIFY(w.browse.host.calls.contains(QStringLiteral("classNames")));

        w.select(key);
        w.script = [&](QDialog& d) {
            QCOMPARE(child<QGroupBox>(d, "Fra_Class")->title(), app::LS(Str::Str_AddSubclassPrefix) +
                                                                    QStringLiteral("Travel [2024]") +
                                                                    app::LS(Str::Str_AddSubclassSuffix));
            child<QLineEdit>(d, "Txt_Name")->setText(QStringLiteral("Maps"));
            // A click on the icon list is emulated by emitting the signal the dialog listens to,
            // which picks note.ico.
            auto* icons = child<QListWidget>(d, "LV_ICO");
            const auto found = icons->findItems(QStringLiteral("note.ico"), Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            Q_EMIT icons->itemClicked(found.first());
            click(child<QWidget>(d, "Cmd_OK"));
        };
        w.commands.Mnu_Node_SmallAdd();
        QCOMPARE(w.treeAgainstDatabase(), QStringLiteral("ok"));
        // A new small class shows zero documents in its caption.
        QCOMPARE(w.tree().itemForKey(key)->child(0)->text(0), QStringLiteral("Maps[0]"));
        QCOMPARE(StoreFixture::value(QStringLiteral("SELECT Icon_Name FROM SmallClass_Info WHERE SmallClass_Name = "
                                                    "'Maps'"))
                     .toString(),
                 QStringLiteral("note.ico"));

        // Refusals keep the dialog open with the focus in the name box.
        const qint64 classes = StoreFixture::count(QStringLiteral("SELECT count(*) FROM Class_Info"));
        // Each refused name raises a message, and the last one recorded must be the refusal for
        // that name. It says empty for ASCII or ideographic blanks and duplicate for Work, which
        // already exists.
        for (const auto& [name, message] :
             {std::pair{QString(), app::LS(Str::Msg_ClassNameEmpty)},
              std::pair{QStringLiteral("   "), app::LS(Str::Msg_ClassNameEmpty)},
              std::pair{QStringLiteral("\u3000\u3000"), app::LS(Str::Msg_ClassNameEmpty)}, // an input method's blanks
              std::pair{QStringLiteral("Work"), app::LS(Str::Msg_DuplicateClass)}}) {
            type(name, true);
            w.commands.Mnu_Node_BigAdd();
            QCOMPARE(prompter.messages().last().text, message);
        }
        // A small class of blanks, likewise.
        w.select(store::classNodeKey(l.work));
        type(QStringLiteral("  "), true);
        w.commands.Mnu_Node_SmallAdd();
        QCOMPARE(prompter.messages().last().text, app::LS(Str::Msg_ClassNameEmpty));
        // No refused attempt added a big class.
        QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Class_Info")), classes);
        Q_UNUSED(l);
    }

    void renames()
    {
        TestHome home;
        Library l = fill();
        CategoryWindow w(home.path());
        ScriptedPrompter prompter;

        // "Edit Subclass" from the node menu: the real name (with its "["), an empty new name, the icon preset.
        w.select(store::smallClassNodeKey(l.bracket));
        w.script = [&](QDialog& d) {
            QCOMPARE(child<QLineEdit>(d, "Txt_OldName")->text(), QStringLiteral("Notes[a]"));
            QCOMPARE(child<QLineEdit>(d, "Txt_NewName")->text(), QString());
            QVERIFY(!child<QLabel>(d, "Ima2")->pixmap().isNull());
            child<QLineEdit>(d, "Txt_NewName")->setText(QStringLiteral("Notes[b]"));
            // Return in the name box accepts the dialog like the OK button.
            QTest::keyClick(child<QLineEdit>(d, "Txt_NewName"), Qt::Key_Return);
            QCOMPARE(d.result(), int(QDialog::Accepted));
        };
        w.commands.Mnu_Node_SmallMod();
        // The node keeps its key and its count: Notes[b] with 3 documents.
        QCOMPARE(w.text(store::smallClassNodeKey(l.bracket)), QStringLiteral("Notes[b][3]"));
        QCOMPARE(w.treeAgainstDatabase(), QStringLiteral("ok"));

        // "Edit Class" from the popup presets the old name; a taken name is refused with "err:".
        w.select(store::classNodeKey(l.work));
        w.script = [&](QDialog& d) {
            QCOMPARE(child<QLineEdit>(d, "Txt_NewName")->text(), QStringLiteral("Work"));
            child<QLineEdit>(d, "Txt_NewName")->setText(QStringLiteral("Home"));
            click(child<QWidget>(d, "Cmd_OK"));
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QCOMPARE(d.focusWidget(), child<QWidget>(d, "Txt_NewName"));
        };
        w.commands.runPopupItem(QStringLiteral("RenClass"));
        // A taken name is reported with a message starting "err:" and written to the error log
        // under the routine's name, and the caption stays Work.
        QVERIFY(prompter.messages().last().text.startsWith(QStringLiteral("err:")));
        QVERIFY(testlib::errorLog(home.path()).contains(QStringLiteral("Mod_DataBase\\ReNameClass")));
        QCOMPARE(w.text(store::classNodeKey(l.work)), QStringLiteral("Work"));

        // An empty new name is refused, and so is one of blanks.
        for (const QString& name : {QString(), QStringLiteral("   ")}) {
            // The script captures the loop's name by reference. This holds because the command
            // below runs the dialog before the loop moves on.
            w.script = [&](QDialog& d) {
                child<QLineEdit>(d, "Txt_NewName")->setText(name);
                click(child<QWidget>(d, "Cmd_OK"));
                QCOMPARE(d.result(), int(QDialog::Rejected));
            };
            w.commands.Mnu_Node_BigMod();
            QCOMPARE(prompter.messages().last().text, app::LS(Str::Msg_ClassNameEmpty));
        }
        QCOMPARE(w.text(store::classNodeKey(l.work)), QStringLiteral("Work"));

        // The root: both boxes hold its caption, whatever node is selected; the user row follows.
        w.script = [&](QDialog& d) {
            QCOMPARE(child<QLineEdit>(d, "Txt_OldName")->text(), QStringLiteral("Owner"));
            QCOMPARE(child<QLineEdit>(d, "Txt_NewName")->text(), QStringLiteral("Owner"));
            child<QLineEdit>(d, "Txt_NewName")->setText(QStringLiteral("Me"));
            auto* icons = child<QListWidget>(d, "LV_ICO");
            Q_EMIT icons->itemClicked(icons->findItems(QStringLiteral("book.ico"), Qt::MatchExactly).first());
            click(child<QWidget>(d, "Cmd_OK"));
        };
        w.commands.Mnu_Node_root();
        QCOMPARE(w.tree().rootItem()->text(0), QStringLiteral("Me"));
        // The root's caption and icon are stored in a row of the test table, read here as
        // name|icon.
        QCOMPARE(StoreFixture::value(QStringLiteral("SELECT temp_name || '|' || temp_txt FROM test")).toString(),
                 QStringLiteral("Me|book.ico"));
    }

    void renameWithoutIconIsRefused()
    {
        TestHome home;
        Library l = fill();
        CategoryWindow w(home.path());
        ScriptedPrompter prompter;
        // A category whose icon is not known presets none, and the dialog asks for one.
        Frm_ReName dialog(w.operations);
        dialog.renameClass(l.work, QStringLiteral("Work"), QString());
        dialog.show();
        child<QLineEdit>(dialog, "Txt_NewName")->setText(QStringLiteral("Job"));
        click(child<QWidget>(dialog, "Cmd_OK"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Only the icon message was raised, none about the name.
        QCOMPARE(prompter.messages().size(), 1);
        QCOMPARE(prompter.messages().first().text, app::LS(Str::Msg_ClassIconEmpty));
        auto* icons = child<QListWidget>(dialog, "LV_ICO");
        Q_EMIT icons->itemClicked(icons->findItems(QStringLiteral("note.ico"), Qt::MatchExactly).first());
        click(child<QWidget>(dialog, "Cmd_OK"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(w.text(store::classNodeKey(l.work)), QStringLiteral("Job"));
    }

    void deletes_data()
    {
        QTest::addColumn<bool>("bigClass");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("small class, declined") << false << false;
        QTest::newRow("small class") << false << true;
        QTest::newRow("big class, declined") << true << false;
        QTest::newRow("big class") << true << true;
    }
    void deletes()
    {
        QFETCH(bool, bigClass);
        QFETCH(bool, confirm);
        TestHome home;
        Library l = fill();
        CategoryWindow w(home.path());
        // Opening the small class first fills the list with its 3 documents, so the test can see
        // the list emptied by a deletion.
        w.browse.open(store::smallClassNodeKey(l.bracket));
        QCOMPARE(w.browse.list->rowCount(), 3);
        const QString before = StoreFixture::dump();
        ScriptedPrompter prompter;
        // The prompter answers the confirmation with the data row's choice.
        prompter.answer(confirm ? controls::MsgAnswer::Yes : controls::MsgAnswer::No);
        // Calls made while the window was built are cleared, so the checks below see only those of
        // the deletion.
        w.browse.host.calls.clear();
        const QString key = bigClass ? store::classNodeKey(l.work) : store::smallClassNodeKey(l.bracket);
        w.select(key);
        if (bigClass)
            w.commands.Mnu_Node_BigDel();
        else
            w.commands.runPopupItem(QStringLiteral("DelSmallClass"));

        QCOMPARE(prompter.messages().size(), 1);
        const controls::MsgRequest& question = prompter.messages().first();
        QCOMPARE(question.text, bigClass
                                    ? deleteClassQuestion(QStringLiteral("Work"))
                                    : deleteSmallClassQuestion(QStringLiteral("Work"), QStringLiteral("Notes[a]")));
        // Whatever the class, the question ends with a blank line, the tips heading, and the
        // warning indented by eight spaces.
        QVERIFY(question.text.endsWith(QStringLiteral("\n\n") + app::LS(Str::Str_Tips) + QStringLiteral("\n        ") +
                                       app::LS(Str::Msg_DeleteClassWarning)));
        // No is the default, so Enter on the box declines.
        QCOMPARE(question.defaultAnswer, controls::MsgAnswer::No);
        QCOMPARE(question.buttons, controls::MsgButtons::YesNo);
        QVERIFY(w.browse.host.calls.contains(QStringLiteral("ShowCommand")));
        if (!confirm) {
            // Declining leaves every table as it was, the node in place and the list untouched.
            QCOMPARE(StoreFixture::dump(), before);
            QVERIFY(w.tree().itemForKey(key));
            QCOMPARE(w.browse.list->rowCount(), 3);
            return;
        }
        QVERIFY(!w.tree().itemForKey(key));
        QCOMPARE(w.browse.list->rowCount(), 0);
        QVERIFY(w.browse.host.calls.contains(QStringLiteral("ShowFra(out)")));
        QCOMPARE(w.treeAgainstDatabase(), QStringLiteral("ok"));
        // Deleting the big class removes all of Work's documents, while deleting only Notes[a]
        // leaves Plain's 2.
        QCOMPARE(StoreFixture::count(
                     QStringLiteral("SELECT count(*) FROM Code_Info WHERE Class_ID = %1").arg(l.work.value())),
                 bigClass ? 0 : 2);
        // Home's small class of the same name keeps its 4 documents.
        QCOMPARE(testlib::documentsIn(l.homeBracket), 4);
    }

    // The real question box names the class as it is called, however the name begins: "<Big 03" is no tag to it.
    // What a screen reader hears of its text is what the box shows.
    void deleteQuestionsShowTheNameAsItIs_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("bigClass");
        QTest::addColumn<QString>("className");
        // Three names, two languages, and both big and small classes give twelve rows.
        const QStringList names{QString::fromUtf8("Big 03 大类"), QStringLiteral("Code"), QStringLiteral("Table 7")};
        for (const QString& language : {QStringLiteral("ENGLISH"), QString::fromUtf16(app::LanguageTagChinese)}) {
            for (const bool bigClass : {true, false}) {
                for (const QString& name : names)
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1, %2, %3")
                            .arg(language, bigClass ? QStringLiteral("big") : QStringLiteral("small"), name)))
                        << language << bigClass << name;
            }
        }
    }
    void deleteQuestionsShowTheNameAsItIs()
    {
        QFETCH(QString, language);
        QFETCH(bool, bigClass);
        QFETCH(QString, className);
        TestHome home;
        QVERIFY(app::LoadLanguage(language));
        // Restores English even when a check fails, since the loaded language is shared by the
        // later tests.
        const auto english = qScopeGuard([] { app::LoadLanguage(QStringLiteral("ENGLISH")); });
        const store::ClassId big = testlib::addClass(className);
        const store::SmallClassId small = testlib::addSmallClass(big, QStringLiteral("Notes"));
        testlib::addDocuments(big, small, 2, QStringLiteral("Note"));
        CategoryWindow w(home.path());
        w.select(bigClass ? store::classNodeKey(big) : store::smallClassNodeKey(small));
        const QString before = StoreFixture::dump();

        QString heard;
        // Posted before the command so that it runs inside the question box's own event loop,
        // where it reads the box and answers No.
        QTimer::singleShot(0, [&heard] { hearAndDecline(heard); });
        if (bigClass)
            w.commands.Mnu_Node_BigDel();
        else
            w.commands.runPopupItem(QStringLiteral("DelSmallClass"));

        QCOMPARE(heard, bigClass ? deleteClassQuestion(className)
                                 : deleteSmallClassQuestion(className, QStringLiteral("Notes")));
        // Answered No, the database is unchanged.
        QCOMPARE(StoreFixture::dump(), before);
    }

    void moves_data()
    {
        QTest::addColumn<QString>("way"); // menu (modal, rebuilds the tree) or drop (the node follows)
        QTest::addColumn<bool>("merge");
        QTest::addColumn<bool>("repick"); // a drop whose target is changed in the dialog before it applies
        QTest::newRow("menu, plain move") << "menu" << false << false;
        QTest::newRow("menu, merge") << "menu" << true << false;
        QTest::newRow("drop, plain move") << "drop" << false << false;
        QTest::newRow("drop, merge") << "drop" << true << false;
        QTest::newRow("drop, another class picked") << "drop" << false << true;
        QTest::newRow("drop, another class picked that merges") << "drop" << true << true;
    }
    void moves()
    {
        QFETCH(QString, way);
        QFETCH(bool, merge);
        QFETCH(bool, repick);
        TestHome home;
        Library l = fill();
        const store::ClassId archive = testlib::addClass(QStringLiteral("Archive"));
        // A merge moves into Home, which already has a Notes[a], while a plain move goes to the
        // empty Archive.
        const store::ClassId target = merge ? l.home : archive;
        // With repick, the drop lands on the other class and the dialog is turned to the target. A
        // merge is dropped on Archive then changed to Home; a plain move is dropped on Home then
        // changed to Archive.
        const store::ClassId droppedOn = repick ? (merge ? archive : l.home) : target;
        CategoryWindow w(home.path());
        ScriptedPrompter prompter;
        const QString moved = store::smallClassNodeKey(l.bracket);
        w.script = [&](QDialog& d) {
            auto* targets = child<QComboBox>(d, "Comb_class");
            QCOMPARE(child<QLabel>(d, "Lab_class")->text(), QStringLiteral("Notes[a]"));
            if (way == QLatin1String("menu")) {
                // From the menu no target is preset, while a drop presets the class it landed on.
                QCOMPARE(targets->currentIndex(), -1);
                // Every big class in the order of their ids.
                QCOMPARE(targets->itemText(0), QStringLiteral("Work"));
                targets->setCurrentIndex(targets->findData(target.value()));
            } else {
                QCOMPARE(targets->currentData().toLongLong(), droppedOn.value());
                targets->setCurrentIndex(targets->findData(target.value()));
            }
            click(child<QWidget>(d, "Cmd_OK"));
            QCOMPARE(d.result(), int(QDialog::Accepted));
        };
        if (way == QLatin1String("menu")) {
            w.select(moved);
            w.commands.Mnu_Node_Modify();
        } else {
            w.commands.nodeDropped(moved, store::classNodeKey(droppedOn));
        }
        // Exactly one message is shown, the note that the change is done.
        QCOMPARE(prompter.messages().size(), 1);
        QCOMPARE(prompter.messages().first().text, app::LS(Str::Msg_ChangeDone));
        QCOMPARE(w.treeAgainstDatabase(), QStringLiteral("ok"));
        // Work keeps only Plain's 2 documents after Notes[a] leaves it.
        QCOMPARE(StoreFixture::count(
                     QStringLiteral("SELECT count(*) FROM Code_Info WHERE Class_ID = %1").arg(l.work.value())),
                 2);
        if (merge) {
            QVERIFY(!w.tree().itemForKey(moved));
            // Merged, 3 and 4 documents make 7, and the moved class's own row is gone.
            QCOMPARE(StoreFixture::codeNum(l.homeBracket), 7);
            QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM SmallClass_Info WHERE SmallClass_ID = %1")
                                             .arg(l.bracket.value())),
                     0);
            QCOMPARE(w.text(store::smallClassNodeKey(l.homeBracket)), QStringLiteral("Notes[a][7]"));
        } else {
            QCOMPARE(w.tree().itemForKey(moved)->parent(), w.tree().itemForKey(store::classNodeKey(target)));
            QCOMPARE(w.text(moved), QStringLiteral("Notes[a][3]"));
            // Opened, the moved class lists its documents where they now are.
            w.browse.open(moved);
            QCOMPARE(w.browse.rowIds().size(), 3);
            // The documents' Class_ID follows the move, not only the small class's row.
            QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info WHERE SmallClass_ID = %1 AND "
                                                        "Class_ID = %2")
                                             .arg(l.bracket.value())
                                             .arg(target.value())),
                     3);
        }
        // Both ways open exactly one dialog and ask for it modal.
        QCOMPARE(w.modal, QList<bool>{true});
    }

    void aMoveWaitsForABusyLibraryUnderItsBox_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("menu") << "menu";
        QTest::newRow("drop") << "drop";
    }
    // Another writer holds the library when the move begins: the window goes on meanwhile, with the progress box,
    // and the move is made once the other lets go.
    void aMoveWaitsForABusyLibraryUnderItsBox()
    {
        QFETCH(QString, way);
        TestHome home;
        Library l = fill();
        const store::ClassId archive = testlib::addClass(QStringLiteral("Archive"));
        CategoryWindow w(home.path());
        ScriptedPrompter prompter;
        const QString moved = store::smallClassNodeKey(l.bracket);
        {
            // The second connection lives in its own block so that its handle is released before
            // removeDatabase runs at the end.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(home.store.path());
            QVERIFY(other.open());
            // BEGIN IMMEDIATE takes a write lock at once, so the move finds the library busy.
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
        }
        // Closes and removes the other connection even if a check fails.
        auto closeOther = qScopeGuard([] {
            QSqlDatabase::database(QStringLiteral("other")).close();
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        });
        bool boxWhileBusy = false;
        QTimer letGo;
        letGo.setSingleShot(true);
        // While the lock is still held, the timeout looks for the progress box among all widgets.
        // It then commits, letting the move go on.
        connect(&letGo, &QTimer::timeout, this, [&] {
            for (QWidget* widget : QApplication::allWidgets())
                boxWhileBusy = boxWhileBusy || qobject_cast<controls::LongJobDialog*>(widget);
            QSqlQuery(QSqlDatabase::database(QStringLiteral("other"))).exec(QStringLiteral("COMMIT"));
        });
        w.script = [&](QDialog& d) {
            auto* targets = child<QComboBox>(d, "Comb_class");
            targets->setCurrentIndex(targets->findData(archive.value()));
            // Started with zero delay just before OK, it fires when events are next processed
            // after that point, which the test expects while the move waits on the lock.
            letGo.start(0);
            click(child<QWidget>(d, "Cmd_OK"));
            // Stopped in case it has not fired, so that it cannot fire later into this test's
            // finished locals.
            letGo.stop();
        };
        if (way == QLatin1String("menu")) {
            w.select(moved);
            w.commands.Mnu_Node_Modify();
        } else {
            w.commands.nodeDropped(moved, store::classNodeKey(archive));
        }
        // The progress box existed while the other writer held the lock.
        QVERIFY(boxWhileBusy);
        QCOMPARE(prompter.messages().size(), 1);
        QCOMPARE(prompter.messages().first().text, app::LS(Str::Msg_ChangeDone));
        QCOMPARE(w.tree().itemForKey(moved)->parent(), w.tree().itemForKey(store::classNodeKey(archive)));
        QCOMPARE(w.treeAgainstDatabase(), QStringLiteral("ok"));
    }

    void moveRefusals()
    {
        TestHome home;
        Library l = fill();
        CategoryWindow w(home.path());
        ScriptedPrompter prompter;
        const QString before = StoreFixture::dump();
        w.select(store::smallClassNodeKey(l.plain));
        for (const bool sameClass : {true, false}) {
            w.script = [&](QDialog& d) {
                auto* targets = child<QComboBox>(d, "Comb_class");
                // Work is Plain's current class, and -1 leaves no target chosen.
                targets->setCurrentIndex(sameClass ? targets->findData(l.work.value()) : -1);
                click(child<QWidget>(d, "Cmd_OK"));
                QCOMPARE(d.result(), int(QDialog::Rejected));
                // With no target chosen, the focus goes back to the class box.
                if (!sameClass)
                    QCOMPARE(d.focusWidget(), targets);
            };
            w.commands.Mnu_Node_Modify();
            QCOMPARE(prompter.messages().last().text,
                     app::LS(sameClass ? Str::Msg_SameNewClass : Str::Msg_ClassNameEmpty));
        }
        // Neither refusal changed the database.
        QCOMPARE(StoreFixture::dump(), before);
        // From the popup too the dialog is modal.
        w.script = [](QDialog& d) { d.close(); };
        w.commands.runPopupItem(QStringLiteral("RenClassRal"));
        QCOMPARE(w.modal.last(), true);
    }

    void treeLoadFailures()
    {
        TestHome home;
        Library l = fill();
        ScriptedPrompter prompter;
        // A small class whose big class is gone ends the load; an icon is missing too: both are named.
        StoreFixture::exec(QStringLiteral("UPDATE SmallClass_Info SET Class_ID = 999 WHERE SmallClass_ID = %1")
                               .arg(l.homeOther.value()));
        StoreFixture::exec(
            QStringLiteral("UPDATE Class_Info SET Icon_Name = 'gone.ico' WHERE Class_ID = %1").arg(l.work.value()));
        CategoryWindow w(home.path());
        // One message is shown, the missing-icons text followed by the icon's name.
        QCOMPARE(prompter.messages().size(), 1);
        QCOMPARE(prompter.messages().first().text, app::LS(Str::Msg_MissingIcons) + QStringLiteral(" gone.ico"));
        // The icon manager window is opened and shown.
        QVERIFY(w.commands.iconManagerWindow() && w.commands.iconManagerWindow()->isVisible());
        QVERIFY(!w.browse.host.calls.contains(QStringLiteral("settings")));

        // A file without our tables: the settings dialog is offered.
        StoreFixture::exec(QStringLiteral("DROP TABLE SmallClass_Info"));
        // Without SmallClass_Info the load returns false, the second message says the database is
        // unusable, and the host is asked for its settings.
        QVERIFY(!w.operations.GetClassInfo(&w.browse.window));
        QCOMPARE(prompter.messages().at(1).text, app::LS(Str::Msg_DataBaseUnusable));
        QVERIFY(w.browse.host.calls.contains(QStringLiteral("settings")));
    }

    void dropsThatDoNothing()
    {
        TestHome home;
        Library l = fill();
        CategoryWindow w(home.path());
        // Counts emissions of nodeDropped.
        QSignalSpy dropped(&w.tree(), &CategoryTreeView::nodeDropped);
        w.browse.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.browse.window));
        // Text from another program naming a node: no drag of ours, so nothing.
        QMimeData data;
        data.setText(store::smallClassNodeKey(l.plain));
        const QPoint at = w.tree().visualItemRect(w.tree().itemForKey(store::classNodeKey(l.home))).center();
        // The drop is sent straight to the viewport with no drag begun by the tree. Its data is
        // plain text holding Plain's node key.
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w.tree().viewport(), &drop);
        // No signal was raised, and Plain stays under Work.
        QCOMPARE(dropped.size(), 0);
        QCOMPARE(w.tree().itemForKey(store::smallClassNodeKey(l.plain))->parent(),
                 w.tree().itemForKey(store::classNodeKey(l.work)));
    }

    // x marks an enabled item and - a disabled one. The root enables only the first and last
    // items, a big class the first four and the last, and a small class the first and the last
    // four.
    void popup_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("enabled"); // the eight items in order
        QTest::newRow("root") << "root"
                              << "x------x";
        QTest::newRow("big class") << "big"
                                   << "xxxx---x";
        QTest::newRow("small class") << "small"
                                     << "x---xxxx";
    }
    void popup()
    {
        QFETCH(QString, node);
        QFETCH(QString, enabled);
        TestHome home;
        Library l = fill();
        CategoryWindow w(home.path());
        w.select(node == QLatin1String("root")  ? store::rootNodeKey()
                 : node == QLatin1String("big") ? store::classNodeKey(l.work)
                                                : store::smallClassNodeKey(l.plain));
        w.browse.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.browse.window));
        const QRect rect = w.tree().visualItemRect(w.tree().currentItem());
        // A right click at the centre of the current node opens the popup.
        QTest::mouseClick(w.tree().viewport(), Qt::RightButton, {}, rect.center());
        Frm_Menu* menu = w.commands.popup();
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        // The right button did not change the selection.
        QCOMPARE(w.tree().selectedNode()->kind, node == QLatin1String("root")  ? store::NodeKind::Root
                                                : node == QLatin1String("big") ? store::NodeKind::BigClass
                                                                               : store::NodeKind::SmallClass);
        // Named as the menu reads, without its access key.
        QCOMPARE(QAccessible::queryAccessibleInterface(menu)->text(QAccessible::Name), QStringLiteral("Nodes Oper."));
        // Eleven entries, of which the loop below finds eight with labels; the height is 2700
        // twips converted to pixels.
        QCOMPARE(menu->model().entryCount(), 11);
        QCOMPARE(menu->height(), base::twipsToPixels(2700));
        QString shown;
        // Slots without a label are skipped, so the string holds one character for each labelled
        // item.
        for (int slot = PopupMenuModel::FirstSlot; slot <= menu->model().lastSlot(); ++slot) {
            if (QLabel* label = menu->itemLabel(slot))
                shown += label->isEnabled() ? QLatin1Char('x') : QLatin1Char('-');
        }
        QCOMPARE(shown, enabled);

        // Down to the last item ("New"), Enter runs it when enabled; Esc closes without running anything.
        QPointer<Frm_Menu> guard(menu);
        // One Up key from where the menu opens lands on the last slot, New.
        QTest::keyClick(menu, Qt::Key_Up);
        QCOMPARE(menu->model().current(), menu->model().lastSlot());
        // Enter runs New and the menu is deleted, which the QPointer shows by turning null.
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!guard);
        QCOMPARE(w.browse.host.calls.contains(QStringLiteral("newDocument")), true);

        QTest::mouseClick(w.tree().viewport(), Qt::RightButton, {}, rect.center());
        guard = w.commands.popup();
        // Esc closes the second popup without running anything, so newDocument is still counted
        // once.
        QTest::keyClick(guard, Qt::Key_Escape);
        QTRY_VERIFY(!guard);
        QCOMPARE(w.browse.host.calls.count(QStringLiteral("newDocument")), 1);
        // Neither popup opened a dialog through the runner.
        QCOMPARE(w.dialogs, 0);
    }
};

// QTEST_MAIN builds a QApplication, which the windows, dialogs and menus need.
QTEST_MAIN(TestCategoryCommands)
#include "test_categorycommands.moc"
