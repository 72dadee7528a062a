#pragma once

#include "Database/StoredDate.h"

#include <SQLiteCpp/Statement.h>

#include <QDateTime>

#include <optional>
#include <stdexcept>
#include <string>

// Date columns of a row in the stored text form. A present value that does not parse is a
// damaged row: reading it fails the block with a clear error rather than inventing a date.
namespace StoredDateColumn {

inline std::optional<QDateTime> optional(const SQLite::Statement &row, const char *column) {
    const SQLite::Column value = row.getColumn(column);
    if (value.isNull())
        return std::nullopt;
    const std::string text = value.getString();
    auto date = StoredDate::parse(QString::fromStdString(text));
    if (!date)
        throw std::runtime_error(std::string("unreadable date in column ") + column + ": " + text);
    return date;
}

inline QDateTime required(const SQLite::Statement &row, const char *column) {
    auto date = optional(row, column);
    if (!date)
        throw std::runtime_error(std::string("missing date in column ") + column);
    return *date;
}

inline std::optional<QString> text(const std::optional<QDateTime> &date) {
    if (!date)
        return std::nullopt;
    return StoredDate::format(*date);
}

} // namespace StoredDateColumn
