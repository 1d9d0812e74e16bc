#include "documents/attachments/core/ExtractedCopies.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace documents {

ExtractedCopies& ExtractedCopies::instance()
{
    static ExtractedCopies copies;
    return copies;
}

bool ExtractedCopies::preparePrivateFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return false;
    // An existing folder may have been made with looser rights by an older run or by hand.
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void ExtractedCopies::remember(const QString& path)
{
    if (!m_paths.contains(path))
        m_paths << path;
    if (!m_hooked && QCoreApplication::instance()) {
        m_hooked = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { ExtractedCopies::instance().removeAll(); });
    }
}

void ExtractedCopies::removeAll()
{
    for (const QString& path : std::as_const(m_paths)) {
        const QFileInfo info(path);
        if (info.isFile() || info.isSymLink())
            QFile::remove(path);
    }
    m_paths.clear();
}

} // namespace documents
