#include "mainwindow/shell/Frm_Main.h"

#include "app/LanguageMenu.h"
#include "app/SettingsNoticeBox.h"
#include "app/core/ConfigForm.h"
#include "app/core/ConfigInfo.h"
#include "app/core/ErrorLog.h"
#include "app/core/Helpers.h"
#include "app/core/Language.h"
#include "app/core/LanguageStrings.h"
#include "app/core/Settings.h"
#include "app/frm_ShowUp.h"
#include "controls/FocusProxyAccessible.h"
#include "controls/Prompter.h"
#include "controls/SpokenCaptions.h"
#include "controls/TreeWidgetAccessible.h"
#include "controls/U_ComboBox.h"
#include "documents/attachments/FraFile.h"
#include "documents/editor/EditorPane.h"
#include "documents/editor/StoreDocumentRepository.h"
#include "exchange/dialogs/Frm_DataBaseAddIn.h"
#include "mainwindow/browse/DocumentListView.h"
#include "mainwindow/core/Captions.h"
#include "mainwindow/core/SearchHistory.h"
#include "mainwindow/shell/BrowsePanes.h"
#include "mainwindow/shell/CaptionApplier.h"
#include "mainwindow/shell/CommandKeys.h"
#include "mainwindow/shell/CommandToolbar.h"
#include "mainwindow/shell/ConfigUpdateSettings.h"
#include "mainwindow/shell/DocumentExportCommand.h"
#include "mainwindow/shell/LibraryReplacement.h"
#include "mainwindow/shell/MainMenus.h"
#include "mainwindow/shell/RibbonPort.h"
#include "mainwindow/shell/ShellCommands.h"
#include "mainwindow/shell/SkinCommands.h"
#include "mainwindow/shell/SplitterHandle.h"
#include "mainwindow/shell/TavoRibbonPort.h"
#include "mainwindow/shell/TrayIcon.h"
#include "platform/base/Twips.h"
#include "platform/download/BuildInfo.h"
#include "platform/hotkey/DesktopActivation.h"
#include "platform/pictures/PictureFile.h"
#include "platform/pictures/PictureLimits.h"
#include "ribbon/ImageList.h"
#include "store/Connection.h"
#include "store/Library.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

namespace mainwindow {

namespace {

using app::config::CurLanguage;

constexpr int InitialWidth = 11355;
constexpr int InitialHeight = 8280;
constexpr int UpdateCheckDelayMs = 6000;
constexpr int PicListShortest = 5;

int px(int twips)
{
    return base::twipsToPixels(twips);
}

QRect pixelRect(const TwipsRect& r)
{
    const int left = px(r.left);
    const int top = px(r.top);
    return QRect(left, top, px(r.left + r.width) - left, px(r.top + r.height) - top);
}

// Settings are written as they change; a file that cannot take a value keeps the run going with it in memory.
void noteWrite(const ini::IniResult& written, const char* key)
{
    if (!written)
        qWarning().noquote() << "Config.ini:" << key << "not written:" << written.errorText();
}

QIcon programIcon()
{
    const std::optional<QImage> logo = ribbon::hostImageList().picture(1);
    return logo ? QIcon(QPixmap::fromImage(*logo)) : QIcon();
}

QWidget* makeLine(QWidget* parent, const char* name, const QColor& colour)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    return line;
}

void setBaseColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

// A stored colour: a decimal number, red in the low byte; anything else keeps the control's own colour.
std::optional<QColor> storedColour(const app::ConfigInfo& settings, app::ConfigKey<QColor> key)
{
    if (!app::ConfigInfo::readNumber(settings.text(key.id), app::ConfigType::Colour))
        return std::nullopt;
    return settings.get(key);
}

} // namespace

