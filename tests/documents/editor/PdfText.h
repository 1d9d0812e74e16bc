#pragma once

#include <QByteArray>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QString>
#include <QtEndian>

// What a PDF written by Qt shows, read back without a PDF library: its pages, and the characters its fonts
// map to Unicode (each font's ToUnicode map lists exactly the characters drawn with it).
namespace pdftext {

inline int pageCount(const QByteArray& pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(pdf).count(page));
}

// The inflated contents of every Flate stream of the file.
inline QList<QByteArray> streams(const QByteArray& pdf)
{
    QList<QByteArray> out;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream", at)) >= 0) {
        qsizetype start = at + 6;
        if (pdf.mid(start, 2) == "\r\n")
            start += 2;
        else if (pdf.mid(start, 1) == "\n")
            start += 1;
        else {
            at = start;
            continue;
        }
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        const QByteArray raw = pdf.mid(start, end - start);
        if (raw.startsWith('\x78')) {
            // qUncompress wants the expected length in front of the zlib stream; a generous one will do.
            QByteArray framed(4, '\0');
            qToBigEndian<quint32>(16u << 20, framed.data());
            framed += raw;
            out.append(qUncompress(framed));
        } else {
            out.append(raw);
        }
        at = end + 9;
    }
    return out;
}

// The sizes in pixels of the pictures the file holds, each once however often it is drawn.
inline QList<QSize> pictureSizes(const QByteArray& pdf)
{
    static const QRegularExpression image(
        QStringLiteral("/Subtype\\s*/Image\\s*/Width\\s+(\\d+)\\s*/Height\\s+(\\d+)"));
    QList<QSize> sizes;
    for (auto it = image.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto match = it.next();
        sizes.append(QSize(match.captured(1).toInt(), match.captured(2).toInt()));
    }
    return sizes;
}

// The pictures the file holds as JPEG streams (as Qt's PDF writer keeps every picture that is not one bit deep).
inline QList<QImage> jpegPictures(const QByteArray& pdf)
{
    QList<QImage> pictures;
    for (const QByteArray& stream : streams(pdf))
        if (stream.startsWith("\xFF\xD8"))
            pictures.append(QImage::fromData(stream, "JPEG"));
    return pictures;
}

inline QString fromHex(const QByteArray& hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t((uchar(bytes.at(i)) << 8) | uchar(bytes.at(i + 1))));
    return text;
}

// Every character some font of the file maps to.
inline QSet<QChar> mappedCharacters(const QByteArray& pdf)
{
    QSet<QChar> characters;
    static const QRegularExpression token(QStringLiteral("<([0-9A-Fa-f]+)>|\\[|\\]"));
    for (const QByteArray& stream : streams(pdf)) {
        if (!stream.contains("begincmap"))
            continue;
        for (const QByteArray& rawLine : stream.split('\n')) {
            const QString line = QString::fromLatin1(rawLine);
            QStringList hex;
            bool list = false;
            for (auto it = token.globalMatch(line); it.hasNext();) {
                const auto match = it.next();
                if (match.captured(0) == QLatin1String("["))
                    list = true;
                else if (!match.captured(1).isEmpty())
                    hex << match.captured(1);
            }
            if (hex.size() == 2) { // bfchar: glyph, text
                for (QChar c : fromHex(hex.at(1).toLatin1()))
                    characters.insert(c);
            } else if (hex.size() == 3 && !list) { // bfrange to consecutive characters
                const int first = hex.at(0).toInt(nullptr, 16);
                const int last = hex.at(1).toInt(nullptr, 16);
                const QString start = fromHex(hex.at(2).toLatin1());
                if (start.size() == 1)
                    for (int i = 0; i <= last - first; ++i)
                        characters.insert(QChar(char16_t(start.at(0).unicode() + i)));
            } else if (hex.size() > 2 && list) { // bfrange with one text per glyph
                for (qsizetype i = 2; i < hex.size(); ++i)
                    for (QChar c : fromHex(hex.at(i).toLatin1()))
                        characters.insert(c);
            }
        }
    }
    return characters;
}

} // namespace pdftext
