#include "documents/export/OdtScripts.h"

#include <QBuffer>
#include <QString>
#include <QXmlStreamReader>

#include <private/qzipreader_p.h>
#include <private/qzipwriter_p.h>

namespace docexport {

namespace {

const QString FoNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString StyleNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");

// The properties of Latin text the writer gives that have a twin for each of the other scripts: the twin's name is
// the name with "-asian" or "-complex" after it, in the style namespace.
const char* const ScriptProperties[] = {"font-family", "font-size", "font-style", "font-weight"};
const char* const OtherScripts[] = {"-asian", "-complex"};

// The attributes to add to one text-properties element, each with a blank before it.
QString twins(const QXmlStreamAttributes& attributes, QStringView stylePrefix)
{
    QString added;
    for (const char* property : ScriptProperties) {
        const QString name = QString::fromLatin1(property);
        if (!attributes.hasAttribute(FoNamespace, name))
            continue;
        const QString value = attributes.value(FoNamespace, name).toString().toHtmlEscaped();
        for (const char* script : OtherScripts) {
            const QString twin = name + QLatin1String(script);
            if (!attributes.hasAttribute(StyleNamespace, twin))
                added += QStringLiteral(" %1:%2=\"%3\"").arg(stylePrefix, twin, value);
        }
    }
    return added;
}

} // namespace

QByteArray OdtScripts::contentForEveryScript(const QByteArray& xml)
{
    const QString text = QString::fromUtf8(xml);
    QString out;
    out.reserve(text.size() + text.size() / 4);
    qsizetype copied = 0;
    QXmlStreamReader reader(text);
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (!reader.isStartElement() || reader.namespaceUri() != StyleNamespace ||
            reader.name() != QLatin1String("text-properties"))
            continue;
        // Twins in the style namespace need its prefix; the writer always gives it one.
        const QString added = reader.prefix().isEmpty() ? QString() : twins(reader.attributes(), reader.prefix());
        if (added.isEmpty())
            continue;
        // The reader stands just past the start tag: the attributes go before its "/>" or ">".
        qsizetype end = reader.characterOffset() - 1;
        if (end > 0 && text.at(end - 1) == QLatin1Char('/'))
            --end;
        out += QStringView(text).sliced(copied, end - copied);
        out += added;
        copied = end;
    }
    if (reader.hasError())
        return xml;
    out += QStringView(text).sliced(copied);
    return out.toUtf8();
}

QByteArray OdtScripts::forEveryScript(const QByteArray& package)
{
    QBuffer in;
    in.setData(package);
    in.open(QIODevice::ReadOnly);
    QZipReader reader(&in);
    if (!reader.isReadable() || reader.status() != QZipReader::NoError)
        return {};
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QZipWriter writer(&out);
    writer.setCompressionPolicy(QZipWriter::NeverCompress);
    for (const QZipReader::FileInfo& entry : reader.fileInfoList()) {
        if (!entry.isFile)
            continue;
        QByteArray data = reader.fileData(entry.filePath);
        // Qt's writer puts every style into the content.
        if (entry.filePath == QLatin1String("content.xml"))
            data = contentForEveryScript(data);
        writer.addFile(entry.filePath, data);
    }
    writer.close();
    return writer.status() == QZipWriter::NoError ? out.data() : QByteArray();
}

} // namespace docexport
