/*
 * Seals a short text with AES-256-GCM and opens it again, using a 32-byte key that userKey() reads
 * from, or first creates in, a file beside the settings file. Seal draws a new nonce per call and
 * returns one Base64 string laid out as nonce, ciphertext, tag; Open cuts the string at the same
 * offsets and gives the text back only once the tag has been verified. The sizes and the
 * associated text must therefore agree between the two, and with values already stored. Failures
 * come back as nullopt.
 */
#include "settings/SecretCipher.h"

#include "util/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
// Authenticated but neither encrypted nor stored. A value sealed under a different text fails the
// tag check, so editing this makes existing sealed values unreadable.
const QByteArray kAssociated = QByteArrayLiteral("Quorvanev3/ProxyPassword");

struct CtxFree
{
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Loops because read may return fewer bytes than asked for. End of file before `bytes` counts as
// failure, so a key file shorter than 32 bytes is refused.
bool readAll(int fd, QByteArray& out, int bytes)
{
    out.resize(bytes);
    int got = 0;
    while (got < bytes) {
        const ssize_t n = ::read(fd, out.data() + got, static_cast<size_t>(bytes - got));
        if (n <= 0)
            return false;
        got += static_cast<int>(n);
    }
    return true;
}

// The user's key, created on first use. The file is made with mode 0600 in
// one step so it is never readable by others, not even for a moment.
std::optional<QByteArray> userKey()
{
    const QString path = SecretCipher::KeyFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes this open fail when the file exists, so an existing key is not overwritten;
    // control then drops to the read-only open below.
    int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        QByteArray key(kKeyBytes, '\0');
        bool ok = RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes) == 1;
        ok = ok && ::write(fd, key.constData(), kKeyBytes) == kKeyBytes;
        ::close(fd);
        // A partly written file must not stay, or later calls would find it and fail to read 32
        // bytes.
        if (!ok) {
            ::unlink(native.constData());
            return std::nullopt;
        }
        return key;
    }
    fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    QByteArray key;
    // fstat works on the open descriptor, so owner and mode belong to the very file being read. A
    // key owned by another user is refused.
    const bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::getuid() && readAll(fd, key, kKeyBytes);
    if (ok && (st.st_mode & (S_IRWXG | S_IRWXO)))
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return key;
}

} // namespace

namespace SecretCipher {

QString KeyFilePath()
{
    return QFileInfo(SettingsStore::filePath()).absolutePath() + QStringLiteral("/proxy.key");
}

std::optional<QString> Seal(const QString& plain)
{
    const std::optional<QByteArray> key = userKey();
    if (!key)
        return std::nullopt;
    const QByteArray data = plain.toUtf8();
    QByteArray nonce(kNonceBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceBytes) != 1)
        return std::nullopt;
    Ctx ctx(EVP_CIPHER_CTX_new());
    // GCM ciphertext is as long as its input: "secret" needs 6 + 16 = 22 bytes here, which makes
    // 34 with the nonce and 48 characters of Base64.
    QByteArray out(data.size() + kTagBytes, '\0');
    int len = 0;
    int total = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key->constData());
    const auto* n = reinterpret_cast<const unsigned char*>(nonce.constData());
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // The cipher is chosen first without key or nonce, because the nonce length has to be set
    // before the nonce is given. The update with a null output feeds the associated text; the data
    // update then overwrites its `len`.
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1
              && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k, n) == 1
              && EVP_EncryptUpdate(ctx.get(), nullptr, &len,
                                   reinterpret_cast<const unsigned char*>(kAssociated.constData()),
                                   static_cast<int>(kAssociated.size())) == 1
              && EVP_EncryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(data.constData()),
                                   static_cast<int>(data.size())) == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), o + total, &len) == 1;
    total += len;
    // The tag exists only after EncryptFinal, and goes right behind the ciphertext.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, o + total) == 1;
    if (!ok)
        return std::nullopt;
    out.resize(total + kTagBytes);
    return QString::fromLatin1((nonce + out).toBase64());
}

std::optional<QString> Open(const QString& sealed)
{
    const QByteArray raw = QByteArray::fromBase64(sealed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The shortest valid value is 28 bytes, an empty text: 12 of nonce and 16 of tag.
    if (raw.size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    const std::optional<QByteArray> key = userKey();
    if (!key)
        return std::nullopt;
    const QByteArray nonce = raw.left(kNonceBytes);
    const QByteArray body = raw.mid(kNonceBytes, raw.size() - kNonceBytes - kTagBytes);
    QByteArray tag = raw.right(kTagBytes);
    Ctx ctx(EVP_CIPHER_CTX_new());
    // The spare byte keeps the buffer non-empty for an empty body; the final resize drops it.
    QByteArray out(body.size() + 1, '\0');
    int len = 0;
    int total = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1
              && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr,
                                    reinterpret_cast<const unsigned char*>(key->constData()),
                                    reinterpret_cast<const unsigned char*>(nonce.constData())) == 1
              && EVP_DecryptUpdate(ctx.get(), nullptr, &len,
                                   reinterpret_cast<const unsigned char*>(kAssociated.constData()),
                                   static_cast<int>(kAssociated.size())) == 1
              && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                                   reinterpret_cast<const unsigned char*>(body.constData()),
                                   static_cast<int>(body.size())) == 1;
    total = len;
    // Decrypted bytes are unverified until DecryptFinal has compared the tag, so `out` must not be
    // used before `ok` is checked.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1
         && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &len) == 1;
    if (!ok)
        return std::nullopt;
    total += len;
    out.resize(total);
    return QString::fromUtf8(out);
}

} // namespace SecretCipher
