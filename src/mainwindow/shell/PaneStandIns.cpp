#include "mainwindow/shell/PaneStandIns.h"

#include "mainwindow/browse/CategoryTreeView.h"
#include "mainwindow/browse/DocumentListView.h"
#include "mainwindow/browse/FindPanel.h"
#include "mainwindow/browse/PagingBar.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace mainwindow {

namespace {

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QGroupBox* createDocumentFrame(QWidget* client)
{
    auto* frame = named(new QGroupBox(client), "Fra_Code_Content");
    named(new QTextEdit(frame), "Txt_Content");
    named(new QWidget(frame), "HRuler");
    named(new QWidget(frame), "VRuler");
    auto* lock = named(new QLabel(frame), "Image_lock");
    lock->setToolTip(QStringLiteral("文档已设为只读状态.."));
    lock->hide();
    auto* attachments = named(new QGroupBox(frame), "FraFile");
    auto* files = named(new QTreeWidget(attachments), "LVF");
    files->setColumnCount(7);
    for (const char* name : {"CMD_File_Open", "CMD_File_Add", "CMD_File_Del", "CMD_File_Export"})
        named(new QPushButton(attachments), name);
    named(new QLabel(QStringLiteral("×"), attachments), "Lab_Close_File");
    for (const char* name : {"Cmd_Update", "Cmd_Del", "Cmd_Addit"})
        named(new QPushButton(frame), name)->hide();
    frame->hide();
    return frame;
}

} // namespace

PaneStandIns createPaneStandIns(QWidget* client)
{
    PaneStandIns panes;
    panes.pageInfo = new PagingBar(client);
    panes.tree = new CategoryTreeView(client);
    panes.list = new DocumentListView(client);
    panes.documentFrame = createDocumentFrame(client);

    panes.findPanel = new FindPanel(client);
    panes.findPanel->setEnabled(false);
    panes.findPanel->hide();
    panes.countPanel = named(new QFrame(client), "Pic_Count");
    panes.countPanel->setEnabled(false);
    panes.countPanel->hide();
    return panes;
}

} // namespace mainwindow
