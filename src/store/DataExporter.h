#pragma once

#include "store/Expected.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The export file on the application's side of the store: the reader of the older
// password-protected layout, the suggested file name and the writer of plain exports.
// It holds no key, salt, nonce or password: salt and nonce come from the file, the
// password from the user.
class DataExporter final {
public:
    DataExporter() = delete;

    enum class ExportError { serializationFailed, keyDerivationFailed, decryptionFailed, invalidFormat };
    static QString description(ExportError error);

    // The older layout: salt, nonce, ciphertext (at least one byte), authentication tag.
    static constexpr int saltLength = 16;
    static constexpr int nonceLength = 12;
    static constexpr int tagLength = 16;
    static constexpr int minimumEncryptedSize = saltLength + nonceLength + 1 + tagLength;
    static constexpr int keyIterations = 100000;
    static constexpr int keyLength = 32;

    // Opens a file of the older layout with the user's password; the plaintext must be
    // one JSON object, which is returned unexamined (the import checks its content).
    static Expected<QJsonObject, ExportError> decrypt(const QByteArray& fileData, const QString& password);

    // PBKDF2 with HMAC-SHA-256 over the password's UTF-8 bytes. Nothing when the
    // derivation fails. The caller should wipe the key once it is used.
    static std::optional<QByteArray> deriveKey(const QString& password, const QByteArray& salt,
                                               int iterations = keyIterations, int length = keyLength);

    // "Restbeacon-" + local "yyyy-MM-dd-HHmmss" (Latin digits, 24-hour clock) + ".rbdata".
    static QString suggestedFileName(const QDateTime& now);
    // The export object as UTF-8 JSON text, indented, with the keys of every object sorted.
    static QByteArray toJson(const QJsonObject& exportObject);
    // Writes the export file in one piece (an existing file is replaced only once the new
    // one is complete). On failure, the system's cause in the interface language.
    static std::optional<QString> writeExportFile(const QString& path, const QJsonObject& exportObject);
};
