/*
 * Converts between one row of session_configs and a value type. fromRow reads the five columns by
 * name, and bind writes them to named parameters of the same names.
 */
#pragma once

#include "Database/Sql.h"

#include <QString>

#include <array>

// A package: a row of `session_configs`.
struct SessionConfigRecord {
    QString id;
    QString label;
    qint64 durationSeconds = 0;
    qint64 basePrice = 0;
    qint64 extraPhotoPrice = 0;

    static constexpr const char *tableName = "session_configs";
    static constexpr std::array<const char *, 5> columns{"id", "label", "duration_seconds",
                                                         "base_price", "extra_photo_price"};

    // The aggregate initialiser fills the fields in declaration order, so this list must stay in
    // the same order as the members above.
    static SessionConfigRecord fromRow(const SQLite::Statement &row) {
        return {Sql::text(row, "id"), Sql::text(row, "label"),
                Sql::integer(row, "duration_seconds"), Sql::integer(row, "base_price"),
                Sql::integer(row, "extra_photo_price")};
    }

    void bind(SQLite::Statement &statement) const {
        Sql::bind(statement, ":id", id);
        Sql::bind(statement, ":label", label);
        Sql::bind(statement, ":duration_seconds", durationSeconds);
        Sql::bind(statement, ":base_price", basePrice);
        Sql::bind(statement, ":extra_photo_price", extraPhotoPrice);
    }

    friend bool operator==(const SessionConfigRecord &, const SessionConfigRecord &) = default;
};
