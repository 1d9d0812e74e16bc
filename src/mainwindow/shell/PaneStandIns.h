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

// The window's panes by their object names. The category tree, the document list with its paging bar and the
// quick-find panel are the browsing panes (BrowsePanes fills them); the document frame with the editor and the
// attachment list and the word-count panel are plain widgets holding their places until the real panes are
// put in.
struct PaneStandIns
{
    QTreeWidget* tree = nullptr;        // Trv_Code_Class
    QTreeWidget* list = nullptr;        // Lsv_Code_Info
    QGroupBox* documentFrame = nullptr; // Fra_Code_Content, hidden
    QFrame* pageInfo = nullptr;         // Fra_PageInfo
    QFrame* findPanel = nullptr;        // Pic_Find, hidden, with the keyword combo Cob_FindKeys
    QFrame* countPanel = nullptr;       // Pic_Count, hidden
};

PaneStandIns createPaneStandIns(QWidget* client);

} // namespace mainwindow
