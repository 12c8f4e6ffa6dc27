/*
 * Checks a downloaded file against its detached Ed25519 signature with OpenSSL. Verify decodes the
 * key, reads the signature, loads the whole file and checks it in one call; a failure at any of
 * these steps gives false. VerifyWithReleaseKey does the same with the configured key.
 */
#include "softwareupdate/UpdateSignature.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace {

constexpr int kSignatureBytes = 64;
constexpr int kKeyBytes = 32;
// Refuse to read anything larger into memory; no release is near this.
constexpr qint64 kMaxFileBytes = qint64(1024) * 1024 * 1024;

QByteArray readSignature(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 4096)
        return {};
    const QByteArray raw = f.readAll();
    // Tested before Base64 and before any trimming: a raw signature may begin or end with a byte
    // that looks like white space. The Base64 text of 64 bytes is 88 characters, so the two forms
    // can't be confused.
    if (raw.size() == kSignatureBytes)
        return raw;
    const auto decoded = QByteArray::fromBase64Encoding(raw.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && (*decoded).size() == kSignatureBytes)
        return *decoded;
    return {};
}

struct PKeyFree
{
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

} // namespace

namespace UpdateSignature {

bool Verify(const QString& file, const QString& signatureFile, const QString& publicKeyBase64)
{
    const auto key = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!key || (*key).size() != kKeyBytes)
        return false;
    const QByteArray signature = readSignature(signatureFile);
    if (signature.isEmpty())
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes)
        return false;
    const QByteArray data = f.readAll();
    // readAll returns what it got even after a read error; a short read must not pass for the
    // whole file.
    if (data.size() != f.size())
        return false;

    std::unique_ptr<EVP_PKEY, PKeyFree> pkey(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>((*key).constData()), kKeyBytes));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // Ed25519 hashes internally, so the digest type stays null.
    if (!pkey || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // Only 1 means valid; a mismatch gives 0 and other errors may be negative.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            kSignatureBytes, reinterpret_cast<const unsigned char*>(data.constData()),
                            static_cast<size_t>(data.size()))
           == 1;
}

bool VerifyWithReleaseKey(const QString& file, const QString& signatureFile)
{
    return Verify(file, signatureFile, ServiceAddresses::get(kPublicKey));
}

} // namespace UpdateSignature
