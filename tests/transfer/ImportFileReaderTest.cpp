/*
 * Tests ImportFileReader's separate steps: reading a chosen path within size and file-type limits,
 * the text for each read error in both languages, accepting only a single JSON object as a plain
 * file, and deciding whether leftover bytes may be the older encrypted layout. The table rows for
 * mayBeOlderLayout are all bytes that plainObject refuses, so the two checks are tested together,
 * as importFile in ImportFailureTest chains them. The last test feeds thousands of random files
 * through mayBeOlderLayout with fixed openings, so real encrypted output whose first bytes look
 * like text is still sent on to the password step.
 */
#include "store/ImportFileReader.h"
#include "OlderLayout.h"
#include "model/L.h"
#include "store/DataExporter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>

// Lets an optional ReadError be a QTest column, with an empty value meaning the read should
// succeed.
Q_DECLARE_METATYPE(std::optional<ImportFileReader::ReadError>)

using ReadResult = std::optional<ImportFileReader::ReadError>;

class ImportFileReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsOnlyFilesOfOneByteTo20MiB_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<ReadResult>("error");
        using E = ImportFileReader::ReadError;
        // An empty file counts as incomplete, so the accepted range starts at one byte.
        QTest::newRow("0 bytes") << qint64(0) << ReadResult(E::incomplete);
        QTest::newRow("1 byte") << qint64(1) << ReadResult();
        // 20971520 bytes is 20 × 1024 × 1024, the largest size read.
        QTest::newRow("exactly 20 MiB") << qint64(20971520) << ReadResult();
        QTest::newRow("20 MiB + 1 byte") << qint64(20971521) << ReadResult(E::tooLarge);
    }

    void readsOnlyFilesOfOneByteTo20MiB()
    {
        QFETCH(qint64, size);
        QFETCH(ReadResult, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chosen.rbdata"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is filled with x bytes of the exact size, so the size itself is what the reader
        // judges.
        QByteArray content(size, 'x');
        if (size > 0)
            content[size - 1] = 'z';
        QCOMPARE(file.write(content), size);
        file.close();

        const auto result = ImportFileReader::read(path);

        if (error) {
            QVERIFY(!result.hasValue());
            QCOMPARE(result.error(), *error);
        } else {
            QVERIFY(result.hasValue());
            QCOMPARE(result.value().size(), size);
            QVERIFY(result.value() == content);
        }
    }

    void readsOnlyRegularFilesAndNeverWaits_data()
    {
        QTest::addColumn<QString>("kind");
        // A pipe without a writer would block the import for good; devices report no size
        // and one of them never ends.
        QTest::newRow("pipe without a writer") << QStringLiteral("fifo");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("endless device") << QStringLiteral("/dev/zero");
        QTest::newRow("empty device") << QStringLiteral("/dev/null");
        // A missing parent folder gives the same incomplete error as the other non-files, not a
        // separate one.
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/chosen.rbdata");
    }

    void readsOnlyRegularFilesAndNeverWaits()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = kind;
        if (kind == QLatin1String("fifo")) {
            path = dir.filePath(QStringLiteral("chosen.rbdata"));
            // mkfifo comes from POSIX sys/stat.h. Mode 0600 lets the owner read and write it.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            path = dir.filePath(QStringLiteral("chosen.rbdata"));
            QVERIFY(QDir().mkdir(path));
        }

        const auto result = ImportFileReader::read(path);

        QVERIFY(!result.hasValue());
        // Every kind gives incomplete rather than a separate error, so the user sees one message
        // for any unreadable choice.
        QCOMPARE(result.error(), ImportFileReader::ReadError::incomplete);
    }

    void describesErrorsInBothLanguages()
    {
        using E = ImportFileReader::ReadError;
        // Sets the shared language switch that description reads. The test leaves it on English.
        L::lang = AppLanguage::zh;
        QCOMPARE(ImportFileReader::description(E::incomplete), QStringLiteral("文件内容不完整"));
        QCOMPARE(ImportFileReader::description(E::tooLarge),
                 QStringLiteral("文件太大，不像是导出的数据文件。"));
        L::lang = AppLanguage::en;
        QCOMPARE(ImportFileReader::description(E::incomplete), QStringLiteral("File content is incomplete"));
        QCOMPARE(ImportFileReader::description(E::tooLarge),
                 QStringLiteral("That file is too large to be an exported data file."));
    }

    void takesOnlyOneJsonObjectAsAPlainFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("plain");
        // Whitespace before and after the object is allowed.
        QTest::newRow("object") << QByteArray(" {\"version\": 1}\n") << true;
        // A leading UTF-8 byte-order mark is skipped, so files saved that way by editors still
        // parse.
        QTest::newRow("object after a byte-order mark") << QByteArray("\xef\xbb\xbf{\"version\": 1}") << true;
        QTest::newRow("empty object") << QByteArray("{}") << true;
        QTest::newRow("array") << QByteArray("[{\"version\": 1}]") << false;
        QTest::newRow("scalar") << QByteArray("1") << false;
        QTest::newRow("truncated object") << QByteArray("{\"version\": 1, \"records\": [") << false;
        // Trailing non-whitespace after a complete object makes the whole file refused, not just
        // the tail ignored.
        QTest::newRow("object then garbage") << QByteArray("{\"version\": 1} x") << false;
        QTest::newRow("invalid UTF-8") << QByteArray("{\"a\": \"\xc3\x28\"}") << false;
        // A number that overflows a double is refused instead of being read as infinity.
        QTest::newRow("number beyond double") << QByteArray("{\"version\": 1e999}") << false;
        QTest::newRow("binary") << QByteArray::fromHex("00ff10a0") << false;
    }

    void takesOnlyOneJsonObjectAsAPlainFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, plain);

        QCOMPARE(ImportFileReader::plainObject(bytes).has_value(), plain);
    }

    void onlyWhatMayBeTheOlderLayoutAsksForAPassword_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("mayBeOlderLayout");
        // Cut mid-key to look like the start of a real indented export, with no closing braces.
        const QByteArray cut = "{\n    \"config\": {\n        \"alert_sound\": \"Glass\",\n        \"break_";
        // sealOlderLayout comes from OlderLayout.h. Its output is the binary that the 44- and
        // 45-byte rows cut.
        const QByteArray sealed = sealOlderLayout("{\"version\": 1}", QStringLiteral("secret"));
        // The smallest the older layout can hold: a two-byte object.
        const QByteArray smallest = sealOlderLayout("{}", QStringLiteral("secret"));
        // An export whose reminder is written in GB18030 rather than UTF-8, as an editor
        // re-saving it in that encoding leaves it.
        const QByteArray gb18030 =
            DataExporter::toJson(
                QJsonObject{{QStringLiteral("version"), 1},
                            {QStringLiteral("config"),
                             QJsonObject{{QStringLiteral("alert_sound"), QStringLiteral("Glass")},
                                         {QStringLiteral("appearance"), QStringLiteral("system")},
                                         {QStringLiteral("reminders"), QStringLiteral("[\"休息\"]")}}}})
                .replace("\xe4\xbc\x91\xe6\x81\xaf", "\xd0\xdd\xcf\xa2");
        // A whole export, as an editor re-saves it in UTF-16 with its byte-order mark.
        QJsonArray records;
        // 28 records make the export long enough that zeroing its first 2048 bytes and cutting its
        // UTF-16 form at 600 bytes both leave plenty of text.
        for (int day = 1; day <= 28; ++day)
            records.append(QJsonObject{
                {QStringLiteral("timestamp"),
                 QStringLiteral("2026-03-%1T08:00:00Z").arg(day, 2, 10, QLatin1Char('0'))},
                {QStringLiteral("date"), QStringLiteral("2026-03-%1").arg(day, 2, 10, QLatin1Char('0'))}});
        const QString whole = QString::fromUtf8(DataExporter::toJson(
            QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("records"), records}}));
        QByteArray utf16le("\xff\xfe");
        QByteArray utf16be("\xfe\xff");
        // Each QChar is one UTF-16 code unit, so writing its low then high byte gives
        // little-endian output and the reverse gives big-endian, each after its own byte-order
        // mark.
        for (const QChar c : whole) {
            utf16le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
            utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
        }
        const QByteArray prose =
            QStringLiteral("休息是为了走更远的路。每工作一个小时，起身活动几分钟，看看窗外的远处，"
                           "喝一杯水，让眼睛和肩膀都放松下来。坚持下去，身体会感谢你。")
                .toUtf8();
        // The first sentences of the same prose, as GB18030 writes them.
        const QByteArray proseGb18030 = QByteArray::fromHex(
            "d0ddcfa2cac7ceaac1cbd7dfb8fcd4b6b5c4c2b7a1a3c3bfb9a4d7f7d2bbb8f6d0a1cab1a3acc6f0c9edbbeeb6af"
            "bcb8b7d6d6d3a3acbfb4bfb4b4b0cde2b5c4d4b6b4a6a3acbac8d2bbb1adcbaea3acc8c3d1dbbea6bacdbce7b0f2"
            "b6bcb7c5cbc9cfc2c0b4a1a3");
        // Every row from here on must be refused by plainObject (checked in the test body), so the
        // only question is whether a password is asked for.
        QTest::newRow("export cut short") << cut << false;
        QTest::newRow("export edited by hand")
            << QByteArray("{\"version\": 1, \"records\": [], \"sessions\": [], \"config\": {},}") << false;
        QTest::newRow("blanks, then an object cut short") << "\r\n\t " + cut << false;
        QTest::newRow("object text with Chinese") << QByteArray(cut).append("\u4f11\u606f") << false;
        QTest::newRow("object text with one byte that is no UTF-8")
            << QByteArray(cut).append('\xff') << false;
        QTest::newRow("cut export saved with a byte-order mark") << "\xef\xbb\xbf" + cut << false;
        QTest::newRow("export re-saved as GB18030") << gb18030 << false;
        // Text followed by 4096 zero bytes is still treated as text, not as binary worth a
        // password.
        QTest::newRow("export with a zero-filled tail") << cut + QByteArray(4096, '\0') << false;
        QTest::newRow("short export with a zero-filled tail")
            << QByteArray("{\"version\": 1, \"rec") + QByteArray(4096, '\0') << false;
        QTest::newRow("zeros only") << QByteArray(4096, '\0') << false;
        // Zeroing the opening of a long export leaves text after it, which the rows expect to be
        // recognised.
        QTest::newRow("export whose first kilobytes became zeros")
            << whole.toUtf8().replace(0, 2048, QByteArray(2048, '\0')) << false;
        QTest::newRow("export saved as UTF-16") << utf16le << false;
        QTest::newRow("export saved as UTF-16, big-endian") << utf16be << false;
        QTest::newRow("export saved as UTF-16, cut") << utf16le.first(600) << false;
        // Long non-ASCII text in UTF-8 or GB18030 is not mistaken for encrypted bytes.
        QTest::newRow("Chinese prose in UTF-8") << prose << false;
        QTest::newRow("Chinese prose in GB18030") << proseGb18030 << false;
        QTest::newRow("HTML page") << QByteArray(
                                          "<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>"
                                          "<body><h1>Not Found</h1></body></html>\n")
                                   << false;
        QTest::newRow("array text") << "[" + cut << false;
        QTest::newRow("prose") << QByteArray("Restbeacon data, surely? Not JSON at all, just prose.")
                               << false;
        // 44 bytes of real sealed output are refused and 45 bytes accepted, so 45 is the minimum
        // length the check takes.
        QTest::newRow("44 bytes of binary") << sealed.first(44) << false;
        QTest::newRow("45 bytes of binary") << sealed.first(45) << true;
        // Sealing a two-byte object gives the shortest real file, which must pass.
        QTest::newRow("smallest older layout") << smallest << true;
        QTest::newRow("older layout") << sealed << true;
        // These rows overwrite the start of real sealed output with openings that text files have.
        // Each must still pass, so no rule may reject on the opening alone.
        QTest::newRow("older layout opening with {") << QByteArray(sealed).replace(0, 1, "{") << true;
        QTest::newRow("older layout opening with a byte-order mark")
            << QByteArray(sealed).replace(0, 3, "\xef\xbb\xbf") << true;
        QTest::newRow("older layout opening with zeros")
            << QByteArray(sealed).replace(0, 16, QByteArray(16, '\0')) << true;
        QTest::newRow("older layout opening with a UTF-16 byte-order mark")
            << QByteArray(sealed).replace(0, 2, "\xff\xfe") << true;
    }

    void onlyWhatMayBeTheOlderLayoutAsksForAPassword()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, mayBeOlderLayout);
        // Confirms each row is not a plain object, so the expected flag really tests the fallback
        // check.
        QVERIFY(!ImportFileReader::plainObject(bytes));
        QCOMPARE(ImportFileReader::mayBeOlderLayout(bytes), mayBeOlderLayout);
    }

    // Salt, nonce and ciphertext are random bytes: files of random bytes of every size,
    // also opening the ways the rules look at, all go on to the password.
    void everyFileOfTheOlderLayoutAsksForAPassword()
    {
        // A fixed seed makes every run produce the same files, so a reported failure can be
        // reproduced.
        QRandomGenerator random(20260315);
        // Eight openings, each one that a text check might look at, written over the start of the
        // random bytes in turn.
        const QList<QByteArray> openings{
            "",        "{", "\xef\xbb\xbf", "\xff\xfe", "\xfe\xff", QByteArray(16, '\0'), "\xe4\xbc\x91",
            "\xd0\xdd"};
        for (int file = 0; file < 20000; ++file) {
            // Sizes run from 46 to 2045 bytes, all above the 45-byte minimum, so length alone
            // never causes a refusal.
            QByteArray bytes(46 + qsizetype(random.bounded(2000)), Qt::Uninitialized);
            // fillRange writes whole 32-bit words, so only size / 4 words are filled. For 47 bytes
            // that is 11 words, covering bytes 0 to 43.
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
            // Fills the 0 to 3 bytes after the last whole word, bytes 44 to 46 in the 47-byte
            // example.
            for (qsizetype i = bytes.size() / 4 * 4; i < bytes.size(); ++i)
                bytes[i] = char(random.bounded(256));
            const QByteArray& opening = openings.at(file % openings.size());
            // Replaces as many bytes as the opening holds, so the size stays the same, and the
            // empty opening leaves the bytes unchanged.
            bytes.replace(0, opening.size(), opening);
            if (!ImportFileReader::mayBeOlderLayout(bytes))
                QFAIL(qPrintable(QStringLiteral("refused: ") + QString::fromLatin1(bytes.toHex())));
        }
    }
};

// Runs the reader tests without a GUI application object.
QTEST_GUILESS_MAIN(ImportFileReaderTest)
#include "ImportFileReaderTest.moc"
