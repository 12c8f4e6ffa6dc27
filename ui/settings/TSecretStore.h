#pragma once

#include <QString>

#include <optional>

// A place for secrets outside the settings file (the desktop's keychain).
class TSecretStore
{
public:
    virtual ~TSecretStore() = default;
    // False when the store did not answer or refused.
    virtual bool Write(const QString& key, const QString& secret) = 0;
    // Nothing when the store did not answer or holds no such key.
    virtual std::optional<QString> Read(const QString& key) = 0;
    virtual void Remove(const QString& key) = 0;
};
