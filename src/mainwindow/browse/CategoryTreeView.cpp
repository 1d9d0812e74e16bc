/*
 * Shows the store's category tree as nodes of one column, each node keeping the fields of a
 * CategoryNodeInfo in its item data, from which `info` reads them back. `fill` builds the whole
 * tree apart from the view and hands it over at once, while the node edits find their node by key
 * with a walk of the tree and change it in place. `WholeTreeChange` silences the model during a
 * change of many nodes and then reports a single layout change. Key, mouse and drop events do no
 * category work here: they become the signals `nodeOpened`, `selectionStatesChanged`,
 * `popupRequested` and `nodeDropped`. `m_dropHighlight` points at a live node, so every path that
 * deletes nodes clears it first.
 */
#include "mainwindow/browse/CategoryTreeView.h"

#include "controls/TreeWidgetAccessible.h"
#include "mainwindow/browse/core/DropRule.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace mainwindow {

namespace {

// The key where the window's command states read it.
enum Role {
    // Each role holds one field of CategoryNodeInfo in column 0. They count on from Qt::UserRole,
    // so they stay clear of the toolkit's own roles.
    KeyRole = Qt::UserRole,
    KindRole,
    ClassIdRole,
    SmallClassIdRole,
    NameRole,
    IconRole,
};

} // namespace

CategoryTreeView::CategoryTreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("Trv_Code_Class"));
    controls::TreeWidgetAccessible::install();
    setHeaderHidden(true);
    setColumnCount(1);
    // Long names scroll rather than being cut short.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No context menu event reaches the view. The popup is asked for only through
    // `popupRequested`, from the right-button release and the Menu and Shift+F10 keys.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Copy is the default so that the view never moves items by itself on a drop; see `dropEvent`.
    setDefaultDropAction(Qt::CopyAction);
}

// A change of every node at once. Told item by item, each change has the view measure every caption again for
// the column's width, which grows with the square of the nodes; instead the model keeps quiet meanwhile and then
// says that anything may have changed, so that the view lays its rows out and measures them once (and tells
// assistive technology). Expansion, selection and the current node stay: no row moves.
class CategoryTreeView::WholeTreeChange
{
public:
    // `blockSignals` returns the earlier state. An inner change nested in another therefore
    // records true and leaves the telling to the outer one.
    explicit WholeTreeChange(CategoryTreeView& view)
        : m_model(view.model())
        , m_wasQuiet(m_model->blockSignals(true))
    {
    }
    ~WholeTreeChange()
    {
        // Signals are restored before the layout signals are emitted; emitted while still blocked,
        // they would reach nobody.
        m_model->blockSignals(m_wasQuiet);
        if (m_wasQuiet)
            return; // an enclosing change tells
        // For example, 400 new captions give one layout pass and one measuring of the column, not
        // 400.
        Q_EMIT m_model->layoutAboutToBeChanged();
        Q_EMIT m_model->layoutChanged();
    }
    WholeTreeChange(const WholeTreeChange&) = delete;
    WholeTreeChange& operator=(const WholeTreeChange&) = delete;

private:
    QAbstractItemModel* m_model;
    bool m_wasQuiet;
};

void CategoryTreeView::setIcons(const QHash<QString, QIcon>& icons)
{
    m_icons = icons;
    // With no nodes there is nothing to re-icon, and no layout change is reported.
    if (topLevelItemCount() == 0)
        return;
    const WholeTreeChange change(*this);
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        applyIcon(*it);
}

void CategoryTreeView::fill(const store::CategoryTree& tree)
{
    // Cleared before `clear()` deletes every item, so the pointer never outlives its node.
    m_dropHighlight = nullptr;
    clear();
    // Built apart from the view and given to it in one go: the view takes the whole tree in at once.
    QHash<QString, QTreeWidgetItem*> byKey;
    QList<QTreeWidgetItem*> topLevel;
    // Nodes must come parents first: a parent is looked up among the nodes already built.
    for (const store::CategoryNode& node : tree.nodes) {
        QTreeWidgetItem* parent = node.parentKey.isEmpty() ? nullptr : byKey.value(node.parentKey);
        if (!node.parentKey.isEmpty() && !parent)
            break; // the store reports such a tree as incomplete; what came before stays
        CategoryNodeInfo info;
        info.key = node.key;
        info.kind = node.kind;
        info.classId = node.classId;
        info.smallClassId = node.smallClassId;
        // The root's name is its caption, as `setRoot` keeps it; other nodes keep their plain name
        // apart from the caption.
        info.name = node.kind == store::NodeKind::Root ? node.text : node.name;
        info.icon = node.icon;
        info.text = node.text;
        QTreeWidgetItem* item = makeDetachedItem(info, m_icons);
        if (parent)
            parent->addChild(item);
        else
            topLevel.append(item);
        // With a duplicate key the first node wins, so later children of that key go under the
        // first node, as `itemForKey` would find it.
        if (!byKey.contains(node.key))
            byKey.insert(node.key, item);
    }
    addTopLevelItems(topLevel);
    expandAll();
}

