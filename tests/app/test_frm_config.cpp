/*
 * Exercises the settings dialog Frm_Config over a temporary program folder. It covers the controls
 * and captions in both languages, the accessible names, the hot-key and update lists across a
 * language switch, and the path, colour, picture and password controls. It also covers what Apply,
 * Default, Cancel and the upgrade button write, apply and report. Fixture builds the settings with
 * GetConfigInfo, opens the fake startup store unless told not to, and shows the dialog over
 * recording fakes. RecordingHost logs each host call as one text line, so a test can compare the
 * exact sequence. Failure cases make Config.ini unwritable through file modes, a full disk or a
 * folder in its place, then check the message, that the settings hold for the run and that the
 * file is unchanged.
 */
#include "app/Frm_Config.h"
#include "app/core/ConfigInfo.h"
#include "app/core/LanguageStrings.h"
#include "app/core/PasswordHash.h"
#include "app/core/Settings.h"
#include "app/core/SettingsNotice.h"
#include "controls/OskaButton.h"
#include "controls/U_TextBox.h"
#include "platform/download/BuildInfo.h"
#include "platform/ini/IniFile.h"
#include "support/AsUnprivilegedUser.h"
#include "support/FullDisk.h"
#include "support/TempHome.h"
#include "support/app/FakeDatabaseSteps.h"
#include "support/app/FakeStartupStore.h"
#include "support/ui/FakeDialogProvider.h"
#include "support/ui/ScriptedPrompter.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace app;

namespace {

// Returns empty bytes when the file cannot be opened, so a missing file compares equal to an empty
// one.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // Creates the parent folders first, so a file can be placed in a folder that does not exist
    // yet. If the open fails, nothing is written and nothing is reported.
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// Turns each host call into one line of text; for example, setEditorBackColour with #ebe3c7
// becomes "editor #ebe3c7".
class RecordingHost final : public ConfigHost
{
public:
    void setEditorBackColour(const QColor& colour) override { calls << "editor " + colour.name(); }
    void SetTreeBackColour(const QColor& colour) override { calls << "tree " + colour.name(); }
    void setListPic(const QString& fileName) override { calls << "picture " + fileName; }
    void setPageSizeCaption(const QString& caption) override { calls << "page " + caption; }
    HotKeyOutcome registerHotKey(int shiftIndex, int key) override
    {
        calls << QStringLiteral("hotkey %1 %2").arg(shiftIndex).arg(key);
        return hotKey;
    }
    void refillCategoryTree() override { calls << "tree refilled"; }
    // Only the user name is recorded; the second argument is dropped.
    void ownerChanged(const QString& userName, const QString&) override { calls << "owner " + userName; }

    // The answer that registerHotKey returns; a test sets Refused to see how the failure is
    // reported.
    HotKeyOutcome hotKey = HotKeyOutcome::Registered;
    QStringList calls;
};

} // namespace

// Receives the download page the upgrade button opens.
class UrlCatcher final : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

class TestFrmConfig final : public QObject
{
    Q_OBJECT

private:
    // A program folder after a first start, a settings object, the owner row and the dialog over them.
    struct Fixture
    {
        TempHome home;
        ConfigInfo config;
        FakeDatabaseSteps tester;
        FakeStartupStore store;
        RecordingHost host;
        ScriptedPrompter prompter;
        FakeDialogProvider dialogs;
        std::unique_ptr<Frm_Config> dialog;

