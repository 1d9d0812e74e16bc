/*
 * Wraps the dialog provider's file chooser for the program's folder and open-file pickers. Each
 * picker passes through choose, which builds a request and turns an answer holding only empty
 * strings into a cancel. The open pickers convert the caller's filter with pickerFilter, start in
 * the folder kept in QSettings, and store the folder of the first chosen file back.
 * setPickerProgramFolder only changes where OpenFileDialog starts.
 */
#include "controls/Pickers.h"

#include "controls/DialogProvider.h"
#include "controls/FileFilter.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace controls {

namespace {

// Used as both the QSettings organisation and application name, and as the description in
// OpenFileDialog's filter.
const QString kAppTitle = QStringLiteral("Ravelo");

// Empty until setPickerProgramFolder is called; programFolder then falls back to the executable's
// folder.
QString g_programFolder;

QString programFolder()
{
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

// An empty folder stays empty, so callers can still read "" as no choice.
QString withClosingSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The folder part of a path, up to and including its last separator.
QString folderOf(const QString& path)
{
    // Both separators count, and qMax takes whichever is last. "C:\a/b.txt" gives "C:\a/". A bare
    // name gives "".
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString startFolder()
{
    const QString remembered = rememberedFolder();
    return remembered.isEmpty() ? QDir::homePath() : remembered;
}

// selectedFilter is the first entry of the ";;"-separated Qt filter. Empty names are dropped, and
// a list left empty is returned as std::nullopt so every caller treats it as a cancel.
std::optional<QStringList> choose(QWidget* owner, FileDialogMode mode, const QString& title, const QString& folder,
                                  const QString& filter)
{
    FileDialogRequest request;
    request.mode = mode;
    request.title = title;
    request.folder = folder;
    request.filter = filter;
    request.selectedFilter = filter.section(QStringLiteral(";;"), 0, 0);
    std::optional<QStringList> chosen = dialogProvider().chooseFiles(owner, request);
    if (chosen) {
        chosen->removeAll(QString());
        if (chosen->isEmpty())
            return std::nullopt;
    }
    return chosen;
}

} // namespace

// NUL-separated input becomes '|' pairs, and trailing separators are dropped. "Text\0*.txt\0\0"
// becomes "Text|*.txt". An empty or blank filter returns "".
QString pickerFilter(const QString& filter)
{
    QString pairs = filter;
    pairs.replace(QChar(u'\0'), QLatin1Char('|'));
    pairs = pairs.trimmed();
    while (pairs.endsWith(QLatin1Char('|')))
        pairs.chop(1);
    if (pairs.isEmpty())
        return {};
    // A bare pattern names its own files; as a lone description it would stand for every file.
    if (!pairs.contains(QLatin1Char('|')))
        pairs = pairs + QLatin1Char('|') + pairs;
    return toQtFileFilter(pairs);
}

void setPickerProgramFolder(const QString& folder)
{
    g_programFolder = folder;
}

// Trimmed, so a value of only spaces counts as no remembered folder.
QString rememberedFolder()
{
    QSettings settings(kAppTitle, kAppTitle);
    return settings.value(QStringLiteral("OpenPath/Path")).toString().trimmed();
}

void setRememberedFolder(const QString& folder)
{
    QSettings settings(kAppTitle, kAppTitle);
    settings.setValue(QStringLiteral("OpenPath/Path"), folder);
}

QString BrowseForFolder(QWidget* owner, const QString& title)
{
    const std::optional<QStringList> chosen = choose(owner, FileDialogMode::Folder, title, QString(), QString());
    if (!chosen)
        return {};
    return withClosingSlash(chosen->constFirst());
}

QString OpenFileDialog(QWidget* owner, const QString& title)
{
    const QString filter = toQtFileFilter(kAppTitle + QStringLiteral(" (*.*)|*.*"));
    const std::optional<QStringList> chosen = choose(owner, FileDialogMode::OpenAny, title, programFolder(), filter);
    if (!chosen)
        return {};
    return chosen->constFirst();
}

QString OpenFileRemember(QWidget* owner, const QString& title, const QString& filter)
{
    const std::optional<QStringList> chosen =
        choose(owner, FileDialogMode::OpenExisting, title, startFolder(), pickerFilter(filter));
    if (!chosen)
        return {};
    const QString path = chosen->constFirst();
    const QString folder = folderOf(path);
    // A path with no separator leaves the remembered folder as it was.
    if (!folder.isEmpty())
        setRememberedFolder(folder);
    return path;
}

QStringList OpenFilesMulti(QWidget* owner, const QString& title, const QString& filter)
{
    const std::optional<QStringList> chosen =
        choose(owner, FileDialogMode::OpenExistingMany, title, startFolder(), pickerFilter(filter));
    if (!chosen)
        return {};
    // Only the first file's folder is remembered, even if the files come from several folders.
    const QString folder = folderOf(chosen->constFirst());
    if (!folder.isEmpty())
        setRememberedFolder(folder);
    return *chosen;
}

} // namespace controls
