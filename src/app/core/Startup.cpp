/*
 * Drives start-up up to the first window and reports the outcome as a StartupPlan; apart from the
 * splash, it shows nothing itself. ClaimingSteps wraps the database steps, so GetConfigInfo's
 * making or testing of the library first claims it through the hooks. RunStartup then reuses that
 * cached claim to decide whether this program may go on. After the claim come, in this order, the
 * splash, the runtime files, the database check, opening the store, restoring icons through
 * ExtractClassIcons and reading the owner row. Each failing step returns the plan with next set to
 * Fatal, keeping what earlier steps filled in.
 */
#include "app/core/Startup.h"

#include "app/core/ConfigInfo.h"
#include "app/core/ErrorLog.h"
#include "app/core/Helpers.h"
#include "app/core/LanguageStrings.h"
#include "app/core/LoginRule.h"
#include "platform/base/FileNames.h"

#include <QDir>
#include <QSaveFile>

#include <optional>

namespace app {

namespace {

// Location under which every icon step writes to the error log.
const QString kIconLocation = QStringLiteral("Main\\ExtractClassIcons");

// A stored name as the log may show it: control characters would break the entry or the terminal.
QString printable(const QString& name)
{
    QString shown;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

// The plan comes in by value and goes back with next and failure set, so what earlier steps filled
// in, such as config and claim, reaches the caller along with the failure.
StartupPlan fatal(StartupPlan plan, qint32 number, const QString& description)
{
    plan.next = StartupNext::Fatal;
    plan.failure = {number, description};
    return plan;
}

// A store error without its own code (zero) is reported as Err_FileAccess.
qint32 storeErrorNumber(const base::Failure<StartupStoreError>& error)
{
    return error.code != 0 ? error.code : Err_FileAccess;
}

// The settings' database steps with the library claimed before it is made or first tested: a library that another
// program has open is not opened here at all.
class ClaimingSteps final : public DatabaseSteps
{
public:
    // Holds both by reference; RunStartup keeps it as a local, so it does not outlive them.
    ClaimingSteps(DatabaseSteps& steps, StartupHooks& hooks)
        : m_steps(steps)
        , m_hooks(hooks)
    {
    }

    DatabaseStepResult NewDataBase(const QString& path) override
    {
        // Two first starts at once: the one that has the library makes it, and this one hands over to it.
        if (!claim(path))
            return DatabaseStepResult::fail(DatabaseStepError::LeftToHolder,
                                            QStringLiteral("another start of the program has it and makes it"));
        // Reached only once the claim is this program's; libraryMade is called only when making
        // succeeded, so the hooks move the claim only onto a file that was made.
        DatabaseStepResult made = m_steps.NewDataBase(path);
        if (made)
            m_hooks.libraryMade(path);
        return made;
    }
    DatabaseStepResult AddDefaultUser(const QString& path) override { return m_steps.AddDefaultUser(path); }
    store::DataBaseTestResult TestDataBase(const QString& path) override
    {
        // Left untested; the start ends once the settings are read.
        if (!claim(path))
            return {};
        return m_steps.TestDataBase(path);
    }

    // False when another program has `path`. Claimed once, unless the path changes.
    bool claim(const QString& path)
    {
        // Claims again only when the path differs from the last one claimed. GetConfigInfo's test
        // of a path and RunStartup's later check of the same path cost one claimLibrary call,
        // while a path changed in between is claimed afresh and replaces the kept result.
        if (!m_claimed || *m_claimed != path) {
            m_result = m_hooks.claimLibrary(path);
            m_claimed = path;
        }
        // Only Ours lets this program go on; any other outcome stays in m_result for the caller to
        // tell apart.
        return m_result.outcome == ClaimOutcome::Ours;
    }
    const ClaimResult& result() const { return m_result; }

private:
    DatabaseSteps& m_steps;
    StartupHooks& m_hooks;
    std::optional<QString> m_claimed;
    ClaimResult m_result;
};

} // namespace

IconExtraction ExtractClassIcons(StartupStore& store, const QString& icoFolder, bool readOnly)
{
    IconExtraction done;
    // Records the failure, logs it under kIconLocation and returns what was done so far, so icons
    // written before a failure stay listed in written.
    const auto stop = [&done](const QString& failure, qint32 number) {
        done.failure = failure;
        WriteErrorLog(kIconLocation, failure, number);
        return done;
    };
    // mkpath also succeeds when the folder exists already.
    if (!QDir().mkpath(icoFolder))
        return stop(QStringLiteral("The icon folder could not be created: ") + icoFolder, Err_FileAccess);

    const StartupStoreResult<QList<StoredIcon>> icons = store.storedIcons();
    if (!icons) {
        // Only a missing column is tolerated; any other read failure stops the step.
        if (icons.kind() != StartupStoreError::MissingColumn)
            return stop(icons.errorText(), storeErrorNumber(icons.error()));
        // A read-only library is not upgraded: the step ends with no icons and no failure.
        if (readOnly)
            return done;
        // An older file: the icons come back from the next start on.
        const StartupStoreStatus upgraded = store.upgradeFileTable();
        done.upgraded = upgraded.ok();
        if (!upgraded)
            return stop(upgraded.errorText(), storeErrorNumber(upgraded.error()));
        return done;
    }

    const QDir folder(icoFolder);
    for (const StoredIcon& icon : icons.value()) {
        // Names that fail isBareFileName are listed in refused and logged, and the loop goes on
        // with the next icon.
        if (!base::isBareFileName(icon.fileName)) {
            done.refused << icon.fileName;
            WriteErrorLog(kIconLocation,
                          QStringLiteral("A stored icon was skipped: its name is not a plain file name: ") +
                              printable(icon.fileName),
                          Err_InvalidArgument);
            continue;
        }
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves any existing icon of that name unchanged; the first such failure ends the
        // loop.
        QSaveFile file(folder.filePath(icon.fileName));
        if (!file.open(QIODevice::WriteOnly) || file.write(icon.contents) != icon.contents.size() || !file.commit())
            return stop(file.fileName() + QStringLiteral(": ") + file.errorString(), Err_FileAccess);
        done.written << icon.fileName;
    }
    return done;
}

StartupPlan RunStartup(ConfigInfo& config, DatabaseSteps& databaseSteps, StartupStore& store, StartupHooks& hooks)
{
    StartupPlan plan;
    // GetConfigInfo gets the claiming wrapper, so a library it makes or tests is claimed first.
    ClaimingSteps steps(databaseSteps, hooks);
    plan.config = GetConfigInfo(steps, config);
    TraceStep(QStringLiteral("GetConfigInfo"));
    LoadLanguage(config.get(config::CurLanguage));
    TraceStep(QStringLiteral("LoadLanguage"));

    plan.libraryPath = config.get(config::DataBaseName);
    // Usually answered from the claim cached during GetConfigInfo; a path that GetConfigInfo never
    // made or tested is claimed here for the first time.
    if (!steps.claim(plan.libraryPath)) {
        plan.claim = steps.result();
        // BroughtForward means the other program came forward, so this start ends quietly; any
        // other refusal becomes OpenElsewhere.
        plan.next =
            plan.claim.outcome == ClaimOutcome::BroughtForward ? StartupNext::HandedOver : StartupNext::OpenElsewhere;
        plan.config.library.reset();
        return plan;
    }

    // The splash comes only after the claim, so a start that hands over shows none.
    hooks.showSplash();

    // Same fallback as storeErrorNumber: a zero code is reported as Err_FileAccess.
    if (const RuntimeFilesStatus written = hooks.writeRuntimeFiles(); !written)
        return fatal(std::move(plan), written.error().code != 0 ? written.error().code : Err_FileAccess,
                     written.errorText());
    TraceStep(QStringLiteral("Load_Runtime_File"));

    if (!config.DataBaseOk()) {
        plan.next = StartupNext::SettingsDialog;
        // The log entry is written only when the settings step left findings for the library; the
        // file itself is not touched.
        if (plan.config.library) {
            const store::StoreError& error = plan.config.library->error;
            WriteErrorLog(QStringLiteral("Main"),
                          plan.libraryPath + QStringLiteral(" is not a usable library and was left as it is: ") +
                              error.text,
                          error.code != 0 ? error.code : Err_FileAccess);
        }
        return plan;
    }

    const QString& path = plan.libraryPath;
    // Without findings, access keeps its ReadWrite default.
    if (plan.config.library)
        plan.access = libraryAccess(*plan.config.library);
    // Any access other than ReadWrite opens the store read-only. The same flag keeps
    // ExtractClassIcons from upgrading the file and turns off the search-text rebuild.
    const bool readOnly = plan.access != LibraryAccess::ReadWrite;
    if (const StartupStoreStatus opened =
            store.open(path, readOnly ? StartupStore::Access::ReadOnly : StartupStore::Access::ReadWrite);
        !opened)
        return fatal(std::move(plan), storeErrorNumber(opened.error()),
                     path + QStringLiteral(": ") + opened.errorText());

    // Icon failures do not end the start: they stay in plan.icons.
    plan.icons = ExtractClassIcons(store, GetIconFolder(), readOnly);

    const StartupStoreResult<std::optional<OwnerRow>> owner = store.readOwnerRow();
    if (!owner)
        return fatal(std::move(plan), storeErrorNumber(owner.error()), owner.errorText());

    const StartupStoreResult<bool> complete = store.searchTextsComplete();
    // A file whose state cannot be read gets the rebuild too: it fills only what is missing. One that must not
    // change gets none.
    plan.rebuildSearchTexts = !readOnly && !complete.valueOr(false);

    plan.next = StartupNext::MainWindow;
    // With no owner row, the main window is shown, and userName and rootIcon stay empty.
    if (!owner.value())
        return plan;
    const OwnerRow& row = *owner.value();
    plan.userName = row.userName;
    plan.rootIcon = row.rootIcon;
    // When LoginRequired holds for the row's temp_add and temp_show, the login dialog comes next,
    // with temp_add as the stored password.
    if (LoginRequired(row.tempAdd, row.tempShow)) {
        plan.next = StartupNext::Login;
        plan.storedPassword = *row.tempAdd;
    }
    return plan;
}

} // namespace app
