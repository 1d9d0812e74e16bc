#pragma once

#include <QByteArray>
#include <string_view>

namespace store {

struct ShadowRows;

// What the short-term tokenizer hands FTS5 for each token: (context, flags, token, size, start, end).
using ShortTokenCallback = int (*)(void*, int, const char*, int, int, int);

// The tokens of a document for the index of short body terms: every character of the folded text and every
// pair of adjacent characters, controls and the pairs that hold one left out. The index keeps no positions,
// only which documents hold a token, so each distinct token is given once, at its first place: the same text
// always gives the same tokens, and a deletion removes exactly what was added.
int tokenizeShortDocument(std::string_view text, void* context, ShortTokenCallback emit);

// The same tokens worked out ahead, on any thread, to be given later by replayShortTokens.
QByteArray recordShortTokens(std::string_view text);
int replayShortTokens(const QByteArray& recorded, void* context, ShortTokenCallback emit);

// While one lives on a thread, the short-term tokenizer on that thread gives the recorded tokens of these rows
// (ShadowRow::shortTokens) when it is asked for their texts in their order, instead of working them out
// again; any other text is tokenized as usual.
class ShortTokenReplay
{
public:
    explicit ShortTokenReplay(const ShadowRows& rows);
    ~ShortTokenReplay();
    ShortTokenReplay(const ShortTokenReplay&) = delete;
    ShortTokenReplay& operator=(const ShortTokenReplay&) = delete;

    // The recorded tokens of `text` if it is the next row's text on this thread, else null.
    static const QByteArray* recordedFor(std::string_view text);

private:
    const ShadowRows& m_rows;
    size_t m_next = 0;
    ShortTokenReplay* m_outer;
};

} // namespace store
