#pragma once

#include <QIdentityProxyModel>

namespace controls {

// The file dialog's size and date columns in the program's locale (QLocale()): Qt's file model writes them in
// the system's, so a Chinese interface on an English system showed "386 bytes". Everything else passes through.
class FileDialogColumns final : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

} // namespace controls
