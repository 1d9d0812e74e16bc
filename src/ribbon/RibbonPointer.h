#pragma once

#include "ribbon/Element.h"

#include <QPointF>
#include <QString>

namespace ribbon {

class ElementScene;
class HostWindow;
class RibbonLayout;
class RibbonModel;

// An element by name and index, so that a reference outlives the layouts that re-create elements.
struct ElementRef
{
    El name = El::Count;
    int index = 0;

    bool isValid() const { return name != El::Count; }
    bool operator==(const ElementRef&) const = default;
};

// What the pointer handlers need of the control that holds them.
class PointerHost
{
public:
    virtual ~PointerHost() = default;
    virtual void raiseMainMenuClick() = 0;
    virtual void raiseMenuClick(const QString& id, const QString& caption) = 0;
    virtual void raiseTabClick(const QString& id, const QString& caption) = 0;
    virtual void raiseCatClick(const QString& id, const QString& caption) = 0;
    virtual void raiseButtonClick(const QString& id, const QString& caption) = 0;
    virtual void toggleCollapse() = 0;
    virtual void runResizeLayout() = 0;
    virtual HostWindow& hostWindow() = 0;
};

// Hover, pressed and selected looks shown and hidden as the pointer moves, presses and clicks, and the
// clicks turned into the host's events, raised as the last step. Also the title bar's drag.
class RibbonPointer
{
public:
    RibbonPointer(RibbonModel& model, ElementScene& scene, RibbonLayout& layout, PointerHost& host);

    // `global` is the pointer on the screen, in pixels; only the title bar's drag needs it.
    void move(ElementRef target, QPointF global);
    void press(ElementRef target, QPointF global);
    void release(ElementRef target);
    void click(ElementRef target);
    void doubleClick(ElementRef target);

    void Tab_Click(const QString& id);
    bool isDragging() const { return m_dragging; }

private:
    enum Group {
        TabHover = 1,
        CategoryHover = 2,
        ButtonHover = 4,
        QuickAccessHover = 8,
        CollapseHover = 16,
        WindowButtonHover = 32,
        ApplicationButtonLooks = 64,
        AllGroups = 127,
    };
    void hideGroups(int groups);
    void setTabHover(int i, bool shown);
    void setTabSelected(int i, bool shown);
    void setCategoryHover(int i, bool shown);
    void setButtonHover(int i, bool shown);
    void setButtonPressed(int i, bool shown);
    void hideLauncherPointerLooks();

    void moveOverTab(int i);
    void moveOverCategory(int i);
    void moveOverButton(int i);
    void moveOverQuickAccess(int i);
    void moveOverWindowButton(El hover);
    void moveOverTitleBar(QPointF global);

    void tabClick(int i);
    void maximizeOrRestore();

    RibbonModel& m_model;
    ElementScene& m_scene;
    RibbonLayout& m_layout;
    PointerHost& m_host;

    bool m_dragging = false;
    QPointF m_pressGlobal;
    QPoint m_hostAtPress;
};

} // namespace ribbon
