#include "LaunchedProgram.h"
#include "app/Frm_About.h"
#include "app/core/LanguageTableFile.h"
#include "app/frmLogin.h"
#include "app/frm_ShowUp.h"
#include "controls/OskaButton.h"
#include "documents/attachments/Frm_Files.h"
#include "documents/capture/Frm_CopyScreen.h"
#include "mainwindow/categories/Frm_Menu.h"
#include "platform/base/AccessKeys.h"
#include "store/NodeKey.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using mainwindow::Command;

namespace {

// A character of a Chinese, Japanese or Korean script. Full-width punctuation alone is not counted: the tables
// give a few English texts with it ("Error No.："), as they give odd spellings, and those stay.
bool hasCjk(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        switch (c.script()) {
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Hangul:
        case QChar::Script_Bopomofo: return true;
        default: return false;
        }
    });
}

// A text as it reads: without access keys, blanks and the colon or stop at its end.
QString plain(const QString& text)
{
    QString result = base::withoutAccessKey(text).simplified();
    while (!result.isEmpty() && QStringLiteral(":：.。").contains(result.back()))
        result.chop(1);
    return result.trimmed();
}

bool isPlainlyEnglish(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return !hasCjk(text) && text.contains(word);
}

const app::LanguageTables& tables()
{
    static const app::LanguageTables loaded = [] {
        app::LanguageTableResult result = app::LanguageTableFile::loadResource();
        if (!result)
            qFatal("string table: %s", qPrintable(result.errorText()));
        return *std::move(result);
    }();
    return loaded;
}

// English texts whose Chinese pair reads otherwise, by their plain form, with the name of their entry: shown in
// the Chinese interface, each is English left over. A text that some entry gives in Chinese too is none of them.
const QHash<QString, QString>& englishLeftovers()
{
    static const QHash<QString, QString> leftovers = [] {
        QSet<QString> chinese;
        for (const QString& text : tables().chinese)
            chinese.insert(plain(text));
        QHash<QString, QString> map;
        for (int i = 0; i < Str::Count; ++i) {
            const QString english = plain(tables().english[i]);
            if (isPlainlyEnglish(english) && !chinese.contains(english))
                map.insert(english, QString::fromLatin1(Str::Names[i]));
        }
        return map;
    }();
    return leftovers;
}

// Where a text comes from: a tooltip, description or title the program gives, or what a control shows, which
// may be content (what the user typed, the library's names, the fonts of the machine) as well as a caption.
enum class Field { Given, Content };

struct ShownText
{
    QString place; // window > control
    QString what;  // the property or part
    QString text;
    QString object; // the object name of the control, for the allowances
    Field field = Field::Given;
    int column = -1; // of a list's item
};

// Controls whose shown texts stay as they are, whichever the language: they show content. Their tooltips,
// descriptions and titles are in the interface's language all the same.
struct Allowance
{
    const char* object;
    const char* reason;
    int column = -1; // only this column of a list's items; -1: every text the control shows
};
constexpr Allowance Allowances[] = {
    {"Trv_Code_Class", "the library's class names"},
    {"Lsv_Code_Info", "the library's document titles, classes and keywords"},
    {"LVF", "the document's attachment names", 2},
    {"LVF", "the paths of the document's linked files", 3},
    {"Txt_Title", "the document's title"},
    {"Txt_Keys", "the document's keywords"},
    {"Txt_Content", "the document's body"},
    {"Cob_Class", "the library's class names"},
    {"Cob_SmallClass", "the library's small-class names"},
    {"Cob_FindClass", "the library's class names"},
    {"Cob_FindSmallClass", "the library's small-class names"},
    {"cboFontName", "the names of the fonts on the machine, some of them Chinese"},
    {"Fra_Class", "the name of the class a small class is added to, in the frame's caption"},
    {"Txt_OldName", "the name of the class being renamed"},
    {"Lab_class", "the name of the small class being moved"},
    {"Comb_class", "the library's class names"},
    {"Trv_Export", "the library's class names"},
    {"Trv_NowClass", "the library's class names"},
    {"Trv_UpdateClass", "the other library's class names"},
};

bool allowed(const ShownText& shown)
{
    if (shown.field != Field::Content)
        return false;
    return std::any_of(std::begin(Allowances), std::end(Allowances), [&shown](const Allowance& allowance) {
        return shown.object == QLatin1String(allowance.object) &&
               (allowance.column < 0 || allowance.column == shown.column);
    });
}

