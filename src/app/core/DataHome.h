#pragma once

#include <QString>

namespace app {

// The folder the program keeps its settings (Config.ini) and its library, log and pictures (data/) in, when
// RAVELO_HOME does not name another: $XDG_DATA_HOME/Ravelo, else $HOME/.local/share/Ravelo. An
// XDG_DATA_HOME that is not an absolute path counts as unset. No trailing '/'.
QString perUserDataFolder();

// Builds of the program used to keep Config.ini and data/ in the program's own folder when it was writable,
// so a build folder may still hold a person's library, where a clean-up would delete it.
struct LibraryMove
{
    enum class Outcome {
        Nothing,   // the program folder holds neither Config.ini nor data/
        Moved,     // both are in `to` now, and nothing of them is left in `from`
        KeptApart, // `to` has a library of its own: both stay where they are, `to` is used
        Failed,    // nothing moved; `from` is as it was and `detail` says why
    };
    Outcome outcome = Outcome::Nothing;
    QString from;
    QString to;
    QString detail;

    // One line for the person, in English (it is written before the settings name a language); empty for
    // Nothing.
    QString notice() const;
};

enum class MoveMethod {
    RenameOrCopy, // a rename where both folders share a file system, else a copy that is removed once whole
    Copy,         // always the copy: how a move to another file system goes
};

// Moves Config.ini and data/ from `programFolder` into `home` when `home` holds neither. A database path in
// Config.ini that names a file inside `programFolder` is changed to the same file inside `home`.
LibraryMove moveLibraryFromProgramFolder(const QString& programFolder, const QString& home,
                                         MoveMethod method = MoveMethod::RenameOrCopy);

// At start, before anything reads the program folder: when RAVELO_HOME is not set, moves what the program's
// own folder holds into the per-user folder. When that fails, RAVELO_HOME is set to the program's folder
// for this run, so that the library there is used rather than a new empty one. Returns the notice.
QString settleDataHome(const QString& programFolder);

} // namespace app
