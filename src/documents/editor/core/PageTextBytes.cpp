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

bool isOneOf(QStringView name, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* one : names) {
        if (name.compare(QStringView(one), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Qt shows nothing of these, nor of anything opened in them, until they close.
bool hidesText(QStringView name)
{
    return isOneOf(name, {u"head", u"link", u"script", u"style", u"title"});
}

// The elements Qt knows.
bool isKnown(QStringView name)
{
    return isOneOf(name,
                   {u"a",    u"address", u"b",     u"big",   u"blockquote", u"body",  u"br",   u"caption", u"center",
                    u"cite", u"code",    u"dd",    u"dfn",   u"div",        u"dl",    u"dt",   u"em",      u"font",
                    u"h1",   u"h2",      u"h3",    u"h4",    u"h5",         u"h6",    u"head", u"hr",      u"html",
                    u"i",    u"img",     u"kbd",   u"li",    u"link",       u"meta",  u"nobr", u"ol",      u"p",
                    u"pre",  u"qt",      u"s",     u"samp",  u"script",     u"small", u"span", u"strong",  u"style",
                    u"sub",  u"sup",     u"table", u"tbody", u"td",         u"tfoot", u"th",   u"thead",   u"title",
                    u"tr",   u"tt",      u"u",     u"ul",    u"var"});
}

// Qt puts these outside an element that hides text when they open in it.
bool leavesHidden(QStringView name)
{
    return isOneOf(
        name, {u"body", u"qt", u"caption", u"dd", u"dt", u"table", u"tbody", u"td", u"tfoot", u"th", u"thead", u"tr"});
}

// Qt closes these as soon as they open.
bool isEmptyElement(QStringView name)
{
    return isOneOf(name, {u"br", u"hr", u"img", u"meta"});
}

// Letters of a line: a blank between words on either side of them stays one.
bool isInline(QStringView name)
{
    return isOneOf(name, {u"a", u"b",    u"big",   u"cite", u"code",   u"dfn", u"em",  u"font", u"i", u"kbd", u"nobr",
                          u"s", u"samp", u"small", u"span", u"strong", u"sub", u"sup", u"tt",   u"u", u"var"});
}

// What a table's cell holds without leaving it for its row or table.
bool staysInCell(QStringView name)
{
    return isInline(name) || isOneOf(name, {u"p", u"div", u"br", u"img", u"hr", u"h1", u"h2", u"h3", u"h4", u"h5",
                                            u"h6", u"center", u"blockquote", u"pre"});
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
    Literal, // no reference: Qt shows the '&' and reads on after it
};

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
        return isOneOf(name, {u"nbsp", u"ensp", u"emsp", u"thinsp"}) ? Reference::Blank : Reference::Letter;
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
        return value <= 0x10FFFF ? Reference::Letter : Reference::Blank;
    const char16_t c = char16_t(value);
    return QChar::isSpace(c) || isUncounted(c) || QChar::isSurrogate(c) ? Reference::Blank : Reference::Letter;
}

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
    bool shown() const { return m_hiders.isEmpty() && !m_stillHidden && (!m_tables || m_inCell); }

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
        // Qt takes a reference up to a ';' or to the end of the text.
        if (end < size && m_page[end] != u';') {
            letter(1);
            return;
        }
        switch (referenceOf(m_page.sliced(m_at, end - m_at))) {
        case Reference::Letter: letter(1); break;
        case Reference::Blank: blank(); break;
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
        // A name Qt reads references in may be any name.
        if (name.contains(u'&')) {
            m_lost = true;
            return;
        }
        const bool empty = selfClosed || isEmptyElement(name);
        if (!m_hiders.isEmpty()) {
            if (empty)
                return;
            if (hidesText(name)) {
                m_hiders.append(name.toString().toLower());
                return;
            }
            // Qt puts these beside the hidden element, or beside one of their own name it is in, and shows them.
            m_lost = leavesHidden(name) || m_open.value(name.toString().toLower()) > 0;
            return;
        }
        // An element Qt knows takes its own way of showing.
        m_stillHidden = m_stillHidden && !isKnown(name);
        if (!isInline(name))
            breakWords();
        if (empty)
            return;
        // One it does not know, opened there, takes that place, and hides what is in it.
        if (hidesText(name) || m_stillHidden) {
            m_hiders.append(name.toString().toLower());
            return;
        }
        ++m_open[name.toString().toLower()];
        // Where Qt puts text in a table outside its cells, and which tags close a table, it does its own way: from
        // the first table on, only what is in a cell is counted.
        if (isOneOf(name, {u"td", u"th"})) {
            m_tables = true;
            m_inCell = true;
        } else if (!staysInCell(name)) {
            m_tables = m_tables || isOneOf(name, {u"table", u"tr", u"tbody", u"thead", u"tfoot", u"caption"});
            m_inCell = false;
        }
    }

    void closed(QStringView name)
    {
        if (!m_hiders.isEmpty()) {
            // Qt closes the last place it made for text with it.
            if (name.isEmpty()) {
                m_lost = true;
                return;
            }
            const QString lower = name.toString().toLower();
            const qsizetype at = m_hiders.lastIndexOf(lower);
            if (at >= 0) {
                // A link is never closed: the element it is in closes it.
                for (qsizetype i = at + 1; i < m_hiders.size(); ++i) {
                    if (m_hiders[i] != u"link") {
                        m_lost = true;
                        return;
                    }
                }
                m_hiders.resize(at);
                // Qt goes on putting what follows in a place it made in the hidden element, hidden too, until an
                // element it knows opens.
                m_stillHidden = m_hiders.isEmpty();
                breakWords();
            } else if (m_open.value(lower) > 0) {
                // It may close an element the hidden one is in, and with it the hidden one.
                m_lost = true;
            }
            return;
        }
        const QString lower = name.toString().toLower();
        const auto open = m_open.find(lower);
        if (open != m_open.end() && *open > 0)
            --*open;
        if (!isInline(name))
            breakWords();
        if (!staysInCell(name))
            m_inCell = false;
    }

    QStringView m_page;
    qsizetype m_at = 0;
    qint64 m_bytes = 0;
    bool m_blank = false; // blanks since the last word, to be counted before the next
    bool m_words = false; // a word counted since the last break
    bool m_lost = false;  // past what can be told without reading: nothing more is counted
    QList<QString> m_hiders;
    bool m_stillHidden = false;
    QHash<QString, int> m_open; // elements opened where shown, by name, not yet closed
    bool m_tables = false;      // a table met
    bool m_inCell = false;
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
