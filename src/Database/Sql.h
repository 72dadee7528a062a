#pragma once

#include <QString>
#include <QUuid>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <optional>

// Reading columns by name and binding parameters, in Qt's types.
namespace Sql {

inline QString text(const SQLite::Statement &row, const char *column) {
    return QString::fromStdString(row.getColumn(column).getString());
}

inline std::optional<QString> optionalText(const SQLite::Statement &row, const char *column) {
    const SQLite::Column value = row.getColumn(column);
    if (value.isNull())
        return std::nullopt;
    return QString::fromStdString(value.getString());
}

inline qint64 integer(const SQLite::Statement &row, const char *column) {
    return row.getColumn(column).getInt64();
}

inline std::optional<qint64> optionalInteger(const SQLite::Statement &row, const char *column) {
    const SQLite::Column value = row.getColumn(column);
    if (value.isNull())
        return std::nullopt;
    return value.getInt64();
}

inline double real(const SQLite::Statement &row, const char *column) {
    return row.getColumn(column).getDouble();
}

inline bool boolean(const SQLite::Statement &row, const char *column) {
    return row.getColumn(column).getInt64() != 0;
}

inline void bind(SQLite::Statement &statement, const char *name, const QString &value) {
    statement.bind(name, value.toStdString());
}

inline void bind(SQLite::Statement &statement, int index, const QString &value) {
    statement.bind(index, value.toStdString());
}

template <typename Key> void bind(SQLite::Statement &statement, Key key, qint64 value) {
    statement.bind(key, static_cast<int64_t>(value));
}

template <typename Key> void bind(SQLite::Statement &statement, Key key, int value) {
    statement.bind(key, value);
}

template <typename Key> void bind(SQLite::Statement &statement, Key key, double value) {
    statement.bind(key, value);
}

template <typename Key> void bind(SQLite::Statement &statement, Key key, bool value) {
    statement.bind(key, value ? 1 : 0);
}

// Declared after the plain forms it calls: a template sees only what was declared
// before it, so an optional integer found no bind before.
template <typename Key, typename T>
void bind(SQLite::Statement &statement, Key key, const std::optional<T> &value) {
    if (value)
        bind(statement, key, *value);
    else
        statement.bind(key);
}

// Ids of packages, categories, frames and sessions: a new UUID's text in lower case.
inline QString newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

} // namespace Sql
