#pragma once

#include "store/SqliteConnection.h"

#include <QString>

#include <optional>

// One prepared statement, finalized when the object goes. Parameters are 1-based as in
// SQLite, columns 0-based. Binding and column calls on a statement that failed to
// prepare are harmless: they report SQLITE_MISUSE or give a zero value.
class SqliteStatement final {
public:
    SqliteStatement(const SqliteConnection& connection, const char* sql);
    ~SqliteStatement();

    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool isValid() const { return m_statement != nullptr; }
    // The result of the prepare: SQLITE_OK, or why it failed.
    int prepareResult() const { return m_prepareResult; }

    int bindInt64(int index, qint64 value);
    int bindText(int index, const QString& text);
    int bindNull(int index);
    // Binds NULL when the value is absent.
    int bindOptionalInt64(int index, std::optional<qint64> value);
    int bindOptionalText(int index, const std::optional<QString>& text);

    // SQLITE_ROW when a row is ready, SQLITE_DONE at the end, else the error (the
    // preparation's, when it failed).
    int step();
    // Steps once and tells whether a row came back.
    bool next() { return step() == SQLITE_ROW; }
    // Steps a statement that returns no rows: SQLITE_DONE on success.
    int run();
    // Makes the statement ready to run again; bindings stay unless cleared.
    int reset();
    int clearBindings();

    int columnCount() const;
    bool columnIsNull(int column) const;
    qint64 columnInt64(int column) const;
    int columnInt(int column) const;
    QString columnText(int column) const;
    std::optional<qint64> columnOptionalInt64(int column) const;
    std::optional<QString> columnOptionalText(int column) const;

private:
    void finalize();

    sqlite3_stmt* m_statement = nullptr;
    int m_prepareResult = SQLITE_MISUSE;
};
