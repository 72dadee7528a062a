#pragma once

#include "Database/Sql.h"
#include "Shared/SlotGeometry.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <QString>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>

// A photo slot of a frame, or a clone repeating a slot's photo elsewhere: a row of
// `frame_slots`. Only the frame repository reads and writes these rows; everything else
// works with FrameSlotLayout.
struct FrameSlotRecord {
    std::optional<qint64> id; // absent until inserted, then the row id SQLite chose
    QString frameId;
    std::optional<qint64> parentSlotId; // set for a clone: the row id of its slot
    qint64 position = 0;                // 1-based among the frame's slots, or the slot's clones
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double rotation = 0;

    static constexpr const char *tableName = "frame_slots";
    static constexpr std::array<const char *, 9> columns{
        "id", "frame_id", "parent_slot_id", "position", "x", "y", "width", "height", "rotation"};

    // Refuses a row whose numbers are not finite (only raw SQL can store an infinity), so a
    // damaged row fails the read instead of reaching a renderer.
    static FrameSlotRecord fromRow(const SQLite::Statement &row) {
        FrameSlotRecord record{Sql::optionalInteger(row, "id"),
                               Sql::text(row, "frame_id"),
                               Sql::optionalInteger(row, "parent_slot_id"),
                               Sql::integer(row, "position"),
                               Sql::real(row, "x"),
                               Sql::real(row, "y"),
                               Sql::real(row, "width"),
                               Sql::real(row, "height"),
                               Sql::real(row, "rotation")};
        if (!record.geometry().isFinite())
            throw std::runtime_error("frame slot " + std::to_string(record.id.value_or(0)) +
                                     " holds a number that is not finite");
        return record;
    }

    [[nodiscard]] SlotGeometry geometry() const { return {x, y, width, height, rotation}; }

    void setGeometry(const SlotGeometry &geometry) {
        x = geometry.x;
        y = geometry.y;
        width = geometry.width;
        height = geometry.height;
        rotation = geometry.rotation;
    }

    // Fails like a CHECK constraint when the geometry is not finite: SQLite would store a NaN
    // as NULL and an infinity as is, and neither may reach a renderer.
    static void requireFinite(const SlotGeometry &geometry) {
        if (!geometry.isFinite())
            throw SQLite::Exception("a slot geometry holds a number that is not finite",
                                    SQLITE_CONSTRAINT);
    }

    // Writes the row; without an id, SQLite picks the next row id and the record takes it.
    void insert(SQLite::Database &db) {
        requireFinite(geometry());
        const std::string idColumn = id ? "id, " : "";
        const std::string idValue = id ? ":id, " : "";
        SQLite::Statement statement(
            db, "INSERT INTO frame_slots (" + idColumn +
                    "frame_id, parent_slot_id, position, x, y, width, height, rotation) VALUES (" +
                    idValue +
                    ":frame_id, :parent_slot_id, :position, :x, :y, :width, :height, "
                    ":rotation)");
        bind(statement);
        statement.exec();
        id = db.getLastInsertRowid();
    }

    void bind(SQLite::Statement &statement) const {
        if (id)
            Sql::bind(statement, ":id", *id);
        Sql::bind(statement, ":frame_id", frameId);
        // Sql::bind's optional form cannot reach its integer overloads (declared after it).
        if (parentSlotId)
            Sql::bind(statement, ":parent_slot_id", *parentSlotId);
        else
            statement.bind(":parent_slot_id");
        Sql::bind(statement, ":position", position);
        Sql::bind(statement, ":x", x);
        Sql::bind(statement, ":y", y);
        Sql::bind(statement, ":width", width);
        Sql::bind(statement, ":height", height);
        Sql::bind(statement, ":rotation", rotation);
    }

    friend bool operator==(const FrameSlotRecord &, const FrameSlotRecord &) = default;
};
