#include "LibraryWindow.h"
#include "controls/TreeWidgetAccessible.h"
#include "documents/editor/EditorPane.h"
#include "mainwindow/browse/DocumentListView.h"
#include "mainwindow/browse/RowPixels.h"
#include "mainwindow/shell/CommandToolbar.h"
#include "ribbon/TavoRibbon.h"
#include "store/Library.h"
#include "support/ui/FakeDialogProvider.h"
#include "support/ui/KeyPresses.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace mainwindow;
using keys::focusName;
using keys::press;
using keys::pressUntil;

namespace {

// The window over a small library, shown and active, with a new document in the editor started by its key.
struct KeyboardWindow : LibraryWindow
{
    bool start(int width = 1280)
    {
        if (!open())
            return false;
        // 1280: a maximised window on a small screen, where every tool row shows all its buttons.
        window->resize(width, 900);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return false;
        // A small class: New files the document there.
        QTreeWidgetItem* small = list() ? findSmallClass() : nullptr;
        if (small)
            child<QTreeWidget>("Trv_Code_Class")->setCurrentItem(small);
        child<QWidget>("Trv_Code_Class")->setFocus();
        return true;
    }

    QTreeWidgetItem* findSmallClass() const
    {
        for (QTreeWidgetItemIterator it(child<QTreeWidget>("Trv_Code_Class")); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString().startsWith(QLatin1String("SmallClass_")))
                return *it;
        }
        return nullptr;
    }

    QTextEdit* body() const { return child<QTextEdit>("Txt_Content"); }
};

// Presses `key` until the keyboard is on `name`; false when it never gets there.

QTextCharFormat selectionFormat(QTextEdit* body)
{
    QTextCursor cursor = body->textCursor();
    // The format of the selection's last character.
    cursor.setPosition(cursor.selectionEnd());
    return cursor.charFormat();
}

} // namespace

