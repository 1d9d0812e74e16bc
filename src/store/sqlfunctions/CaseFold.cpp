/*
 * Folds text the way SQLite's FTS5 trigram tokenizer folds it, so that folded titles and terms
 * match what that tokenizer produces. On first use, FoldTable runs the tokenizer once over every
 * code point from 0x80 up to kProbedEnd and records each one it changes, in blocks of 256 made
 * only where needed; the table is a function-local static built once. foldUtf8 and both foldCase
 * overloads read it, folding ASCII A-Z directly; utf8::next and utf8::append decode and encode the
 * UTF-8 in between.
 */
#include "store/sqlfunctions/CaseFold.h"

#include "store/sqlfunctions/SqlFunctions.h"

#include <QChar>
#include <QtGlobal>
#include <array>
#include <atomic>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace store {

namespace {

// No code point from here on has a case in any Unicode version so far; the tests compare the whole range
// with the tokenizer all the same.
constexpr char32_t kProbedEnd = 0x20000;

// What the trigram tokenizer makes of every code point below kProbedEnd, kept in blocks of 256 of which
// only those with a change are stored.
class FoldTable
{
public:
    FoldTable();
    char32_t fold(char32_t c) const
    {
        if (c < 0x80)
            return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
        if (c >= kProbedEnd)
            return c;
        // For example U+00C9 looks in block 0 at index 0xC9; a block never made means no code
        // point in it changes.
        const auto& block = m_blocks[c >> 8];
        return block ? (*block)[c & 0xff] : c;
    }

private:
    struct Probe
    {
        FoldTable* table;
        const std::vector<char32_t>* points;
        size_t next = 0;
    };
    static int onToken(void* context, int, const char* token, int size, int, int);
    void set(char32_t from, char32_t to);
    bool learn(sqlite3* db);

    // kProbedEnd >> 8 gives 512 blocks, each null until set makes it.
    std::array<std::unique_ptr<std::array<char32_t, 256>>, (kProbedEnd >> 8)> m_blocks;
};

FoldTable::FoldTable()
{
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == 0;
    // On any failure every learnt block is dropped, so only A-Z and the no-break space set below
    // fold.
    if (!opened || !learn(db)) {
        // Without FTS5 the program has no search index either; titles then fold A-Z only.
        qWarning("Cannot learn the case folding of SQLite's trigram tokenizer");
        for (auto& block : m_blocks)
            block.reset();
    }
    sqlite3_close(db);
    // The search texts of the bodies hold a plain space for a no-break one (rtf::PlainText): so does every
    // folded text, a title as much as a term.
    set(QChar::Nbsp, U' ');
}

void FoldTable::set(char32_t from, char32_t to)
{
    auto& block = m_blocks[from >> 8];
    if (!block) {
        // A new block starts as the identity over its 256 code points, so only the one being set
        // differs.
        block = std::make_unique<std::array<char32_t, 256>>();
        for (char32_t i = 0; i < 256; ++i)
            (*block)[i] = (from & ~char32_t(0xff)) | i;
    }
    (*block)[from & 0xff] = to;
}

int FoldTable::onToken(void* context, int, const char* token, int size, int, int)
{
    auto* probe = static_cast<Probe*>(context);
    // More tokens than probed code points is an error, which makes xTokenize fail and learn return
    // false.
    if (probe->next >= probe->points->size())
        return SQLITE_ERROR;
    size_t pos = 0;
    // Only the first code point of each trigram is compared: it is what the tokenizer made of the
    // probed point.
    const char32_t folded = utf8::next(std::string_view(token, size_t(size)), &pos);
    const char32_t original = (*probe->points)[probe->next++];
    if (folded != original)
        probe->table->set(original, folded);
    return SQLITE_OK;
}

bool FoldTable::learn(sqlite3* db)
{
    fts5_api* api = fts5Api(db);
    if (!api)
        return false;
    void* context = nullptr;
    fts5_tokenizer trigram;
    if (api->xFindTokenizer(api, "trigram", &context, &trigram) != SQLITE_OK)
        return false;
    Fts5Tokenizer* instance = nullptr;
    if (trigram.xCreate(context, nullptr, 0, &instance) != SQLITE_OK)
        return false;
    // Every code point once, each the first of one trigram; the two letters at the end close the last ones.
    std::vector<char32_t> points;
    std::string text;
    for (char32_t c = 0x80; c < kProbedEnd; ++c) {
        // Surrogates are skipped, since they have no valid UTF-8 form.
        if (c >= 0xd800 && c <= 0xdfff)
            continue;
        points.push_back(c);
        utf8::append(c, &text);
    }
    text += "aa";
    Probe probe{this, &points};
    const int rc =
        trigram.xTokenize(instance, &probe, FTS5_TOKENIZE_DOCUMENT, text.data(), int(text.size()), &FoldTable::onToken);
    trigram.xDelete(instance);
    // Fewer tokens than points counts as a failure too.
    return rc == SQLITE_OK && probe.next == points.size();
}

std::atomic_bool learnt{false};

const FoldTable& foldTable()
{
    static const FoldTable table;
    // Set once, after the table is built, whether learning succeeded or not; caseFoldingLearnt
    // reads it.
    static const bool marked = (learnt = true);
    (void)marked;
    return table;
}

} // namespace

