#include "update/core/ReleasePlatform.h"
#include "update/core/UpdateInstaller.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The first 20 bytes of an ELF file: class, byte order, type and machine.
QByteArray elfHeader(int elfClass, int byteOrder, int type, int machine)
{
    QByteArray header(20, '\0');
    header.replace(0, 4,
                   "\x7f"
                   "ELF");
    header[4] = char(elfClass);
    header[5] = char(byteOrder);
    header[6] = 1;
    const bool big = byteOrder == 2;
    header[big ? 17 : 16] = char(type);
    header[big ? 19 : 18] = char(machine & 0xff);
    header[big ? 18 : 19] = char(machine >> 8);
    return header;
}
} // namespace

class ReleasePlatformTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keysFollowTheRunningKindOfMachine_data()
    {
        QTest::addColumn<QString>("abi");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("recognised");
        QTest::newRow("x86_64") << "x86_64-little_endian-lp64"
                                << "x86_64" << true;
        QTest::newRow("arm64") << "arm64-little_endian-lp64"
                               << "aarch64" << true;
        QTest::newRow("32-bit x86") << "i386-little_endian-ilp32"
                                    << "i686" << true;
        QTest::newRow("x32") << "x86_64-little_endian-ilp32"
                             << "x32" << true;
        QTest::newRow("arm hard float") << "arm-little_endian-ilp32-eabi-hardfloat"
                                        << "armhf" << true;
        QTest::newRow("arm soft float") << "arm-little_endian-ilp32-eabi"
                                        << "armel" << true;
        QTest::newRow("riscv64") << "riscv64-little_endian-lp64"
                                 << "riscv64" << true;
        QTest::newRow("ppc64le") << "power64-little_endian-lp64"
                                 << "ppc64le" << true;
        QTest::newRow("ppc64 big endian") << "power64-big_endian-lp64"
                                          << "ppc64" << true;
        QTest::newRow("another kind") << "sparc64-big_endian-lp64"
                                      << "sparc64" << false;
        QTest::newRow("nothing usable") << "../-x"
                                        << "unknown" << false;
    }

    void keysFollowTheRunningKindOfMachine()
    {
        QFETCH(QString, abi);
        QFETCH(QString, key);
        QFETCH(bool, recognised);
        const ReleasePlatform platform = ReleasePlatform::fromAbi(abi);
        QCOMPARE(platform.key, key);
        QCOMPARE(platform.recognisesPrograms(), recognised);
        QCOMPARE(ReleasePlatform::fromKey(key).elfMachine, platform.elfMachine);
    }

    void theRunningProgramLooksForItsOwnPackage()
    {
        QCOMPARE(ReleasePlatform::running().key, QStringLiteral(PACKAGE_PLATFORM_KEY));
    }

    void onlyAProgramForTheSameKindIsTaken_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("taken");
        const QByteArray x86_64 = elfHeader(2, 1, 3, 62);
        QTest::newRow("x86_64 program on x86_64") << "x86_64" << x86_64 << true;
        QTest::newRow("x86_64 executable on x86_64") << "x86_64" << elfHeader(2, 1, 2, 62) << true;
        QTest::newRow("x86_64 library on x86_64") << "x86_64" << elfHeader(2, 1, 1, 62) << false;
        QTest::newRow("x86_64 program on i686") << "i686" << x86_64 << false;
        QTest::newRow("x86_64 program on x32") << "x32" << x86_64 << false;
        QTest::newRow("x86_64 program on riscv64") << "riscv64" << x86_64 << false;
        QTest::newRow("x86_64 program on ppc64le") << "ppc64le" << x86_64 << false;
        QTest::newRow("i686 program on i686") << "i686" << elfHeader(1, 1, 2, 3) << true;
        QTest::newRow("aarch64 program on aarch64") << "aarch64" << elfHeader(2, 1, 3, 183) << true;
        QTest::newRow("ppc64 program on ppc64") << "ppc64" << elfHeader(2, 2, 2, 21) << true;
        QTest::newRow("ppc64 program on ppc64le") << "ppc64le" << elfHeader(2, 2, 2, 21) << false;
        QTest::newRow("any program on an unknown kind") << "sparc64" << elfHeader(2, 2, 2, 43) << false;
        QTest::newRow("not ELF") << "x86_64" << QByteArray("#!/bin/sh\necho hi\n\n\n") << false;
        QTest::newRow("too short") << "x86_64" << x86_64.left(19) << false;
    }

    void onlyAProgramForTheSameKindIsTaken()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, header);
        QFETCH(bool, taken);
        QCOMPARE(ReleasePlatform::fromKey(key).matchesElfHeader(header), taken);
        QTemporaryDir folder;
        QFile program(folder.path() + "/restbeacon");
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write(header);
        program.close();
        QCOMPARE(UpdateInstaller::isProgramFor(program.fileName(), key), taken);
    }
};

QTEST_GUILESS_MAIN(ReleasePlatformTest)
#include "ReleasePlatformTest.moc"
