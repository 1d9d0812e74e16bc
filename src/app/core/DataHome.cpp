/*
 * Moves Config.ini and data/ out of the program folder into a per-user home.
 * moveLibraryFromProgramFolder returns early when the two folders are the same or there is nothing
 * to move. It keeps both libraries apart when the home already holds either item. Otherwise it
 * tries renameAll, which rolls back on failure, and falls back to copyAll, which stages copies
 * before putting them in place. Absolute Path keys in the moved Config.ini are then rewritten to
 * the new folder. settleDataHome runs this at start unless RAVELO_HOME is set, and
 * LibraryMove::notice turns the result into one line for the person.
 */
#include "app/core/DataHome.h"

#include "app/core/ConfigKeys.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace app {

namespace {

const QString kConfig = QStringLiteral("Config.ini");
const QString kData = QStringLiteral("data");

// Absolute and cleaned, so "/opt/r/" and "/opt/r/." both become "/opt/r". That makes the equality
// test and the path-prefix test in repointDatabasePaths reliable.
QString withoutSlash(const QString& folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// The whole tree under `from` as a new `to`; links stay links, files and folders keep their permissions.
bool copyTree(const QString& from, const QString& to, QString* why)
{
    // Checked as a link first, so a link to a folder is recreated as a link and never descended
    // into.
    const QFileInfo info(from);
    bool copied = false;
    if (info.isSymLink())
        copied = QFile::link(info.symLinkTarget(), to);
    else if (info.isDir())
        copied = QDir().mkdir(to, info.permissions());
    else
        copied = QFile::copy(from, to);
    // Stops at the first failure and leaves whatever was already copied; copyAll removes such
    // partial trees.
    if (!copied) {
        *why = QStringLiteral("could not copy %1 to %2").arg(from, to);
        return false;
    }
    if (info.isSymLink() || !info.isDir())
        return true;
    // Hidden and System entries are included so dotfiles are copied too. NoDotAndDotDot keeps the
    // recursion from entering the folder itself or its parent.
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!copyTree(entry.filePath(), to + QLatin1Char('/') + entry.fileName(), why))
            return false;
    }
    return true;
}

// A missing path counts as removed. A dangling link does not exist but is still a link, so it is
// removed.
bool removeTree(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    // A link to a folder loses only the link, never the tree it points to.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// On the first rename that fails, the names already moved are renamed back before false is
// returned.
bool renameAll(const QStringList& names, const QString& from, const QString& to)
{
    QStringList done;
    for (const QString& name : names) {
        if (!QDir().rename(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name)) {
            for (const QString& back : std::as_const(done))
                QDir().rename(to + QLatin1Char('/') + back, from + QLatin1Char('/') + back);
            return false;
        }
        done << name;
    }
    return true;
}

// Copies each item beside its final name first, so that `to` never holds half a library under its real names.
bool copyAll(const QStringList& names, const QString& from, const QString& to, QString* why)
{
    // For example, to "/home/u/.local/share/Ravelo" and name "data" give
    // "/home/u/.local/share/Ravelo/.data.moving".
    const auto staged = [&to](const QString& name) -> QString {
        return to + QStringLiteral("/.") + name + QStringLiteral(".moving");
    };
    const auto dropStaged = [&] {
        for (const QString& name : names)
            removeTree(staged(name));
    };
    // Clears leftovers of an earlier interrupted copy first, since copying onto an existing staged
    // name would fail.
    dropStaged();
    for (const QString& name : names) {
        if (!copyTree(from + QLatin1Char('/') + name, staged(name), why)) {
            dropStaged();
            return false;
        }
    }
    for (const QString& name : names) {
        if (!QDir().rename(staged(name), to + QLatin1Char('/') + name)) {
            *why = QStringLiteral("could not put %1 in place").arg(to + QLatin1Char('/') + name);
            // Every final name is removed, not only those placed in this call; the caller has
            // already checked that `to` held none of them.
            for (const QString& placed : names)
                removeTree(to + QLatin1Char('/') + placed);
            dropStaged();
            return false;
        }
    }
    // The originals are removed only once every item is in place under its real name.
    for (const QString& name : names)
        removeTree(from + QLatin1Char('/') + name);
    return true;
}

// Database paths written out in full into the old folder name the same files in the new one. False where one
// could not be rewritten: the person must then be told where their library went.
bool repointDatabasePaths(const QString& from, const QString& to)
{
    bool written = true;
    const QString config = to + QLatin1Char('/') + kConfig;
    for (const ConfigKeyRule& rule : configKeyTable()) {
        if (rule.type != ConfigType::Path)
            continue;
        const QString section = QLatin1String(rule.section);
        const QString key = QLatin1String(rule.name);
        const auto value = ini::readIniValue(config, section, key);
        // The trailing '/' keeps "/opt/r2/x" from matching a from of "/opt/r". For example,
        // "/opt/r/data/Ravelo.db" becomes to + "/data/Ravelo.db". Relative values such as the
        // default "\data\Ravelo.db" are left as they are.
        if (value && value->startsWith(from + QLatin1Char('/')))
            written = ini::writeIniValue(config, section, key, to + value->mid(from.size())).ok() && written;
    }
    return written;
}

} // namespace

