#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace documents {

// `file_size` of a row: the length in kilobytes with exactly two decimals (halves rounded up), no grouping,
// the locale's decimal separator, then "K": 1536 bytes give "1.50K", 0 bytes "0.00K". Stored text, so the
// system's number settings by default, not the interface language's locale.
QString fileSizeText(qint64 bytes, const QLocale& locale = QLocale::system());

// `file_date` as stored: ISO text "yyyy-MM-dd HH:mm:ss".
QString fileDateValue(const QDateTime& when);
QString fileDateNow();

// A stored `file_date` as the lists show it: the locale's short date and long time (without a time zone); by
// default the interface language's locale.
// A text that is not a date (an imported row may hold anything) is shown as it stands.
QString fileDateText(const QString& stored, const QLocale& locale = QLocale());

} // namespace documents
