/*
 * Creates the four browsing panes as children of the client widget; the find panel starts disabled
 * and hidden until something shows it.
 */
#include "mainwindow/shell/PaneStandIns.h"

#include "mainwindow/browse/CategoryTreeView.h"
#include "mainwindow/browse/DocumentListView.h"
#include "mainwindow/browse/FindPanel.h"
#include "mainwindow/browse/PagingBar.h"

namespace mainwindow {

PaneStandIns createPaneStandIns(QWidget* client)
{
    PaneStandIns panes;
    panes.pageInfo = new PagingBar(client);
    panes.tree = new CategoryTreeView(client);
    panes.list = new DocumentListView(client);
    panes.findPanel = new FindPanel(client);
    panes.findPanel->setEnabled(false);
    panes.findPanel->hide();
    return panes;
}

} // namespace mainwindow
