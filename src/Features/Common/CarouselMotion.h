#pragma once

#include <optional>

// Where a carousel item stands relative to the centre: drawn at `scale` about its centre,
// moved `offset` points sideways (negative to the left), at `opacity`, stacked by `z`.
struct CarouselPlacement {
    double scale = 1;
    double offset = 0;
    double opacity = 1;
    double z = 0;

    friend bool operator==(const CarouselPlacement &, const CarouselPlacement &) = default;
};

// What the booth's carousels (frames, filters) share: one continuous position in items, a
// finger that moves it by a pitch of points per item, a third of the movement past either
// end, and a release that projects the finger's speed forward and settles on the nearest
// item. Each carousel's own numbers (pitch, placement) live in its rules class.
class CarouselMotion {
public:
    CarouselMotion() = delete;

    // How far a release carries on: a finger lifted at v points a second is taken to end
    // v × this further, the distance a scroll view decelerating by 0.998 a millisecond
    // still travels.
    static constexpr double decelerationRate = 0.998;
    static constexpr double releaseProjectionSeconds =
        decelerationRate / (1 - decelerationRate) / 1000;
    // Past either end the carousel follows the finger at this share of its speed.
    static constexpr double rubberBandShare = 1.0 / 3;
    // A touch becomes a drag only after this many points; shorter ones stay taps.
    static constexpr double dragThreshold = 8;
    // The spring that settles the carousel after a release or a tap …
    static constexpr double settleResponse = 0.4;
    static constexpr double settleDamping = 0.88;
    // … and the one that brings it along when the selection changes elsewhere.
    static constexpr double followResponse = 0.35;
    static constexpr double followDamping = 0.85;
    // Closer than this to the selection, the carousel counts as there already.
    static constexpr double followTolerance = 0.001;

    // Halves go away from zero: 0.5 to 1, −2.5 to −3.
    [[nodiscard]] static double roundHalfAwayFromZero(double value);
    // The index of the last item, 0 when there are none.
    [[nodiscard]] static int lastIndex(int count);
    // A position past either end pulled back to a third of its overshoot.
    [[nodiscard]] static double rubberBand(double position, int count);
    // The position while dragging: the drag's start moved one item per `pitch` points of
    // finger travel against the finger (a drag to the left moves to later items), banded.
    [[nodiscard]] static double dragPosition(double start, double translation, double pitch,
                                             int count);
    // Where the finger would have ended had it slowed down by itself after the release.
    // A speed that is not a number counts as none.
    [[nodiscard]] static double predictedEndTranslation(double translation, double velocity);
    // The item to settle on for a fractional target: rounded, then kept within the items.
    // None when there are no items; a target that is not a number gives the first item.
    [[nodiscard]] static std::optional<int> settleIndex(double target, int count);
    // The item a release settles on, from the predicted end translation.
    [[nodiscard]] static std::optional<int> releaseTarget(double start, double predictedTranslation,
                                                          double pitch, int count);
    // Whether a carousel at `position` must spring to a newly selected index (none: never).
    [[nodiscard]] static bool needsFollow(double position, std::optional<int> selectedIndex);
};
