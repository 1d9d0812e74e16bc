#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace docexport {

// A stored attachment as the export needs it. Its contents are read only when they are written out,
// through `open`, so a large file streams instead of sitting in memory.
struct ExportAttachment
{
    QString name;      // file_name as stored; reduced to a bare name before it touches the disk
    QString sizeText;  // file_size as stored, like "1.50K"
    QString addedText; // file_date as the program shows it
    // A device to read the contents from, or nullptr when they cannot be read. An unopened device is
    // opened for reading by the export.
    std::function<std::unique_ptr<QIODevice>()> open;

    static ExportAttachment fromFile(QString name, QString sizeText, QString addedText, QString path);
    static ExportAttachment fromBytes(QString name, QString sizeText, QString addedText, QByteArray contents);
};

} // namespace docexport