// Data set on an item that no view holds yet reaches no model, so nothing is told per field.
QTreeWidgetItem* CategoryTreeView::makeDetachedItem(const CategoryNodeInfo& info, const QHash<QString, QIcon>& icons)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, info.text);
    item->setData(0, KeyRole, info.key);
    item->setData(0, KindRole, static_cast<int>(info.kind));
    item->setData(0, ClassIdRole, info.classId.value());
    item->setData(0, SmallClassIdRole, info.smallClassId.value());
    item->setData(0, NameRole, info.name);
    item->setData(0, IconRole, info.icon);
    // An icon name missing from the hash gives an empty icon; `applyIcon` resolves it again when
    // `setIcons` brings new pictures.
    item->setIcon(0, icons.value(info.icon));
    return item;
}

QTreeWidgetItem* CategoryTreeView::makeItem(const CategoryNodeInfo& info, QTreeWidgetItem* parent)
{
    QTreeWidgetItem* item = makeDetachedItem(info, m_icons);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

QHash<QString, QTreeWidgetItem*> CategoryTreeView::itemsByKey() const
{
    QHash<QString, QTreeWidgetItem*> byKey;
    // The walk is in pre-order, as in `itemForKey`, so the first node of a key is the same in
    // both.
    for (QTreeWidgetItemIterator it(const_cast<CategoryTreeView*>(this)); *it; ++it) {
        const QString key = (*it)->data(0, KeyRole).toString();
        if (!byKey.contains(key))
            byKey.insert(key, *it);
    }
    return byKey;
}

void CategoryTreeView::applyIcon(QTreeWidgetItem* item)
{
    item->setIcon(0, m_icons.value(item->data(0, IconRole).toString()));
}

QTreeWidgetItem* CategoryTreeView::rootItem() const
{
    // The root is the first top-level node. With no nodes it is null, and the class edits below
    // then do nothing.
    return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
}

QTreeWidgetItem* CategoryTreeView::itemForKey(const QString& key) const
{
    // Each call walks the tree, one step per node. Loops over many keys use `itemsByKey` instead.
    for (QTreeWidgetItemIterator it(const_cast<CategoryTreeView*>(this)); *it; ++it) {
        if ((*it)->data(0, KeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

CategoryNodeInfo CategoryTreeView::info(const QTreeWidgetItem* item)
{
    CategoryNodeInfo info;
    info.key = item->data(0, KeyRole).toString();
    // The kind is stored as an int and cast back here.
    info.kind = static_cast<store::NodeKind>(item->data(0, KindRole).toInt());
    info.classId = store::ClassId(item->data(0, ClassIdRole).toLongLong());
    info.smallClassId = store::SmallClassId(item->data(0, SmallClassIdRole).toLongLong());
    info.name = item->data(0, NameRole).toString();
    info.icon = item->data(0, IconRole).toString();
    info.text = item->text(0);
    return info;
}

std::optional<CategoryNodeInfo> CategoryTreeView::selectedNode() const
{
    QTreeWidgetItem* item = currentItem();
    // A current node that is not selected, as after a Ctrl+click, counts as no selection.
    if (!item || !item->isSelected())
        return std::nullopt;
    return info(item);
}

std::optional<CategoryNodeInfo> CategoryTreeView::node(const QString& key) const
{
    if (QTreeWidgetItem* item = itemForKey(key))
        return info(item);
    return std::nullopt;
}

std::optional<CategoryNodeInfo> CategoryTreeView::parentNode(const QString& key) const
{
    QTreeWidgetItem* item = itemForKey(key);
    // The root and other top-level nodes have no parent node.
    if (!item || !item->parent())
        return std::nullopt;
    return info(item->parent());
}

bool CategoryTreeView::hasCategories() const
{
    QTreeWidgetItem* root = rootItem();
    // An empty tree gives false, and so does a lone root with no children.
    return topLevelItemCount() > 1 || (root && root->childCount() > 0);
}

void CategoryTreeView::setRoot(const QString& caption, const QString& icon)
{
    QTreeWidgetItem* root = rootItem();
    if (!root)
        return;
    root->setText(0, caption);
    // NameRole follows the caption for the root, as in `fill`.
    root->setData(0, NameRole, caption);
    root->setData(0, IconRole, icon);
    applyIcon(root);
}

void CategoryTreeView::addClassNode(const store::ClassInfo& classInfo)
{
    QTreeWidgetItem* root = rootItem();
    if (!root)
        return;
    CategoryNodeInfo node;
    // The key comes from the same store function the later lookups use, so `itemForKey` finds this
    // node again.
    node.key = store::classNodeKey(classInfo.Class_ID);
    node.kind = store::NodeKind::BigClass;
    node.classId = classInfo.Class_ID;
    node.name = classInfo.Class_Name;
    node.icon = classInfo.Icon_Name;
    node.text = classInfo.Class_Name;
    makeItem(node, root);
    root->setExpanded(true);
}

void CategoryTreeView::addSmallClassNode(const store::SmallClassInfo& smallInfo)
{
    // A small class goes under its big class's node; without that node nothing is added.
    QTreeWidgetItem* parent = itemForKey(store::classNodeKey(smallInfo.Class_ID));
    if (!parent)
        return;
    CategoryNodeInfo node;
    node.key = store::smallClassNodeKey(smallInfo.SmallClass_ID);
    node.kind = store::NodeKind::SmallClass;
    node.classId = smallInfo.Class_ID;
    node.smallClassId = smallInfo.SmallClass_ID;
    node.name = smallInfo.SmallClass_Name;
    node.icon = smallInfo.Icon_Name;
    // The caption carries the document count, while NameRole keeps the bare name.
    node.text = store::smallClassCaption(smallInfo.SmallClass_Name, smallInfo.Code_Num);
    makeItem(node, parent);
    parent->setExpanded(true);
}

void CategoryTreeView::updateClassNode(const store::ClassInfo& classInfo)
{
    QTreeWidgetItem* item = itemForKey(store::classNodeKey(classInfo.Class_ID));
    if (!item)
        return;
    item->setText(0, classInfo.Class_Name);
    item->setData(0, NameRole, classInfo.Class_Name);
    item->setData(0, IconRole, classInfo.Icon_Name);
    applyIcon(item);
}

void CategoryTreeView::updateSmallClassNode(const store::SmallClassInfo& smallInfo)
{
    QTreeWidgetItem* item = itemForKey(store::smallClassNodeKey(smallInfo.SmallClass_ID));
    if (!item)
        return;
    item->setText(0, store::smallClassCaption(smallInfo.SmallClass_Name, smallInfo.Code_Num));
    item->setData(0, NameRole, smallInfo.SmallClass_Name);
    item->setData(0, IconRole, smallInfo.Icon_Name);
    applyIcon(item);
}

void CategoryTreeView::setCaptions(const QList<store::SmallClassCaption>& captions)
{
    if (captions.isEmpty())
        return;
    const QHash<QString, QTreeWidgetItem*> byKey = itemsByKey();
    // One caption is cheaper told alone; more are one change of the tree.
    std::optional<WholeTreeChange> change;
    // With one caption the single item change is told on its own. With two or more, the change is
    // silenced, and it reports the layout when it goes out of scope at the end of the function,
    // after the loop.
    if (captions.size() > 1)
        change.emplace(*this);
    for (const store::SmallClassCaption& caption : captions) {
        // Captions for small classes the tree does not show are skipped.
        if (QTreeWidgetItem* item = byKey.value(store::smallClassNodeKey(caption.SmallClass_ID)))
            item->setText(0, caption.caption);
    }
}

void CategoryTreeView::removeNode(const QString& key)
{
    QTreeWidgetItem* item = itemForKey(key);
    if (!item)
        return;
    // Deleting a node deletes its children as well. The highlight is cleared when it is this node
    // or one of its direct children, so `setDropHighlight` does not touch a freed item.
    if (m_dropHighlight && (m_dropHighlight == item || item->indexOfChild(m_dropHighlight) >= 0))
        m_dropHighlight = nullptr;
    delete item;
}

bool CategoryTreeView::moveNode(const QString& key, const QString& newParentKey)
{
    QTreeWidgetItem* item = itemForKey(key);
    QTreeWidgetItem* parent = itemForKey(newParentKey);
    // Top-level nodes, the root among them, never move.
    if (!item || !parent || !item->parent())
        return false;
    // Taking the node out can move the current node elsewhere, so it is restored after the node is
    // filed again.
    const bool wasCurrent = currentItem() == item;
    item->parent()->removeChild(item);
    parent->addChild(item);
    // The moved small class now belongs to its new big class; its own small-class id stays.
    item->setData(0, ClassIdRole, parent->data(0, ClassIdRole));
    parent->setExpanded(true);
    if (wasCurrent)
        setCurrentItem(item);
    return true;
}

void CategoryTreeView::keyPressEvent(QKeyEvent* event)
{
    // Consumed here so the base view does not act on the key as well.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT nodeOpened();
        return;
    }
    // The keypad flag is dropped so that the same keys match from either keyboard part.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool popupKey = (event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
                          (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
    if (popupKey) {
        event->accept();
        // The popup needs a current node to sit under; the state report goes out either way.
        if (currentItem())
            Q_EMIT popupRequested(popupPlace(), true);
        Q_EMIT selectionStatesChanged();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

QPoint CategoryTreeView::popupPlace()
{
    QTreeWidgetItem* item = currentItem();
    // Scrolled first so that the node's rectangle lies inside the viewport.
    scrollToItem(item);
    const QRect node = visualItemRect(item);
    // Past the node's picture, which is about as wide as the row is high.
    const int captionLeft = std::min(node.left() + node.height(), node.right());
    // `bottom() + 1` is the first pixel below the row.
    return viewport()->mapToGlobal(QPoint(captionLeft, node.bottom() + 1));
}

void CategoryTreeView::keyReleaseEvent(QKeyEvent* event)
{
    // The base moves the current node first, so listeners read the new one.
    QTreeWidget::keyReleaseEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: Q_EMIT selectionStatesChanged(); break;
    default: break;
    }
}

void CategoryTreeView::mousePressEvent(QMouseEvent* event)
{
    // The right button leaves the selection alone: the popup acts on the selected node.
    if (event->button() == Qt::RightButton) {
        // Not passed to the base, so neither the selection nor the current node change. The popup
        // is asked for at the release.
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CategoryTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    // The right-button release skips the base as well, matching the press that it never saw.
    if (event->button() != Qt::RightButton)
        QTreeWidget::mouseReleaseEvent(event);
    else
        Q_EMIT popupRequested(event->globalPosition().toPoint(), false);
    // Every release of any button reports, whether or not the selection changed.
    Q_EMIT selectionStatesChanged();
}

void CategoryTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    // The base runs first and may toggle expansion; only the left button opens.
    if (event->button() == Qt::LeftButton)
        Q_EMIT nodeOpened();
}

void CategoryTreeView::startDrag(Qt::DropActions supportedActions)
{
    QTreeWidgetItem* item = currentItem();
    auto* data = new QMimeData;
    // The drag carries the dragged node's key as plain text; without a current node, it carries no
    // text.
    if (item)
        data->setText(item->data(0, KeyRole).toString());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (item)
        drag->setPixmap(item->icon(0).pixmap(16, 16));
    // `exec` blocks until the drag ends. The highlight is cleared after it, since the drop may
    // have landed outside this view.
    drag->exec(supportedActions | Qt::CopyAction, Qt::CopyAction);
    setDropHighlight(nullptr);
}

void CategoryTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag is welcomed here, from this tree or elsewhere. Whether it means anything is decided
    // at the drop.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Beside the rows `itemAt` is null, which clears the highlight.
    setDropHighlight(itemAt(event->position().toPoint()));
}

void CategoryTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setDropHighlight(itemAt(event->position().toPoint()));
}

void CategoryTreeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropHighlight(nullptr);
    event->accept();
}

void CategoryTreeView::dropEvent(QDropEvent* event)
{
    // Never the view's own item move: a node changes its parent only after the store moved the category.
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    DropInput drop;
    if (event->mimeData()->hasText())
        drop.draggedKey = event->mimeData()->text();
    drop.fromThisTree = event->source() == this;
    // Without text there is no key, and the node counts as missing.
    drop.draggedNodeExists = drop.draggedKey && itemForKey(*drop.draggedKey) != nullptr;
    if (target)
        drop.targetKey = target->data(0, KeyRole).toString();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The rule in DropRule weighs these facts. The view only reports the drop and moves nothing
    // itself.
    if (dropOffersMove(drop))
        Q_EMIT nodeDropped(*drop.draggedKey, *drop.targetKey);
    setDropHighlight(nullptr);
}

void CategoryTreeView::setDropHighlight(QTreeWidgetItem* item)
{
    // An unchanged target, as during most move events, sets no data.
    if (m_dropHighlight == item)
        return;
    if (m_dropHighlight)
        m_dropHighlight->setData(0, Qt::BackgroundRole, QVariant());
    m_dropHighlight = item;
    if (m_dropHighlight)
        m_dropHighlight->setData(0, Qt::BackgroundRole, palette().brush(QPalette::Highlight));
}

} // namespace mainwindow
