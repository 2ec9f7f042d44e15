/*
 * Tests DataExporter's key derivation, decryption, error texts, file naming and export writing.
 * Data-driven slots pair a _data function, which fills QTest rows, with a test that QFETCHes them.
 * The decryption cases seal text with sealOlderLayout, then damage or cut the bytes to check which
 * ExportError each kind of bad input yields. Several tests change L::lang or the default QLocale
 * and restore them before comparing, because a failing QCOMPARE returns early and would otherwise
 * leave the setting changed.
 */
#include "store/DataExporter.h"
#include "../support/NearlyFullDisk.h"
#include "OlderLayout.h"
#include "model/L.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// Needed so both enums can be columns of QTest data tables and read back with QFETCH.
Q_DECLARE_METATYPE(DataExporter::ExportError)
Q_DECLARE_METATYPE(AppLanguage)

namespace {

const QString kPassword = QStringLiteral("pässwörd 密码");

// Takes the array by value and toggles its lowest bit at one index, so the sealed fixture stays
// intact for the other rows.
QByteArray flipped(QByteArray data, qsizetype index)
{
    data[index] = char(data[index] ^ 0x01);
    return data;
}

// Sealed and expected back as an object. The escaped quotes make config's reminders value a string
// holding JSON, which must come back unchanged.
const QByteArray kExportText =
    "{\"version\":1,\"exportDate\":\"2024-05-01T08:00:00Z\",\n"
    "\"records\":[{\"id\":1,\"timestamp\":\"2024-05-01T07:00:00Z\",\"date\":\"2024-05-01\"}],\n"
    "\"sessions\":[],\"config\":{\"daily_goal\":\"6\",\"reminders\":\"[\\\"It's time\\\"]\"}}";

} // namespace

class DataExporterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void derivesKeysByPbkdf2HmacSha256_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QByteArray>("expected");
        // Published vectors for PBKDF2-HMAC-SHA256 (RFC 7914, section 11).
        QTest::newRow("rfc7914-1-iteration")
            << QStringLiteral("passwd") << QByteArray("salt") << 1
            << QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                                   "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
        QTest::newRow("rfc7914-80000-iterations")
            << QStringLiteral("Password") << QByteArray("NaCl") << 80000
            << QByteArray::fromHex("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                                   "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
    }

    void derivesKeysByPbkdf2HmacSha256()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        QFETCH(QByteArray, expected);

        // The requested length is the expected vector's size, and comparing hex strings makes a
        // failure print readable bytes.
        const std::optional<QByteArray> key =
            DataExporter::deriveKey(password, salt, iterations, int(expected.size()));
        QVERIFY(key.has_value());
        QCOMPARE(key->toHex(), expected.toHex());
    }

    void opensAFileOfTheOlderLayout()
    {
        const QByteArray file = sealOlderLayout(kExportText, kPassword);

        const auto result = DataExporter::decrypt(file, kPassword);

        QVERIFY(result.hasValue());
        // Comparing whole objects checks that every field survives, nested config strings
        // included.
        QCOMPARE(result.value(), QJsonDocument::fromJson(kExportText).object());
        QCOMPARE(result.value().value(QStringLiteral("records")).toArray().size(), 1);
    }

    void returnsAnObjectOfAnyVersionUnexamined()
    {
        const QByteArray text = "{\"version\":2,\"future\":true}";

        // decrypt does not reject an unknown version, and the extra field comes back too.
        const auto result = DataExporter::decrypt(sealOlderLayout(text, kPassword), kPassword);

        QVERIFY(result.hasValue());
        QCOMPARE(result.value().value(QStringLiteral("version")).toInt(), 2);
        QCOMPARE(result.value().value(QStringLiteral("future")).toBool(), true);
    }

    void refusesWhatItCannotOpen_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("password");
        QTest::addColumn<DataExporter::ExportError>("error");

        const QByteArray good = sealOlderLayout(kExportText, kPassword);
        // tagStart is the first of the file's last 16 bytes; the "first tag byte" row flips it,
        // and "tag cut off" keeps only the bytes before it.
        const qsizetype tagStart = good.size() - 16;
        using E = DataExporter::ExportError;
        QTest::newRow("wrong password") << good << QStringLiteral("passwörd 密码") << E::decryptionFailed;
        QTest::newRow("password with a trailing space") << good << kPassword + u' ' << E::decryptionFailed;
        QTest::newRow("empty password") << good << QString() << E::decryptionFailed;
        // Each flip changes one bit in a different part of the file, and every one must fail
        // decryption rather than yield altered data.
        QTest::newRow("corrupted tag") << flipped(good, good.size() - 1) << kPassword << E::decryptionFailed;
        QTest::newRow("first tag byte") << flipped(good, tagStart) << kPassword << E::decryptionFailed;
        QTest::newRow("corrupted ciphertext") << flipped(good, 40) << kPassword << E::decryptionFailed;
        QTest::newRow("corrupted nonce") << flipped(good, 16) << kPassword << E::decryptionFailed;
        QTest::newRow("corrupted salt") << flipped(good, 0) << kPassword << E::decryptionFailed;
        QTest::newRow("tag cut off") << good.first(tagStart) << kPassword << E::decryptionFailed;
        // 44 bytes is refused as a format error, while 45 bytes of noise is tried and fails to
        // decrypt. Sealing the one-byte text 7 gives 45 bytes, so the layout adds 44 bytes around
        // the plaintext.
        QTest::newRow("44 bytes") << good.first(44) << kPassword << E::invalidFormat;
        QTest::newRow("one byte") << QByteArray("{") << kPassword << E::invalidFormat;
        QTest::newRow("no bytes") << QByteArray() << kPassword << E::invalidFormat;
        QTest::newRow("45 bytes of noise") << QByteArray(45, '\x5a') << kPassword << E::decryptionFailed;
        // A correct decryption whose content is a scalar, an array, non-JSON text or invalid UTF-8
        // is invalidFormat, not decryptionFailed.
        QTest::newRow("45 bytes opening to a scalar")
            << sealOlderLayout("7", kPassword) << kPassword << E::invalidFormat;
        QTest::newRow("plaintext is an array")
            << sealOlderLayout("[{\"version\":1}]", kPassword) << kPassword << E::invalidFormat;
        QTest::newRow("plaintext is not JSON")
            << sealOlderLayout("version=1", kPassword) << kPassword << E::invalidFormat;
        QTest::newRow("plaintext is invalid UTF-8")
            << sealOlderLayout("{\"version\":1,\"x\":\"\xff\xfe\"}", kPassword) << kPassword
            << E::invalidFormat;
    }

    void refusesWhatItCannotOpen()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, password);
        QFETCH(DataExporter::ExportError, error);

        const auto result = DataExporter::decrypt(file, password);

        QVERIFY(!result.hasValue());
        QCOMPARE(result.error(), error);
    }

    void describesErrorsInBothLanguages_data()
    {
        QTest::addColumn<DataExporter::ExportError>("error");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");
        using E = DataExporter::ExportError;
        QTest::newRow("serialization") << E::serializationFailed << QStringLiteral("数据打包失败")
                                       << QStringLiteral("Couldn't package the data");
        // Key derivation and decryption failures share one text in each language.
        QTest::newRow("key derivation")
            << E::keyDerivationFailed << QStringLiteral("解不开这个文件，密码可能不对。")
            << QStringLiteral("Couldn't open this file — check the password.");
        QTest::newRow("decryption") << E::decryptionFailed << QStringLiteral("解不开这个文件，密码可能不对。")
                                    << QStringLiteral("Couldn't open this file — check the password.");
        QTest::newRow("format") << E::invalidFormat << QStringLiteral("文件内容不完整")
                                << QStringLiteral("File content is incomplete");
    }

    void describesErrorsInBothLanguages()
    {
        QFETCH(DataExporter::ExportError, error);
        QFETCH(QString, zh);
        QFETCH(QString, en);

        L::lang = AppLanguage::zh;
        QCOMPARE(DataExporter::description(error), zh);
        L::lang = AppLanguage::en;
        QCOMPARE(DataExporter::description(error), en);
    }

    void suggestsAFileNameInLatinDigits_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("english") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("chinese") << QLocale(QLocale::Chinese, QLocale::China);
        QTest::newRow("arabic digits") << QLocale(QLocale::Arabic, QLocale::Egypt);
    }

    void suggestsAFileNameInLatinDigits()
    {
        QFETCH(QLocale, locale);
        // A default-constructed QLocale is the current default, saved so it can be restored before
        // the comparison.
        const QLocale previous;
        QLocale::setDefault(locale);

        // Tests run with TZ=UTC, so this local time is also the UTC time.
        const QString name = DataExporter::suggestedFileName(QDateTime(QDate(2026, 3, 5), QTime(19, 8, 9)));

        QLocale::setDefault(previous);
        // Date parts are joined by hyphens and the time by none, in Latin digits: 19:08:09 becomes
        // 190809 even under the Egyptian Arabic locale.
        QCOMPARE(name, QStringLiteral("Restbeacon-2026-03-05-190809.rbdata"));
    }

    void writesTheExportIndentedWithSortedKeys()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.rbdata"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The earlier file is longer than the export, so leftover bytes would show if the file
        // were only overwritten at the front.
        old.write("an older, longer file that must be replaced entirely");
        old.close();
        QJsonObject exported{
            {QStringLiteral("version"), 1},
            {QStringLiteral("config"), QJsonObject{{QStringLiteral("b"), QStringLiteral("2")},
                                                   {QStringLiteral("a"), QStringLiteral("1")}}},
            {QStringLiteral("records"), QJsonArray()}};

        QCOMPARE(DataExporter::writeExportFile(path, exported), std::nullopt);

        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        QCOMPARE(QJsonDocument::fromJson(text).object(), exported);
        // Four-space indentation with nested keys sorted: "b" is given before "a" but written
        // after it.
        QVERIFY(text.contains("\n    \"config\": {\n        \"a\": \"1\",\n        \"b\": \"2\"\n    },\n"));
        // Top-level keys are sorted too: config, records, version.
        QVERIFY(text.indexOf("\"config\"") < text.indexOf("\"records\""));
        QVERIFY(text.indexOf("\"records\"") < text.indexOf("\"version\""));
    }

    // The cause is said in the interface's language, whatever the system's is.
    void reportsTheFileSystemErrorWhenItCannotWrite_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("said");
        QTest::newRow("zh") << AppLanguage::zh << QStringLiteral("文件或文件夹不存在");
        QTest::newRow("en") << AppLanguage::en << QStringLiteral("No such file or folder");
    }

    void reportsTheFileSystemErrorWhenItCannotWrite()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, said);
        QTemporaryDir dir;
        // The parent folders are never created, so the write fails on a missing path.
        const QString path = dir.filePath(QStringLiteral("missing/folder/out.rbdata"));
        const AppLanguage before = L::lang;
        L::lang = language;

        const std::optional<QString> error = DataExporter::writeExportFile(path, QJsonObject{{"version", 1}});

        L::lang = before;
        QCOMPARE(error, std::optional<QString>(said));
        // The failed write leaves no file behind.
        QVERIFY(!QFile::exists(path));
    }

    // A disk with less room than the export: the write stops short of the end, and the file
    // already under the name stays as it was. An export smaller than Qt's write buffer fails
    // as much as a larger one does.
    void aDiskThatFillsDuringTheWriteIsNamed_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("said");
        QTest::newRow("small export, zh") << 4000 << AppLanguage::zh << QStringLiteral("磁盘空间不足");
        QTest::newRow("small export, en") << 4000 << AppLanguage::en << QStringLiteral("The disk is full");
        QTest::newRow("large export, zh") << 200000 << AppLanguage::zh << QStringLiteral("磁盘空间不足");
        QTest::newRow("large export, en") << 200000 << AppLanguage::en << QStringLiteral("The disk is full");
    }

    void aDiskThatFillsDuringTheWriteIsNamed()
    {
        QFETCH(int, size);
        QFETCH(AppLanguage, language);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.rbdata"));
        QFile earlier(path);
        // An 18-byte earlier export whose content must survive the failed write.
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("the earlier export") == 18);
        earlier.close();
        // Padding of 4000 or 200000 characters makes each export larger than the room the disk
        // leaves.
        const QJsonObject exported{{"version", 1}, {"padding", QString(size, u'x')}};
        const AppLanguage before = L::lang;
        L::lang = language;

        std::optional<QString> error;
        {
            // The scope ends the full-disk condition before the earlier file is read back and the
            // folder is listed.
            const NearlyFullDisk disk(1000);
            error = DataExporter::writeExportFile(path, exported);
        }

        L::lang = before;
        QCOMPARE(error, std::optional<QString>(said));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("the earlier export"));
        // Only out.rbdata remains, hidden files included, so no partial or temporary file is left
        // beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.rbdata"});
    }
};

QTEST_GUILESS_MAIN(DataExporterTest)
#include "DataExporterTest.moc"
