#pragma once

#include <QString>

#include <optional>

// SHA-256 checksums as lower-case hexadecimal text.
class UpdateChecksum final {
public:
    UpdateChecksum() = delete;

    // A published checksum: exactly 64 hexadecimal digits in either case, returned in
    // lower case. Anything else (empty, spaced, shorter) is no checksum at all.
    static std::optional<QString> normalized(const std::optional<QString>& published);
    // The checksum of a file's whole content, read in pieces; none when it cannot be read.
    static std::optional<QString> ofFile(const QString& path);
};
