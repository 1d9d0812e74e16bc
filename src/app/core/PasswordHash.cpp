#include "PasswordHash.h"

#include <QByteArray>
#include <sodium.h>

namespace app {

namespace {

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

unsigned long long PasswordHash::defaultOpsLimit()
{
    return crypto_pwhash_OPSLIMIT_INTERACTIVE;
}

size_t PasswordHash::defaultMemLimit()
{
    return crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

std::optional<QString> PasswordHash::hash(const QString& password, unsigned long long opsLimit, size_t memLimit)
{
    if (!sodiumReady())
        return std::nullopt;
    QByteArray secret = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str_alg(out, secret.constData(), size_t(secret.size()), opsLimit, memLimit,
                                         crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(secret.data(), size_t(secret.size()));
    if (rc != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString& stored, const QString& password)
{
    if (!sodiumReady())
        return false;
    const QByteArray text = stored.toLatin1();
    if (stored.isEmpty() || text.size() >= crypto_pwhash_STRBYTES || !text.startsWith(crypto_pwhash_argon2id_STRPREFIX))
        return false;
    QByteArray secret = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(text.constData(), secret.constData(), size_t(secret.size())) == 0;
    sodium_memzero(secret.data(), size_t(secret.size()));
    return ok;
}

} // namespace app