Frm_Main::Frm_Main(Services services, QWidget* parent)
    : QMainWindow(parent)
    , m_services(services)
    , m_client(new QWidget(this))
{
    setObjectName(QStringLiteral("Frm_Main"));
    // Composite boxes and scroll areas of this window and its dialogs claim no keyboard of their own, nor does
    // the current item of a list that has lost it.
    controls::installFocusProxyAccessible();
    controls::TreeWidgetAccessible::install();
    // Qt's own buttons, combo boxes and menu items speak their captions as the program's controls do.
    controls::installSpokenCaptions();
    setWindowIcon(programIcon());
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

    app::ConfigInfo& settings = m_services.settings;
    m_ribbonMode = settings.get(app::config::CurTheme).trimmed() != QLatin1String("10");
    m_geometry = initialGeometry(settings.get(app::config::TcTop), settings.get(app::config::TcLeft), 2175);

    // Made in the order they stack: the paging bar under the panes, the panes, the splitter, the floating
    // toolbar over them, the lines and the ribbon on top.
    m_panes = createPaneStandIns(m_client);
    m_splitterWE = new SplitterHandle(QStringLiteral("Pic_SizeWE"), Qt::Horizontal, m_client);
    m_splitterWE->setReference(m_client);
    auto* closeClass = new QToolButton(m_client);
    closeClass->setObjectName(QStringLiteral("CMD_Close_Class"));
    closeClass->setText(QStringLiteral("×"));
    closeClass->setAutoRaise(true);
    connect(closeClass, &QToolButton::clicked, this, &Frm_Main::mnuLeftTool_Click);
    createDocumentPanes();
    m_toolbar = new CommandToolbar(m_client);
    m_line0 = makeLine(m_client, "Line1_0", QColor(128, 128, 128));
    m_line1 = makeLine(m_client, "Line1_1", Qt::white);
    m_ribbon = std::make_unique<TavoRibbonPort>(m_client);

    m_menus = new MainMenus(this, m_commands);
    m_keys = new CommandKeys(this, m_commands);
    m_tray = new TrayIcon(this);
    m_shell = new ShellCommands(this);
    m_browse = new BrowsePanes(*this, settings, m_client);
    connect(m_browse, &BrowsePanes::categoryNamesChanged, m_editor, &documents::EditorPane::refillClasses);

    m_timerUp = new QTimer(this);
    m_timerUp->setObjectName(QStringLiteral("Timer_Up"));
    m_timerUp->setSingleShot(true);
    m_timerUp->setInterval(UpdateCheckDelayMs);
    m_updateSettings = std::make_unique<ConfigUpdateSettings>(m_services.settings);
    connect(m_timerUp, &QTimer::timeout, this,
            [this] { app::frm_ShowUp::startIfDue(*m_updateSettings, QDateTime::currentDateTime(), this); });
    m_timerUp->start();

    bindCommands();
    bindDocumentCommands();
    m_replacement = std::make_unique<LibraryReplacement>(LibraryReplacement::Host{
        this, [this] { return library(); }, [this](const ReopenedLibrary& reopened) { libraryReopened(reopened); }});
    // A library whose file was replaced, or one opened to be read only, refuses every change before it begins, in
    // so many words.
    m_commands.setRefusal([this](Command command) {
        if (!changesTheLibrary(command))
            return false;
        if (m_replacement->refuseChange())
            return true;
        const store::Library* open = library();
        if (!open || !open->isReadOnly())
            return false;
        controls::msgBox(this, app::LS(Str::Msg_LibraryReadOnly), controls::MsgButtons::Ok,
                         controls::MsgIcon::Information, appTitle());
        return true;
    });
    connectSurfaces();
    connect(&app::LanguageStrings::instance(), &app::LanguageStrings::languageChanged, this, &Frm_Main::Load_Lang);
    resize(px(InitialWidth), px(InitialHeight));
}

Frm_Main::~Frm_Main()
{
    if (store::Library* open = library())
        open->setReplacedNotice({});
}

void Frm_Main::setRibbon(std::unique_ptr<RibbonPort> ribbon)
{
    m_ribbon = std::move(ribbon);
    m_ribbon->widget()->setParent(m_client);
    m_ribbon->widget()->setObjectName(QStringLiteral("Ribbon"));
    m_ribbon->widget()->raise();
    connectRibbon();
}

