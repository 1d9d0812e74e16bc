/*
 * Installs the spoken-caption accessibility interfaces of three control kinds, calling each
 * class's own install in turn.
 */
#include "controls/SpokenCaptions.h"

#include "controls/CaptionButtonAccessible.h"
#include "controls/ComboBoxAccessible.h"
#include "controls/MenuItemAccessible.h"

namespace controls {

void installSpokenCaptions()
{
    CaptionButtonAccessible::install();
    ComboBoxAccessible::install();
    MenuItemAccessible::install();
}

} // namespace controls
