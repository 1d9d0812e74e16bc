#pragma once

#include <QString>
#include <optional>

namespace app {

// One-way storage of the login password: an Argon2id string (libsodium crypto_pwhash_str) that carries its
// own salt and cost parameters, so strings made with other costs still verify. Passwords are hashed and
// checked in Unicode normal form C.
class PasswordHash
{
public:
    // The library's interactive costs: what the login uses.
    static unsigned long long defaultOpsLimit();
    static size_t defaultMemLimit();

    // Nothing when the library cannot be started, runs out of memory, or the costs exceed the library's
    // sensitive limits (which verify refuses).
    static std::optional<QString> hash(const QString& password, unsigned long long opsLimit = defaultOpsLimit(),
                                       size_t memLimit = defaultMemLimit());
    // Constant-time check; false for a string that is not a hash of this kind or asks for more than the
    // sensitive limits.
    static bool verify(const QString& stored, const QString& password);

private:
    static bool verifyExactly(const QString& stored, const QString& password);
};

} // namespace app
