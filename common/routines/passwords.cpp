/*
 * Hashes new passwords with libsodium and checks typed ones against three stored forms, told apart
 * by the text itself: empty, starting with $argon2, or 32 hex digits. VerifyPassword tries them in
 * that order and says through needsRehash when the caller should store a fresh HashPassword result
 * instead. The cost of new hashes is process-wide state that SetPasswordHashCost changes for later
 * calls.
 */
#include "common/routines/passwords.h"

#include "core/text/gbk.h"

#include <QCryptographicHash>

#include <sodium.h>

#include <stdexcept>

const QString DefaultPassword = QStringLiteral("8");

namespace {

void ensureSodium()
{
    // The static runs sodium_init once, even with several threads; it returns 1 rather than 0 when
    // the library was already initialised, so both count as ready.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

QByteArray gbkBytes(const QString &text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size();) {
        // A character that takes more than one QChar has to reach GbkCode in one piece, so the
        // step varies.
        const qsizetype size = CharacterSize(text, i);
        bytes += GbkCode(QStringView(text).sliced(i, size));
        i += size;
    }
    return bytes;
}

bool isLegacyDigest(const QString &stored)
{
    if (stored.size() != 32)
        return false;
    for (const QChar c : stored) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // sodium_memcmp reads the same count from both buffers, so the sizes must agree first; its
    // time does not show where they differ.
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), a.size()) == 0;
}

} // namespace

QString LegacyDigest(const QString &prefix, const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(gbkBytes(prefix + password), QCryptographicHash::Md5).toHex());
}

namespace {
PasswordHashCost hashCost = PasswordHashCost::Interactive;
}

void SetPasswordHashCost(PasswordHashCost cost)
{
    hashCost = cost;
}

QString HashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    const bool minimal = hashCost == PasswordHashCost::Minimal;
    char out[crypto_pwhash_STRBYTES];
    // The text written to out holds the salt and the limits besides the hash, so two calls with
    // one password differ and verifying needs nothing else.
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          minimal ? crypto_pwhash_MEMLIMIT_MIN
                                  : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString &stored, const QString &typed, const QString &legacyPrefix,
                    bool *needsRehash)
{
    if (needsRehash)
        *needsRehash = false;
    const QString password = typed.isEmpty() ? DefaultPassword : typed;
    const QString value = stored.trimmed();

    // A new account set delivers its operators with an empty 密码: the default password that
    // nobody has set yet. Only the default opens it, and the caller then stores a real hash,
    // so the empty text never stays the password of an operator who has logged in.
    if (value.isEmpty()) {
        const bool ok = password == DefaultPassword;
        if (needsRehash)
            *needsRehash = ok;
        return ok;
    }
    if (value.startsWith(QLatin1String("$argon2"))) {
        // needsRehash stays false in this branch, also for a hash made with other limits than the
        // current ones.
        ensureSodium();
        const QByteArray hash = value.toLatin1();
        const QByteArray utf8 = password.toUtf8();
        return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                        static_cast<unsigned long long>(utf8.size())) == 0;
    }
    if (isLegacyDigest(value)) {
        // The stored digest may be in upper case, while LegacyDigest gives lower case.
        const bool ok =
            sameBytes(value.toLower().toLatin1(), LegacyDigest(legacyPrefix, password).toLatin1());
        if (needsRehash)
            *needsRehash = ok;
        return ok;
    }
    return false; // an unknown form never matches
}
