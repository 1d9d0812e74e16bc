#pragma once

#include <QString>

namespace store {

// The text of a stored body as the reader sees it, for searching. The one place that turns rich
// text into plain text for the store.
QString bodyPlainText(const QString& body);

} // namespace store
