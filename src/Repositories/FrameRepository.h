#pragma once

#include "Database/Records/FrameRecord.h"
#include "Database/Records/FrameSlotRecord.h"
#include "Repositories/BaseRepository.h"
#include "Repositories/FrameDetail.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

// Frames with their slots and clones, read and written as one FrameDetail. Deleting a frame
// is the base deleteById: the foreign keys take its slot rows with it. A frame read with its
// slots names an overlay only inside frames/ (FileStore::isFrameImagePath); any other
// stored path reads as none.
class FrameRepository : public BaseRepository<FrameRecord> {
public:
    explicit FrameRepository(std::shared_ptr<DatabasePool> pool);

    // Every frame, newest created first, in two queries whatever the number of frames.
    QCoro::Task<DbResult<std::vector<FrameDetail>>> listWithSlots() const;
    // Absent when no frame has the id.
    QCoro::Task<DbResult<std::optional<FrameDetail>>> findWithSlots(QString id) const;
    // The frame row (updated, or inserted when new) and all its slot rows, replaced, in one
    // transaction: on any failure nothing changes.
    QCoro::Task<DbResult<void>> saveWithSlots(FrameDetail detail) const;

    // Inside a write the caller holds. A geometry that is not finite is refused before
    // anything is written, as a constraint failure.
    static void saveWithSlots(SQLite::Database &db, const FrameDetail &detail);

private:
    // The slot rows of one frame, ordered by position then row id, into slots with clones.
    static std::vector<FrameSlotLayout> layout(const std::vector<FrameSlotRecord> &rows);
    static std::vector<FrameSlotRecord> fetchSlotRows(SQLite::Database &db,
                                                      const std::optional<QString> &frameId);
};
