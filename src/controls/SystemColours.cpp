#include "controls/SystemColours.h"

#include <QGuiApplication>
#include <QPalette>

#include <optional>

namespace controls {

namespace {

struct PaletteEntry
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The system colour numbers, by the palette role that plays the same part in a Qt window.
std::optional<PaletteEntry> paletteEntry(int number)
{
    using P = QPalette;
    switch (number) {
    case 0: return PaletteEntry{P::Active, P::Mid};              // scroll bar
    case 1: return PaletteEntry{P::Active, P::Dark};             // desktop
    case 2: return PaletteEntry{P::Active, P::Highlight};        // active caption
    case 3: return PaletteEntry{P::Inactive, P::Mid};            // inactive caption
    case 4: return PaletteEntry{P::Active, P::Window};           // menu
    case 5: return PaletteEntry{P::Active, P::Base};             // window
    case 6: return PaletteEntry{P::Active, P::Shadow};           // window frame
    case 7: return PaletteEntry{P::Active, P::WindowText};       // menu text
    case 8: return PaletteEntry{P::Active, P::Text};             // window text
    case 9: return PaletteEntry{P::Active, P::HighlightedText};  // caption text
    case 10: return PaletteEntry{P::Active, P::Button};          // active border
    case 11: return PaletteEntry{P::Inactive, P::Button};        // inactive border
    case 12: return PaletteEntry{P::Active, P::Dark};            // application workspace
    case 13: return PaletteEntry{P::Active, P::Highlight};       // highlight
    case 14: return PaletteEntry{P::Active, P::HighlightedText}; // highlighted text
    case 15: return PaletteEntry{P::Active, P::Button};          // button face
    case 16: return PaletteEntry{P::Active, P::Dark};            // button shadow
    case 17: return PaletteEntry{P::Disabled, P::Text};          // grey text
    case 18: return PaletteEntry{P::Active, P::ButtonText};      // button text
    case 19: return PaletteEntry{P::Inactive, P::WindowText};    // inactive caption text
    case 20: return PaletteEntry{P::Active, P::Light};           // button highlight
    case 21: return PaletteEntry{P::Active, P::Shadow};          // 3-D dark shadow
    case 22: return PaletteEntry{P::Active, P::Midlight};        // 3-D light
    case 23: return PaletteEntry{P::Active, P::ToolTipText};     // tooltip text
    case 24: return PaletteEntry{P::Active, P::ToolTipBase};     // tooltip background
    case 26: return PaletteEntry{P::Active, P::Link};            // hot-tracked item
    case 27: return PaletteEntry{P::Active, P::Highlight};       // active caption gradient
    case 28: return PaletteEntry{P::Inactive, P::Mid};           // inactive caption gradient
    case 29: return PaletteEntry{P::Active, P::Highlight};       // menu highlight
    case 30: return PaletteEntry{P::Active, P::Window};          // menu bar
    default: return std::nullopt;
    }
}

} // namespace

ColourValue systemColour(int number)
{
    const auto entry = paletteEntry(number);
    if (!entry)
        return 0;
    return toColourValue(QGuiApplication::palette().color(entry->group, entry->role));
}

QColor toQColor(ColourValue colour)
{
    const auto value = quint32(colour);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

ColourValue toColourValue(const QColor& colour)
{
    return ColourValue(colour.red() + 256 * colour.green() + 65536 * colour.blue());
}

} // namespace controls
