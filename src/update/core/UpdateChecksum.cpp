/*
 * Canonicalises published SHA-256 text and hashes files into the same lower-case hex, so the two
 * compare as plain strings.
 */
#include "update/core/UpdateChecksum.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

std::optional<QString> UpdateChecksum::normalized(const std::optional<QString>& published)
{
    // \A and \z anchor the whole text, so a trailing newline fails the match instead of being
    // trimmed.
    static const QRegularExpression hex(QStringLiteral("\\A[0-9A-Fa-f]{64}\\z"));
    if (!published || !hex.match(*published).hasMatch())
        return std::nullopt;
    return published->toLower();
}

std::optional<QString> UpdateChecksum::ofFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}