void Frm_Main::setSettingsDialog(std::function<void(QWidget*)> show)
{
    m_settingsDialog = std::move(show);
    if (!m_settingsDialog) {
        m_commands.unbind(Command::Settings);
        m_commands.unbind(Command::SettingsKeepTop);
    } else {
        // From the menu, the ribbon and the quick-access bar the window leaves the topmost band first (its
        // check marks stay); the toolbar's key leaves it where it is.
        m_commands.bind(Command::Settings, [this] {
            setTopmost(false);
            m_settingsDialog(this);
        });
        m_commands.bind(Command::SettingsKeepTop, [this] { m_settingsDialog(this); });
    }
    commandStatesChanged();
}

void Frm_Main::bindCommands()
{
    using C = Command;
    CommandTable& t = m_commands;
    t.bind(C::Exit, [this] { close(); });
    t.bind(C::Update, [this] { updateProgram(); });
    t.bind(C::CommandToolbar, [this] { mnuCommTool_Click(); });
    t.bind(C::LeftPane, [this] { mnuLeftTool_Click(); });
    t.bind(C::AttachmentFrame, [this] { mnuFile_Click(); });
    t.bind(C::VRuler, [this] { Mnu_VRuler_Click(); });
    t.bind(C::OnTop, [this] { Mnu_OnTop_Click(); });
    t.bind(C::OnTopOption, [this] { Mnu_S_Tool_Click(0); });
    t.bind(C::Transparency, [this] { Mnu_S_Tool_Click(1); });
    t.bind(C::LineWrap, [this] { Mnu_S_Tool_Click(2); });
    t.bind(C::ReadOnly, [this] { Mnu_S_Tool_Click(3); });
    t.bind(C::MenuChinese, [this] { mnLanguage_Click(1); });
    t.bind(C::MenuEnglish, [this] { mnLanguage_Click(2); });
    // The ribbon is rebuilt by the switch; its language tab is shown again.
    t.bind(C::RibbonChinese, [this] {
        SetLanguage(0);
        m_ribbon->Tab_Click(QStringLiteral("Mnu_Langue"));
    });
    t.bind(C::RibbonEnglish, [this] {
        SetLanguage(1);
        m_ribbon->Tab_Click(QStringLiteral("Mnu_Langue"));
    });
    bindSkinCommands(*this, m_services.settings);
    t.bind(C::Help, [this] { m_shell->help(); });
    t.bind(C::WebSite, [this] { m_shell->webSite(); });
    t.bind(C::Welcome, [this] { m_shell->welcome(); });
    t.bind(C::About, [this] { m_shell->about(); });
    t.bind(C::CopyScreen, [this] { m_shell->copyScreen(); });
    t.bind(C::MouseDraw, [this] { m_shell->mouseDraw(); });
    t.bind(C::TrayShow, [this] { restoreFromTray(); });
    t.bind(C::CleanData, [this] { m_shell->cleanData(databasePath()); });
    t.bind(C::CompactData, [this] { m_shell->compactData(databasePath()); });
}

void Frm_Main::connectRibbon()
{
    RibbonPort* ribbon = m_ribbon.get();
    connect(ribbon, &RibbonPort::ButtonClick, this,
            [this](const QString& id, const QString&) { m_commands.runKey(ribbonDispatchTable(), id); });
    connect(ribbon, &RibbonPort::MenuClick, this,
            [this](const QString& id, const QString&) { m_commands.runKey(quickAccessDispatchTable(), id); });
    connect(ribbon, &RibbonPort::MainMenuClick, this, [this] { m_commands.run(MainMenuCommand); });
    connect(ribbon, &RibbonPort::CustomClick, this, &Frm_Main::Form_Resize);
    // The on/off commands' buttons show the check marks of their menu items.
    for (const auto& [command, checked] : m_menus->checkMarks())
        showCheckMark(command, checked);
}

void Frm_Main::showCheckMark(Command command, bool checked)
{
    if (const QString id = ribbonStateId(command); !id.isEmpty())
        m_ribbon->Check_Button(id, checked);
}

