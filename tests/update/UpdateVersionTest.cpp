/*
 * Checks the pure update helpers with data-driven rows: version comparison and acceptance, tag and
 * file-name forms, SHA-256 normalisation, and strict decoding of the latest feed and of release
 * JSON. Each _data method lists inputs and expected results, and its slot fetches a row and
 * compares the result of one call. All inputs are literal text.
 */
#include "update/core/UpdateVersion.h"
#include "update/core/LatestFeed.h"
#include "update/core/ReleaseInfo.h"
#include "update/core/UpdateChecksum.h"

#include <QTest>

class UpdateVersionTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a candidate, a current version and whether the candidate is newer; the row
    // names state the parsing rule being held.
    void comparesNumericParts_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("newer");
        // Parts compare as numbers, not as text, so 10 beats 9.
        QTest::newRow("1.10 after 1.9") << "1.10"
                                        << "1.9" << true;
        QTest::newRow("1.9 before 1.10") << "1.9"
                                         << "1.10" << false;
        // A missing part counts as zero, so 2.0 and 2.0.0 are equal both ways and neither is
        // newer.
        QTest::newRow("2.0 equals 2.0.0") << "2.0"
                                          << "2.0.0" << false;
        QTest::newRow("2.0.0 equals 2.0") << "2.0.0"
                                          << "2.0" << false;
        // The part 1-beta is not a number and is dropped, leaving 2.0 against 2.0.0, which are
        // equal.
        QTest::newRow("beta part dropped") << "2.0.1-beta"
                                           << "2.0.0" << false;
        // Dropping the empty part turns 1..2 into 1.2, which beats 1.1.
        QTest::newRow("empty parts dropped") << "1..2"
                                             << "1.1" << true;
        // " 1" does not parse, so the candidate reads as 5 and beats 0.9.
        QTest::newRow("leading space drops the part") << " 1.5"
                                                      << "0.9" << true;
        QTest::newRow("plus sign allowed") << "+1.1"
                                           << "1.0" << true;
        // The first part overflows and is dropped, so the candidate reads as 1 and beats 0.5.
        QTest::newRow("out of range dropped") << "99999999999999999999.1"
                                              << "0.5" << true;
        // Dropping x moves 3 into second place, giving 1.3 against 1.2.
        QTest::newRow("letters move parts up") << "1.x.3"
                                               << "1.2" << true;
        // An empty version equals all zeros, and anything with a non-zero part beats it.
        QTest::newRow("empty is zero") << ""
                                       << "0.0" << false;
        QTest::newRow("anything beats empty") << "0.0.1"
                                              << "" << true;
    }

    void comparesNumericParts()
    {
        QFETCH(QString, candidate);
        QFETCH(QString, current);
        QFETCH(bool, newer);
        QCOMPARE(UpdateVersion::compareVersions(candidate, current), newer);
    }

    // Versions end up in file names, so path characters, spaces, emptiness and more than 64
    // characters are refused.
    void versionsThatNameFilesOnly_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("dotted") << "2.1.0" << true;
        QTest::newRow("pre-release") << "2.1.0-beta+7" << true;
        QTest::newRow("path") << "../1" << false;
        QTest::newRow("slash") << "1/2" << false;
        QTest::newRow("space") << "1 2" << false;
        QTest::newRow("empty") << "" << false;
        // 65 characters is one past the longest length accepted.
        QTest::newRow("65 characters") << QString(65, QLatin1Char('1')) << false;
        QTest::newRow("64 characters") << QString(64, QLatin1Char('1')) << true;
    }

    void versionsThatNameFilesOnly()
    {
        QFETCH(QString, version);
        QFETCH(bool, acceptable);
        QCOMPARE(UpdateVersion::isAcceptable(version), acceptable);
    }

    // fromTag strips any run of v or V from both ends, and a tag made only of vs becomes empty.
    void tagsLoseTheirVsAtBothEnds()
    {
        QCOMPARE(UpdateVersion::fromTag("v2.1.0"), QString("2.1.0"));
        QCOMPARE(UpdateVersion::fromTag("vV3.0v"), QString("3.0"));
        QCOMPARE(UpdateVersion::fromTag("vvv"), QString());
        // The installer name is Restbeacon-v, the version, a dash, the platform key and .tar.gz.
        QCOMPARE(UpdateVersion::installerFileName("3.0", "x86_64"), QString("Restbeacon-v3.0-x86_64.tar.gz"));
    }

    // Only exactly 64 hex digits are kept, returned in lower case; nothing is trimmed.
    void checksumsAreSixtyFourHexDigits_data()
    {
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("normalized");
        // Sixteen digits repeated four times gives a 64-digit string that uses every hex digit.
        const QString digits = QStringLiteral("0123456789abcdef").repeated(4);
        QTest::newRow("lower") << digits << digits;
        QTest::newRow("upper") << digits.toUpper() << digits;
        QTest::newRow("63 digits") << digits.left(63) << QString();
        // Surrounding spaces are not trimmed, so this fails even though the 64 digits inside are
        // valid.
        QTest::newRow("spaced") << " " + digits + " " << QString();
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("not hex") << "g" + digits.mid(1) << QString();
    }

    void checksumsAreSixtyFourHexDigits()
    {
        QFETCH(QString, published);
        QFETCH(QString, normalized);
        const std::optional<QString> result = UpdateChecksum::normalized(published);
        QCOMPARE(result.value_or(QString()), normalized);
        // Together these checks require a value exactly when one was expected, and that it be the
        // expected one.
        QCOMPARE(result.has_value(), !normalized.isEmpty());
    }

    void feedDecodingIsStrict_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("usable");
        const QByteArray entry = R"("x86_64": {"url": "u", "size": 12, "sha256": "ab"})";
        QTest::newRow("minimal") << QByteArray(R"({"version": "2.0", "downloads": {}})") << true;
        // An entry with sha256 "ab" is accepted, so feed decoding checks the checksum's type but
        // not its form.
        QTest::newRow("full") << R"({"version": "2.0", "notes_en": "n", "downloads": {)" + entry + "}}"
                              << true;
        // Null notes count as absent, not as a wrong type.
        QTest::newRow("null notes") << QByteArray(R"({"version": "2.0", "notes_zh": null, "downloads": {}})")
                                    << true;
        QTest::newRow("not json") << QByteArray("<html>") << false;
        QTest::newRow("array") << QByteArray(R"([{"version": "2.0", "downloads": {}}])") << false;
        QTest::newRow("version a number") << QByteArray(R"({"version": 2, "downloads": {}})") << false;
        QTest::newRow("version a path") << QByteArray(R"({"version": "../1", "downloads": {}})") << false;
        QTest::newRow("no downloads") << QByteArray(R"({"version": "2.0"})") << false;
        QTest::newRow("notes a number")
            << QByteArray(R"({"version": "2.0", "notes_en": 1, "downloads": {}})") << false;
        // An entry is checked even for a platform other than the running one, so one bad entry
        // makes the whole feed unusable.
        QTest::newRow("foreign entry without url")
            << QByteArray(R"({"version": "2.0", "downloads": {"riscv64": {"size": 1}}})") << false;
        // size must be a whole, non-negative JSON number; "12", 1.5 and -1 each fail.
        QTest::newRow("size as text")
            << QByteArray(R"({"version": "2.0", "downloads": {"x": {"url": "u", "size": "12"}}})") << false;
        QTest::newRow("size a fraction")
            << QByteArray(R"({"version": "2.0", "downloads": {"x": {"url": "u", "size": 1.5}}})") << false;
        QTest::newRow("size negative")
            << QByteArray(R"({"version": "2.0", "downloads": {"x": {"url": "u", "size": -1}}})") << false;
        // This entry has no size, so size is optional, but sha256 must be text when present.
        QTest::newRow("sha256 a number")
            << QByteArray(R"({"version": "2.0", "downloads": {"x": {"url": "u", "sha256": 5}}})") << false;
    }

    void feedDecodingIsStrict()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, usable);
        QCOMPARE(LatestFeed::decode(json).has_value(), usable);
    }

    // An empty expected version marks a release the decoder must reject.
    void releaseDecodingIsStrict_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("version");
        QTest::newRow("tag only") << QByteArray(R"({"tag_name": "V3.0"})") << "3.0";
        QTest::newRow("assets")
            << QByteArray(R"({"tag_name": "v3.0", "body": "b", "assets": [{"name": "a", "size": 4}]})")
            << "3.0";
        QTest::newRow("tag with vs at both ends") << QByteArray(R"({"tag_name": "vV3.0v"})") << "3.0";
        QTest::newRow("no tag") << QByteArray(R"({"body": "b"})") << "";
        QTest::newRow("tag of vs only") << QByteArray(R"({"tag_name": "v"})") << "";
        // Stripping the vs leaves 1/../2, which contains a slash like the refused versions above,
        // so the release is refused.
        QTest::newRow("tag with a slash") << QByteArray(R"({"tag_name": "v1/../2"})") << "";
        QTest::newRow("asset without name")
            << QByteArray(R"({"tag_name": "v3", "assets": [{"size": 4}]})") << "";
        QTest::newRow("assets an object") << QByteArray(R"({"tag_name": "v3", "assets": {}})") << "";
        QTest::newRow("body a number") << QByteArray(R"({"tag_name": "v3", "body": 1})") << "";
    }

    void releaseDecodingIsStrict()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, version);
        const std::optional<ReleaseInfo> release = ReleaseInfo::decode(json);
        // A release is accepted exactly when a version is expected, and then it carries that
        // version.
        QCOMPARE(release.has_value(), !version.isEmpty());
        if (release)
            QCOMPARE(release->version, version);
    }
};

QTEST_GUILESS_MAIN(UpdateVersionTest)
#include "UpdateVersionTest.moc"
