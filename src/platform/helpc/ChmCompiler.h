#pragma once

#include "platform/base/Result.h"
#include "platform/helpc/HelpError.h"
#include "platform/helpc/HelpProject.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace helpc {

// Compiles a help project with `chmcmd`, run directly in the project's folder.
class ChmCompiler
{
public:
    static inline const QString Program = QStringLiteral("chmcmd");
    static inline const QString Package = QStringLiteral("fp-utils");

    // searchPaths: the folders the program is looked for in; empty means PATH.
    explicit ChmCompiler(QStringList searchPaths = {});

    // The program's path, or "" when it is not installed.
    QString program() const;
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }

    // Compiles the project written in `folder`; keepGoing, asked while it runs, stops it when it returns
    // false. Returns the compiled file's path.
    base::Result<QString, HelpError> compile(const HelpProject& project, const QString& folder,
                                             const std::function<bool()>& keepGoing = {}) const;

private:
    QStringList m_searchPaths;
    int m_timeout = 2 * 60 * 1000;
};

} // namespace helpc
