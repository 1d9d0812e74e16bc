#include "mainwindow/shell/PaneStandIns.h"

#include "controls/U_ComboBox.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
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

QFrame* createPageInfo(QWidget* client)
{
    auto* frame = named(new QFrame(client), "Fra_PageInfo");
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(4, 6, 4, 0);
    row->setSpacing(4);
    // The status line in its order: counts of the listing, the page size, the page links and box, the editor's
    // line and caret.
    const char* const names[] = {"Lab_button_1",  "Lbl_CodeTotal",    "Lab_button_2", "Lbl_RecordNum", "Lab_button_3",
                                 "Lbl_Page",      "Lab_button_4",     "Lbl_NowPage",  "Lbl_EveryPage", nullptr,
                                 "Lbl_FirstPage", "Lbl_PreviousPage", "LabToPageNum", "Txt_Page",      "LabPage",
                                 "Lbl_NextPage",  "Lbl_LastPage",     nullptr,        "Lbl_col_sum",   "Lbl_sum",
                                 "Lab_button_5",  "Lbl_row",          "Lbl_col0",     "Lbl_col"};
    const QHash<QString, QString> fixed = {{"Lbl_FirstPage", "<<"}, {"Lbl_PreviousPage", "<"}, {"Lbl_NextPage", ">"},
                                           {"Lbl_LastPage", ">>"},  {"Lbl_CodeTotal", "0"},    {"Lbl_RecordNum", "0"},
                                           {"Lbl_Page", "0"},       {"Lbl_NowPage", "0"},      {"Lbl_sum", "0"},
                                           {"Lbl_row", "0"},        {"Lbl_col", "0"}};
    for (const char* name : names) {
        if (!name) {
            row->addStretch(1);
            continue;
        }
        if (QLatin1String(name) == QLatin1String("Txt_Page")) {
            auto* box = named(new QLineEdit(frame), name);
            box->setMaxLength(8);
            box->setFixedWidth(40);
            box->setEnabled(false);
            row->addWidget(box);
            continue;
        }
        auto* label = named(new QLabel(fixed.value(QString::fromLatin1(name)), frame), name);
        row->addWidget(label);
    }
    return frame;
}

} // namespace

PaneStandIns createPaneStandIns(QWidget* client)
{
    PaneStandIns panes;
    panes.pageInfo = createPageInfo(client);
    panes.tree = named(new QTreeWidget(client), "Trv_Code_Class");
    panes.tree->setHeaderHidden(true);
    // Long names scroll rather than being cut short.
    panes.tree->header()->setStretchLastSection(false);
    panes.tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    panes.list = named(new QTreeWidget(client), "Lsv_Code_Info");
    panes.list->setColumnCount(4);
    panes.list->setRootIsDecorated(false);
    panes.list->header()->resizeSection(0, 130);
    panes.list->header()->resizeSection(1, 200);
    panes.list->header()->resizeSection(2, 230);

    panes.findPanel = named(new QFrame(client), "Pic_Find");
    auto* keys = named(new controls::U_ComboBox(panes.findPanel), "Cob_FindKeys");
    keys->setEcho(false);
    panes.findPanel->setEnabled(false);
    panes.findPanel->hide();
    return panes;
}

void fillTreeStandIn(QTreeWidget* tree, const QList<store::CategoryNode>& nodes, const QString& iconFolder)
{
    tree->clear();
    QHash<QString, QTreeWidgetItem*> items;
    const QDir icons(iconFolder);
    for (const store::CategoryNode& node : nodes) {
        QTreeWidgetItem* parent = items.value(node.parentKey);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, node.text);
        item->setData(0, Qt::UserRole, node.key);
        if (!node.icon.isEmpty())
            item->setIcon(0, QIcon(icons.filePath(node.icon)));
        items.insert(node.key, item);
    }
    if (QTreeWidgetItem* root = tree->topLevelItem(0)) {
        root->setExpanded(true);
        tree->setCurrentItem(root);
    }
}

void fillListStandIn(const PaneStandIns& panes, const store::CodePage& page)
{
    panes.list->clear();
    for (const store::CodeListRow& row : page.rows)
        new QTreeWidgetItem(panes.list, {row.Code_ID.text(), row.Code_Title, row.categoryText, row.Code_Keys});
    const auto setCount = [&panes](const char* name, qint64 value) {
        if (auto* label = panes.pageInfo->findChild<QLabel*>(QString::fromLatin1(name)))
            label->setText(QString::number(value));
    };
    if (page.codeTotal)
        setCount("Lbl_CodeTotal", *page.codeTotal);
    setCount("Lbl_RecordNum", page.recordNum);
    setCount("Lbl_Page", page.pageCount);
    setCount("Lbl_NowPage", page.nowPage());
    if (auto* box = panes.pageInfo->findChild<QLineEdit*>(QStringLiteral("Txt_Page")))
        box->setText(QString::number(page.page));
}

} // namespace mainwindow
