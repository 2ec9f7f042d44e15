#pragma once

#include "model/ManualClock.h"
#include "store/Database.h"
#include "store/SqliteStatement.h"
#include "store/SqliteTransaction.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Stores on real files, damaged the ways a disk or a crash damages them.
namespace DamagedStore {

// Enough check-ins for the records to span many pages, so a cut file loses some of them.
inline void writeSoundStore(const QString& dataDirectory, int records = 3000)
{
    ManualClock clock(QDateTime(QDate(2026, 3, 17), QTime(9, 0), Qt::UTC));
    Database db(dataDirectory, clock);
    SqliteTransaction transaction(db.connection());
    SqliteStatement insert(db.connection(), "INSERT INTO records (timestamp, date) VALUES (?, ?)");
    for (int i = 0; i < records; ++i) {
        insert.reset();
        insert.bindText(1, QStringLiteral("2026-03-17T09:00:00Z"));
        insert.bindText(2, QStringLiteral("2026-03-17"));
        QCOMPARE_EQ(insert.run(), SQLITE_DONE);
    }
    QCOMPARE_EQ(transaction.commit(), SQLITE_OK);
    // Closing the last connection folds the write-ahead log into the file.
}

// Damages "data.db" in `dataDirectory`: "header" overwrites SQLite's header, "truncated"
// cuts the file in half, "folder" puts a folder in its place. The bytes that lie there
// afterwards (empty for the folder).
inline QByteArray damage(const QString& dataDirectory, const QString& kind)
{
    const QString path = dataDirectory + QStringLiteral("/data.db");
    QFile file(path);
    if (kind == QLatin1String("folder")) {
        file.remove();
        QDir().mkpath(path + QStringLiteral("/inside"));
        return {};
    }
    if (!file.open(QIODevice::ReadWrite))
        return {};
    if (kind == QLatin1String("header")) {
        file.write("not a database, not at all");
    } else {
        file.resize(file.size() / 2);
    }
    file.seek(0);
    return file.readAll();
}

} // namespace DamagedStore
