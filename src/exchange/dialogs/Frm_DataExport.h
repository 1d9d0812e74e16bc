#pragma once

#include "exchange/dialogs/ExchangeContext.h"
#include "exchange/engine/Export.h"

#include <QDialog>
#include <QList>
#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace controls {
class LongJobDialog;
class OskaButton;
} // namespace controls

namespace store {
class JobRunner;
}

namespace exchange {

class ReportFeed;

// `Frm_DataExport`: the user ticks categories of the open database and writes them, with their documents and
// attachment rows, into a new database file. The export runs off the window's thread with a progress dialog
// that can cancel; while it runs the dialog can neither start another nor be closed.
class Frm_DataExport final : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_DataExport(const ExchangeContext& context, QWidget* parent = nullptr);
    ~Frm_DataExport() override;

    void Load_Lang();
    // Carries the change of `Node`'s tick to the rest of the tree.
    void CheckedIndex(QTreeWidgetItem* Node);
    bool isExporting() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void fillTree();
    void Cmd_Browse_Click();
    void Cmd_Export_Click();
    void exportFinished();
    void addLines(const QStringList& lines);
    void tickChildren(QTreeWidgetItem* node);
    static void tickByChildren(QTreeWidgetItem* parent);

    ExchangeContext m_context;
    QTreeWidget* m_trvExport;
    QListWidget* m_lstState;
    QGroupBox* m_fraExport;
    QLabel* m_labSaveDic;
    QLineEdit* m_txtExportPath;
    controls::OskaButton* m_cmdBrowse;
    controls::OskaButton* m_cmdExport;
    controls::OskaButton* m_cmdCancel;
    QFrame* m_picState;
    QLabel* m_labOutNum;
    QLabel* m_lblExportNum;
    QList<QTreeWidgetItem*> m_nodes; // in the order they were added: node 1 is the root
    bool m_ticking = false;

    store::JobRunner* m_runner;
    ReportFeed* m_feed;
    controls::LongJobDialog* m_progress = nullptr;
    std::shared_ptr<ExportOutcome> m_outcome;
    QString m_countBefore;
};

} // namespace exchange
