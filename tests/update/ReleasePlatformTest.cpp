/*
 * Checks that ReleasePlatform keys and ELF matching agree with the build and with UpdateInstaller.
 * `initTestCase` configures a small CMake probe project with clang++ for each compiler target in
 * `kTargets` and stores the key the build chose per target in `m_buildKeys`. The per-target test
 * compares those keys with the table. The ELF rows build synthetic headers and test them twice: in
 * memory through `matchesElfHeader`, and as a file through `UpdateInstaller::isProgramFor`. Both
 * paths must return the same answer.
 */
#include "update/core/ReleasePlatform.h"
#include "update/core/UpdateInstaller.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace {
// Compiler targets (with more flags, where a row needs them) and the key each is packaged
// under; an empty key for a kind the program does not know.
constexpr std::pair<const char*, const char*> kTargets[] = {
    {"x86_64-linux-gnu", "x86_64"},
    {"x86_64-linux-gnux32", "x32"},
    {"i686-linux-gnu", "i686"},
    {"aarch64-linux-gnu", "aarch64"},
    {"arm-linux-gnueabihf", "armhf"},
    {"arm-linux-gnueabi", "armel"},
    {"riscv64-linux-gnu", "riscv64"},
    {"powerpc64le-linux-gnu", "ppc64le"},
    {"powerpc64-linux-gnu", "ppc64"},
    {"s390x-linux-gnu", "s390x"},
    {"mips64el-linux-gnuabi64", "mips64el"},
    {"mips64el-linux-gnuabin32", ""},
    {"sparc64-linux-gnu", ""},
    // Link-time optimisation makes objects bitcode, with no text left to read a key from.
    {"x86_64-linux-gnu -flto", "x86_64"},
    {"x86_64-linux-gnu -flto=thin", "x86_64"},
    {"aarch64-linux-gnu -flto=thin", "aarch64"},
};

