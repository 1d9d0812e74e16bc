#pragma once

#include "ribbon/RibbonPointer.h"

#include <QAccessible>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <compare>
#include <optional>
#include <vector>

namespace ribbon {

class ElementScene;
class RibbonModel;

// The ribbon's controls as a screen reader or an automation client sees them: the application button, the
// quick-access buttons, the collapse glyph, the window glyphs, the tab list with its tabs, and the current
// tab's categories with their buttons and launchers.
enum class PartKind {
    Ribbon,
    Application,
    QuickAccess,
    Collapse,
    Minimize,
    Maximize,
    Close,
    TabList,
    Tab,
    Category,
    Button,
    Launcher
};

// A part by kind, element index and the id the host gave it, so a part rebuilt for another id is another part.
struct PartKey
{
    PartKind kind = PartKind::Ribbon;
    int index = 0;
    QString id;

    bool operator==(const PartKey&) const = default;
    bool operator<(const PartKey& other) const
    {
        if (kind != other.kind)
            return kind < other.kind;
        if (index != other.index)
            return index < other.index;
        return id < other.id;
    }
};

// Names of the parts that carry no text of their own; the host gives them in its language.
struct GlyphNames
{
    QString application = QStringLiteral("Application menu");
    QString collapse = QStringLiteral("Minimize the ribbon");
    QString minimize = QStringLiteral("Minimize");
    QString maximize = QStringLiteral("Maximize");
    QString restore = QStringLiteral("Restore");
    QString close = QStringLiteral("Close");
};

struct PartInfo
{
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    bool enabled = true;
    bool selected = false;
    bool expandable = false;
    bool collapsed = false;
    bool checkable = false; // a button that is on or off
    bool checked = false;
    QRectF twips;
    ElementRef press; // what a press clicks; invalid for parts without a press
    // The access key its caption marks (upper case), and the keys that press it, as assistive technology tells
    // them: a tab's "Alt+F"; a button's own letter, which works on its tab's row, then "Alt+H, S" from anywhere.
    QString accessKey;
    QStringList keys;
};

// Reads the parts off the ribbon's tables and elements as they stand; holds nothing of its own.
class RibbonParts
{
public:
    RibbonParts(const RibbonModel& model, const ElementScene& scene, const GlyphNames& names, bool maximized);

    std::vector<PartKey> children(const PartKey& parent) const;
    std::optional<PartKey> parentOf(const PartKey& part) const;
    bool exists(const PartKey& part) const;
    PartInfo info(const PartKey& part) const;
    // The parts that take the keyboard: those a press works on and that are enabled, in the order of the tree.
    std::vector<PartKey> focusStops() const;

private:
    std::optional<int> categoryOfButton(int button) const;
    QString idOf(PartKind kind, int index) const;

    const RibbonModel& m_model;
    const ElementScene& m_scene;
    const GlyphNames& m_names;
    bool m_maximized;
};

} // namespace ribbon
