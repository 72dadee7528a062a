#pragma once

#include "Database/Sql.h"
#include "Database/StoredDateColumn.h"
#include "Shared/SlotGeometry.h"

#include <QDateTime>
#include <QSize>
#include <QString>

#include <algorithm>
#include <array>
#include <optional>

// A printable frame: a row of `frames`. Its id is made by whoever creates the frame, so the
// record never changes on insert.
struct FrameRecord {
    QString id;
    QString name;
    QString categoryId;
    qint64 width = 0;  // pixels of the rendered composite; the table requires above 0
    qint64 height = 0; // pixels
    std::optional<QString> frameImagePath; // "frames/<id>.png" under the storage root
    QDateTime createdAt;
    QDateTime updatedAt;

    static constexpr const char *tableName = "frames";
    static constexpr std::array<const char *, 8> columns{
        "id",         "name",      "category_id", "width", "height", "frame_image_path",
        "created_at", "updated_at"};

    static FrameRecord fromRow(const SQLite::Statement &row) {
        return {Sql::text(row, "id"),
                Sql::text(row, "name"),
                Sql::text(row, "category_id"),
                Sql::integer(row, "width"),
                Sql::integer(row, "height"),
                Sql::optionalText(row, "frame_image_path"),
                StoredDateColumn::required(row, "created_at"),
                StoredDateColumn::required(row, "updated_at")};
    }

    void bind(SQLite::Statement &statement) const {
        Sql::bind(statement, ":id", id);
        Sql::bind(statement, ":name", name);
        Sql::bind(statement, ":category_id", categoryId);
        Sql::bind(statement, ":width", width);
        Sql::bind(statement, ":height", height);
        Sql::bind(statement, ":frame_image_path", frameImagePath);
        Sql::bind(statement, ":created_at", StoredDate::format(createdAt));
        Sql::bind(statement, ":updated_at", StoredDate::format(updatedAt));
    }

    // The size as Qt's int-based QSize, each side clamped to 0 … SlotGeometry::pixelLimit
    // first, so a damaged or oversized row cannot overflow the conversion.
    [[nodiscard]] QSize pixelSize() const {
        const auto side = [](qint64 value) {
            return static_cast<int>(std::clamp<qint64>(value, 0, SlotGeometry::pixelLimit));
        };
        return QSize(side(width), side(height));
    }

    friend bool operator==(const FrameRecord &, const FrameRecord &) = default;
};
