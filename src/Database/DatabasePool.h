#pragma once

#include "Database/DatabaseError.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <tl/expected.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace DatabasePoolDetail {
template <typename T> struct IsExpected : std::false_type {};
template <typename T, typename E> struct IsExpected<tl::expected<T, E>> : std::true_type {};
} // namespace DatabasePoolDetail

// The database writer: one serialised writer connection on its own thread and up to
// `maxReaders` read-only connections, each on a worker of a small reader pool.
//
// A write block runs inside one IMMEDIATE transaction on the writer; a block that throws,
// or returns an unexpected `tl::expected`, rolls it back. A read block runs inside a
// deferred transaction on a reader, so it sees one committed state for its whole length
// and can run while a write is open.
class DatabasePool : public std::enable_shared_from_this<DatabasePool> {
public:
    using ConnectionSetup = std::function<void(SQLite::Database &)>;

    [[nodiscard]] static tl::expected<std::shared_ptr<DatabasePool>, DatabaseError>
    open(const QString &path, int maxReaders = 5);

    ~DatabasePool();
    DatabasePool(const DatabasePool &) = delete;
    DatabasePool &operator=(const DatabasePool &) = delete;

    [[nodiscard]] QString path() const { return m_path; }

    // Runs on every connection: the writer now, each reader when it is opened. Collations
    // and functions that queries rely on are registered here.
    void addConnectionSetup(ConnectionSetup setup);

    template <typename F> auto write(F block) {
        using R = std::invoke_result_t<F, SQLite::Database &>;
        return awaitOn<R>(
            shared_from_this(), &m_writerPool,
            [this, block = std::move(block)]() mutable { return runWrite<R>(block); });
    }

    template <typename F> auto read(F block) {
        using R = std::invoke_result_t<F, SQLite::Database &>;
        return awaitOn<R>(shared_from_this(), &m_readerPool,
                          [this, block = std::move(block)]() mutable { return runRead<R>(block); });
    }

    // Blocking forms, for start-up and for code that already runs off the GUI thread.
    template <typename F> auto writeSync(F block) {
        using R = std::invoke_result_t<F, SQLite::Database &>;
        return QtConcurrent::run(&m_writerPool, [this, &block] { return runWrite<R>(block); })
            .result();
    }
    template <typename F> auto readSync(F block) {
        using R = std::invoke_result_t<F, SQLite::Database &>;
        return QtConcurrent::run(&m_readerPool, [this, &block] { return runRead<R>(block); })
            .result();
    }

    // The writer connection outside any transaction (migrations manage their own).
    template <typename F> auto onWriterSync(F block) {
        using R = std::invoke_result_t<F, SQLite::Database &>;
        return QtConcurrent::run(
                   &m_writerPool,
                   [this, &block] { return guarded<R>([&] { return block(*m_writer); }); })
            .result();
    }

    [[nodiscard]] static DatabaseError errorFrom(const SQLite::Exception &e);

private:
    DatabasePool(QString path, int maxReaders);

    template <typename R> using Result = tl::expected<R, DatabaseError>;

    // The awaiting coroutine, not the job, holds the pool alive: a job holding the last
    // reference would run the destructor on a worker of the pool it waits for, and never
    // return. The frame lets go on the awaiting thread once the job has finished.
    template <typename R, typename Job>
    static QCoro::Task<Result<R>> awaitOn(std::shared_ptr<DatabasePool> keepAlive,
                                          QThreadPool *pool, Job job) {
        auto result = co_await QtConcurrent::run(pool, std::move(job));
        Q_UNUSED(keepAlive);
        co_return result;
    }

    template <typename R, typename F> static Result<R> guarded(F &&f) {
        try {
            if constexpr (std::is_void_v<R>) {
                f();
                return {};
            } else {
                return f();
            }
        } catch (const SQLite::Exception &e) {
            return tl::unexpected(errorFrom(e));
        } catch (const std::exception &e) {
            return tl::unexpected(DatabaseError{1, 1, QString::fromUtf8(e.what())});
        }
    }

    template <typename R, typename F> Result<R> runWrite(F &block) {
        return guarded<R>([&]() -> R {
            SQLite::Database &db = *m_writer;
            db.exec("BEGIN IMMEDIATE");
            try {
                if constexpr (std::is_void_v<R>) {
                    block(db);
                    db.exec("COMMIT");
                } else {
                    R result = block(db);
                    if constexpr (DatabasePoolDetail::IsExpected<R>::value) {
                        if (!result) {
                            db.exec("ROLLBACK");
                            return result;
                        }
                    }
                    db.exec("COMMIT");
                    return result;
                }
            } catch (...) {
                rollbackQuietly(db);
                throw;
            }
        });
    }

    template <typename R, typename F> Result<R> runRead(F &block) {
        return guarded<R>([&]() -> R {
            ReaderLease lease(*this);
            SQLite::Database &db = lease.db();
            db.exec("BEGIN");
            try {
                if constexpr (std::is_void_v<R>) {
                    block(db);
                    db.exec("COMMIT");
                } else {
                    R result = block(db);
                    db.exec("COMMIT");
                    return result;
                }
            } catch (...) {
                rollbackQuietly(db);
                throw;
            }
        });
    }

    static void rollbackQuietly(SQLite::Database &db) noexcept;

    class ReaderLease {
    public:
        explicit ReaderLease(DatabasePool &pool);
        ~ReaderLease();
        SQLite::Database &db() { return *m_db; }

    private:
        DatabasePool &m_pool;
        std::unique_ptr<SQLite::Database> m_db;
        // How many of the pool's setups this connection has had; one added while it was
        // leased is applied when it goes back to the idle list.
        size_t m_setupsApplied = 0;
    };

    std::unique_ptr<SQLite::Database> openReader(size_t &setupsApplied);

    QString m_path;
    std::unique_ptr<SQLite::Database> m_writer;
    QThreadPool m_writerPool;
    QThreadPool m_readerPool;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<SQLite::Database>> m_idleReaders;
    std::vector<ConnectionSetup> m_setups;
};