// Every text of every widget alive and of the actions and menus they hold, and every name and description
// assistive technology is told of the windows that show.
class TextCollector
{
public:
    QList<ShownText> collect()
    {
        m_texts.clear();
        for (QWidget* widget : QApplication::allWidgets())
            addWidget(widget);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible())
                addAccessible(QAccessible::queryAccessibleInterface(top), top->objectName());
        }
        return m_texts;
    }

private:
    static QString placeOf(const QObject* object)
    {
        QStringList path;
        for (const QObject* at = object; at; at = at->parent()) {
            if (!at->objectName().isEmpty())
                path.prepend(at->objectName());
        }
        return path.join(QLatin1String(" > "));
    }

    // The name of the object or of the nearest one above it that has one: the parts Qt makes inside a control
    // (a view's viewport, a tool bar's buttons) have none.
    static QString nameOf(const QObject* object)
    {
        for (const QObject* at = object; at; at = at->parent()) {
            if (!at->objectName().isEmpty())
                return at->objectName();
        }
        return QString();
    }

    void add(const QObject* object, const QString& what, const QString& text, Field field, int column = -1)
    {
        if (!text.trimmed().isEmpty())
            m_texts.append({placeOf(object), what, text, nameOf(object), field, column});
    }

    void addWidget(QWidget* widget)
    {
        if (widget->isWindow())
            add(widget, QStringLiteral("windowTitle"), widget->windowTitle(), Field::Given);
        for (const char* property :
             {"toolTip", "whatsThis", "statusTip", "accessibleName", "accessibleDescription", "placeholderText"}) {
            const QVariant value = widget->property(property);
            if (value.typeId() == QMetaType::QString)
                add(widget, QLatin1String(property), value.toString(), Field::Given);
        }
        for (const char* property : {"text", "Text", "plainText", "currentText", "title", "Caption"}) {
            const QVariant value = widget->property(property);
            if (value.typeId() == QMetaType::QString)
                add(widget, QLatin1String(property), value.toString(), Field::Content);
        }
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                add(widget, QStringLiteral("item %1").arg(i), combo->itemText(i), Field::Content);
        }
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(widget, QStringLiteral("tab %1").arg(i), tabs->tabText(i), Field::Given);
                add(widget, QStringLiteral("tab tooltip %1").arg(i), tabs->tabToolTip(i), Field::Given);
            }
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model())
            addModel(view, view->model(), QModelIndex());
        if (auto* header = qobject_cast<QHeaderView*>(widget); header && header->model()) {
            for (int i = 0; i < header->count(); ++i)
                add(widget, QStringLiteral("header %1").arg(i),
                    header->model()->headerData(i, header->orientation()).toString(), Field::Given);
        }
        for (QAction* action : widget->actions())
            addAction(action);
    }

    void addModel(QAbstractItemView* view, QAbstractItemModel* model, const QModelIndex& parent)
    {
        // The combo box's own list is its items, already looked at.
        if (qobject_cast<QComboBox*>(view->parentWidget() ? view->parentWidget()->parentWidget() : nullptr))
            return;
        for (int row = 0; row < model->rowCount(parent) && row < 200; ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                const QString where = QStringLiteral("item %1,%2").arg(row).arg(column);
                add(view, where, index.data(Qt::DisplayRole).toString(), Field::Content, column);
                add(view, where + QStringLiteral(" tooltip"), index.data(Qt::ToolTipRole).toString(), Field::Given);
            }
            addModel(view, model, model->index(row, 0, parent));
        }
    }

    void addAction(QAction* action)
    {
        if (m_actions.contains(action))
            return;
        m_actions.insert(action);
        if (action->isSeparator())
            return;
        add(action, QStringLiteral("action text"), action->text(), Field::Given);
        // Qt gives an action without a tooltip its text as one.
        add(action, QStringLiteral("action tooltip"), action->toolTip(), Field::Given);
        add(action, QStringLiteral("action statusTip"), action->statusTip(), Field::Given);
        add(action, QStringLiteral("action whatsThis"), action->whatsThis(), Field::Given);
        if (QMenu* menu = action->menu()) {
            add(menu, QStringLiteral("menu title"), menu->title(), Field::Given);
            for (QAction* item : menu->actions())
                addAction(item);
        }
    }

    void addAccessible(QAccessibleInterface* accessible, const QString& path)
    {
        if (!accessible || accessible->state().invisible)
            return;
        QObject* object = accessible->object();
        const QString here = path + QLatin1String(" > ") +
                             (object && !object->objectName().isEmpty() ? object->objectName()
                                                                        : QString::number(int(accessible->role())));
        const QAccessible::Role role = accessible->role();
        const QString objectName = object ? nameOf(object) : QString();
        const auto addText = [&](const QString& what, const QString& text, Field field) {
            if (!text.trimmed().isEmpty())
                m_texts.append({here, what, text, objectName, field});
        };
        addText(QStringLiteral("spoken name"), accessible->text(QAccessible::Name), Field::Content);
        addText(QStringLiteral("spoken description"), accessible->text(QAccessible::Description), Field::Given);
        // The rows of lists and trees are their data, looked at through their models.
        if (role == QAccessible::List || role == QAccessible::Tree || role == QAccessible::Table ||
            role == QAccessible::ComboBox)
            return;
        for (int i = 0, count = accessible->childCount(); i < count; ++i)
            addAccessible(accessible->child(i), here);
    }

    QList<ShownText> m_texts;
    QSet<const QAction*> m_actions;
};

