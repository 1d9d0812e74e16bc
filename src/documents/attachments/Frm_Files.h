#pragma once

#include "documents/attachments/AttachmentEnvironment.h"
#include "documents/attachments/core/AttachmentService.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;

namespace controls {
class OskaButton;
}

namespace documents {

// The older attachment list of one document: check entries to delete them or to open the last one checked,
// or add one file. It is given the document's own Code_ID by the caller.
class Frm_Files final : public QDialog
{
    Q_OBJECT

public:
    Frm_Files(const QString& codeId, const QString& documentTitle, QWidget* parent = nullptr);
    Frm_Files(const QString& codeId, const QString& documentTitle, const AttachmentEnvironment& environment,
              QWidget* parent = nullptr);

    void Load_Lang();

    // Fills the list with the document's attachments, in the order they were stored.
    void S_list_File(const QString& codeId);
    void Add_New_File();
    // Deletes the checked attachments, without asking.
    void Del_File();
    // Writes the last checked attachment to the temporary folder and opens it; each call opens one.
    void ViewAttachment();

    QString codeId() const { return m_codeId; }

private:
    void appendEntry(qint64 fileId, const QString& name, const QString& size);
    void Chk_all_Click();

    QString m_codeId;
    AttachmentEnvironment m_environment;
    AttachmentService m_service;

    QLabel* m_status;
    QFrame* m_frame;
    QCheckBox* m_all;
    controls::OskaButton* m_tools[3];
    QListWidget* m_files;
};

} // namespace documents
