#pragma once

#include <QString>

namespace exchange {

// The icon of a category the merge adds: the source's icon name when that file is in `iconFolder`, else
// `fallback`, so that the category tree finds a picture for every node.
QString iconForAddedCategory(const QString& iconFolder, const QString& sourceIcon, const QString& fallback);

} // namespace exchange
