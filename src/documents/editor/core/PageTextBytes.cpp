#include "documents/editor/core/PageTextBytes.h"

#include "documents/editor/core/BodySize.h"
#include "platform/rtf/PlainText.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <initializer_list>

namespace documents {

namespace {

// Qt reads a reference of at most this many characters between the '&' and the ';'.
constexpr qsizetype LongestReference = 8;

// What Qt makes of an element it knows.
enum Kind : unsigned {
    Known = 1,
    Hides = 2,         // nothing of it, nor of what opens in it, is shown until it closes
    LeavesHidden = 4,  // opened in a hidden element, Qt puts it outside
    Empty = 8,         // closed as soon as it opens
    Inline = 16,       // letters of a line: a blank between words on either side of it stays one
    DropsItsText = 32, // Qt shows none of the text that follows it before the next tag that makes an element
    KindBits = 8,      // the element's number follows
};

const QHash<QString, unsigned>& kinds()
{
    static const QHash<QString, unsigned> table = [] {
        const struct
        {
            const char16_t* name;
            unsigned kind;
        } elements[] = {
            {u"a", Inline},
            {u"address", 0},
            {u"b", Inline},
            {u"big", Inline},
            {u"blockquote", 0},
            {u"body", LeavesHidden},
            {u"br", Empty},
            {u"caption", LeavesHidden},
            {u"center", 0},
            {u"cite", Inline},
            {u"code", Inline},
            {u"dd", LeavesHidden},
            {u"dfn", Inline},
            {u"div", 0},
            {u"dl", 0},
            {u"dt", LeavesHidden},
            {u"em", Inline},
            {u"font", Inline},
            {u"h1", 0},
            {u"h2", 0},
            {u"h3", 0},
            {u"h4", 0},
            {u"h5", 0},
            {u"h6", 0},
            {u"head", Hides},
            {u"hr", Empty},
            {u"html", 0},
            {u"i", Inline},
            {u"img", Empty},
            {u"kbd", Inline},
            {u"li", 0},
            {u"link", Hides},
            {u"meta", Empty},
            {u"nobr", Inline},
            {u"ol", 0},
            {u"p", 0},
            {u"pre", 0},
            {u"qt", LeavesHidden},
            {u"s", Inline},
            {u"samp", Inline},
            {u"script", Hides},
            {u"small", Inline},
            {u"span", Inline},
            {u"strong", Inline},
            {u"style", Hides},
            {u"sub", Inline},
            {u"sup", Inline},
            {u"table", LeavesHidden | DropsItsText},
            {u"tbody", LeavesHidden},
            {u"td", LeavesHidden},
            {u"tfoot", LeavesHidden},
            {u"th", LeavesHidden},
            {u"thead", LeavesHidden},
            {u"title", Hides},
            {u"tr", LeavesHidden | DropsItsText},
            {u"tt", Inline},
            {u"u", Inline},
            {u"ul", 0},
            {u"var", Inline},
        };
        QHash<QString, unsigned> kinds;
        unsigned number = 0;
        for (const auto& element : elements) {
            const unsigned kind = element.kind | Known;
            kinds.insert(QString::fromUtf16(element.name), kind | (++number << KindBits));
        }
        return kinds;
    }();
    return table;
}

// The element's kind and number; 0 for one Qt does not know.
unsigned kindOf(QStringView name)
{
    constexpr qsizetype Longest = 10;
    if (name.size() > Longest)
        return 0;
    char16_t lower[Longest];
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        lower[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    return kinds().value(QString::fromRawData(reinterpret_cast<const QChar*>(lower), name.size()), 0);
}

unsigned tableKind()
{
    static const unsigned kind = kindOf(u"table");
    return kind;
}

// Qt's blanks within a tag.
bool isTagBlank(QChar c)
{
    return c.isSpace() && c != QChar::ParagraphSeparator;
}

// Characters Qt drops, or ends a paragraph at: none of their bytes are counted.
bool isUncounted(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 || c == 0xFFFC || c == 0xFDD0 ||
           c == 0xFDD1 || c >= 0xFFFE;
}

// A blank Qt keeps as it is in preformatted text, where it then drops a carriage return and the paste drops the
// others: it is no blank a word can be sure of.
bool mayVanish(char16_t c)
{
    return c == u'\r' || c == u'\f' || c == u'\v';
}

qint64 utf8Bytes(char16_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// What a reference stands for, as far as its bytes go.
enum class Reference {
    Letter,  // a character of a byte or more
    Blank,   // a blank, which Qt may fold into the blanks around it
    Nothing, // a character the paste drops, or none
    Literal, // no reference: Qt shows the '&' and reads on after it
};

// Qt reads the numbers 0x80 to 0x9F as the letters Windows' Latin-1 has there, but for these.
bool isWindowsLatin1Gap(uint value)
{
    return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

Reference referenceOf(QStringView name)
{
    if (name.size() < 2 || name[0] != u'#') {
        // Qt's names are of letters and digits.
        for (const QChar c : name) {
            if (!isAsciiLetterOrDigit(c))
                return Reference::Literal;
        }
        if (name.isEmpty())
            return Reference::Literal;
        for (const char16_t* blank : {u"nbsp", u"ensp", u"emsp", u"thinsp"}) {
            if (name.compare(QStringView(blank), Qt::CaseInsensitive) == 0)
                return Reference::Blank;
        }
        return Reference::Letter;
    }
    QStringView number = name.sliced(1);
    int base = 10;
    if (number[0] == u'x' || number[0] == u'X') {
        number = number.sliced(1);
        base = 16;
    }
    // The number read as Qt reads it.
    bool ok = false;
    const uint value = number.toUInt(&ok, base);
    if (!ok)
        return Reference::Literal;
    if (value >= 0x10000)
        return value <= 0x10FFFF ? Reference::Letter : Reference::Nothing;
    if (value >= 0x80 && value < 0xA0)
        return isWindowsLatin1Gap(value) ? Reference::Nothing : Reference::Letter;
    const char16_t c = char16_t(value);
    if (QChar::isSpace(c))
        return mayVanish(c) ? Reference::Nothing : Reference::Blank;
    // Counted as that character written as it is.
    return isUncounted(c) || QChar::isSurrogate(c) ? Reference::Nothing : Reference::Letter;
}

// The hidden elements open, innermost last, each found by its name in the time of one look: a page may open any
// number of them and then end as many elements that are none of them.
class OpenHiders
{
public:
    bool isEmpty() const { return m_names.isEmpty(); }

    void open(const QString& name)
    {
        m_placesOf[name].append(m_names.size());
        if (name != u"link")
            m_notLinks.append(m_names.size());
        m_names.append(name);
    }

    // Where the innermost open element of `name` is; -1 where none is.
    qsizetype find(const QString& name) const
    {
        const auto places = m_placesOf.constFind(name);
        return places == m_placesOf.cend() ? -1 : places->last();
    }

    // Whether every element opened within the one at `at` is a link.
    bool onlyLinksWithin(qsizetype at) const { return m_notLinks.isEmpty() || m_notLinks.last() <= at; }

    // Closes the element at `at` and all opened within it.
    void closeFrom(qsizetype at)
    {
        while (m_names.size() > at) {
            const auto places = m_placesOf.find(m_names.last());
            places->removeLast();
            if (places->isEmpty())
                m_placesOf.erase(places);
            if (!m_notLinks.isEmpty() && m_notLinks.last() == m_names.size() - 1)
                m_notLinks.removeLast();
            m_names.removeLast();
        }
    }

private:
    QList<QString> m_names;
    QHash<QString, QList<qsizetype>> m_placesOf; // the places of each name, innermost last
    QList<qsizetype> m_notLinks;                 // the places of the elements that are no link
};

// One pass over a page, reading its tags as Qt does.
class PageScan
{
public:
    explicit PageScan(QStringView page)
        : m_page(page)
    {
    }

    qint64 bytes()
    {
        const qsizetype size = m_page.size();
        while (m_at < size && !m_lost) {
            const QChar c = m_page[m_at];
            if (c == u'<') {
                tag();
                continue;
            }
            ++m_at;
            if (!shown())
                continue;
            if (c == u'&') {
                reference();
                continue;
            }
            if (c.isSpace()) {
                if (!mayVanish(c.unicode()))
                    blank();
                continue;
            }
            if (c.isHighSurrogate() && m_at < size && m_page[m_at].isLowSurrogate()) {
                ++m_at;
                letter(4);
                continue;
            }
            if (!c.isSurrogate() && !isUncounted(c.unicode()))
                letter(utf8Bytes(c.unicode()));
        }
        return m_bytes;
    }

private:
    bool shown() const { return m_hiders.isEmpty() && !m_stillHidden && !m_dropping; }

    void letter(qint64 bytes)
    {
        if (m_blank)
            ++m_bytes;
        m_blank = false;
        m_words = true;
        m_bytes += bytes;
    }
    void blank() { m_blank = m_words; }
    // A tag that may break the line: blanks on either side of it are not counted together.
    void breakWords()
    {
        m_blank = false;
        m_words = false;
    }

    void reference()
    {
        const qsizetype size = m_page.size();
        qsizetype end = m_at;
        while (end < size && end - m_at <= LongestReference && m_page[end] != u';' && !m_page[end].isSpace())
            ++end;
        // Qt takes a reference up to a ';' or to the end of the text; one a character longer only where the text
        // ends after it.
        if (end < size && (m_page[end] != u';' || end - m_at > LongestReference)) {
            letter(1);
            return;
        }
        switch (referenceOf(m_page.sliced(m_at, end - m_at))) {
        case Reference::Letter: letter(1); break;
        case Reference::Blank: blank(); break;
        case Reference::Nothing: break;
        case Reference::Literal: letter(1); return;
        }
        m_at = std::min(end + 1, size);
    }

    // Qt's word of a tag from `m_at`, in quotes or bare; false when it is empty.
    bool word(QStringView* text = nullptr)
    {
        const qsizetype size = m_page.size();
        const QChar quote = m_at < size ? m_page[m_at] : QChar();
        if (quote == u'"' || quote == u'\'') {
            const qsizetype from = ++m_at;
            qsizetype to = size;
            while (m_at < size) {
                const QChar c = m_page[m_at++];
                // Qt takes a single quote after a backslash as part of the word.
                if (c == quote && (quote == u'"' || m_page[m_at - 2] != u'\\')) {
                    to = m_at - 1;
                    break;
                }
            }
            if (text)
                *text = m_page.sliced(from, to - from);
            return to > from;
        }
        const qsizetype from = m_at;
        while (m_at < size) {
            const QChar c = m_page[m_at];
            if (c == u'>' || c == u'<' || c == u'=' || c.isSpace() ||
                (c == u'/' && m_at + 1 < size && m_page[m_at + 1] == u'>'))
                break;
            ++m_at;
        }
        if (text)
            *text = m_page.sliced(from, m_at - from);
        return m_at > from;
    }

    void skipTagBlanks()
    {
        while (m_at < m_page.size() && isTagBlank(m_page[m_at]))
            ++m_at;
    }

    // Past the next '>', or to the end; true when a '/' came first.
    bool skipToTagEnd()
    {
        bool slash = false;
        while (m_at < m_page.size() && m_page[m_at] != u'>') {
            slash = slash || m_page[m_at] == u'/';
            ++m_at;
        }
        m_at = std::min(m_at + 1, m_page.size());
        return slash;
    }

    void tag()
    {
        ++m_at;
        skipTagBlanks();
        const qsizetype size = m_page.size();
        if (m_at < size && m_page[m_at] == u'!') {
            ++m_at;
            if (m_page.sliced(m_at).startsWith(u"--")) {
                const qsizetype end = m_page.indexOf(u"-->", m_at + 2);
                m_at = end < 0 ? size : end + 3;
            } else {
                skipToTagEnd();
            }
            breakWords();
            return;
        }
        if (m_at < size && m_page[m_at] == u'/') {
            ++m_at;
            QStringView name;
            word(&name);
            skipToTagEnd();
            closed(name.trimmed());
            return;
        }
        QStringView name;
        word(&name);
        if (m_at < size && m_page[m_at].isSpace())
            attributes();
        const bool selfClosed = skipToTagEnd();
        opened(name, selfClosed);
    }

    void attributes()
    {
        const qsizetype size = m_page.size();
        while (m_at < size) {
            skipTagBlanks();
            if (m_at >= size || m_page[m_at] == u'>' || m_page[m_at] == u'/')
                return;
            if (!word())
                return;
            skipTagBlanks();
            if (m_at < size && m_page[m_at] == u'=') {
                ++m_at;
                skipTagBlanks();
                word();
            }
        }
    }

    void opened(QStringView name, bool selfClosed)
    {
        // A name Qt reads references in, or lowers letters beyond ASCII in, may be any name.
        if (!isPlainName(name)) {
            m_lost = true;
            return;
        }
        const unsigned kind = kindOf(name);
        const bool empty = selfClosed || (kind & Empty);
        // Every tag that opens an element makes Qt a new place for the text after it.
        m_dropping = 0;
        if (!m_hiders.isEmpty()) {
            if (empty)
                return;
            if (kind & Hides) {
                m_hiders.open(name.toString().toLower());
                return;
            }
            // Qt puts these beside the hidden element, or beside one of their own name it is in, and shows them.
            m_lost = (kind & LeavesHidden) || openOutside(kind);
            return;
        }
        // An element Qt knows takes its own way of showing.
        m_stillHidden = m_stillHidden && !(kind & Known);
        if (!(kind & Inline))
            breakWords();
        if (empty)
            return;
        // One it does not know, opened there, takes that place, and hides what is in it.
        if ((kind & Hides) || m_stillHidden) {
            m_hiders.open(name.toString().toLower());
            return;
        }
        ++openCount(kind);
        if (kind & DropsItsText)
            m_dropping = kind;
    }

    void closed(QStringView name)
    {
        if (!isPlainName(name)) {
            m_lost = true;
            return;
        }
        const unsigned kind = kindOf(name);
        if (!m_hiders.isEmpty()) {
            // Qt closes the last place it made for text with it.
            if (name.isEmpty()) {
                m_lost = true;
                return;
            }
            const qsizetype at = m_hiders.find(name.toString().toLower());
            if (at >= 0) {
                // A link is never closed: the element it is in closes it.
                if (!m_hiders.onlyLinksWithin(at)) {
                    m_lost = true;
                    return;
                }
                m_hiders.closeFrom(at);
                // Qt goes on putting what follows in a place it made in the hidden element, hidden too, until an
                // element it knows opens.
                m_stillHidden = m_hiders.isEmpty();
                breakWords();
            } else if (openOutside(kind)) {
                // It may close an element the hidden one is in, and with it the hidden one.
                m_lost = true;
            }
            return;
        }
        if (openCount(kind) > 0)
            --openCount(kind);
        if (!(kind & Inline))
            breakWords();
        // The end of the element whose text Qt drops, or of the table its row is in, makes a place for the text
        // after it; an end tag of another element may match none that is open, and make none.
        if (m_dropping && (kind == m_dropping || kind == tableKind()))
            m_dropping = 0;
    }

    static bool isPlainName(QStringView name)
    {
        for (const QChar c : name) {
            if (c == u'&' || c.unicode() >= 0x80)
                return false;
        }
        return true;
    }

    // Elements opened where shown and not yet closed, of one name; of any name Qt does not know.
    int& openCount(unsigned kind)
    {
        const unsigned number = kind >> KindBits;
        if (number >= unsigned(m_open.size()))
            m_open.resize(number + 1);
        return m_open[number];
    }
    bool openOutside(unsigned kind) { return openCount(kind) > 0; }

    QStringView m_page;
    qsizetype m_at = 0;
    qint64 m_bytes = 0;
    bool m_blank = false; // blanks since the last word, to be counted before the next
    bool m_words = false; // a word counted since the last break
    bool m_lost = false;  // past what can be told without reading: nothing more is counted
    OpenHiders m_hiders;
    bool m_stillHidden = false;
    QList<int> m_open;       // by the element's number
    unsigned m_dropping = 0; // the kind of the element whose text Qt drops, up to the next tag of an element
};

} // namespace

qint64 pageTextBytes(QStringView page)
{
    return PageScan(page).bytes();
}

qint64 richTextBytes(QByteArrayView rtf)
{
    return sizeOfText(rtf::PlainTextOfBytes(rtf), QFont(), 0).bytes;
}

} // namespace documents
