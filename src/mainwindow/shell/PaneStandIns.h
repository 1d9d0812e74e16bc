#pragma once

#include "store/CategoryTree.h"
#include "store/DocumentList.h"

#include <QList>
#include <QStringList>

class QFrame;
class QGroupBox;
class QTreeWidget;
class QWidget;

namespace mainwindow {

// Plain widgets with the object names of the panes that other parts of the program build (the category tree,
// the document list with its paging bar, the quick-find panel), holding their places in the window until the
// real panes are put in.
// They offer no commands of their own.
struct PaneStandIns
{
    QTreeWidget* tree = nullptr; // Trv_Code_Class
    QTreeWidget* list = nullptr; // Lsv_Code_Info
    QFrame* pageInfo = nullptr;  // Fra_PageInfo
    QFrame* findPanel = nullptr; // Pic_Find, hidden, with the keyword combo Cob_FindKeys
};

PaneStandIns createPaneStandIns(QWidget* client);

// The tree's nodes with the node key in Qt::UserRole of column 0 and icons from `iconFolder`; the root is
// expanded and selected.
void fillTreeStandIn(QTreeWidget* tree, const QList<store::CategoryNode>& nodes, const QString& iconFolder);
// One page of the list with the counts of the paging bar.
void fillListStandIn(const PaneStandIns& panes, const store::CodePage& page);

} // namespace mainwindow
