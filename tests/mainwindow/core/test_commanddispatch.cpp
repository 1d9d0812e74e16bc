/*
 * Checks the command table that maps key strings from three surfaces (the ribbon, the quick access
 * bar and the toolbar) onto commands. The table runs a command only when its state is on, it has a
 * handler and no refusal stops it. A Recorder binds every command to a handler that logs it, so
 * each test compares the log against the one command a key should run, or against an empty log.
 * Further tests cover the reverse mapping from a command to the id each surface uses for its
 * switched state, and a refusal that stops the commands that change the library.
 */
#include "mainwindow/core/CommandTable.h"

#include <QTest>

using namespace mainwindow;

namespace {

// Every command bound to a handler that records it.
struct Recorder
{
    // Declared before table, so the states are built before the table that is constructed from
    // them.
    CommandStates states;
    CommandTable table{states};
    QList<Command> ran;

    Recorder()
    {
        // Binds every value from 0 to CommandCount - 1, so any command run through the table
        // leaves its own value in ran.
        for (int i = 0; i < CommandCount; ++i)
            table.bind(Command(i), [this, i] { ran << Command(i); });
    }
};

void addRow(const char* key, Command command)
{
    // The key doubles as the row's name; the command is stored as an int so it fits a plain QTest
    // column.
    QTest::newRow(key) << QString::fromLatin1(key) << int(command);
}

} // namespace

class TestCommandDispatch final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ribbonIds_data();
    void ribbonIds();
    void quickAccessIds_data();
    void quickAccessIds();
    void toolbarKeys_data();
    void toolbarKeys();
    void keysAreComparedExactly_data();
    void keysAreComparedExactly();
    void stateIdsOfTheSwitchedCommands();
    void disabledOrUnboundCommandsRunNothing();
    void refusedChangesRunNothingOnAnySurface();
};

void TestCommandDispatch::ribbonIds_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("command");
    using C = Command;
    addRow("Mnu_New", C::New);
    addRow("Mnu_Save", C::Save);
    addRow("Mnu_SaveAs", C::SaveAs);
    addRow("Mnu_Export_Htm", C::ExportHtm);
    addRow("Mnu_Export_Mht", C::ExportMht);
    addRow("Mnu_Export_Doc", C::ExportDoc);
    addRow("Mnu_Export_Chm", C::ExportChm);
    addRow("Mnu_Export_Exe", C::ExportExe);
    addRow("Mnu_Delete", C::Delete);
    addRow("mnuFilePageSetup", C::PageSetup);
    addRow("mnuFilePrintSetup", C::PrintSetup);
    addRow("Mnu_Print", C::Print);
    addRow("Mnu_S_Find", C::QuickFind);
    addRow("Mnu_Exit", C::Exit);
    addRow("Mnu_Node_Root", C::NodeRoot);
    addRow("Mnu_Node_BigAdd", C::NodeBigAdd);
    addRow("Mnu_Node_BigMod", C::NodeBigMod);
    addRow("Mnu_Node_BigDel", C::NodeBigDel);
    addRow("Mnu_Node_SmallAdd", C::NodeSmallAdd);
    addRow("Mnu_Node_SmallMod", C::NodeSmallMod);
    addRow("Mnu_Node_SmallDel", C::NodeSmallDel);
    addRow("Mnu_Node_Modify", C::NodeModify);
    addRow("RenIcon", C::IconManager);
    addRow("Mnu_Attach", C::AttachmentManager);
    // Both spellings reach the same command, while other changes of letter case miss, as
    // keysAreComparedExactly shows.
    addRow("Mnu_attach", C::AttachmentManager);
    addRow("mnuIni", C::EditClear);
    addRow("mnuImport", C::EditImport);
    addRow("mnu_InsertPicture", C::InsertPicture);
    addRow("mnuCopy", C::Copy);
    addRow("mnuPaste", C::Paste);
    addRow("mnuCut", C::Cut);
    addRow("mnuUndo", C::Undo);
    addRow("mnuSelectAll", C::SelectAll);
    addRow("mnuClearClipboard", C::ClearClipboard);
    addRow("mnuGoto", C::GoTo);
    addRow("mnuSearchReplace", C::SearchReplace);
    addRow("mnuCommTool", C::CommandToolbar);
    addRow("mnuLeftTool", C::LeftPane);
    addRow("mnuFile", C::AttachmentFrame);
    addRow("Mnu_HRuler", C::HRuler);
    addRow("Mnu_VRuler", C::VRuler);
    addRow("mnuViewMode0", C::ViewNormal);
    addRow("mnuViewMode1", C::ViewWriting);
    addRow("mnuViewMode2", C::ViewWysiwyg);
    addRow("Mnu_D_AddIn", C::ImportData);
    addRow("Mnu_D_AddOut", C::ExportData);
    addRow("mnu_clean_data", C::CleanData);
    addRow("mnuComp", C::CompactData);
    addRow("Mnu_CopyScreen", C::CopyScreen);
    addRow("Mnu_MouseDraw", C::MouseDraw);
    addRow("Mnu_Count", C::WordCount);
    addRow("Mnu_S_Tool0", C::OnTopOption);
    addRow("Mnu_S_Tool1", C::Transparency);
    addRow("Mnu_S_Tool2", C::LineWrap);
    addRow("Mnu_S_Tool3", C::ReadOnly);
    addRow("Mnu_S_Config", C::Settings);
    addRow("Mnu_OnTop", C::OnTop);
    addRow("Mnu_D_Update", C::Update);
    addRow("mnLanguage0", C::RibbonChinese);
    addRow("mnLanguage1", C::RibbonEnglish);
    addRow("Style_Black", C::StyleBlack);
    addRow("Style_Blue", C::StyleBlue);
    addRow("Style_Silver", C::StyleSilver);
    addRow("Classic", C::Classic);
    addRow("m_help", C::Help);
    addRow("Mnu_idea", C::WebSite);
    addRow("Mnu_H_Spland", C::Welcome);
    addRow("Mnu_H_About", C::About);
}

