/*
 * Produces the tokens of the index of short body terms. tokenizeShortDocument folds each code
 * point and emits each distinct character and each distinct adjacent pair once per document, using
 * a per-thread SeenTokens set. recordShortTokens runs the same walk into a byte buffer, and
 * replayShortTokens later feeds that buffer to FTS5's callback. ShortTokenReplay puts a batch of
 * rows into a thread-local slot, stacked over any outer one, so that recordedFor can return a
 * row's recorded tokens when the tokenizer is given that row's text in order.
 */
#include "store/sqlfunctions/ShortTokens.h"

#include "store/sqlfunctions/CaseFold.h"
#include "store/sqlfunctions/ShadowRows.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace store {

namespace {

// The tokens one document has already given, as numbers: a character, or a pair with its first character
// shifted above the second. Emptied in constant time by moving on to the next generation.
class SeenTokens
{
public:
    // Moving to the next generation makes every stamp stale at once. When the counter wraps to 0,
    // all stamps are zeroed and the generation restarts at 1, so no old stamp can ever equal the
    // current generation.
    void clear()
    {
        if (++m_generation == 0) {
            std::fill(m_stamps.begin(), m_stamps.end(), 0u);
            m_generation = 1;
        }
        m_count = 0;
    }

    // True the first time `key` is offered since clear().
    bool insert(quint64 key)
    {
        // Keeps the table at most half full. The first insert grows it to 4096 slots, and with
        // 4096 slots the 2049th key doubles it.
        if (2 * (m_count + 1) > m_keys.size())
            grow();
        const size_t mask = m_keys.size() - 1;
        // Linear probing. A slot whose stamp is not the current generation is free, and the table
        // is never full, so every probe ends.
        for (size_t i = slot(key, mask);; i = (i + 1) & mask) {
            if (m_stamps[i] != m_generation) {
                m_stamps[i] = m_generation;
                m_keys[i] = key;
                ++m_count;
                return true;
            }
            if (m_keys[i] == key)
                return false;
        }
    }

private:
    // A multiplicative hash: the bits from 32 up, masked to the table size, which is always a
    // power of two.
    static size_t slot(quint64 key, size_t mask) { return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask; }

    void grow()
    {
        // The new size is at least 4096 and otherwise doubles, so it stays a power of two. Only
        // keys of the current generation are moved, and they are stamped 1 in the fresh table.
        std::vector<quint64> keys(std::max<size_t>(4096, 2 * m_keys.size()));
        std::vector<quint32> stamps(keys.size(), 0u);
        const size_t mask = keys.size() - 1;
        for (size_t i = 0; i < m_keys.size(); ++i) {
            if (m_stamps[i] != m_generation)
                continue;
            size_t j = slot(m_keys[i], mask);
            while (stamps[j] == 1u)
                j = (j + 1) & mask;
            stamps[j] = 1u;
            keys[j] = m_keys[i];
        }
        m_keys = std::move(keys);
        m_stamps = std::move(stamps);
        // Matches the stamps of 1 just written, so the moved keys count as present.
        m_generation = 1;
    }

    std::vector<quint64> m_keys;
    std::vector<quint32> m_stamps;
    quint32 m_generation = 1;
    size_t m_count = 0;
};

// Writes c as UTF-8 in one to four bytes, so two characters always fit in the 8-byte pair buffer.
int encode(char32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// One record: a size byte, the token's bytes, then start and end as two native qint32. For
// example, "ab" at 0..2 gives 02 'a' 'b' followed by 8 bytes. A token is at most 8 bytes, so its
// size fits the byte.
int recordToken(void* context, int, const char* token, int size, int start, int end)
{
    auto* out = static_cast<QByteArray*>(context);
    const qint32 bounds[2] = {start, end};
    out->append(char(size));
    out->append(token, size);
    out->append(reinterpret_cast<const char*>(bounds), sizeof(bounds));
    return SQLITE_OK;
}

// The innermost live ShortTokenReplay on this thread, or null.
thread_local ShortTokenReplay* t_replay = nullptr;

} // namespace

int tokenizeShortDocument(std::string_view text, void* context, ShortTokenCallback emit)
{
    // A control breaks the chain of pairs, as no term holds one.
    thread_local SeenTokens seen;
    // Cleared for each document, so duplicates are dropped within a document only.
    seen.clear();
    char pair[8];
    int previousSize = 0;
    int previousStart = 0;
    char32_t previous = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        const char32_t c = foldCase(utf8::next(text, &pos));
        if (isControl(c)) {
            previousSize = 0;
            continue;
        }
        // The current character is encoded right after the previous one's bytes, so pair[0,
        // previousSize + size) is the pair and `one` is the single character.
        char* one = pair + previousSize;
        const int size = encode(c, one);
        // A single's key is its code point, which is below 1<<21. A pair's key is (previous + 1)
        // << 21 | c, which is at least 1<<21, so pairs and singles never collide. For "aba", the
        // tokens are a (0..1), b (1..2), ab (0..2), then ba (1..3); the second a gives nothing.
        if (seen.insert(c)) {
            if (int rc = emit(context, 0, one, size, int(start), int(pos)); rc != SQLITE_OK)
                return rc;
        }
        if (previousSize > 0 && seen.insert((quint64(previous) + 1) << 21 | c)) {
            // Offsets are byte positions in the unfolded text.
            if (int rc = emit(context, 0, pair, previousSize + size, previousStart, int(pos)); rc != SQLITE_OK)
                return rc;
        }
        // The current character's bytes move to the front and become the first half of the next
        // pair.
        std::memmove(pair, one, size_t(size));
        previousSize = size;
        previousStart = int(start);
        previous = c;
    }
    return SQLITE_OK;
}

QByteArray recordShortTokens(std::string_view text)
{
    QByteArray recorded;
    tokenizeShortDocument(text, &recorded, &recordToken);
    return recorded;
}

int replayShortTokens(const QByteArray& recorded, void* context, ShortTokenCallback emit)
{
    const char* p = recorded.constData();
    const char* end = p + recorded.size();
    while (p < end) {
        // Reads the layout written by recordToken; bounds are copied with memcpy because they sit
        // at any alignment in the buffer.
        const int size = int(static_cast<unsigned char>(*p++));
        qint32 bounds[2];
        std::memcpy(bounds, p + size, sizeof(bounds));
        if (int rc = emit(context, 0, p, size, bounds[0], bounds[1]); rc != SQLITE_OK)
            return rc;
        p += size + sizeof(bounds);
    }
    return SQLITE_OK;
}

// Pushes itself over the outer replay; the destructor puts the outer one back, so replays on a
// thread must end in reverse order.
ShortTokenReplay::ShortTokenReplay(const ShadowRows& rows)
    : m_rows(rows)
    , m_outer(t_replay)
{
    t_replay = this;
}

ShortTokenReplay::~ShortTokenReplay()
{
    t_replay = m_outer;
}

// Only the next row is matched, by exact bytes of its plain text. On a mismatch, or a row with no
// recorded tokens, it returns null without advancing, so the same row is still the one awaited.
const QByteArray* ShortTokenReplay::recordedFor(std::string_view text)
{
    ShortTokenReplay* replay = t_replay;
    if (!replay || replay->m_next >= replay->m_rows.rows.size())
        return nullptr;
    const ShadowRow& row = replay->m_rows.rows[replay->m_next];
    if (!row.shortTokens || std::string_view(row.plainText.constData(), size_t(row.plainText.size())) != text)
        return nullptr;
    ++replay->m_next;
    return &*row.shortTokens;
}

} // namespace store
