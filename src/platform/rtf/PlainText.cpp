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

} // namespace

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
