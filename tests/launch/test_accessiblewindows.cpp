#include "LaunchedProgram.h"
#include "app/frmLogin.h"
#include "app/frm_ShowUp.h"
#include "controls/OskaButton.h"
#include "documents/attachments/Frm_Files.h"
#include "mainwindow/categories/Frm_Menu.h"
#include "store/NodeKey.h"
#include "support/ui/KeyPresses.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using mainwindow::Command;

namespace {

// Roles of controls that take input.
bool isInputRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::HotkeyField:
    case QAccessible::Link: return true;
    default: return false;
    }
}

// Roles that say nothing of what a control does.
bool isGenericRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::NoRole:
    case QAccessible::Client:
    case QAccessible::Separator:
    case QAccessible::Pane:
    case QAccessible::Window:
    case QAccessible::Grouping:
    case QAccessible::StaticText:
    case QAccessible::Graphic: return true;
    default: return false;
    }
}

// Whether the control's name is only Qt's fallback, the title of the frame around it: no name of its own and no
// label that names it.
bool namedByFrameOnly(QAccessibleInterface* accessible)
{
    auto* widget = qobject_cast<QWidget*>(accessible->object());
    if (!widget || !widget->accessibleName().isEmpty() || !widget->parentWidget())
        return false;
    const QList<QLabel*> labels = widget->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    return std::none_of(labels.begin(), labels.end(), [widget](QLabel* label) { return label->buddy() == widget; });
}

// A widget that only holds others, or text that is its own name; assistive technology passes over the first and
// reads the second.
bool isTextOrContainer(QAccessibleInterface* accessible)
{
    const QAccessible::Role role = accessible->role();
    if (role == QAccessible::StaticText || role == QAccessible::EditableText)
        return true;
    return (role == QAccessible::Client || role == QAccessible::NoRole) && accessible->childCount() > 0;
}

// A label or picture that the pointer clicks (it shows the pointing hand over it).
bool isClickableMark(QAccessibleInterface* accessible)
{
    auto* widget = qobject_cast<QWidget*>(accessible->object());
    return widget && widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor;
}

