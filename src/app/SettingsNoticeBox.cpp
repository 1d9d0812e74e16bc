#include "app/SettingsNoticeBox.h"

#include "app/core/ConfigInfo.h"
#include "app/core/SettingsNotice.h"
#include "app/core/Startup.h"
#include "controls/Prompter.h"

namespace app {

bool tellUnwritableSettings(QWidget* parent, ConfigInfo& settings)
{
    if (!settings.takeWriteFailureNotice())
        return false;
    controls::msgBox(parent, unwritableSettingsText(settings.iniPath(), *settings.writeFailure()),
                     controls::MsgButtons::Ok, controls::MsgIcon::Warning, AppTitle);
    return true;
}

} // namespace app
