/*
 * Converts between one row of categories and a value type. fromRow reads the columns by name and
 * bind fills the matching named parameters, and the archive date passes through StoredDateColumn
 * in both directions. Equality and qHash let records be compared and used as keys in Qt hashes.
 */
#pragma once

#include "Database/Sql.h"
#include "Database/StoredDateColumn.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

// A frame category: a row of `categories`. Archived categories keep their row; callers
// decide whether to hide them.
struct CategoryRecord {
    QString id;
    QString name;                        // stored trimmed
    std::optional<QDateTime> archivedAt; // absent while active

    static constexpr const char *tableName = "categories";
    static constexpr std::array<const char *, 3> columns{"id", "name", "archived_at"};

    static CategoryRecord fromRow(const SQLite::Statement &row) {
        return {Sql::text(row, "id"), Sql::text(row, "name"),
                StoredDateColumn::optional(row, "archived_at")};
    }

    void bind(SQLite::Statement &statement) const {
        Sql::bind(statement, ":id", id);
        Sql::bind(statement, ":name", name);
        Sql::bind(statement, ":archived_at", StoredDateColumn::text(archivedAt));
    }

    friend bool operator==(const CategoryRecord &, const CategoryRecord &) = default;
};

// An absent archive date hashes as -1, and the has_value flag keeps that apart from a real date
// whose milliseconds since the epoch are -1. Records that are equal field by field hash alike.
inline size_t qHash(const CategoryRecord &record, size_t seed = 0) noexcept {
    return qHashMulti(seed, record.id, record.name,
                      record.archivedAt ? record.archivedAt->toMSecsSinceEpoch() : qint64(-1),
                      record.archivedAt.has_value());
}
