/*
 * Runs the arithmetic behind the frame carousel, FrameCarouselRules, through data-driven Qt Test
 * cases without a GUI. Placement cases give a signed distance from the centre in places, negative
 * to the left. Each case checks the built flag, scale, offset, opacity and z that placement()
 * bundles, and checks each per-property function against it. Release and drag cases give a start
 * index, a finger translation in points, a velocity and a frame count. The expected numbers fix
 * the geometry: a 188.7-point first pitch, 140.5 points per place after it, and scale stopping at
 * half size.
 */
#include "Features/FrameSelection/FrameCarouselRules.h"

#include <QTest>

#include <cmath>

namespace {

// Compares with a tolerance, so offsets built from sums such as 188.7 + 140.5 still match after
// binary rounding.
bool near(double a, double b) {
    return std::abs(a - b) < 1e-9;
}

} // namespace

class TestFrameCarouselRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows trace each curve. Scale falls 0.25 per place, from 1 at the centre to 0.5 at two
    // places, and then stays there. Offset grows 188.7 for the first place and 140.5 per place
    // after it, so 2.4 places gives 329.2 + 0.4 × 140.5 = 385.4. Opacity stays 1 up to two places
    // and fades linearly to 0 at 2.8. Left rows mirror right rows with the offset negated.
    void placesItemsByTheirDistanceFromTheCentre_data() {
        QTest::addColumn<double>("relative");
        QTest::addColumn<bool>("built");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("opacity");
        QTest::newRow("centre") << 0.0 << true << 1.0 << 0.0 << 1.0;
        QTest::newRow("half way right") << 0.5 << true << 0.875 << 94.35 << 1.0;
        QTest::newRow("half way left") << -0.5 << true << 0.875 << -94.35 << 1.0;
        QTest::newRow("first neighbour") << 1.0 << true << 0.75 << 188.7 << 1.0;
        QTest::newRow("one and a half left") << -1.5 << true << 0.625 << -258.95 << 1.0;
        QTest::newRow("two places, half size and opaque") << 2.0 << true << 0.5 << 329.2 << 1.0;
        QTest::newRow("2.4 places, half transparent") << 2.4 << true << 0.5 << 385.4 << 0.5;
        QTest::newRow("2.4 places left") << -2.4 << true << 0.5 << -385.4 << 0.5;
        QTest::newRow("2.8 places, invisible") << 2.8 << true << 0.5 << 441.6 << 0.0;
        QTest::newRow("3.2 places, still invisible") << 3.2 << true << 0.5 << 497.8 << 0.0;
        QTest::newRow("3.5 places, not built") << 3.5 << false << 0.5 << 539.95 << 0.0;
        QTest::newRow("3.5 places left, not built") << -3.5 << false << 0.5 << -539.95 << 0.0;
    }

    void placesItemsByTheirDistanceFromTheCentre() {
        QFETCH(double, relative);
        QFETCH(bool, built);
        QFETCH(double, scale);
        QFETCH(double, offset);
        QFETCH(double, opacity);
        const CarouselPlacement placement = FrameCarouselRules::placement(relative);
        // Built is checked separately from opacity because an item can be built yet invisible, as
        // the 2.8 and 3.2 rows show; by 3.5 places it is no longer built.
        QCOMPARE(FrameCarouselRules::isBuilt(relative), built);
        QVERIFY2(near(placement.scale, scale), qPrintable(QString::number(placement.scale)));
        QVERIFY2(near(placement.offset, offset), qPrintable(QString::number(placement.offset)));
        QVERIFY2(near(placement.opacity, opacity), qPrintable(QString::number(placement.opacity)));
        // The nearest item lies on top.
        QCOMPARE(placement.z, -std::abs(relative));
        // These are exact QCOMPAREs, not near(): each per-property function must return bit for
        // bit what placement() returns.
        QCOMPARE(FrameCarouselRules::scaleAt(relative), placement.scale);
        QCOMPARE(FrameCarouselRules::offsetAt(relative), placement.offset);
        QCOMPARE(FrameCarouselRules::opacityAt(relative), placement.opacity);
        QCOMPARE(FrameCarouselRules::zAt(relative), placement.z);
    }

    // The item width follows from the two gaps: inner(1) − outer(0) = 188.7 − 0.875w = 20 gives w
    // = 192.8. The outer edge at two places is then 329.2 + 0.5 × 192.8 / 2 = 377.4.
    void neighboursLeaveTwentyPointsBetweenThem() {
        // Edges of items at 0, 1 and 2 places at their scaled widths.
        const double w = FrameCarouselRules::itemWidth();
        const auto inner = [w](double r) {
            const CarouselPlacement p = FrameCarouselRules::placement(r);
            return p.offset - p.scale * w / 2;
        };
        const auto outer = [w](double r) {
            const CarouselPlacement p = FrameCarouselRules::placement(r);
            return p.offset + p.scale * w / 2;
        };
        QVERIFY(near(inner(1) - outer(0), 20));
        QVERIFY(near(inner(2) - outer(1), 20));
        QVERIFY(near(outer(2), 377.4));
    }

    // A leftward (negative) translation raises the index, and the result is rounded to the nearest
    // frame and clamped to the frames. From 0, 377 pt is 1.998 pitches, so frame 2. From 2, 94 pt
    // is 0.498 pitches and stays, while 95 pt is 0.503 and moves on. Velocity is projected over
    // releaseProjectionSeconds and added, so −200 pt plus −750 pt of projection lands like −950
    // pt. With zero frames the result is −1.
    void releasesSettleOnTheNearestFrame_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("translation");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("target");
        QTest::newRow("377 pt slowly to the left from the first reaches the third")
            << 0.0 << -377.0 << 0.0 << 5 << 2;
        QTest::newRow("a flick predicted at -950 pt over five frames stops on the last")
            << 0.0 << -950.0 << 0.0 << 5 << 4;
        QTest::newRow("the same flick as a translation and a speed")
            << 0.0 << -200.0 << -750 / CarouselMotion::releaseProjectionSeconds << 5 << 4;
        QTest::newRow("94 pt slowly stays") << 2.0 << -94.0 << 0.0 << 5 << 2;
        QTest::newRow("95 pt slowly moves on") << 2.0 << -95.0 << 0.0 << 5 << 3;
        QTest::newRow("to the right from the middle") << 2.0 << 190.0 << 0.0 << 5 << 1;
        QTest::newRow("one frame dragged left returns to itself")
            << 0.0 << -600.0 << -3000.0 << 1 << 0;
        QTest::newRow("one frame dragged right returns to itself")
            << 0.0 << 600.0 << 3000.0 << 1 << 0;
        QTest::newRow("a flick past the first stops on it") << 3.0 << 400.0 << 4000.0 << 5 << 0;
        QTest::newRow("no frames, nothing to settle on") << 0.0 << -377.0 << 0.0 << 0 << -1;
    }

    void releasesSettleOnTheNearestFrame() {
        QFETCH(double, start);
        QFETCH(double, translation);
        QFETCH(double, velocity);
        QFETCH(int, count);
        QFETCH(int, target);
        QCOMPARE(FrameCarouselRules::releaseTarget(start, translation, velocity, count), target);
    }

    // Between the ends, 188.7 pt moves exactly one position. Past the first or last frame the drag
    // moves at a third of the rate: three pitches right of frame 0 give −1. With a single frame,
    // one pitch either way gives ±1/3.
    void dragsFollowTheFingerAndAThirdPastTheEnds_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("translation");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("position");
        QTest::newRow("one pitch left is one frame on") << 1.0 << -188.7 << 5 << 2.0;
        QTest::newRow("right of the first at a third") << 0.0 << 3 * 188.7 << 5 << -1.0;
        QTest::newRow("left of the last at a third") << 4.0 << -3 * 188.7 << 5 << 5.0;
        QTest::newRow("one frame either way at a third") << 0.0 << -188.7 << 1 << 1.0 / 3;
        QTest::newRow("one frame to the right at a third") << 0.0 << 188.7 << 1 << -1.0 / 3;
    }

    void dragsFollowTheFingerAndAThirdPastTheEnds() {
        QFETCH(double, start);
        QFETCH(double, translation);
        QFETCH(int, count);
        QFETCH(double, position);
        const double dragged = FrameCarouselRules::dragPosition(start, translation, count);
        QVERIFY2(near(dragged, position), qPrintable(QString::number(dragged)));
    }

    // settleIndex clamps a requested index into 0..count−1 and gives −1 with no frames.
    // needsFollow is true only when the target differs from the current index; a target of −1
    // never needs following.
    void tapsSettleWithinTheFrames() {
        QCOMPARE(FrameCarouselRules::settleIndex(2, 5), 2);
        QCOMPARE(FrameCarouselRules::settleIndex(9, 5), 4);
        QCOMPARE(FrameCarouselRules::settleIndex(-1, 5), 0);
        QCOMPARE(FrameCarouselRules::settleIndex(0, 0), -1);
        QVERIFY(FrameCarouselRules::needsFollow(0, 2));
        QVERIFY(!FrameCarouselRules::needsFollow(2, 2));
        QVERIFY(!FrameCarouselRules::needsFollow(2, -1));
    }
};

QTEST_GUILESS_MAIN(TestFrameCarouselRules)
#include "tst_FrameCarouselRules.moc"
