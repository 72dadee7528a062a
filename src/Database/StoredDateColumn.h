#pragma once

#include "Database/StoredDate.h"

#include <SQLiteCpp/Statement.h>

#include <stdexcept>
#include <string>

// Date columns read and bound in the stored text form. A column whose text is not a
// stored date fails the read, like any other decoding error.
namespace StoredDate {

inline QDateTime read(const SQLite::Statement &row, const char *column) {
    const std::string text = row.getColumn(column).getString();
    const std::optional<QDateTime> date = parse(QString::fromStdString(text));
    if (!date)
        throw std::runtime_error(std::string("column ") + column + " holds no stored date");
    return *date;
}

inline std::optional<QDateTime> readOptional(const SQLite::Statement &row, const char *column) {
    if (row.getColumn(column).isNull())
        return std::nullopt;
    return read(row, column);
}

inline std::optional<QString> formatOptional(const std::optional<QDateTime> &date) {
    if (!date)
        return std::nullopt;
    return format(*date);
}

} // namespace StoredDate
