#include "store/ImportFileReader.h"
#include "OlderLayout.h"
#include "model/L.h"
#include "store/DataExporter.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>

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
        QTest::newRow("0 bytes") << qint64(0) << ReadResult(E::incomplete);
        QTest::newRow("1 byte") << qint64(1) << ReadResult();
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
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/chosen.rbdata");
    }

    void readsOnlyRegularFilesAndNeverWaits()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = kind;
        if (kind == QLatin1String("fifo")) {
            path = dir.filePath(QStringLiteral("chosen.rbdata"));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            path = dir.filePath(QStringLiteral("chosen.rbdata"));
            QVERIFY(QDir().mkdir(path));
        }

        const auto result = ImportFileReader::read(path);

        QVERIFY(!result.hasValue());
        QCOMPARE(result.error(), ImportFileReader::ReadError::incomplete);
    }

    void describesErrorsInBothLanguages()
    {
        using E = ImportFileReader::ReadError;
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
        QTest::newRow("object") << QByteArray(" {\"version\": 1}\n") << true;
        QTest::newRow("object after a byte-order mark") << QByteArray("\xef\xbb\xbf{\"version\": 1}") << true;
        QTest::newRow("empty object") << QByteArray("{}") << true;
        QTest::newRow("array") << QByteArray("[{\"version\": 1}]") << false;
        QTest::newRow("scalar") << QByteArray("1") << false;
        QTest::newRow("truncated object") << QByteArray("{\"version\": 1, \"records\": [") << false;
        QTest::newRow("object then garbage") << QByteArray("{\"version\": 1} x") << false;
        QTest::newRow("invalid UTF-8") << QByteArray("{\"a\": \"\xc3\x28\"}") << false;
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
        const QByteArray cut = "{\n    \"config\": {\n        \"alert_sound\": \"Glass\",\n        \"break_";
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
        QTest::newRow("export cut short") << cut << false;
        QTest::newRow("export edited by hand")
            << QByteArray("{\"version\": 1, \"records\": [], \"sessions\": [], \"config\": {},}") << false;
        QTest::newRow("blanks, then an object cut short") << "\r\n\t " + cut << false;
        QTest::newRow("object text with Chinese") << QByteArray(cut).append("\u4f11\u606f") << false;
        QTest::newRow("object text with one byte that is no UTF-8")
            << QByteArray(cut).append('\xff') << false;
        QTest::newRow("cut export saved with a byte-order mark") << "\xef\xbb\xbf" + cut << false;
        QTest::newRow("export re-saved as GB18030") << gb18030 << false;
        QTest::newRow("export with a zero-filled tail") << cut + QByteArray(4096, '\0') << false;
        QTest::newRow("short export with a zero-filled tail")
            << QByteArray("{\"version\": 1, \"rec") + QByteArray(4096, '\0') << false;
        QTest::newRow("zeros only") << QByteArray(4096, '\0') << false;
        QTest::newRow("HTML page") << QByteArray(
                                          "<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>"
                                          "<body><h1>Not Found</h1></body></html>\n")
                                   << false;
        QTest::newRow("array text") << "[" + cut << false;
        QTest::newRow("prose") << QByteArray("Restbeacon data, surely? Not JSON at all, just prose.")
                               << false;
        QTest::newRow("44 bytes of binary") << sealed.first(44) << false;
        QTest::newRow("45 bytes of binary") << sealed.first(45) << true;
        QTest::newRow("smallest older layout") << smallest << true;
        QTest::newRow("older layout") << sealed << true;
        QTest::newRow("older layout opening with {") << QByteArray(sealed).replace(0, 1, "{") << true;
        QTest::newRow("older layout opening with a byte-order mark")
            << QByteArray(sealed).replace(0, 3, "\xef\xbb\xbf") << true;
        QTest::newRow("older layout opening with zeros")
            << QByteArray(sealed).replace(0, 16, QByteArray(16, '\0')) << true;
    }

    void onlyWhatMayBeTheOlderLayoutAsksForAPassword()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, mayBeOlderLayout);
        QVERIFY(!ImportFileReader::plainObject(bytes));
        QCOMPARE(ImportFileReader::mayBeOlderLayout(bytes), mayBeOlderLayout);
    }
};

QTEST_GUILESS_MAIN(ImportFileReaderTest)
#include "ImportFileReaderTest.moc"