void Frm_Main::connectSurfaces()
{
    connectRibbon();
    connect(m_menus, &MainMenus::checkMarkChanged, this, &Frm_Main::showCheckMark);
    connect(m_toolbar, &CommandToolbar::buttonClicked, this,
            [this](const QString& key) { m_commands.runKey(toolbarDispatchTable(), key); });
    connect(m_toolbar, &CommandToolbar::foldClicked, this, &Frm_Main::Lbl_HideToolCommand_Click);
    connect(m_toolbar, &CommandToolbar::dropped, this,
            [this](QPoint at) { toolbarDropped(base::pixelsToTwips(at.x()), base::pixelsToTwips(at.y())); });
    connect(m_tray, &TrayIcon::restoreRequested, this, &Frm_Main::bringForward);
    // The tray's Find opens the panel in a window the person can see.
    connect(m_menus->item(QStringLiteral("mnuTrayFind")), &QAction::triggered, this, &Frm_Main::bringForward);
    connect(m_splitterWE, &SplitterHandle::moved, this, &Frm_Main::splitterWEMoved);
    connect(m_splitterWE, &SplitterHandle::released, this, &Frm_Main::splitterWEReleased);
    connect(m_panes.tree, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_loaded)
            ShowCommand();
    });
}

void Frm_Main::Form_Load()
{
    app::ConfigInfo& settings = m_services.settings;
    Use_New_Theme();
    m_ribbon->setTheme(settings.get(app::config::CurTheme));
    m_lastState = isMaximized() ? Qt::WindowMaximized : Qt::WindowNoState;
    Load_Lang();
    app::TraceStep(QStringLiteral("Load_Lang"));
    Ini_Menu_Control();
    app::BuildLanguageMenu(m_menus->menu(QStringLiteral("Mnu_Langue")), settings.get(CurLanguage));
    app::TraceStep(QStringLiteral("SetLangMenu"));
    m_tray->add(windowIcon(), m_menus->trayMenu());
    m_tray->setTip(appTitle());

    // The editor's view mode and horizontal ruler are the editor's commands; they run once it is connected.
    const int viewMode =
        app::ReadIni(QStringLiteral("ViewMode"), QStringLiteral("ViewMode")).valueOr(QString()).toInt();
    const Command viewModes[] = {Command::ViewNormal, Command::ViewWriting, Command::ViewWysiwyg};
    if (viewMode >= 0 && viewMode <= 2)
        m_commands.run(viewModes[viewMode]);
    if (!settings.get(app::config::HRulerSetting))
        m_commands.run(Command::HRuler);
    if (!settings.get(app::config::VRulerSetting))
        Mnu_VRuler_Click();
    if (!settings.get(app::config::MFile))
        mnuFile_Click();
    // Twice: line wrap ends on, and M_AUTO is rewritten as on at every start.
    Mnu_S_Tool_Click(2);
    Mnu_S_Tool_Click(2);
    m_menus->setChecked(QStringLiteral("Mnu_OnTop"), false);
    m_geometry.contentTop = std::max(m_geometry.tcTop, 50);
    app::TraceStep(QStringLiteral("Timer_Up"));

    show();
    QCoreApplication::processEvents();
    m_loaded = true;

    fillCategoryTree();
    if (store::MainConnection::isOpen())
        m_editor->refillClasses();
    app::TraceStep(QStringLiteral("GetClassInfo"));
    restoreSearchHistory();

    if (const std::optional<QColor> editor = storedColour(settings, app::config::ColCont))
        if (QWidget* content = m_client->findChild<QWidget*>(QStringLiteral("Txt_Content")))
            setBaseColour(content, *editor);
    if (const std::optional<QColor> tree = storedColour(settings, app::config::ColFrm))
        SetTreeBackColour(*tree);
    // The settings dialog may have chosen another hot key since the start.
    for (app::ConfigId id : {app::ConfigId::HotKeyShift, app::ConfigId::HotKeyKey}) {
        const app::ConfigKeyRule& rule = app::configKeyRule(id);
        settings.hold(
            id,
            app::ReadIni(QString::fromLatin1(rule.section), QString::fromLatin1(rule.name)).valueOr(settings.text(id)));
    }
    ShowCommand();
    // Both looks start on the tree, whichever control comes first in the Tab order (the page box, once the
    // list has pages).
    m_panes.tree->setFocus(Qt::OtherFocusReason);
}

