#pragma once

#include "model/ManualClock.h"
#include "store/Database.h"
#include "store/SqliteStatement.h"

#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

// A store on a real SQLite file in a fresh temporary folder, on virtual time (tests run
// with TZ=UTC, so local and UTC dates agree).
struct TransferFixture {
    explicit TransferFixture(const QDateTime& now = QDateTime(QDate(2026, 3, 18), QTime(15, 30, 5), Qt::UTC),
                             const QString& folderName = QStringLiteral(".rest-beacon"))
        : clock(now), dataDirectory(root.path() + u'/' + folderName),
          db(std::make_unique<Database>(dataDirectory, clock))
    {
    }

    // Runs SQL without values on the store's own connection (seeding, triggers).
    bool exec(const char* sql) { return db->connection().exec(sql) == SQLITE_OK; }

    void addRecord(const QString& timestamp, const QString& date)
    {
        SqliteStatement insert(db->connection(), "INSERT INTO records (timestamp, date) VALUES (?, ?)");
        insert.bindText(1, timestamp);
        insert.bindText(2, date);
        QCOMPARE(insert.run(), SQLITE_DONE);
    }

    void setConfig(const QString& key, const QString& value)
    {
        SqliteStatement write(db->connection(), "INSERT OR REPLACE INTO config (key, value) VALUES (?, ?)");
        write.bindText(1, key);
        write.bindText(2, value);
        QCOMPARE(write.run(), SQLITE_DONE);
    }

    // The stored text of a configuration row, or "<no row>".
    QString config(const QString& key) const
    {
        SqliteStatement query(db->connection(), "SELECT value FROM config WHERE key = ?");
        query.bindText(1, key);
        return query.next() ? query.columnText(0) : QStringLiteral("<no row>");
    }

    qint64 count(const char* table) const
    {
        SqliteStatement query(db->connection(), (QByteArray("SELECT COUNT(*) FROM ") + table).constData());
        return query.next() ? query.columnInt64(0) : -1;
    }

    QTemporaryDir root; // declared first: the store lives inside it
    ManualClock clock;
    QString dataDirectory;
    std::unique_ptr<Database> db;
};

// Every row of every table of a database file, as another connection sees it (so only
// what was committed), with each value's type. With `rowids` the rows are listed in
// rowid order and carry it, so even a row replaced by an equal one shows; without,
// they are sorted by content (a VACUUM copy may renumber rowids).
inline QStringList dumpDatabase(const QString& path, bool rowids = true)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(handle);
        return {QStringLiteral("<cannot open ") + path + u'>'};
    }
    QStringList dump;
    const auto rows = [&](const QByteArray& sql, const QString& label) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
            dump << label + QStringLiteral(": <cannot read>");
            return QStringList();
        }
        QStringList firstColumn;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList cells;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                const QString value = QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
                switch (sqlite3_column_type(statement, column)) {
                case SQLITE_NULL:
                    cells << QStringLiteral("NULL");
                    break;
                case SQLITE_INTEGER:
                    cells << QStringLiteral("int ") + value;
                    break;
                case SQLITE_FLOAT:
                    cells << QStringLiteral("real ") + value;
                    break;
                default:
                    cells << QStringLiteral("text '") + value + u'\'';
                }
            }
            firstColumn << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            dump << label + QStringLiteral(": ") + cells.join(QStringLiteral(", "));
        }
        sqlite3_finalize(statement);
        return firstColumn;
    };
    rows("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name", QStringLiteral("schema"));
    const QStringList tables =
        rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", QStringLiteral("table"));
    for (const QString& table : tables) {
        const qsizetype first = dump.size();
        const QByteArray name = '"' + table.toUtf8() + '"';
        rows(rowids ? "SELECT rowid, * FROM " + name + " ORDER BY rowid" : "SELECT * FROM " + name, table);
        if (!rowids)
            std::sort(dump.begin() + first, dump.end());
    }
    sqlite3_close_v2(handle);
    return dump;
}

// An export without the member that differs between two exports of the same data.
inline QJsonObject withoutExportDate(QJsonObject exported)
{
    exported.remove(QStringLiteral("exportDate"));
    return exported;
}
