#include "controls/FileDialogColumns.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

namespace controls {

namespace {

// QFileSystemModel's columns.
constexpr int SizeColumn = 1;
constexpr int DateColumn = 3;

} // namespace

QVariant FileDialogColumns::data(const QModelIndex& index, int role) const
{
    const QVariant shown = QIdentityProxyModel::data(index, role);
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || (index.column() != SizeColumn && index.column() != DateColumn))
        return shown;
    // Where the model leaves a cell empty (a folder's size), so do we.
    if (shown.toString().isEmpty())
        return shown;
    const QModelIndex source = mapToSource(index);
    if (index.column() == SizeColumn)
        return QLocale().formattedDataSize(files->size(source));
    return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
}

} // namespace controls
