#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace store {

// The one case folding of every search. It is the folding SQLite's trigram tokenizer applies to the index of
// terms of three characters and more, learnt from that tokenizer once per process, so that titles, keywords
// and body terms of any length fold alike; and a no-break space folds to a space, as the bodies' search texts
// hold it. One code point always folds to one code point, so a term keeps its length in characters.
char32_t foldCase(char32_t c);
// Learning the folding takes some milliseconds, once per process: the program's library learns it when it
// opens, so that the first search finds it learnt. Not on a thread of its own: a process that forks, as a test
// does to play another program, must not fork while SQLite's locks are held.
void learnCaseFolding();
bool caseFoldingLearnt();
QString foldCase(const QString& text);
// Folds UTF-8 text into `out` (replacing its content); malformed bytes read as U+FFFD.
void foldUtf8(std::string_view text, std::string* out);

// C0 and C1 controls, DEL: never part of a search term.
inline bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

namespace utf8 {

// Decodes the code point at `*pos` and moves past it; malformed or truncated sequences give U+FFFD and
// advance by one byte.
char32_t next(std::string_view text, size_t* pos);
void append(char32_t c, std::string* out);

} // namespace utf8

} // namespace store
