#include "app/core/PasswordHash.h"

#include <QByteArray>
#include <QRegularExpression>
#include <sodium.h>

namespace app {

namespace {

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The library's strongest recommended costs. A stored string names the work its check takes, so one
// altered to ask for more could hold the login for hours or exhaust the memory; such strings are refused.
bool costsWithinBound(unsigned long long opsLimit, unsigned long long memLimit)
{
    return opsLimit <= crypto_pwhash_OPSLIMIT_SENSITIVE && memLimit <= crypto_pwhash_MEMLIMIT_SENSITIVE;
}

// The costs of a "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$..." string; false when it has no such head.
bool storedCostsWithinBound(const QByteArray& text)
{
    static const QRegularExpression head(
        QStringLiteral("^\\$argon2id\\$v=\\d+\\$m=(\\d{1,10}),t=(\\d{1,10}),p=\\d{1,10}\\$"));
    const QRegularExpressionMatch match = head.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return false;
    return costsWithinBound(match.captured(2).toULongLong(), match.captured(1).toULongLong() * 1024);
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
    if (!sodiumReady() || !costsWithinBound(opsLimit, memLimit))
        return std::nullopt;
    QByteArray secret = password.normalized(QString::NormalizationForm_C).toUtf8();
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
    // Keyboards differ in whether they compose accents, so the same password is compared in one form. Strings
    // stored before that was done hold the bytes as typed, so those are tried too when they differ.
    const QString composed = password.normalized(QString::NormalizationForm_C);
    return verifyExactly(stored, composed) || (composed != password && verifyExactly(stored, password));
}

bool PasswordHash::verifyExactly(const QString& stored, const QString& password)
{
    if (!sodiumReady())
        return false;
    const QByteArray text = stored.toLatin1();
    if (stored.isEmpty() || text.size() >= crypto_pwhash_STRBYTES ||
        !text.startsWith(crypto_pwhash_argon2id_STRPREFIX) || !storedCostsWithinBound(text))
        return false;
    QByteArray secret = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(text.constData(), secret.constData(), size_t(secret.size())) == 0;
    sodium_memzero(secret.data(), size_t(secret.size()));
    return ok;
}

} // namespace app
