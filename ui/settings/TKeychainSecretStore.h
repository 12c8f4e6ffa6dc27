#pragma once

#include "settings/TSecretStore.h"

// The desktop keychain (Secret Service or KWallet) through QtKeychain. Each
// call runs its job on a thread of its own and waits for the answer at most
// `timeoutMs`, running no events of the caller's thread meanwhile; a
// keychain that does not answer in time counts as absent.
class TKeychainSecretStore : public TSecretStore
{
public:
    explicit TKeychainSecretStore(int timeoutMs = 3000);

    bool Write(const QString& key, const QString& secret) override;
    std::optional<QString> Read(const QString& key) override;
    void Remove(const QString& key) override;

private:
    int m_timeoutMs;
};
