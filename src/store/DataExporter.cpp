/*
 * Handles export files: reading the older password-protected layout, and naming and writing plain
 * JSON exports. decrypt splits the file into salt, nonce, ciphertext and tag, and derives an
 * AES-256 key from the password with PBKDF2. It then opens the AES-GCM box and parses the
 * plaintext as a JSON object. Password bytes and the key are wiped with OPENSSL_cleanse once used.
 * description turns each error into one message; a key failure and a decryption failure share the
 * same one. writeExportFile serialises through toJson and writes the bytes with AtomicFileWriter.
 */
#include "store/DataExporter.h"

#include "model/AtomicFileWriter.h"
#include "model/L.h"

#include <QJsonDocument>
#include <QLocale>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <limits>
#include <memory>

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// A view of the array's own storage as unsigned char for OpenSSL calls; it holds only while the
// array lives unchanged.
const auto* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

void wipe(QByteArray& secret)
{
    // OPENSSL_cleanse overwrites the bytes in a way the compiler may not drop as a dead store; an
    // empty array has nothing to wipe.
    if (!secret.isEmpty())
        OPENSSL_cleanse(secret.data(), static_cast<size_t>(secret.size()));
}

// AES-256-GCM without additional data; false when the box cannot be formed or the
// tag does not authenticate the ciphertext under this key.
bool openSealedBox(const QByteArray& key, const QByteArray& nonce, const QByteArray& ciphertext,
                   const QByteArray& tag, QByteArray& plaintext)
{
    // The unique_ptr frees the context on every return path below.
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        return false;
    // The cipher is chosen first, then the nonce length, and only then the key and nonce, because
    // GCM needs the nonce length before the nonce itself.
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) !=
            1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1)
        return false;

    // GCM produces exactly one plaintext byte per ciphertext byte, so this buffer is large enough.
    plaintext.resize(ciphertext.size());
    auto* out = reinterpret_cast<unsigned char*>(plaintext.data());
    int written = 0;
    if (EVP_DecryptUpdate(context.get(), out, &written, bytes(ciphertext),
                          static_cast<int>(ciphertext.size())) != 1)
        return false;
    // The tag is only an input here; OpenSSL's signature is not const-correct.
    QByteArray tagCopy = tag;
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagCopy.size()),
                            tagCopy.data()) != 1)
        return false;
    int finalLength = 0;
    // The tag is checked in this final step, which fails on a wrong password or altered bytes.
    if (EVP_DecryptFinal_ex(context.get(), out + written, &finalLength) != 1)
        return false;
    // Trims the buffer to the bytes actually produced.
    plaintext.resize(written + finalLength);
    return true;
}

} // namespace

QString DataExporter::description(ExportError error)
{
    switch (error) {
    case ExportError::serializationFailed:
        return L::pick("数据打包失败", "Couldn't package the data");
    case ExportError::keyDerivationFailed:
    case ExportError::decryptionFailed:
        return L::pick("解不开这个文件，密码可能不对。", "Couldn't open this file — check the password.");
    case ExportError::invalidFormat:
        return L::pick("文件内容不完整", "File content is incomplete");
    }
    // Reached only for a value outside the enumeration, which gives empty text.
    return {};
}

Expected<QJsonObject, DataExporter::ExportError> DataExporter::decrypt(const QByteArray& fileData,
                                                                       const QString& password)
{
    // Files under 45 bytes (16 + 12 + 1 + 16) are rejected, and so is anything too large for the
    // int lengths OpenSSL takes.
    if (fileData.size() < minimumEncryptedSize || fileData.size() > std::numeric_limits<int>::max())
        return ExportError::invalidFormat;

    // A 100-byte file gives salt bytes 0–15, nonce 16–27, ciphertext 28–83 (56 bytes) and tag
    // 84–99.
    const QByteArray salt = fileData.first(saltLength);
    const QByteArray nonce = fileData.mid(saltLength, nonceLength);
    const QByteArray ciphertext =
        fileData.mid(saltLength + nonceLength, fileData.size() - saltLength - nonceLength - tagLength);
    const QByteArray tag = fileData.last(tagLength);

    // Uses the default 100000 iterations and a 32-byte key.
    std::optional<QByteArray> key = deriveKey(password, salt);
    if (!key)
        return ExportError::keyDerivationFailed;

    QByteArray plaintext;
    const bool opened = openSealedBox(*key, nonce, ciphertext, tag, plaintext);
    // The key is wiped right after use, whether or not the box opened.
    wipe(*key);
    if (!opened) {
        // What came out before the tag check is unauthenticated; leave none of it behind.
        wipe(plaintext);
        return ExportError::decryptionFailed;
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(plaintext, &parseError);
    // Text that is not JSON, or JSON that is not an object such as an array, is reported like an
    // incomplete file.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return ExportError::invalidFormat;
    return document.object();
}

std::optional<QByteArray> DataExporter::deriveKey(const QString& password, const QByteArray& salt,
                                                  int iterations, int length)
{
    // Zero or negative settings are refused before anything reaches OpenSSL.
    if (iterations < 1 || length < 1)
        return std::nullopt;
    QByteArray secret = password.toUtf8();
    // The sizes must fit the int parameters of the PBKDF2 call; the password bytes are wiped
    // before giving up.
    if (secret.size() > std::numeric_limits<int>::max() || salt.size() > std::numeric_limits<int>::max()) {
        wipe(secret);
        return std::nullopt;
    }
    // A zero-filled buffer of the requested length, which PBKDF2 overwrites.
    QByteArray key(length, '\0');
    const int status = PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()), bytes(salt),
                                         static_cast<int>(salt.size()), iterations, EVP_sha256(), length,
                                         reinterpret_cast<unsigned char*>(key.data()));
    // The password's UTF-8 copy is wiped whatever the status.
    wipe(secret);
    if (status != 1) {
        wipe(key);
        return std::nullopt;
    }
    return key;
}

QString DataExporter::suggestedFileName(const QDateTime& now)
{
    return QStringLiteral("Restbeacon-") +
           QLocale::c().toString(now.toLocalTime(), QStringLiteral("yyyy-MM-dd-HHmmss")) +
           QStringLiteral(".rbdata");
}

QByteArray DataExporter::toJson(const QJsonObject& exportObject)
{
    // QJsonObject keeps its keys sorted, so the indented text is sorted at every level.
    return QJsonDocument(exportObject).toJson(QJsonDocument::Indented);
}

std::optional<QString> DataExporter::writeExportFile(const QString& path, const QJsonObject& exportObject)
{
    // AtomicFileWriter returns a cause only on failure, and its message becomes the result; no
    // result means the file was written.
    if (const std::optional<SystemErrorCause> failure = AtomicFileWriter::write(path, toJson(exportObject)))
        return failure->message();
    return std::nullopt;
}
