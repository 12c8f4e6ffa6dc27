#include "settings/ProxyPassword.h"

#include "net/TWebStuff.h"
#include "settings/SecretCipher.h"
#include "settings/TKeychainSecretStore.h"

#include <QMutex>

namespace {

const QString kKeychainForm = QStringLiteral("keychain:");
const QString kSealedPrefix = QStringLiteral("aes256gcm:");
const QString kKey = QStringLiteral("ProxyPassword");

QMutex g_lock;
QString g_plain;

// Every change on the settings pages saves every value, the password included:
// the last stored form is reused while the password is unchanged, and a
// keychain that failed once is not asked again in this run.
QString g_lastPlain;
QString g_lastStored;
bool g_haveLast = false;
bool g_keychainDown = false;

std::unique_ptr<TSecretStore>& keychain()
{
    static std::unique_ptr<TSecretStore> store = std::make_unique<TKeychainSecretStore>();
    return store;
}

} // namespace

namespace ProxyPassword {

QString Protect(const QString& plain)
{
    Remember(plain);
    if (g_haveLast && plain == g_lastPlain)
        return g_lastStored;
    QString stored;
    if (plain.isEmpty()) {
        if (keychain() && !g_keychainDown)
            keychain()->Remove(kKey);
    } else if (keychain() && !g_keychainDown && keychain()->Write(kKey, plain)) {
        stored = kKeychainForm;
    } else {
        g_keychainDown = true;
        // Neither place works: keep nothing rather than the clear text.
        if (const auto sealed = SecretCipher::Seal(plain))
            stored = kSealedPrefix + *sealed;
    }
    g_lastPlain = plain;
    g_lastStored = stored;
    g_haveLast = true;
    return stored;
}

QString Unprotect(const QString& stored)
{
    QString plain;
    if (stored == kKeychainForm) {
        if (keychain() && !g_keychainDown) {
            const std::optional<QString> read = keychain()->Read(kKey);
            g_keychainDown = !read.has_value();
            plain = read.value_or(QString());
        }
    } else if (stored.startsWith(kSealedPrefix)) {
        plain = SecretCipher::Open(stored.mid(kSealedPrefix.size())).value_or(QString());
    }
    Remember(plain);
    g_lastPlain = plain;
    g_lastStored = stored;
    g_haveLast = !plain.isEmpty() || stored.isEmpty();
    return plain;
}

QString Remembered()
{
    QMutexLocker l(&g_lock);
    return g_plain;
}

void Remember(const QString& plain)
{
    QMutexLocker l(&g_lock);
    g_plain = plain;
}

void InstallProvider()
{
    TWebStuff::SetProxyPasswordProvider([] { return Remembered(); });
}

void SetKeychain(std::unique_ptr<TSecretStore> store)
{
    keychain() = std::move(store);
    g_keychainDown = false;
    g_haveLast = false;
}

} // namespace ProxyPassword
