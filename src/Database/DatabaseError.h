#pragma once

#include <QString>

// A failure reported by SQLite (or by the pool around it). `code` is SQLite's primary
// result code, `extendedCode` its extended code; `message` is SQLite's own description,
// shown only where start-up fails and there is nothing else to show.
struct DatabaseError {
    int code = 1; // SQLITE_ERROR
    int extendedCode = 1;
    QString message;

    [[nodiscard]] bool isConstraint() const { return code == 19; } // SQLITE_CONSTRAINT
    [[nodiscard]] bool isForeignKey() const {
        return extendedCode == 787;
    } // SQLITE_CONSTRAINT_FOREIGNKEY

    friend bool operator==(const DatabaseError &, const DatabaseError &) = default;
};

#include <tl/expected.hpp>

template <typename T> using DbResult = tl::expected<T, DatabaseError>;
