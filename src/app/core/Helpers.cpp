#include "app/core/Helpers.h"

#include "app/core/DataHome.h"
#include "store/sqlite/FileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMutex>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace app {

namespace {

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A folder that is there to be written, or the nearest one above it that is, where it is missing.
bool mayWriteOrMake(const QString& folder)
{
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return false;
        path = parent;
    }
    return QFileInfo(path).isDir() && store::mayWrite(path);
}

// The private folder in the system's temporary folder that stands in for the data root's working folders, one
// for each data root; removed when the program ends. Empty when it cannot be made.
QString scratchRoot()
{
    static QMutex guard;
    static QString madeFor;
    static std::unique_ptr<QTemporaryDir> scratch;
    const QMutexLocker locked(&guard);
    const QString root = GetAppPath();
    if (!scratch || !scratch->isValid() || madeFor != root) {
        scratch = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("ravelo-XXXXXX")));
        madeFor = root;
    }
    return scratch->isValid() ? withSlash(scratch->path()) : QString();
}

} // namespace

QString GetAppPath()
{
    const QString home = qEnvironmentVariable("RAVELO_HOME");
    // Never the program's own folder: a build folder is deleted by a clean-up, with whatever it holds.
    const QString folder = home.isEmpty() ? perUserDataFolder() : QDir(home).absolutePath();
    // Made when missing, RAVELO_HOME's too: the first start writes its settings into it.
    QDir().mkpath(folder);
    return withSlash(folder);
}

QString GetWorkingFolder(const QString& relative)
{
    const QString folder = GetAppPath() + relative + QLatin1Char('/');
    if (mayWriteOrMake(folder))
        return folder;
    const QString scratch = scratchRoot();
    if (scratch.isEmpty() || !QDir().mkpath(scratch + relative))
        return folder;
    return scratch + relative + QLatin1Char('/');
}

std::optional<QString> GetTempFolder()
{
    const QString temp = GetWorkingFolder(QStringLiteral("data/temp"));
    if (QFileInfo(temp).isDir())
        return temp;
    QDir().mkpath(QFileInfo(QDir::cleanPath(temp)).absolutePath());
    if (!QDir().mkdir(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) &&
        !QFileInfo(temp).isDir())
        return std::nullopt;
    return temp;
}

QString GetIconFolder()
{
    const QString relative = QStringLiteral("data/ico");
    const QString folder = GetWorkingFolder(relative);
    const QString own = GetAppPath() + relative + QLatin1Char('/');
    if (folder == own)
        return folder;
    const QDir icons(own);
    for (const QString& name : icons.entryList({QStringLiteral("*.ico")}, QDir::Files)) {
        if (!QFileInfo::exists(folder + name))
            QFile::copy(icons.filePath(name), folder + name);
    }
    return folder;
}

bool EnsureDataFolders()
{
    const QString root = GetAppPath();
    bool ok = true;
    for (const char* folder : {"data", "data/ico", "data/img"})
        ok = QDir().mkpath(root + QLatin1String(folder)) && ok;
    return ok;
}

QString GetShortName(const QString& path)
{
    if (path.trimmed().isEmpty() || !QFileInfo::exists(path))
        return {};
    return path.trimmed();
}

QString TextBetween(const QString& text, const QString& open, const QString& close, int start)
{
    const qsizetype opened = text.indexOf(open, std::max(start, 1) - 1);
    if (opened < 0)
        return {};
    const qsizetype from = opened + open.size();
    const qsizetype closed = text.indexOf(close, from);
    if (closed < 0)
        return {};
    return text.mid(from, closed - from);
}

void TraceStep(const QString&) {}

FontLists LoadFonts()
{
    FontLists lists;
    lists.names = QFontDatabase::families();
    std::sort(lists.names.begin(), lists.names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    lists.names.removeDuplicates();
    for (int size = 5; size <= 72; ++size)
        lists.sizes.append(QString::number(size));
    return lists;
}

} // namespace app
