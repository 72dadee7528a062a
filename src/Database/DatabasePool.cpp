/*
 * Manages the connections behind the database. open() creates the writer connection on the
 * one-thread writer pool and checks that the file is really a database. Readers are opened
 * read-only on first demand, leased to one read block at a time, then parked on an idle list.
 * Connection setups are recorded under m_mutex and replayed on every connection; each lease
 * remembers how many setups its connection has had, so it can catch up when it is returned.
 */
#include "Database/DatabasePool.h"

#include <sqlite3.h>

namespace {
// With this timeout, a connection that meets a lock held by another connection keeps retrying for
// up to 10 seconds before failing with SQLITE_BUSY.
constexpr int busyTimeoutMs = 10'000;

// SQLite keeps foreign-key enforcement per connection, so every connection turns it on. WAL mode
// is stored in the file itself, so setting it from the writer alone is enough, and it lets readers
// keep reading while a write is open.
void configure(SQLite::Database &db, bool writer) {
    db.setBusyTimeout(busyTimeoutMs);
    db.exec("PRAGMA foreign_keys = ON");
    if (writer) {
        db.exec("PRAGMA journal_mode = WAL");
        db.exec("PRAGMA synchronous = NORMAL");
    }
}
} // namespace

DatabasePool::DatabasePool(QString path, int maxReaders) : m_path(std::move(path)) {
    // A single writer thread that never expires runs all writer work, one job after another.
    m_writerPool.setMaxThreadCount(1);
    m_writerPool.setExpiryTimeout(-1);
    m_writerPool.setObjectName(QStringLiteral("id.sorvalind.kilapo.database.writer"));
    // A maxReaders of 0 or less still gives one reader thread.
    m_readerPool.setMaxThreadCount(std::max(1, maxReaders));
    m_readerPool.setObjectName(QStringLiteral("id.sorvalind.kilapo.database.reader"));
}

// Waits for queued jobs before the members they use (m_writer, m_mutex and the idle readers) are
// destroyed.
DatabasePool::~DatabasePool() {
    m_readerPool.waitForDone();
    m_writerPool.waitForDone();
}

tl::expected<std::shared_ptr<DatabasePool>, DatabaseError> DatabasePool::open(const QString &path,
                                                                              int maxReaders) {
    std::shared_ptr<DatabasePool> pool(new DatabasePool(path, maxReaders));
    // The lambda may capture by reference because result() blocks until it returns. A throw from
    // SQLite comes back from guarded as a DatabaseError.
    auto result =
        QtConcurrent::run(&pool->m_writerPool, [&]() -> tl::expected<void, DatabaseError> {
            return guarded<void>([&] {
                pool->m_writer = std::make_unique<SQLite::Database>(
                    path.toStdString(),
                    SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_FULLMUTEX);
                configure(*pool->m_writer, true);
                // Touching the schema makes a file that is not a database fail here,
                // not at the first query.
                pool->m_writer->exec("SELECT count(*) FROM sqlite_master");
            });
        }).result();
    // On failure, the only reference to the pool is dropped here, so the pool is destroyed.
    if (!result)
        return tl::unexpected(result.error());
    return pool;
}

// Idle readers get the new setup under the same lock that leases take readers with. A reader that
// is leased at that moment gets it from its lease's destructor instead.
void DatabasePool::addConnectionSetup(ConnectionSetup setup) {
    {
        std::lock_guard lock(m_mutex);
        m_setups.push_back(setup);
        for (auto &reader : m_idleReaders)
            setup(*reader);
    }
    QtConcurrent::run(&m_writerPool, [this, setup] { setup(*m_writer); }).waitForFinished();
}

// A negative code from SQLiteCpp becomes SQLITE_ERROR, and a missing extended code falls back to
// the primary code. For example, 19 with -1 gives {19, 19}.
DatabaseError DatabasePool::errorFrom(const SQLite::Exception &e) {
    int code = e.getErrorCode();
    if (code < 0)
        code = SQLITE_ERROR; // SQLiteCpp's own failures (bad column name and the like)
    int extended = e.getExtendedErrorCode();
    if (extended < 0)
        extended = code;
    return DatabaseError{code, extended, QString::fromUtf8(e.what())};
}

// sqlite3_get_autocommit returns 0 only while a transaction is still open, so no ROLLBACK is sent
// after SQLite has already ended the transaction itself. Errors are swallowed so that the caller's
// original exception is the one rethrown.
void DatabasePool::rollbackQuietly(SQLite::Database &db) noexcept {
    try {
        if (!sqlite3_get_autocommit(db.getHandle()))
            db.exec("ROLLBACK");
    } catch (...) {
    }
}

// The connection is opened and set up outside the lock. Only the copy of m_setups is taken under
// it, and its size is reported as the number of setups applied.
std::unique_ptr<SQLite::Database> DatabasePool::openReader(size_t &setupsApplied) {
    auto db = std::make_unique<SQLite::Database>(m_path.toStdString(),
                                                 SQLite::OPEN_READONLY | SQLite::OPEN_FULLMUTEX);
    configure(*db, false);
    std::vector<ConnectionSetup> setups;
    {
        std::lock_guard lock(m_mutex);
        setups = m_setups;
    }
    for (auto &setup : setups)
        setup(*db);
    setupsApplied = setups.size();
    return db;
}

// An idle reader already holds every setup, so its count is the current size of m_setups. Without
// an idle reader, a new connection is opened after the lock is released.
DatabasePool::ReaderLease::ReaderLease(DatabasePool &pool) : m_pool(pool) {
    {
        std::lock_guard lock(pool.m_mutex);
        if (!pool.m_idleReaders.empty()) {
            // Idle readers are kept up to date by addConnectionSetup.
            m_db = std::move(pool.m_idleReaders.back());
            pool.m_idleReaders.pop_back();
            m_setupsApplied = pool.m_setups.size();
        }
    }
    if (!m_db)
        m_db = pool.openReader(m_setupsApplied);
}

DatabasePool::ReaderLease::~ReaderLease() {
    if (!m_db)
        return;
    std::lock_guard lock(m_pool.m_mutex);
    // Applies the setups added while this connection was leased. For example, a lease that started
    // with 1 setup, while the pool now has 2, applies only index 1.
    for (size_t i = m_setupsApplied; i < m_pool.m_setups.size(); ++i)
        m_pool.m_setups[i](*m_db);
    m_pool.m_idleReaders.push_back(std::move(m_db));
}
