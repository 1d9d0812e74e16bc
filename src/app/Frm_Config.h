#pragma once

#include "app/core/ConfigForm.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace controls {
class OskaButton;
class U_TextBox;
class epCmDlg;
} // namespace controls

namespace app {

class ConfigInfo;

// The settings dialog: page size, search history length, database and export files, colours, the list
// picture, the update period, the hot key and the login password. Apply checks and writes the settings
// (WriteInfoToIni), applies them to the main window through its ConfigHost and stores the login choice in
// the owner row. The main window shows it modally; start-up shows it alone when the database is unusable.
class Frm_Config final : public QDialog
{
    Q_OBJECT

public:
    struct Services
    {
        ConfigInfo& settings;
        ConfigHost& host;
        DatabaseSteps& tester; // TestDataBase for the database box
        // The owner row; without an open database the password frame is disabled.
        StartupStore* store = nullptr;
    };

    explicit Frm_Config(Services services, QWidget* parent = nullptr);

    void Load_Lang();
    // The start's database failure: the focus in the database box with its whole text selected.
    void selectDataBasePath();

    // What the controls hold now.
    ConfigFormValues formValues() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showValues(const ConfigFormValues& values);
    void Chk_Path_Click();
    void Chk_login_Click();
    void browseFile(QLineEdit* box);
    void chooseColour(QLabel* label);
    void Lab_list_Click();
    void Cmd_Default_Click();
    void Cmd_Update_Click();
    void Cmd_Apply_Click();
    // `before`: what else the same Apply has to say, in the same box.
    void refuse(ConfigRefusal refusal, const QString& detail, int code, const QString& before = QString());
    void focusField(ConfigField field);
    QString appPath() const;

    Services m_services;
    std::optional<OwnerRow> m_owner;

    QGroupBox* m_fraPageInfo;
    QLabel* m_label1_0;
    controls::U_TextBox* m_txtMaxRecord;
    QLabel* m_labKeyQty;
    controls::U_TextBox* m_txtKeysNum;
    QGroupBox* m_fraDatabase;
    QCheckBox* m_chkPath;
    QLabel* m_labNowDb;
    QLineEdit* m_txtNowDataBase;
    controls::OskaButton* m_cmdBrowseDateBase;
    QLabel* m_labOutDb;
    QLineEdit* m_txtExportName;
    controls::OskaButton* m_cmdBak;
    QGroupBox* m_fraAll;
    QLabel* m_labColFrm;
    QLabel* m_txtColFrm;
    QLabel* m_labColCont;
    QLabel* m_txtColCont;
    QLabel* m_labListShow;
    QLabel* m_labList;
    QLabel* m_labColList;
    QLabel* m_txtColList;
    QGroupBox* m_fraPwd;
    QCheckBox* m_chkLogin;
    QLabel* m_labLogSN;
    QLineEdit* m_txtLogSN;
    QGroupBox* m_fraUpdate;
    QLabel* m_labUpdateInfo;
    QComboBox* m_combUpdate;
    controls::OskaButton* m_cmdUpdate;
    QGroupBox* m_fraHotKey;
    QLabel* m_labHotkey;
    QComboBox* m_combShift;
    QComboBox* m_combKey;
    controls::OskaButton* m_cmdDefault;
    controls::OskaButton* m_cmdApply;
    controls::OskaButton* m_cmdCancel;
    controls::epCmDlg* m_cmDg;
};

} // namespace app
