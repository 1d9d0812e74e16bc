#pragma once

#include <QString>
#include <optional>

namespace store {

// The path itself when free, else a digit put before the extension of the file name (x.db, x0.db, x1.db...).
// Nothing when the file name has no extension or every number up to 32767 is taken.
std::optional<QString> GetFreeFileName(const QString& path);

} // namespace store
