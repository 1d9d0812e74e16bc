#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace ribbon {

class ElementScene;
class RibbonModel;

// Where the title's two parts go: before and including the first " - ", and the rest.
struct TitleSplit
{
    QString first;
    QString second;
    bool split = false;
};
TitleSplit splitTitle(const QString& caption);

// Turns the model's tables into placed, shown and hidden elements. Everything is in twips; nothing is painted.
class RibbonLayout
{
public:
    RibbonLayout(RibbonModel& model, ElementScene& scene);

    // Run once in the middle of each category layout, so waiting work of the window can go on.
    void setYield(std::function<void()> yield) { m_yield = std::move(yield); }

    void DrawTabs();
    void DrawCategories();
    int DrawButtons(const QString& categoryId, int left);
    // The pressed look on each shown button that is on, and off the others.
    void showCheckedLooks();
    // Creates and places the three elements of quick-access button k.
    void placeTopButton(int k, const QImage& picture, const QString& toolTip);

    // The title bar for a control `controlWidth` twips wide.
    void resizeLayout(double controlWidth, bool showCustomMenu, const QString& caption);
    // Unloads every element created beyond the templates, for a rebuild.
    void unloadCreated();

private:
    // The tab whose selected look a tab layout shows: the current one, else the first.
    int selectedTabAfterLayout();

    RibbonModel& m_model;
    ElementScene& m_scene;
    std::function<void()> m_yield;
};

} // namespace ribbon
