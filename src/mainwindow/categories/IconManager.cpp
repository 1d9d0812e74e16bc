/*
 * Keeps the icon folder, the root icon's name and the library together. `loadIcons` first calls
 * `ensureIcons`, which restores the default icons when needed, then decodes every file into a
 * name-to-`QIcon` hash. Both `Class_Icon` and `Show_Icon` go through it, so every fill checks the
 * folder again. `add` and `remove` change the folder and emit `iconsChanged` on success, and
 * `remove` also deletes the stored row. `mirror` copies the bytes of each readable file into the
 * store.
 */
#include "mainwindow/categories/IconManager.h"

#include "app/DefaultIcons.h"
#include "app/core/ErrorLog.h"
#include "mainwindow/browse/CategoryTreeView.h"
#include "platform/pictures/PictureFile.h"
#include "platform/pictures/PictureLimits.h"
#include "store/Icons.h"
#include "store/Library.h"

#include <QDateTime>
#include <QFile>
#include <QListWidget>
#include <QPixmap>

namespace mainwindow {

IconManager::IconManager(store::Library& library, const QString& iconFolder, const QString& rootIcon, QObject* parent)
    : QObject(parent)
    , m_library(library)
    , m_folder(iconFolder)
    , m_rootIcon(rootIcon)
{
}

// The defaults are written when the folder has no files at all or lacks the root's icon. Failures
// are logged and never stop the program.
void IconManager::ensureIcons(const QString& location)
{
    if (!m_folder.fileNames().isEmpty() && m_folder.contains(m_rootIcon))
        return;
    // Losing the icons must not end the program with the user's work in it: start again from ours.
    auto written = app::WriteDefaultIcons(m_folder.path());
    if (!written)
        app::WriteErrorLog(location, written.errorText(), app::Err_FileAccess);
    // This is checked again after writing, so a root icon that is still missing is logged and the
    // work goes on without it.
    if (!m_folder.contains(m_rootIcon))
        app::WriteErrorLog(location,
                           QStringLiteral("The root icon %1 is missing from %2").arg(m_rootIcon, m_folder.path()),
                           app::Err_FileAccess);
}

QHash<QString, QIcon> IconManager::loadIcons(const QString& location)
{
    ensureIcons(location);
    QStringList unreadable;
    const QList<IconPicture> pictures = m_folder.loadPictures(&unreadable);
    // Unreadable files are only logged; they stay in the folder.
    for (const QString& name : unreadable)
        app::WriteErrorLog(location, QStringLiteral("Not a picture, skipped: %1").arg(m_folder.path() + name), 481);
    QHash<QString, QIcon> icons;
    for (const IconPicture& picture : pictures)
        icons.insert(picture.fileName, QIcon(QPixmap::fromImage(picture.image)));
    return icons;
}

void IconManager::Class_Icon(CategoryTreeView& tree)
{
    tree.setIcons(loadIcons(QStringLiteral("Frm_Main\\Class_Icon")));
}

void IconManager::Show_Icon(QListWidget& list)
{
    const QHash<QString, QIcon> icons = loadIcons(QStringLiteral("Frm_Main\\Show_Icon"));
    list.clear();
    list.setViewMode(QListView::ListMode);
    list.setFlow(QListView::LeftToRight);
    list.setWrapping(true);
    list.setIconSize(QSize(16, 16));
    list.setResizeMode(QListView::Adjust);
    // Items follow the folder's file order, not the hash's order. Names that did not decode get no
    // item.
    for (const QString& name : m_folder.fileNames()) {
        if (icons.contains(name))
            list.addItem(new QListWidgetItem(icons.value(name), name));
    }
}

QIcon IconManager::icon(const QString& name) const
{
    const QString path = m_folder.filePath(name);
    // Read within the limits of an icon, as the folder's icons are.
    if (path.isEmpty())
        return {};
    const pictures::Decoded image = pictures::PictureFile::decode(path, pictures::limits::MaxIconBytes);
    // A failed or null decode gives an empty `QIcon`, the same as an unknown name.
    return image && !image->isNull() ? QIcon(QPixmap::fromImage(*image)) : QIcon();
}

bool IconManager::icon_use(const QString& name)
{
    auto used = store::IconInUse(m_library, name);
    // When the store cannot answer, the icon counts as in use, so `remove` refuses it. An error
    // code of 0 is replaced by `Err_InvalidArgument`.
    if (!used) {
        app::WriteErrorLog(QStringLiteral("Frm_icon\\icon_use"), used.errorText(),
                           used.error().code ? used.error().code : app::Err_InvalidArgument);
        return true;
    }
    return used.value();
}

IconManager::AddOutcome IconManager::add(const QString& source, QString* name)
{
    // `iconsChanged` is emitted only on `Added`. `BadName` and `CopyFailed` are both logged as a
    // failed copy and return `Failed`.
    switch (m_folder.add(source, name)) {
    case IconFolder::AddOutcome::Added: Q_EMIT iconsChanged(); return AddOutcome::Added;
    case IconFolder::AddOutcome::NotAPicture:
        app::WriteErrorLog(QStringLiteral("Frm_icon\\Cmd_Add_Click"), QStringLiteral("Not a picture: %1").arg(source),
                           481);
        return AddOutcome::NotAPicture;
    case IconFolder::AddOutcome::BadName:
    case IconFolder::AddOutcome::CopyFailed: break;
    }
    app::WriteErrorLog(QStringLiteral("Frm_icon\\Cmd_Add_Click"), QStringLiteral("Cannot copy %1").arg(source),
                       app::Err_FileAccess);
    return AddOutcome::Failed;
}

IconManager::DeleteOutcome IconManager::remove(const QString& name)
{
    // The checks run in order: missing, then the root's icon or in use. Then the stored row is
    // removed before the file. If the file then cannot be deleted, that is logged and `Failed` is
    // returned, with the row already gone.
    if (!m_folder.contains(name))
        return DeleteOutcome::Missing;
    if (name == m_rootIcon || icon_use(name))
        return DeleteOutcome::InUse;
    if (auto removed = store::RemoveIconRow(m_library, name); !removed) {
        app::WriteErrorLog(QStringLiteral("Frm_icon\\Cmd_Del_Click"), removed.errorText(),
                           removed.error().code ? removed.error().code : app::Err_InvalidArgument);
        return DeleteOutcome::Failed;
    }
    if (!m_folder.remove(name)) {
        app::WriteErrorLog(QStringLiteral("Frm_icon\\Cmd_Del_Click"), QStringLiteral("Cannot delete %1").arg(name),
                           app::Err_FileAccess);
        return DeleteOutcome::Failed;
    }
    Q_EMIT iconsChanged();
    return DeleteOutcome::Deleted;
}

bool IconManager::mirror()
{
    // Nothing can have changed: the icon manager is refused in such a library, and it takes nothing in.
    if (m_library.isReadOnly())
        return true;
    QList<store::IconFile> files;
    for (const QString& name : m_folder.fileNames()) {
        QFile file(m_folder.path() + name);
        // A file that cannot be opened is logged and left out, and the others are still mirrored.
        if (!file.open(QIODevice::ReadOnly)) {
            app::WriteErrorLog(QStringLiteral("Frm_icon\\Form_Unload"), QStringLiteral("Cannot read %1").arg(name),
                               app::Err_FileAccess);
            continue;
        }
        // Each entry carries the file name, the whole content and the full path.
        files.append({name, file.readAll(), m_folder.path() + name});
    }
    auto mirrored = store::MirrorIcons(m_library, files, QDateTime::currentDateTime());
    if (!mirrored) {
        app::WriteErrorLog(QStringLiteral("Frm_icon\\Form_Unload"), mirrored.errorText(),
                           mirrored.error().code ? mirrored.error().code : app::Err_InvalidArgument);
        // `false` comes only from the store's mirror call; unreadable files alone still give
        // `true`.
        return false;
    }
    return true;
}

} // namespace mainwindow