class TestFrmMainKeyboard final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { app::LoadLanguage(QStringLiteral("ENGLISH")); }

    // The editor's fields stand beside the body in the Tab order, in reading order; the body takes Tab as a
    // character, and Ctrl+Tab and Ctrl+Shift+Tab leave it.
    void editorFieldsInReadingOrder()
    {
        KeyboardWindow w;
        QVERIFY(w.start());
        QVERIFY(press(Qt::Key_N, Qt::ControlModifier));
        QCOMPARE(focusName(), QStringLiteral("Txt_Content"));

        const QStringList backwards = {"Txt_Keys", "Cob_SmallClass", "Cob_Class", "Txt_Title"};
        for (const QString& name : backwards) {
            QVERIFY(press(Qt::Key_Backtab, Qt::ShiftModifier));
            QCOMPARE(focusName(), name);
        }
        const QStringList forwards = {"Cob_Class", "Cob_SmallClass", "Txt_Keys", "Txt_Content"};
        for (const QString& name : forwards) {
            QVERIFY(press(Qt::Key_Tab));
            QCOMPARE(focusName(), name);
        }

        QVERIFY(keys::type(QStringLiteral("ab")));
        QVERIFY(press(Qt::Key_Tab));
        QCOMPARE(focusName(), QStringLiteral("Txt_Content"));
        QCOMPARE(w.body()->toPlainText(), QStringLiteral("ab\t"));

        QVERIFY(press(Qt::Key_Tab, Qt::ControlModifier));
        QVERIFY(focusName() != QStringLiteral("Txt_Content"));
        QVERIFY(w.body()->toPlainText() == QStringLiteral("ab\t"));
        QVERIFY(press(Qt::Key_Backtab, Qt::ShiftModifier));
        QCOMPARE(focusName(), QStringLiteral("Txt_Content"));
        QVERIFY(press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier));
        QCOMPARE(focusName(), QStringLiteral("Txt_Keys"));
        QCOMPARE(w.body()->toPlainText(), QStringLiteral("ab\t"));
    }

    // Assistive technology is told of one keyboard only: the widget the keys act on (and the current item of a
    // view that has it), never a filler inside the body or the current item of a view that has lost it.
    void onlyTheKeyboardsWidgetClaimsIt()
    {
        KeyboardWindow w;
        QVERIFY(w.start());
        QCOMPARE(focusName(), QStringLiteral("Trv_Code_Class"));
        QCOMPARE(keys::staleFocusClaims(w.window.get()).join(QStringLiteral("; ")), QString());

        // First the keys on a known widget other than the tree, while the tree's current node shows to assistive
        // technology: the node is current, and claims nothing.
        auto* tree = w.child<QTreeWidget>("Trv_Code_Class");
        QVERIFY(pressUntil(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("Lsv_Code_Info"), 10));
        QVERIFY(tree->currentItem());
        auto* nodes = static_cast<controls::TreeWidgetAccessible*>(QAccessible::queryAccessibleInterface(tree));
        QAccessibleInterface* node = nodes->cell(tree->currentItem(), 0);
        QVERIFY(node && !node->state().invisible);
        QCOMPARE(keys::staleFocusClaims(w.window.get()).join(QStringLiteral("; ")), QString());
        QVERIFY(pressUntil(Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("Trv_Code_Class"), 10));

        // On to the list of the tree's node, and a document opened from it: the current node and then the
        // current row no longer claim the keyboard.
        QVERIFY(press(Qt::Key_Return));
        QVERIFY(pressUntil(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("Lsv_Code_Info"), 10));
        QVERIFY(press(Qt::Key_Down));
        QCOMPARE(keys::staleFocusClaims(w.window.get()).join(QStringLiteral("; ")), QString());
        QVERIFY(press(Qt::Key_Return));
        QCOMPARE(focusName(), QStringLiteral("Txt_Content"));
        QCOMPARE(keys::staleFocusClaims(w.window.get()).join(QStringLiteral("; ")), QString());

        QVERIFY(press(Qt::Key_N, Qt::ControlModifier));
        QCOMPARE(focusName(), QStringLiteral("Txt_Content"));
        QCOMPARE(keys::staleFocusClaims(w.window.get()).join(QStringLiteral("; ")), QString());

        QVERIFY(press(Qt::Key_Backtab, Qt::ShiftModifier));
        QCOMPARE(focusName(), QStringLiteral("Txt_Keys"));
        QCOMPARE(keys::staleFocusClaims(w.window.get()).join(QStringLiteral("; ")), QString());

        // The quick find's box has the keyboard in its text box: the box around it claims none.
        QVERIFY(press(Qt::Key_F, Qt::ControlModifier));
        QVERIFY(keys::focusWithin(QStringLiteral("Cob_FindKeys")));
        QCOMPARE(keys::staleFocusClaims(w.window.get()).join(QStringLiteral("; ")), QString());
    }

    void formattingFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("width");
        QTest::newRow("Ctrl+B") << "ctrl+b"
                                << "bold" << 1280;
        QTest::newRow("Ctrl+I") << "ctrl+i"
                                << "italic" << 1280;
        QTest::newRow("Ctrl+U") << "ctrl+u"
                                << "underline" << 1280;
        QTest::newRow("bold button") << "tool:Bold"
                                     << "bold" << 1280;
        QTest::newRow("italic button") << "tool:Itial"
                                       << "italic" << 1280;
        QTest::newRow("underline button") << "tool:uline"
                                          << "underline" << 1280;
        QTest::newRow("colour button") << "tool:Color"
                                       << "red" << 1280;
        QTest::newRow("colour button's menu") << "menu:Color"
                                              << "chosen colour" << 1280;
        QTest::newRow("font button") << "tool:Font"
                                     << "chosen font" << 1280;
        QTest::newRow("font box") << "box:cboFontName"
                                  << "font name" << 1280;
        QTest::newRow("size box") << "box:cboFontSize"
                                  << "font size" << 1280;
        QTest::newRow("bullets") << "tool:Bullet"
                                 << "bullets" << 1280;
        QTest::newRow("centre") << "tool:Center"
                                << "centre" << 1280;
        QTest::newRow("right") << "tool:Right"
                               << "right" << 1280;
        // Too narrow for the rows: the buttons that do not fit are unfolded by the row's last button.
        QTest::newRow("colour menu, folded away") << "menu:Color"
                                                  << "chosen colour" << 760;
        QTest::newRow("bullets, folded away") << "tool:Bullet"
                                              << "bullets" << 760;
    }

    // Every formatting command of the editor's tool rows is reached and pressed with keys, and the keys every
    // rich-text editor honours act on the body's selection.
    void formattingFromTheKeyboard()
    {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        QFETCH(int, width);
        KeyboardWindow w;
        FakeDialogProvider dialogs;
        dialogs.answerColor(QColor(0, 0, 200));
        QFont chosenFont(QStringLiteral("Serif"));
        chosenFont.setPointSize(20);
        dialogs.answerFont(controls::FontChoice{chosenFont, Qt::black});
        QVERIFY(w.start(width));
        QVERIFY(press(Qt::Key_N, Qt::ControlModifier));
        QVERIFY(keys::type(QStringLiteral("Hello world")));
        QVERIFY(press(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier));
        QCOMPARE(w.body()->textCursor().selectedText(), QStringLiteral("world"));

        const QString kind = how.section(QLatin1Char(':'), 0, 0);
        const QString target = how.section(QLatin1Char(':'), 1);
        QString boxText;
        if (how.startsWith(QLatin1String("ctrl+"))) {
            const Qt::Key key = Qt::Key(how.back().toUpper().unicode());
            QVERIFY(press(key, Qt::ControlModifier));
            QCOMPARE(focusName(), QStringLiteral("Txt_Content"));
        } else if (kind == QLatin1String("box")) {
            QVERIFY(press(Qt::Key_Tab, Qt::ControlModifier));
            QVERIFY2(pressUntil(Qt::Key_Tab, Qt::NoModifier, target), qPrintable(focusName()));
            auto* box = w.child<QComboBox>(target.toLatin1().constData());
            QVERIFY(press(box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up));
            boxText = box->currentText();
        } else {
            QVERIFY(press(Qt::Key_Tab, Qt::ControlModifier));
            // Along the rows: each is one stop of the Tab order, its buttons one after another by the arrows.
            keys::ToolPlace place = keys::ToolPlace::None;
            for (int row = 0; row < 3 && place == keys::ToolPlace::None; ++row) {
                QVERIFY(press(Qt::Key_Home));
                place = keys::alongToolRow(target);
                if (place == keys::ToolPlace::None)
                    QVERIFY(press(Qt::Key_Tab));
            }
            QVERIFY2(place != keys::ToolPlace::None, qPrintable(focusName()));
            if (kind == QLatin1String("menu")) {
                // The colour button's menu: dropped by Down from the button, opened as a submenu where folded.
                QVERIFY(press(place == keys::ToolPlace::Button ? Qt::Key_Down : Qt::Key_Right));
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                QCOMPARE(menu->activeAction()->objectName(), QStringLiteral("M_COLOR"));
            }
            QVERIFY(press(Qt::Key_Return));
            QVERIFY(!QApplication::activePopupWidget());
        }

        // The selection is what the command changed, and stays selected.
        QCOMPARE(w.body()->textCursor().selectedText(), QStringLiteral("world"));
        const QTextCharFormat format = selectionFormat(w.body());
        const QTextBlockFormat block = w.body()->textCursor().blockFormat();
        if (expected == QLatin1String("bold"))
            QCOMPARE(format.fontWeight(), int(QFont::Bold));
        else if (expected == QLatin1String("italic"))
            QVERIFY(format.fontItalic());
        else if (expected == QLatin1String("underline"))
            QVERIFY(format.fontUnderline());
        else if (expected == QLatin1String("red"))
            QCOMPARE(format.foreground().color(), QColor(255, 0, 0));
        else if (expected == QLatin1String("chosen colour"))
            QCOMPARE(format.foreground().color(), QColor(0, 0, 200));
        else if (expected == QLatin1String("chosen font"))
            QCOMPARE(format.fontPointSize(), 20.0);
        else if (expected == QLatin1String("font name"))
            QCOMPARE(format.fontFamilies().toStringList().value(0), boxText);
        else if (expected == QLatin1String("font size"))
            QCOMPARE(format.fontPointSize(), boxText.toDouble());
        else if (expected == QLatin1String("bullets"))
            QVERIFY(w.body()->textCursor().currentList());
        else if (expected == QLatin1String("centre"))
            QCOMPARE(block.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        else if (expected == QLatin1String("right"))
            QCOMPARE(block.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute, Qt::AlignRight);
        QCOMPARE(dialogs.unanswered, 0);
        QVERIFY(w.window->openDocument().modifiedMark());
    }

    // A row chosen by the keys is the row Delete offers and takes; with no row drawn as chosen, Delete is off.
    void deleteARowChosenByKeys()
    {
        KeyboardWindow w;
        QVERIFY(w.start());
        QTreeWidget* list = w.list();
        const int rows = list->topLevelItemCount();
        QVERIFY(rows >= 3);
        const auto deleteOffered = [&w] {
            return w.window->menus().item(QStringLiteral("Mnu_Delete"))->isEnabled() &&
                   w.window->commandToolbar().button(QStringLiteral("DelCode"))->isEnabled();
        };
        QVERIFY(pressUntil(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("Lsv_Code_Info"), 10));
        QVERIFY(list->selectedItems().isEmpty());
        QVERIFY(!deleteOffered());

        QVERIFY(press(Qt::Key_Down));
        QCOMPARE(list->selectedItems().size(), 1);
        QTreeWidgetItem* chosen = list->selectedItems().first();
        const QString id = chosen->text(0);
        const QString title = chosen->text(1);
        QVERIFY(deleteOffered());

        // File, down to Delete, Return; Yes to the question, which names the chosen row.
        QVERIFY(press(Qt::Key_F, Qt::AltModifier));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (int i = 0; i < 20 && (!menu->activeAction() || menu->activeAction()->objectName() != "Mnu_Delete"); ++i)
            QVERIFY(press(Qt::Key_Down));
        QCOMPARE(menu->activeAction()->objectName(), QStringLiteral("Mnu_Delete"));
        w.prompter.answer(controls::MsgAnswer::Yes);
        QVERIFY(press(Qt::Key_Return));
        QTRY_COMPARE(w.prompter.messages().size(), 1);
        QVERIFY2(w.asked().constFirst().contains(title), qPrintable(w.asked().constFirst()));
        QCOMPARE(list->topLevelItemCount(), rows - 1);
        QVERIFY(list->findItems(id, Qt::MatchExactly, 0).isEmpty());
        QVERIFY(!store::MainConnection::library().loadCodeInfo(store::DocumentId(id)));

        // No row is chosen after a delete; the keys choose the next, and Ctrl+Space takes the choice back.
        QVERIFY(list->selectedItems().isEmpty());
        QVERIFY(!deleteOffered());
        QVERIFY(keys::focusReturnsTo(w.window.get()));
        QTRY_COMPARE(focusName(), QStringLiteral("Lsv_Code_Info"));
        QVERIFY(press(Qt::Key_Down));
        QCOMPARE(list->selectedItems().size(), 1);
        QVERIFY(deleteOffered());
        QVERIFY(press(Qt::Key_Space, Qt::ControlModifier));
        QVERIFY(list->selectedItems().isEmpty());
        QVERIFY(!deleteOffered());
        QVERIFY(press(Qt::Key_Space));
        QCOMPARE(list->selectedItems().size(), 1);
        QVERIFY(deleteOffered());
    }

    // While a document is open its frame covers the list: Tab passes the list by, so no key can choose or open
    // a row nobody sees; back in the list, the keys are there again.
    void theCoveredListTakesNoKeys()
    {
        KeyboardWindow w;
        QVERIFY(w.start());
        QVERIFY(pressUntil(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("Lsv_Code_Info"), 10));
        QVERIFY(press(Qt::Key_Down));
        QVERIFY(press(Qt::Key_Return));
        QCOMPARE(focusName(), QStringLiteral("Txt_Content"));
        QVERIFY(press(Qt::Key_Tab, Qt::ControlModifier));
        const auto save = [&w] { return w.window->menus().item(QStringLiteral("Mnu_Save"))->isEnabled(); };
        QVERIFY(save());
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Backtab, Qt::ShiftModifier}}) {
            for (int i = 0; i < 40; ++i) {
                QVERIFY(press(key, modifiers));
                QVERIFY2(focusName() != QStringLiteral("Lsv_Code_Info"), qPrintable(QString::number(i)));
                // The body takes Tab as a character: Ctrl+Tab leaves it.
                if (focusName() == QStringLiteral("Txt_Content"))
                    QVERIFY(press(Qt::Key_Tab, Qt::ControlModifier | (modifiers & Qt::ShiftModifier)));
            }
        }
        QVERIFY(save());

        QWidget* back = w.child("Lbl_Hide");
        QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
        QVERIFY(!w.child("Fra_Code_Content")->isVisible());
        QVERIFY(pressUntil(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("Lsv_Code_Info"), 20));

        // A new document started from the list takes the keys along, as one opened from it does.
        QVERIFY(press(Qt::Key_N, Qt::ControlModifier));
        QCOMPARE(focusName(), QStringLiteral("Txt_Content"));
    }

    void chosenRowReadsInEveryLook_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("language");
        QTest::newRow("classic, English") << "10"
                                          << "ENGLISH";
        QTest::newRow("classic, Chinese") << "10"
                                          << "GB2312";
        QTest::newRow("black, Chinese") << "0"
                                        << "GB2312";
        QTest::newRow("blue, English") << "1"
                                       << "ENGLISH";
        QTest::newRow("silver, Chinese") << "2"
                                         << "GB2312";
    }
    // The chosen row and the row the keys stand on read as the other rows do, measured from the pixels of the
    // real window, in every look and language.
    void chosenRowReadsInEveryLook()
    {
        QFETCH(QString, theme);
        QFETCH(QString, language);
        KeyboardWindow w;
        w.settings.hold(app::ConfigId::CurTheme, theme);
        w.settings.hold(app::ConfigId::CurLanguage, language);
        app::LoadLanguage(language);
        w.themedRibbon = theme != QLatin1String("10");
        QVERIFY(w.start());
        auto* list = w.window->findChild<DocumentListView*>(QStringLiteral("Lsv_Code_Info"));
        QVERIFY(list && list->rowCount() >= 2);
        QVERIFY(pressUntil(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("Lsv_Code_Info"), 20));
        QVERIFY(press(Qt::Key_Down));
        QVERIFY(list->topLevelItem(1)->isSelected());
        const double chosen = rowpixels::worstCellContrast(*list, 1);
        QVERIFY2(chosen >= ReadableContrast, qPrintable(QStringLiteral("chosen: %1").arg(chosen)));
        QVERIFY(press(Qt::Key_Space, Qt::ControlModifier));
        QVERIFY(!list->topLevelItem(1)->isSelected());
        const double focused = rowpixels::worstCellContrast(*list, 1);
        QVERIFY2(focused >= ReadableContrast, qPrintable(QStringLiteral("focused: %1").arg(focused)));
    }

    // Passing through the tool rows and the font boxes with Tab presses nothing and changes nothing.
    void passingThroughTheToolRowsChangesNothing()
    {
        KeyboardWindow w;
        QVERIFY(w.start());
        QVERIFY(press(Qt::Key_Down));
        QVERIFY(press(Qt::Key_Return, Qt::NoModifier));
        QVERIFY(pressUntil(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("Lsv_Code_Info"), 10));
        QVERIFY(press(Qt::Key_Down));
        QVERIFY(press(Qt::Key_Return));
        QCOMPARE(focusName(), QStringLiteral("Txt_Content"));
        QVERIFY(!w.window->openDocument().modifiedMark());
        const QString before = w.body()->toHtml();

        QVERIFY(press(Qt::Key_Tab, Qt::ControlModifier));
        QVERIFY2(pressUntil(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("LVF"), 10), qPrintable(focusName()));
        QVERIFY(!w.window->openDocument().modifiedMark());
        QCOMPARE(w.body()->toHtml(), before);
        QCOMPARE(w.asked(), QStringList());
    }

    // The formatting keys act only on a document in the editor.
    void formattingKeysNeedADocument()
    {
        KeyboardWindow w;
        QVERIFY(w.start());
        QVERIFY(press(Qt::Key_B, Qt::ControlModifier));
        QVERIFY(!w.window->openDocument().modifiedMark());
        QVERIFY(!w.body()->isVisible());
    }

    void escapeLeavesTheRibbon_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("access key") << "access key" << false;
        QTest::newRow("Tab") << "tab" << false;
        QTest::newRow("access key, a dialog opened and closed") << "access key" << true;
        QTest::newRow("Tab, a dialog opened and closed") << "tab" << true;
    }

    // Escape gives the keyboard back from the ribbon, however it came there, also after a ribbon button opened a
    // dialog that has closed again.
    void escapeLeavesTheRibbon()
    {
        QFETCH(QString, entry);
        QFETCH(bool, dialog);
        KeyboardWindow w;
        w.settings.hold(app::ConfigId::CurTheme, QStringLiteral("1"));
        w.themedRibbon = true;
        QVERIFY(w.start());
        auto* ribbon = w.window->findChild<ribbon::TavoRibbon*>(QStringLiteral("Ribbon"));
        QVERIFY(ribbon);
        QCOMPARE(focusName(), QStringLiteral("Trv_Code_Class"));

        if (entry == QLatin1String("tab"))
            QVERIFY2(pressUntil(Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("Ribbon"), 20),
                     qPrintable(focusName()));
        else
            QVERIFY(press(Qt::Key_G, Qt::AltModifier));
        QCOMPARE(focusName(), QStringLiteral("Ribbon"));
        if (dialog)
            w.window->ribbon().Tab_Click(QStringLiteral("Mnu_Node"));
        const QString cameFrom = entry == QLatin1String("tab") ? QString() : QStringLiteral("Trv_Code_Class");

        if (dialog) {
            // Down to the tab's buttons and along them to New Class.
            bool onButton = false;
            QVERIFY(press(Qt::Key_Down));
            for (int i = 0; i < 12 && !onButton; ++i) {
                const std::optional<ribbon::PartKey> part = ribbon->focusedPart();
                onButton = part && part->id == QLatin1String("Mnu_Node_BigAdd");
                if (!onButton)
                    QVERIFY(press(Qt::Key_Right));
            }
            QVERIFY(onButton);
            // The dialog is closed by its own key as soon as it has the keyboard, modal or not.
            bool shown = false;
            auto* closer = new QTimer(w.window.get());
            closer->setInterval(10);
            QObject::connect(closer, &QTimer::timeout, [&shown, closer, main = w.window.get()] {
                QWidget* active = QApplication::activeWindow();
                if (!active || active == main)
                    return;
                shown = true;
                closer->stop();
                press(Qt::Key_Escape);
            });
            closer->start();
            QVERIFY(press(Qt::Key_Return));
            QTRY_VERIFY(shown);
            QTRY_VERIFY(QApplication::activeWindow() == w.window.get() || !QGuiApplication::focusWindow());
            QVERIFY(keys::focusReturnsTo(w.window.get()));
            QTRY_COMPARE(focusName(), QStringLiteral("Ribbon"));
        }

        QVERIFY(press(Qt::Key_Escape));
        QVERIFY2(focusName() != QStringLiteral("Ribbon") && focusName() != QStringLiteral("<none>"),
                 qPrintable(focusName()));
        if (!cameFrom.isEmpty())
            QCOMPARE(focusName(), cameFrom);
    }
};

QTEST_MAIN(TestFrmMainKeyboard)
#include "test_frm_main_keyboard.moc"
