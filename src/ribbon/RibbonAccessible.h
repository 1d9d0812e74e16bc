#pragma once

#include "ribbon/RibbonParts.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <map>

namespace ribbon {

class TavoRibbon;
class RibbonPartAccessible;

// The ribbon on the accessibility bus: a tool bar whose parts (RibbonParts) are children with roles, names,
// states, rectangles and a press action. The parts are read live from the ribbon; after each layout the
// ribbon calls ribbonChanged, which drops the parts that are gone and tells the clients what changed.
class RibbonAccessible final : public QAccessibleWidget
{
public:
    explicit RibbonAccessible(TavoRibbon* ribbon);
    ~RibbonAccessible() override;

    // Registers the interface for every ribbon; the ribbon calls it when it is made.
    static void install();
    static void ribbonChanged(TavoRibbon* ribbon);
    // Tells the clients which part has the keyboard now.
    static void focusMoved(TavoRibbon* ribbon);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    TavoRibbon* ribbon() const;
    // The interface of a part, made on first use and kept until the part is gone.
    QAccessibleInterface* part(const PartKey& key) const;

private:
    void synchronise();

    mutable std::map<PartKey, RibbonPartAccessible*> m_parts;
    // What the clients were last told of each part, to tell them what changed.
    std::map<PartKey, PartInfo> m_seen;
};

} // namespace ribbon
