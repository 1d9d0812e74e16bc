#include "app/Frm_Config.h"
#include "app/core/ConfigInfo.h"
#include "app/core/LanguageStrings.h"
#include "documents/attachments/core/StoreAttachmentRepository.h"
#include "documents/editor/EditorPane.h"
#include "documents/editor/StoreDocumentRepository.h"
#include "launch/MainWindowHost.h"
#include "launch/ProgramLaunch.h"
#include "mainwindow/categories/Frm_Menu.h"
#include "mainwindow/shell/Frm_Main.h"
#include "platform/rtf/DocumentBody.h"
#include "ribbon/TavoRibbon.h"
#include "store/Connection.h"
#include "support/TempHome.h"
#include "support/library/SampleLibrary.h"
#include "support/ui/FakeDialogProvider.h"
#include "support/ui/KeyPresses.h"
#include "support/ui/ScriptedPrompter.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace app;
using keys::focusName;
using keys::press;
using keys::pressUntil;

namespace {

// The ribbon part with the keyboard, by id.
QString ribbonPart(const mainwindow::Frm_Main& window)
{
    const auto* ribbon = window.findChild<ribbon::TavoRibbon*>(QStringLiteral("Ribbon"));
    const std::optional<ribbon::PartKey> part = ribbon ? ribbon->focusedPart() : std::nullopt;
    return part ? part->id : QString();
}

QMenu* openMenu()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QString activeItem()
{
    QMenu* menu = openMenu();
    return menu && menu->activeAction() ? menu->activeAction()->objectName() : QString();
}

// Alt with the letter of a tab or menu, then along it to the command with this id, which Return runs.
bool runFromTheTop(mainwindow::Frm_Main& window, Qt::Key letter, const QString& id)
{
    if (!press(letter, Qt::AltModifier))
        return false;
    if (window.ribbonMode()) {
        if (focusName() != QLatin1String("Ribbon") || !press(Qt::Key_Down))
            return false;
        // Along the row one way to its end, then the other.
        for (const Qt::Key along : {Qt::Key_Right, Qt::Key_Left}) {
            for (int i = 0; i < 20 && ribbonPart(window) != id; ++i)
                press(along);
        }
        if (ribbonPart(window) != id)
            return false;
    } else {
        for (int i = 0; i < 20 && activeItem() != id; ++i)
            press(Qt::Key_Down);
        if (activeItem() != id)
            return false;
    }
    return press(Qt::Key_Return);
}

// Runs `drive` as soon as a window other than the main one is the active modal window.
void whenModal(QWidget* main, std::function<void(QWidget*)> drive, bool* driven)
{
    auto* poll = new QTimer(main);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == main || QApplication::activeWindow() != modal)
            return;
        poll->stop();
        poll->deleteLater();
        drive(modal);
        *driven = true;
    });
    poll->start();
}

// The stored body's fragment holding `text`, as the editor shows it.
QTextCharFormat storedFormatOf(const QString& body, const QString& text)
{
    QTextDocument document;
    if (!rtf::DocumentBody::load(body, document))
        return {};
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
        }
    }
    return {};
}

// How long a window manager may take to hand the keyboard to a window on a busy machine.
constexpr int WindowManagerMs = 30000;

// The object name of the active window ("<none>" when no window is active).
QString activeWindowName()
{
    const QWidget* active = QApplication::activeWindow();
    return active ? active->objectName() : QStringLiteral("<none>");
}

// Whether the window manager has given the window the screen's room, as a maximized window has it, less its frame.
bool fillsTheScreen(const QWidget& window)
{
    const QRect room = window.screen()->availableGeometry();
    const QRect placed = window.geometry();
    return placed.left() - room.left() <= 20 && placed.width() >= room.width() - 40 &&
           placed.height() >= room.height() - 80;
}

QString geometryText(const QWidget& window)
{
    const QRect placed = window.geometry();
    const QRect room = window.screen()->availableGeometry();
    return QStringLiteral("the window at %1,%2 %3x%4 on a screen with %5x%6 free")
        .arg(placed.left())
        .arg(placed.top())
        .arg(placed.width())
        .arg(placed.height())
        .arg(room.width())
        .arg(room.height());
}

