#pragma once

#include "documents/export/ExportError.h"

#include <QList>
#include <QString>

#include <functional>

class QIODevice;

namespace docexport {

// Files an export puts into a folder that holds the person's own files, so that the folder can be put back as it was
// until they are kept. Each is written whole under a hidden name of its own first, and only then takes a name that
// is free at that moment: nothing that is there is ever written over. On destruction, what was not kept is taken
// back.
class StagedFiles
{
public:
    StagedFiles() = default;
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // The names to try for a file, in order; "" when there are no more.
    using Names = std::function<QString()>;

    // Writes the rest of `source` (open for reading) into `folder` under the first name of `names` that is free when
    // the file is whole, and gives that name. "": the folder refused a name for another reason than that it is taken
    // (too long for the file system, a character it does not take), or no name was free; nothing of the file stays.
    // A read failure is ReadFailed with the device's text. keepGoing is asked between blocks.
    ExportResult<QString> put(const QString& folder, const Names& names, QIODevice& source,
                              const std::function<bool()>& keepGoing = {});
    // Writes `bytes` to `path` in a folder the export made itself, where no one holds a name and no one looks
    // before the export is through: in place, without a hidden name first (a web page's thousands of pictures
    // cost a third of the file system's work). A name taken there after all is not written over: the write fails.
    ExportResult<void> putInNewFolder(const QString& path, const QByteArray& bytes);
    // The export got through: the files written stay.
    void keep();
    // Removes the files written.
    void undo();

private:
    QStringList m_files;
};

} // namespace docexport
