#pragma once

#include <QString>

#include <memory>

class TSecretStore;

// How the proxy password is kept. The settings value "ProxyPassword" never
// holds it in the clear: it holds either "keychain:" (the password is in the
// desktop keychain) or "aes256gcm:" followed by the password sealed with
// SecretCipher, for desktops where no keychain answers. The plain text lives
// only in memory, where every HTTP client of the process (any thread) reads it.
namespace ProxyPassword {

// Protect and Unprotect run on the window thread only.
//
// The text to store under "ProxyPassword" for `plain` (empty for an empty
// password). Also remembers `plain` for the HTTP clients.
QString Protect(const QString& plain);
// The password from its stored form; empty when it cannot be recovered (another
// user's or machine's value, a keychain that no longer answers). Also remembers it.
QString Unprotect(const QString& stored);

QString Remembered();
void Remember(const QString& plain);

// Makes every HTTP client take the proxy password from Remembered().
void InstallProvider();

// The keychain used by Protect/Unprotect; nullptr: none (the sealed form only).
// By default the desktop keychain.
void SetKeychain(std::unique_ptr<TSecretStore> keychain);

} // namespace ProxyPassword
