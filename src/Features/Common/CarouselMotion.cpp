/*
 * Pure arithmetic for a carousel's continuous position, kept in items. A drag maps finger travel
 * to items and bands any overshoot past the ends, and a release projects the finger's speed
 * forward and rounds to an item. needsFollow tells when a selection changed elsewhere must move
 * the carousel. Nothing is stored, so callers pass the item count on every call.
 */
#include "Features/Common/CarouselMotion.h"

#include <algorithm>
#include <cmath>

double CarouselMotion::roundHalfAwayFromZero(double value) {
    // std::round already takes halves away from zero, whatever the rounding mode.
    return std::round(value);
}

int CarouselMotion::lastIndex(int count) {
    // Keeps a count of 0 from giving −1, so rubberBand's upper end stays at 0 and an empty
    // carousel bands on both sides of 0.
    return std::max(count - 1, 0);
}

double CarouselMotion::rubberBand(double position, int count) {
    const double last = lastIndex(count);
    if (position < 0)
        return position * rubberBandShare;
    // Example: with 5 items (last 4), position 5.5 gives 4 + 1.5 / 3 = 4.5.
    if (position > last)
        return last + (position - last) * rubberBandShare;
    return position;
}

double CarouselMotion::dragPosition(double start, double translation, double pitch, int count) {
    return rubberBand(start - translation / pitch, count);
}

double CarouselMotion::predictedEndTranslation(double translation, double velocity) {
    if (std::isnan(velocity))
        return translation;
    return translation + velocity * releaseProjectionSeconds;
}

std::optional<int> CarouselMotion::settleIndex(double target, int count) {
    if (count <= 0)
        return std::nullopt;
    if (std::isnan(target))
        return 0;
    const double clamped = std::clamp(roundHalfAwayFromZero(target), 0.0, double(count - 1));
    return static_cast<int>(clamped);
}

std::optional<int> CarouselMotion::releaseTarget(double start, double predictedTranslation,
                                                 double pitch, int count) {
    return settleIndex(start - predictedTranslation / pitch, count);
}

bool CarouselMotion::needsFollow(double position, std::optional<int> selectedIndex) {
    return selectedIndex && std::abs(position - *selectedIndex) > followTolerance;
}
