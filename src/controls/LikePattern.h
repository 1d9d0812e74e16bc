#pragma once

#include <QString>

namespace controls {

// The classic "Like" operator, case counting: '?' any character, '*' any run of characters, '#' a
// digit, "[abc]" / "[a-z]" a character of the list, "[!abc]" a character not in it; anything else
// stands for itself, and "[[]" / "[*]" write the special characters. The whole text must match.
// A malformed pattern (an unclosed '[') matches nothing.
bool likeMatch(const QString& text, const QString& pattern);

} // namespace controls
