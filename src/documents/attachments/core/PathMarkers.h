#pragma once

#include <QString>

namespace documents {

// A link's `file_path` may begin with a marker: "<P>" the rest is under the program folder, "<D>" the rest is
// an absolute path (once a path on the program folder's drive), "<F>" a folder link and "<W>" a web link,
// whose targets are in `file_name`. Markers are compared exactly.
enum class LinkKind { File, Folder, Web };

LinkKind linkKindOf(const QString& path);

// The target of a link row: its path with the marker resolved against `appPath` (the program folder with
// its closing '/'), or its name for a folder or web link. Stored paths may use either separator.
QString ResolveLinkTarget(const QString& path, const QString& name, const QString& appPath);

// The `file_path` to store for a linked file: "<P>" and the rest when the file lies under `appPath` (a
// prefix that ends at a separator), else the path unchanged. "<D>" is never written: there are no drives.
QString MarkLinkPath(const QString& path, const QString& appPath);

} // namespace documents