bool hasPressAction(QAccessibleInterface* accessible)
{
    QAccessibleActionInterface* actions = accessible->actionInterface();
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

bool takesTheKeyboard(QAccessibleInterface* accessible)
{
    auto* widget = qobject_cast<QWidget*>(accessible->object());
    return widget && (widget->focusPolicy() & Qt::TabFocus);
}

// The name of a combo box, empty when it is only the value the box shows (Qt's own account on Linux).
QString comboName(QAccessibleInterface* accessible)
{
    const QString name = accessible->text(QAccessible::Name);
    return name == accessible->text(QAccessible::Value) ? QString() : name;
}

// Whether a name ends with the access key its caption shows in brackets ("File(F)", "是(Y)"): the key is the
// control's key binding, no word of its name.
bool endsWithAccessKey(const QString& name)
{
    static const QRegularExpression key(QStringLiteral("[(（][A-Za-z0-9][)）]$"));
    return key.match(name).hasMatch();
}

bool hasHanCharacters(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

QString describe(QAccessibleInterface* accessible)
{
    QString text = QStringLiteral("%1 '%2'").arg(int(accessible->role())).arg(accessible->text(QAccessible::Name));
    if (QObject* object = accessible->object())
        text += QStringLiteral(" (%1 %2)")
                    .arg(QString::fromLatin1(object->metaObject()->className()), object->objectName());
    return text;
}

// What a walk is told of where it is.
struct WalkPlace
{
    QString path;
    QString frame; // caption of the frame around, which names nothing but the frame
    bool english = false;
};

// Every shown control below `accessible` that takes input and has no telling role, no name (a combo box: only its
// value), only the caption of the frame around it (which would not tell it from the other fields of the frame), in
// the English interface a Chinese name, or an access key at the end of its name; every part named only by the
// frame's caption; every clickable mark that is no button or link with a press action and a name, or that the
// keyboard cannot reach.
void walk(QAccessibleInterface* accessible, const WalkPlace& place, QStringList& faults)
{
    for (int i = 0, count = accessible->childCount(); i < count; ++i) {
        QAccessibleInterface* child = accessible->child(i);
        if (!child || child->state().invisible)
            continue;
        const QAccessible::Role role = child->role();
        const QString name = child->text(QAccessible::Name);
        const QString here = place.path + QStringLiteral(" > ") + describe(child);
        // A read-only text takes no input: it shows its text.
        const bool readOnlyText =
            role == QAccessible::EditableText && (child->state().readOnly || child->state().disabled);
        const bool input = !readOnlyText && (isInputRole(role) || child->state().focusable);
        const bool combo = qobject_cast<QComboBox*>(child->object()) != nullptr;
        const QString label = (combo ? comboName(child) : name).trimmed();
        if (input && isGenericRole(role))
            faults << QStringLiteral("no role: ") + here;
        else if (input && combo && label.isEmpty())
            faults << QStringLiteral("named only by its value: ") + here;
        else if (input && label.isEmpty())
            faults << QStringLiteral("no name: ") + here;
        else if ((input || !isTextOrContainer(child)) && !place.frame.isEmpty() && name == place.frame &&
                 namedByFrameOnly(child))
            faults << QStringLiteral("named by its frame only: ") + here;
        else if (input && place.english && hasHanCharacters(label))
            faults << QStringLiteral("a Chinese name in the English interface: ") + here;
        else if (input && endsWithAccessKey(label))
            faults << QStringLiteral("an access key in its name: ") + here;
        if (isClickableMark(child)) {
            if (!hasPressAction(child))
                faults << QStringLiteral("a clickable mark without a press action: ") + here;
            else if (!takesTheKeyboard(child))
                faults << QStringLiteral("a clickable mark the keyboard cannot reach: ") + here;
        }
        // The rows of lists and trees are named by their data; the closed list of a combo box is not shown.
        if (role == QAccessible::List || role == QAccessible::Tree || role == QAccessible::Table ||
            role == QAccessible::ComboBox)
            continue;
        const bool isFrame = role == QAccessible::Grouping && qobject_cast<QGroupBox*>(child->object());
        walk(child, {here, isFrame ? name : place.frame, place.english}, faults);
    }
}

bool isEnglish()
{
    return app::LS(Str::Str_LanguageName) == QLatin1String("English");
}

// Every enabled tab and button of the ribbon takes the keyboard, as a tool bar's do on the desktop.
QStringList ribbonPartsOutOfReach(QWidget* ribbon)
{
    QStringList faults;
    std::function<void(QAccessibleInterface*)> look = [&](QAccessibleInterface* parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface* part = parent->child(i);
            const bool pressable = part->role() == QAccessible::PushButton || part->role() == QAccessible::CheckBox ||
                                   part->role() == QAccessible::PageTab;
            if (pressable && !part->state().disabled && !part->state().focusable)
                faults << QStringLiteral("a ribbon part the keyboard cannot reach: ") + describe(part);
            look(part);
        }
    };
    look(QAccessible::queryAccessibleInterface(ribbon));
    return faults;
}

QStringList faultsOf(QWidget* window)
{
    QStringList faults;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window);
    if (!accessible)
        return {QStringLiteral("no interface: ") + window->objectName()};
    // A window is a window or a dialog, named; a popup is a menu.
    if (window->isWindow()) {
        const QAccessible::Role role = accessible->role();
        const bool popup = window->windowType() == Qt::Popup;
        if (popup ? role != QAccessible::PopupMenu : role != QAccessible::Window && role != QAccessible::Dialog)
            faults << QStringLiteral("a window reported as %1: ").arg(int(role)) + window->objectName();
        else if (!popup && accessible->text(QAccessible::Name).trimmed().isEmpty())
            faults << QStringLiteral("a window without a name: ") + window->objectName();
    }
    walk(accessible, {window->objectName(), QString(), isEnglish()}, faults);
    return faults;
}

