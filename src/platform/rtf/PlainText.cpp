#include "platform/rtf/PlainText.h"

#include "platform/rtf/DocumentBody.h"
#include "platform/rtf/RtfParser.h"
#include "platform/rtf/RtfReader.h"

#include <algorithm>
#include <cstring>

namespace rtf {

namespace {

class TextSink final : public RtfSink
{
public:
    QString m_text;
    void text(const QString& run, const RunFormat&) override { m_text.append(run); }
    void paragraphEnd(const ParaFormat&) override { m_text.append(QLatin1Char('\n')); }
    void picture(const PictureData&, const RunFormat&) override {}
    bool wantsPictureData() const override { return false; }
    void finish(const ParaFormat&) override {}
};

QString normalised(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Where the data of the picture whose group opens at `at` begins: past "{\\pict" and the words that follow it.
qsizetype pictureDataAt(QByteArrayView rtf, qsizetype at)
{
    qsizetype p = at + 6;
    while (p + 1 < rtf.size() && rtf[p] == '\\' && isLetter(rtf[p + 1])) {
        for (++p; p < rtf.size() && isLetter(rtf[p]);)
            ++p;
        if (p < rtf.size() && rtf[p] == '-')
            ++p;
        while (p < rtf.size() && isDigit(rtf[p]))
            ++p;
        if (p < rtf.size() && rtf[p] == ' ')
            ++p;
    }
    return p;
}

// The first of `c` in rtf[from, to), else `to`.
qsizetype find(QByteArrayView rtf, char c, qsizetype from, qsizetype to)
{
    const void* found = std::memchr(rtf.data() + from, c, size_t(to - from));
    return found ? static_cast<const char*>(found) - rtf.data() : to;
}

// Control words are few between the megabytes of a picture's data: each is looked at on its own.
bool hasBinaryData(QByteArrayView rtf)
{
    for (qsizetype at = find(rtf, '\\', 0, rtf.size()); at < rtf.size(); at = find(rtf, '\\', at + 1, rtf.size())) {
        if (rtf.sliced(at + 1).startsWith("bin"))
            return true;
    }
    return false;
}

// The body as text with the data of each picture cut to its first two digits. What the parser makes of it for a
// reader of the text alone stays the same: the data is no text, and a picture with data stays one. Everything
// from the picture's words to the next brace or backslash is its data. A body with binary data is taken whole,
// since its bytes could look like anything. `widen` makes characters of the bytes.
QString withoutPictureData(QByteArrayView rtf, QString (*widen)(QByteArrayView))
{
    constexpr qsizetype Kept = 2;
    if (hasBinaryData(rtf))
        return widen(rtf);
    const qsizetype size = rtf.size();
    QString text;
    qsizetype from = 0;
    for (qsizetype at = find(rtf, '\\', 0, size); at < size; at = find(rtf, '\\', at + 1, size)) {
        const QByteArrayView word = rtf.sliced(at + 1, std::min<qsizetype>(5, size - at - 1));
        if (at == 0 || rtf[at - 1] != '{' || !word.startsWith("pict") || (word.size() == 5 && isLetter(word[4])))
            continue;
        const qsizetype start = pictureDataAt(rtf, at - 1);
        qsizetype end = find(rtf, '}', start, size);
        end = find(rtf, '{', start, end);
        end = find(rtf, '\\', start, end);
        qsizetype kept = start;
        for (qsizetype digits = 0; kept < end && digits < Kept; ++kept)
            digits += isHexDigit(rtf[kept]) ? 1 : 0;
        if (kept < end) {
            text.append(widen(rtf.sliced(from, kept - from)));
            from = end;
        }
        at = std::max(at, end - 1);
    }
    text.append(widen(rtf.sliced(from)));
    return text;
}

// The text the parser reads of `body`, which begins with "{\rtf".
QString parsedText(const QString& body)
{
    TextSink sink;
    RtfParser parser(sink);
    parser.parse(body);
    return normalised(sink.m_text);
}

QString fromUtf8(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

QString fromLatin1(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes);
}

} // namespace

QString PlainText(QByteArrayView utf8)
{
    return PlainText(utf8.startsWith(QByteArrayView("{\\rtf")) ? withoutPictureData(utf8, fromUtf8)
                                                               : QString::fromUtf8(utf8));
}

QString PlainTextOfBytes(QByteArrayView rtf)
{
    const QString text = withoutPictureData(rtf, fromLatin1);
    return RtfReader::looksLikeRtf(text) ? parsedText(text) : QString();
}

QString PlainText(const QString& rtf)
{
    const QString body = DocumentBody::prepareStored(rtf);
    if (!RtfReader::looksLikeRtf(body))
        return normalised(body);
    return parsedText(body);
}

} // namespace rtf
