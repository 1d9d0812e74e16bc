/*
 * Maps a font's charset to a Windows code page, and a code page to a name QStringDecoder knows,
 * then decodes bytes with one decoder kept per code page. A charset becomes text in two steps: 128
 * gives 932, and 932 gives "Shift_JIS". A code page with no name here is read as Latin-1.
 */
#include "platform/rtf/RtfCodePage.h"

namespace rtf {

int RtfCodePage::codePageOfCharset(int charset)
{
    switch (charset) {
    case 2: return 28591; // symbol fonts: bytes are glyph indices, Latin-1 keeps them readable
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0;
    }
}

const char* RtfCodePage::encodingName(int codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 20936: return "GB2312";
    case 54936: return "GB18030";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

void RtfCodePage::decode(int codePage, const QByteArray& bytes, QString& out)
{
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Bytes all below 0x80, or any bytes for 28591 (which symbol fonts get), go straight through
    // as Latin-1 without a decoder.
    if (ascii || codePage == 28591) {
        out.append(QLatin1StringView(bytes));
        return;
    }
    // Decoders are made on first use and kept in m_decoders. An unknown code page, or one the
    // platform cannot decode, is stored as null, so it is not looked up again and always falls
    // back to Latin-1.
    auto it = m_decoders.find(codePage);
    if (it == m_decoders.end()) {
        std::unique_ptr<QStringDecoder> decoder;
        if (const char* name = encodingName(codePage)) {
            // Stateless: nothing carries over from one call to the next, so each call's bytes are
            // decoded on their own.
            decoder = std::make_unique<QStringDecoder>(name, QStringConverter::Flag::Stateless);
            if (!decoder->isValid())
                decoder.reset();
        }
        it = m_decoders.emplace(codePage, std::move(decoder)).first;
    }
    if (!it->second) {
        out.append(QLatin1StringView(bytes));
        return;
    }
    out.append(it->second->decode(bytes));
}

} // namespace rtf
