#pragma once

#include "Features/Common/CarouselMotion.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The numbers of the review screen's filter carousel: a card per filter, the centred one at
// full size, its neighbours at 0.5625 of it and fading out beyond one place, built only
// within two and a half places. The view binds each card's scale, x offset, opacity and z
// to these with d = index − position.
class FilterCarouselRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(double pitch READ pitch CONSTANT)
    Q_PROPERTY(double cardWidth READ cardWidth CONSTANT)
    Q_PROPERTY(double cardHeight READ cardHeight CONSTANT)
    Q_PROPERTY(double cardScale READ cardScale CONSTANT)
    Q_PROPERTY(double width READ width CONSTANT)
    Q_PROPERTY(double height READ height CONSTANT)
    Q_PROPERTY(double dragThreshold READ dragThreshold CONSTANT)
    Q_PROPERTY(double settleResponse READ settleResponse CONSTANT)
    Q_PROPERTY(double settleDamping READ settleDamping CONSTANT)
    Q_PROPERTY(double followResponse READ followResponse CONSTANT)
    Q_PROPERTY(double followDamping READ followDamping CONSTANT)

public:
    using QObject::QObject;

    // Points of finger travel per filter, and the centre distance of the first neighbour.
    static constexpr double itemPitch = 219.5;
    // The centre distance of each further place beyond the first.
    static constexpr double outerPitch = 162.4795;
    // How much of its size a card loses per place up to the first neighbour, and the size
    // it keeps from there on.
    static constexpr double shrinkPerPlace = 0.4375;
    static constexpr double sideScale = 1 - shrinkPerPlace;
    // Cards fade out over this many places from the first neighbour on.
    static constexpr double fadeLength = 0.8;
    static constexpr double buildRange = 2.5;
    // A card is designed at 344 × 305 and drawn at 0.757 of that; the carousel is 401 wide
    // and as high as a drawn card.
    static constexpr double designWidth = 344;
    static constexpr double designHeight = 305;
    static constexpr double designScale = 0.757;
    static constexpr double carouselWidth = 401;

    [[nodiscard]] static double pitch() { return itemPitch; }
    [[nodiscard]] static double cardWidth() { return designWidth; }
    [[nodiscard]] static double cardHeight() { return designHeight; }
    [[nodiscard]] static double cardScale() { return designScale; }
    [[nodiscard]] static double width() { return carouselWidth; }
    [[nodiscard]] static double height() { return designHeight * designScale; }
    [[nodiscard]] static double dragThreshold() { return CarouselMotion::dragThreshold; }
    [[nodiscard]] static double settleResponse() { return CarouselMotion::settleResponse; }
    [[nodiscard]] static double settleDamping() { return CarouselMotion::settleDamping; }
    [[nodiscard]] static double followResponse() { return CarouselMotion::followResponse; }
    [[nodiscard]] static double followDamping() { return CarouselMotion::followDamping; }

    // The card d places from the centre (negative: to the left).
    [[nodiscard]] static CarouselPlacement placement(double relative);

    Q_INVOKABLE static bool isBuilt(double relative);
    Q_INVOKABLE static double scaleAt(double relative) { return placement(relative).scale; }
    Q_INVOKABLE static double offsetAt(double relative) { return placement(relative).offset; }
    Q_INVOKABLE static double opacityAt(double relative) { return placement(relative).opacity; }
    Q_INVOKABLE static double zAt(double relative) { return placement(relative).z; }

    // The position while the finger moves `translation` points from a drag begun at `start`.
    Q_INVOKABLE static double dragPosition(double start, double translation, int count);
    // The filter a release settles on, given the finger's translation and its speed in
    // points a second; −1 when there are no filters.
    Q_INVOKABLE static int releaseTarget(double start, double translation, double velocity,
                                         int count);
    // A tapped or asked-for index kept within the filters; −1 when there are none.
    Q_INVOKABLE static int settleIndex(int index, int count);
    // The accessibility adjustment: `step` places from the selection, never wrapping.
    Q_INVOKABLE static int adjusted(int selectedIndex, int step, int count);
    // Whether the carousel must spring to the selection (−1: none).
    Q_INVOKABLE static bool needsFollow(double position, int selectedIndex);
};
