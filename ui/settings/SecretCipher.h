#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Encryption of a secret for the settings file when no keychain answers:
// AES-256-GCM under a random per-user key kept in a file only the user can
// read (mode 0600), beside the settings file. The sealed form carries its own
// random nonce and authentication tag, so a changed value or another user's
// key does not open it.
namespace SecretCipher {

QString KeyFilePath();

// Base64 of nonce | ciphertext | tag; nothing when the key file cannot be had.
std::optional<QString> Seal(const QString& plain);
// Nothing when the text was not sealed with this user's key or was altered.
std::optional<QString> Open(const QString& sealed);

} // namespace SecretCipher
