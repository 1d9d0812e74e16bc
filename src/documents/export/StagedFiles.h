#pragma once

#include "documents/export/ExportError.h"

#include <QList>
#include <QString>

#include <functional>

class QIODevice;

namespace docexport {

// Files an export puts into a folder, so that the folder can be put back as it was until they are kept.
// Each is written whole under a hidden name of its own first, and only then takes its name; a file it
// replaces is put aside until keep(). On destruction, what was not kept is taken back.
class StagedFiles
{
public:
    enum class Placed { Written, NameRefused };

    StagedFiles() = default;
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Writes the rest of `source` (open for reading) to `path`. NameRefused: the folder took the contents
    // but not the name (too long for the file system, a folder there); nothing of it stays. A read
    // failure is ReadFailed with the device's text. keepGoing is asked between blocks.
    ExportResult<Placed> put(const QString& path, QIODevice& source, const std::function<bool()>& keepGoing = {});
    // Writes `bytes` to `path` in a folder the export made itself, where no one holds a name and no one looks
    // before the export is through: in place, without a hidden name first (a web page's thousands of pictures
    // cost a third of the file system's work). A name taken after all goes the way of put().
    ExportResult<Placed> putInNewFolder(const QString& path, const QByteArray& bytes);
    // The export got through: the files written stay, the ones they replaced go.
    void keep();
    // Removes the files written and puts back the ones they replaced.
    void undo();

private:
    struct File
    {
        QString path;
        QString replaced; // where the file it replaced was put aside; "" when none
    };
    QList<File> m_files;
};

} // namespace docexport
