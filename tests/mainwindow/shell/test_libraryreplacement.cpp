#include "LibraryWindow.h"
#include "app/core/LanguageStrings.h"
#include "app/core/LibraryNotices.h"
#include "app/core/PasswordHash.h"
#include "controls/OskaButton.h"
#include "mainwindow/browse/CategoryTreeView.h"
#include "mainwindow/categories/CategoryCommands.h"
#include "mainwindow/categories/core/DeleteQuestion.h"
#include "mainwindow/shell/BrowsePanes.h"
#include "store/DataBaseTest.h"
#include "store/Library.h"
#include "store/Schema.h"
#include "store/sqlite/ScopedConnection.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

using controls::MsgAnswer;

namespace {

// The window over a small library, and what another program may move over that library's file.
struct ReplacedWindow : LibraryWindow
{
    QString path() const { return home.filePath(QStringLiteral("data/Ravelo.db")); }
    QString shownPath() const { return QDir::toNativeSeparators(path()); }
    QTextEdit* body() const { return child<QTextEdit>("Txt_Content"); }

    // Opens the first row and types into its body.
    void editFirstRow(const QString& text)
    {
        openRow(0);
        body()->moveCursor(QTextCursor::End);
        QTest::keyClicks(body(), text);
    }

    // Another library beside this one: a big class "Elsewhere" with a small class "Inbox", of another owner, who may
    // have set a password.
    QString otherLibrary(const QString& password = QString()) const
    {
        const QString other = home.filePath(QStringLiteral("incoming.db"));
        if (store::NewDataBase(other).valueOr(QString()) != other || !store::AddDefaultUser(other))
            return QString();
        store::Library library;
        if (!library.open(other))
            return QString();
        const auto elsewhere = library.addClass(QStringLiteral("Elsewhere"), QString());
        if (!elsewhere || !library.addSmallClass(elsewhere->Class_ID, QStringLiteral("Inbox"), QString()))
            return QString();
        QSqlQuery owner(library.connection()->database());
        owner.prepare(QStringLiteral("UPDATE test SET temp_name = 'Other owner', temp_add = ?, temp_show = ?"));
        owner.addBindValue(password.isEmpty() ? QVariant() : app::PasswordHash::hash(password, 1, 8192).value_or(""));
        owner.addBindValue(password.isEmpty() ? QVariant() : QVariant(QStringLiteral("1")));
        if (!owner.exec())
            return QString();
        return other;
    }

    // Moves `file` over the library's file, as a sync tool does; an empty name removes it.
    bool replaceWith(const QString& file) const
    {
        if (file.isEmpty())
            return QFile::remove(path());
        return std::rename(QFile::encodeName(file).constData(), QFile::encodeName(path()).constData()) == 0;
    }

    QByteArray fileBytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    int told(const QString& text) const { return int(asked().count(text)); }

    void activate() const
    {
        QEvent activated(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window.get(), &activated);
        QCoreApplication::processEvents();
    }
};

} // namespace

class TestLibraryReplacement final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { store::MainConnection::close(); }

    void aSaveAfterTheReplacementSaysSoAndKeepsTheText_data();
    void aSaveAfterTheReplacementSaysSoAndKeepsTheText();
    void aJobOnTheReplacedLibrarySaysSoInTheWindowsWords_data();
    void aJobOnTheReplacedLibrarySaysSoInTheWindowsWords();
    void aClassOperationOnTheReplacedLibrarySaysSoInTheWindowsWords_data();
    void aClassOperationOnTheReplacedLibrarySaysSoInTheWindowsWords();
    void activationTellsOnce();
    void acceptingTheReopenShowsTheOtherLibrary();
    void aPasswordIsAskedBeforeTheOtherLibraryShows_data();
    void aPasswordIsAskedBeforeTheOtherLibraryShows();
    void aFileThatIsNoLibraryIsNotOpened();
};

void TestLibraryReplacement::aSaveAfterTheReplacementSaysSoAndKeepsTheText_data()
{
    QTest::addColumn<bool>("button"); // the frame's own button, else the Save command
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("large");  // a body the save writes on a connection of its own
    QTest::addColumn<bool>("during"); // the file replaced while that connection writes
    QTest::newRow("Save, another library in its place") << false << false << false << false;
    QTest::newRow("the frame's button, another library in its place") << true << false << false << false;
    QTest::newRow("Save, the file removed") << false << true << false << false;
    QTest::newRow("Save of a large body, another library in its place") << false << false << true << false;
    QTest::newRow("Save of a large body, the file removed") << false << true << true << false;
    QTest::newRow("Save of a large body, another library put in its place meanwhile") << false << false << true << true;
    QTest::newRow("Save of a large body, the file removed meanwhile") << false << true << true << true;
}