void Frm_Main::Load_Lang()
{
    m_ribbon->buildLayout([](QStringView field) { return app::LSByName(field); });
    m_menus->applyCaptions();
    m_toolbar->applyCaptions();
    applyCaptionsByName(m_client);
    nameLeftPaneButton();
    // The editor's caption may carry the open document's number, which no caption by name knows.
    m_editor->showCaption();
    // After the plain captions: the list's sort mark goes on the current language's header.
    m_browse->Load_Lang();
    const int maxRecord = m_services.settings.get(app::config::MaxRecord);
    if (auto* perPage = m_client->findChild<QLabel*>(QStringLiteral("Lbl_EveryPage")))
        perPage->setText(app::pageSizeCaption(maxRecord));
    setWindowTitle(windowCaption(m_services.userName, appTitle(), app::LS(Str::Cap_Frm_Main)));
    QWidget::update();
}

void Frm_Main::Ini_Menu_Control()
{
    m_states.initial();
    commandStatesChanged();
}

void Frm_Main::ShowCommand()
{
    NodeSelection selection = NodeSelection::None;
    int nodes = 0;
    QTreeWidget* tree = m_panes.tree;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++nodes;
    if (QTreeWidgetItem* current = tree->currentItem())
        selection = selectionOfKey(current->data(0, Qt::UserRole).toString());
    m_states.byNode(selection, nodes, m_actEdit);
    commandStatesChanged();
}

void Frm_Main::commandStatesChanged()
{
    m_menus->refreshStates();
    m_keys->refreshStates();
    for (const QString& key : m_toolbar->keys()) {
        if (const std::optional<Command> command = dispatchKey(toolbarDispatchTable(), key))
            m_toolbar->button(key)->setEnabled(m_commands.isEnabled(*command));
    }
    for (const DispatchEntry& entry : quickAccessDispatchTable())
        m_ribbon->UpdateTop_Button(entry.key, m_commands.isEnabled(entry.command));
    for (const DispatchEntry& entry : ribbonDispatchTable())
        m_ribbon->Update_Button(entry.key, m_commands.isEnabled(entry.command));
    m_ribbon->Cats_Update();
}

void Frm_Main::Use_New_Theme()
{
    m_ribbon->widget()->setVisible(m_ribbonMode);
    m_menus->setTopMenusVisible(!m_ribbonMode);
    m_toolbar->setVisible(!m_ribbonMode);
}

void Frm_Main::setRibbonMode(bool ribbon)
{
    m_ribbonMode = ribbon;
    Use_New_Theme();
    Form_Resize();
}

int Frm_Main::clientWidthTwips() const
{
    return base::pixelsToTwips(m_client->width());
}

int Frm_Main::clientHeightTwips() const
{
    return base::pixelsToTwips(m_client->height());
}

void Frm_Main::Form_Resize()
{
    m_geometry[Ctl::Ribbon].height = m_ribbon->heightTwips();
    const bool attachments = m_menus->isChecked(QStringLiteral("mnuFile"));
    layoutPass(m_geometry, LayoutInput{clientWidthTwips(), clientHeightTwips(), m_ribbonMode, attachments});
    fitTreeWidth();
    applyGeometry();
    m_ribbon->ReSize();
    if (!isMinimized())
        m_lastState = isMaximized() ? Qt::WindowMaximized : Qt::WindowNoState;
}

void Frm_Main::Move_WE(int left)
{
    m_treeWidthChosen = true;
    moveWE(m_geometry, clientWidthTwips(), left);
    applyGeometry();
}

QWidget* Frm_Main::placedWidget(Ctl control) const
{
    switch (control) {
    case Ctl::Ribbon: return m_ribbon->widget();
    case Ctl::Line1_0: return m_line0;
    case Ctl::Line1_1: return m_line1;
    case Ctl::Fra_ToolCommand: return m_toolbar;
    case Ctl::Pic_SizeWE: return m_splitterWE;
    default: break;
    }
    const Ctl container = containerOf(control);
    // The attachment panel lays out its own list and buttons (by the same arithmetic), also when it stands alone.
    if (container != control && container == Ctl::FraFile)
        return nullptr;
    QWidget* parent = container == control ? m_client : placedWidget(container);
    return parent ? parent->findChild<QWidget*>(controlName(control), Qt::FindDirectChildrenOnly) : nullptr;
}

