/*
 * Maps one row of the sessions table to a struct and back: fromRow reads each column by name into
 * the fields, bind writes the fields to named ":column" parameters, and columns lists the same 18
 * names in field order. Optional fields stand for nullable columns, so an empty optional is read
 * from and written as NULL. Dates pass through the stored-date helpers, which keep them as
 * fixed-width UTC text instead of a QDateTime. totalPaid is the only value derived from the
 * others; every other field is stored as it is.
 */
#pragma once

#include "Database/Sql.h"
#include "Database/StoredDateColumn.h"
#include "Shared/AmountSum.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

// One customer session that got past payment: a row of `sessions`.
struct SessionRecord {
    QString id;
    QString name;
    QString email;
    std::optional<QString> sessionConfigId;
    std::optional<QString> sessionConfigLabel;
    std::optional<QString> frameId;
    std::optional<QString> frameName;
    std::optional<QString> filterId;
    // Defaults to true, so a record built without setting it counts as mirrored; fromRow always
    // overwrites it from the column.
    bool mirrored = true;
    // basePaid and extraPrintPaid are the two amounts totalPaid adds; extraPrintCount is a count,
    // not an amount, and takes no part in that sum.
    qint64 basePaid = 0;
    qint64 extraPrintCount = 0;
    qint64 extraPrintPaid = 0;
    bool paymentSkipped = false;
    // Empty when the row's rating is NULL; no range is checked here.
    std::optional<qint64> rating;
    std::optional<QString> storageFolder;
    std::optional<QString> driveFolderId;
    QDateTime createdAt;
    std::optional<QDateTime> completedAt;

    static constexpr const char *tableName = "sessions";
    // Holds 18 names for the 18 fields, in the same order; a new field needs its name here, a read
    // in fromRow and a bind in bind.
    static constexpr std::array<const char *, 18> columns{"id",
                                                          "name",
                                                          "email",
                                                          "session_config_id",
                                                          "session_config_label",
                                                          "frame_id",
                                                          "frame_name",
                                                          "filter_id",
                                                          "mirrored",
                                                          "base_paid",
                                                          "extra_print_count",
                                                          "extra_print_paid",
                                                          "payment_skipped",
                                                          "rating",
                                                          "storage_folder",
                                                          "drive_folder_id",
                                                          "created_at",
                                                          "completed_at"};

    // Adds the two paid amounts through sumOfAmounts instead of a bare +.
    [[nodiscard]] qint64 totalPaid() const { return sumOfAmounts(basePaid, extraPrintPaid); }

    static SessionRecord fromRow(const SQLite::Statement &row) {
        // Brace-initialises the fields in declaration order, so these reads must stay in the order
        // of the members above; columns are found by name, so the order of a SELECT's columns does
        // not matter.
        return {Sql::text(row, "id"),
                Sql::text(row, "name"),
                Sql::text(row, "email"),
                Sql::optionalText(row, "session_config_id"),
                Sql::optionalText(row, "session_config_label"),
                Sql::optionalText(row, "frame_id"),
                Sql::optionalText(row, "frame_name"),
                Sql::optionalText(row, "filter_id"),
                Sql::boolean(row, "mirrored"),
                Sql::integer(row, "base_paid"),
                Sql::integer(row, "extra_print_count"),
                Sql::integer(row, "extra_print_paid"),
                Sql::boolean(row, "payment_skipped"),
                Sql::optionalInteger(row, "rating"),
                Sql::optionalText(row, "storage_folder"),
                Sql::optionalText(row, "drive_folder_id"),
                StoredDateColumn::required(row, "created_at"),
                StoredDateColumn::optional(row, "completed_at")};
    }

    void bind(SQLite::Statement &statement) const {
        Sql::bind(statement, ":id", id);
        Sql::bind(statement, ":name", name);
        Sql::bind(statement, ":email", email);
        // An empty optional binds NULL through Sql's optional overload, which calls the plain bind
        // only when a value is present.
        Sql::bind(statement, ":session_config_id", sessionConfigId);
        Sql::bind(statement, ":session_config_label", sessionConfigLabel);
        Sql::bind(statement, ":frame_id", frameId);
        Sql::bind(statement, ":frame_name", frameName);
        Sql::bind(statement, ":filter_id", filterId);
        // Booleans bind as 1 or 0, and Sql::boolean reads any non-zero value back as true.
        Sql::bind(statement, ":mirrored", mirrored);
        Sql::bind(statement, ":base_paid", basePaid);
        Sql::bind(statement, ":extra_print_count", extraPrintCount);
        Sql::bind(statement, ":extra_print_paid", extraPrintPaid);
        Sql::bind(statement, ":payment_skipped", paymentSkipped);
        Sql::bind(statement, ":rating", rating);
        Sql::bind(statement, ":storage_folder", storageFolder);
        Sql::bind(statement, ":drive_folder_id", driveFolderId);
        // created_at is bound as UTC text in the fixed yyyy-MM-dd HH:mm:ss.zzz form, so queries
        // that compare it as text follow time order.
        Sql::bind(statement, ":created_at", StoredDate::format(createdAt));
        Sql::bind(statement, ":completed_at", StoredDateColumn::text(completedAt));
    }

    // Compares every field memberwise, the dates and optionals included.
    friend bool operator==(const SessionRecord &, const SessionRecord &) = default;
};