// The first 20 bytes of an ELF file: class, byte order, type and machine.
QByteArray elfHeader(int elfClass, int byteOrder, int type, int machine)
{
    // Bytes 0 to 3 hold the ELF magic, byte 4 the class, byte 5 the byte order and byte 6 a
    // version of 1. The remaining bytes stay zero except the type and machine fields.
    QByteArray header(20, '\0');
    header.replace(0, 4,
                   "\x7f"
                   "ELF");
    header[4] = char(elfClass);
    header[5] = char(byteOrder);
    header[6] = 1;
    // A byte order of 2 marks big-endian, so the two-byte fields at offsets 16 and 18 are stored
    // high byte first. For machine 183 little-endian, byte 18 gets 183 and byte 19 gets 0. For
    // machine 21 big-endian, byte 19 gets 21 and byte 18 gets 0.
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
    void initTestCase()
    {
        // The build's own choice for other kinds of machine, asked of one compiler that
        // builds for any of them; only the preprocessor runs, so no cross libraries are needed.
        const QString compiler = QStandardPaths::findExecutable(QStringLiteral("clang++"));
        // If clang++ is missing, `m_buildKeys` stays empty, which makes the per-target test skip
        // instead of fail.
        if (compiler.isEmpty())
            return;
        QStringList targets;
        // Each table entry may carry flags after the target triple; the whole string is passed on
        // as one list item.
        for (const auto& [target, key] : kTargets)
            targets.append(QLatin1String(target));
        QTemporaryDir build;
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        // `CMAKE_PROGRAM`, `RELEASE_KEY_PROBE` and `RESTBEACON_CMAKE_DIR` come from the test's
        // compile definitions. The targets are joined with ';' to form a CMake list, and the probe
        // writes one `target=key` line per target to the `keys` file.
        cmake.start(QStringLiteral(CMAKE_PROGRAM),
                    {"-S", RELEASE_KEY_PROBE, "-B", build.path(), "-DCMAKE_CXX_COMPILER=" + compiler,
                     QStringLiteral("-DRESTBEACON_CMAKE_DIR=" RESTBEACON_CMAKE_DIR),
                     "-DTARGETS=" + targets.join(QLatin1Char(';')), "-DOUTPUT=" + build.filePath("keys")});
        // Waits with no timeout, since configuring for many targets can take a while.
        QVERIFY(cmake.waitForFinished(-1));
        // Output and errors are merged, so a failed configure shows its whole log in the failure
        // message.
        QVERIFY2(cmake.exitCode() == 0, cmake.readAll().constData());
        QFile keys(build.filePath("keys"));
        QVERIFY(keys.open(QIODevice::ReadOnly));
        for (const QByteArray& line : keys.readAll().split('\n')) {
            // Flags may hold '=' themselves; a key never does.
            const qsizetype equals = line.lastIndexOf('=');
            if (equals > 0)
                m_buildKeys.insert(QString::fromUtf8(line.left(equals)),
                                   QString::fromUtf8(line.mid(equals + 1)));
        }
    }

    void eachKindIsPackagedUnderAKeyTheProgramKnows_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("key");
        // Each row is named after the target string itself, flags included.
        for (const auto& [target, key] : kTargets)
            QTest::newRow(target) << QString::fromLatin1(target) << QString::fromLatin1(key);
    }

    void eachKindIsPackagedUnderAKeyTheProgramKnows()
    {
        QFETCH(QString, target);
        QFETCH(QString, key);
        if (m_buildKeys.isEmpty())
            QSKIP("No clang++ to build for other kinds of machine");
        // `value` returns an empty string when the probe wrote no line for the target. For a known
        // kind that fails the comparison below.
        const QString built = m_buildKeys.value(target);
        if (key.isEmpty()) {
            // A kind the program does not know is never named like one it does.
            QVERIFY2(built.startsWith(QLatin1String("unknown-")), qPrintable(built));
            // The build's name for an unknown kind must also not be taken as a kind whose programs
            // can be recognised.
            QVERIFY(!ReleasePlatform::fromKey(built).recognisesPrograms());
            return;
        }
        QCOMPARE(built, key);
        QVERIFY(ReleasePlatform::fromKey(key).recognisesPrograms());
    }

    void theRunningProgramLooksForItsOwnPackage()
    {
        // `PACKAGE_PLATFORM_KEY` is a compile definition. The key found at run time must match the
        // one the package was built under.
        QCOMPARE(ReleasePlatform::running().key, QStringLiteral(PACKAGE_PLATFORM_KEY));
    }

    void onlyAProgramForTheSameKindIsTaken_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("taken");
        // A shared header with class 2, byte order 1, type 3 and machine 62. The following rows
        // change one field at a time, or offer this same header under other keys.
        const QByteArray x86_64 = elfHeader(2, 1, 3, 62);
        QTest::newRow("x86_64 program on x86_64") << "x86_64" << x86_64 << true;
        // Type 2 is also accepted for this key, while type 1 in the next row is refused.
        QTest::newRow("x86_64 executable on x86_64") << "x86_64" << elfHeader(2, 1, 2, 62) << true;
        QTest::newRow("x86_64 library on x86_64") << "x86_64" << elfHeader(2, 1, 1, 62) << false;
        QTest::newRow("x86_64 program on i686") << "i686" << x86_64 << false;
        QTest::newRow("x86_64 program on x32") << "x32" << x86_64 << false;
        QTest::newRow("x86_64 program on riscv64") << "riscv64" << x86_64 << false;
        QTest::newRow("x86_64 program on ppc64le") << "ppc64le" << x86_64 << false;
        QTest::newRow("i686 program on i686") << "i686" << elfHeader(1, 1, 2, 3) << true;
        QTest::newRow("aarch64 program on aarch64") << "aarch64" << elfHeader(2, 1, 3, 183) << true;
        QTest::newRow("ppc64 program on ppc64") << "ppc64" << elfHeader(2, 2, 2, 21) << true;
        // The same header as the row above is refused under ppc64le, so byte order takes part in
        // the match.
        QTest::newRow("ppc64 program on ppc64le") << "ppc64le" << elfHeader(2, 2, 2, 21) << false;
        QTest::newRow("any program on an unknown kind") << "sparc64" << elfHeader(2, 2, 2, 43) << false;
        // This text is exactly 20 bytes long, so it fails on the magic rather than on length.
        QTest::newRow("not ELF") << "x86_64" << QByteArray("#!/bin/sh\necho hi\n\n\n") << false;
        // Nineteen bytes, one short of the 20-byte header, must be refused.
        QTest::newRow("too short") << "x86_64" << x86_64.left(19) << false;
    }

    void onlyAProgramForTheSameKindIsTaken()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, header);
        QFETCH(bool, taken);
        QCOMPARE(ReleasePlatform::fromKey(key).matchesElfHeader(header), taken);
        // The header is written to a real file, so the installer's file-reading path must reach
        // the same answer as the in-memory check.
        QTemporaryDir folder;
        QFile program(folder.path() + "/restbeacon");
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write(header);
        program.close();
        QCOMPARE(UpdateInstaller::isProgramFor(program.fileName(), key), taken);
    }

private:
    // Compiler target to the key the build chose for it.
    QHash<QString, QString> m_buildKeys;
};

QTEST_GUILESS_MAIN(ReleasePlatformTest)
#include "ReleasePlatformTest.moc"
