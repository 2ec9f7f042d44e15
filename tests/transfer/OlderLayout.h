#pragma once

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>

#include <memory>

// Writes a file of the older password-protected layout the way earlier versions did,
// straight through OpenSSL's encryption path, so the reader is checked against an
// independent writer: salt, nonce, AES-256-GCM ciphertext, tag; the key by
// PBKDF2-HMAC-SHA256 with 100,000 iterations.
inline QByteArray
sealOlderLayout(const QByteArray& plaintext, const QString& password,
                const QByteArray& salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"),
                const QByteArray& nonce = QByteArray::fromHex("cafebabefacedbaddecaf888"))
{
    const QByteArray secret = password.toUtf8();
    unsigned char key[32];
    PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                      reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), 100000,
                      EVP_sha256(), sizeof key, key);

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            &EVP_CIPHER_CTX_free);
    EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonce.size()), nullptr);
    EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key,
                       reinterpret_cast<const unsigned char*>(nonce.constData()));
    QByteArray ciphertext(plaintext.size(), '\0');
    int written = 0;
    EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(ciphertext.data()), &written,
                      reinterpret_cast<const unsigned char*>(plaintext.constData()), int(plaintext.size()));
    int finalLength = 0;
    EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(ciphertext.data()) + written,
                        &finalLength);
    QByteArray tag(16, '\0');
    EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, 16, tag.data());
    return salt + nonce + ciphertext + tag;
}
