/*
 * Maps a frame and its slot rows to and from a FrameDetail. Rows with no parent are slots, and
 * rows with a parent are that slot's clones. Reading groups the clones by parent and sorts each
 * group by position. Writing deletes every slot row of the frame and inserts them again, numbered
 * from 1, with each slot row's new id stored as its clones' parent. Both read paths pass the frame
 * through withCheckedOverlay, and every read makes new layout ids.
 */
#include "Repositories/FrameRepository.h"

#include "Services/Storage/FileStore.h"

#include <QHash>

#include <algorithm>

namespace {
// Row id breaks ties between equal positions, so the order is the same on every read.
const std::string slotOrder = " ORDER BY position ASC, id ASC";

// Compares position only; stable_sort keeps the id order the query gave to rows with equal
// positions.
bool byPosition(const FrameSlotRecord &a, const FrameSlotRecord &b) {
    return a.position < b.position;
}

// Every reader joins the overlay path to the storage root, and deleting a frame removes it:
// a path a row holds outside frames/ reads as no overlay.
FrameRecord withCheckedOverlay(FrameRecord frame) {
    // Clears the path rather than failing, so the frame still reads, just without an overlay.
    if (frame.frameImagePath && !FileStore::isFrameImagePath(*frame.frameImagePath))
        frame.frameImagePath.reset();
    return frame;
}
} // namespace

FrameRepository::FrameRepository(std::shared_ptr<DatabasePool> pool)
    : BaseRepository(std::move(pool)) {}

std::vector<FrameSlotRecord> FrameRepository::fetchSlotRows(SQLite::Database &db,
                                                            const std::optional<QString> &frameId) {
    std::string sql = "SELECT id, frame_id, parent_slot_id, position, x, y, width, height, "
                      "rotation FROM frame_slots";
    if (frameId)
        sql += " WHERE frame_id = ?";
    SQLite::Statement query(db, sql + slotOrder);
    if (frameId)
        Sql::bind(query, 1, *frameId);
    std::vector<FrameSlotRecord> rows;
    while (query.executeStep())
        rows.push_back(FrameSlotRecord::fromRow(query));
    return rows;
}

std::vector<FrameSlotLayout> FrameRepository::layout(const std::vector<FrameSlotRecord> &rows) {
    std::vector<FrameSlotRecord> slots;
    QHash<qint64, std::vector<FrameSlotRecord>> clonesByParent;
    for (const FrameSlotRecord &row : rows) {
        if (row.parentSlotId)
            clonesByParent[*row.parentSlotId].push_back(row);
        else
            slots.push_back(row);
    }
    // Sorted here as well, so the layout does not depend on the order rows arrive in; a stable
    // sort keeps ties as they came.
    std::stable_sort(slots.begin(), slots.end(), byPosition);

    // Clones whose parent is not a slot of this frame are left out.
    std::vector<FrameSlotLayout> layouts;
    layouts.reserve(slots.size());
    for (const FrameSlotRecord &slot : slots) {
        // A fresh QUuid each time, so two reads of the same frame give layouts that compare
        // unequal.
        FrameSlotLayout layout{QUuid::createUuid(), slot.geometry(), {}};
        auto clones = clonesByParent.value(slot.id.value_or(0));
        std::stable_sort(clones.begin(), clones.end(), byPosition);
        layout.clones.reserve(clones.size());
        for (const FrameSlotRecord &clone : clones)
            layout.clones.push_back({QUuid::createUuid(), clone.geometry()});
        layouts.push_back(std::move(layout));
    }
    return layouts;
}

QCoro::Task<DbResult<std::vector<FrameDetail>>> FrameRepository::listWithSlots() const {
    return pool()->read([](SQLite::Database &db) {
        // Newest first by created_at.
        const std::vector<FrameRecord> frames = fetchAll(db, " ORDER BY created_at DESC");
        QHash<QString, std::vector<FrameSlotRecord>> rowsByFrame;
        // All slot rows come in one query and are bucketed by frame id in memory.
        for (FrameSlotRecord &row : fetchSlotRows(db, std::nullopt))
            rowsByFrame[row.frameId].push_back(std::move(row));
        std::vector<FrameDetail> details;
        details.reserve(frames.size());
        for (const FrameRecord &frame : frames)
            details.push_back({withCheckedOverlay(frame), layout(rowsByFrame.value(frame.id))});
        return details;
    });
}

QCoro::Task<DbResult<std::optional<FrameDetail>>> FrameRepository::findWithSlots(QString id) const {
    return pool()->read([id](SQLite::Database &db) -> std::optional<FrameDetail> {
        std::optional<FrameRecord> frame = find(db, id);
        if (!frame)
            return std::nullopt;
        return FrameDetail{withCheckedOverlay(*frame), layout(fetchSlotRows(db, id))};
    });
}

QCoro::Task<DbResult<void>> FrameRepository::saveWithSlots(FrameDetail detail) const {
    return pool()->write(
        [detail = std::move(detail)](SQLite::Database &db) { saveWithSlots(db, detail); });
}

void FrameRepository::saveWithSlots(SQLite::Database &db, const FrameDetail &detail) {
    for (const FrameSlotLayout &slot : detail.slots) {
        // Every slot and clone is checked before save, so a bad geometry throws before any row
        // changes.
        FrameSlotRecord::requireFinite(slot.geometry);
        for (const FrameSlotLayout::Clone &clone : slot.clones)
            FrameSlotRecord::requireFinite(clone.geometry);
    }

    const QString &frameId = detail.record.id;
    // The frame row is saved first and then all of its slot rows are deleted, so slots are
    // replaced wholesale and never matched to old rows.
    save(db, detail.record);

    SQLite::Statement clear(db, "DELETE FROM frame_slots WHERE frame_id = ?");
    Sql::bind(clear, 1, frameId);
    clear.exec();

    qint64 slotPosition = 0;
    for (const FrameSlotLayout &slot : detail.slots) {
        // Slot positions count from 1 in the order of detail.slots, and clone positions restart at
        // 1 under each slot.
        FrameSlotRecord slotRow{std::nullopt, frameId, std::nullopt, ++slotPosition};
        slotRow.setGeometry(slot.geometry);
        slotRow.insert(db);
        qint64 clonePosition = 0;
        for (const FrameSlotLayout::Clone &clone : slot.clones) {
            // Reads slotRow.id after its insert, as the parent of each clone row.
            FrameSlotRecord cloneRow{std::nullopt, frameId, slotRow.id, ++clonePosition};
            cloneRow.setGeometry(clone.geometry);
            cloneRow.insert(db);
        }
    }
}