void Frm_Main::applyGeometry()
{
    for (std::size_t i = 0; i < CtlCount; ++i) {
        const Ctl control = Ctl(i);
        if (QWidget* widget = placedWidget(control))
            widget->setGeometry(pixelRect(m_geometry[control]));
    }
}

bool Frm_Main::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        Form_Resize();
    return QMainWindow::eventFilter(watched, event);
}

void Frm_Main::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
}

void Frm_Main::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        m_lastState = isMaximized() ? Qt::WindowMaximized : Qt::WindowNoState;
    QMainWindow::changeEvent(event);
}

bool Frm_Main::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        // Once the window is back, not while it is coming back.
        QTimer::singleShot(0, this, [this] {
            if (m_replacement)
                m_replacement->windowActivated();
        });
        app::ConfigInfo& settings = m_services.settings;
        QString pic = settings.get(app::config::PicList).trimmed();
        if (pic.size() < PicListShortest)
            pic.clear();
        settings.hold(app::ConfigId::PicList, pic);
        if (!pic.isEmpty())
            setListPic(pic);
    }
    return QMainWindow::event(event);
}

void Frm_Main::SetTreeBackColour(const QColor& colour)
{
    if (QWidget* tree = m_client->findChild<QWidget*>(QStringLiteral("Trv_Code_Class")))
        setBaseColour(tree, colour);
}

void Frm_Main::setListPic(QString& pic)
{
    pic = pic.trimmed();
    const QString path = QDir(app::GetAppPath() + QStringLiteral("data/img")).filePath(pic);
    if (pic.isEmpty() || !QFileInfo(path).isFile())
        return;
    auto* list = m_client->findChild<DocumentListView*>(QStringLiteral("Lsv_Code_Info"));
    if (!list)
        return;
    // A file from anywhere the user chose: read within the limits of a picture.
    const pictures::Decoded picture = pictures::PictureFile::decode(path, pictures::limits::MaxDocumentPictureBytes);
    if (!picture || picture->isNull()) {
        app::WriteErrorLog(QStringLiteral("Frm_Main\\setListPic"), QStringLiteral("Invalid picture: ") + pic,
                           app::Err_InvalidArgument);
        return;
    }
    list->setBackgroundPicture(QPixmap::fromImage(picture->scaled(list->viewport()->size())));
}

void Frm_Main::SetLanguage(int index)
{
    QString tag = m_services.settings.get(CurLanguage);
    if (index == 0)
        tag = QString::fromUtf16(app::LanguageTagChinese);
    else if (index == 1)
        tag = QString::fromUtf16(app::LanguageTagEnglish);
    applyLanguage(tag);
}

void Frm_Main::mnLanguage_Click(int index)
{
    const QString objectName = QStringLiteral("mnLanguage_") + QString::number(index);
    const QString tag = app::languageMenuTag(m_menus->item(objectName));
    if (!tag.isEmpty())
        applyLanguage(tag);
}

void Frm_Main::applyLanguage(const QString& tag)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The table's signal runs Load_Lang here and in every other window that follows it.
    app::LoadLanguage(tag);
    // Both ways of switching mark the language chosen, so the menu never shows the other one.
    app::CheckLanguageMenu(m_menus->menu(QStringLiteral("Mnu_Langue")), tag);
    const ini::IniResult written = m_services.settings.set(CurLanguage, tag);
    QApplication::restoreOverrideCursor();
    settingsWritten(written, "LANGUAGE");
}

void Frm_Main::settingsWritten(const ini::IniResult& written, const char* key)
{
    noteWrite(written, key);
    // What failed while the window was loading is said by the start, once the window is up.
    if (!written && isVisible())
        app::tellUnwritableSettings(this, m_services.settings);
}

store::Library* Frm_Main::library() const
{
    if (m_services.library)
        return m_services.library;
    return store::MainConnection::isOpen() ? &store::MainConnection::library() : nullptr;
}

