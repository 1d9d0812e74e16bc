#pragma once

#include "store/StoreError.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace store {

class Library;

// Category icons kept in the database: `tab_file` rows of `FileType_Icon`, which belong to no document and
// are written back into data/ico/ at every start.

// `icon_use`: whether a big class or a small class uses the icon; names compare without regard to case.
StoreResult<bool> IconInUse(Library& library, const QString& iconName);

// One icon of the folder, to be mirrored.
struct IconFile
{
    QString fileName; // bare file name
    QByteArray content;
    QString path; // full path at the time, for `file_path`
};

struct IconMirrorReport
{
    QStringList added;   // new icon rows
    QStringList updated; // icon rows whose content was replaced by the file's
    QStringList blocked; // a row of another kind (an attachment or a link) carries the name: not mirrored
};

// Mirrors the icon folder into the database, all or nothing: a name no row carries gets an icon row
// (`file_size` in kilobytes with two decimals and "K", `file_date` = `now`); an icon row whose content
// differs from the file takes the file's content, so that a replaced icon is not put back at the next
// start. Rows of other kinds are never touched.
StoreResult<IconMirrorReport> MirrorIcons(Library& library, const QList<IconFile>& files, const QDateTime& now);

// Removes the icon row of an icon deleted from the folder, so that the next start does not write it back.
// No row is no failure.
StoreStatus RemoveIconRow(Library& library, const QString& iconName);

// The stored icons, as the start writes them back: name and content of every icon row.
struct StoredIcon
{
    QString fileName;
    QByteArray content;
};
StoreResult<QList<StoredIcon>> StoredIcons(Library& library);

} // namespace store
