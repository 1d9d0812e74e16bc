/*
 * Shows the warning that Config.ini cannot be written; the text comes from unwritableSettingsText
 * and the failure ConfigInfo recorded.
 */
#include "app/SettingsNoticeBox.h"

#include "app/core/ConfigInfo.h"
#include "app/core/SettingsNotice.h"
#include "app/core/Startup.h"
#include "controls/Prompter.h"

namespace app {

namespace {

void showNotice(QWidget* parent, const ConfigInfo& settings, const ini::IniFailure& failure)
{
    controls::msgBox(parent, unwritableSettingsText(settings.iniPath(), failure), controls::MsgButtons::Ok,
                     controls::MsgIcon::Warning, AppTitle);
}

} // namespace

bool tellUnwritableSettings(QWidget* parent, ConfigInfo& settings)
{
    // The box appears only when ConfigInfo hands over a pending notice; a false return means
    // nothing was shown.
    if (!settings.takeWriteFailureNotice())
        return false;
    showNotice(parent, settings, *settings.writeFailure());
    return true;
}

void tellSettingsNotSaved(QWidget* parent, ConfigInfo& settings)
{
    const QString text = settingsNotSavedText(settings);
    if (!text.isEmpty())
        controls::msgBox(parent, text, controls::MsgButtons::Ok, controls::MsgIcon::Warning, AppTitle);
}

QString settingsNotSavedText(ConfigInfo& settings)
{
    if (!settings.lastWriteFailure())
        return QString();
    // Taking the notice, with its result ignored, keeps a later tellUnwritableSettings from
    // repeating this text. The text uses lastWriteFailure rather than writeFailure.
    static_cast<void>(settings.takeWriteFailureNotice());
    return unwritableSettingsText(settings.iniPath(), *settings.lastWriteFailure());
}

} // namespace app
