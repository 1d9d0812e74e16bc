#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace mainwindow {

// One picture of the icon folder, keyed by its file name.
struct IconPicture
{
    QString fileName;
    QImage image;
};

// The category icons: the .ico files of data/ico/ under the program folder. Names that reach the disk are
// bare file names first; a name read from the database that is not one names no file here.
class IconFolder
{
public:
    // `folder` ends with '/'.
    explicit IconFolder(QString folder);

    const QString& path() const { return m_folder; }
    bool exists() const;
    // Every "*.ico" (letter case ignored), ordered by name.
    QStringList fileNames() const;
    // The full path of an icon, or "" when `name` is not a bare file name.
    QString filePath(const QString& name) const;
    bool contains(const QString& name) const;

    // Loads every icon. A file that is no picture is left where it is, named in `unreadable`: it is the
    // user's file, and the caller logs it.
    QList<IconPicture> loadPictures(QStringList* unreadable) const;

    // Whether `path` holds a picture that the icon lists can show.
    static bool isPicture(const QString& path);

    enum class AddOutcome { Added, NotAPicture, BadName, CopyFailed };
    // Copies `source` into the folder under its file name, replacing an icon of that name; a file that is
    // not a picture is refused before anything is copied. `name` receives the file name.
    AddOutcome add(const QString& source, QString* name) const;
    bool remove(const QString& name) const;

private:
    QString m_folder;
};

} // namespace mainwindow