QString Frm_Main::databasePath() const
{
    const store::Library* open = library();
    return open && open->isOpen() ? open->path() : m_services.settings.get(app::config::DataBaseName);
}

void Frm_Main::fillCategoryTree()
{
    // Without a library the browsing panes stay empty and their commands unbound.
    store::Library* open = library();
    if (!open || !open->isOpen())
        return;
    m_editor->setLibraryReadOnly(open->isReadOnly());
    // A write the store refused because the file was replaced (the editor's own buttons, the attachment panel, a
    // dialog) is said once it has been refused.
    open->setReplacedNotice([window = QPointer<Frm_Main>(this)] {
        if (window)
            QTimer::singleShot(0, window, [window] {
                // Not on the way out: the window's last writes may be refused as it closes.
                if (window && window->isVisible() && !window->m_closing)
                    window->m_replacement->writeRefused();
            });
    });
    m_browse->connectLibrary(*open, m_services.userName, m_services.rootIcon);
    m_browse->load();
    fitTreeWidth();
    applyGeometry();
}

void Frm_Main::libraryReopened(const ReopenedLibrary& reopened)
{
    m_services.userName = reopened.userName;
    m_services.rootIcon = reopened.rootIcon;
    setWindowTitle(windowCaption(m_services.userName, appTitle(), app::LS(Str::Cap_Frm_Main)));
    m_editor->setLibraryReadOnly(reopened.readOnly);
    // What the editor shows came from the file that is gone; edits not saved stay in it, the rest goes with it. The
    // editor reads its filing before the tree's reload refills its classes.
    const bool keep = openDocument().modifiedMark();
    m_editor->libraryReopened(keep);
    m_setAct = keep;
    m_browse->libraryReopened(m_services.userName, m_services.rootIcon);
    m_setAct = false;
    if (keep) {
        m_editor->updateCaption(Str::Str_Details, QString());
        m_files->clear();
    } else {
        slideDocumentFrameOut();
    }
    fitTreeWidth();
    applyGeometry();
    ShowCommand();
}

void Frm_Main::fitTreeWidth()
{
    if (m_treeWidthChosen)
        return;
    QTreeWidget* tree = m_panes.tree;
    // The room for the vertical scroll bar is kept whether it shows or not, so that it never covers a name.
    const int names = static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0) + 2 * tree->frameWidth() +
                      tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    fitTreeToNames(m_geometry, clientWidthTwips(), base::pixelsToTwips(names));
}

void Frm_Main::restoreSearchHistory()
{
    auto* keys = m_client->findChild<controls::U_ComboBox*>(QStringLiteral("Cob_FindKeys"));
    if (!keys)
        return;
    for (const QString& text : historyFromSetting(m_services.settings.get(app::config::SearchKeys)))
        keys->AddItem(text);
}

void Frm_Main::restoreFromTray()
{
    if (!isMinimized() && isMaximized())
        setWindowState(Qt::WindowNoState);
    bringForward();
}

void Frm_Main::bringForward()
{
    if (isMinimized())
        setWindowState(m_lastState);
    show();
    raise();
    if (QWindow* shown = windowHandle())
        hotkey::bringToCurrentDesktop(*shown);
    else
        activateWindow();
}

void Frm_Main::splitterWEMoved(QPoint position)
{
    const int x = base::pixelsToTwips(position.x());
    if (!weDragInRange(x, clientWidthTwips()))
        return;
    m_geometry.setLeft(Ctl::Pic_SizeWE, weDragSplitterLeft(x));
    m_splitterWE->setGeometry(pixelRect(m_geometry[Ctl::Pic_SizeWE]));
}

void Frm_Main::splitterWEReleased(QPoint position)
{
    m_treeWidthChosen = true;
    weDragRelease(m_geometry, clientWidthTwips(), base::pixelsToTwips(position.x()));
    applyGeometry();
    m_splitterWE->lower();
    m_panes.pageInfo->lower();
}

void Frm_Main::setTopmost(bool topmost)
{
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == topmost)
        return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    // Changing a window's flags hides it.
    if (visible)
        show();
}

