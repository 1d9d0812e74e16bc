/*
 * Turns the results of a library test and of a library claim into texts for the user, in the
 * current interface language, and picks the access the program opens a tested library with. Each
 * text names the file in native separators and adds the reason.
 */
#include "app/core/LibraryNotices.h"

#include "app/core/LanguageStrings.h"

#include <QDir>
#include <QFileInfo>

namespace app {

namespace {

// SQLite's primary result codes that say what is wrong with a file.
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString reason(const QString& path, const store::DataBaseTestResult& tested)
{
    const store::StoreError& error = tested.error;
    // SQLite reads a file of no bytes as an empty database: it is not taken for one of ours, and not made one.
    if (QFileInfo(path).isFile() && QFileInfo(path).size() == 0)
        return LS(Str::Str_LibraryEmpty);
    // A tested kind of DataBase_Article is reported as another program's library before its error
    // is looked at.
    if (tested.kind == store::DataBase_Article)
        return LS(Str::Str_LibraryOfAnotherProgram);
    switch (error.kind) {
    case store::StoreErrorKind::MissingTable:
    case store::StoreErrorKind::MissingColumn: return LS(Str::Str_LibraryLacksTables).arg(error.text);
    case store::StoreErrorKind::Busy: return LS(Str::Str_LibraryInUse).arg(error.text);
    default: break;
    }
    // The low byte is the primary code of an extended one: 267 & 0xff is 11, so it is reported as
    // damaged.
    switch (error.code & 0xff) {
    case kNotADatabase: return LS(Str::Str_LibraryNotDatabase);
    case kCorrupt: return LS(Str::Str_LibraryDamaged).arg(error.text);
    default: return LS(Str::Str_LibraryUnreadable).arg(error.text);
    }
}

} // namespace

LibraryAccess libraryAccess(const store::DataBaseTestResult& tested)
{
    // The first match wins: a newer schema is reported even when the folder or the file is also
    // read-only.
    if (!tested.newerSchema.isEmpty())
        return LibraryAccess::NewerVersion;
    if (!tested.folderWritable)
        return LibraryAccess::FolderReadOnly;
    if (!tested.fileWritable)
        return LibraryAccess::FileReadOnly;
    return LibraryAccess::ReadWrite;
}

QString unusableLibraryText(const QString& path, const store::DataBaseTestResult& tested)
{
    return LS(Str::Msg_LibraryUnusable).arg(shown(path), reason(path, tested));
}

QString readOnlyLibraryNotice(const QString& path, LibraryAccess access, const store::DataBaseTestResult& tested)
{
    switch (access) {
    case LibraryAccess::ReadWrite: break;
    case LibraryAccess::NewerVersion:
        return LS(Str::Msg_LibraryNewer).arg(shown(path), tested.newerSchema.join(QStringLiteral("; ")));
    case LibraryAccess::FolderReadOnly:
        // The folder is named first and the file second.
        return LS(Str::Msg_LibraryFolderReadOnly).arg(shown(QFileInfo(path).absolutePath()), shown(path));
    case LibraryAccess::FileReadOnly: return LS(Str::Msg_LibraryFileReadOnly).arg(shown(path));
    }
    // Reached only for ReadWrite, which has no notice.
    return QString();
}

QString libraryOpenElsewhereText(const QString& path, const ClaimResult& claim)
{
    QString why;
    switch (claim.outcome) {
    case ClaimOutcome::Ours:
    // These outcomes need no message, so the caller gets an empty text.
    case ClaimOutcome::BroughtForward: return QString();
    // Untestable has its own message with the problem in detail; the other three share one message
    // and differ only in the reason.
    case ClaimOutcome::Untestable: return LS(Str::Msg_LibraryClaimUntestable).arg(shown(path), claim.detail);
    case ClaimOutcome::OpenElsewhere: why = LS(Str::Str_HolderNotOnThisAccount); break;
    case ClaimOutcome::NoAnswer: why = LS(Str::Str_HolderNoAnswer); break;
    // For Unreachable, detail holds the socket that the other user listens at.
    case ClaimOutcome::Unreachable: why = LS(Str::Str_HolderUnreachable).arg(claim.detail); break;
    }
    return LS(Str::Msg_LibraryOpenElsewhere).arg(shown(path), why);
}

} // namespace app
