#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace exchange {

// The file a category export is built in: beside the target, so that it is renamed into place, under a
// name of its own (the target's, the process id, a token) with a lock file beside it that the writer
// holds until it is done. An export that was killed leaves these behind; the next export to the folder
// finds them by their names and removes those whose lock nobody holds. The lock, not the process id,
// tells that the writer is gone: an id may have been given to another process since.
class ExportWorkFile
{
public:
    // Takes the lock beside `target` and names the work file, which does not exist yet. Nothing when
    // the folder takes no file.
    static std::unique_ptr<ExportWorkFile> create(const QString& target);
    // Removes what exports that no longer run left in `folder`; the value lists what could not be removed.
    static QStringList removeLeftovers(const QString& folder);

    // Removes the work file (unless it was renamed away) and its journal, then the lock.
    ~ExportWorkFile();
    ExportWorkFile(const ExportWorkFile&) = delete;
    ExportWorkFile& operator=(const ExportWorkFile&) = delete;

    QString path() const { return m_path; }

private:
    ExportWorkFile(QString path, int lock);

    QString m_path;
    int m_lock;
};

} // namespace exchange
