/*
 * Joins SQL fragments with their arguments, checks that each "?" has exactly one argument, and
 * binds them by position into a prepared statement.
 */
#include "Database/SqlBuilder.h"

#include <algorithm>
#include <stdexcept>

// Text and arguments are appended together, so the arguments keep the order of their "?" marks.
SqlBuilder &SqlBuilder::append(const SqlBuilder &other) {
    m_sql += other.m_sql;
    m_arguments.insert(m_arguments.end(), other.m_arguments.begin(), other.m_arguments.end());
    return *this;
}

SqlBuilder SqlBuilder::where(const std::vector<SqlBuilder> &conditions) {
    SqlBuilder clause;
    for (const SqlBuilder &condition : conditions) {
        // Empty conditions are skipped: [a, empty, b] gives "WHERE a AND b", and a list of only
        // empty ones gives an empty builder.
        if (condition.isEmpty())
            continue;
        if (clause.isEmpty())
            clause.append("WHERE ");
        else
            clause.append(" AND ");
        clause.append(condition);
    }
    return clause;
}

SQLite::Statement SqlBuilder::prepare(SQLite::Database &db) const {
    const auto placeholders = std::count(m_sql.begin(), m_sql.end(), '?');
    if (placeholders != static_cast<std::ptrdiff_t>(m_arguments.size()))
        throw std::logic_error("statement placeholders and arguments differ in number");
    SQLite::Statement statement(db, m_sql);
    // SQLite parameter indexes start at 1, so argument 0 binds to the first "?".
    for (std::size_t i = 0; i < m_arguments.size(); ++i)
        m_arguments[i].bind(statement, static_cast<int>(i + 1));
    return statement;
}

int SqlBuilder::exec(SQLite::Database &db) const {
    SQLite::Statement statement = prepare(db);
    return statement.exec();
}
