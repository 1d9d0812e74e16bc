/*
 * Builds a web archive as one multipart/related message. write turns the page's UTF-8 HTML into a
 * quoted-printable root part and each picture into a base64 part, addressed by content id or by a
 * location resolved against the root. It then draws random boundaries until one occurs in no
 * part's headers or body, and joins the parts with it. quotedPrintable and base64Lines are the
 * encoders for those parts, and both keep lines within 76 characters with CR LF ends.
 */
#include "documents/export/MhtmlWriter.h"

#include <QRandomGenerator>

namespace docexport {

namespace {

// The longest line either encoder writes, not counting CR LF; quoted-printable keeps one of these
// columns for the "=" of a soft break.
constexpr int MaxLine = 76;

struct Part
{
    QByteArray headers;
    QByteArray body;
};

QByteArray randomBoundary()
{
    // 16 random bytes become 32 hex digits in the boundary.
    QByteArray random(16, Qt::Uninitialized);
    QRandomGenerator::global()->generate(random.begin(), random.end());
    // "=_" never occurs in quoted-printable or base64 text; the check below covers the headers too.
    return QByteArrayLiteral("----=_RaveloPart_") + random.toHex();
}

} // namespace

QByteArray MhtmlWriter::quotedPrintable(const QByteArray& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(text.size() + text.size() / 8);
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        int length = 0;
        for (qsizetype j = 0; j < line.size(); ++j) {
            const auto c = static_cast<unsigned char>(line.at(j));
            const bool last = j == line.size() - 1;
            // Blanks at a line's end would be dropped by readers, so they are encoded there.
            const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
            const int size = literal ? 1 : 3;
            // The soft break's "=" must fit on the line as well, so at most 75 characters of text
            // go before it. With 74 written, an escape of 3 would reach 77, so the break comes
            // first and the escape starts the next line.
            if (length + size > MaxLine - 1) {
                out += "=\r\n";
                length = 0;
            }
            if (literal) {
                out += char(c);
            } else {
                out += '=';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
            length += size;
        }
        // split gives one element more than there are newlines, so CR LF goes only between
        // elements. A trailing newline leaves an empty last element and so ends the output with CR
        // LF.
        if (i + 1 < lines.size())
            out += "\r\n";
    }
    return out;
}

QByteArray MhtmlWriter::base64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / MaxLine * 2 + 2);
    for (qsizetype at = 0; at < encoded.size(); at += MaxLine)
        out += encoded.mid(at, MaxLine) + "\r\n";
    return out;
}

QByteArray MhtmlWriter::write(const HtmlPage& page, const QUrl& rootLocation)
{
    QList<Part> parts;
    parts.append({QByteArrayLiteral("Content-Type: text/html; charset=\"utf-8\"\r\n"
                                    "Content-Transfer-Encoding: quoted-printable\r\n"
                                    "Content-Location: ") +
                      rootLocation.toEncoded() + "\r\n",
                  quotedPrintable(page.html)});
    for (const PagePicture& picture : page.pictures) {
        // A "cid:" link carries its id after the four-character prefix, and the id is wrapped in
        // angle brackets. "cid:image1.png@export" gives "Content-ID: <image1.png@export>".
        const bool byId = picture.href.startsWith(QLatin1String("cid:"));
        const QByteArray reference =
            byId ? QByteArray("Content-ID: <" + picture.href.mid(4).toLatin1() + ">")
                 : QByteArray("Content-Location: " +
                              rootLocation.resolved(QUrl(picture.href, QUrl::StrictMode)).toEncoded());
        parts.append(
            {"Content-Type: " + picture.type + "\r\nContent-Transfer-Encoding: base64\r\n" + reference + "\r\n",
             base64Lines(picture.bytes)});
    }

    QByteArray boundary;
    // Redrawn until no part contains the boundary, so no line inside a part can be read as a
    // delimiter.
    for (bool clash = true; clash;) {
        boundary = randomBoundary();
        clash = false;
        for (const Part& part : parts)
            clash = clash || part.headers.contains(boundary) || part.body.contains(boundary);
    }

    QByteArray out = QByteArrayLiteral("MIME-Version: 1.0\r\n"
                                       "Content-Type: multipart/related; type=\"text/html\"; boundary=\"") +
                     boundary + "\"\r\n\r\nThis is a multi-part message in MIME format.\r\n";
    for (const Part& part : parts)
        out += "\r\n--" + boundary + "\r\n" + part.headers + "\r\n" + part.body;
    // The closing delimiter, with "--" after the boundary, ends the last part.
    out += "\r\n--" + boundary + "--\r\n";
    return out;
}

} // namespace docexport
