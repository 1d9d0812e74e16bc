#include "launch/MainWindowHost.h"

#include "app/HotKeyRegistration.h"
#include "mainwindow/shell/Frm_Main.h"
#include "platform/hotkey/GlobalHotKey.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace app {

namespace {

void fillCombo(QComboBox* combo, const QStringList& items, const QString& chosen)
{
    if (!combo)
        return;
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(std::max(0, combo->findText(chosen)));
}

} // namespace

MainWindowHost::MainWindowHost(std::unique_ptr<mainwindow::Frm_Main> window)
    : m_window(std::move(window))
    , m_hotKey(new hotkey::GlobalHotKey(m_window.get()))
{
    QObject::connect(m_hotKey, &hotkey::GlobalHotKey::activated, m_window.get(), [this] { bringForward(); });
}

MainWindowHost::~MainWindowHost() = default;

void MainWindowHost::bringForward()
{
    m_window->bringForward();
}

QWidget* MainWindowHost::widget()
{
    return m_window.get();
}

void MainWindowHost::Form_Load()
{
    m_window->Form_Load();
}

void MainWindowHost::LoadFonts(const FontLists& fonts)
{
    // The editor's font boxes, once the editor pane sits in the window.
    fillCombo(m_window->findChild<QComboBox*>(QStringLiteral("cboFontName")), fonts.names, fonts.defaultName);
    fillCombo(m_window->findChild<QComboBox*>(QStringLiteral("cboFontSize")), fonts.sizes, fonts.defaultSize);
}

void MainWindowHost::ShowCodeInfoToList()
{
    // The window's load step has already filled the first page for the selected node.
}

void MainWindowHost::setEditorBackColour(const QColor& colour)
{
    if (QWidget* content = m_window->findChild<QWidget*>(QStringLiteral("Txt_Content"))) {
        QPalette palette = content->palette();
        palette.setColor(QPalette::Base, colour);
        content->setPalette(palette);
    }
}

void MainWindowHost::SetTreeBackColour(const QColor& colour)
{
    m_window->SetTreeBackColour(colour);
}

void MainWindowHost::setListPic(const QString& fileName)
{
    QString pic = fileName;
    m_window->setListPic(pic);
}

void MainWindowHost::setPageSizeCaption(const QString& caption)
{
    if (auto* label = m_window->findChild<QLabel*>(QStringLiteral("Lbl_EveryPage")))
        label->setText(caption);
}

HotKeyOutcome MainWindowHost::registerHotKey(int shiftIndex, int key)
{
    return registerSettingsHotKey(*m_hotKey, shiftIndex, key);
}

void MainWindowHost::refillCategoryTree()
{
    // The window refills its tree on its own load only; a new database takes effect at the next start.
}

void MainWindowHost::ownerChanged(const QString&, const QString&)
{
    // The settings dialog changes only the login columns of the owner row: name and root icon stay.
}

} // namespace app