// A save after another program took the library's file away writes nothing, says why in the interface's words,
// and leaves the text in the editor, marked as not saved.
void TestLibraryReplacement::aSaveAfterTheReplacementSaysSoAndKeepsTheText()
{
    QFETCH(bool, button);
    QFETCH(bool, removed);
    QFETCH(bool, large);
    QFETCH(bool, during);
    ReplacedWindow w;
    QVERIFY(w.open());
    w.editFirstRow(QStringLiteral(" kept-in-the-editor"));
    if (large)
        w.body()->textCursor().insertText(QStringLiteral("\na line of a large body").repeated(150000));
    const QString other = removed ? QString() : w.otherLibrary();
    QVERIFY(removed || !other.isEmpty());
    QByteArray there;
    if (during) {
        // At the first turn of the events the save lets go on while it writes.
        QTimer::singleShot(0, [&] {
            QVERIFY(w.replaceWith(other));
            there = w.fileBytes();
        });
    } else {
        QVERIFY(w.replaceWith(other));
        there = w.fileBytes();
    }

    w.prompter.answer(MsgAnswer::No);
    if (button)
        QTest::mouseClick(w.child("Cmd_Update"), Qt::LeftButton);
    else
        w.run("Mnu_Save");
    QCoreApplication::processEvents();

    // Said once, in the window's words, and nothing else said.
    const QString notice = app::LS(removed ? Str::Msg_LibraryRemoved : Str::Msg_LibraryReplaced).arg(w.shownPath());
    QTRY_COMPARE(w.asked().join(QLatin1Char('|')), notice);
    QVERIFY(w.body()->toPlainText().contains(QStringLiteral("kept-in-the-editor")));
    QVERIFY(w.window->openDocument().modifiedMark());
    QVERIFY(w.child("Fra_Code_Content")->isVisible());
    QCOMPARE(w.fileBytes(), there);
}

void TestLibraryReplacement::aJobOnTheReplacedLibrarySaysSoInTheWindowsWords_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("removed");
    QTest::newRow("compaction, another library in its place") << "mnuComp" << false;
    QTest::newRow("compaction, the file removed") << "mnuComp" << true;
    QTest::newRow("clean, another library in its place") << "mnu_clean_data" << false;
}

// A long job finds the file replaced on its own connection: the window says so as for a refused save, and nothing
// in the store's own words.
void TestLibraryReplacement::aJobOnTheReplacedLibrarySaysSoInTheWindowsWords()
{
    QFETCH(QString, command);
    QFETCH(bool, removed);
    ReplacedWindow w;
    QVERIFY(w.open());
    const QString other = removed ? QString() : w.otherLibrary();
    QVERIFY(removed || !other.isEmpty());
    QVERIFY(w.replaceWith(other));
    const QByteArray there = w.fileBytes();
    w.prompter.answer(MsgAnswer::No);
    w.run(command.toLatin1().constData());
    const QString notice = app::LS(removed ? Str::Msg_LibraryRemoved : Str::Msg_LibraryReplaced).arg(w.shownPath());
    QTRY_VERIFY(!w.asked().isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(w.asked(), QStringList{notice});
    QCOMPARE(w.fileBytes(), there);
}

void TestLibraryReplacement::aClassOperationOnTheReplacedLibrarySaysSoInTheWindowsWords_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("removed");
    // A menu command's dialog is open when the file is replaced; the tree's popup and a drop act at once.
    QTest::newRow("a new big class, another library in its place") << "Mnu_Node_BigAdd" << false;
    QTest::newRow("a small class renamed, the file removed") << "Mnu_Node_SmallMod" << true;
    QTest::newRow("a small class moved, another library in its place") << "Mnu_Node_Modify" << false;
    QTest::newRow("a small class moved, the file removed") << "Mnu_Node_Modify" << true;
    QTest::newRow("a small class dropped on another big class") << "drop" << false;
    QTest::newRow("a big class deleted from the popup, another library in its place") << "DelClass" << false;
    QTest::newRow("a big class deleted from the popup, the file removed") << "DelClass" << true;
}

