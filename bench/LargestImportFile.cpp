/*
 * Builds the largest export the importer accepts. It tiles base's records and sessions enough
 * times to pass ImportFileReader::maximumSize, then trims both arrays from their ends and
 * serializes again until the JSON fits. All other fields of base are kept as they are.
 */
#include "LargestImportFile.h"

#include "store/DataExporter.h"
#include "store/ImportFileReader.h"

#include <QJsonArray>

QByteArray LargestImportFile::build(const QJsonObject& base)
{
    const QJsonArray records = base.value(QStringLiteral("records")).toArray();
    const QJsonArray sessions = base.value(QStringLiteral("sessions")).toArray();
    const qsizetype baseSize = DataExporter::toJson(base).size();
    // One copy more than the limit divided by base's size, e.g. a limit of 10 MB and a 3 MB base
    // give 3 + 1 = 4 copies.
    const int copies = int(ImportFileReader::maximumSize / baseSize) + 1;
    QJsonArray manyRecords;
    QJsonArray manySessions;
    for (int i = 0; i < copies; ++i) {
        for (const QJsonValue record : records)
            manyRecords.append(record);
        for (const QJsonValue session : sessions)
            manySessions.append(session);
    }
    QJsonObject large = base;
    QByteArray json;
    for (;;) {
        large.insert(QStringLiteral("records"), manyRecords);
        large.insert(QStringLiteral("sessions"), manySessions);
        json = DataExporter::toJson(large);
        if (json.size() <= ImportFileReader::maximumSize)
            return json;
        // Drop a share proportional to the excess from both arrays, and try again.
        const double keep = double(ImportFileReader::maximumSize) / double(json.size()) - 0.001;
        // Targets are taken from the full tiled length, not the current one.
        while (manyRecords.size() > qsizetype(records.size() * copies * keep))
            manyRecords.removeLast();
        while (manySessions.size() > qsizetype(sessions.size() * copies * keep))
            manySessions.removeLast();
    }
}
