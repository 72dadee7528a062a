#pragma once

#include "Features/Common/CarouselMotion.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The numbers of the frame carousel: one frame preview per item, the nearest at full size
// in the middle, its neighbours at three quarters and half size 20 points apart, fading out
// from two places away and not built from three and a half. The view binds each item's
// scale, x offset, opacity and z to these with r = index − position, so animating the one
// position moves every item.
class FrameCarouselRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(double pitch READ pitch CONSTANT)
    Q_PROPERTY(double itemWidth READ itemWidth CONSTANT)
    Q_PROPERTY(double itemHeight READ itemHeight CONSTANT)
    Q_PROPERTY(double width READ width CONSTANT)
    Q_PROPERTY(double height READ height CONSTANT)
    Q_PROPERTY(double dragThreshold READ dragThreshold CONSTANT)
    Q_PROPERTY(double settleResponse READ settleResponse CONSTANT)
    Q_PROPERTY(double settleDamping READ settleDamping CONSTANT)
    Q_PROPERTY(double followResponse READ followResponse CONSTANT)
    Q_PROPERTY(double followDamping READ followDamping CONSTANT)

public:
    using QObject::QObject;

    // Points of finger travel per frame, and the centre distance of the first neighbour.
    static constexpr double itemPitch = 188.7;
    // The centre distance of each further step between 1 and 2 and beyond 2 places.
    static constexpr double outerPitch = 140.5;
    static constexpr double previewWidth = 192.8;
    static constexpr double previewHeight = 289.2;
    static constexpr double carouselWidth = 755;
    // Items fade out over this many places from 2 on, and are built only nearer than 3.5.
    static constexpr double fadeStart = 2;
    static constexpr double fadeLength = 0.8;
    static constexpr double buildRange = 3.5;

    [[nodiscard]] static double pitch() { return itemPitch; }
    [[nodiscard]] static double itemWidth() { return previewWidth; }
    [[nodiscard]] static double itemHeight() { return previewHeight; }
    [[nodiscard]] static double width() { return carouselWidth; }
    [[nodiscard]] static double height() { return previewHeight; }
    [[nodiscard]] static double dragThreshold() { return CarouselMotion::dragThreshold; }
    [[nodiscard]] static double settleResponse() { return CarouselMotion::settleResponse; }
    [[nodiscard]] static double settleDamping() { return CarouselMotion::settleDamping; }
    [[nodiscard]] static double followResponse() { return CarouselMotion::followResponse; }
    [[nodiscard]] static double followDamping() { return CarouselMotion::followDamping; }

    // The item r places from the centre (negative: to the left).
    [[nodiscard]] static CarouselPlacement placement(double relative);

    Q_INVOKABLE static bool isBuilt(double relative);
    Q_INVOKABLE static double scaleAt(double relative) { return placement(relative).scale; }
    Q_INVOKABLE static double offsetAt(double relative) { return placement(relative).offset; }
    Q_INVOKABLE static double opacityAt(double relative) { return placement(relative).opacity; }
    Q_INVOKABLE static double zAt(double relative) { return placement(relative).z; }

    // The position while the finger moves `translation` points from a drag begun at `start`.
    Q_INVOKABLE static double dragPosition(double start, double translation, int count);
    // The frame a release settles on, given the finger's translation and its speed in points
    // a second; −1 when there are no frames.
    Q_INVOKABLE static int releaseTarget(double start, double translation, double velocity,
                                         int count);
    // A tapped or asked-for index kept within the frames; −1 when there are none.
    Q_INVOKABLE static int settleIndex(int index, int count);
    // Whether the carousel must spring to the selection (−1: none).
    Q_INVOKABLE static bool needsFollow(double position, int selectedIndex);
};
