#pragma once

#include <QLocale>
#include <QString>

namespace controls {

// The two number patterns a validating text box applies when it is left:
// "###,###" (decimals < 0: whole numbers) and "###,###." followed by `decimals` zeros.
// '#' shows only significant digits, so 0 gives "" and 0.5 gives ".50"; separators are the locale's.
// A text that is not a number comes back unchanged.
QString formatNumberPattern(const QString& text, int decimals, const QLocale& locale = QLocale());

} // namespace controls
