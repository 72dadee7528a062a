/*
 * Turns an item's signed distance from the current position into its scale, x offset, opacity and
 * z. Drag, release and settle questions are passed to CarouselMotion with this carousel's pitch.
 */
#include "Features/FrameSelection/FrameCarouselRules.h"

#include <algorithm>
#include <cmath>

CarouselPlacement FrameCarouselRules::placement(double relative) {
    const double a = std::abs(relative);
    double distance = 0;
    double scale = 0.5;
    // Within one place the item moves at itemPitch and shrinks from 1 to 0.75. Between one and two
    // places it moves at outerPitch and shrinks to 0.5, and beyond that it stays at half size. For
    // r = 1.5 this gives 188.7 + 70.25 = 258.95 points and a scale of 0.625.
    if (a < 1) {
        distance = itemPitch * a;
        scale = 1 - 0.25 * a;
    } else if (a < 2) {
        distance = itemPitch + outerPitch * (a - 1);
        scale = 0.75 - 0.25 * (a - 1);
    } else {
        distance = itemPitch + outerPitch + outerPitch * (a - 2);
    }
    // Fades linearly after fadeStart: r = 2.4 gives 1 − 0.4/0.8 = 0.5, and from 2.8 on the opacity
    // is 0.
    const double opacity = a <= fadeStart ? 1 : std::max(0.0, 1 - (a - fadeStart) / fadeLength);
    // z is −|r|, so the centre item draws above its neighbours.
    return {scale, relative >= 0 ? distance : -distance, opacity, -a};
}

bool FrameCarouselRules::isBuilt(double relative) {
    return std::abs(relative) < buildRange;
}

double FrameCarouselRules::dragPosition(double start, double translation, int count) {
    return CarouselMotion::dragPosition(start, translation, itemPitch, count);
}

int FrameCarouselRules::releaseTarget(double start, double translation, double velocity,
                                      int count) {
    const double predicted = CarouselMotion::predictedEndTranslation(translation, velocity);
    // An absent target from CarouselMotion reaches QML as −1.
    return CarouselMotion::releaseTarget(start, predicted, itemPitch, count).value_or(-1);
}

int FrameCarouselRules::settleIndex(int index, int count) {
    return CarouselMotion::settleIndex(index, count).value_or(-1);
}

bool FrameCarouselRules::needsFollow(double position, int selectedIndex) {
    return CarouselMotion::needsFollow(
        position, selectedIndex >= 0 ? std::optional<int>(selectedIndex) : std::nullopt);
}
