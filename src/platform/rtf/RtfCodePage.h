#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <map>
#include <memory>

namespace rtf {

// Decodes the bytes of \'hh escapes and literal 8-bit text by a Windows code page.
class RtfCodePage
{
public:
    // Code page of a font's \fcharset; 0 when the charset means "the document's \ansicpg".
    static int codePageOfCharset(int charset);
    // Encoding name QStringDecoder understands, or nullptr when the code page is unknown.
    static const char* encodingName(int codePage);

    // Appends the decoded bytes to `out`; undecodable code pages fall back to Latin-1 so no text is lost.
    void decode(int codePage, const QByteArray& bytes, QString& out);

private:
    std::map<int, std::unique_ptr<QStringDecoder>> m_decoders;
};

} // namespace rtf
