#pragma once

#include "documents/attachments/AttachmentEnvironment.h"
#include "documents/attachments/core/AttachmentRow.h"
#include "documents/attachments/core/AttachmentService.h"
#include "documents/attachments/core/SearchSort.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace controls {
class OskaButton;
}

namespace documents {

// The attachment search over all saved documents: by a part of the file name, sorted by any column as
// text, an attachment opened by a double click. It only reads the database.
class Frm_File_Admin final : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_File_Admin(QWidget* parent = nullptr);
    Frm_File_Admin(const AttachmentEnvironment& environment, QWidget* parent = nullptr);

    void Load_Lang();

    void CMD_FIND_Click();
    // `column` counts from 1, in the order of the list's columns.
    void LV_ColumnClick(int column);
    void LV_DblClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitColumns();

    AttachmentEnvironment m_environment;
    AttachmentService m_service;
    QList<AttachmentHit> m_hits;
    SearchSort m_sort;

    QFrame* m_frame;
    QLabel* m_nameLabel;
    QLineEdit* m_key;
    controls::OskaButton* m_find;
    QLabel* m_info;
    QTreeWidget* m_list;
};

} // namespace documents
