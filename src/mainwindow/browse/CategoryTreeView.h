#pragma once

#include "store/CategoryTree.h"
#include "store/Documents.h"
#include "store/Ids.h"
#include "store/NodeKey.h"
#include "store/Records.h"

#include <QHash>
#include <QIcon>
#include <QTreeWidget>

#include <optional>

namespace mainwindow {

// What a node stands for. The caption ("Name[3]") is for the eye only: names and ids are read from here.
struct CategoryNodeInfo
{
    QString key;
    store::NodeKind kind = store::NodeKind::Root;
    store::ClassId classId;           // a big class, or a small class's big class
    store::SmallClassId smallClassId; // small classes only
    QString name;                     // the category's real name; the root's caption
    QString icon;                     // icon file name, the key of the picture
    QString text;                     // the caption as shown
};

// `Trv_Code_Class`: the category tree. Double click or Enter opens a node, the arrow keys and every mouse
// release report a possible change of the selection, the right button (which does not select) asks for the
// popup at the mouse pointer and the Menu key or Shift+F10 at the current node, and a node dropped on the tree
// is reported with the dragged node's key and the target's.
class CategoryTreeView final : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CategoryTreeView(QWidget* parent = nullptr);

    // `Ils_Class`: the pictures of the icon folder by file name; nodes show the one their icon names.
    void setIcons(const QHash<QString, QIcon>& icons);
    const QHash<QString, QIcon>& icons() const { return m_icons; }

    // Replaces every node with the tree as the store loaded it, all expanded.
    void fill(const store::CategoryTree& tree);

    QTreeWidgetItem* rootItem() const;
    QTreeWidgetItem* itemForKey(const QString& key) const;
    static CategoryNodeInfo info(const QTreeWidgetItem* item);
    std::optional<CategoryNodeInfo> selectedNode() const;
    std::optional<CategoryNodeInfo> node(const QString& key) const;
    std::optional<CategoryNodeInfo> parentNode(const QString& key) const;
    // More nodes than the root.
    bool hasCategories() const;

    // Node edits after the store changed a category.
    void setRoot(const QString& caption, const QString& icon);
    void addClassNode(const store::ClassInfo& info);
    void addSmallClassNode(const store::SmallClassInfo& info);
    void updateClassNode(const store::ClassInfo& info);
    void updateSmallClassNode(const store::SmallClassInfo& info);
    // New captions of small classes whose counts changed.
    void setCaptions(const QList<store::SmallClassCaption>& captions);
    void removeNode(const QString& key);
    // Files a small-class node under another big-class node; false when either is missing.
    bool moveNode(const QString& key, const QString& newParentKey);

Q_SIGNALS:
    void nodeOpened();
    void selectionStatesChanged();
    // `byKeys`: asked for from the keyboard, at the current node.
    void popupRequested(const QPoint& globalPos, bool byKeys);
    void nodeDropped(const QString& draggedKey, const QString& targetKey);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class WholeTreeChange;

    // A node that no view holds yet, so that building it costs the view nothing.
    static QTreeWidgetItem* makeDetachedItem(const CategoryNodeInfo& info, const QHash<QString, QIcon>& icons);
    QTreeWidgetItem* makeItem(const CategoryNodeInfo& info, QTreeWidgetItem* parent);
    // Every node by its key (the first of a key, as `itemForKey` finds it), in one walk.
    QHash<QString, QTreeWidgetItem*> itemsByKey() const;
    void applyIcon(QTreeWidgetItem* item);
    void setDropHighlight(QTreeWidgetItem* item);
    // Where the popup drops from the current node: below it, where its caption starts.
    QPoint popupPlace();

    QHash<QString, QIcon> m_icons;
    QTreeWidgetItem* m_dropHighlight = nullptr;
};

} // namespace mainwindow
