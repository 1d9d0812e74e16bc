/*
 * The program's settings dialog: it builds six framed groups (page sizes, database paths, colours
 * and list picture, login password, update period, hot key) above a row of Default, Apply and
 * Cancel buttons, then fills them from the settings and, where a database is open, the owner row.
 * Values move between widgets and storage only as a ConfigFormValues: showValues writes one into
 * the widgets and formValues reads one back. Load_Lang runs at construction and again on every
 * language switch. Apply writes the ini first, then hands the settings to the host for the hot
 * key, then saves the login to the store, stopping early on a refusal.
 */
#include "app/Frm_Config.h"

#include "app/FormUnits.h"
#include "app/SettingsNoticeBox.h"
#include "app/core/ConfigInfo.h"
#include "app/core/ErrorLog.h"
#include "app/core/Helpers.h"
#include "app/core/LanguageStrings.h"
#include "app/core/Startup.h"
#include "controls/DialogProvider.h"
#include "controls/LabelButton.h"
#include "controls/OskaButton.h"
#include "controls/Pickers.h"
#include "controls/Prompter.h"
#include "controls/SpokenCaptions.h"
#include "controls/U_TextBox.h"
#include "controls/epCmDlg.h"
#include "platform/download/BuildInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace app {

namespace {

// Comb_Shift's items, in the order of the stored index.
const Str::Id kShiftItems[] = {Str::Str_HotKeyNone, Str::Str_HotKeyAlt, Str::Str_HotKeyCtrl, Str::Str_HotKeyCtrlAlt};

// Sets the object name and hands back the same pointer, so a widget is created and named in one
// expression; Load_Lang later finds the "+" label by the name given here.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A group box owned by parent whose title alone is coloured by the style sheet; Load_Lang gives it
// its text.
QGroupBox* frame(const char* name, QWidget* parent)
{
    auto* box = named(new QGroupBox(parent), name);
    // The frames' captions are red, as the dialog has always had them.
    box->setStyleSheet(QStringLiteral("QGroupBox::title { color: #ff0000; }"));
    return box;
}

// The chosen colour lives only in this label's palette (Window role), so autofill must be on for
// it to be painted; formValues reads it back from there. Minimum size is 615 by 255 twips.
QLabel* colourLabel(const char* name, QWidget* parent)
{
    auto* label = named(new QLabel(parent), name);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    label->setMinimumSize(twipsRect(0, 0, 615, 255).size());
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// Reads the Window role, the same role setBackground writes.
QColor background(const QLabel* label)
{
    return label->palette().color(QPalette::Window);
}

// Both Window and Base are set so the colour shows on labels, which paint Window, and on line
// edits such as the password box, which paint Base.
void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

// A box for a two-character whole number, so any value it holds is at most two digits; its width
// is fixed at 555 twips.
controls::U_TextBox* numberBox(const char* name, QWidget* parent)
{
    auto* box = named(new controls::U_TextBox(parent), name);
    box->setMaxLength(2);
    box->setInputType(controls::U_TextBox::Input_Number);
    box->setUnPaste(true);
    box->setDefaultValue(QString());
    box->setDecimalFractionLen(0);
    box->setBorderStyle(true);
    box->setFixedWidth(base::twipsToPixels(555));
    return box;
}

// Read-only: the path changes only through the "..." buttons, the Chk_Path conversion or
// showValues.
QLineEdit* pathBox(const char* name, QWidget* parent)
{
    auto* box = named(new QLineEdit(parent), name);
    box->setReadOnly(true);
    return box;
}

controls::OskaButton* button(const char* name, QWidget* parent)
{
    return named(new controls::OskaButton(parent), name);
}

} // namespace

// Builds the frames top to bottom, wires the buttons, then loads. The load order matters:
// Load_Lang must run before showValues because the update combo gets its items only in Load_Lang,
// and showValues selects one of them by index.
Frm_Config::Frm_Config(Services services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint)
    , m_services(services)
{
    setObjectName(QStringLiteral("Frm_Config"));
    // Its combo boxes are named by their labels, its check boxes by their captions.
    controls::installSpokenCaptions();

    m_fraPageInfo = frame("Fra_PageInfo", this);
    m_label1_0 = named(new QLabel(m_fraPageInfo), "Label1_0");
    m_txtMaxRecord = numberBox("Txt_Max_Record", m_fraPageInfo);
    m_labKeyQty = named(new QLabel(m_fraPageInfo), "Lab_key_qty");
    m_txtKeysNum = numberBox("Txt_KeysNum", m_fraPageInfo);
    auto* pageRow = new QHBoxLayout(m_fraPageInfo);
    pageRow->addWidget(m_label1_0);
    pageRow->addWidget(m_txtMaxRecord);
    pageRow->addStretch(1);
    pageRow->addWidget(m_labKeyQty);
    pageRow->addWidget(m_txtKeysNum);

    m_fraDatabase = frame("Fra_database", this);
    m_chkPath = named(new QCheckBox(m_fraDatabase), "Chk_Path");
    m_labNowDb = named(new QLabel(m_fraDatabase), "Lab_now_db");
    m_txtNowDataBase = pathBox("Txt_NowDataBase", m_fraDatabase);
    m_cmdBrowseDateBase = button("Cmd_BrowseDateBase", m_fraDatabase);
    m_labOutDb = named(new QLabel(m_fraDatabase), "Lab_out_db");
    m_txtExportName = pathBox("Txt_ExportName", m_fraDatabase);
    m_cmdBak = button("CMD_Bak", m_fraDatabase);
    // Both browse buttons show "..." at a fixed 375 by 300 twips; Load_Lang gives them distinct
    // accessible names.
    for (controls::OskaButton* browse : {m_cmdBrowseDateBase, m_cmdBak}) {
        browse->setCaption(QStringLiteral("..."));
        browse->setFixedSize(twipsRect(0, 0, 375, 300).size());
    }
    auto* dataGrid = new QGridLayout(m_fraDatabase);
    // The check box spans all three columns; column 1, the path fields, takes the spare width.
    dataGrid->addWidget(m_chkPath, 0, 0, 1, 3);
    dataGrid->addWidget(m_labNowDb, 1, 0);
    dataGrid->addWidget(m_txtNowDataBase, 1, 1);
    dataGrid->addWidget(m_cmdBrowseDateBase, 1, 2);
    dataGrid->addWidget(m_labOutDb, 2, 0);
    dataGrid->addWidget(m_txtExportName, 2, 1);
    dataGrid->addWidget(m_cmdBak, 2, 2);
    dataGrid->setColumnStretch(1, 1);

    m_fraAll = frame("Fra_all", this);
    m_labColFrm = named(new QLabel(m_fraAll), "Lab_Col_Frm");
    m_txtColFrm = colourLabel("Txt_Col_Frm", m_fraAll);
    m_labColCont = named(new QLabel(m_fraAll), "Lab_Col_Cont");
    m_txtColCont = colourLabel("Txt_Col_Cont", m_fraAll);
    m_labListShow = named(new QLabel(m_fraAll), "Lab_list_show");
    m_labList = named(new QLabel(m_fraAll), "Lab_list");
    m_labList->setFrameShape(QFrame::Box);
    m_labList->setMinimumWidth(base::twipsToPixels(615));
    m_labList->setCursor(Qt::PointingHandCursor);
    m_labColList = named(new QLabel(m_fraAll), "Lab_Col_List");
    m_txtColList = colourLabel("Txt_Col_List", m_fraAll);
    auto* allGrid = new QGridLayout(m_fraAll);
    allGrid->addWidget(m_labColFrm, 0, 0);
    allGrid->addWidget(m_txtColFrm, 0, 1);
    allGrid->addWidget(m_labColCont, 0, 3);
    allGrid->addWidget(m_txtColCont, 0, 4);
    allGrid->addWidget(m_labListShow, 1, 0);
    allGrid->addWidget(m_labList, 1, 1);
    allGrid->addWidget(m_labColList, 1, 3);
    allGrid->addWidget(m_txtColList, 1, 4);
    allGrid->setColumnStretch(2, 1);
    // Double clicks on these four labels are caught by eventFilter, which opens the colour or
    // picture dialog.
    for (QLabel* clickable : {m_txtColFrm, m_txtColCont, m_txtColList, m_labList})
        clickable->installEventFilter(this);
    // By the keyboard and assistive technology they are buttons, each named by the caption beside it.
    for (QLabel* colour : {m_txtColFrm, m_txtColCont, m_txtColList})
        controls::markAsButton(colour, [this, colour] { chooseColour(colour); });
    controls::markAsButton(m_labList, [this] { Lab_list_Click(); });
    m_labColFrm->setBuddy(m_txtColFrm);
    m_labColCont->setBuddy(m_txtColCont);
    m_labColList->setBuddy(m_txtColList);
    m_labListShow->setBuddy(m_labList);

    m_fraPwd = frame("Fra_pwd", this);
    m_chkLogin = named(new QCheckBox(m_fraPwd), "Chk_login");
    m_labLogSN = named(new QLabel(m_fraPwd), "Lab_Log_SN");
    m_txtLogSN = named(new QLineEdit(m_fraPwd), "Txt_Log_SN");
    // Shown masked, at most 15 characters.
    m_txtLogSN->setEchoMode(QLineEdit::Password);
    m_txtLogSN->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // '*'
    m_txtLogSN->setMaxLength(15);
    m_labLogSN->setBuddy(m_txtLogSN);
    auto* pwdGrid = new QGridLayout(m_fraPwd);
    pwdGrid->addWidget(m_chkLogin, 0, 0, 1, 2);
    pwdGrid->addWidget(m_labLogSN, 1, 0);
    pwdGrid->addWidget(m_txtLogSN, 1, 1);
    pwdGrid->setColumnStretch(1, 1);

    m_fraUpdate = frame("Fra_update", this);
    m_labUpdateInfo = named(new QLabel(m_fraUpdate), "Lab_update_info");
    m_combUpdate = named(new QComboBox(m_fraUpdate), "Comb_Update");
    m_cmdUpdate = button("Cmd_Update", m_fraUpdate);
    m_cmdUpdate->setMinimumSize(twipsRect(0, 0, 1095, 330).size());
    auto* updateRow = new QHBoxLayout(m_fraUpdate);
    updateRow->addWidget(m_labUpdateInfo);
    updateRow->addWidget(m_combUpdate, 1);
    updateRow->addWidget(m_cmdUpdate);

    m_fraHotKey = frame("Fra_HotKey", this);
    m_labHotkey = named(new QLabel(m_fraHotKey), "Lab_hotkey");
    m_combShift = named(new QComboBox(m_fraHotKey), "Comb_Shift");
    // One empty item per kShiftItems entry, so a combo index equals the stored index; Load_Lang
    // sets the texts.
    for (int i = 0; i < int(std::size(kShiftItems)); ++i)
        m_combShift->addItem(QString()); // texts from Load_Lang
    auto* plus = named(new QLabel(QStringLiteral("+"), m_fraHotKey), "Label1_1");
    m_combKey = named(new QComboBox(m_fraHotKey), "Comb_Key");
    // Item 0 is "none" with data 0; then A to Z carry their character code as data, for example
    // 'C' is index 3 with data 67. showValues and formValues map keys through this data, not the
    // index.
    m_combKey->addItem(QString(), 0); // text from Load_Lang
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter)
        m_combKey->addItem(QString(QChar(letter)), int(letter));
    auto* hotKeyRow = new QHBoxLayout(m_fraHotKey);
    hotKeyRow->addWidget(m_labHotkey);
    hotKeyRow->addWidget(m_combShift, 1);
    hotKeyRow->addWidget(plus);
    hotKeyRow->addWidget(m_combKey, 1);

