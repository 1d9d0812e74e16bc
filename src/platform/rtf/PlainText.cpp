#include "platform/rtf/PlainText.h"

#include "platform/rtf/DocumentBody.h"
#include "platform/rtf/RtfParser.h"
#include "platform/rtf/RtfReader.h"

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

bool isDataBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the data of the picture whose group opens at `at` begins: past "{\pict" and the words that follow it.
// -1 when the word is longer than "pict".
qsizetype pictureDataAt(QByteArrayView rtf, qsizetype at)
{
    qsizetype p = at + 6;
    if (p < rtf.size() && isLetter(rtf[p]))
        return -1;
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

// The body as text with the data of each picture cut to its first two digits. What the parser makes of it for a
// reader of the text alone stays the same: the data is no text, and a picture with data stays one. A body with
// binary data is taken whole, since its bytes could look like anything.
QString withoutPictureData(QByteArrayView rtf)
{
    constexpr qsizetype Kept = 2;
    QString text;
    qsizetype from = 0;
    if (!rtf.contains(QByteArrayView("\\bin"))) {
        for (qsizetype at = rtf.indexOf(QByteArrayView("{\\pict")); at >= 0;
             at = rtf.indexOf(QByteArrayView("{\\pict"), at + 1)) {
            const qsizetype start = pictureDataAt(rtf, at);
            if (start < 0)
                continue;
            qsizetype end = start;
            qsizetype kept = -1;
            for (qsizetype digits = 0; end < rtf.size() && (isHexDigit(rtf[end]) || isDataBlank(rtf[end])); ++end) {
                if (isHexDigit(rtf[end]) && ++digits == Kept)
                    kept = end + 1;
            }
            if (kept < 0)
                continue;
            text.append(QString::fromUtf8(rtf.sliced(from, kept - from)));
            from = end;
            at = std::max(at, end - 1);
        }
    }
    text.append(QString::fromUtf8(rtf.sliced(from)));
    return text;
}

} // namespace

QString PlainText(QByteArrayView utf8)
{
    return PlainText(utf8.startsWith(QByteArrayView("{\\rtf")) ? withoutPictureData(utf8) : QString::fromUtf8(utf8));
}

QString PlainText(const QString& rtf)
{
    const QString body = DocumentBody::prepareStored(rtf);
    if (!RtfReader::looksLikeRtf(body))
        return normalised(body);
    TextSink sink;
    RtfParser parser(sink);
    parser.parse(body);
    return normalised(sink.m_text);
}

} // namespace rtf