// The program as main() starts it over a small library in one language and look, on the screen of the walk
// under Xvfb, where every tool row shows all its buttons (a narrower one folds some into the row's last button:
// the editor's own test goes that way too), with its main window active.
struct StartedProgram
{
    TempHome home;
    ScriptedPrompter prompter;
    FakeDialogProvider dialogs;
    std::unique_ptr<ProgramLaunch> launch;

    // Fails the test when the program did not start. `settings`: more lines of Config.ini's [Page].
    void start(const QByteArray& language, const QByteArray& theme, const QByteArray& settings = {})
    {
        SampleLibraryOptions options;
        options.documents = 6;
        options.bigClasses = 2;
        options.smallClassesPerBig = 2;
        options.attachments = 0;
        options.bodyMinBytes = 100;
        options.bodyMaxBytes = 200;
        QString error;
        QVERIFY(QDir().mkpath(home.filePath("data")));
        QVERIFY2(buildSampleLibrary(home.filePath("data/Ravelo.db"), options, nullptr, &error), qPrintable(error));
        writeText(home.filePath("Config.ini"), "[Page]\nTheme=" + theme + "\nLANGUAGE=" + language + "\n" + settings);
        launch = std::make_unique<ProgramLaunch>();
        QVERIFY(!launch->start());
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // The program maps its window maximized; the walk starts once the window manager has placed it so and
            // handed it the keyboard, and nothing moves under the keys.
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &window(), WindowManagerMs);
            QTRY_VERIFY2_WITH_TIMEOUT(fillsTheScreen(window()), qPrintable(geometryText(window())), WindowManagerMs);
        } else {
            window().showNormal();
            window().setGeometry(0, 0, 1280, 1000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &window(), WindowManagerMs);
    }

    mainwindow::Frm_Main& window() { return launch->mainWindow()->window(); }
};

// Rows "English, ribbon" to "Chinese, classic": the columns "language" (its setting) and "theme".
void addLookRows()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QByteArray>("theme");
    for (const char* language : {"English", "Chinese"}) {
        const QByteArray setting = qstrcmp(language, "English") == 0 ? "ENGLISH" : "GB2312";
        QTest::addRow("%s, ribbon", language) << setting << QByteArray(setting == "ENGLISH" ? "1" : "0");
        QTest::addRow("%s, classic", language) << setting << QByteArray("10");
    }
}

// The first shown popup menu found walking down from the application, as assistive technology walks it.
QAccessibleInterface* shownPopupMenu(QAccessibleInterface* node, int depth = 0)
{
    if (!node || depth > 30 || node->state().invisible)
        return nullptr;
    if (node->role() == QAccessible::PopupMenu)
        return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* found = shownPopupMenu(node->child(i), depth + 1))
            return found;
    }
    return nullptr;
}

// The names of a menu's items that claim the keyboard.
QStringList focusedItems(QAccessibleInterface* menu)
{
    QStringList focused;
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface* item = menu->child(i);
        if (item && item->role() == QAccessible::MenuItem && item->state().focused)
            focused << item->text(QAccessible::Name);
    }
    return focused;
}

} // namespace

