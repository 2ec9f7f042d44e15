#include "update/core/ReleasePlatform.h"

#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>

namespace {
struct Kind {
    const char* architecture;
    const char* byteOrder;
    const char* wordSize;
    // Only for 32-bit ARM: whether the ABI names "hardfloat".
    int hardFloat;
    ReleasePlatform platform;
};

constexpr int k32 = 1;
constexpr int k64 = 2;
constexpr int kLittle = 1;
constexpr int kBig = 2;

ReleasePlatform platform(const char* key, int elfClass, int elfData, int machine)
{
    return ReleasePlatform{QString::fromLatin1(key), elfClass, elfData, machine};
}

// Architectures by the toolkit's names, keys by the names Debian-style systems use.
const Kind* kinds()
{
    static const Kind table[] = {
        {"x86_64", "little_endian", "lp64", -1, platform("x86_64", k64, kLittle, 62)},
        {"x86_64", "little_endian", "ilp32", -1, platform("x32", k32, kLittle, 62)},
        {"arm64", "little_endian", "lp64", -1, platform("aarch64", k64, kLittle, 183)},
        {"i386", "little_endian", "ilp32", -1, platform("i686", k32, kLittle, 3)},
        {"arm", "little_endian", "ilp32", 1, platform("armhf", k32, kLittle, 40)},
        {"arm", "little_endian", "ilp32", 0, platform("armel", k32, kLittle, 40)},
        {"riscv64", "little_endian", "lp64", -1, platform("riscv64", k64, kLittle, 243)},
        {"power64", "little_endian", "lp64", -1, platform("ppc64le", k64, kLittle, 21)},
        {"power64", "big_endian", "lp64", -1, platform("ppc64", k64, kBig, 21)},
        {"s390x", "big_endian", "lp64", -1, platform("s390x", k64, kBig, 22)},
        {"loongarch64", "little_endian", "lp64", -1, platform("loongarch64", k64, kLittle, 258)},
        {"mips64", "little_endian", "lp64", -1, platform("mips64el", k64, kLittle, 8)},
        {nullptr, nullptr, nullptr, 0, {}},
    };
    return table;
}

int half(const QByteArray& header, int offset, bool bigEndian)
{
    const int first = static_cast<unsigned char>(header[offset]);
    const int second = static_cast<unsigned char>(header[offset + 1]);
    return bigEndian ? first << 8 | second : first | second << 8;
}
} // namespace

ReleasePlatform ReleasePlatform::running()
{
    static const ReleasePlatform current = fromAbi(QSysInfo::buildAbi());
    return current;
}

ReleasePlatform ReleasePlatform::fromAbi(const QString& abi)
{
    const QStringList parts = abi.split(QLatin1Char('-'));
    const bool hardFloat = parts.contains(QLatin1String("hardfloat"));
    for (const Kind* kind = kinds(); kind->architecture; ++kind) {
        if (parts.size() >= 3 && parts[0] == QLatin1String(kind->architecture) &&
            parts[1] == QLatin1String(kind->byteOrder) && parts[2] == QLatin1String(kind->wordSize) &&
            (kind->hardFloat < 0 || kind->hardFloat == int(hardFloat)))
            return kind->platform;
    }
    // Another kind: named by its architecture, for which no program is ever recognised.
    static const QRegularExpression unsafe(QStringLiteral("[^0-9A-Za-z_]"));
    QString key = parts.value(0).left(32).remove(unsafe);
    return ReleasePlatform{key.isEmpty() ? QStringLiteral("unknown") : key, 0, 0, 0};
}

ReleasePlatform ReleasePlatform::fromKey(const QString& key)
{
    for (const Kind* kind = kinds(); kind->architecture; ++kind) {
        if (kind->platform.key == key)
            return kind->platform;
    }
    return ReleasePlatform{key, 0, 0, 0};
}

bool ReleasePlatform::matchesElfHeader(const QByteArray& header) const
{
    if (!recognisesPrograms() || header.size() < 20 ||
        !header.startsWith("\x7f"
                           "ELF"))
        return false;
    if (header[4] != elfClass || header[5] != elfData)
        return false;
    const bool bigEndian = elfData == kBig;
    // An executable or a position-independent program.
    const int type = half(header, 16, bigEndian);
    return (type == 2 || type == 3) && half(header, 18, bigEndian) == elfMachine;
}
