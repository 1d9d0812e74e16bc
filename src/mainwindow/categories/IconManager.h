#pragma once

#include "mainwindow/categories/core/IconFolder.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QStringList>

class QListWidget;

namespace store {
class Library;
}

namespace mainwindow {

class CategoryTreeView;

// The category icons of data/ico/: the pictures for the tree (`Class_Icon`) and for the icon lists of the
// dialogs (`Show_Icon`), adding and deleting icons, and mirroring the folder into the database.
//
// A file that is not a picture is skipped and logged, never deleted: it is the user's. A folder without
// icons, or without the root's icon, gets the default icons written again and the work goes on.
class IconManager final : public QObject
{
    Q_OBJECT

public:
    IconManager(store::Library& library, const QString& iconFolder, const QString& rootIcon, QObject* parent = nullptr);

    const IconFolder& folder() const { return m_folder; }
    const QString& rootIcon() const { return m_rootIcon; }
    void setRootIcon(const QString& rootIcon) { m_rootIcon = rootIcon; }

    // `Class_Icon`: every icon into the tree's pictures.
    void Class_Icon(CategoryTreeView& tree);
    // `Show_Icon`: every icon into `list`, one item per file, its text the file name.
    void Show_Icon(QListWidget& list);
    // The picture of one icon; empty for a name that is no file of the folder.
    QIcon icon(const QString& name) const;

    // `icon_use`: a big or small class uses it (letter case ignored). An unreadable answer counts as in use.
    bool icon_use(const QString& name);

    enum class AddOutcome { Added, NotAPicture, Failed };
    // Copies a file into the folder under its name, replacing an icon of that name; not a picture: refused.
    AddOutcome add(const QString& source, QString* name = nullptr);
    enum class DeleteOutcome { Deleted, Missing, InUse, Failed };
    // Refused for the root's icon and for icons in use. The icon's stored row goes with the file, so the
    // next start does not bring it back.
    DeleteOutcome remove(const QString& name);

    // Mirrors the folder into the database (added icons get a row, replaced ones their new content).
    // Runs when the icon manager closes and when the program ends; nothing for a library opened read-only.
    bool mirror();

Q_SIGNALS:
    // Icons were added or deleted: pictures shown elsewhere may need loading again.
    void iconsChanged();

private:
    QHash<QString, QIcon> loadIcons(const QString& location);
    void ensureIcons(const QString& location);

    store::Library& m_library;
    IconFolder m_folder;
    QString m_rootIcon;
};

} // namespace mainwindow
