/*
 * Makes an Ed25519 key pair in memory through OpenSSL, gives out the public half as Base64 text
 * and signs with the private half, so a signature matches only the PublicKey() of the same object.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>

#include <string>

// A signing key made for this run; its public half becomes the release key.
class TestSigningKey
{
public:
    // The object owns m_key; a copy would free it a second time.
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;
    TestSigningKey()
    {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        // m_key is still null here, which makes OpenSSL allocate the key.
        EVP_PKEY_keygen(ctx, &m_key);
        EVP_PKEY_CTX_free(ctx);
    }
    ~TestSigningKey() { EVP_PKEY_free(m_key); }
    QString PublicKey() const
    {
        // A raw Ed25519 public key is 32 bytes, so its Base64 text has 44 characters.
        unsigned char raw[32];
        size_t len = sizeof raw;
        EVP_PKEY_get_raw_public_key(m_key, raw, &len);
        return QString::fromLatin1(QByteArray(reinterpret_cast<char*>(raw), int(len)).toBase64());
    }
    std::string Sign(const std::string& data) const
    {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // No digest is named because Ed25519 does its own hashing; the data must then go in whole,
        // in one call.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key);
        unsigned char sig[64];
        size_t len = sizeof sig;
        EVP_DigestSign(ctx, sig, &len, reinterpret_cast<const unsigned char*>(data.data()), data.size());
        EVP_MD_CTX_free(ctx);
        return std::string(reinterpret_cast<char*>(sig), len);
    }

private:
    EVP_PKEY* m_key = nullptr;
};