bool isEnglishInterface()
{
    return app::LanguageStrings::instance().language() == app::Language::English;
}

// What is wrong with a text in the current interface language, or nothing.
QString faultOf(const QString& text)
{
    if (isEnglishInterface())
        return hasCjk(text) ? QStringLiteral("Chinese in the English interface") : QString();
    const QString entry = englishLeftovers().value(plain(text));
    return entry.isEmpty() ? QString() : QStringLiteral("English in the Chinese interface (%1)").arg(entry);
}

QStringList faultsOf(const QList<ShownText>& texts)
{
    QStringList faults;
    for (const ShownText& shown : texts) {
        if (allowed(shown))
            continue;
        if (const QString fault = faultOf(shown.text); !fault.isEmpty())
            faults << QStringLiteral("%1: %2 [%3] \"%4\"").arg(fault, shown.place, shown.what, shown.text);
    }
    faults.removeDuplicates();
    return faults;
}

QStringList faultsOfAllWindows()
{
    // Windows closed meanwhile are gone before the event loop would look at anything again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return faultsOf(TextCollector().collect());
}

// The texts of the messages asked so far, by the same rule, once the library's own names (`userNames`) that a
// message quotes are taken out.
QStringList faultsOfMessages(const ScriptedPrompter& prompter, const QStringList& userNames = {})
{
    QList<ShownText> texts;
    for (const controls::MsgRequest& message : prompter.messages()) {
        QString text = message.text;
        for (const QString& name : userNames)
            text.remove(name);
        texts.append({QStringLiteral("message"), QStringLiteral("text"), text, QString(), Field::Given});
        // A line may lead with a text of the tables before what it reports ("Error occurs: no such table").
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            static const QRegularExpression colon(QStringLiteral("[:：]"));
            const QString head = line.section(colon, 0, 0);
            texts.append({QStringLiteral("message"), QStringLiteral("line's head"), head, QString(), Field::Given});
        }
        texts.append({QStringLiteral("message"), QStringLiteral("title"), message.title, QString(), Field::Given});
    }
    return faultsOf(texts);
}

// The class names the category tree shows, without their counts.
QStringList classNames(QTreeWidget& tree)
{
    static const QRegularExpression count(QStringLiteral("\\[\\d+\\]$"));
    QStringList names;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        names << (*it)->text(0).remove(count);
    return names;
}

// The language switch as the ribbon's and the menu's commands run it.
Command switchCommand()
{
    return isEnglishInterface() ? Command::RibbonChinese : Command::RibbonEnglish;
}

// The faults, each also in the log: a failure's own message is cut short.
QString report(const QStringList& faults)
{
    for (const QString& fault : faults)
        qWarning().noquote() << fault;
    return QStringLiteral("%1 texts not in the interface's language; the first: %2")
        .arg(faults.size())
        .arg(faults.value(0));
}

} // namespace

