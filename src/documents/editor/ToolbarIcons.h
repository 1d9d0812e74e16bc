#pragma once

#include <QIcon>
#include <QString>

namespace documents {

// The editor toolbars' pictures, drawn in code: one per button key ("Copy", "Bold", "Left", ...), and "Lock"
// for the read-only sign. An unknown key gives an empty icon.
QIcon editorIcon(const QString& key);

} // namespace documents
