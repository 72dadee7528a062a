#pragma once

#include "Database/Records/FrameRecord.h"
#include "Repositories/FrameSlotLayout.h"

#include <vector>

// A frame with its layout. The index of a slot in `slots` (from 0) is the slot index under
// which a customer session keeps that slot's photo and clip; slot numbers shown start at 1.
struct FrameDetail {
    FrameRecord record;
    std::vector<FrameSlotLayout> slots;

    // Photo placements: each slot once, plus each of its clones.
    [[nodiscard]] qint64 placementCount() const {
        qint64 count = 0;
        for (const FrameSlotLayout &slot : slots)
            count += 1 + static_cast<qint64>(slot.clones.size());
        return count;
    }

    friend bool operator==(const FrameDetail &, const FrameDetail &) = default;
};