void TestCommandDispatch::ribbonIds()
{
    QFETCH(QString, key);
    QFETCH(int, command);
    Recorder recorder;
    // The Recorder's states never pass through initial(), yet every row's command runs, so each of
    // these commands is on in a fresh CommandStates.
    QVERIFY(recorder.table.runKey(ribbonDispatchTable(), key));
    // Exactly one handler runs per key: the log holds the row's command and nothing else.
    QCOMPARE(recorder.ran, QList<Command>{Command(command)});
}

void TestCommandDispatch::quickAccessIds_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("command");
    using C = Command;
    addRow("AddCode", C::New);
    addRow("SaveCode", C::Save);
    addRow("SaveAs", C::SaveAs);
    addRow("PriCode", C::Print);
    addRow("DelCode", C::Delete);
    addRow("Find", C::QuickFind);
    addRow("RenFile", C::AttachmentManager);
    addRow("RenConf", C::Settings);
}

void TestCommandDispatch::quickAccessIds()
{
    QFETCH(QString, key);
    QFETCH(int, command);
    Recorder recorder;
    QVERIFY(recorder.table.runKey(quickAccessDispatchTable(), key));
    QCOMPARE(recorder.ran, QList<Command>{Command(command)});
}

void TestCommandDispatch::toolbarKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("command");
    using C = Command;
    addRow("AddCode", C::New);
    addRow("SaveCode", C::Save);
    addRow("SaveAs", C::SaveAs);
    addRow("PriCode", C::Print);
    addRow("DelCode", C::Delete);
    addRow("Find", C::QuickFind);
    addRow("RenFile", C::AttachmentManager);
    // The toolbar's settings key keeps an always-on-top window on top; the others take it out first.
    addRow("RenConf", C::SettingsKeepTop);
    addRow("RenHelp", C::Help);
    addRow("oska", C::WebSite);
}

void TestCommandDispatch::toolbarKeys()
{
    QFETCH(QString, key);
    QFETCH(int, command);
    Recorder recorder;
    QVERIFY(recorder.table.runKey(toolbarDispatchTable(), key));
    QCOMPARE(recorder.ran, QList<Command>{Command(command)});
}

void TestCommandDispatch::keysAreComparedExactly_data()
{
    QTest::addColumn<int>("surface");
    QTest::addColumn<QString>("key");
    QTest::newRow("ribbon mnu_new") << 0 << QStringLiteral("mnu_new");
    QTest::newRow("ribbon Mnu_Node_root") << 0 << QStringLiteral("Mnu_Node_root");
    QTest::newRow("ribbon style_black") << 0 << QStringLiteral("style_black");
    QTest::newRow("ribbon mnuViewMode_0") << 0 << QStringLiteral("mnuViewMode_0");
    QTest::newRow("ribbon trailing blank") << 0 << QStringLiteral("Mnu_New ");
    QTest::newRow("ribbon empty") << 0 << QString();
    QTest::newRow("ribbon toolbar key") << 0 << QStringLiteral("AddCode");
    QTest::newRow("quick access addcode") << 1 << QStringLiteral("addcode");
    QTest::newRow("quick access RenHelp") << 1 << QStringLiteral("RenHelp");
    QTest::newRow("quick access menu name") << 1 << QStringLiteral("Mnu_New");
    QTest::newRow("toolbar OSKA") << 2 << QStringLiteral("OSKA");
    QTest::newRow("toolbar popup key") << 2 << QStringLiteral("AddClass");
}

