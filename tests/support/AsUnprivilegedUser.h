#pragma once

#include <QString>

// Runs the rest of a scope with the effective user "nobody" (65534), so file permissions hold even when the
// tests run as root, as they do in CI containers. Back to the original user when it ends.
class AsUnprivilegedUser
{
public:
    AsUnprivilegedUser();
    ~AsUnprivilegedUser();
    AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
    AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

    // False when root could not switch: the test should skip rather than pass vacuously.
    bool ok() const { return m_ok; }

    // Gives `path` and everything under it to the user a scope of this class runs as, so that only the modes a
    // test sets stand in its way, as they do for a person's own files. True when there was nothing to give.
    static bool handOver(const QString& path);

private:
    bool m_ok = false;
    bool m_switched = false;
};
