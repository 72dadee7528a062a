/*
 * Checks the carousel's motion arithmetic through CarouselMotion's static functions, each on its
 * own: rounding, the rubber band past the ends, turning a drag into a position, projecting a
 * release ahead, settling on an index and deciding whether to follow a selection. The data-driven
 * slots feed tables of inputs and expected results into one comparison each, and no slot shares
 * state with another.
 */
#include "Features/Common/CarouselMotion.h"

#include <QTest>

#include <cmath>
#include <limits>

class TestCarouselMotion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Halves go away from zero in both directions, so 2.5 gives 3 and -2.5 gives -3, which a
    // round-half-to-even rule would not; the values just off a half show the cut lies exactly at
    // .5.
    void roundsHalvesAwayFromZero_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("a half up") << 0.5 << 1.0;
        QTest::newRow("a half down") << -0.5 << -1.0;
        QTest::newRow("two and a half") << 2.5 << 3.0;
        QTest::newRow("minus two and a half") << -2.5 << -3.0;
        QTest::newRow("just under a half") << 0.499 << 0.0;
        QTest::newRow("just over a half") << 1.501 << 2.0;
        QTest::newRow("whole") << 4.0 << 4.0;
    }

    void roundsHalvesAwayFromZero() {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(CarouselMotion::roundHalfAwayFromZero(value), rounded);
    }

    // Past either end only a third of the overshoot counts: with 5 items the last index is 4, so
    // 5.5 is 1.5 past it and becomes 4 + 0.5 = 4.5, and -0.9 becomes -0.3. With one item both ends
    // are 0, and a count of 0 is banded as if it were 1.
    void bandsAThirdPastEitherEnd_data() {
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("banded");
        QTest::newRow("inside stays") << 1.4 << 5 << 1.4;
        QTest::newRow("at the first") << 0.0 << 5 << 0.0;
        QTest::newRow("at the last") << 4.0 << 5 << 4.0;
        QTest::newRow("before the first") << -0.9 << 5 << -0.3;
        QTest::newRow("past the last") << 5.5 << 5 << 4.5;
        QTest::newRow("one item, either way") << 0.6 << 1 << 0.2;
        QTest::newRow("one item, backwards") << -1.5 << 1 << -0.5;
        QTest::newRow("no items behave as one") << 0.3 << 0 << 0.1;
    }

    void bandsAThirdPastEitherEnd() {
        QFETCH(double, position);
        QFETCH(int, count);
        QFETCH(double, banded);
        // qFuzzyCompare cannot compare against zero, so both sides are shifted by 1 for the rows
        // whose result is 0.
        QVERIFY(qFuzzyCompare(1 + CarouselMotion::rubberBand(position, count), 1 + banded));
    }

    void dragsMoveAgainstTheFinger() {
        // Left by one pitch from item 1 is item 2; right by two pitches from 1 is a third of
        // the way past the first.
        QCOMPARE(CarouselMotion::dragPosition(1, -100, 100, 4), 2.0);
        QVERIFY(qFuzzyCompare(CarouselMotion::dragPosition(1, 200, 100, 4), -1.0 / 3));
    }

    void projectsTheReleaseSpeedHalfASecondAhead() {
        // The constant is bounded rather than compared exactly; the rows below then show that a
        // translation of -50 at -1000 per second ends at -550, and that a velocity of zero or NaN
        // leaves it at -50.
        QVERIFY(CarouselMotion::releaseProjectionSeconds > 0.49);
        QVERIFY(CarouselMotion::releaseProjectionSeconds < 0.51);
        QCOMPARE(CarouselMotion::predictedEndTranslation(-50, 0), -50.0);
        QVERIFY(qFuzzyCompare(CarouselMotion::predictedEndTranslation(-50, -1000),
                              -50 - 1000 * CarouselMotion::releaseProjectionSeconds));
        QCOMPARE(
            CarouselMotion::predictedEndTranslation(-50, std::numeric_limits<double>::quiet_NaN()),
            -50.0);
    }

    void settlesWithinTheItems_data() {
        QTest::addColumn<double>("target");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        // The target is rounded and then clamped to 0..count-1: 1.5 goes to 2, 7.2 to the last
        // index 4, each infinity to its end, NaN to 0. With no items there is no index, which
        // value_or turns into -1 here.
        QTest::newRow("rounded down") << 1.49 << 5 << 1;
        QTest::newRow("a half rounds up") << 1.5 << 5 << 2;
        QTest::newRow("past the last") << 7.2 << 5 << 4;
        QTest::newRow("before the first") << -2.6 << 5 << 0;
        QTest::newRow("far past the last") << std::numeric_limits<double>::infinity() << 5 << 4;
        QTest::newRow("far before the first") << -std::numeric_limits<double>::infinity() << 5 << 0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 5 << 0;
        QTest::newRow("no items") << 1.0 << 0 << -1;
    }

    void settlesWithinTheItems() {
        QFETCH(double, target);
        QFETCH(int, count);
        QFETCH(int, index);
        QCOMPARE(CarouselMotion::settleIndex(target, count).value_or(-1), index);
    }

    void followsOnlyAChangedSelection_data() {
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("follows");
        // A follow is needed only when something is selected and the position lies more than a
        // thousandth from it: 2.0009 stays, 2.0011 follows. The -1 in the table stands for no
        // selection.
        QTest::newRow("already there") << 2.0 << 2 << false;
        QTest::newRow("within a thousandth") << 2.0009 << 2 << false;
        QTest::newRow("just beyond") << 2.0011 << 2 << true;
        QTest::newRow("another item") << 0.0 << 3 << true;
        QTest::newRow("nothing selected") << 1.0 << -1 << false;
    }

    void followsOnlyAChangedSelection() {
        QFETCH(double, position);
        QFETCH(int, selected);
        QFETCH(bool, follows);
        QCOMPARE(CarouselMotion::needsFollow(position, selected >= 0 ? std::optional(selected)
                                                                     : std::nullopt),
                 follows);
    }
};

QTEST_GUILESS_MAIN(TestCarouselMotion)
#include "tst_CarouselMotion.moc"
