#include "mainwindow/shell/SkinCommands.h"

#include "app/core/ConfigInfo.h"
#include "mainwindow/shell/Frm_Main.h"
#include "mainwindow/shell/RibbonPort.h"
#include "platform/ini/IniFile.h"

namespace mainwindow {

namespace {

// Written to the file only: the run's own theme setting stays as read.
void storeTheme(Frm_Main& window, app::ConfigInfo& settings, const QString& code)
{
    const app::ConfigKeyRule& rule = app::configKeyRule(app::ConfigId::CurTheme);
    const ini::IniResult written =
        ini::writeIniValue(settings.iniPath(), QString::fromLatin1(rule.section), QString::fromLatin1(rule.name), code);
    if (!written)
        settings.noteWriteFailure(written.error());
    window.settingsWritten(written, "Theme");
}

void useSkin(Frm_Main& window, app::ConfigInfo& settings, int theme)
{
    RibbonPort& ribbon = window.ribbon();
    ribbon.LoadTheme(theme);
    ribbon.Refresh();
    // The tab that holds the skin buttons, so the choice can be seen where it was made.
    ribbon.Tab_Click(QStringLiteral("Mnu_Langue"));
    storeTheme(window, settings, QString::number(theme));
    window.setRibbonMode(true);
}

} // namespace

void bindSkinCommands(Frm_Main& window, app::ConfigInfo& settings)
{
    CommandTable& table = window.commands();
    table.bind(Command::StyleBlack, [&window, &settings] { useSkin(window, settings, 0); });
    table.bind(Command::StyleBlue, [&window, &settings] { useSkin(window, settings, 1); });
    table.bind(Command::StyleSilver, [&window, &settings] { useSkin(window, settings, 2); });
    table.bind(Command::Classic, [&window, &settings] {
        storeTheme(window, settings, QStringLiteral("10"));
        window.setRibbonMode(false);
    });
}

} // namespace mainwindow