// A category operation that the store refuses because the file was replaced, on the window's connection or in a
// long job on its own, is said in the window's words, once, and never as a bare error number; the tree stays.
void TestLibraryReplacement::aClassOperationOnTheReplacedLibrarySaysSoInTheWindowsWords()
{
    QFETCH(QString, command);
    QFETCH(bool, removed);
    ReplacedWindow w;
    QVERIFY(w.open());
    mainwindow::CategoryTreeView& tree = w.window->browse().tree();
    mainwindow::CategoryCommands& commands = *w.window->browse().categoryCommands();
    QTreeWidgetItem* big = tree.rootItem()->child(0);
    QVERIFY(big && big->childCount() > 0 && tree.rootItem()->childCount() > 1);
    tree.setCurrentItem(command == QLatin1String("DelClass") ? big : big->child(0));
    w.window->ShowCommand();
    const QString bigName = mainwindow::CategoryTreeView::info(big).name;
    const mainwindow::CategoryNodeInfo otherBig = mainwindow::CategoryTreeView::info(tree.rootItem()->child(1));
    auto treeTexts = [&tree] {
        QStringList texts;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            texts << (*it)->text(0);
        return texts;
    };
    const QStringList treeBefore = treeTexts();
    const QString other = removed ? QString() : w.otherLibrary();
    QVERIFY(removed || !other.isEmpty());
    QByteArray there;
    auto replace = [&] {
        QVERIFY(w.replaceWith(other));
        there = w.fileBytes();
    };
    commands.setDialogRunner([&](QDialog& dialog, bool) {
        dialog.show();
        QCoreApplication::processEvents();
        for (const char* field : {"Txt_Name", "Txt_NewName"}) {
            if (auto* name = dialog.findChild<QLineEdit*>(QString::fromLatin1(field)))
                name->setText(QStringLiteral("Elsewhere"));
        }
        if (auto* targets = dialog.findChild<QComboBox*>(QStringLiteral("Comb_class")))
            targets->setCurrentIndex(targets->findText(otherBig.name));
        replace();
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("Cmd_OK")), Qt::LeftButton);
    });

    QStringList expected;
    if (command == QLatin1String("DelClass")) {
        replace();
        w.prompter.answer(MsgAnswer::Yes);
        expected << mainwindow::deleteClassQuestion(bigName);
        commands.runPopupItem(command);
    } else if (command == QLatin1String("drop")) {
        w.prompter.answer(MsgAnswer::No);
        commands.nodeDropped(mainwindow::CategoryTreeView::info(big->child(0)).key, otherBig.key);
    } else {
        w.prompter.answer(MsgAnswer::No);
        w.run(command.toLatin1().constData());
    }
    expected << app::LS(removed ? Str::Msg_LibraryRemoved : Str::Msg_LibraryReplaced).arg(w.shownPath());
    // Told after the refusal, at a turn of the events.
    QTest::qWaitFor([&] { return w.asked().size() >= expected.size(); });
    QCoreApplication::processEvents();
    QCOMPARE(w.asked(), expected);
    QCOMPARE(treeTexts(), treeBefore);
    QCOMPARE(w.fileBytes(), there);
}

// The window coming back says it once; before the replacement it says nothing.
void TestLibraryReplacement::activationTellsOnce()
{
    ReplacedWindow w;
    QVERIFY(w.open());
    w.activate();
    QVERIFY(w.asked().isEmpty());
    const QString other = w.otherLibrary();
    QVERIFY(!other.isEmpty());
    QVERIFY(w.replaceWith(other));
    w.prompter.answer(MsgAnswer::No);
    w.activate();
    w.activate();
    QCOMPARE(w.asked(), QStringList{app::LS(Str::Msg_LibraryReplaced).arg(w.shownPath())});
}

// Yes opens the library now at the path: its tree and owner show, the edited text stays as a new document, and a
// save puts it there.
void TestLibraryReplacement::acceptingTheReopenShowsTheOtherLibrary()
{
    ReplacedWindow w;
    QVERIFY(w.open());
    w.editFirstRow(QStringLiteral(" kept-in-the-editor"));
    const QString title = w.child<QLineEdit>("Txt_Title")->text();
    const QString other = w.otherLibrary();
    QVERIFY(!other.isEmpty());
    QVERIFY(w.replaceWith(other));

    w.prompter.answer(MsgAnswer::Yes);
    w.activate();
    QCOMPARE(w.asked(), QStringList{app::LS(Str::Msg_LibraryReplaced).arg(w.shownPath())});
    QTreeWidget* tree = w.child<QTreeWidget>("Trv_Code_Class");
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QVERIFY(root);
    QCOMPARE(root->text(0), QStringLiteral("Other owner"));
    QCOMPARE(root->childCount(), 1);
    QCOMPARE(root->child(0)->text(0).section(QLatin1Char('['), 0, 0), QStringLiteral("Elsewhere"));
    QVERIFY(w.window->windowTitle().startsWith(QStringLiteral("Other owner")));
    QCOMPARE(w.list()->topLevelItemCount(), 0);

    QVERIFY(w.child("Fra_Code_Content")->isVisible());
    QVERIFY(w.body()->toPlainText().contains(QStringLiteral("kept-in-the-editor")));
    QVERIFY(w.window->openDocument().modifiedMark());
    QVERIFY(w.window->openDocument().codeId().isEmpty());
    QCOMPARE(w.child<QGroupBox>("Fra_Code_Content")->title(), app::LS(Str::Str_Details));
    QCOMPARE(w.child<QComboBox>("Cob_Class")->currentIndex(), -1); // its old class is not in this library

    auto* classes = w.child<QComboBox>("Cob_Class");
    classes->setCurrentIndex(classes->findText(QStringLiteral("Elsewhere")));
    Q_EMIT classes->activated(classes->currentIndex());
    w.child<QComboBox>("Cob_SmallClass")->setCurrentIndex(1);
    w.run("Mnu_Save");
    QCOMPARE(w.asked().size(), 1);
    QVERIFY(!w.window->openDocument().modifiedMark());
    store::Library& library = store::MainConnection::library();
    QVERIFY(!library.fileReplaced());
    QSqlQuery q(library.connection()->database());
    QVERIFY(q.exec(QStringLiteral("SELECT Code_Title FROM Code_Info")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), title);
    QVERIFY(!q.next());
}

