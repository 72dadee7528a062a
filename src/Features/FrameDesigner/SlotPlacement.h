#pragma once

#include "Features/FrameDesigner/SlotRef.h"
#include "Shared/SlotGeometry.h"

#include <QString>

// One drawable placement of the frame being designed, with its short label ("2", "1 (3)").
struct SlotPlacement {
    SlotRef ref;
    SlotGeometry geometry;
    QString label;

    friend bool operator==(const SlotPlacement &, const SlotPlacement &) = default;
};
