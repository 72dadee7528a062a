#pragma once

#include "Database/SqlValue.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

// A statement put together from fixed SQL fragments, its values kept apart and only ever
// bound. Fragments are string literals, so no value can be pasted into the SQL text.
class SqlBuilder {
public:
    SqlBuilder() = default;

    template <std::size_t N>
    explicit SqlBuilder(const char (&sql)[N], std::initializer_list<SqlValue> arguments = {}) {
        append(sql, arguments);
    }

    template <std::size_t N>
    SqlBuilder &append(const char (&fragment)[N], std::initializer_list<SqlValue> arguments = {}) {
        m_sql.append(fragment, N - 1);
        m_arguments.insert(m_arguments.end(), arguments);
        return *this;
    }

    SqlBuilder &append(const SqlBuilder &other);

    // "WHERE " and the conditions joined with " AND ", or nothing when there are none.
    [[nodiscard]] static SqlBuilder where(const std::vector<SqlBuilder> &conditions);

    [[nodiscard]] bool isEmpty() const { return m_sql.empty(); }
    [[nodiscard]] const std::string &sql() const { return m_sql; }
    [[nodiscard]] const std::vector<SqlValue> &arguments() const { return m_arguments; }

    // A prepared statement with every argument bound. Throws when the number of "?" and of
    // arguments differ, so a mismatch fails its read or write instead of binding wrongly.
    [[nodiscard]] SQLite::Statement prepare(SQLite::Database &db) const;
    // Runs a statement that returns no rows and answers the number of rows it changed.
    int exec(SQLite::Database &db) const;

private:
    std::string m_sql;
    std::vector<SqlValue> m_arguments;
};
