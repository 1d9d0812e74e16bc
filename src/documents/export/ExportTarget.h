#pragma once

#include <QString>

namespace docexport {

enum class ExportFormat { Htm, Mht, Doc, Chm };

// The file an export writes and the names derived from it.
class ExportTarget
{
public:
    // `typed` is the path as chosen; a name that does not end in the format's extension (in any letter
    // case) gets it, since the format comes from the command and the save dialog adds nothing.
    static ExportTarget of(const QString& typed, ExportFormat format);
    static QString extension(ExportFormat format); // "htm", "mht", "doc", "chm"

    // False when no usable file name is left (an empty path, a folder, "." or "..").
    bool isValid() const { return !m_fileName.isEmpty(); }
    QString path() const { return m_path; }
    QString folder() const { return m_folder; }
    QString fileName() const { return m_fileName; }
    // The file name without the extension.
    QString baseName() const { return m_baseName; }
    // The folder beside a web page that holds its pictures.
    QString picturesFolderName() const { return m_baseName + QStringLiteral("_files"); }

private:
    QString m_path;
    QString m_folder;
    QString m_fileName;
    QString m_baseName;
};

} // namespace docexport
