#pragma once

#include <QByteArrayView>
#include <QString>

namespace store {

// The text of a stored body as the reader sees it, for searching. The one place that turns rich
// text into plain text for the store.
QString bodyPlainText(const QString& body);
// The same for a body as the UTF-8 it is stored in.
QString bodyPlainText(QByteArrayView utf8);

} // namespace store
