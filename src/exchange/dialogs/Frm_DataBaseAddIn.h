#pragma once

#include "exchange/dialogs/ExchangeContext.h"
#include "exchange/engine/Merge.h"

#include <QDialog>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace controls {
class LongJobDialog;
class OskaButton;
} // namespace controls

namespace store {
class JobRunner;
}

namespace exchange {

class ReportFeed;

// What the import dialog keeps between its windows for the rest of the run: `OwnSchema`, 0 until a compare
// finds a source of this program's schema or an import starts.
struct ImportDialogState
{
    int OwnSchema = 0;
};

// `Frm_DataBaseAddIn`: merges another library file of the same owner into the open database. The merge
// runs off the window's thread with a progress dialog that can cancel; while it runs the dialog can neither
// start another nor be closed.
class Frm_DataBaseAddIn final : public QDialog
{
    Q_OBJECT

public:
    Frm_DataBaseAddIn(const ExchangeContext& context, ImportDialogState& state, QWidget* parent = nullptr);
    ~Frm_DataBaseAddIn() override;

    void Load_Lang();
    // Fills `Trv` with the open database's categories and `Trv1` with those of the file `sFileName`.
    void GetUpdateClassInfo(QTreeWidget* Trv, QTreeWidget* Trv1, const QString& sFileName);
    bool isImporting() const;
    // Asked when the import is about to merge, after the file's checks; false: nothing is merged. The main
    // window asks here about a document with unsaved edits.
    void setMergeCheck(std::function<bool()> mayMerge) { m_mayMerge = std::move(mayMerge); }

Q_SIGNALS:
    // A merge was committed: the main window reloads its category tree and combo (`GetClassInfo`) and runs
    // the search-text rebuild for the copied documents, as after opening a file that lacks them.
    void imported();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Cmd_Browse_Click();
    void Cmd_Test_Click();
    void Cmd_Compare_Click();
    void Cmd_AddIn_Click();
    void Lbl_Close_Click();
    bool ownerCheck();
    void addLine(const QString& line);
    void addLines(const QStringList& lines);
    void importFinished();
    MergeOptions mergeOptions() const;

    ExchangeContext m_context;
    ImportDialogState& m_state;
    QGroupBox* m_fraAim;
    QLabel* m_labTo;
    QLineEdit* m_txtAimDataBase;
    controls::OskaButton* m_cmdBrowse;
    QListWidget* m_lstState;
    controls::OskaButton* m_cmdCompare;
    controls::OskaButton* m_cmdTest;
    controls::OskaButton* m_cmdAddIn;
    controls::OskaButton* m_cmdCancel;
    QLabel* m_labCount;
    QLabel* m_lblSucceedRecord;
    QGroupBox* m_fraCompare;
    QTreeWidget* m_trvNowClass;
    QTreeWidget* m_trvUpdateClass;
    QLabel* m_lblClose;

    store::JobRunner* m_runner;
    ReportFeed* m_feed;
    controls::LongJobDialog* m_progress = nullptr;
    std::shared_ptr<MergeOutcome> m_outcome;
    QString m_countBefore;
    std::function<bool()> m_mayMerge;
};

} // namespace exchange