    m_cmdDefault = button("Cmd_Default", this);
    m_cmdApply = button("Cmd_Apply", this);
    m_cmdCancel = button("Cmd_Cancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdDefault);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdApply);
    buttons->addWidget(m_cmdCancel);
    for (controls::OskaButton* bottom : {m_cmdDefault, m_cmdApply, m_cmdCancel})
        bottom->setMinimumSize(twipsRect(0, 0, 1095, 375).size());

    // Never shown itself; it serves only as the open-file dialog of Lab_list_Click.
    m_cmDg = named(new controls::epCmDlg(this), "CmDg");
    m_cmDg->hide();

    auto* layout = new QVBoxLayout(this);
    // The casts give the initializer list one element type, as the frames' pointer types differ.
    for (QWidget* part :
         {static_cast<QWidget*>(m_fraPageInfo), static_cast<QWidget*>(m_fraDatabase), static_cast<QWidget*>(m_fraAll),
          static_cast<QWidget*>(m_fraPwd), static_cast<QWidget*>(m_fraUpdate), static_cast<QWidget*>(m_fraHotKey)})
        layout->addWidget(part);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(m_chkPath, &QCheckBox::toggled, this, &Frm_Config::Chk_Path_Click);
    connect(m_chkLogin, &QCheckBox::toggled, this, &Frm_Config::Chk_login_Click);
    connect(m_cmdBrowseDateBase, &controls::OskaButton::Click, this, [this] { browseFile(m_txtNowDataBase); });
    connect(m_cmdBak, &controls::OskaButton::Click, this, [this] { browseFile(m_txtExportName); });
    connect(m_cmdDefault, &controls::OskaButton::Click, this, &Frm_Config::Cmd_Default_Click);
    connect(m_cmdUpdate, &controls::OskaButton::Click, this, &Frm_Config::Cmd_Update_Click);
    connect(m_cmdApply, &controls::OskaButton::Click, this, &Frm_Config::Cmd_Apply_Click);
    connect(m_cmdCancel, &controls::OskaButton::Click, this, &QDialog::reject);

    // Load step. Without an open database there is no owner row to hold a password.
    StartupStore* store = m_services.store;
    // A failed read leaves m_owner as it was; with no open store the whole password frame is
    // disabled.
    if (store && store->isOpen()) {
        if (const StartupStoreResult<std::optional<OwnerRow>> owner = store->readOwnerRow(); owner)
            m_owner = owner.value();
    } else {
        m_fraPwd->setEnabled(false);
    }
    Load_Lang();
    connect(&LanguageStrings::instance(), &LanguageStrings::languageChanged, this, &Frm_Config::Load_Lang);
    // Chk_login_Click is called by hand because setChecked emits toggled only on a change, so an
    // unchecked start would otherwise leave the password box editable.
    showValues(loadConfigForm(m_services.settings, m_owner, appPath()));
    Chk_login_Click();

    // Never smaller than the dialog has always been; larger where a language's captions need it.
    const QSize laidOut = twipsRect(0, 0, 5235, 6345).size();
    // The hint is only ever raised to the minimum, per dimension: a hint wider than 5235 twips
    // keeps its width while a shorter height is raised to 6345 twips.
    setFixedSize(sizeHint().expandedTo(laidOut));
}

// The base folder against which the database and export paths are made relative or absolute.
QString Frm_Config::appPath() const
{
    return GetAppPath();
}

// Resets every caption, tooltip and accessible name from the current language. It runs again on
// each languageChanged, so it must leave selections alone, which is why the update combo's index
// is saved before its items are rebuilt.
void Frm_Config::Load_Lang()
{
    setWindowTitle(LS(Str::Cap_Frm_Config));
    m_fraPageInfo->setTitle(LS(Str::Cap_Frm_Config_Fra_PageInfo));
    m_label1_0->setText(LS(Str::Cap_Frm_Config_Label1_0));
    m_labKeyQty->setText(LS(Str::Cap_Frm_Config_Lab_key_qty));
    m_txtMaxRecord->setFieldName(LS(Str::Cap_Frm_Config_Label1_0));
    m_txtKeysNum->setFieldName(LS(Str::Cap_Frm_Config_Lab_key_qty));
    m_txtMaxRecord->setToolTip(LS(Str::Tip_Frm_Config_Txt_Max_Record));
    m_txtKeysNum->setToolTip(LS(Str::Tip_Frm_Config_Txt_KeysNum));
    m_txtNowDataBase->setToolTip(LS(Str::Tip_Frm_Config_Txt_NowDataBase));
    m_txtExportName->setToolTip(LS(Str::Tip_Frm_Config_Txt_ExportName));
    m_fraDatabase->setTitle(LS(Str::Cap_Frm_Config_Fra_database));
    m_chkPath->setText(LS(Str::Cap_Frm_Config_Chk_Path));
    m_labNowDb->setText(LS(Str::Cap_Frm_Config_Lab_now_db));
    m_labOutDb->setText(LS(Str::Cap_Frm_Config_Lab_out_db));
    m_labNowDb->setBuddy(m_txtNowDataBase);
    m_labOutDb->setBuddy(m_txtExportName);
    // The two "..." buttons are told apart by the field each fills.
    const QString browse = LS(Str::Cap_Frm_DataExport_Cmd_Browse).trimmed();
    // For example the browse caption, a space and the trimmed "current database" label text.
    m_cmdBrowseDateBase->setAccessibleName(browse + QLatin1Char(' ') + m_labNowDb->text().trimmed());
    m_cmdBak->setAccessibleName(browse + QLatin1Char(' ') + m_labOutDb->text().trimmed());
    m_fraAll->setTitle(LS(Str::Cap_Frm_Config_Fra_all));
    m_labColFrm->setText(LS(Str::Cap_Frm_Config_Lab_Col_Frm));
    m_labColCont->setText(LS(Str::Cap_Frm_Config_Lab_Col_Cont));
    m_labListShow->setText(LS(Str::Cap_Frm_Config_Lab_list_show));
    m_labColList->setText(LS(Str::Cap_Frm_Config_Lab_Col_List));
    for (QLabel* colour : {m_txtColFrm, m_txtColCont, m_txtColList})
        colour->setToolTip(LS(Str::Tip_Frm_Config_Txt_Col));
    m_fraPwd->setTitle(LS(Str::Cap_Frm_Config_Fra_pwd));
    m_chkLogin->setText(LS(Str::Cap_Frm_Config_Chk_login));
    m_chkLogin->setToolTip(LS(Str::Tip_Frm_Config_Chk_login));
    m_labLogSN->setText(LS(Str::Cap_Frm_Config_Lab_Log_SN));
    m_labLogSN->setBuddy(m_txtLogSN);
    // A combo box is named by the label whose buddy it is; the key's label is the "+", which says little alone.
    m_labUpdateInfo->setBuddy(m_combUpdate);
    m_labHotkey->setBuddy(m_combShift);
    // Relies on the object name "Label1_1" given to the "+" label in the constructor.
    findChild<QLabel*>(QStringLiteral("Label1_1"))->setBuddy(m_combKey);
    m_combKey->setAccessibleName(LS(Str::Cap_Frm_Config_Lab_hotkey).trimmed() + QStringLiteral(" +"));
    m_txtLogSN->setToolTip(LS(Str::Tip_Frm_Config_Txt_Log_SN));
    m_fraUpdate->setTitle(LS(Str::Cap_Frm_Config_Fra_update));
    m_labUpdateInfo->setText(LS(Str::Cap_Frm_Config_Lab_update_info));
    m_cmdUpdate->setCaption(LS(Str::Cap_Frm_Config_Cmd_Update));
    m_fraHotKey->setTitle(LS(Str::Cap_Frm_Config_Fra_HotKey));
    m_labHotkey->setText(LS(Str::Cap_Frm_Config_Lab_hotkey));
    m_cmdDefault->setCaption(LS(Str::Cap_Frm_Config_Cmd_Default));
    m_cmdDefault->setToolTip(LS(Str::Tip_Frm_Config_Cmd_Default));
    m_cmdApply->setCaption(LS(Str::Cap_Frm_Config_Cmd_Apply));
    m_cmdCancel->setCaption(LS(Str::Cap_Frm_Config_Cmd_Cancel));

    // A language switch while the dialog is open keeps the choices not yet applied.
    const int period = m_combUpdate->count() > 0 ? m_combUpdate->currentIndex()
                                                 : updatePeriodIndex(m_services.settings.get(config::CobUpdate));
    m_combUpdate->clear();
    for (int index : {UpdatePeriodNever, UpdatePeriodDaily, UpdatePeriodWeekly, UpdatePeriodMonthly})
        m_combUpdate->addItem(LS(updatePeriodText(index)));
    m_combUpdate->setCurrentIndex(period);
    // Only item texts are replaced here, so the shift and key selections survive a language
    // switch.
    for (int i = 0; i < int(std::size(kShiftItems)); ++i)
        m_combShift->setItemText(i, LS(kShiftItems[i]));
    m_combKey->setItemText(0, LS(Str::Str_HotKeyNone));
    update();
}

// Writes every field of values into its widget; used at load and by Cmd_Default_Click.
void Frm_Config::showValues(const ConfigFormValues& values)
{
    m_txtMaxRecord->setText(values.maxRecord);
    m_txtKeysNum->setText(values.keysNum);
    {
        // The boxes are filled in the form that goes with the check box; toggling must not convert them again.
        const QSignalBlocker quiet(m_chkPath);
        m_chkPath->setChecked(values.chPath);
    }
    m_txtNowDataBase->setText(values.dataBaseName);
    m_txtExportName->setText(values.exportName);
    setBackground(m_txtColCont, values.colCont);
    setBackground(m_txtColFrm, values.colFrm);
    setBackground(m_txtColList, values.colList);
    m_labList->setText(values.picList);
    m_combUpdate->setCurrentIndex(values.updatePeriod);
    m_combShift->setCurrentIndex(values.shiftIndex);
    // findData gives -1 for a key not in the list; clamping to 0 selects "none" instead.
    m_combKey->setCurrentIndex(std::max(0, m_combKey->findData(values.key)));
    m_chkLogin->setChecked(values.loginRequired);
    m_txtLogSN->setText(values.password);
}

// The inverse of showValues: everything the user sees, whether applied or not.
ConfigFormValues Frm_Config::formValues() const
{
    ConfigFormValues values;
    values.maxRecord = m_txtMaxRecord->Text();
    values.keysNum = m_txtKeysNum->Text();
    values.chPath = m_chkPath->isChecked();
    values.dataBaseName = m_txtNowDataBase->text();
    values.exportName = m_txtExportName->text();
    values.colCont = background(m_txtColCont);
    values.colFrm = background(m_txtColFrm);
    values.colList = background(m_txtColList);
    values.picList = m_labList->text();
    values.updatePeriod = m_combUpdate->currentIndex();
    values.shiftIndex = m_combShift->currentIndex();
    // Index 0 is "none", stored as 0; any other index yields its character code.
    values.key = m_combKey->currentIndex() > 0 ? m_combKey->currentData().toInt() : 0;
    values.loginRequired = m_chkLogin->isChecked();
    values.password = m_txtLogSN->text();
    return values;
}

// Brings the dialog forward and selects the whole database path, from 0 to its length, with focus
// on it.
void Frm_Config::selectDataBasePath()
{
    activateWindow();
    m_txtNowDataBase->setFocus();
    m_txtNowDataBase->setSelection(0, int(m_txtNowDataBase->text().size()));
}

// Runs on every toggle of Chk_Path: checked turns both paths relative to the program folder,
// unchecked joins them with it. The texts are rewritten in place, so a second toggle undoes the
// first.
void Frm_Config::Chk_Path_Click()
{
    for (QLineEdit* box : {m_txtNowDataBase, m_txtExportName}) {
        box->setText(m_chkPath->isChecked() ? relativeToProgramFolder(box->text(), appPath())
                                            : withProgramFolder(box->text(), appPath()));
    }
}

// Unchecked makes the password box read-only with the button colour as background; checked makes
// it editable on white. Its text is kept either way.
void Frm_Config::Chk_login_Click()
{
    const bool editable = m_chkLogin->isChecked();
    m_txtLogSN->setReadOnly(!editable);
    setBackground(m_txtLogSN, editable ? QColor(Qt::white) : palette().color(QPalette::Button));
}

// An empty result means the dialog was cancelled and the box stays as it was; otherwise the path
// is stored in the form the Chk_Path box calls for.
void Frm_Config::browseFile(QLineEdit* box)
{
    const QString chosen = controls::OpenFileDialog(this, LS(Str::Dlg_SelectDataBase));
    if (chosen.isEmpty())
        return;
    box->setText(m_chkPath->isChecked() ? relativeToProgramFolder(chosen, appPath())
                                        : withProgramFolder(chosen, appPath()));
}

// The background changes only if the opaque RGB differs, so picking the same colour, or
// cancelling, leaves the palette untouched.
void Frm_Config::chooseColour(QLabel* label)
{
    const QColor current = background(label);
    // The dialog opens at the label's colour and offers it as its first custom colour too.
    const std::optional<QColor> chosen = controls::dialogProvider().chooseColor(this, {current}, current);
    if (chosen && chosen->rgb() != current.rgb())
        setBackground(label, *chosen);
}

// The dialog is set up on each call. On cancel or an empty file list nothing changes; otherwise
// the first file is copied into data/img under the program folder and the label takes the name
// copyListPicture returns. A failed copy is logged and the label keeps its old text.
void Frm_Config::Lab_list_Click()
{
    m_cmDg->setCancelError(false);
    m_cmDg->setMultiSelect(false);
    m_cmDg->setDialogTitle(LS(Str::Dlg_SelectPicture));
    m_cmDg->setFilter(LS(Str::Dlg_FilterPicture));
    m_cmDg->setFilterIndex(1);
    const controls::CmDlgResult shown = m_cmDg->ShowOpen();
    if (shown.cancelled() || m_cmDg->cFileName().isEmpty())
        return;
    const QString chosen = m_cmDg->cFileName().constFirst();
    const auto copied = copyListPicture(chosen, GetAppPath() + QStringLiteral("data/img"));
    if (!copied) {
        WriteErrorLog(QStringLiteral("Frm_Config\\Lab_list_Click()"),
                      QStringLiteral("The picture could not be copied: ") + copied.errorText(), Err_FileAccess);
        return;
    }
    m_labList->setText(copied.value());
}

// Starts from the current form so whatever applyConfigDefaults leaves alone is kept; nothing is
// stored until Apply.
void Frm_Config::Cmd_Default_Click()
{
    ConfigFormValues values = formValues();
    applyConfigDefaults(values, appPath());
    showValues(values);
}

// Only a Yes answer goes on. The update date is recorded before the page is opened, so it is set
// even when opening the page fails; the result of the write is ignored.
void Frm_Config::Cmd_Update_Click()
{
    if (controls::msgBox(this, LS(Str::Msg_ConfirmUpgrade), controls::MsgButtons::YesNo, controls::MsgIcon::Question,
                         AppTitle) != controls::MsgAnswer::Yes)
        return;
    // No updater program exists here: the download page is opened and the program goes on.
    // The date holds for the run even where Config.ini cannot keep it; that is said at the next change.
    static_cast<void>(m_services.settings.set(config::CobUpdateDate, QDateTime::currentDateTime()));
    if (!QDesktopServices::openUrl(download::downloadPageUrl(download::updateSite())))
        controls::msgBox(this, LS(Str::Msg_UpgradeFailed), controls::MsgButtons::Ok, controls::MsgIcon::Information,
                         AppTitle);
}

// ConfigField::None leaves focus where it is.
void Frm_Config::focusField(ConfigField field)
{
    QWidget* target = nullptr;
    switch (field) {
    case ConfigField::MaxRecord: target = m_txtMaxRecord; break;
    case ConfigField::DataBase: target = m_txtNowDataBase; break;
    case ConfigField::ExportName: target = m_txtExportName; break;
    case ConfigField::KeysNum: target = m_txtKeysNum; break;
    case ConfigField::Password: target = m_txtLogSN; break;
    case ConfigField::None: break;
    }
    if (target)
        target->setFocus();
}

// Builds the message: the refusal's own text, replaced by the detail for an unusable database that
// has one. A failed login is logged and gets the error number and description appended; a full
// library is only logged. The log gets Err_FileAccess when code is 0, but the box shows the raw
// code, for example "0". Text given in before is put first with a blank line between, and turns
// the icon into a warning.
void Frm_Config::refuse(ConfigRefusal refusal, const QString& detail, int code, const QString& before)
{
    QString text = LS(refusalMessage(refusal));
    // A file that is there says what is wrong with it.
    if (refusal == ConfigRefusal::DataBaseUnusable && !detail.isEmpty())
        text = detail;
    if (refusal == ConfigRefusal::LoginFailed) {
        WriteErrorLog(QStringLiteral("Frm_Config\\Cmd_Apply_Click"), detail, code != 0 ? code : Err_FileAccess);
        text += QLatin1Char('\n') + LS(Str::Msg_ErrorNumber) + QString::number(code) + QLatin1Char('\n') +
                LS(Str::Msg_ErrorDescription) + detail;
    }
    if (refusal == ConfigRefusal::LibraryFull)
        WriteErrorLog(QStringLiteral("Frm_Config\\Cmd_Apply_Click"), detail, code != 0 ? code : Err_FileAccess);
    if (!before.isEmpty())
        text = before + QStringLiteral("\n\n") + text;
    controls::msgBox(this, text, controls::MsgButtons::Ok,
                     before.isEmpty() ? controls::MsgIcon::Information : controls::MsgIcon::Warning, AppTitle);
    focusField(refusalFocus(refusal));
}

// The steps run in order: the ini is written, the settings go to the host, then the login goes to
// the store. Any refusal other than WriteFailed stops before host or store are touched;
// WriteFailed is logged and the rest goes on.
void Frm_Config::Cmd_Apply_Click()
{
    const ConfigFormValues values = formValues();
    const ConfigStatus written =
        WriteInfoToIni(values, m_services.settings, m_services.tester, QDateTime::currentDateTime(), appPath());
    if (!written && written.kind() != ConfigRefusal::WriteFailed) {
        refuse(written.kind(), written.errorText(), written.error().code);
        return;
    }
    // A Config.ini that cannot be written still lets the settings hold for this run.
    if (!written)
        WriteErrorLog(
            QStringLiteral("Frm_Config\\WriteInfoToIni"),
            QStringLiteral("%1 could not be written: %2").arg(m_services.settings.iniPath(), written.errorText()),
            Err_FileAccess);

    // A hot key held elsewhere is logged and reported with its combination, for example the shift
    // text, "+", and "Q", but does not stop Apply.
    if (applyConfigToHost(m_services.settings, m_services.host) == HotKeyOutcome::Refused) {
        const QString combination = m_combShift->currentText() + QLatin1Char('+') + m_combKey->currentText();
        WriteErrorLog(QStringLiteral("Frm_Config\\Cmd_Apply_Click"),
                      QStringLiteral("The hot key is held by another program: ") + combination, Err_FileAccess);
        controls::msgBox(this,
                         LS(Str::Msg_ErrorOccurs) + QLatin1Char('\n') + LS(Str::Cap_Frm_Config_Lab_hotkey) +
                             QLatin1Char(' ') + combination,
                         controls::MsgButtons::Ok, controls::MsgIcon::Information, AppTitle);
    }

    StartupStore* store = m_services.store;
    if (store && store->isOpen()) {
        // A store refusal stops before accept, so the dialog stays open with the field focused; if
        // the ini also failed, its text is put first in the same box.
        if (const ConfigStatus saved = SaveLogin(values, m_owner, *store); !saved) {
            // A full disk takes neither: one box says both.
            refuse(saved.kind(), saved.errorText(), saved.error().code,
                   written ? QString() : settingsNotSavedText(m_services.settings));
            return;
        }
        // The owner row is reread after saving, and the host is told only when a row exists.
        if (const StartupStoreResult<std::optional<OwnerRow>> owner = store->readOwnerRow(); owner) {
            m_owner = owner.value();
            if (m_owner)
                m_services.host.ownerChanged(m_owner->userName, m_owner->rootIcon);
        }
        // The typed password is removed from the box once it is stored.
        m_txtLogSN->clear();
    }

    // When the ini was written, the "saved" box is shown only if tellUnwritableSettings returns
    // false.
    if (!written) {
        tellSettingsNotSaved(this, m_services.settings);
    } else if (!tellUnwritableSettings(this, m_services.settings)) {
        controls::msgBox(this, LS(Str::Msg_SettingsSaved), controls::MsgButtons::Ok, controls::MsgIcon::Information,
                         AppTitle);
    }
    accept();
}

// Handles only left double clicks on the four filtered labels; other events go on to QDialog.
// Double clicks with another button are swallowed. The cast is sound because the filter is
// installed only on QLabels.
bool Frm_Config::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonDblClick)
        return QDialog::eventFilter(watched, event);
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return true;
    if (watched == m_labList)
        Lab_list_Click();
    else
        chooseColour(static_cast<QLabel*>(watched));
    return true;
}

} // namespace app
