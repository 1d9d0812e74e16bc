#pragma once

#include "documents/attachments/AttachmentEnvironment.h"
#include "documents/attachments/core/AttachmentRow.h"
#include "documents/attachments/core/AttachmentService.h"

#include <QGroupBox>
#include <QList>

class QAction;
class QLabel;
class QMenu;
class QTreeWidget;

namespace controls {
class OskaButton;
}

namespace documents {

class AttachmentHost;
class FileOpener;

// The attachment panel under the editor: the open document's attachments in `LVF` and the open, add,
// delete and export buttons. The add button's popup menu `mnu_FileAdd` stores files or adds links.
class FraFile final : public QGroupBox
{
    Q_OBJECT

public:
    // The program's panel: the current database and the desktop's handlers.
    explicit FraFile(AttachmentHost& host, QWidget* parent = nullptr);
    FraFile(AttachmentHost& host, const AttachmentEnvironment& environment, QWidget* parent = nullptr);

    // Captions, headers and tooltips from the string table; run at creation and at each language switch.
    // The kind texts of rows already listed stay as they were until the next fill.
    void Load_Lang();

    // Refills the list with the open document's rows.
    void ShowFileInfo();
    // Empties the list, as for a new document.
    void clear();

    // The commands, for the buttons, the popup menu and the main window's command table.
    void CMD_File_Open_Click();
    void CMD_File_Add_Click();
    void CMD_File_Del_Click();
    void CMD_File_Export_Click();
    void mnuFileAdd_Click();
    void Mnu_Out_Files_Click();
    void Mnu_Out_Direct_Click();
    void Mnu_Out_Web_Click();

    QMenu* addMenu() const { return m_addMenu; }
    // The row behind the list's selected item, if any.
    const AttachmentRow* selectedRow() const;

Q_SIGNALS:
    // The close label was clicked: whoever holds the panel hides it and records that in the settings.
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeControls();
    void showBatchFailure(const BatchOutcome& outcome, const QString& location);
    // A link's command that failed: a target that is gone is named, anything else reported as it is.
    void reportLinkFailure(const AttachmentRow& row, const QString& location,
                           const base::Failure<AttachmentError>& failure);
    // Delete is offered only for a selected attachment.
    void updateDeleteButton();
    void openStoredFile(const AttachmentRow& row);

    AttachmentHost& m_host;
    AttachmentEnvironment m_environment;
    AttachmentService m_service;
    QList<AttachmentRow> m_rows;

    QTreeWidget* m_list;
    controls::OskaButton* m_open;
    controls::OskaButton* m_add;
    controls::OskaButton* m_delete;
    controls::OskaButton* m_export;
    QLabel* m_close;
    QMenu* m_addMenu;
    QAction* m_storeFiles;
    QAction* m_linkFiles;
    QAction* m_linkFolder;
    QAction* m_linkWeb;
};

} // namespace documents
