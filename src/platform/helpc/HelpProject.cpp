/*
 * Builds the text of the three HTML Help project files from a HelpProject and writes them in
 * GB18030 with CR LF line ends. projectLines names the other two files and lists the topic files.
 * contentsLines and indexLines each hold one entry that points at the topic. write encodes each
 * list and saves it through QSaveFile, stopping at the first file that fails.
 */
#include "platform/helpc/HelpProject.h"

#include <QDir>
#include <QSaveFile>
#include <QStringEncoder>

namespace helpc {

namespace {

using WriteResult = base::Result<void, HelpError>;

// A quote would end the window's title early and a line break would end the line.
QString titleText(const QString& title)
{
    QString text;
    for (const QChar c : title) {
        // Drops double quotes and control characters such as tabs and line breaks; every other
        // character stays.
        if (c != u'"' && c.category() != QChar::Other_Control)
            text.append(c);
    }
    return text;
}

QString sitemapHead(const HelpProject& project)
{
    // Shared head of the contents and index files; the web address is placed in the GENERATOR
    // attribute as it stands.
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\"><HTML><HEAD><meta name=\"GENERATOR\" "
                          "content=\"") +
           project.webAddress + QStringLiteral("\"><!-- Sitemap 1.0 --></HEAD><BODY>");
}

QString entryLabel(const HelpProject& project)
{
    // With the defaults this gives " Ravelo; the Ravelo team ", with the blanks at both ends
    // included.
    return QLatin1Char(' ') + project.productName + QStringLiteral("; ") + project.authorCredit + QLatin1Char(' ');
}

QString localLine(const HelpProject& project)
{
    // Points at the topic, the first entry of project.files, or has an empty value when that list
    // is empty.
    return QStringLiteral(" <param name=\"Local\" value=\"") + project.topic() + QStringLiteral("\">");
}

} // namespace

QStringList HelpProjectWriter::projectLines(const HelpProject& project)
{
    QStringList lines{
        QStringLiteral(" [Options]"),
        QStringLiteral(" Compatibility = 1.1 Or later "),
        QStringLiteral(" Compiled file = ") + project.compiledFile() + QLatin1Char(' '),
        QStringLiteral(" Contents file = ") + project.contentsFile() + QLatin1Char(' '),
        // Without this line the index file is written but never compiled in.
        QStringLiteral(" Index file = ") + project.indexFile() + QLatin1Char(' '),
        QStringLiteral(" Default topic = ") + project.topic(),
        QStringLiteral(" Default Window = win "),
        QStringLiteral(" Language=0x%1 ").arg(HelpProject::Language, 4, 16, QLatin1Char('0')),
        QStringLiteral(" [WINDOWS]"),
        QStringLiteral(" win = \"") + titleText(project.title) + QStringLiteral("--本文件由 ") + project.productName +
            QLatin1Char('[') + project.webHost + QStringLiteral("]自动产生; \""),
        QStringLiteral(" [Files] "),
    };
    // The topic and its pictures follow [Files], one per line, in the order given.
    lines << project.files;
    return lines;
}

QStringList HelpProjectWriter::contentsLines(const HelpProject& project)
{
    return {
        sitemapHead(project),
        QStringLiteral(" <OBJECT type=\"text/site properties\">"),
        QStringLiteral(" <param name=\"FrameName\" value=\"right\">"),
        QStringLiteral(" <param name=\"ImageType\" value=\"Folder\">"),
        QStringLiteral(" <param name=\"Window Styles\" value=\"0x627\">"),
        QStringLiteral(" <param name=\"Foreground\" value=\"0x80000008\">"),
        QStringLiteral(" <param name=\"Background\" value=\"0xFFFFFF\">"),
        QStringLiteral(" <param name=\"Font\" value=\"MS Sans Serif,9,0\">"),
        QStringLiteral(" </OBJECT><UL>"),
        QStringLiteral(" <LI> <OBJECT type=\"text/sitemap\">"),
        QStringLiteral(" <param name=\"Name\" value=\"") + entryLabel(project) + QStringLiteral("\">"),
        localLine(project),
        QStringLiteral(" </OBJECT>"),
        QStringLiteral(" </UL>"),
        QStringLiteral(" </BODY></HTML>"),
    };
}

QStringList HelpProjectWriter::indexLines(const HelpProject& project)
{
    return {
        sitemapHead(project),
        QStringLiteral(" <OBJECT type=\"text/site properties\">"),
        QStringLiteral(" </OBJECT><UL>"),
        QStringLiteral(" <LI><OBJECT type=\"text/sitemap\">"),
        QStringLiteral(" <param name=\"Keyword\" value=\"") + entryLabel(project) + QStringLiteral("\">"),
        localLine(project),
        QStringLiteral(" </OBJECT>"),
        QStringLiteral(" </UL></BODY></HTML>"),
    };
}

WriteResult HelpProjectWriter::write(const HelpProject& project, const QString& folder)
{
    const QList<std::pair<QString, QStringList>> files{
        {project.projectFile(), projectLines(project)},
        {project.contentsFile(), contentsLines(project)},
        {project.indexFile(), indexLines(project)},
    };
    for (const auto& [name, lines] : files) {
        // A fresh encoder for each file, so an error flag from one file does not carry into the
        // next. GB18030 may be missing from Qt's build, and EncodingMissing reports that case.
        QStringEncoder encoder("GB18030");
        if (!encoder.isValid())
            return WriteResult::fail(HelpError::EncodingMissing,
                                     QStringLiteral("The GB18030 encoding is not available."));
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += QByteArray(encoder.encode(line)) + QByteArrayLiteral("\r\n");
        // Checked after the whole file is encoded: one line with a character GB18030 cannot carry
        // rejects the file before anything is written.
        if (encoder.hasError())
            return WriteResult::fail(HelpError::WriteFailed,
                                     QStringLiteral("%1 holds text GB18030 cannot carry.").arg(name));

        QSaveFile file(QDir(folder).filePath(name));
        // QSaveFile writes to a temporary file, and only commit replaces the old one, so a short
        // write leaves the old file unchanged; files written earlier in the loop stay written.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return WriteResult::fail(HelpError::WriteFailed,
                                     QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()));
    }
    return WriteResult::success();
}

} // namespace helpc