namespace utf8 {

char32_t next(std::string_view text, size_t* pos)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const size_t at = *pos;
    const unsigned char lead = byte(at);
    *pos = at + 1;
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t c = 0;
    // 0xC0 and 0xC1 could only start overlong two-byte forms and 0xF5 and above code points past
    // 0x10FFFF, so they fall to the error branch.
    if (lead >= 0xc2 && lead <= 0xdf) {
        extra = 1;
        c = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        extra = 2;
        c = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return 0xfffd;
    }
    // A sequence cut off by the end of the text is invalid.
    if (at + size_t(extra) >= text.size())
        return 0xfffd;
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = byte(at + size_t(i));
        if ((b & 0xc0) != 0x80)
            return 0xfffd;
        // For example C3 A9: c starts at 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        c = (c << 6) | (b & 0x3f);
    }
    const bool overlong = (extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000);
    if (overlong || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return 0xfffd;
    *pos = at + 1 + size_t(extra);
    return c;
}

void append(char32_t c, std::string* out)
{
    // Encodes by range alone, without checking c; for example 0xE9 gives C3 A9.
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xc0 | (c >> 6)));
        out->push_back(char(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out->push_back(char(0xe0 | (c >> 12)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3f)));
        out->push_back(char(0x80 | (c & 0x3f)));
    } else {
        out->push_back(char(0xf0 | (c >> 18)));
        out->push_back(char(0x80 | ((c >> 12) & 0x3f)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3f)));
        out->push_back(char(0x80 | (c & 0x3f)));
    }
}

} // namespace utf8

// Builds the table now, so the tokenizer run happens here rather than at the first fold.
void learnCaseFolding()
{
    (void)foldTable();
}

bool caseFoldingLearnt()
{
    return learnt;
}

char32_t foldCase(char32_t c)
{
    return foldTable().fold(c);
}

QString foldCase(const QString& text)
{
    // Goes through UTF-8 so that a code point above 0xFFFF, held in the QString as a surrogate
    // pair, folds as one code point.
    const QByteArray bytes = text.toUtf8();
    std::string folded;
    foldUtf8(std::string_view(bytes.constData(), size_t(bytes.size())), &folded);
    return QString::fromUtf8(folded.data(), qsizetype(folded.size()));
}

void foldUtf8(std::string_view text, std::string* out)
{
    const FoldTable& table = foldTable();
    out->clear();
    // The reserve is only a hint: an invalid byte becomes U+FFFD, three bytes, so the output can
    // be longer than the input.
    out->reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            out->push_back(b >= 'A' && b <= 'Z' ? char(b + ('a' - 'A')) : char(b));
            ++pos;
            continue;
        }
        utf8::append(table.fold(utf8::next(text, &pos)), out);
    }
}

} // namespace store
