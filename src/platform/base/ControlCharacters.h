#pragma once

#include <QString>
#include <QStringView>

namespace base {

// C0 and C1 controls, DEL, and the two Unicode line breaks: what no title, keyword or name may hold, and
// what a page, a message box or a log line must not receive raw.
bool isControlCharacter(char32_t c);
bool hasControlCharacter(QStringView text);

// The text with each control character shown by its code point in letters every font draws (NUL as <U+0000>, a
// line feed as <U+000A>, NEL as <U+0085>); half of a surrogate pair, which is no character, as U+FFFD.
QString visibleControls(QStringView text);

} // namespace base