        // Passing false leaves the store closed, so the dialog sees no database. The store's calls
        // are cleared after opening, so a test sees only the calls the dialog makes.
        explicit Fixture(bool storeOpen = true)
        {
            GetConfigInfo(tester, config);
            if (storeOpen)
                static_cast<void>(store.open(config.get(config::DataBaseName), StartupStore::Access::ReadWrite));
            store.calls.clear();
            dialog = std::make_unique<Frm_Config>(Frm_Config::Services{config, host, tester, &store});
            dialog->show();
        }
        // Looks a control up by object name and warns when it is missing, so a wrong name shows in
        // the log before the null pointer is used.
        template <typename T> T* child(const char* name) const
        {
            T* found = dialog->findChild<T*>(QLatin1String(name));
            if (!found)
                qWarning("no control %s", name);
            return found;
        }
        void click(const char* name) const { QTest::mouseClick(child<controls::OskaButton>(name), Qt::LeftButton); }
        void doubleClick(const char* name) const { QTest::mouseDClick(child<QLabel>(name), Qt::LeftButton); }
        QString ini(const QString& section, const QString& key) const
        {
            // Reads Config.ini from disk on every call, so it shows what was written rather than
            // what the settings object holds.
            return ini::IniFile::load(config.iniPath()).value().value(section, key);
        }
    };

private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadLanguage(QStringLiteral("ENGLISH"))); }
    // Tests may switch the language, so English is restored for the next test.
    void cleanup() { LoadLanguage(QStringLiteral("ENGLISH")); }

    void everyControlIsThereWithItsCaptions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("apply");
        QTest::newRow("English") << "ENGLISH"
                                 << "Setting"
                                 << "Apply";
        QTest::newRow("Chinese") << "GB2312" << QStringLiteral("软件设置") << QStringLiteral("应用");
    }

    void everyControlIsThereWithItsCaptions()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, apply);
        LoadLanguage(language);
        Fixture f;
        QCOMPARE(f.dialog->windowTitle(), title);
        QCOMPARE(f.child<controls::OskaButton>("Cmd_Apply")->Caption(), apply);
        for (const char* name : {"Fra_PageInfo",
                                 "Label1_0",
                                 "Txt_Max_Record",
                                 "Lab_key_qty",
                                 "Txt_KeysNum",
                                 "Fra_database",
                                 "Chk_Path",
                                 "Lab_now_db",
                                 "Txt_NowDataBase",
                                 "Cmd_BrowseDateBase",
                                 "Lab_out_db",
                                 "Txt_ExportName",
                                 "CMD_Bak",
                                 "Fra_all",
                                 "Lab_Col_Frm",
                                 "Txt_Col_Frm",
                                 "Lab_Col_Cont",
                                 "Txt_Col_Cont",
                                 "Lab_list_show",
                                 "Lab_list",
                                 "Lab_Col_List",
                                 "Txt_Col_List",
                                 "Fra_pwd",
                                 "Chk_login",
                                 "Lab_Log_SN",
                                 "Txt_Log_SN",
                                 "Fra_update",
                                 "Lab_update_info",
                                 "Comb_Update",
                                 "Cmd_Update",
                                 "Fra_HotKey",
                                 "Lab_hotkey",
                                 "Comb_Shift",
                                 "Label1_1",
                                 "Comb_Key",
                                 "Cmd_Default",
                                 "Cmd_Apply",
                                 "Cmd_Cancel",
                                 "CmDg"})
            QVERIFY2(f.dialog->findChild<QWidget*>(QLatin1String(name)), name);
        // The update periods come from the string table, the first-run "d" shows daily.
        auto* period = f.child<QComboBox>("Comb_Update");
        QCOMPARE(period->count(), 4);
        QCOMPARE(period->currentText(), LS(Str::Str_UpdateDaily));
        QCOMPARE(f.child<QComboBox>("Comb_Key")->currentText(), QStringLiteral("I"));
        QCOMPARE(f.child<QComboBox>("Comb_Shift")->currentText(), QStringLiteral("Alt"));
        // Nothing is clipped: every control fits inside the dialog.
        for (QWidget* control : f.dialog->findChildren<QWidget*>()) {
            if (!control->isVisible() || control->objectName().isEmpty())
                continue;
            const QRect inDialog(control->mapTo(f.dialog.get(), QPoint(0, 0)), control->size());
            QVERIFY2(f.dialog->rect().contains(inDialog), qPrintable(control->objectName()));
            // A label with text must also be at least as wide as its own minimum size hint, so its
            // text is not cut off.
            if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty())
                QVERIFY2(label->width() >= label->minimumSizeHint().width(), qPrintable(label->objectName()));
        }
    }

    // A reader names each combo box by its label, not by the value it shows, and reads the value as its value; a
    // language switch while the dialog is open renames them.
    void comboBoxesAreNamedByTheirLabels_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("switchTo");
        QTest::addColumn<QStringList>("names"); // Comb_Update, Comb_Shift, Comb_Key
        const QStringList english{"check version", "hotkey:", "hotkey: +"};
        const QStringList chinese{QStringLiteral("自动检查新版本:"), QStringLiteral("热键值:"),
                                  QStringLiteral("热键值: +")};
        QTest::newRow("English") << "ENGLISH" << QString() << english;
        QTest::newRow("Chinese") << "GB2312" << QString() << chinese;
        QTest::newRow("switched to Chinese") << "ENGLISH"
                                             << "GB2312" << chinese;
    }
    void comboBoxesAreNamedByTheirLabels()
    {
        QFETCH(QString, language);
        QFETCH(QString, switchTo);
        QFETCH(QStringList, names);
        LoadLanguage(language);
        Fixture f;
        // For the switch row, the dialog is built in English and the language changes while the
        // dialog is open.
        if (!switchTo.isEmpty())
            LoadLanguage(switchTo);
        const char* combos[] = {"Comb_Update", "Comb_Shift", "Comb_Key"};
        for (int i = 0; i < 3; ++i) {
            auto* combo = f.child<QComboBox>(combos[i]);
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
            QCOMPARE(accessible->role(), QAccessible::ComboBox);
            QCOMPARE(accessible->text(QAccessible::Name), names.at(i));
            // The value is the item the combo box shows, read separately from the name, which
            // comes from the label.
            QCOMPARE(accessible->text(QAccessible::Value), combo->currentText());
        }
    }

    // The hot-key lists speak the interface's language, and a switch keeps what is chosen.
    void hotKeyItemsFollowTheLanguage()
    {
        LoadLanguage(QStringLiteral("GB2312"));
        Fixture f;
        auto* shift = f.child<QComboBox>("Comb_Shift");
        auto* key = f.child<QComboBox>("Comb_Key");
        QCOMPARE(shift->itemText(0), QStringLiteral("无"));
        QCOMPARE(key->itemText(0), QStringLiteral("无"));
        // Ctrl+Alt (index 3) and None are chosen before the switch, so a rebuilt list that reset
        // its selection would show up.
        shift->setCurrentIndex(3);
        key->setCurrentIndex(0);
        f.child<QComboBox>("Comb_Update")->setCurrentIndex(int(UpdatePeriodMonthly));

        LoadLanguage(QStringLiteral("ENGLISH"));
        QStringList shiftItems;
        for (int i = 0; i < shift->count(); ++i)
            shiftItems << shift->itemText(i);
        QCOMPARE(shiftItems, QStringList({"None", "Alt", "Ctrl", "Ctrl+Alt"}));
        QCOMPARE(key->itemText(0), QStringLiteral("None"));
        QCOMPARE(key->itemText(1), QStringLiteral("A"));
        QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Setting"));
        QCOMPARE(shift->currentIndex(), 3);
        QCOMPARE(key->currentIndex(), 0);
        QCOMPARE(f.child<QComboBox>("Comb_Update")->currentText(), LS(Str::Str_UpdateMonthly));
    }

    void passwordStartsEmptyAndEditableOnlyWithLogin()
    {
        Fixture f;
        // Seeds the owner row with a stored hash and login turned on, then builds a second dialog
        // that reads them.
        f.store.owner->tempAdd = QStringLiteral("$argon2id$stored");
        f.store.owner->tempShow = QStringLiteral("1");
        Frm_Config dialog({f.config, f.host, f.tester, &f.store});
        auto* password = dialog.findChild<QLineEdit*>("Txt_Log_SN");
        auto* login = dialog.findChild<QCheckBox*>("Chk_login");
        QVERIFY(login->isChecked());
        // The stored hash is never shown: the box starts empty, and it is editable because login
        // is on.
        QVERIFY(password->text().isEmpty());
        QVERIFY(!password->isReadOnly());
        login->click();
        QVERIFY(password->isReadOnly());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(password->maxLength(), 15);
    }

    void relativePathCheckBox()
    {
        Fixture f;
        auto* path = f.child<QCheckBox>("Chk_Path");
        auto* database = f.child<QLineEdit>("Txt_NowDataBase");
        QVERIFY(path->isChecked());
        // With relative paths on, the database is shown relative to the program folder in
        // backslash form; unchecking shows the full path inside the temporary home.
        QCOMPARE(database->text(), QStringLiteral("\\data\\Ravelo.db"));
        path->click();
        QCOMPARE(database->text(), f.home.filePath("data/Ravelo.db"));
        path->click();
        QCOMPARE(database->text(), QStringLiteral("\\data\\Ravelo.db"));
    }

    void fileButtons_data()
    {
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("shown");
        // Rows cover a file inside the program folder in relative mode, one outside it, absolute
        // mode, and a cancelled chooser that leaves the path as it was.
        QTest::newRow("in the program folder") << true << "data/other.db"
                                               << "\\data\\other.db";
        QTest::newRow("elsewhere keeps its full path") << true << "/srv/library.db"
                                                       << "/srv/library.db";
        // <home> is replaced with the temporary home's path before the comparison.
        QTest::newRow("full paths wanted") << false << "data/other.db"
                                           << "<home>data/other.db";
        QTest::newRow("cancelled") << true << ""
                                   << "\\data\\Ravelo.db";
    }

    void fileButtons()
    {
        QFETCH(bool, relative);
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        Fixture f;
        if (!relative)
            f.child<QCheckBox>("Chk_Path")->click();
        if (chosen.isEmpty())
            f.dialogs.answerFiles(std::nullopt);
        else
            f.dialogs.answerFiles(QStringList{chosen.startsWith('/') ? chosen : f.home.filePath(chosen)});
        f.click("Cmd_BrowseDateBase");
        if (!relative && chosen.isEmpty())
            return;
        shown.replace("<home>", f.home.path());
        QCOMPARE(f.child<QLineEdit>("Txt_NowDataBase")->text(), shown);
        // The chooser was opened with the database title from the string table.
        QCOMPARE(f.dialogs.fileRequests.constLast().title, LS(Str::Dlg_SelectDataBase));
    }

    void colourLabels()
    {
        Fixture f;
        auto colourOf = [&f] { return f.child<QLabel>("Txt_Col_Cont")->palette().color(QPalette::Window); };
        const QColor before = colourOf();
        // A cancelled colour chooser leaves the label's colour alone.
        f.dialogs.answerColor(std::nullopt);
        f.doubleClick("Txt_Col_Cont");
        QCOMPARE(colourOf(), before);
        // The dialog opens at the label's colour.
        QCOMPARE(f.dialogs.initialColors.constLast(), before);
        QVERIFY(before != QColor(Qt::white));
        f.dialogs.answerColor(QColor(Qt::darkCyan));
        f.doubleClick("Txt_Col_Cont");
        QCOMPARE(colourOf(), QColor(Qt::darkCyan));
        // A single click does nothing.
        QTest::mouseClick(f.child<QLabel>("Txt_Col_Cont"), Qt::LeftButton);
        // The count stays at two after the single click, one for each double-click.
        QCOMPARE(f.dialogs.customColors.size(), 2);
    }

    void listPicture()
    {
        Fixture f;
        auto* label = f.child<QLabel>("Lab_list");
        const QString outside = f.home.filePath("pictures/back.jpg");
        // A picture outside data/img, and an older file with the same name inside data/img.
        writeBytes(outside, "new picture");
        writeBytes(f.home.filePath("data/img/back.jpg"), "old picture");
        f.dialogs.answerFiles(QStringList{outside});
        f.doubleClick("Lab_list");
        QCOMPARE(label->text(), QStringLiteral("back.jpg"));
        // Choosing the outside picture copies it into data/img over the same-named file, and the
        // label shows only the file name.
        QCOMPARE(readBytes(f.home.filePath("data/img/back.jpg")), QByteArray("new picture"));
        QCOMPARE(f.dialogs.fileRequests.constLast().title, LS(Str::Dlg_SelectPicture));

        // A picture chosen from data/img itself stays there, whole.
        writeBytes(f.home.filePath("data/img/kept.jpg"), "kept picture");
        f.dialogs.answerFiles(QStringList{f.home.filePath("data/img/kept.jpg")});
        f.doubleClick("Lab_list");
        QCOMPARE(label->text(), QStringLiteral("kept.jpg"));
        QCOMPARE(readBytes(f.home.filePath("data/img/kept.jpg")), QByteArray("kept picture"));

        // Cancelling the chooser keeps the last choice.
        f.dialogs.answerFiles(std::nullopt);
        f.doubleClick("Lab_list");
        QCOMPARE(label->text(), QStringLiteral("kept.jpg"));
    }

    void refusedApplyKeepsTheDialogAndTheFile()
    {
        Fixture f;
        const QByteArray before = readBytes(f.config.iniPath());
        // An empty per-page count makes Apply refuse before anything is saved.
        f.child<controls::U_TextBox>("Txt_Max_Record")->setText(QString());
        f.click("Cmd_Apply");
        QCOMPARE(f.prompter.messages().size(), 1);
        QCOMPARE(f.prompter.messages().at(0).text, LS(Str::Msg_RecordNumberEmpty));
        QCOMPARE(f.prompter.messages().at(0).icon, controls::MsgIcon::Information);
        QCOMPARE(f.prompter.messages().at(0).title, QStringLiteral("Ravelo"));
        QVERIFY(f.dialog->isVisible());
        // Focus returns to the inner editor that is the text box's focus proxy.
        QCOMPARE(f.dialog->focusWidget(), f.child<controls::U_TextBox>("Txt_Max_Record")->focusProxy());
        // Nothing was written to the file, applied to the host or sent to the owner row.
        QCOMPARE(readBytes(f.config.iniPath()), before);
        QVERIFY(f.host.calls.isEmpty());
        QVERIFY(!f.store.calls.contains("updateLogin"));
    }

    void applyWritesAppliesAndCloses()
    {
        Fixture f;
        f.child<controls::U_TextBox>("Txt_Max_Record")->setText("20");
        f.child<QComboBox>("Comb_Shift")->setCurrentIndex(2);
        f.child<QComboBox>("Comb_Key")->setCurrentText("Q");
        f.child<QComboBox>("Comb_Update")->setCurrentIndex(0);
        // Turning login on and typing a password makes Apply store a hash of that password.
        f.child<QCheckBox>("Chk_login")->click();
        QTest::keyClicks(f.child<QLineEdit>("Txt_Log_SN"), "it's me");
        f.click("Cmd_Apply");

        QCOMPARE(f.prompter.messages().size(), 1);
        QCOMPARE(f.prompter.messages().at(0).text, LS(Str::Msg_SettingsSaved));
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(f.ini("Page", "MAX_RECORD"), QStringLiteral("20"));
        QCOMPARE(f.ini("RegKey", "Shift"), QStringLiteral("2"));
        // Key Q is stored as its key code, 81, and update index 0 is written as N.
        QCOMPARE(f.ini("RegKey", "Key"), QStringLiteral("81"));
        QCOMPARE(f.ini("Page", "COB_UPDATE"), QStringLiteral("N"));
        QCOMPARE(f.config.get(config::MaxRecord), 20);
        // The whole ordered list is compared, so a change in the order of the apply steps fails
        // here. The picture entry is empty because no picture was chosen.
        QCOMPARE(f.host.calls, QStringList({"editor #ebe3c7", "tree #ffffff", "picture ", "hotkey 2 81",
                                            "tree refilled", "page Per page 20 Num.", "owner Ravelo"}));
        QCOMPARE(f.store.owner->tempShow, std::optional<QString>("1"));
        // The owner row holds a hash that verifies against the typed text, not the text itself.
        QVERIFY(PasswordHash::verify(f.store.owner->tempAdd.value_or(QString()), "it's me"));
        // The typed password does not stay in the box.
        QVERIFY(f.child<QLineEdit>("Txt_Log_SN")->text().isEmpty());
    }

    void loginWithoutPasswordKeepsTheDialogOpen()
    {
        Fixture f;
        f.child<controls::U_TextBox>("Txt_Max_Record")->setText("30");
        f.child<QCheckBox>("Chk_login")->click();
        f.click("Cmd_Apply");
        QCOMPARE(f.prompter.messages().size(), 1);
        QCOMPARE(f.prompter.messages().at(0).text, LS(Str::Msg_PasswordEmpty));
        QVERIFY(f.dialog->isVisible());
        // Focus moves to the password box so that a password can be typed.
        QCOMPARE(f.dialog->focusWidget(), f.child<QLineEdit>("Txt_Log_SN"));
        // The settings themselves are saved and applied; the owner row is not touched.
        QCOMPARE(f.ini("Page", "MAX_RECORD"), QStringLiteral("30"));
        // The new per-page count reached the host as its caption.
        QVERIFY(f.host.calls.contains("page Per page 30 Num."));
        QVERIFY(!f.store.calls.contains("updateLogin"));
        QVERIFY(!f.store.owner->tempAdd);
    }

    // A Config.ini the user may not write (mode 0444): Apply says so, in the interface's language, and the
    // settings hold for this run; the file stays as it was, and nothing asks to put the defaults back.
    void unwritableSettingsHoldForThisRun_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("readOnly");
        QTest::addColumn<int>("folderMode");
        QTest::newRow("English") << "ENGLISH"
                                 << "read-only" << 0700;
        QTest::newRow("Chinese") << "GB2312" << QStringLiteral("只读") << 0700;
        QTest::newRow("in a read-only folder") << "ENGLISH"
                                               << "read-only" << 0555;
    }

    void unwritableSettingsHoldForThisRun()
    {
        QFETCH(QString, language);
        QFETCH(QString, readOnly);
        QFETCH(int, folderMode);
        LoadLanguage(language);
        Fixture f;
        const QByteArray before = readBytes(f.config.iniPath());
        // The folder is handed to the unprivileged account before its modes change, since file
        // modes do not stop a privileged user.
        QVERIFY(AsUnprivilegedUser::handOver(f.home.path()));
        QVERIFY(::chmod(QFile::encodeName(f.config.iniPath()).constData(), 0444) == 0);
        // A folderMode of 0555 also makes the folder read-only, so no replacement file can be
        // created beside Config.ini.
        QVERIFY(::chmod(QFile::encodeName(f.home.path()).constData(), mode_t(folderMode)) == 0);
        // Yes answers are queued in case anything asks a question; the single message counted
        // below shows that nothing did.
        for (int i = 0; i < 4; ++i)
            f.prompter.answer(controls::MsgAnswer::Yes);
        {
            // Privileges are dropped only inside this scope, and the checks after it run as
            // before.
            AsUnprivilegedUser user;
            if (!user.ok())
                QSKIP("cannot drop privileges to make a file read-only");
            f.child<controls::U_TextBox>("Txt_Max_Record")->setText("30");
            f.click("Cmd_Apply");
        }
        QCOMPARE(f.prompter.messages().size(), 1);
        const QString told = f.prompter.messages().at(0).text;
        // The message names the file and says read-only in the interface's language.
        QVERIFY2(told.contains(readOnly) && told.contains(f.config.iniPath()), qPrintable(told));
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QVERIFY(!f.dialog->isVisible());
        // The value holds in memory and reached the host, even though the file is unchanged.
        QCOMPARE(f.config.get(config::MaxRecord), 30);
        QVERIFY(f.host.calls.contains(QStringLiteral("page ") + pageSizeCaption(30)));
        QCOMPARE(readBytes(f.config.iniPath()), before);

        // Apply is a save the person asked for: it never says the settings were saved when they were not.
        Frm_Config again({f.config, f.host, f.tester, &f.store});
        again.show();
        {
            AsUnprivilegedUser user;
            again.findChild<controls::U_TextBox*>("Txt_Max_Record")->setText("31");
            QTest::mouseClick(again.findChild<controls::OskaButton*>("Cmd_Apply"), Qt::LeftButton);
        }
        QCOMPARE(f.prompter.messages().size(), 2);
        // A second Apply gives the same message again and still updates the value in memory.
        QCOMPARE(f.prompter.messages().at(1).text, told);
        QCOMPARE(f.config.get(config::MaxRecord), 31);
        QCOMPARE(readBytes(f.config.iniPath()), before);
        // The folder is made writable again so that its contents can be removed afterwards.
        QVERIFY(::chmod(QFile::encodeName(f.home.path()).constData(), 0700) == 0);
    }

    // A disk with no room left: each Apply says that Config.ini could not be written and why, in the interface's
    // language, and never that the settings were saved; they hold for the run, the file stays whole as it was, and
    // the error log has the failure.
    void applyOnAFullDiskSaysItFailed_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("full");
        QTest::newRow("English") << "ENGLISH"
                                 << "the disk is full";
        QTest::newRow("Chinese") << "GB2312" << QStringLiteral("磁盘已满");
    }

    void applyOnAFullDiskSaysItFailed()
    {
        QFETCH(QString, language);
        QFETCH(QString, full);
        LoadLanguage(language);
        Fixture f;
        const QString path = f.config.iniPath();
        const QString log = f.home.filePath("data/ErrorLog.log");
        const QByteArray before = readBytes(path);
        FullDisk disk(f.home.path(), 3);
        // The settings and a log of earlier entries on the disk that fills up, the log with room in its last block.
        writeBytes(path, before);
        writeBytes(log, "earlier entries\r\n");
        QVERIFY(disk.fill());
        // On a real file system the reason is the interface's disk-full text; otherwise it is the
        // system's text for EFBIG, a file too large.
        const QString why = disk.isFileSystem() ? full : QString::fromLocal8Bit(std::strerror(EFBIG));

        // Two Applies, each from a fresh dialog, show that the failure is reported every time and
        // that each new value still holds.
        for (const char* perPage : {"30", "31"}) {
            Frm_Config apply({f.config, f.host, f.tester, &f.store});
            apply.show();
            apply.findChild<controls::U_TextBox*>("Txt_Max_Record")->setText(perPage);
            QTest::mouseClick(apply.findChild<controls::OskaButton*>("Cmd_Apply"), Qt::LeftButton);
            const QString told = f.prompter.messages().constLast().text;
            // The exact text is built by unwritableSettingsText, with NoSpace on a file system and
            // WriteFailed otherwise.
            QCOMPARE(told, unwritableSettingsText(
                               path, {disk.isFileSystem() ? ini::IniError::NoSpace : ini::IniError::WriteFailed, why}));
            QVERIFY2(told.contains(why) && told.contains(path), qPrintable(told));
            QCOMPARE(f.config.get(config::MaxRecord), QString::fromLatin1(perPage).toInt());
        }
        // The library on the same disk cannot take the login either: one box says both, in the interface's
        // language, without SQLite's words; the log has them.
        f.store.failUpdate = true;
        f.store.updateFailure = StartupStoreError::NoSpace;
        Frm_Config login({f.config, f.host, f.tester, &f.store});
        login.show();
        login.findChild<QCheckBox*>("Chk_login")->click();
        QTest::keyClicks(login.findChild<QLineEdit*>("Txt_Log_SN"), "it's me");
        QTest::mouseClick(login.findChild<controls::OskaButton*>("Cmd_Apply"), Qt::LeftButton);
        // Three messages: one for each of the two settings Applies, and one that combines the
        // settings failure with the login failure.
        QCOMPARE(f.prompter.messages().size(), 3);
        const QString both = f.prompter.messages().at(2).text;
        QVERIFY2(both.startsWith(f.prompter.messages().at(0).text), qPrintable(both));
        QVERIFY2(both.endsWith(LS(Str::Msg_LoginNotSavedDiskFull)), qPrintable(both));
        QVERIFY2(!both.contains("database or disk is full") && !both.contains(LS(Str::Msg_ErrorNumber)),
                 qPrintable(both));
        // The login was not saved, so this dialog stays open.
        QVERIFY(login.isVisible());

        QCOMPARE(readBytes(path), before);
        if (disk.isFileSystem())
            QCOMPARE(QString::fromUtf8(readBytes(log)).count(path + " could not be written"), 3);
    }

    void refusedHotKeyIsReported()
    {
        Fixture f;
        f.host.hotKey = HotKeyOutcome::Refused;
        f.child<QComboBox>("Comb_Shift")->setCurrentIndex(3);
        f.child<QComboBox>("Comb_Key")->setCurrentText("K");
        f.click("Cmd_Apply");
        // The refusal comes as its own message naming the key combination, before the saved
        // message, because the settings are still saved.
        QCOMPARE(f.prompter.messages().size(), 2);
        QVERIFY(f.prompter.messages().at(0).text.contains("Ctrl+Alt+K"));
        QCOMPARE(f.prompter.messages().at(1).text, LS(Str::Msg_SettingsSaved));
        QVERIFY(readBytes(f.home.filePath("data/ErrorLog.log")).contains("Ctrl+Alt+K"));
    }

    void withoutADatabaseThePasswordFrameIsOff()
    {
        // With no database, the password frame is disabled and Apply makes no call on the store.
        Fixture f(false);
        QVERIFY(!f.child<QGroupBox>("Fra_pwd")->isEnabled());
        f.click("Cmd_Apply");
        QCOMPARE(f.prompter.messages().constLast().text, LS(Str::Msg_SettingsSaved));
        QVERIFY(f.store.calls.isEmpty());
    }

    void defaultsThenCloseChangeNothing()
    {
        Fixture f;
        const QByteArray before = readBytes(f.config.iniPath());
        f.child<controls::U_TextBox>("Txt_Max_Record")->setText("5");
        f.click("Cmd_Default");
        // Default puts back 46 per page, no hot key and daily updates, in the boxes only; Cancel
        // then leaves both the file and the host untouched.
        QCOMPARE(f.child<controls::U_TextBox>("Txt_Max_Record")->Text(), QStringLiteral("46"));
        QCOMPARE(f.child<QComboBox>("Comb_Key")->currentIndex(), 0);
        QCOMPARE(f.child<QComboBox>("Comb_Shift")->currentIndex(), 0);
        QCOMPARE(f.child<QComboBox>("Comb_Update")->currentText(), LS(Str::Str_UpdateDaily));
        f.click("Cmd_Cancel");
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(readBytes(f.config.iniPath()), before);
        QVERIFY(f.host.calls.isEmpty());
    }

    void upgradeOpensTheDownloadPage()
    {
        Fixture f;
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        QDesktopServices::setUrlHandler("http", &catcher, "open");
        // Answering No to the prompt opens nothing.
        f.prompter.answer(controls::MsgAnswer::No);
        f.click("Cmd_Update");
        QVERIFY(catcher.opened.isEmpty());

        // An old last-check date is placed in the settings before the Yes answer.
        f.config.hold(ConfigId::CobUpdateDate, "2001-01-01 00:00:00");
        f.prompter.answer(controls::MsgAnswer::Yes);
        f.click("Cmd_Update");
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
        QCOMPARE(catcher.opened.size(), 1);
        QCOMPARE(catcher.opened.at(0), download::downloadPageUrl(download::updateSite()));
        // The second message, from the second click, is the upgrade confirmation.
        QCOMPARE(f.prompter.messages().at(1).text, LS(Str::Msg_ConfirmUpgrade));
        // The old check date in Config.ini has been replaced.
        QVERIFY(f.ini("Page", "COB_UPDATE_DATE") != "2001-01-01 00:00:00");
        // The program goes on.
        QVERIFY(f.dialog->isVisible());
    }

    // Settings that cannot be written do not keep the download page closed.
    void upgradeOpensThePageThoughTheSettingsCannotBeWritten()
    {
        Fixture f;
        QVERIFY(QFile::remove(f.config.iniPath()));
        QVERIFY(QDir().mkdir(f.config.iniPath())); // nothing can be written there, whoever runs the test
        f.config.hold(ConfigId::CobUpdateDate, "2001-01-01 00:00:00");
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        QDesktopServices::setUrlHandler("http", &catcher, "open");
        f.prompter.answer(controls::MsgAnswer::Yes);
        f.click("Cmd_Update");
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
        QCOMPARE(catcher.opened.size(), 1);
        // Only one message appears: the failed write of the date does not add a second box.
        QCOMPARE(f.prompter.messages().size(), 1);
        // The check's date holds for the run.
        QVERIFY(f.config.get(config::CobUpdateDate).value_or(QDateTime()).date().year() > 2001);
    }
};

QTEST_MAIN(TestFrmConfig)
#include "test_frm_config.moc"
