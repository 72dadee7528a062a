/*
 * Builds the SQL for any record type from its table name and column list and runs it in two
 * layers. The static methods work on a database handle the caller already holds inside a read or
 * write block, and the member coroutines each wrap one such call in a block of their own through
 * the pool. The member versions capture the id or record by value, so each block holds its own
 * copy. save rests on update reporting whether a row changed, and insert and update both rely on
 * the record binding the ":column" parameters that insertSql and updateSql name.
 */
#pragma once

#include "Database/DatabasePool.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The generic repository of records with a text id. A record names its table and
// columns, reads itself from a row and binds itself by ":column" parameters.
template <typename Record> class BaseRepository {
public:
    explicit BaseRepository(std::shared_ptr<DatabasePool> pool) : m_pool(std::move(pool)) {}
    virtual ~BaseRepository() = default;

    [[nodiscard]] const std::shared_ptr<DatabasePool> &pool() const { return m_pool; }

    // Inside a block the caller already holds.
    static std::optional<Record> find(SQLite::Database &db, const QString &id) {
        // Only the first matching row is read; when no row matches, the result is nullopt.
        SQLite::Statement query(db, selectSql() + " WHERE id = ?");
        query.bind(1, id.toStdString());
        if (!query.executeStep())
            return std::nullopt;
        return Record::fromRow(query);
    }

    static void insert(SQLite::Database &db, const Record &record) {
        SQLite::Statement statement(db, insertSql());
        record.bind(statement);
        statement.exec();
    }

    // Answers whether a row had the record's id.
    static bool update(SQLite::Database &db, const Record &record) {
        SQLite::Statement statement(db, updateSql());
        record.bind(statement);
        // exec returns the number of changed rows, so 0 means no row had the id and nothing was
        // written.
        return statement.exec() > 0;
    }

    // Tries update first and inserts only when no row was touched, so saving the same record twice
    // still leaves one row.
    static void save(SQLite::Database &db, const Record &record) {
        if (!update(db, record))
            insert(db, record);
    }

    static bool remove(SQLite::Database &db, const QString &id) {
        SQLite::Statement statement(db, std::string("DELETE FROM ") + Record::tableName +
                                            " WHERE id = ?");
        statement.bind(1, id.toStdString());
        return statement.exec() > 0;
    }

    // tail is appended verbatim after the FROM clause, e.g. " ORDER BY name"; the empty default
    // returns every row in no promised order.
    static std::vector<Record> fetchAll(SQLite::Database &db, const std::string &tail = {}) {
        SQLite::Statement query(db, selectSql() + tail);
        std::vector<Record> records;
        while (query.executeStep())
            records.push_back(Record::fromRow(query));
        return records;
    }

    // Each in a block of its own.
    QCoro::Task<DbResult<std::optional<Record>>> find(const QString &id) const {
        return m_pool->read([id](SQLite::Database &db) { return find(db, id); });
    }

    QCoro::Task<DbResult<std::vector<Record>>> fetchAll() const {
        return m_pool->read([](SQLite::Database &db) { return fetchAll(db); });
    }

    QCoro::Task<DbResult<qint64>> count() const {
        return m_pool->read([](SQLite::Database &db) -> qint64 {
            // count(*) always yields exactly one row, so the step's result needs no check.
            SQLite::Statement query(db, std::string("SELECT count(*) FROM ") + Record::tableName);
            query.executeStep();
            return query.getColumn(0).getInt64();
        });
    }

    QCoro::Task<DbResult<void>> insert(const Record &record) const {
        return m_pool->write([record](SQLite::Database &db) { insert(db, record); });
    }

    QCoro::Task<DbResult<void>> update(const Record &record) const {
        // The bool from update is dropped, so an unknown id succeeds with nothing written.
        return m_pool->write([record](SQLite::Database &db) { update(db, record); });
    }

    QCoro::Task<DbResult<void>> save(const Record &record) const {
        return m_pool->write([record](SQLite::Database &db) { save(db, record); });
    }

    QCoro::Task<DbResult<bool>> deleteById(const QString &id) const {
        return m_pool->write([id](SQLite::Database &db) { return remove(db, id); });
    }

    // Runs a caller's block as one write, so several static calls on the same handle share it; the
    // block's return type sets the result type.
    template <typename F> auto transaction(F block) const {
        return m_pool->write(std::move(block));
    }

protected:
    // Joins Record::columns with ", ", putting prefix before each one; e.g. columns {id, name}
    // with ":" give ":id, :name", the named parameters of insertSql.
    static std::string columnList(const char *prefix = "") {
        std::string list;
        for (const char *column : Record::columns) {
            if (!list.empty())
                list += ", ";
            list += prefix;
            list += column;
        }
        return list;
    }

    static std::string selectSql() {
        return "SELECT " + columnList() + " FROM " + Record::tableName;
    }

private:
    static std::string insertSql() {
        return std::string("INSERT INTO ") + Record::tableName + " (" + columnList() +
               ") VALUES (" + columnList(":") + ")";
    }

    // Every column but id becomes "col = :col", and id is only the WHERE key; e.g. {id, name}
    // gives "UPDATE t SET name = :name WHERE id = :id".
    static std::string updateSql() {
        std::string sets;
        for (const char *column : Record::columns) {
            if (std::string_view(column) == "id")
                continue;
            if (!sets.empty())
                sets += ", ";
            sets += std::string(column) + " = :" + column;
        }
        return std::string("UPDATE ") + Record::tableName + " SET " + sets + " WHERE id = :id";
    }

    std::shared_ptr<DatabasePool> m_pool;
};
