/*
 * Reads and writes the settings key/value table through the shared database pool. Each Key maps to
 * a fixed text key. Reads return the stored text, or none when the row is absent. Writes are
 * upserts. The bool methods store "1"/"0" on top of the string ones.
 */
#include "Repositories/SettingsRepository.h"

#include "Database/Sql.h"

SettingsRepository::SettingsRepository(std::shared_ptr<DatabasePool> pool)
    : m_pool(std::move(pool)) {}

// An enum value outside the switch yields an empty key.
QString SettingsRepository::storedKey(Key key) {
    switch (key) {
    case Key::setupCompleted:
        return QStringLiteral("setup_completed");
    case Key::biometricEnabled:
        return QStringLiteral("biometric_enabled");
    }
    return {};
}

QCoro::Task<DbResult<std::optional<QString>>> SettingsRepository::string(Key key) const {
    return m_pool->read([stored = storedKey(key)](SQLite::Database &db) -> std::optional<QString> {
        SQLite::Statement query(db, "SELECT value FROM settings WHERE key = ?");
        Sql::bind(query, 1, stored);
        // No row means the key was never set, which is reported as none rather than as an error.
        if (!query.executeStep())
            return std::nullopt;
        return QString::fromStdString(query.getColumn(0).getString());
    });
}

QCoro::Task<DbResult<void>> SettingsRepository::set(Key key, const QString &value) const {
    return m_pool->write([stored = storedKey(key), value](SQLite::Database &db) {
        // The upsert lets set work whether or not the key already has a row.
        SQLite::Statement statement(db, "INSERT INTO settings (key, value) VALUES (?, ?) "
                                        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        Sql::bind(statement, 1, stored);
        Sql::bind(statement, 2, value);
        statement.exec();
    });
}

QCoro::Task<DbResult<bool>> SettingsRepository::boolValue(Key key) const {
    // A database error is passed on; a missing row or any text other than "1" reads as false.
    auto value = co_await string(key);
    if (!value)
        co_return tl::unexpected(value.error());
    co_return value->has_value() && **value == QStringLiteral("1");
}

QCoro::Task<DbResult<void>> SettingsRepository::set(Key key, bool value) const {
    // Writes "1" or "0", the only values boolValue tells apart.
    return set(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
