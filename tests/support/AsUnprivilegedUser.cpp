/*
 * As root, switches the effective user to 65534 for the object's life and gives trees to that
 * user; otherwise it does nothing.
 */
#include "support/AsUnprivilegedUser.h"

#include <QDirIterator>
#include <QFile>
#include <QtGlobal>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

} // namespace

AsUnprivilegedUser::AsUnprivilegedUser()
{
    if (geteuid() != 0)
        m_ok = true;
    else
        m_ok = m_switched = seteuid(kNobody) == 0;
}

AsUnprivilegedUser::~AsUnprivilegedUser()
{
    // A failed switch back stops the process rather than let the run go on without root.
    if (m_switched && seteuid(0) != 0)
        qFatal("could not return to the original user");
}

bool AsUnprivilegedUser::handOver(const QString& path)
{
    if (geteuid() != 0)
        return true;
    bool given = ::lchown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
    QDirIterator below(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (below.hasNext())
        given = ::lchown(QFile::encodeName(below.next()).constData(), kNobody, kNobody) == 0 && given;
    return given;
}
