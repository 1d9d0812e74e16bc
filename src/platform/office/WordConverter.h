#pragma once

#include "platform/base/Result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace office {

enum class OfficeError { ProgramMissing, StartFailed, TimedOut, Cancelled, ConversionFailed };

// Writes a Word 97 file from a document LibreOffice can read, with `soffice` run headless.
class WordConverter
{
public:
    static inline const QString Program = QStringLiteral("soffice");
    static inline const QString Package = QStringLiteral("libreoffice-writer-nogui");

    // searchPaths: the folders the program is looked for in; empty means PATH.
    explicit WordConverter(QStringList searchPaths = {});

    // The program's path, or "" when it is not installed.
    QString program() const;
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }

    // Converts `source` into "<its base name>.doc" in the source's own folder, so links relative to that
    // folder stay relative. LibreOffice's profile and HOME go into fresh folders under `workFolder`, so a
    // running office suite of the user's is neither used nor disturbed. keepGoing, asked while the
    // conversion runs, stops it when it returns false. Returns the path of the file written.
    base::Result<QString, OfficeError> toWord97(const QString& source, const QString& workFolder,
                                                const std::function<bool()>& keepGoing = {}) const;

private:
    QStringList m_searchPaths;
    int m_timeout = 5 * 60 * 1000;
};

} // namespace office
