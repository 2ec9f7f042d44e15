#include "store/Database.h"

#include "model/ConfigCodec.h"
#include "model/L.h"
#include "store/SqliteStatement.h"
#include "store/SqliteTransaction.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>
#include <QScopedValueRollback>

#include <cmath>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace {

using ImportError = Database::ImportError;
using ImportSummary = Database::ImportSummary;
using ErrorKind = Database::ImportError::Kind;

const QString kRecordsKey = QStringLiteral("records");
const QString kSessionsKey = QStringLiteral("sessions");
const QString kConfigKey = QStringLiteral("config");
const QString kOnboardingKey = QStringLiteral("onboarding_completed");
const QChar kKeySeparator(0x0001);
const QString kPartialSuffix = QStringLiteral(".partial");
// SQLite's rollback journal of a copy being written; a copy that fails on a full disk
// leaves it behind.
const QString kJournalSuffix = QStringLiteral("-journal");

// Backups being written carry a leading dot and this suffix; only a killed run leaves one
// (and maybe its journal).
void removePartialBackups(const QString& folder)
{
    const QDir directory(folder);
    const QString partial = QStringLiteral(".data-*.db") + kPartialSuffix;
    const QStringList names =
        directory.entryList({partial, partial + kJournalSuffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        QFile::remove(directory.filePath(name));
}

QString backupFolder(const QString& dbPath)
{
    return QFileInfo(dbPath).absolutePath() + QStringLiteral("/backups");
}

// A copy of no use goes, and with it the backups folder when it was made for that copy:
// a refused import leaves the data folder as it found it.
void discardBackup(const QString& path, bool folderMadeForIt)
{
    QFile::remove(path);
    if (folderMadeForIt)
        QDir().rmdir(QFileInfo(path).absolutePath());
}

// VACUUM INTO leaves its file unsynced; a backup must be on the disk before it takes the
// name that says it is whole.
bool syncFile(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

// Rows of the running countdown, which belongs to this machine and this moment.
bool isExcludedFromExport(const QString& key)
{
    static const QStringList keys{QStringLiteral("timer_phase"), QStringLiteral("timer_target_time"),
                                  QStringLiteral("timer_paused_remaining"),
                                  QStringLiteral("overtime_active")};
    return keys.contains(key);
}

// A JSON number's integer part, clamped into [lowest, highest].
qint64 clampedInteger(const QJsonValue& value, qint64 lowest, qint64 highest)
{
    const double number = std::trunc(value.toDouble());
    if (number <= double(lowest))
        return lowest;
    if (number >= double(highest))
        return highest;
    return qint64(number);
}

int int32(const QJsonValue& value, int fallback)
{
    if (!value.isDouble())
        return fallback;
    return int(clampedInteger(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<QString> optionalString(const QJsonValue& value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

bool isArrayOfObjects(const QJsonValue& value)
{
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    return std::all_of(array.begin(), array.end(),
                       [](const QJsonValue& element) { return element.isObject(); });
}

bool isObjectOfStrings(const QJsonValue& value)
{
    return value.isObject() && ConfigCodec::rowsFromJson(value.toObject()).has_value();
}

bool isDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "yyyy-MM-dd" in ASCII digits, month 1-12, day 1-31 (not checked against the month),
// and not after `latest`.
bool isImportableDate(const QString& date, const QString& latest)
{
    if (date.size() != 10 || date.at(4) != u'-' || date.at(7) != u'-')
        return false;
    const QStringView text(date);
    if (!isDigits(text.mid(0, 4)) || !isDigits(text.mid(5, 2)) || !isDigits(text.mid(8, 2)))
        return false;
    const int month = text.mid(5, 2).toInt();
    const int day = text.mid(8, 2).toInt();
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && date <= latest;
}

// How many rows give each text of a one-column query; nothing when the table cannot
// be read, so that unreadable duplicates never pass as new rows.
std::optional<QHash<QString, qint64>> countMap(const SqliteConnection& connection, const char* sql)
{
    SqliteStatement query(connection, sql);
    if (!query.isValid())
        return std::nullopt;
    QHash<QString, qint64> counts;
    int result = SQLITE_ROW;
    while ((result = query.step()) == SQLITE_ROW)
        ++counts[query.columnText(0)];
    if (result != SQLITE_DONE)
        return std::nullopt;
    return counts;
}

// The file's copies of a row already present are skipped one for one, so importing
// the same file again adds nothing, while repeats the store does not hold yet go in.
bool takeExisting(QHash<QString, qint64>& existing, const QString& key)
{
    const auto found = existing.find(key);
    if (found == existing.end() || found.value() <= 0)
        return false;
    --found.value();
    return true;
}

bool importRecords(const SqliteConnection& connection, const QJsonArray& records, const QString& latest,
                   ImportSummary& summary)
{
    auto existing = countMap(connection, "SELECT timestamp || char(1) || date FROM records");
    SqliteStatement insert(connection, "INSERT INTO records (timestamp, date) VALUES (?, ?)");
    if (!existing || !insert.isValid())
        return false;
    for (const QJsonValue element : records) {
        const QJsonObject record = element.toObject();
        const QJsonValue timestamp = record.value(QStringLiteral("timestamp"));
        const QJsonValue date = record.value(QStringLiteral("date"));
        if (!timestamp.isString() || !date.isString())
            continue;
        if (!isImportableDate(date.toString(), latest)) {
            ++summary.rejected;
            continue;
        }
        if (takeExisting(*existing, timestamp.toString() + kKeySeparator + date.toString())) {
            ++summary.recordsSkipped;
            continue;
        }
        insert.reset();
        insert.bindText(1, timestamp.toString());
        insert.bindText(2, date.toString());
        if (insert.step() != SQLITE_DONE)
            return false;
        ++summary.recordsAdded;
    }
    return true;
}

bool importSessions(const SqliteConnection& connection, const QJsonArray& sessions, const QString& latest,
                    ImportSummary& summary)
{
    auto existing = countMap(connection, "SELECT date || char(1) || work_start FROM sessions");
    SqliteStatement insert(
        connection, "INSERT INTO sessions (date, work_start, work_end, work_minutes, break_start, break_end, "
                    "break_minutes, break_actual_seconds, skipped, daily_goal) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!existing || !insert.isValid())
        return false;
    for (const QJsonValue element : sessions) {
        const QJsonObject session = element.toObject();
        const QJsonValue date = session.value(QStringLiteral("date"));
        const QJsonValue workStart = session.value(QStringLiteral("work_start"));
        if (!date.isString() || !workStart.isString())
            continue;
        if (!isImportableDate(date.toString(), latest)) {
            ++summary.rejected;
            continue;
        }
        if (takeExisting(*existing, date.toString() + kKeySeparator + workStart.toString())) {
            ++summary.sessionsSkipped;
            continue;
        }
        const QJsonValue actualSeconds = session.value(QStringLiteral("break_actual_seconds"));
        insert.reset();
        insert.bindText(1, date.toString());
        insert.bindText(2, workStart.toString());
        insert.bindOptionalText(3, optionalString(session.value(QStringLiteral("work_end"))));
        insert.bindInt64(4, int32(session.value(QStringLiteral("work_minutes")), 0));
        insert.bindOptionalText(5, optionalString(session.value(QStringLiteral("break_start"))));
        insert.bindOptionalText(6, optionalString(session.value(QStringLiteral("break_end"))));
        insert.bindInt64(7, int32(session.value(QStringLiteral("break_minutes")), 0));
        insert.bindOptionalInt64(8, actualSeconds.isDouble() ? std::optional<qint64>(int32(actualSeconds, 0))
                                                             : std::nullopt);
        insert.bindInt64(9, int32(session.value(QStringLiteral("skipped")), 0));
        insert.bindInt64(10, int32(session.value(QStringLiteral("daily_goal")), 8));
        if (insert.step() != SQLITE_DONE)
            return false;
        ++summary.sessionsAdded;
    }
    return true;
}

// Settings go through the same table the load uses: unknown keys are ignored, numbers
// are clamped, and a value the table refuses leaves the stored row as it was. A row that
// already holds what the import would write is not touched. Besides the settings only
// the onboarding flag is taken: the countdown's save date would make this machine's
// saved countdown look current without the rest of it.
bool importConfig(const SqliteConnection& connection, const ConfigRows& imported)
{
    ConfigRows storedRows;
    QHash<QString, QString> stored;
    SqliteStatement read(connection, "SELECT key, value FROM config");
    if (!read.isValid())
        return false;
    int result = SQLITE_ROW;
    while ((result = read.step()) == SQLITE_ROW) {
        storedRows.append({read.columnText(0), read.columnText(1)});
        stored.insert(storedRows.constLast().first, storedRows.constLast().second);
    }
    if (result != SQLITE_DONE)
        return false;

    QHash<QString, QString> fileValues;
    for (const auto& [key, value] : imported)
        fileValues.insert(key, value);

    const AppConfig current = ConfigCodec::decode(storedRows);
    const ConfigRows before = ConfigCodec::encode(current);
    const ConfigRows after = ConfigCodec::encode(ConfigCodec::applyImported(imported, current));

    ConfigRows writes;
    for (qsizetype i = 0; i < after.size(); ++i) {
        const auto& [key, value] = after.at(i);
        const auto fileValue = fileValues.constFind(key);
        // Settled on the current value although the file says otherwise: the table
        // refused the file's text, so the stored row stays as it is.
        const bool refused =
            value == before.at(i).second && fileValue != fileValues.constEnd() && *fileValue != value;
        const bool written = value != before.at(i).second || fileValue != fileValues.constEnd();
        if (written && !refused)
            writes.append({key, value});
    }
    const auto onboarding = fileValues.constFind(kOnboardingKey);
    if (onboarding != fileValues.constEnd() &&
        (*onboarding == QLatin1String("0") || *onboarding == QLatin1String("1")))
        writes.append({kOnboardingKey, *onboarding});

    SqliteStatement write(connection, "INSERT OR REPLACE INTO config (key, value) VALUES (?, ?)");
    if (!write.isValid())
        return false;
    for (const auto& [key, value] : writes) {
        const auto existing = stored.constFind(key);
        if (existing != stored.constEnd() && *existing == value)
            continue;
        write.reset();
        write.bindText(1, key);
        write.bindText(2, value);
        if (write.step() != SQLITE_DONE)
            return false;
    }
    return true;
}

} // namespace

QString Database::ImportError::description() const
{
    switch (kind) {
    case Kind::unsupportedVersion:
        return L::importUnsupportedVersion(version);
    case Kind::malformed:
        return L::pick("文件内容不完整", "File content is incomplete");
    case Kind::backupFailed:
        return L::pick("备份当前数据失败，已中止导入。", "Couldn't back up current data. Import canceled.");
    case Kind::writeFailed:
        return L::pick("写入失败，已回滚到导入前的状态。",
                       "Write failed. Rolled back to the state before import.");
    case Kind::heldElsewhere:
        return refusalText(ChangeOutcome::heldElsewhere, heldFile);
    }
    return {};
}

QString Database::ExportError::description() const
{
    if (kind == Kind::heldElsewhere)
        return refusalText(ChangeOutcome::heldElsewhere, heldFile);
    return DataExporter::description(DataExporter::ExportError::serializationFailed);
}

bool Database::writeKeptFirst()
{
    if (m_pending.empty())
        return true;
    const bool written = writePending();
    if (written)
        keptWritesDone();
    tellState();
    settle();
    return written;
}

Database::ChangeOutcome Database::noteChange(const char* operation, int result)
{
    noteWrite(operation, result);
    tellState();
    settle();
    return changeOutcome(result);
}

Database::ChangeOutcome Database::changeAfterKeptWrites(const char* operation,
                                                        const std::function<int()>& change)
{
    if (!writeKeptFirst())
        return ChangeOutcome::heldElsewhere;
    const QScopedValueRollback asked(m_changeAsked, true);
    m_writing = true;
    const int result = change();
    m_writing = false;
    return noteChange(operation, result);
}

Expected<QJsonObject, Database::ExportError> Database::exportAllData()
{
    const auto failed = [this](int result) {
        if (changeOutcome(result) == ChangeOutcome::heldElsewhere)
            return ExportError{ExportError::Kind::heldElsewhere, m_dbPath};
        return ExportError{ExportError::Kind::unreadable};
    };
    // Writes kept for later go in first: the file holds everything the program shows, or
    // is not written at all.
    if (!writeKeptFirst())
        return failed(SQLITE_BUSY);
    const QScopedValueRollback asked(m_changeAsked, true);
    // One read snapshot, so the three sections agree with each other.
    SqliteTransaction snapshot(m_connection, SqliteTransaction::Mode::deferred);
    if (!snapshot.isActive())
        return failed(snapshot.beginResult());

    QJsonArray records;
    SqliteStatement recordQuery(m_connection, "SELECT id, timestamp, date FROM records ORDER BY id");
    if (!recordQuery.isValid())
        return failed(m_connection.errorCode());
    int result = SQLITE_ROW;
    while ((result = recordQuery.step()) == SQLITE_ROW) {
        records.append(QJsonObject{{QStringLiteral("id"), recordQuery.columnInt64(0)},
                                   {QStringLiteral("timestamp"), recordQuery.columnText(1)},
                                   {QStringLiteral("date"), recordQuery.columnText(2)}});
    }
    if (result != SQLITE_DONE)
        return failed(result);

    QJsonArray sessions;
    SqliteStatement sessionQuery(
        m_connection, "SELECT id, date, work_start, work_end, work_minutes, break_start, break_end, "
                      "break_minutes, break_actual_seconds, skipped, daily_goal FROM sessions ORDER BY id");
    if (!sessionQuery.isValid())
        return failed(m_connection.errorCode());
    while ((result = sessionQuery.step()) == SQLITE_ROW) {
        QJsonObject session{{QStringLiteral("id"), sessionQuery.columnInt64(0)},
                            {QStringLiteral("date"), sessionQuery.columnText(1)},
                            {QStringLiteral("work_start"), sessionQuery.columnText(2)},
                            {QStringLiteral("work_minutes"), sessionQuery.columnInt(4)},
                            {QStringLiteral("break_minutes"), sessionQuery.columnInt(7)},
                            {QStringLiteral("skipped"), sessionQuery.columnInt(9)},
                            {QStringLiteral("daily_goal"), sessionQuery.columnInt(10)}};
        if (!sessionQuery.columnIsNull(3))
            session.insert(QStringLiteral("work_end"), sessionQuery.columnText(3));
        if (!sessionQuery.columnIsNull(5))
            session.insert(QStringLiteral("break_start"), sessionQuery.columnText(5));
        if (!sessionQuery.columnIsNull(6))
            session.insert(QStringLiteral("break_end"), sessionQuery.columnText(6));
        if (!sessionQuery.columnIsNull(8))
            session.insert(QStringLiteral("break_actual_seconds"), sessionQuery.columnInt(8));
        sessions.append(session);
    }
    if (result != SQLITE_DONE)
        return failed(result);

    QJsonObject config;
    SqliteStatement configQuery(m_connection, "SELECT key, value FROM config");
    if (!configQuery.isValid())
        return failed(m_connection.errorCode());
    while ((result = configQuery.step()) == SQLITE_ROW) {
        const QString key = configQuery.columnText(0);
        if (!isExcludedFromExport(key))
            config.insert(key, configQuery.columnText(1));
    }
    if (result != SQLITE_DONE)
        return failed(result);

    return QJsonObject{{QStringLiteral("version"), 1},
                       {QStringLiteral("exportDate"), instantText(now())},
                       {kRecordsKey, records},
                       {kSessionsKey, sessions},
                       {kConfigKey, config}};
}

Expected<Database::ImportSummary, Database::ImportError> Database::importData(const QJsonObject& data,
                                                                              bool includeConfig)
{
    const QJsonValue version = data.value(QStringLiteral("version"));
    if (!version.isDouble())
        return ImportError{ErrorKind::malformed};
    const qint64 versionNumber =
        clampedInteger(version, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (versionNumber <= 0)
        return ImportError{ErrorKind::malformed};
    if (versionNumber != 1)
        return ImportError{ErrorKind::unsupportedVersion, int(versionNumber)};

    // A section of the wrong shape means a damaged file: refuse it whole rather than
    // report success for an import that silently left part of it out.
    const bool hasRecords = data.contains(kRecordsKey);
    const bool hasSessions = data.contains(kSessionsKey);
    const bool appliesConfig = includeConfig && data.contains(kConfigKey);
    if ((hasRecords && !isArrayOfObjects(data.value(kRecordsKey))) ||
        (hasSessions && !isArrayOfObjects(data.value(kSessionsKey))) ||
        (appliesConfig && !isObjectOfStrings(data.value(kConfigKey))))
        return ImportError{ErrorKind::malformed};

    // Writes kept for later go first: merged after the import, older settings would
    // overwrite the imported ones.
    const ImportError heldElsewhere{ErrorKind::heldElsewhere, 0, m_dbPath};
    if (!writeKeptFirst())
        return heldElsewhere;
    const QScopedValueRollback asked(m_changeAsked, true);
    ImportSummary summary;
    const bool backupFolderMade = !QFileInfo(backupFolder(m_dbPath)).isDir();
    const auto backup = backupDatabase();
    if (!backup)
        return backup.error();
    summary.backupPath = backup.value();

    m_writing = true;
    SqliteTransaction transaction(m_connection, SqliteTransaction::Mode::immediate);
    m_writing = false;
    if (!transaction.isActive()) {
        if (noteChange("importData", transaction.beginResult()) != ChangeOutcome::heldElsewhere)
            return ImportError{ErrorKind::writeFailed};
        // Nothing was imported, so the copy of the store as it is stays of no use.
        discardBackup(summary.backupPath, backupFolderMade);
        return heldElsewhere;
    }

    const QString latest = dayKey(now().toLocalTime().addDays(1));
    if (hasRecords && !importRecords(m_connection, data.value(kRecordsKey).toArray(), latest, summary))
        return ImportError{ErrorKind::writeFailed};
    if (hasSessions && !importSessions(m_connection, data.value(kSessionsKey).toArray(), latest, summary))
        return ImportError{ErrorKind::writeFailed};
    if (appliesConfig) {
        if (!importConfig(m_connection, *ConfigCodec::rowsFromJson(data.value(kConfigKey).toObject())))
            return ImportError{ErrorKind::writeFailed};
        summary.configApplied = true;
    }
    if (noteChange("importData", transaction.commit()) != ChangeOutcome::written)
        return ImportError{ErrorKind::writeFailed};
    return summary;
}

Expected<QString, Database::ImportError> Database::backupDatabase()
{
    // Inside the owner-only data folder, and owner-only itself: backups hold the history.
    const QString folder = backupFolder(m_dbPath);
    const bool folderMade = !QFileInfo(folder).isDir() &&
                            QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString stamp = QLocale::c().toString(now().toLocalTime(), QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = folder + QStringLiteral("/data-") + stamp + QStringLiteral(".db");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QStringLiteral("/data-") + stamp + u'-' + QString::number(n) + QStringLiteral(".db");

    // Written under a name no backup has and renamed only when whole, so a backup under its
    // final name is always complete. A copy left by a run that was killed is of no use and
    // goes first. The target is a bound value, so no file name can change the statement.
    const QString partial = folder + QStringLiteral("/.") + QFileInfo(path).fileName() + kPartialSuffix;
    removePartialBackups(folder);
    SqliteStatement vacuum(m_connection, "VACUUM INTO ?");
    vacuum.bindText(1, partial);
    const int copied = vacuum.step();
    const bool written = copied == SQLITE_DONE && syncFile(partial);
    if (!written || !QFile::rename(partial, path)) {
        QFile::remove(partial + kJournalSuffix);
        discardBackup(partial, folderMade);
        // A lock that keeps even readers out stops the copy.
        if (changeOutcome(copied) == ChangeOutcome::heldElsewhere)
            return ImportError{ErrorKind::heldElsewhere, 0, m_dbPath};
        return ImportError{ErrorKind::backupFailed};
    }
    return path;
}
