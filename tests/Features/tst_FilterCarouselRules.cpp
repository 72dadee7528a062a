/*
 * Checks the pure placement and gesture rules of a filter carousel without a GUI, through
 * data-driven QTest cases. Each card's scale, sideways offset, opacity, stacking value and whether
 * it is built are derived from its fractional distance from the centre card. A release is settled
 * on a target index from a drag and a velocity, a live drag maps to a fractional position, and a
 * step changes the selection. All of these are read for a row of filterCount filters.
 */
#include "Features/Review/FilterCarouselRules.h"

#include <QTest>

#include <cmath>

namespace {

// Compares doubles within 1e-9, so results built from fractional pitches (109.75, 300.73975) can
// be checked exactly enough without failing on rounding.
bool near(double a, double b) {
    return std::abs(a - b) < 1e-9;
}

// Ten filters, so indices run from 0 to 9, and the last filter is 9 in every row that reaches an
// end.
constexpr int filterCount = 10;

} // namespace

class TestFilterCarouselRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows encode the curve. Scale falls linearly from 1 to 0.5625 over the first unit, so 0.5
    // gives the midpoint 0.78125, then stays put. The offset is 219.5 per unit up to 1 and
    // 162.4795 per unit after it (1.5 → 219.5 + 81.23975). Opacity stays 1 up to 1 and reaches 0
    // at 1.8 (1.5 → 1 − 0.5/0.8 = 0.375).
    void placesCardsByTheirDistanceFromTheCentre_data() {
        QTest::addColumn<double>("relative");
        QTest::addColumn<bool>("built");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("opacity");
        QTest::newRow("centre") << 0.0 << true << 1.0 << 0.0 << 1.0;
        QTest::newRow("half way right") << 0.5 << true << 0.78125 << 109.75 << 1.0;
        QTest::newRow("half way left") << -0.5 << true << 0.78125 << -109.75 << 1.0;
        QTest::newRow("first neighbour") << 1.0 << true << 0.5625 << 219.5 << 1.0;
        QTest::newRow("first neighbour left") << -1.0 << true << 0.5625 << -219.5 << 1.0;
        QTest::newRow("one and a half") << 1.5 << true << 0.5625 << 300.73975 << 0.375;
        QTest::newRow("1.8, fully transparent") << 1.8 << true << 0.5625 << 349.4836 << 0.0;
        QTest::newRow("2.2, still transparent") << -2.2 << true << 0.5625 << -414.4754 << 0.0;
        // At 2.5 the card is no longer built, yet its placement values are still computed and
        // expected.
        QTest::newRow("2.5, not built") << 2.5 << false << 0.5625 << 463.21925 << 0.0;
    }

    void placesCardsByTheirDistanceFromTheCentre() {
        QFETCH(double, relative);
        QFETCH(bool, built);
        QFETCH(double, scale);
        QFETCH(double, offset);
        QFETCH(double, opacity);
        // The combined placement and the four single-value accessors must agree, which the last
        // four comparisons enforce for every row.
        const CarouselPlacement placement = FilterCarouselRules::placement(relative);
        QCOMPARE(FilterCarouselRules::isBuilt(relative), built);
        QVERIFY2(near(placement.scale, scale), qPrintable(QString::number(placement.scale)));
        QVERIFY2(near(placement.offset, offset), qPrintable(QString::number(placement.offset)));
        QVERIFY2(near(placement.opacity, opacity), qPrintable(QString::number(placement.opacity)));
        // Nearer cards get a higher z, so the centre card (z 0) stacks above its neighbours.
        QCOMPARE(placement.z, -std::abs(relative));
        QCOMPARE(FilterCarouselRules::scaleAt(relative), placement.scale);
        QCOMPARE(FilterCarouselRules::offsetAt(relative), placement.offset);
        QCOMPARE(FilterCarouselRules::opacityAt(relative), placement.opacity);
        QCOMPARE(FilterCarouselRules::zAt(relative), placement.z);
    }

    void aDrawnCardFillsTheCarouselsHeight() {
        // The card width times its scale is checked as a fixed product of 260.408 points.
        QVERIFY(near(FilterCarouselRules::height(), 230.885));
        QVERIFY(near(FilterCarouselRules::cardWidth() * FilterCarouselRules::cardScale(), 260.408));
    }

    void releasesSettleOnTheNearestFilter_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("translation");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<int>("target");
        // The two slow rows bracket half a pitch (219.5 / 2 = 109.75). A drag of 100 stays on the
        // current filter and a drag of 110 passes to the next.
        QTest::newRow("100 pt slowly to the left stays on the first") << 0.0 << -100.0 << 0.0 << 0;
        QTest::newRow("110 pt slowly to the left moves to the second") << 0.0 << -110.0 << 0.0 << 1;
        QTest::newRow("dragged right on the first springs back to it") << 0.0 << 300.0 << 0.0 << 0;
        // A drag outward from either end with no velocity returns to that end instead of leaving
        // the range 0 to 9.
        QTest::newRow("dragged left on the last springs back to it") << 9.0 << -300.0 << 0.0 << 9;
        QTest::newRow("a fling far past the end stops on the last filter")
            << 6.0 << -400.0 << -6000.0 << 9;
        QTest::newRow("a fling far past the start stops on the first filter")
            << 3.0 << 400.0 << 6000.0 << 0;
        // With −1200 of velocity, 120 points from filter 2 settles three filters on, at 5, so
        // velocity carries past what the distance alone would give.
        QTest::newRow("a quick flick carries several filters") << 2.0 << -120.0 << -1200.0 << 5;
        QTest::newRow("ending on the chosen filter") << 4.0 << -20.0 << 0.0 << 4;
    }

    void releasesSettleOnTheNearestFilter() {
        QFETCH(double, start);
        QFETCH(double, translation);
        QFETCH(double, velocity);
        QFETCH(int, target);
        QCOMPARE(FilterCarouselRules::releaseTarget(start, translation, velocity, filterCount),
                 target);
    }

    // Inside the range, one pitch of 219.5 moves the position by one, and a leftward translation
    // raises it. Past either end, the same travel moves only a third as far.
    void dragsMoveAThirdPastEitherEnd_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("translation");
        QTest::addColumn<double>("position");
        QTest::newRow("one pitch left from the first") << 0.0 << -219.5 << 1.0;
        QTest::newRow("one pitch right from the first, at a third") << 0.0 << 219.5 << -1.0 / 3;
        // Three pitches left from 9 run wholly past the end, giving 9 + 3 / 3 = 10.
        QTest::newRow("three pitches left from the last, at a third") << 9.0 << -658.5 << 10.0;
        // Half a pitch to the right from 5 gives 4.5.
        QTest::newRow("inside, one for one") << 5.0 << 109.75 << 4.5;
    }

    void dragsMoveAThirdPastEitherEnd() {
        QFETCH(double, start);
        QFETCH(double, translation);
        QFETCH(double, position);
        const double dragged = FilterCarouselRules::dragPosition(start, translation, filterCount);
        QVERIFY2(near(dragged, position), qPrintable(QString::number(dragged)));
    }

    // The step is clamped to 0 to filterCount − 1 and never wraps from the last to the first or
    // back.
    void adjustmentsNeverWrap_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("adjusted");
        QTest::newRow("increment") << 3 << 1 << 4;
        QTest::newRow("decrement") << 3 << -1 << 2;
        QTest::newRow("increment on the last") << 9 << 1 << 9;
        QTest::newRow("decrement on the first") << 0 << -1 << 0;
    }

    void adjustmentsNeverWrap() {
        QFETCH(int, selected);
        QFETCH(int, step);
        QFETCH(int, adjusted);
        QCOMPARE(FilterCarouselRules::adjusted(selected, step, filterCount), adjusted);
    }
};

QTEST_GUILESS_MAIN(TestFilterCarouselRules)
#include "tst_FilterCarouselRules.moc"
