#pragma once

#include <QString>

// The kind of machine a release archive is built for: its key in release names
// ("Restbeacon-v2.1.0-x86_64.tar.gz", the feed's "downloads") and the ELF identity a
// program for it has. The running program's own kind decides which release may replace
// it: a 32-bit or x32 build never takes a 64-bit x86 program, nor a riscv64 one an x86_64
// program.
struct ReleasePlatform {
    QString key;
    // ELF class (1: 32-bit, 2: 64-bit), byte order (1: little, 2: big endian) and machine;
    // all 0 where programs for this kind cannot be recognised.
    int elfClass = 0;
    int elfData = 0;
    int elfMachine = 0;

    // The program that is running: the kind its build packages it under.
    static ReleasePlatform running();
    // From a release key; a key of no known kind gives no ELF identity.
    static ReleasePlatform fromKey(const QString& key);

    // Whether a program for this kind can be recognised, and so installed.
    bool recognisesPrograms() const { return elfMachine != 0; }
    // Whether the first bytes of an ELF file (at least 20) name a program for this kind.
    bool matchesElfHeader(const QByteArray& header) const;
};
