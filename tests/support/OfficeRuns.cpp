/*
 * Converts a file to a flat OpenDocument text with headless soffice, then reads that XML in one
 * pass. Text properties of styles are gathered by style name; each paragraph or heading starts a
 * new paragraph whose property stack begins with its own style, each span pushes its style over
 * the one below, and character data, spaces and tabs become runs with the top of the stack.
 */
#include "support/OfficeRuns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

const QString StyleNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString TextNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

QByteArray flatFile(const QString& file, const QString& scratch, const QString& importFilter)
{
    // The profile and HOME both lie in scratch, so the conversion uses a profile of its own.
    QStringList arguments{"-env:UserInstallation=" + QUrl::fromLocalFile(QDir(scratch).filePath("profile")).toString(),
                          "--headless"};
    if (!importFilter.isEmpty())
        arguments << "--infilter=" + importFilter;
    arguments << "--convert-to"
              << "fodt"
              << "--outdir" << scratch << file;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", scratch);
    process.setProcessEnvironment(environment);
    process.start(QStandardPaths::findExecutable("soffice"), arguments);
    // Waits up to five minutes, then kills soffice and reads whatever file it left.
    if (!process.waitForFinished(300000))
        process.kill();
    // The output is named after the input's complete base name: "notes.v2.docx" gives
    // "notes.v2.fodt".
    QFile flat(QDir(scratch).filePath(QFileInfo(file).completeBaseName() + ".fodt"));
    return flat.open(QIODevice::ReadOnly) ? flat.readAll() : QByteArray();
}

} // namespace

QList<OfficeParagraph> officeParagraphs(const QString& file, const QString& scratch, const QString& importFilter)
{
    QHash<QString, QHash<QString, QString>> styles; // text properties by style name
    QList<OfficeParagraph> paragraphs;
    QList<QHash<QString, QString>> open; // the properties of the paragraph and spans the reader is in
    QString style;
    QXmlStreamReader reader(flatFile(file, scratch, importFilter));
    const auto add = [&](const QString& text) {
        // Text outside a paragraph, such as in styles or between paragraphs, has no open
        // properties and is dropped.
        if (!paragraphs.isEmpty() && !open.isEmpty())
            paragraphs.last().append({text, open.last()});
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.namespaceUri() == StyleNamespace) {
            if (reader.name() == QLatin1String("style") || reader.name() == QLatin1String("default-style"))
                style = reader.attributes().value(StyleNamespace, "name").toString();
            else if (reader.name() == QLatin1String("text-properties"))
                for (const QXmlStreamAttribute& attribute : reader.attributes())
                    styles[style].insert(attribute.name().toString(), attribute.value().toString());
        } else if (reader.isStartElement() && reader.namespaceUri() == TextNamespace) {
            const QString name = reader.name().toString();
            const QHash<QString, QString> own =
                styles.value(reader.attributes().value(TextNamespace, "style-name").toString());
            if (name == "p" || name == "h") {
                paragraphs.append(OfficeParagraph());
                open = {own};
            } else if (name == "span") {
                // value() at index -1 gives an empty set when nothing is open; the span's own
                // properties then override the ones below.
                QHash<QString, QString> merged = open.value(open.size() - 1);
                merged.insert(own);
                open.append(merged);
            } else if (name == "s") {
                // A missing or zero count reads as 0 and still gives one space.
                const int count = reader.attributes().value(TextNamespace, "c").toInt();
                add(QString(std::max(count, 1), QLatin1Char(' ')));
            } else if (name == "tab") {
                add("\t");
            }
        } else if (reader.isEndElement() && reader.namespaceUri() == TextNamespace) {
            if (reader.name() == QLatin1String("span") || reader.name() == QLatin1String("p") ||
                reader.name() == QLatin1String("h")) {
                // Only spans, paragraphs and headings push, so only they pop; the check keeps a
                // stray end from failing.
                if (!open.isEmpty())
                    open.removeLast();
            }
        } else if (reader.isCharacters()) {
            add(reader.text().toString());
        }
    }
    return paragraphs;
}
