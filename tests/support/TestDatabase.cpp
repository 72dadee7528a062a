/*
 * Builds a migrated database in the fixture's temporary folder by opening a pool on its file and
 * running AppDatabase::init on it. It also offers blocking helpers that run raw SQL on the pool's
 * writer or reader. Any failure ends the process with qFatal.
 */
#include "support/TestDatabase.h"

TestDatabase::TestDatabase() {
    auto pool = DatabasePool::open(path());
    if (!pool)
        qFatal("cannot open test database: %s", qPrintable(pool.error().message));
    auto database = AppDatabase::init(*pool);
    if (!database)
        qFatal("cannot migrate test database: %s", qPrintable(database.error().message));
    // Filled only after opening and migration succeed.
    m_database.emplace(std::move(*database));
}

void TestDatabase::exec(const QString &sql) const {
    auto done = pool()->writeSync([&](SQLite::Database &db) { db.exec(sql.toStdString()); });
    if (!done)
        qFatal("exec failed: %s", qPrintable(done.error().message));
}

qint64 TestDatabase::scalar(const QString &sql) const {
    auto value = pool()->readSync([&](SQLite::Database &db) -> qint64 {
        SQLite::Statement query(db, sql.toStdString());
        // With no rows the result is -1, which a stored -1 cannot be told apart from.
        if (!query.executeStep())
            return -1;
        return query.getColumn(0).getInt64();
    });
    if (!value)
        qFatal("scalar failed: %s", qPrintable(value.error().message));
    return *value;
}

QString TestDatabase::text(const QString &sql) const {
    auto value = pool()->readSync([&](SQLite::Database &db) -> QString {
        SQLite::Statement query(db, sql.toStdString());
        // No row and a NULL first column both give an empty string.
        if (!query.executeStep() || query.getColumn(0).isNull())
            return {};
        return QString::fromStdString(query.getColumn(0).getString());
    });
    if (!value)
        qFatal("text failed: %s", qPrintable(value.error().message));
    return *value;
}