void TestLibraryReplacement::aPasswordIsAskedBeforeTheOtherLibraryShows_data()
{
    QTest::addColumn<QString>("typed"); // empty: the login is cancelled
    QTest::newRow("the right password") << "s3cret";
    QTest::newRow("cancelled") << "";
}

// The library now at the path has a password: it is asked for as at the start, and without it nothing of that
// library shows; the one that was open stays.
void TestLibraryReplacement::aPasswordIsAskedBeforeTheOtherLibraryShows()
{
    QFETCH(QString, typed);
    ReplacedWindow w;
    QVERIFY(w.open());
    const QString rootBefore = w.child<QTreeWidget>("Trv_Code_Class")->topLevelItem(0)->text(0);
    const QString other = w.otherLibrary(QStringLiteral("s3cret"));
    QVERIFY(!other.isEmpty());
    QVERIFY(w.replaceWith(other));

    bool loginShown = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* login = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!login || login->objectName() != QLatin1String("frmLogin"))
            return;
        loginShown = true;
        answer.stop();
        if (typed.isEmpty()) {
            QTest::mouseClick(login->findChild<controls::OskaButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
            return;
        }
        login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(typed);
        QTest::mouseClick(login->findChild<controls::OskaButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    answer.start(20);
    w.prompter.answer(MsgAnswer::Yes);
    w.activate();
    QVERIFY(loginShown);
    const QString root = w.child<QTreeWidget>("Trv_Code_Class")->topLevelItem(0)->text(0);
    QCOMPARE(root, typed.isEmpty() ? rootBefore : QStringLiteral("Other owner"));
    QCOMPARE(store::MainConnection::library().fileReplaced(), typed.isEmpty());
}

// A file that is no library is refused in the start's words; the library that was open stays, to be read.
void TestLibraryReplacement::aFileThatIsNoLibraryIsNotOpened()
{
    ReplacedWindow w;
    QVERIFY(w.open());
    const QString rootBefore = w.child<QTreeWidget>("Trv_Code_Class")->topLevelItem(0)->text(0);
    const int classesBefore = w.child<QTreeWidget>("Trv_Code_Class")->topLevelItem(0)->childCount();
    const QString text = w.home.filePath(QStringLiteral("notes.txt"));
    {
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4000, 'n'));
    }
    QVERIFY(w.replaceWith(text));
    const QByteArray there = w.fileBytes();

    w.prompter.answer(MsgAnswer::Yes);
    w.prompter.answer(MsgAnswer::Ok);
    w.activate();
    QCOMPARE(w.asked().size(), 2);
    QCOMPARE(w.asked().at(1), app::unusableLibraryText(w.path(), store::TestDataBaseFindings(w.path())));
    QVERIFY(w.asked().at(1).contains(app::LS(Str::Str_LibraryNotDatabase)));
    QTreeWidgetItem* root = w.child<QTreeWidget>("Trv_Code_Class")->topLevelItem(0);
    QCOMPARE(root->text(0), rootBefore);
    QCOMPARE(root->childCount(), classesBefore);
    QVERIFY(w.openRow(0).size() > 0);
    QVERIFY(store::MainConnection::library().fileReplaced());
    QCOMPARE(w.fileBytes(), there);
}

QTEST_MAIN(TestLibraryReplacement)
#include "test_libraryreplacement.moc"