// Every text the program shows is in the interface's language: captions, tooltips, names and descriptions for
// assistive technology, titles, items and headers, in every window and dialog, before and after a language
// switch made while the program runs.
class TestInterfaceLanguage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { app::LoadLanguage(QStringLiteral("ENGLISH")); }

    // The tables themselves: an English text holds no Chinese; a Chinese text that reads as English is a name
    // that has no other spelling.
    void theStringTables()
    {
        const QSet<QString> namesOfTheirOwn = {
            QStringLiteral("Cap_Frm_Main_mnLanguage_2"), // the language menu names English in English
            QStringLiteral("Str_HotKeyAlt"),             // the keys are named as the keyboard shows them
            QStringLiteral("Str_HotKeyCtrl"),
            QStringLiteral("Str_HotKeyCtrlAlt"),
        };
        QStringList faults;
        for (int i = 0; i < Str::Count; ++i) {
            const QString name = QString::fromLatin1(Str::Names[i]);
            if (hasCjk(tables().english[i]))
                faults << QStringLiteral("Chinese in the English table: %1 \"%2\"").arg(name, tables().english[i]);
            if (isPlainlyEnglish(tables().chinese[i]) && !namesOfTheirOwn.contains(name))
                faults << QStringLiteral("English in the Chinese table: %1 \"%2\"").arg(name, tables().chinese[i]);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(report(faults)));
    }

    void theMainWindow_data() { addLookRows(); }

    // The main window with a document, its quick find and word count open; then the other language, switched to
    // while all of it shows.
    void theMainWindow()
    {
        QFETCH(bool, ribbon);
        LaunchedProgram program(languageOfRow(QTest::currentDataTag()));
        mainwindow::Frm_Main& window = program.window();
        window.setRibbonMode(ribbon);
        QVERIFY(window.openDocumentById(program.info.firstCodeId.text()));
        QVERIFY(window.commands().run(Command::QuickFind));
        QVERIFY(window.commands().run(Command::WordCount));
        QStringList faults = faultsOfAllWindows();
        QVERIFY(window.commands().run(switchCommand()));
        faults << faultsOfAllWindows();
        faults << faultsOfMessages(program.prompter);
        QVERIFY2(faults.isEmpty(), qPrintable(report(faults)));
    }

    void eachDialog_data() { addOpeningCommandRows(); }

    // Each window while it shows; a window that stays open beside the main one (not modal) follows a switch made
    // meanwhile, and one kept for later shows the new language when it comes back.
    void eachDialog()
    {
        QFETCH(int, opening);
        const OpeningCommand& command = openingCommands().at(opening);
        LaunchedProgram program(languageOfRow(QTest::currentDataTag()));
        program.prepare(command);
        QStringList faults;
        bool switched = false;
        const std::optional<QStringList> opened = program.visitWhatOpens(command.command, [&](QWidget* top) {
            faults << faultsOfAllWindows();
            if (top->isModal() || switched)
                return;
            switched = true;
            if (!program.window().commands().run(switchCommand()))
                faults << QStringLiteral("the language switch did not run");
            faults << faultsOfAllWindows();
        });
        QVERIFY(opened);
        // A panel of the main window is looked at with it, before and after a switch.
        faults << faultsOfAllWindows();
        QVERIFY(program.window().commands().run(switchCommand()));
        // Closed, not yet gone: what comes back on the next use is in the language of now.
        faults << faultsOfAllWindows();
        faults << faultsOfMessages(program.prompter);
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(report(faults)));
    }

    void theImportComparisonAndTheExportLog_data() { addLanguageRows(); }

    // Import Data › Compare shows the comparison over the import dialog; Export Data writes its progress lines
    // into the export dialog.
    void theImportComparisonAndTheExportLog()
    {
        QFETCH(QByteArray, language);
        LaunchedProgram program(language);
        QDialog* import = program.showImportComparison();
        QVERIFY(import);
        QStringList faults = faultsOfAllWindows();
        QVERIFY(program.window().commands().run(switchCommand()));
        faults << faultsOfAllWindows();
        import->close();

        QVERIFY(program.window().commands().run(Command::ExportData));
        auto* exporter = program.window().findChild<QDialog*>(QStringLiteral("Frm_DataExport"));
        QVERIFY(exporter && exporter->isVisible());
        exporter->findChild<QLineEdit*>(QStringLiteral("Txt_ExportPath"))->setText(program.home.filePath("out"));
        QDir().mkpath(program.home.filePath("out"));
        auto* classes = exporter->findChild<QTreeWidget*>(QStringLiteral("Trv_Export"));
        for (QTreeWidgetItemIterator it(classes); *it; ++it)
            (*it)->setCheckState(0, Qt::Checked);
        program.prompter.answer(controls::MsgAnswer::Ok);
        exporter->findChild<controls::OskaButton*>(QStringLiteral("Cmd_Export"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!program.prompter.messages().isEmpty(), 60000);
        faults << faultsOfAllWindows();
        faults << faultsOfMessages(program.prompter);
        exporter->close();
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(report(faults)));
    }

    void popupMenus_data() { addLanguageRows(); }

    // The category tree's popup and the attachment pane's Add popup, as they open.
    void popupMenus()
    {
        QFETCH(QByteArray, language);
        LaunchedProgram program(language);
        QVERIFY(program.window().openDocumentById(program.info.firstCodeId.text()));
        program.select(store::classNodeKey(program.info.classIds.first()));
        QTreeWidget& tree = program.tree();
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(tree.currentItem()).center());
        QTRY_VERIFY(program.window().findChild<mainwindow::Frm_Menu*>());
        QStringList faults = faultsOfAllWindows();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        auto* add = program.window().findChild<controls::OskaButton*>(QStringLiteral("CMD_File_Add"));
        QVERIFY(add && add->isVisible());
        QAccessible::queryAccessibleInterface(add)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(QApplication::activePopupWidget());
        faults << faultsOfAllWindows();
        QApplication::activePopupWidget()->close();
        QVERIFY2(faults.isEmpty(), qPrintable(report(faults)));
    }

    // Windows that no command of the main window opens: the login, the update notice, the attachment picker,
    // the splash and the screen-capture overlay.
    void windowsOfTheirOwn_data()
    {
        addWindowRows({"login", "update notice", "attachment files", "splash", "capture overlay"});
    }

    void windowsOfTheirOwn()
    {
        QFETCH(QString, window);
        QFETCH(QString, language);
        TempHome home;
        app::LoadLanguage(language);
        NoUpdateSettings settings;
        QStringList faults;
        if (window == QLatin1String("capture overlay")) {
            QImage desktop(64, 48, QImage::Format_RGB32);
            desktop.fill(Qt::gray);
            documents::Frm_CopyScreen overlay([desktop]() -> documents::DesktopGrab {
                return documents::FrozenDesktop{desktop, QPoint()};
            });
            QTimer::singleShot(0, &overlay, [&] {
                faults << faultsOfAllWindows();
                QTest::keyClick(&overlay, Qt::Key_Escape);
            });
            overlay.MyScreen_Copy();
        } else {
            const std::unique_ptr<QWidget> shown = showWindowOfItsOwn(window, settings);
            QVERIFY(shown);
            faults << faultsOfAllWindows();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(report(faults)));
    }

    void messages_data() { addLanguageRows(); }

    // Questions and error boxes: the question before a class is deleted, and the import dialog's boxes when the
    // file to import is no library of ours or its classes cannot be read.
    void messages()
    {
        QFETCH(QByteArray, language);
        LaunchedProgram program(language);
        program.select(store::classNodeKey(program.info.classIds.first()));
        program.prompter.answer(controls::MsgAnswer::No);
        QVERIFY(program.window().commands().run(Command::NodeBigDel));
        QCOMPARE(program.prompter.messages().size(), 1);
        // Every line of the question is the interface's, the class's name aside.
        QStringList faults;
        QString question = program.prompter.messages().first().text;
        for (const QString& name : classNames(program.tree()))
            question.remove(name);
        for (const QString& line : question.split(QLatin1Char('\n'))) {
            if (isEnglishInterface() ? hasCjk(line) : isPlainlyEnglish(line))
                faults << QStringLiteral("a line of the other language in the question: ") + line;
        }

        program.select(store::rootNodeKey());
        QVERIFY(program.window().commands().run(Command::ImportData));
        auto* import = program.window().findChild<QDialog*>(QStringLiteral("Frm_DataBaseAddIn"));
        QVERIFY(import && import->isVisible());
        auto* path = import->findChild<QLineEdit*>(QStringLiteral("Txt_AimDataBase"));
        auto* test = import->findChild<controls::OskaButton*>(QStringLiteral("Cmd_Test"));
        auto* compare = import->findChild<controls::OskaButton*>(QStringLiteral("Cmd_Compare"));
        // Not a database at all: the owner check cannot read it.
        const QString notALibrary = program.home.filePath("notes.txt");
        writeText(notALibrary, "plain words\n");
        path->setText(notALibrary);
        test->setEnabled(true);
        const qsizetype before = program.prompter.messages().size();
        test->click();
        QVERIFY(program.prompter.messages().size() > before);
        // A copy of the library whose small classes cannot be read: the comparison says why.
        const QString damaged = program.home.filePath("damaged.db");
        QVERIFY(QFile::copy(program.home.filePath("data/Ravelo.db"), damaged));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
            db.setDatabaseName(damaged);
            QVERIFY(db.open());
            QSqlQuery drop(db);
            QVERIFY(drop.exec(QStringLiteral("DROP TABLE SmallClass_Info")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("damage"));
        path->setText(damaged);
        compare->setEnabled(true);
        const qsizetype beforeCompare = program.prompter.messages().size();
        compare->click();
        QVERIFY(program.prompter.messages().size() > beforeCompare);
        import->close();
        faults << faultsOfMessages(program.prompter, classNames(program.tree()));
        QVERIFY2(faults.isEmpty(), qPrintable(report(faults)));
    }

    void namesOfTheirOwn_data() { addLanguageRows(); }

    // The ribbon, the attachment search's result list and other lists and bars are named for what they are, not
    // after their window.
    void namesOfTheirOwn()
    {
        QFETCH(QByteArray, language);
        LaunchedProgram program(language);
        mainwindow::Frm_Main& window = program.window();
        window.setRibbonMode(true);
        for (int round = 0; round < 2; ++round) {
            QAccessibleInterface* ribbon =
                QAccessible::queryAccessibleInterface(window.findChild<QWidget*>(QStringLiteral("Ribbon")));
            QVERIFY(ribbon);
            QCOMPARE(ribbon->role(), QAccessible::ToolBar);
            QCOMPARE(ribbon->text(QAccessible::Name), app::LSByName(u"Str_Ribbon"));
            QVERIFY(ribbon->text(QAccessible::Name) != window.windowTitle());
            QVERIFY(window.commands().run(switchCommand()));
        }

        QVERIFY(window.openDocumentById(program.info.firstCodeId.text()));
        program.select(store::smallClassNodeKey(program.info.smallClassIds.first()));
        QString listName;
        QString dialogName;
        const std::optional<QStringList> opened = program.visitWhatOpens(Command::AttachmentManager, [&](QWidget* top) {
            dialogName = QAccessible::queryAccessibleInterface(top)->text(QAccessible::Name);
            if (auto* list = top->findChild<QTreeWidget*>(QStringLiteral("LV")))
                listName = QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name);
        });
        QCOMPARE(opened, std::optional<QStringList>(QStringList{QStringLiteral("Frm_File_Admin")}));
        QCOMPARE(listName, app::LSByName(u"Str_AttachmentSearchResults"));
        QVERIFY(listName != dialogName);

        // The same for the icon manager's list, the export dialog's classes and the main window's tool buttons.
        auto nameOf = [](QWidget* widget) {
            return widget ? QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name) : QString();
        };
        QString iconsName;
        QVERIFY(program.visitWhatOpens(Command::IconManager, [&](QWidget* top) {
            iconsName = nameOf(top->findChild<QWidget*>(QStringLiteral("ListView1")));
            dialogName = nameOf(top);
        }));
        QCOMPARE(iconsName, app::LSByName(u"Str_IconList"));
        QVERIFY(iconsName != dialogName);
        QVERIFY(window.commands().run(Command::ExportData));
        auto* exporter = window.findChild<QDialog*>(QStringLiteral("Frm_DataExport"));
        QVERIFY(exporter);
        QCOMPARE(nameOf(exporter->findChild<QWidget*>(QStringLiteral("Trv_Export"))),
                 app::LSByName(u"Str_ExportClasses"));
        exporter->close();
        QCOMPARE(nameOf(window.findChild<QWidget*>(QStringLiteral("Tlb_Command"))), app::LSByName(u"Str_ToolCommands"));
    }
};

QTEST_MAIN(TestInterfaceLanguage)
#include "test_interfacelanguage.moc"
