/*
 * Checks MhtmlWriter two ways: its quoted-printable encoder against exact expected output, and its
 * archive writer by taking a two-picture archive apart by hand. A local decoder reverses the
 * encoding. Each row must decode back to its input, with line ends turned to CRLF, and no line may
 * pass 76 characters. The archive test reads the boundary from the top-level header and splits the
 * rest at its delimiters into header maps and bodies. It then checks each part's type, transfer
 * encoding, location or id, and decoded bytes.
 */
#include "documents/export/MhtmlWriter.h"

#include <QRegularExpression>
#include <QUrl>
#include <QtTest>

using docexport::HtmlPage;
using docexport::MhtmlWriter;

namespace {

// Reverses quoted-printable by hand. An "=" followed by CRLF is a soft break and yields nothing,
// an "=" followed by two hex digits yields that byte, and any other byte is copied as it is. For
// example "a=3Db" gives "a=b" and "=E4=B8=AD" gives three bytes.
QByteArray decodeQuotedPrintable(const QByteArray& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != '=') {
            out += text.at(i);
        } else if (text.mid(i + 1, 2) == "\r\n") {
            // The index moves to the LF, and the loop's own increment then steps past it; the hex
            // branch below steps past its pair the same way.
            i += 2;
        } else {
            out += char(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        }
    }
    return out;
}

// One MIME part as the archive test splits it: header names mapped to their trimmed values, and
// the bytes after the blank line.
struct Part
{
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
};

} // namespace

class TestMhtmlWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quotedPrintable_data();
    void quotedPrintable();
    void archiveOfPageAndPictures();
};

// Worked rows: 80 'x' give 75 'x', then "=" and CRLF, which makes 76 characters before the soft
// break, then the other 5. With 74 'x' followed by "==", the first escape "=3D" would reach 77, so
// the line breaks after the 74 and the whole escape moves on. A blank or tab before a line end, or
// at the end of the text, is escaped.
void TestMhtmlWriter::quotedPrintable_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("plain") << QByteArray("<p>a b</p>") << QByteArray("<p>a b</p>");
    QTest::newRow("equals sign") << QByteArray("a=b") << QByteArray("a=3Db");
    QTest::newRow("utf-8") << QStringLiteral("中").toUtf8() << QByteArray("=E4=B8=AD");
    QTest::newRow("blank at line end") << QByteArray("a \nb\t") << QByteArray("a=20\r\nb=09");
    QTest::newRow("line ends kept") << QByteArray("a\r\nb\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("long line") << QByteArray(80, 'x') << QByteArray(75, 'x') + "=\r\n" + QByteArray(5, 'x');
    QTest::newRow("escape not split") << QByteArray(74, 'x') + "==" << QByteArray(74, 'x') + "=\r\n=3D=3D";
}

void TestMhtmlWriter::quotedPrintable()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, encoded);
    const QByteArray result = MhtmlWriter::quotedPrintable(text);
    QCOMPARE(result, encoded);
    // Splitting on LF leaves the CR at the end of every line but the last.
    for (const QByteArray& line : result.split('\n'))
        QVERIFY(line.size() <= 77); // 76 and the CR
    // The encoder writes every line end as CRLF, so the expected text turns CRLF into LF first and
    // then every LF into CRLF. Replacing LF alone would make "a\r\nb\n" into "a\r\r\nb\r\n".
    QByteArray normalised = text;
    normalised.replace("\r\n", "\n").replace("\n", "\r\n");
    QCOMPARE(decodeQuotedPrintable(result), normalised);
}

