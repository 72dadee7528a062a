/*
 * Turns a card's signed distance d from the carousel position into its scale, x offset, opacity
 * and stacking. It also adapts the shared CarouselMotion drag and settle rules to this carousel's
 * pitch, turning their empty results into −1 for QML.
 */
#include "Features/Review/FilterCarouselRules.h"

#include <algorithm>
#include <cmath>

CarouselPlacement FilterCarouselRules::placement(double relative) {
    const double a = std::abs(relative);
    double distance = 0;
    double scale = sideScale;
    double opacity = 1;
    // Inside one place the card shrinks linearly: d = 0.5 gives offset 109.75 and scale 0.78125.
    // At d = 1 both branches agree on 219.5 and 0.5625.
    if (a < 1) {
        distance = itemPitch * a;
        scale = 1 - shrinkPerPlace * a;
    } else {
        // Beyond one place, d = 1.4 gives 219.5 + 0.4 × 162.4795 ≈ 284.49 and opacity 0.5. From
        // 1.8 on the card is fully transparent, though it stays built up to 2.5.
        distance = itemPitch + outerPitch * (a - 1);
        opacity = std::max(0.0, 1 - (a - 1) / fadeLength);
    }
    // z is −|d|, so the centred card stacks above its neighbours.
    return {scale, relative >= 0 ? distance : -distance, opacity, -a};
}

bool FilterCarouselRules::isBuilt(double relative) {
    return std::abs(relative) < buildRange;
}

double FilterCarouselRules::dragPosition(double start, double translation, int count) {
    return CarouselMotion::dragPosition(start, translation, itemPitch, count);
}

int FilterCarouselRules::releaseTarget(double start, double translation, double velocity,
                                       int count) {
    const double predicted = CarouselMotion::predictedEndTranslation(translation, velocity);
    return CarouselMotion::releaseTarget(start, predicted, itemPitch, count).value_or(-1);
}

int FilterCarouselRules::settleIndex(int index, int count) {
    return CarouselMotion::settleIndex(index, count).value_or(-1);
}

int FilterCarouselRules::adjusted(int selectedIndex, int step, int count) {
    return CarouselMotion::settleIndex(double(selectedIndex) + step, count).value_or(-1);
}

// Any negative index means no selection.
bool FilterCarouselRules::needsFollow(double position, int selectedIndex) {
    return CarouselMotion::needsFollow(
        position, selectedIndex >= 0 ? std::optional<int>(selectedIndex) : std::nullopt);
}
