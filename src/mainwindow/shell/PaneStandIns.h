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

// The browsing panes by their object names: the category tree, the document list with its paging bar and the
// quick-find panel (BrowsePanes fills them).
struct PaneStandIns
{
    QTreeWidget* tree = nullptr; // Trv_Code_Class
    QTreeWidget* list = nullptr; // Lsv_Code_Info
    QFrame* pageInfo = nullptr;  // Fra_PageInfo
    QFrame* findPanel = nullptr; // Pic_Find, hidden, with the keyword combo Cob_FindKeys
};

PaneStandIns createPaneStandIns(QWidget* client);

} // namespace mainwindow