void TestMhtmlWriter::archiveOfPageAndPictures()
{
    // The page has Chinese text and an "=" that the HTML part must escape, one picture named by a
    // cid: URL, one named by a relative percent-encoded path, and a link that is not a picture and
    // gets no part.
    HtmlPage page;
    page.html = QStringLiteral("<html><body><p>网页 a=b</p><img src=\"cid:image1.png@export\" />"
                               "<img src=\"my%20page_files/image2.jpg\" />"
                               "<a href=\"a%20b.txt\">a b.txt</a></body></html>\n")
                    .toUtf8();
    // 200 non-text bytes followed by ASCII text; it must come back byte for byte from the base64
    // body.
    const QByteArray png = QByteArray(200, '\x89') + "------=_RaveloPart_";
    page.pictures.append({"my page_files/image1.png", "cid:image1.png@export", png, "image/png"});
    page.pictures.append({"my page_files/image2.jpg", "my%20page_files/image2.jpg", "second", "image/jpeg"});
    // The space in the root path appears percent-encoded in Content-Location, and the second
    // picture's relative path resolves against the root's folder.
    const QUrl root = QUrl::fromLocalFile(QStringLiteral("/exports/my page.mht"));

    const QByteArray archive = MhtmlWriter::write(page, root);
    const int headerEnd = archive.indexOf("\r\n\r\n");
    const QByteArray header = archive.left(headerEnd);
    QVERIFY(header.startsWith("MIME-Version: 1.0\r\n"));
    const auto match = QRegularExpression("Content-Type: multipart/related; type=\"text/html\"; boundary=\"([^\"]+)\"")
                           .match(QString::fromLatin1(header));
    QVERIFY(match.hasMatch());
    const QByteArray boundary = match.captured(1).toLatin1();
    // The CRLF before a delimiter belongs to the delimiter, not to the body before it, so closing
    // starts with it.
    const QByteArray delimiter = "--" + boundary;
    const QByteArray opening = delimiter + "\r\n";
    const QByteArray closing = "\r\n" + delimiter;

    const QList<QByteArray> lines = archive.split('\n');
    // Three delimiters open the three parts, and a fourth followed by "--" closes the archive.
    QCOMPARE(archive.count(delimiter), 4);
    QVERIFY(archive.endsWith(QByteArray(closing + "--\r\n")));
    // 998 characters before the CRLF is the longest line that mail allows.
    for (const QByteArray& line : lines)
        QVERIFY(line.size() <= 998);

    QList<Part> parts;
    qsizetype from = archive.indexOf(opening);
    while (from >= 0) {
        // A part's headers start after "--", the boundary and its CRLF, which is the boundary's
        // size plus four.
        const qsizetype start = from + boundary.size() + 4;
        const qsizetype end = archive.indexOf(closing, start);
        const QByteArray raw = archive.mid(start, end - start);
        const qsizetype split = raw.indexOf("\r\n\r\n");
        Part part;
        // Splitting the headers on LF leaves a CR on each value except the last, and trimmed()
        // removes it.
        for (const QByteArray& line : raw.left(split).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            part.headers.insert(line.left(colon), line.mid(colon + 1).trimmed());
        }
        part.body = raw.mid(split + 4);
        parts.append(part);
        // The search resumes past the closing CRLF. The last delimiter is followed by "--" rather
        // than CRLF, so it matches no opening and the loop ends.
        from = archive.indexOf(opening, end + 2);
    }
    QCOMPARE(parts.size(), 3);

    // The HTML part comes first and carries the archive root as its location.
    QCOMPARE(parts.at(0).headers.value("Content-Type"), QByteArray("text/html; charset=\"utf-8\""));
    QCOMPARE(parts.at(0).headers.value("Content-Transfer-Encoding"), QByteArray("quoted-printable"));
    QCOMPARE(parts.at(0).headers.value("Content-Location"), QByteArray("file:///exports/my%20page.mht"));
    // Decoded, the HTML part equals the page with its LF turned into CRLF.
    QByteArray html = page.html;
    html.replace("\n", "\r\n");
    QCOMPARE(decodeQuotedPrintable(parts.at(0).body), html);

    QCOMPARE(parts.at(1).headers.value("Content-Type"), QByteArray("image/png"));
    QCOMPARE(parts.at(1).headers.value("Content-Transfer-Encoding"), QByteArray("base64"));
    // The cid: reference becomes the part's Content-ID without the scheme and in angle brackets.
    // The path reference becomes a Content-Location resolved against the root.
    QCOMPARE(parts.at(1).headers.value("Content-ID"), QByteArray("<image1.png@export>"));
    QCOMPARE(QByteArray::fromBase64(parts.at(1).body), png);
    QCOMPARE(parts.at(2).headers.value("Content-Type"), QByteArray("image/jpeg"));
    QCOMPARE(parts.at(2).headers.value("Content-Location"), QByteArray("file:///exports/my%20page_files/image2.jpg"));
    QCOMPARE(QByteArray::fromBase64(parts.at(2).body), QByteArray("second"));
}

QTEST_APPLESS_MAIN(TestMhtmlWriter)
#include "test_mhtmlwriter.moc"