QString perUserDataFolder()
{
    // cleanPath removes a doubled slash, so an XDG_DATA_HOME of "/x/" gives "/x/Ravelo".
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/Ravelo"));
}

QString LibraryMove::notice() const
{
    // Nothing falls through to the empty text.
    switch (outcome) {
    case Outcome::Nothing: break;
    case Outcome::Moved:
        return QStringLiteral("Ravelo moved its settings and library from %1 to %2, where it keeps them from now on.")
                   .arg(from, to) +
               (detail.isEmpty() ? QString() : QLatin1Char(' ') + detail + QLatin1Char('.'));
    case Outcome::KeptApart:
        return QStringLiteral("Ravelo uses the settings and library in %1. The program folder %2 holds others "
                              "(Config.ini, data/), which a clean-up of that folder deletes: import their database "
                              "through the import window, or start with RAVELO_HOME=%2 to use them.")
            .arg(to, from);
    case Outcome::Failed:
        return QStringLiteral("Ravelo could not move its settings and library from %1 to %2 (%3); it uses them where "
                              "they are for this run.")
            .arg(from, to, detail);
    }
    return QString();
}

LibraryMove moveLibraryFromProgramFolder(const QString& programFolder, const QString& home, MoveMethod method)
{
    LibraryMove move;
    move.from = withoutSlash(programFolder);
    move.to = withoutSlash(home);
    // Outcome stays Nothing: the library is already where it belongs.
    if (move.from == move.to)
        return move;
    QStringList present;
    for (const QString& name : {kConfig, kData}) {
        if (QFileInfo::exists(move.from + QLatin1Char('/') + name))
            present << name;
    }
    if (present.isEmpty())
        return move;
    // Either item already in the home means nothing is merged or overwritten.
    for (const QString& name : {kConfig, kData}) {
        if (QFileInfo::exists(move.to + QLatin1Char('/') + name)) {
            move.outcome = LibraryMove::Outcome::KeptApart;
            return move;
        }
    }
    if (!QDir().mkpath(move.to) || !QFileInfo(move.to).isDir()) {
        move.outcome = LibraryMove::Outcome::Failed;
        move.detail = QStringLiteral("could not create %1").arg(move.to);
        return move;
    }
    // With Copy the rename is skipped. A failed rename, for example across file systems, falls
    // back to the copy.
    const bool renamed = method == MoveMethod::RenameOrCopy && renameAll(present, move.from, move.to);
    if (!renamed && !copyAll(present, move.from, move.to, &move.detail)) {
        move.outcome = LibraryMove::Outcome::Failed;
        return move;
    }
    // A path that could not be rewritten still counts as Moved; detail carries the warning into
    // the notice.
    if (!repointDatabasePaths(move.from, move.to))
        move.detail = QStringLiteral("%1/%2 still names files in %3; choose the database in %4/%5 in the settings")
                          .arg(move.to, kConfig, move.from, move.to, kData);
    move.outcome = LibraryMove::Outcome::Moved;
    return move;
}

QString settleDataHome(const QString& programFolder)
{
    // An explicit RAVELO_HOME wins: nothing moves and the notice is empty.
    if (!qEnvironmentVariable("RAVELO_HOME").isEmpty())
        return QString();
    const LibraryMove move = moveLibraryFromProgramFolder(programFolder, perUserDataFolder());
    if (move.outcome == LibraryMove::Outcome::Failed)
        qputenv("RAVELO_HOME", QFile::encodeName(move.from));
    return move.notice();
}

} // namespace app