// A day's work with the keyboard alone, over the program as main() starts it: every step is key presses to
// whatever has the keyboard (file and colour pickers and message boxes are answered as the program's tests
// answer them); after each step the test checks where the keyboard is and what the step changed.
class TestKeyboardJourney final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        LoadLanguage(QStringLiteral("ENGLISH"));
        store::MainConnection::close();
    }

    void journey_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QByteArray>("theme");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("words");
        QTest::newRow("English, ribbon") << QByteArray("ENGLISH") << QByteArray("1") << "Journey notes"
                                         << "Hello world";
        QTest::newRow("English, classic") << QByteArray("ENGLISH") << QByteArray("10") << "Journey notes"
                                          << "Hello world";
        QTest::newRow("Chinese, ribbon") << QByteArray("GB2312") << QByteArray("0") << QStringLiteral("旅程笔记")
                                         << QStringLiteral("你好 世界");
        QTest::newRow("Chinese, classic")
            << QByteArray("GB2312") << QByteArray("10") << QStringLiteral("旅程笔记") << QStringLiteral("你好 世界");
    }

    void journey()
    {
        QFETCH(QByteArray, language);
        QFETCH(QByteArray, theme);
        QFETCH(QString, title);
        QFETCH(QString, words);
        const QString lastWord = words.section(QLatin1Char(' '), -1);

        StartedProgram program;
        program.start(language, theme);
        if (QTest::currentTestFailed())
            return;
        mainwindow::Frm_Main& window = program.window();
        ScriptedPrompter& prompter = program.prompter;
        FakeDialogProvider& dialogs = program.dialogs;
        const QString attached = program.home.filePath("letter.txt");
        writeText(attached, "a letter to keep with the notes");

        // Start: the main window has the keyboard, on the category tree.
        QCOMPARE(focusName(), QStringLiteral("Trv_Code_Class"));
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("Trv_Code_Class"));

        // Down the tree to the first small class.
        QVERIFY(press(Qt::Key_Down));
        QVERIFY(press(Qt::Key_Down));
        QVERIFY(tree->currentItem()->data(0, Qt::UserRole).toString().startsWith(QLatin1String("SmallClass_")));

        // New, from the ribbon's File tab or the File menu: the keyboard goes to the new document's body.
        QVERIFY(runFromTheTop(window, Qt::Key_F, QStringLiteral("Mnu_New")));
        QCOMPARE(focusName(), QStringLiteral("Txt_Content"));
        QVERIFY(window.editorPane().isVisible());

        // Title, then class, subclass and keywords, in reading order.
        QVERIFY(pressUntil(Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("Txt_Title"), 4));
        QVERIFY(keys::type(title));
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("Txt_Title"))->text(), title);
        QVERIFY(press(Qt::Key_Tab));
        QCOMPARE(focusName(), QStringLiteral("Cob_Class"));
        auto* classes = window.findChild<QComboBox*>(QStringLiteral("Cob_Class"));
        QVERIFY(press(Qt::Key_Down));
        const QString className = classes->currentText();
        QCOMPARE(classes->currentIndex(), 1);
        QVERIFY(press(Qt::Key_Tab));
        QCOMPARE(focusName(), QStringLiteral("Cob_SmallClass"));
        auto* smallClasses = window.findChild<QComboBox*>(QStringLiteral("Cob_SmallClass"));
        QVERIFY(press(Qt::Key_Down));
        QCOMPARE(smallClasses->currentIndex(), 1);
        const QString smallClassName = smallClasses->currentText();
        QVERIFY(press(Qt::Key_Tab));
        QCOMPARE(focusName(), QStringLiteral("Txt_Keys"));
        QVERIFY(keys::type(QStringLiteral("walk keys")));

        // The body's text, and its last word in bold.
        QVERIFY(press(Qt::Key_Tab));
        QCOMPARE(focusName(), QStringLiteral("Txt_Content"));
        QVERIFY(keys::type(words));
        auto* body = window.findChild<QTextEdit*>(QStringLiteral("Txt_Content"));
        QCOMPARE(body->toPlainText(), words);
        QVERIFY(press(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier));
        QCOMPARE(body->textCursor().selectedText(), lastWord);
        QVERIFY(press(Qt::Key_B, Qt::ControlModifier));
        QCOMPARE(focusName(), QStringLiteral("Txt_Content"));

        // Red from the tool row's colour button, and back to the body.
        QVERIFY(press(Qt::Key_Tab, Qt::ControlModifier));
        QCOMPARE(keys::alongToolRow(QStringLiteral("Color")), keys::ToolPlace::Button);
        QVERIFY(press(Qt::Key_Return));
        QCOMPARE(focusName(), QStringLiteral("Color"));
        QVERIFY(press(Qt::Key_Backtab, Qt::ShiftModifier));
        QCOMPARE(focusName(), QStringLiteral("Txt_Content"));

        // Save: the store holds the document as it was written.
        QVERIFY(press(Qt::Key_S, Qt::ControlModifier));
        QCOMPARE(focusName(), QStringLiteral("Txt_Content"));
        const QString codeId = window.openDocument().codeId();
        QVERIFY(!codeId.isEmpty());
        documents::StoreDocumentRepository documents;
        const auto saved = documents.load(codeId);
        QVERIFY(saved.ok());
        QCOMPARE(saved->title, title);
        QCOMPARE(saved->keys, QStringLiteral("walk keys"));
        QCOMPARE(saved->className, className);
        QCOMPARE(saved->smallClassName, smallClassName);
        const QTextCharFormat run = storedFormatOf(saved->body, lastWord);
        QCOMPARE(run.fontWeight(), int(QFont::Bold));
        QCOMPARE(run.foreground().color(), QColor(255, 0, 0));
        QVERIFY(prompter.messages().isEmpty());

        // Quick find of the title; the list shows it, and Return there opens it with the keyboard in the body.
        QVERIFY(press(Qt::Key_F, Qt::ControlModifier));
        QVERIFY2(keys::focusWithin(QStringLiteral("Cob_FindKeys")), qPrintable(focusName()));
        QVERIFY(keys::type(title));
        // The save by its keys stayed saved: leaving the body for the hits asks nothing.
        QVERIFY(press(Qt::Key_Return));
        QVERIFY(prompter.messages().isEmpty());
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("Lsv_Code_Info"));
        const auto listed = [list, &codeId] {
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                if (list->topLevelItem(row)->text(0) == codeId)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(listed());
        // Escape closes the find panel and gives the keyboard to the hits.
        QVERIFY(press(Qt::Key_Escape));
        QCOMPARE(focusName(), QStringLiteral("Lsv_Code_Info"));
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("Pic_Find"))->isVisible());
        for (int row = 0; row <= list->topLevelItemCount(); ++row) {
            if (list->currentItem() && list->currentItem()->text(0) == codeId)
                break;
            QVERIFY(press(Qt::Key_Down));
        }
        QCOMPARE(list->currentItem()->text(0), codeId);
        QVERIFY(press(Qt::Key_Return));
        QVERIFY(window.editorPane().isVisible());
        QCOMPARE(window.openDocument().codeId(), codeId);
        QCOMPARE(focusName(), QStringLiteral("Txt_Content"));
        QCOMPARE(keys::staleFocusClaims(&window).join(QStringLiteral("; ")), QString());

        // Add from the attachment pane's popup: the file chosen in the file dialog is stored with the document.
        dialogs.answerFiles(QStringList{attached});
        QVERIFY(press(Qt::Key_Tab, Qt::ControlModifier));
        QVERIFY2(pressUntil(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("CMD_File_Add"), 30), qPrintable(focusName()));
        QVERIFY(press(Qt::Key_Space));
        QVERIFY(openMenu());
        QCOMPARE(openMenu()->objectName(), QStringLiteral("mnu_FileAdd"));
        QCOMPARE(activeItem(), QStringLiteral("mnuFileAdd"));
        QVERIFY(press(Qt::Key_Return));
        QVERIFY(!openMenu());
        QCOMPARE(focusName(), QStringLiteral("CMD_File_Add"));
        auto* attachments = window.findChild<QTreeWidget*>(QStringLiteral("LVF"));
        QCOMPARE(attachments->topLevelItemCount(), 1);
        QCOMPARE(attachments->topLevelItem(0)->text(2), QStringLiteral("letter.txt"));
        documents::StoreAttachmentRepository attachmentStore(store::MainConnection::library());
        const auto rows = attachmentStore.rowsOf(codeId);
        QVERIFY(rows.ok());
        QCOMPARE(rows->size(), 1);
        QCOMPARE(rows->first().file_name, QStringLiteral("letter.txt"));
        // The new attachment row is current in its list, which does not have the keyboard.
        QCOMPARE(keys::staleFocusClaims(&window).join(QStringLiteral("; ")), QString());

        // Settings: a colour chooser takes a colour, Apply keeps it.
        const QColor chosen(20, 120, 40);
        dialogs.answerColor(chosen);
        prompter.answer(controls::MsgAnswer::Ok);
        bool configured = false;
        QString configFocus;
        whenModal(
            &window,
            [&](QWidget* dialog) {
                QCOMPARE(dialog->objectName(), QStringLiteral("Frm_Config"));
                QVERIFY(pressUntil(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("Txt_Col_Cont"), 40));
                QVERIFY(press(Qt::Key_Space));
                QVERIFY(pressUntil(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("Cmd_Apply"), 40));
                configFocus = focusName();
                QVERIFY(press(Qt::Key_Space));
            },
            &configured);
        QVERIFY(runFromTheTop(window, Qt::Key_D, QStringLiteral("Mnu_S_Config")));
        QTRY_VERIFY(configured);
        QCOMPARE(configFocus, QStringLiteral("Cmd_Apply"));
        QVERIFY(!window.findChild<Frm_Config*>() || !window.findChild<Frm_Config*>()->isVisible());
        QCOMPARE(program.launch->settings().get(config::ColCont), chosen);
        QCOMPARE(body->palette().color(QPalette::Base), chosen);
        QCOMPARE(dialogs.unanswered, 0);
        // The keyboard is back in the main window, although the dialog closed right behind its message.
        QTRY_COMPARE(QApplication::activeWindow(), &window);

        // Quit, and say yes.
        prompter.answer(controls::MsgAnswer::Yes);
        const qsizetype asked = prompter.messages().size();
        QVERIFY(press(Qt::Key_Q, Qt::ControlModifier));
        QVERIFY(!window.isVisible());
        // Nothing was changed since the document was opened: only the exit question.
        QCOMPARE(prompter.messages().size(), asked + 1);
        QCOMPARE(prompter.messages().constLast().text, LS(Str::Msg_ConfirmExit));
    }

    void startsOnTheTree_data() { addLookRows(); }

    // Both looks start with the keyboard on the category tree, also where the list has more than one page and
    // the page box takes input.
    void startsOnTheTree()
    {
        QFETCH(QByteArray, language);
        QFETCH(QByteArray, theme);
        StartedProgram program;
        program.start(language, theme, "MAX_RECORD=2\n");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(program.window().findChild<QWidget*>(QStringLiteral("Txt_Page"))->isEnabled());
        QCOMPARE(focusName(), QStringLiteral("Trv_Code_Class"));
        // A key pressed now goes to the tree.
        auto* tree = program.window().findChild<QTreeWidget*>(QStringLiteral("Trv_Code_Class"));
        QTreeWidgetItem* first = tree->currentItem();
        QVERIFY(press(Qt::Key_Down));
        QCOMPARE(focusName(), QStringLiteral("Trv_Code_Class"));
        QVERIFY(tree->currentItem() != first);
    }

    void welcomeByKeys_data() { addLookRows(); }

    // Help › Welcome takes the keyboard; Escape or Enter close it, and the keys go back where they were.
    void welcomeByKeys()
    {
        QFETCH(QByteArray, language);
        QFETCH(QByteArray, theme);
        StartedProgram program;
        program.start(language, theme);
        if (QTest::currentTestFailed())
            return;
        mainwindow::Frm_Main& window = program.window();
        for (const Qt::Key closing : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QVERIFY(runFromTheTop(window, Qt::Key_H, QStringLiteral("Mnu_H_Spland")));
            // The ribbon keeps the keys on the command it ran; the menu gives them back to the tree.
            const QString before = window.ribbonMode() ? QStringLiteral("Ribbon") : QStringLiteral("Trv_Code_Class");
            QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("Frm_About"), WindowManagerMs);
            const QPointer<QWidget> welcome = QApplication::activeWindow();
            QVERIFY2(welcome->isAncestorOf(keys::focused()), qPrintable(focusName()));
            QVERIFY(press(closing));
            QTRY_VERIFY_WITH_TIMEOUT(!welcome || !welcome->isVisible(), WindowManagerMs);
            QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("Frm_Main"), WindowManagerMs);
            QCOMPARE(focusName(), before);
            if (window.ribbonMode()) {
                QCOMPARE(ribbonPart(window), QStringLiteral("Mnu_H_Spland"));
                QVERIFY(press(Qt::Key_Escape));
                QCOMPARE(focusName(), QStringLiteral("Trv_Code_Class"));
            }
        }
    }

    void treePopupByKeys_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        for (const char* language : {"English", "Chinese"}) {
            const QByteArray setting = qstrcmp(language, "English") == 0 ? "ENGLISH" : "GB2312";
            QTest::addRow("%s, Menu", language) << setting << int(Qt::Key_Menu) << int(Qt::NoModifier);
            QTest::addRow("%s, Shift+F10", language) << setting << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        }
    }

    // The Menu key and Shift+F10 open the tree's popup at its current node, wherever the pointer is, as a menu
    // that assistive technology finds with its items and the one that has the keyboard.
    void treePopupByKeys()
    {
        QFETCH(QByteArray, language);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        StartedProgram program;
        program.start(language, "10");
        if (QTest::currentTestFailed())
            return;
        mainwindow::Frm_Main& window = program.window();
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("Trv_Code_Class"));
        QCOMPARE(focusName(), QStringLiteral("Trv_Code_Class"));
        QVERIFY(press(Qt::Key_Down));
        QVERIFY(tree->currentItem()->data(0, Qt::UserRole).toString().startsWith(QLatin1String("Class_")));
        const QRect itemRect = tree->visualItemRect(tree->currentItem());
        const QRect node(tree->viewport()->mapToGlobal(itemRect.topLeft()), itemRect.size());
        // The pointer far from the node.
        const QRect screen = window.screen()->geometry();
        QCursor::setPos(screen.bottomRight() - QPoint(10, 10));

        QVERIFY(press(Qt::Key(key), Qt::KeyboardModifiers(modifiers)));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<mainwindow::Frm_Menu*>(QApplication::activePopupWidget()),
                                 WindowManagerMs);
        auto* menu = qobject_cast<mainwindow::Frm_Menu*>(QApplication::activePopupWidget());
        // It drops from the node: its top at the node's bottom, its left within the node.
        const QRect opened = menu->geometry();
        QVERIFY2(opened.top() >= node.top() && opened.top() <= node.bottom() + 1 && opened.left() >= node.left() &&
                     opened.left() <= node.right(),
                 qPrintable(QStringLiteral("menu at %1,%2, node at %3,%4 %5x%6")
                                .arg(opened.left())
                                .arg(opened.top())
                                .arg(node.left())
                                .arg(node.top())
                                .arg(node.width())
                                .arg(node.height())));

        // Assistive technology finds the menu below the application, with its items, the first of them
        // claiming the keyboard, and follows the arrow keys.
        QAccessibleInterface* found = shownPopupMenu(QAccessible::queryAccessibleInterface(qApp));
        QVERIFY(found);
        QCOMPARE(found->object(), menu);
        QVERIFY(!found->text(QAccessible::Name).isEmpty());
        QVERIFY(found->childCount() > 3);
        QStringList focused = focusedItems(found);
        QCOMPARE(focused.size(), 1);
        QCOMPARE(focused.constFirst(), found->child(0)->text(QAccessible::Name));
        QVERIFY(press(Qt::Key_Down));
        focused = focusedItems(found);
        QCOMPARE(focused.size(), 1);
        QCOMPARE(focused.constFirst(), found->child(1)->text(QAccessible::Name));

        // Escape closes it with the keyboard back on the tree.
        QVERIFY(press(Qt::Key_Escape));
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), WindowManagerMs);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("Frm_Main"), WindowManagerMs);
        QCOMPARE(focusName(), QStringLiteral("Trv_Code_Class"));
    }

    void deleteTheOpenDocumentByKeys_data() { addLookRows(); }

    // File › Delete of the document open in the editor: the keyboard goes to the document list, where the next
    // key acts, and never to a widget that shows no focus.
    void deleteTheOpenDocumentByKeys()
    {
        QFETCH(QByteArray, language);
        QFETCH(QByteArray, theme);
        StartedProgram program;
        program.start(language, theme);
        if (QTest::currentTestFailed())
            return;
        mainwindow::Frm_Main& window = program.window();
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("Lsv_Code_Info"));
        // The root's documents in the list; the first opened from it.
        QVERIFY(press(Qt::Key_Return));
        QVERIFY2(pressUntil(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("Lsv_Code_Info"), 10), qPrintable(focusName()));
        QTRY_VERIFY(list->topLevelItemCount() > 1);
        const int rows = list->topLevelItemCount();
        QVERIFY(press(Qt::Key_Down));
        QVERIFY(list->currentItem());
        const QString codeId = list->currentItem()->text(0);
        QVERIFY(press(Qt::Key_Return));
        QCOMPARE(window.openDocument().codeId(), codeId);
        QCOMPARE(focusName(), QStringLiteral("Txt_Content"));

        program.prompter.answer(controls::MsgAnswer::Yes);
        QVERIFY(runFromTheTop(window, Qt::Key_F, QStringLiteral("Mnu_Delete")));
        QVERIFY(!window.editorPane().isVisible());
        QTRY_COMPARE(list->topLevelItemCount(), rows - 1);
        // The ribbon keeps the keys on the command it ran, and Escape gives them to the list.
        if (window.ribbonMode())
            QVERIFY(press(Qt::Key_Escape));
        QCOMPARE(focusName(), QStringLiteral("Lsv_Code_Info"));
        QVERIFY(press(Qt::Key_Down));
        QCOMPARE(focusName(), QStringLiteral("Lsv_Code_Info"));
        QVERIFY(list->currentItem());
        QVERIFY(list->currentItem()->text(0) != codeId);
    }
};

QTEST_MAIN(TestKeyboardJourney)
#include "test_keyboardjourney.moc"