// What a screen reader says at a stop of the keyboard: the widget that has it, then, down the chain of focus
// children, the part that has it (the text box of a composite box, the part of the ribbon); the rows and cells
// of views are named by their data and left out. Faults: a part without a name, a name without a word (a
// glyph such as "×"), the window's own caption as the name of a control, a Chinese name in the English
// interface.
QStringList stopFaults(QWidget* window)
{
    QStringList faults;
    QWidget* widget = keys::focused();
    if (!widget)
        return {QStringLiteral("nothing has the keyboard")};
    const QString windowCaption = app::LS(Str::Cap_Frm_Main).trimmed();
    QAccessibleInterface* part = QAccessible::queryAccessibleInterface(widget);
    for (int depth = 0; part && depth < 5; ++depth) {
        const QAccessible::Role role = part->role();
        const bool row = role == QAccessible::Cell || role == QAccessible::Row || role == QAccessible::TreeItem ||
                         role == QAccessible::ListItem || role == QAccessible::ColumnHeader;
        if (row)
            break;
        const bool combo = qobject_cast<QComboBox*>(part->object()) != nullptr;
        const QString name = (combo ? comboName(part) : part->text(QAccessible::Name)).trimmed();
        const QString here = describe(part) + QStringLiteral(" at ") + widget->objectName();
        if (name.isEmpty())
            faults << QStringLiteral("says no name: ") + here;
        else if (std::none_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); }))
            faults << QStringLiteral("says no word: ") + here;
        else if (name == windowCaption && part->object() != window)
            faults << QStringLiteral("says the window's caption: ") + here;
        else if (isEnglish() && hasHanCharacters(name))
            faults << QStringLiteral("says Chinese in the English interface: ") + here;
        QAccessibleInterface* child = part->focusChild();
        if (!child || child == part || child->object() == part->object())
            break;
        part = child;
    }
    return faults;
}

// Whether `later` comes after `earlier` as the eye reads a window: on a lower line, or to the right on the same.
bool readsAfter(const QRect& earlier, const QRect& later)
{
    if (later.top() >= earlier.bottom())
        return true;
    const bool sameLine = later.top() < earlier.bottom() && later.bottom() > earlier.top();
    return sameLine && later.left() >= earlier.right();
}

QRect globalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// The program with a walk of what each command opens.
struct Program : LaunchedProgram
{
    using LaunchedProgram::LaunchedProgram;

    // Runs the command and walks whatever windows it opened, modal or not, then closes them.
    QStringList walkWhatOpens(Command command, QStringList& opened)
    {
        QStringList faults;
        const std::optional<QStringList> shown =
            visitWhatOpens(command, [&faults](QWidget* top) { faults << faultsOf(top); });
        if (shown)
            opened << *shown;
        // Panels inside the main window (word count, find, drawing pad) are walked with it.
        faults << faultsOf(&window());
        if (!shown)
            faults << QStringLiteral("command did not run: ") + mainwindow::commandName(command);
        return faults;
    }
};

} // namespace

// The program as a screen reader or a UI-automation client finds it: every shown control that takes input has a
// role and a name, in both languages, in ribbon and classic mode and in each dialog.
class TestAccessibleWindows final : public QObject
{
    Q_OBJECT

    // A popup menu that shows, among the children of `parent`.
    static QAccessibleInterface* shownPopupUnder(QAccessibleInterface* parent)
    {
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface* child = parent->child(i);
            if (child && child->role() == QAccessible::PopupMenu && !child->state().invisible)
                return child;
        }
        return nullptr;
    }

