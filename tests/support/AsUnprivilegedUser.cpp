#include "support/AsUnprivilegedUser.h"

#include <QtGlobal>
#include <unistd.h>

AsUnprivilegedUser::AsUnprivilegedUser()
{
    if (geteuid() != 0)
        m_ok = true;
    else
        m_ok = m_switched = seteuid(65534) == 0;
}

AsUnprivilegedUser::~AsUnprivilegedUser()
{
    if (m_switched && seteuid(0) != 0)
        qFatal("could not return to the original user");
}