bool Frm_Main::confirmClose(bool askExit)
{
    if (!askDropChanges())
        return false;
    if (askExit &&
        controls::msgBox(this, app::LS(Str::Msg_ConfirmExit), controls::MsgButtons::YesNo, controls::MsgIcon::Question,
                         appTitle(), controls::MsgAnswer::Yes) != controls::MsgAnswer::Yes)
        return false;
    return true;
}

void Frm_Main::unload(bool asking)
{
    if (asking)
        settleAttachmentCopies();
    app::ConfigInfo& settings = m_services.settings;
    QStringList entries;
    if (auto* keys = m_client->findChild<controls::U_ComboBox*>(QStringLiteral("Cob_FindKeys"))) {
        for (int i = 0; i < keys->ListCount(); ++i)
            entries << keys->List(i);
    }
    const int keysNum = settings.get(app::config::KeysNum);
    // Nobody is told at the end: the values end with the program either way, and no one may be there to answer.
    noteWrite(settings.set(app::config::KeysNum, keysNum), "KEYS_NUM");
    noteWrite(settings.set(app::config::SearchKeys, historyToSetting(entries, keysNum)), "KEYS");
    m_browse->unload();

    // The other windows go first; hidden ones too, so that each runs its own closing step.
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window != this && !qobject_cast<QMenu*>(window))
            window->close();
    }
    m_tray->remove();
}

void Frm_Main::closeEvent(QCloseEvent* event)
{
    // A long job holds the database until it has finished or put everything back.
    if (m_shell->isJobRunning() || m_export->isRunning()) {
        event->ignore();
        return;
    }
    if (!m_closing) {
        if (!confirmClose(true)) {
            event->ignore();
            return;
        }
        unload();
    }
    m_closing = true;
    m_timerUp->stop();
    event->accept();
}

void Frm_Main::endSession()
{
    if (!m_closing)
        unload(false);
    m_closing = true;
    m_timerUp->stop();
}

void Frm_Main::updateProgram()
{
    if (controls::msgBox(this, app::LS(Str::Msg_ConfirmUpgrade), controls::MsgButtons::YesNo,
                         controls::MsgIcon::Question, appTitle(), controls::MsgAnswer::Yes) != controls::MsgAnswer::Yes)
        return;
    // The upgrade ends the program, so it passes the unsaved-changes question too; the question just
    // asked stands for the exit question.
    if (!confirmClose(false))
        return;
    // No updater here: the new version comes from the site's download page.
    if (!m_shell->openUrl(download::downloadPageUrl(download::updateSite()))) {
        controls::msgBox(this, app::LS(Str::Msg_UpgradeFailed), controls::MsgButtons::Ok,
                         controls::MsgIcon::Information, appTitle());
        return;
    }
    unload();
    m_closing = true;
    close();
}

bool Frm_Main::askDropChanges()
{
    return !openDocument().modifiedMark() ||
           controls::msgBox(this, app::LS(Str::Msg_UnsavedContinue), controls::MsgButtons::YesNo,
                            controls::MsgIcon::None, appTitle(), controls::MsgAnswer::No) == controls::MsgAnswer::Yes;
}

bool Frm_Main::mayLeaveEditedDocument()
{
    if (!askDropChanges())
        return false;
    openDocument().setModifiedMark(false);
    return true;
}

void Frm_Main::leaveDocument()
{
    m_actEdit = false;
    m_setAct = false;
    openDocument().setCodeId(QString());
}

void Frm_Main::listRefilled()
{
    // A save refills under the editor, which keeps its saved document and that document's commands. Any other
    // refill shows the list: the document in the editor goes with the frame, so no later command can reach it.
    if (!m_setAct)
        slideDocumentFrameOut();
    m_editor->updateCaption(Str::Str_DocNumber, openDocument().codeId());
}

void Frm_Main::newDocumentFromPopup()
{
    m_commands.run(Command::New);
    if (QWidget* remove = m_editor->findChild<QWidget*>(QStringLiteral("Cmd_Del")))
        remove->setEnabled(false);
}

} // namespace mainwindow