private Q_SLOTS:
    void cleanup() { app::LoadLanguage(QStringLiteral("ENGLISH")); }

    void theMainWindow_data() { addLookRows(); }

    void theMainWindow()
    {
        QFETCH(bool, ribbon);
        Program program(languageOfRow(QTest::currentDataTag()));
        mainwindow::Frm_Main& window = program.window();
        window.setRibbonMode(ribbon);
        QStringList faults = faultsOf(&window);
        // With a document open: the editor, its fields and the attachment list.
        QVERIFY(window.openDocumentById(program.info.firstCodeId.text()));
        QVERIFY(window.commands().run(Command::QuickFind));
        faults << faultsOf(&window);
        if (ribbon)
            faults << ribbonPartsOutOfReach(window.findChild<QWidget*>(QStringLiteral("Ribbon")));
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void afterALanguageSwitch()
    {
        Program program("English");
        QVERIFY(program.window().commands().run(Command::RibbonChinese));
        QVERIFY(program.window().openDocumentById(program.info.firstCodeId.text()));
        const QStringList faults = faultsOf(&program.window());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        auto* title = program.window().findChild<QLineEdit*>(QStringLiteral("Txt_Title"));
        QCOMPARE(QAccessible::queryAccessibleInterface(title)->text(QAccessible::Name),
                 app::LSByName(u"Cap_Frm_Main_Lbl_Caption_0"));
    }

    void eachDialog_data() { addOpeningCommandRows(); }

    void eachDialog()
    {
        QFETCH(int, opening);
        const OpeningCommand& command = openingCommands().at(opening);
        Program program(languageOfRow(QTest::currentDataTag()));
        program.prepare(command);
        QStringList opened;
        QStringList faults = program.walkWhatOpens(command.command, opened);
        QCOMPARE(opened, *command.window ? QStringList{QString::fromLatin1(command.window)} : QStringList());
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void theImportComparison_data() { addLanguageRows(); }

    // Import Data › Compare: the comparison frame over the import dialog, with both trees filled from a copy of the
    // library.
    void theImportComparison()
    {
        QFETCH(QByteArray, language);
        Program program(language);
        QDialog* dialog = program.showImportComparison();
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<QTreeWidget*>(QStringLiteral("Trv_UpdateClass"))->topLevelItemCount() > 0);
        const QStringList faults = faultsOf(dialog);
        dialog->close();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void theAttachmentAddPopup_data() { addLanguageRows(); }

    // The attachment pane's Add button opens its popup where assistive technology finds it: under the button.
    void theAttachmentAddPopup()
    {
        QFETCH(QByteArray, language);
        Program program(language);
        QVERIFY(program.window().openDocumentById(program.info.firstCodeId.text()));
        auto* add = program.window().findChild<controls::OskaButton*>(QStringLiteral("CMD_File_Add"));
        QVERIFY(add && add->isVisible());
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(add);
        QVERIFY(button->state().hasPopup);
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QAccessibleInterface* popup = nullptr;
        QTRY_VERIFY((popup = shownPopupUnder(button)) != nullptr);
        auto* menu = qobject_cast<QMenu*>(popup->object());
        QVERIFY(menu);
        QCOMPARE(popup->role(), QAccessible::PopupMenu);
        QStringList items;
        for (int i = 0; i < popup->childCount(); ++i) {
            if (popup->child(i)->role() == QAccessible::MenuItem)
                items << popup->child(i)->text(QAccessible::Name);
        }
        QVERIFY2(items.contains(app::LS(Str::Cap_Frm_Main_mnuFileAdd)), qPrintable(items.join(QLatin1Char('|'))));
        // Dropped from the button, not from wherever the pointer was; at the foot of a maximised window the
        // screen's edge pushes it up over the button, and no further.
        const QRect addArea(add->mapToGlobal(QPoint(0, 0)), add->size());
        const QRect dropped = menu->geometry();
        QVERIFY(dropped.top() >= addArea.top() ||
                (dropped.bottom() == add->screen()->availableGeometry().bottom() && dropped.top() <= addArea.bottom()));
        const QStringList faults = faultsOf(menu);
        menu->close();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void theTreesPopupMenu_data() { addLanguageRows(); }

    void theTreesPopupMenu()
    {
        QFETCH(QByteArray, language);
        Program program(language);
        program.select(store::classNodeKey(program.info.classIds.first()));
        QTreeWidget& tree = program.tree();
        const QRect item = tree.visualItemRect(tree.currentItem());
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, item.center());
        QTRY_VERIFY(QApplication::activePopupWidget() || program.window().findChild<mainwindow::Frm_Menu*>());
        auto* menu = qobject_cast<mainwindow::Frm_Menu*>(QApplication::activePopupWidget());
        if (!menu)
            menu = program.window().findChild<mainwindow::Frm_Menu*>();
        QVERIFY(menu && menu->isVisible());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu);
        QCOMPARE(accessible->role(), QAccessible::PopupMenu);
        QVERIFY(accessible->childCount() > 0);
        QVERIFY(!accessible->text(QAccessible::Name).trimmed().isEmpty());
        const QStringList faults = faultsOf(menu);
        menu->close();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Windows that no command of the main window opens: the login, the update notice and the attachment picker.
    void windowsOfTheirOwn_data() { addWindowRows({"login", "update notice", "attachment files"}); }

    void windowsOfTheirOwn()
    {
        QFETCH(QString, window);
        QFETCH(QString, language);
        TempHome home;
        app::LoadLanguage(language);
        NoUpdateSettings settings;
        const std::unique_ptr<QWidget> shown = showWindowOfItsOwn(window, settings);
        QVERIFY(shown);
        const QStringList faults = faultsOf(shown.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void whatEachKeyboardStopIsCalled_data() { addLookRows(); }

    // Tab from the tree through the whole window, a document open and the quick find shown, and at each stop
    // what a screen reader says of where the keyboard is.
    void whatEachKeyboardStopIsCalled()
    {
        QFETCH(bool, ribbon);
        Program program(languageOfRow(QTest::currentDataTag()));
        mainwindow::Frm_Main& window = program.window();
        window.setRibbonMode(ribbon);
        window.setGeometry(0, 0, 1280, 1000);
        QVERIFY(window.openDocumentById(program.info.firstCodeId.text()));
        QVERIFY(window.commands().run(Command::QuickFind));
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        program.tree().setFocus(Qt::OtherFocusReason);
        QCOMPARE(keys::focusName(), QStringLiteral("Trv_Code_Class"));
        auto* panel = window.findChild<QWidget*>(QStringLiteral("Pic_Find"));
        QStringList faults;
        QStringList stops;
        QStringList panelStops;
        for (int i = 0; i < 400; ++i) {
            faults << stopFaults(&window);
            // The body takes Tab as a character; Ctrl+Tab leaves it.
            const bool body = keys::focusName() == QLatin1String("Txt_Content");
            QVERIFY(keys::press(Qt::Key_Tab, body ? Qt::ControlModifier : Qt::NoModifier));
            // The quick find keeps Tab until it is closed: once round it, Escape leaves it.
            if (panel->isAncestorOf(keys::focused())) {
                if (panelStops.contains(keys::focusName())) {
                    QVERIFY(keys::press(Qt::Key_Escape));
                    QVERIFY(!panel->isVisible());
                } else {
                    panelStops << keys::focusName();
                }
            }
            stops << keys::focusName();
            if (keys::focusName() == QLatin1String("Trv_Code_Class"))
                break;
        }
        QCOMPARE(keys::focusName(), QStringLiteral("Trv_Code_Class"));
        // The boxes of the font row were among the stops.
        QVERIFY2(stops.contains(QStringLiteral("cboFontName")) && stops.contains(QStringLiteral("cboFontSize")),
                 qPrintable(stops.join(QLatin1Char(' '))));
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void theQuickFindInReadingOrder_data() { addLanguageRows(); }

    // Tab goes through the quick find's controls in the order they read on the screen, and Shift+Tab back.
    void theQuickFindInReadingOrder()
    {
        QFETCH(QByteArray, language);
        Program program(language);
        mainwindow::Frm_Main& window = program.window();
        QVERIFY(window.commands().run(Command::QuickFind));
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        auto* panel = window.findChild<QWidget*>(QStringLiteral("Pic_Find"));
        QVERIFY(keys::focusWithin(QStringLiteral("Cob_FindKeys")));
        QStringList names{QStringLiteral("Cob_FindKeys")};
        QList<QRect> places{globalRect(window.findChild<QWidget*>(QStringLiteral("Cob_FindKeys")))};
        for (int i = 0; i < 20; ++i) {
            QVERIFY(keys::press(Qt::Key_Tab));
            QVERIFY2(panel->isAncestorOf(keys::focused()), qPrintable(names.join(QLatin1Char(' '))));
            if (keys::focusWithin(QStringLiteral("Cob_FindKeys")))
                break;
            names << keys::focusName();
            places << globalRect(keys::focused());
        }
        QVERIFY2(keys::focusWithin(QStringLiteral("Cob_FindKeys")), qPrintable(names.join(QLatin1Char(' '))));
        QVERIFY2(names.size() >= 9, qPrintable(names.join(QLatin1Char(' '))));
        // Tab goes round the panel: the round reads in order from the close mark of its caption strip on.
        const qsizetype first = names.indexOf(QStringLiteral("lbl_CloseFindPic"));
        QVERIFY2(first >= 0, qPrintable(names.join(QLatin1Char(' '))));
        QList<QRect> round = places.mid(first) + places.mid(0, first);
        for (qsizetype i = 1; i < round.size(); ++i)
            QVERIFY2(readsAfter(round.at(i - 1), round.at(i)), qPrintable(names.join(QLatin1Char(' '))));
        // Back from the last to the first, stop by stop.
        for (qsizetype i = names.size() - 1; i > 0; --i) {
            QVERIFY(keys::pressUntil(Qt::Key_Backtab, Qt::ShiftModifier, names.at(i), 2));
        }
        QVERIFY(keys::press(Qt::Key_Backtab, Qt::ShiftModifier));
        QVERIFY2(keys::focusWithin(QStringLiteral("Cob_FindKeys")), qPrintable(keys::focusName()));
    }

    void renameClassOpensOnTheNewName_data() { addLanguageRows(); }

    // Rename class: the keyboard on the new name, not on the old one, which can only be read.
    void renameClassOpensOnTheNewName()
    {
        QFETCH(QByteArray, language);
        Program program(language);
        program.select(store::classNodeKey(program.info.classIds.first()));
        QString focusedField;
        const std::optional<QStringList> opened =
            program.visitWhatOpens(Command::NodeBigMod, [&focusedField](QWidget* dialog) {
                QTRY_COMPARE(QApplication::activeWindow(), dialog);
                focusedField = keys::focusName();
            });
        QCOMPARE(opened.value_or(QStringList()), QStringList{QStringLiteral("Frm_ReName")});
        QCOMPARE(focusedField, QStringLiteral("Txt_NewName"));
    }

    void pressesThroughTheAccessibleActionsRunTheCommands()
    {
        Program program("English");
        mainwindow::Frm_Main& window = program.window();
        window.setRibbonMode(true);
        program.select(store::rootNodeKey());
        // A ribbon button: "New class" opens the add-class dialog; its Cancel, a skinned button, closes it.
        QAccessibleInterface* ribbon =
            QAccessible::queryAccessibleInterface(window.findChild<QWidget*>(QStringLiteral("Ribbon")));
        QVERIFY(ribbon);
        const QString caption = app::LSByName(u"Cap_Frm_Main_Mnu_Node_BigAdd");
        std::function<QAccessibleInterface*(QAccessibleInterface*)> find = [&](QAccessibleInterface* parent) {
            for (int i = 0; i < parent->childCount(); ++i) {
                QAccessibleInterface* child = parent->child(i);
                if (child->role() == QAccessible::PushButton &&
                    child->text(QAccessible::Name) == caption.simplified().remove(QLatin1Char('&')))
                    return child;
                if (QAccessibleInterface* below = find(child))
                    return below;
            }
            return static_cast<QAccessibleInterface*>(nullptr);
        };
        // The button sits on the tab that holds it.
        QAccessibleInterface* button = nullptr;
        QAccessibleInterface* tabs = nullptr;
        for (int i = 0; i < ribbon->childCount(); ++i) {
            if (ribbon->child(i)->role() == QAccessible::PageTabList)
                tabs = ribbon->child(i);
        }
        QVERIFY(tabs);
        for (int t = 0; t < tabs->childCount() && !button; ++t) {
            tabs->child(t)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            button = find(ribbon);
        }
        QVERIFY2(button, qPrintable(caption));

        bool sawDialog = false;
        bool closedByItsButton = false;
        QTimer::singleShot(0, &window, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            sawDialog = dialog && dialog->objectName() == QLatin1String("Frm_AddClass");
            if (!dialog)
                return;
            auto* cancel = dialog->findChild<controls::OskaButton*>(QStringLiteral("Cmd_Cancel"));
            if (cancel) {
                QAccessible::queryAccessibleInterface(cancel)->actionInterface()->doAction(
                    QAccessibleActionInterface::pressAction());
                closedByItsButton = !dialog->isVisible();
            }
            if (dialog->isVisible())
                dialog->close();
        });
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(sawDialog);
        QVERIFY(closedByItsButton);
    }
};

QTEST_MAIN(TestAccessibleWindows)
#include "test_accessiblewindows.moc"
