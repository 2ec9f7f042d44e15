/*
 * Wraps one sqlite3_stmt prepared on a connection. A failed or empty prepare leaves the statement
 * null and keeps the reason in m_prepareResult. step hands that reason back, so a caller meets a
 * lock error when it runs the statement. A move hands the statement over and leaves the source as
 * if its prepare had failed. Binding and column calls check for a null statement before forwarding
 * to SQLite.
 */
#include "store/SqliteStatement.h"

#include <utility>

SqliteStatement::SqliteStatement(const SqliteConnection& connection, const char* sql)
{
    // On a closed connection the statement stays unprepared, with the default result
    // SQLITE_MISUSE.
    if (!connection.isOpen())
        return;
    // The length -1 reads sql up to its terminating zero. Only the first statement in the text is
    // compiled, and any text after it is ignored.
    m_prepareResult = sqlite3_prepare_v2(connection.handle(), sql, -1, &m_statement, nullptr);
    if (m_prepareResult != SQLITE_OK) {
        // Finalizing a null statement does nothing, so this is harmless whatever the failed
        // prepare left behind.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    } else if (!m_statement) {
        // Text without any statement (only whitespace or a comment) cannot be run.
        m_prepareResult = SQLITE_MISUSE;
    }
}

SqliteStatement::~SqliteStatement()
{
    finalize();
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)),
      m_prepareResult(std::exchange(other.m_prepareResult, SQLITE_MISUSE))
{
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    // Without this guard, a self-move would finalize the very statement it is about to keep.
    if (this != &other) {
        finalize();
        m_statement = std::exchange(other.m_statement, nullptr);
        m_prepareResult = std::exchange(other.m_prepareResult, SQLITE_MISUSE);
    }
    return *this;
}

void SqliteStatement::finalize()
{
    if (m_statement) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

int SqliteStatement::bindInt64(int index, qint64 value)
{
    if (!m_statement)
        return SQLITE_MISUSE;
    return sqlite3_bind_int64(m_statement, index, value);
}

int SqliteStatement::bindText(int index, const QString& text)
{
    if (!m_statement)
        return SQLITE_MISUSE;
    const QByteArray utf8 = text.toUtf8();
    // SQLite copies the bytes (SQLITE_TRANSIENT), so the temporary may go right after.
    return sqlite3_bind_text64(m_statement, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
}

int SqliteStatement::bindNull(int index)
{
    if (!m_statement)
        return SQLITE_MISUSE;
    return sqlite3_bind_null(m_statement, index);
}

int SqliteStatement::bindOptionalInt64(int index, std::optional<qint64> value)
{
    return value ? bindInt64(index, *value) : bindNull(index);
}

int SqliteStatement::bindOptionalText(int index, const std::optional<QString>& text)
{
    return text ? bindText(index, *text) : bindNull(index);
}

int SqliteStatement::step()
{
    // A statement that could not be prepared answers why (another program's lock, say).
    if (!m_statement)
        return m_prepareResult;
    return sqlite3_step(m_statement);
}

int SqliteStatement::run()
{
    int result = step();
    // A statement without a result set may still hand back rows (a pragma, say).
    while (result == SQLITE_ROW)
        result = step();
    return result;
}

int SqliteStatement::reset()
{
    if (!m_statement)
        return SQLITE_MISUSE;
    // sqlite3_reset also reports the error of the last failed step, if there was one.
    return sqlite3_reset(m_statement);
}

int SqliteStatement::clearBindings()
{
    if (!m_statement)
        return SQLITE_MISUSE;
    // Every parameter becomes NULL. Reset first to run the statement again with new values.
    return sqlite3_clear_bindings(m_statement);
}

int SqliteStatement::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

bool SqliteStatement::columnIsNull(int column) const
{
    // A missing statement reads as NULL, so the optional column calls give nullopt rather than a
    // zero value.
    return !m_statement || sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqliteStatement::columnInt64(int column) const
{
    return m_statement ? sqlite3_column_int64(m_statement, column) : 0;
}

int SqliteStatement::columnInt(int column) const
{
    return m_statement ? sqlite3_column_int(m_statement, column) : 0;
}

QString SqliteStatement::columnText(int column) const
{
    if (!m_statement)
        return {};
    // The text is fetched before its byte length, so the length counts the UTF-8 form just
    // produced. A NULL column gives a null pointer and an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!text)
        return {};
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
}

std::optional<qint64> SqliteStatement::columnOptionalInt64(int column) const
{
    // NULL is checked first because columnInt64 would read NULL as 0.
    if (columnIsNull(column))
        return std::nullopt;
    return columnInt64(column);
}

std::optional<QString> SqliteStatement::columnOptionalText(int column) const
{
    if (columnIsNull(column))
        return std::nullopt;
    return columnText(column);
}
