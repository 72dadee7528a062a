#pragma once

#include "Shared/SlotGeometry.h"

#include <QUuid>

#include <vector>

// One photo slot of a frame with its clones, as screens and renderers see it. The ids only
// tell placements apart while they are on screen: they are never stored, and every read
// of a frame makes new ones.
struct FrameSlotLayout {
    // A further placement of the slot's photo.
    struct Clone {
        QUuid id;
        SlotGeometry geometry;

        friend bool operator==(const Clone &, const Clone &) = default;
    };

    QUuid id;
    SlotGeometry geometry;
    std::vector<Clone> clones; // in order

    friend bool operator==(const FrameSlotLayout &, const FrameSlotLayout &) = default;
};