void TestCommandDispatch::keysAreComparedExactly()
{
    QFETCH(int, surface);
    QFETCH(QString, key);
    // The surface column indexes this array: 0 is the ribbon, 1 the quick access bar, 2 the
    // toolbar.
    const QList<DispatchEntry>* tables[] = {&ribbonDispatchTable(), &quickAccessDispatchTable(),
                                            &toolbarDispatchTable()};
    Recorder recorder;
    // runKey returns false when no entry matches the key exactly. Letter case, a trailing blank,
    // an empty key and another surface's key all miss.
    QVERIFY(!recorder.table.runKey(*tables[surface], key));
    QVERIFY(recorder.ran.isEmpty());
}

void TestCommandDispatch::stateIdsOfTheSwitchedCommands()
{
    QCOMPARE(ribbonStateId(Command::New), QStringLiteral("Mnu_New"));
    QCOMPARE(ribbonStateId(Command::NodeRoot), QStringLiteral("Mnu_Node_Root"));
    // ExportMenu has a ribbon state id, though no ribbon key in ribbonIds_data runs it.
    QCOMPARE(ribbonStateId(Command::ExportMenu), QStringLiteral("Mnu_Export"));
    // Of the two ribbon spellings that run AttachmentManager, the state id is the capitalized one.
    QCOMPARE(ribbonStateId(Command::AttachmentManager), QStringLiteral("Mnu_Attach"));
    QCOMPARE(quickAccessStateId(Command::Delete), QStringLiteral("DelCode"));
    // An empty string means the surface has no switched state for that command. The toolbar's
    // settings key runs SettingsKeepTop, so Settings has none there.
    QCOMPARE(quickAccessStateId(Command::NodeBigAdd), QString());
    QCOMPARE(toolbarStateKey(Command::Print), QStringLiteral("PriCode"));
    QCOMPARE(toolbarStateKey(Command::Settings), QString());
}

void TestCommandDispatch::disabledOrUnboundCommandsRunNothing()
{
    Recorder recorder;
    // Switching the state off is enough: isEnabled follows the states the table was built with,
    // and then both surfaces' keys for Save return false.
    recorder.states.set(Command::Save, false);
    QVERIFY(!recorder.table.isEnabled(Command::Save));
    QVERIFY(!recorder.table.runKey(ribbonDispatchTable(), QStringLiteral("Mnu_Save")));
    QVERIFY(!recorder.table.runKey(quickAccessDispatchTable(), QStringLiteral("SaveCode")));

    // With its handler removed, the command counts as disabled even though its state was never
    // switched off.
    recorder.table.unbind(Command::ExportHtm);
    QVERIFY(!recorder.table.isEnabled(Command::ExportHtm));
    QVERIFY(!recorder.table.run(Command::ExportHtm));
    // Neither the disabled keys nor the unbound command reached a handler.
    QVERIFY(recorder.ran.isEmpty());

    QVERIFY(recorder.table.run(MainMenuCommand));
    // run(MainMenuCommand) ends in the handler that logs WebSite.
    QCOMPARE(recorder.ran, QList<Command>{Command::WebSite});
}

// A library open to be read only: every surface's way to a change meets the same refusal, and the rest runs.
void TestCommandDispatch::refusedChangesRunNothingOnAnySurface()
{
    Recorder recorder;
    QList<Command> refused;
    // The refusal is asked about each command before its handler runs. Returning true stops the
    // handler; returning false lets it run.
    recorder.table.setRefusal([&refused](Command command) {
        if (!changesTheLibrary(command))
            return false;
        refused << command;
        return true;
    });

    // A refused command still counts as handled: runKey and run return true, yet the handler is
    // skipped.
    QVERIFY(recorder.table.runKey(ribbonDispatchTable(), QStringLiteral("Mnu_Save")));
    QVERIFY(recorder.table.runKey(quickAccessDispatchTable(), QStringLiteral("SaveCode")));
    QVERIFY(recorder.table.run(Command::NodeSmallDel));
    QVERIFY(recorder.table.run(Command::ImportData));
    QVERIFY(recorder.table.run(Command::SaveAs));
    QVERIFY(recorder.table.run(Command::ExportData));
    QVERIFY(recorder.table.run(Command::Print));

    // Save appears twice because the ribbon key and the quick access key each reach the refusal.
    // SaveAs, ExportData and Print do not change the library, so they reach their handlers.
    QCOMPARE(refused, QList<Command>({Command::Save, Command::Save, Command::NodeSmallDel, Command::ImportData}));
    QCOMPARE(recorder.ran, QList<Command>({Command::SaveAs, Command::ExportData, Command::Print}));
}

QTEST_APPLESS_MAIN(TestCommandDispatch)
#include "test_commanddispatch.moc"
