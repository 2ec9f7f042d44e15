/*
 * Maps release keys to the ELF identity their programs carry and tests file headers against it.
 * fromKey searches the table, running caches the build's own kind once, and matchesElfHeader
 * compares class, byte order, type and machine.
 */
#include "update/core/ReleasePlatform.h"

namespace {
constexpr int k32 = 1;
constexpr int k64 = 2;
constexpr int kLittle = 1;
constexpr int kBig = 2;

struct Kind {
    const char* key;
    int elfClass;
    int elfData;
    int elfMachine;
};

// Every key the build may package under (cmake/RestbeaconPlatformKey.cmake) with the ELF
// identity of a program for it.
constexpr Kind kKinds[] = {
    {"x86_64", k64, kLittle, 62},   {"x32", k32, kLittle, 62},          {"i686", k32, kLittle, 3},
    {"aarch64", k64, kLittle, 183}, {"armhf", k32, kLittle, 40},        {"armel", k32, kLittle, 40},
    {"riscv64", k64, kLittle, 243}, {"ppc64le", k64, kLittle, 21},      {"ppc64", k64, kBig, 21},
    {"s390x", k64, kBig, 22},       {"loongarch64", k64, kLittle, 258}, {"mips64el", k64, kLittle, 8},
};

// Reads a two-byte field in the header's byte order; bytes 0x02 0x00 give 2 little-endian and 512
// big-endian.
int half(const QByteArray& header, int offset, bool bigEndian)
{
    const int first = static_cast<unsigned char>(header[offset]);
    const int second = static_cast<unsigned char>(header[offset + 1]);
    return bigEndian ? first << 8 | second : first | second << 8;
}
} // namespace

ReleasePlatform ReleasePlatform::running()
{
    // The key this build is packaged under, handed over by the build itself.
    static const ReleasePlatform current = fromKey(QStringLiteral(RESTBEACON_PLATFORM_KEY));
    return current;
}

ReleasePlatform ReleasePlatform::fromKey(const QString& key)
{
    // armhf and armel carry the same identity, so a header alone cannot tell them apart.
    for (const Kind& kind : kKinds) {
        if (key == QLatin1String(kind.key))
            return ReleasePlatform{key, kind.elfClass, kind.elfData, kind.elfMachine};
    }
    return ReleasePlatform{key, 0, 0, 0};
}

bool ReleasePlatform::matchesElfHeader(const QByteArray& header) const
{
    // Twenty bytes cover every field read below, up to index 19; a kind with no identity never
    // matches.
    if (!recognisesPrograms() || header.size() < 20 ||
        !header.startsWith("\x7f"
                           "ELF"))
        return false;
    // Bytes 4 and 5 of the ELF identification hold the class and byte order.
    if (header[4] != elfClass || header[5] != elfData)
        return false;
    const bool bigEndian = elfData == kBig;
    // An executable or a position-independent program.
    const int type = half(header, 16, bigEndian);
    return (type == 2 || type == 3) && half(header, 18, bigEndian) == elfMachine;
}
