#include "app/core/Helpers.h"

#include "app/core/DataHome.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <algorithm>

namespace app {

namespace {

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString GetAppPath()
{
    const QString home = qEnvironmentVariable("RAVELO_HOME");
    if (!home.isEmpty())
        return withSlash(QDir(home).absolutePath());
    // Never the program's own folder: a build folder is deleted by a clean-up, with whatever it holds.
    const QString perUser = perUserDataFolder();
    QDir().mkpath(perUser);
    return withSlash(perUser);
}

std::optional<QString> GetTempFolder()
{
    const QString temp = GetAppPath() + QStringLiteral("data/temp/");
    if (QFileInfo(temp).isDir())
        return temp;
    QDir().mkpath(GetAppPath() + QStringLiteral("data"));
    if (!QDir().mkdir(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) &&
        !QFileInfo(temp).isDir())
        return std::nullopt;
    return temp;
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
