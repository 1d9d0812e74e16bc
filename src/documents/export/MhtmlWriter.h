#pragma once

#include "documents/export/HtmlWriter.h"

#include <QByteArray>
#include <QUrl>

namespace docexport {

// A web archive (MHTML, RFC 2557): one multipart/related message whose root is the page and whose
// other parts are its pictures.
class MhtmlWriter
{
public:
    // rootLocation: the URL the page stands for. Relative links of the page (the attachments) resolve
    // against it, so it is the archive's own place. Pictures linked by "cid:" get that content id,
    // others a location resolved against the root.
    static QByteArray write(const HtmlPage& page, const QUrl& rootLocation);

    // Quoted-printable (RFC 2045) with CR LF line ends: line breaks of the text stay line breaks.
    static QByteArray quotedPrintable(const QByteArray& text);
    // Base64 in lines of 76 characters.
    static QByteArray base64Lines(const QByteArray& bytes);
};

} // namespace docexport
