// Export and import over ten years of history, and the largest file the import takes.

#include "BenchFigures.h"
#include "LargestImportFile.h"
#include "TenYearDatabase.h"

#include "store/DataExporter.h"
#include "store/ImportFileReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using BenchFigures::print;

// Median of repeated runs, in milliseconds. `before` runs untimed ahead of each run.
double medianMs(const std::function<void()>& work, const std::function<void()>& before = {}, int runs = 7)
{
    return BenchFigures::medianMs(work, before, runs, false);
}

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "bench_transfer: %s\n", what);
        std::exit(1);
    }
}

// An empty store on the ten-year history's clock, so the history's dates are importable.
struct EmptyStore {
    explicit EmptyStore(Clock& clock)
        : database(std::make_unique<Database>(directory.path() + QStringLiteral("/.rest-beacon"), clock))
    {
    }
    QTemporaryDir directory;
    std::unique_ptr<Database> database;
};

// The settings window's import path for a file on disk: read, parse, merge.
void importFile(Database& database, const QString& path)
{
    const auto bytes = ImportFileReader::read(path);
    require(bytes.hasValue(), "import file unreadable");
    const auto data = ImportFileReader::plainObject(bytes.value());
    require(data.has_value(), "import file is not an export");
    require(database.importData(*data, true).hasValue(), "import failed");
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly) && file.write(content) == content.size(),
            "cannot write a bench file");
}

volatile qint64 g_sink = 0;

} // namespace

int main()
{
    TenYearDatabase history;
    Database& db = history.database();
    QTemporaryDir files;

    // What the export button costs before the disk write: gather the rows and format them.
    QByteArray exported;
    print("transfer.export_10y", medianMs([&] {
              const auto data = db.exportAllData();
              require(data.hasValue(), "export failed");
              exported = DataExporter::toJson(data.value());
          }),
          "ms");
    print("transfer.export_size_10y", double(exported.size()) / (1024.0 * 1024.0), "MiB");

    const QString exportPath = files.filePath(QStringLiteral("ten-years.rbdata"));
    writeFile(exportPath, exported);

    // Into an empty store: every row is new. The backup of the empty store is included.
    std::unique_ptr<EmptyStore> target;
    const auto freshTarget = [&] { target = std::make_unique<EmptyStore>(history.clock()); };
    print("transfer.import_10y", medianMs([&] { importFile(*target->database, exportPath); }, freshTarget),
          "ms");
    g_sink = target->database->totalRecordCount();
    require(g_sink == history.recordCount(), "import lost check-ins");

    // Back into the store it came from: every row is a duplicate, and the backup copies
    // ten years.
    print("transfer.reimport_10y", medianMs([&] { importFile(db, exportPath); }, {}, 3), "ms");

    const QByteArray largest = LargestImportFile::build(QJsonDocument::fromJson(exported).object());
    const QString largestPath = files.filePath(QStringLiteral("largest.rbdata"));
    writeFile(largestPath, largest);
    print("transfer.import_20mib_size", double(largest.size()) / (1024.0 * 1024.0), "MiB");
    print("transfer.import_20mib",
          medianMs([&] { importFile(*target->database, largestPath); }, freshTarget, 5), "ms");

    // The fixed cost of opening a file of the older layout: deriving its key.
    const QByteArray salt(DataExporter::saltLength, '\x11');
    print("transfer.decrypt_key_derivation", medianMs([&] {
              auto key = DataExporter::deriveKey(QStringLiteral("password"), salt);
              g_sink = key ? key->size() : 0;
          }),
          "ms");
    return 0;
}
