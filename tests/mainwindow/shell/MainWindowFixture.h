#pragma once

#include "RecordingRibbon.h"
#include "app/core/ConfigInfo.h"
#include "app/core/LanguageStrings.h"
#include "mainwindow/shell/Frm_Main.h"
#include "platform/ini/IniFile.h"
#include "support/TempHome.h"
#include "support/ui/ScriptedPrompter.h"

#include <QTimer>

#include <memory>

// A main window over a fresh program folder with the first-run settings, answered by a scripted prompter, with
// a recording ribbon. The update check's timer is stopped so no test reaches the network.
struct MainWindowFixture
{
    explicit MainWindowFixture(const QString& theme = QStringLiteral("10"),
                               const QString& language = QStringLiteral("ENGLISH"))
    {
        for (const app::ConfigKeyRule& rule : app::configKeyTable())
            settings.hold(rule.id, rule.firstRun.exists() ? rule.firstRun.value() : QString());
        settings.hold(app::ConfigId::CurTheme, theme);
        settings.hold(app::ConfigId::CurLanguage, language);
        app::LoadLanguage(language);
    }

    // Builds the window; tests may change the settings before.
    mainwindow::Frm_Main& load()
    {
        window = std::make_unique<mainwindow::Frm_Main>(
            mainwindow::Frm_Main::Services{settings, nullptr, QStringLiteral("Owner"), QStringLiteral("Home.ico")});
        if (!themedRibbon) {
            auto ribbonDouble = std::make_unique<RecordingRibbon>();
            ribbon = ribbonDouble.get();
            window->setRibbon(std::move(ribbonDouble));
        }
        window->findChild<QTimer*>(QStringLiteral("Timer_Up"))->stop();
        window->Form_Load();
        return *window;
    }

    // What Config.ini holds for a key now.
    QString fileValue(app::ConfigId id) const
    {
        const app::ConfigKeyRule& rule = app::configKeyRule(id);
        return ini::readIniValue(settings.iniPath(), QString::fromLatin1(rule.section), QString::fromLatin1(rule.name))
            .valueOr(QStringLiteral("<unreadable>"));
    }

    TempHome home;
    app::ConfigInfo settings;
    ScriptedPrompter prompter;
    std::unique_ptr<mainwindow::Frm_Main> window;
    RecordingRibbon* ribbon = nullptr;
    // The window's own themed ribbon in place of the recording one.
    bool themedRibbon = false;
};
