#pragma once

#include "util/ServiceAddresses.h"

#include <QString>

// Downloaded updates carry a detached Ed25519 signature made with the maker's
// release key. The public half is a setting (default built in), so a new
// release key needs no new build.
namespace UpdateSignature {

inline constexpr ServiceAddress kPublicKey{"update/publicKey", "HnHCPHtryPaSDyWNWljAMsfVe6f4UyWXOIyB0OIUcZE="};

// True only when `signatureFile` (64 raw bytes, or their Base64 text) is a
// valid signature of the whole of `file` under `publicKeyBase64` (32 raw bytes
// in Base64).
bool Verify(const QString& file, const QString& signatureFile, const QString& publicKeyBase64);

// Verify with the configured public key.
bool VerifyWithReleaseKey(const QString& file, const QString& signatureFile);

} // namespace UpdateSignature
