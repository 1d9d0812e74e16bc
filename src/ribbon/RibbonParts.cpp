/*
 * Builds the ribbon's accessibility tree on demand from the model's tables and the scene's
 * elements; nothing is cached, so each answer reflects the layout as it stands. children lists a
 * parent's visible parts in tree order, parentOf maps a part back to its parent, and exists checks
 * a key by walking up to the ribbon and finding the key among its parent's children. info fills
 * role, name, rectangle, press target, state and keys for one part, and focusStops walks the whole
 * tree depth-first to collect the parts that take the keyboard.
 */
#include "ribbon/RibbonParts.h"

#include "ribbon/ElementScene.h"
#include "ribbon/RibbonModel.h"

#include "platform/base/AccessKeys.h"

#include <QKeySequence>

#include <algorithm>
#include <functional>

namespace ribbon {

namespace {

// Returns an empty rectangle when the scene has no element of that name and index, so a part's
// rectangle can be empty.
QRectF rectOf(const ElementScene& scene, El name, int index = 0)
{
    const Element* element = scene.find(name, index);
    return element ? element->rect() : QRectF();
}

// Turns portable key text such as "Alt+F" into the platform's native form.
QString keyText(const QString& keys)
{
    return QKeySequence(keys, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

} // namespace

RibbonParts::RibbonParts(const RibbonModel& model, const ElementScene& scene, const GlyphNames& names, bool maximized)
    : m_model(model)
    , m_scene(scene)
    , m_names(names)
    , m_maximized(maximized)
{
}

QString RibbonParts::idOf(PartKind kind, int index) const
{
    switch (kind) {
    case PartKind::QuickAccess:
        // Quick-access and tab ids come from the model, bounded by the counts in use, so an index
        // past the count gives an empty id. Categories and launchers take the category caption
        // element's tag, and buttons the hit element's tag.
        return index >= 0 && index < m_model.TopButtonCount ? m_model.topButtons[index].id : QString();
    case PartKind::Tab: return index >= 0 && index < m_model.TabCount ? m_model.tabs[index].id : QString();
    case PartKind::Category:
    case PartKind::Launcher: return m_scene.at(El::Cat_Caption, index).tag;
    case PartKind::Button: return m_scene.at(El::ButMouse, index).tag;
    default: return QString();
    }
}

std::optional<int> RibbonParts::categoryOfButton(int button) const
{
    // A button lies inside its category's frame.
    const double left = m_scene.at(El::ButMouse, button).left;
    // Compares the button's left edge with each visible category frame's horizontal span, which is
    // half-open, and the first match wins. With a frame at left 100 and width 200, a button at
    // left 100 or 299 belongs to it, but one at 300 does not.
    for (int c = 0, last = m_scene.upperBound(El::CatMouse); c <= last; ++c) {
        const Element* frame = m_scene.find(El::CatMouse, c);
        if (frame && frame->visible && left >= frame->left && left < frame->left + frame->width)
            return c;
    }
    return std::nullopt;
}

std::vector<PartKey> RibbonParts::children(const PartKey& parent) const
{
    std::vector<PartKey> parts;
    auto add = [&](PartKind kind, int index) { parts.push_back({kind, index, idOf(kind, index)}); };
    switch (parent.kind) {
    case PartKind::Ribbon:
        // The ribbon's children come in a fixed order: application button, quick-access buttons,
        // collapse glyph, window glyphs, tab list, then categories.
        if (m_scene.isVisible(El::ButtonRibbon))
            add(PartKind::Application, 0);
        // Quick-access indexes are bounded by the model's count and must also have a hit element
        // that is shown.
        for (int k = 0; k < m_model.TopButtonCount; ++k) {
            if (m_scene.exists(El::TBMouse, k) && m_scene.isVisible(El::TBMouse, k))
                add(PartKind::QuickAccess, k);
        }
        if (m_scene.isVisible(El::RibbonTopCustom))
            add(PartKind::Collapse, 0);
        if (m_scene.isVisible(El::Minoff))
            add(PartKind::Minimize, 0);
        if (m_scene.isVisible(El::Maxoff))
            add(PartKind::Maximize, 0);
        if (m_scene.isVisible(El::Endoff))
            add(PartKind::Close, 0);
        // The tab list is listed only when at least one tab is in use; with no tab shown it still
        // appears, with no children.
        if (m_model.TabCount > 0)
            add(PartKind::TabList, 0);
        // A collapsed ribbon shows its tabs only.
        if (!m_model.Collapsed) {
            for (int c = 0, last = m_scene.upperBound(El::CatMouse); c <= last; ++c) {
                if (m_scene.exists(El::CatMouse, c) && m_scene.isVisible(El::CatMouse, c))
                    add(PartKind::Category, c);
            }
        }
        break;
    case PartKind::TabList:
        for (int t = 0; t < m_model.TabCount; ++t) {
            if (m_scene.exists(El::TabMouse, t) && m_scene.isVisible(El::TabMouse, t))
                add(PartKind::Tab, t);
        }
        break;
    case PartKind::Category:
        // Each visible button is matched to its category by position, so a button that lies in no
        // visible frame belongs to no category.
        for (int b = 0, last = m_scene.upperBound(El::ButMouse); b <= last; ++b) {
            if (m_scene.exists(El::ButMouse, b) && m_scene.isVisible(El::ButMouse, b) &&
                categoryOfButton(b) == parent.index)
                add(PartKind::Button, b);
        }
        // The launcher shares its category's index and comes after that category's buttons.
        if (m_scene.exists(El::Cat_Dlg, parent.index) && m_scene.isVisible(El::Cat_Dlg, parent.index))
            add(PartKind::Launcher, parent.index);
        break;
    default: break;
    }
    return parts;
}

std::vector<PartKey> RibbonParts::focusStops() const
{
    std::vector<PartKey> stops;
    // A std::function lets the lambda call itself. Parts without a press, such as categories and
    // the tab list, are not stops, but their children are still visited.
    const std::function<void(const PartKey&)> collect = [&](const PartKey& parent) {
        for (const PartKey& part : children(parent)) {
            const PartInfo about = info(part);
            if (about.press.isValid() && about.enabled)
                stops.push_back(part);
            collect(part);
        }
    };
    // A default key is the ribbon with index 0 and an empty id, the tree's root.
    collect(PartKey{});
    return stops;
}

std::optional<PartKey> RibbonParts::parentOf(const PartKey& part) const
{
    switch (part.kind) {
    case PartKind::Ribbon: return std::nullopt;
    // The tab list key has an empty id, which is also what idOf gives it in children, so exists
    // can find it among the ribbon's children.
    case PartKind::Tab: return PartKey{PartKind::TabList, 0, QString()};
    case PartKind::Launcher: return PartKey{PartKind::Category, part.index, idOf(PartKind::Category, part.index)};
    // A button's parent is found by position, so a button outside every visible category frame has
    // no parent and does not exist.
    case PartKind::Button: {
        const std::optional<int> category = categoryOfButton(part.index);
        if (!category)
            return std::nullopt;
        return PartKey{PartKind::Category, *category, idOf(PartKind::Category, *category)};
    }
    // All other kinds, the category among them, hang directly under the ribbon.
    default: return PartKey{};
    }
}

bool RibbonParts::exists(const PartKey& part) const
{
    if (part.kind == PartKind::Ribbon)
        return true;
    const std::optional<PartKey> parent = parentOf(part);
    // Recursion ends at the ribbon; any missing ancestor makes the part missing too.
    if (!parent || !exists(*parent))
        return false;
    const std::vector<PartKey> siblings = children(*parent);
    // The whole key is compared, id included. If {Button, 3, "SAVE"} is asked for after a layout
    // puts "OPEN" at index 3, it no longer exists.
    return std::find(siblings.begin(), siblings.end(), part) != siblings.end();
}

PartInfo RibbonParts::info(const PartKey& part) const
{
    PartInfo info;
    const int i = part.index;
    // Common filling for pressable parts: the rectangle comes from the hit element and the press
    // from its own element. Enabled stays true when the hit element is missing.
    auto button = [&](El hit, El press, const QString& name) {
        info.role = QAccessible::PushButton;
        info.name = name;
        info.twips = rectOf(m_scene, hit, i);
        // The press elements match those that RibbonPointer::click acts on, such as Minon, Maxon,
        // Endon, RibbonTopCustom_over and Cat_Dlg_over.
        info.press = {press, i};
        if (const Element* element = m_scene.find(hit, i))
            info.enabled = element->enabled;
    };
    switch (part.kind) {
    case PartKind::Ribbon:
        info.role = QAccessible::ToolBar;
        // The ribbon's rectangle is that of Barra2 alone.
        info.twips = rectOf(m_scene, El::Barra2);
        break;
    case PartKind::Application: button(El::ButtonRibbon, El::ButtonRibbon, m_names.application); break;
    case PartKind::QuickAccess: {
        // The bar shows pictures only: the tooltip is what a sighted user reads.
        const QString tip = m_scene.at(El::TBMouse, i).toolTip;
        button(El::TBMouse, El::TBMouse, tip.isEmpty() ? base::spokenCaption(m_model.topButtons[i].caption) : tip);
        break;
    }
    case PartKind::Collapse: {
        const QString tip = m_scene.at(El::RibbonTopCustom_over).toolTip;
        // Hit and press differ here: the glyph is hit, but the click is handled on its over
        // element, which also carries the tooltip.
        button(El::RibbonTopCustom, El::RibbonTopCustom_over, tip.isEmpty() ? m_names.collapse : tip);
        info.expandable = true;
        info.collapsed = m_model.Collapsed;
        break;
    }
    case PartKind::Minimize: button(El::Minoff, El::Minon, m_names.minimize); break;
    // The maximise or restore name follows the maximized flag given at construction, not the
    // window's present state.
    case PartKind::Maximize: button(El::Maxoff, El::Maxon, m_maximized ? m_names.restore : m_names.maximize); break;
    case PartKind::Close: button(El::Endoff, El::Endon, m_names.close); break;
    case PartKind::TabList: {
        info.role = QAccessible::PageTabList;
        for (const PartKey& tab : children(part))
            info.twips |= rectOf(m_scene, El::TabMouse, tab.index);
        break;
    }
    case PartKind::Tab:
        button(El::TabMouse, El::TabMouse, base::spokenCaption(m_model.tabs[i].caption));
        // Set after button(), which sets PushButton.
        info.role = QAccessible::PageTab;
        // Exact, case-sensitive comparison with the model's current tab id.
        info.selected = m_model.tabs[i].id == m_model.CurrentTab;
        info.accessKey = base::accessKey(m_model.tabs[i].caption);
        if (!info.accessKey.isEmpty())
            info.keys << keyText(QStringLiteral("Alt+") + info.accessKey);
        break;
    case PartKind::Category:
        info.role = QAccessible::Grouping;
        info.name = base::spokenCaption(m_scene.at(El::Cat_Caption, i).text);
        info.twips = rectOf(m_scene, El::CatMouse, i);
        break;
    case PartKind::Button: {
        const QString& shown = m_scene.at(El::Button_Caption, i).text;
        // The access key and keys are filled before button(), which does not touch them.
        info.accessKey = base::accessKey(shown);
        if (!info.accessKey.isEmpty()) {
            // The buttons shown are the current tab's.
            info.keys << keyText(info.accessKey);
            for (int t = 0; t < m_model.TabCount; ++t) {
                const QString tabKey = base::accessKey(m_model.tabs[t].caption);
                // Only the tab whose id equals CurrentTab adds the two-step sequence. For tab key
                // H and button key S, it adds the native form of "Alt+H, S" after the button's own
                // "S".
                if (m_model.tabs[t].id == m_model.CurrentTab && !tabKey.isEmpty())
                    info.keys << keyText(QStringLiteral("Alt+%1, %2").arg(tabKey, info.accessKey));
            }
        }
        const QString caption = base::spokenCaption(shown);
        const QString tip = m_scene.at(El::ButMouse, i).toolTip;
        // A button with an empty caption is named by its tooltip.
        button(El::ButMouse, El::ButMouse, caption.isEmpty() ? base::spokenCaption(tip) : caption);
        // The tooltip becomes the description only when it differs from the name, so a button
        // named from its tooltip does not have it read twice.
        if (base::spokenCaption(tip) != info.name)
            info.description = base::spokenCaption(tip);
        // An on/off button is a check box to assistive technology, as Qt reports a tool bar's checkable button.
        if (const std::optional<bool> on = m_model.checkedState(part.id)) {
            info.role = QAccessible::CheckBox;
            info.checkable = true;
            info.checked = *on;
        }
        break;
    }
    case PartKind::Launcher:
        // The launcher opens the dialog of its category and carries the category's caption.
        button(El::Cat_Dlg, El::Cat_Dlg_over, base::spokenCaption(m_scene.at(El::Cat_Caption, i).text));
        break;
    }
    return info;
}

} // namespace ribbon
