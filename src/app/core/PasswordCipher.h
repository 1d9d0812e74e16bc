#pragma once

#include <QString>

namespace app {

// The reversible rotor cipher of stored texts (group EN_DE). It has a built-in key, so it protects
// nothing secret: the login password is kept as a PasswordHash string, never with this cipher.
// Characters outside the 94-character alphabet (control characters, non-ASCII text) pass unchanged
// and still turn a rotor, so DecodeText(EncodeText(t)) == t for every text.
QString EncodeText(const QString& text);
// Must be given exactly what EncodeText returned: the length fixes the rotor positions.
QString DecodeText(const QString& text);

} // namespace app
