#pragma once

#include "platform/base/Result.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace app {

// The three icons a new library starts with: the tree root's Home.ico and the categories' book.ico and
// note.ico, 16 x 16, drawn here.
enum class DefaultIcon { Home, Book, Note };

QString defaultIconFileName(DefaultIcon icon);
QImage defaultIconImage(DefaultIcon icon);

enum class DefaultIconError { FolderFailed, WriteFailed };

// Writes each default icon into `icoFolder` (created when missing) unless a file of that name is already
// there, whatever it holds. Returns the names written.
base::Result<QStringList, DefaultIconError> WriteDefaultIcons(const QString& icoFolder);

} // namespace app
