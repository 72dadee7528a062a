/*
 * Tests FrameGeometry's pure helpers. These cover how slots and their clones are ordered into
 * placements, fitting the frame into a drawing space, the centred crop for an aspect fill, which
 * geometries can be drawn, how much of a photo its largest placement needs, and downscaling.
 * Layouts are built with the slot helper, and placements are compared by slot index, clone flag
 * and geometry only.
 */
#include "Shared/FrameGeometry.h"

#include <QTest>

#include <limits>

using Placement = FrameGeometry::Placement;

namespace {

// Gives the slot and each clone a new random QUuid on every call, so no two layouts share ids.
FrameSlotLayout slot(SlotGeometry geometry, std::vector<SlotGeometry> clones = {}) {
    FrameSlotLayout layout{QUuid::createUuid(), geometry, {}};
    for (const SlotGeometry &clone : clones)
        layout.clones.push_back({QUuid::createUuid(), clone});
    return layout;
}

} // namespace

class TestFrameGeometry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placementsRunSlotByslotWithTheirClones() {
        const SlotGeometry a{0, 0, 0.5, 0.5, 0};
        const SlotGeometry a1{0.5, 0, 0.5, 0.5, 10};
        const SlotGeometry a2{0, 0.5, 0.5, 0.5, -10};
        const SlotGeometry b{0.5, 0.5, 0.5, 0.5, 0};
        const std::vector<Placement> expected{
            {0, false, a}, {0, true, a1}, {0, true, a2}, {1, false, b}};
        // Each slot's own placement comes first, followed by its clones in the order listed,
        // before the next slot starts. An empty layout list gives no placements.
        QCOMPARE(FrameGeometry::placements({slot(a, {a1, a2}), slot(b)}), expected);
        QVERIFY(FrameGeometry::placements({}).empty());
    }

    // The frame is scaled to the largest size that fits the space and then centred. For 1200×1800
    // in 400×300 the scale is min(400/1200, 300/1800) = 1/6, which gives 200×300 with x =
    // (400−200)/2 = 100.
    void theCanvasKeepsTheFrameProportionsCentred_data() {
        QTest::addColumn<QSizeF>("frame");
        QTest::addColumn<QRectF>("space");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("portrait in landscape")
            << QSizeF(1200, 1800) << QRectF(0, 0, 400, 300) << QRectF(100, 0, 200, 300);
        QTest::newRow("landscape in portrait")
            << QSizeF(1800, 1200) << QRectF(0, 0, 300, 400) << QRectF(0, 100, 300, 200);
        // 100×100 in 50×80 at (10, 20) gives 50×50, with y = 20 + (80−50)/2 = 35. The space's own
        // offset is kept.
        QTest::newRow("offset space")
            << QSizeF(100, 100) << QRectF(10, 20, 50, 80) << QRectF(10, 35, 50, 50);
        // A frame with no height or a space with no width gives a null rectangle instead of a
        // division by zero.
        QTest::newRow("no height") << QSizeF(100, 0) << QRectF(0, 0, 50, 50) << QRectF();
        QTest::newRow("no space") << QSizeF(100, 100) << QRectF(0, 0, 0, 50) << QRectF();
    }

    void theCanvasKeepsTheFrameProportionsCentred() {
        QFETCH(QSizeF, frame);
        QFETCH(QRectF, space);
        QFETCH(QRectF, expected);
        QCOMPARE(FrameGeometry::fittedCanvas(frame, space), expected);
    }

    // The result is the largest part of the image with the box's proportions, centred, in image
    // pixels. For 400×300 into a square that is 300×300 with x = (400−300)/2 = 50.
    void anAspectFillCutsEquallyFromBothSides_data() {
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("4:3 into a square")
            << QSizeF(400, 300) << QSizeF(90, 90) << QRectF(50, 0, 300, 300);
        QTest::newRow("3:4 into a square")
            << QSizeF(300, 400) << QSizeF(30, 30) << QRectF(0, 50, 300, 300);
        QTest::newRow("same proportions")
            << QSizeF(200, 100) << QSizeF(100, 50) << QRectF(0, 0, 200, 100);
        // Only the box's 2:1 ratio matters, not its size. On a 100×100 image that gives 100×50
        // with y = 25.
        QTest::newRow("a box larger than the image")
            << QSizeF(100, 100) << QSizeF(400, 200) << QRectF(0, 25, 100, 50);
    }

    void anAspectFillCutsEquallyFromBothSides() {
        QFETCH(QSizeF, image);
        QFETCH(QSizeF, box);
        QFETCH(QRectF, expected);
        QCOMPARE(FrameGeometry::aspectFillSource(image, box), expected);
    }

    // Positions outside 0..1 are still drawable, but zero width, zero height or a NaN value are
    // not.
    void onlyFiniteNonEmptyPlacementsAreDrawn_data() {
        QTest::addColumn<SlotGeometry>("geometry");
        QTest::addColumn<bool>("drawable");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("ordinary") << SlotGeometry{0.1, 0.1, 0.2, 0.2, 5} << true;
        QTest::newRow("past the edges") << SlotGeometry{-0.5, 0.8, 1.2, 0.4, 0} << true;
        QTest::newRow("no width") << SlotGeometry{0.1, 0.1, 0, 0.2, 0} << false;
        QTest::newRow("no height") << SlotGeometry{0.1, 0.1, 0.2, 0, 0} << false;
        QTest::newRow("not a number") << SlotGeometry{0.1, nan, 0.2, 0.2, 0} << false;
    }

    void onlyFiniteNonEmptyPlacementsAreDrawn() {
        QFETCH(SlotGeometry, geometry);
        QFETCH(bool, drawable);
        QCOMPARE(FrameGeometry::isDrawable(geometry, QSizeF(1200, 1800)), drawable);
    }

    void aPhotoIsNeededAtItsLargestPlacement() {
        // A 2400 × 1800 photo in a slot 600 px wide on a 1200 px frame drawn at half size
        // shows 300 px wide; a clone twice as large needs 600.
        const std::vector<FrameSlotLayout> slots{
            slot({0, 0, 0.5, 0.25, 0}, {{0, 0.5, 1.0, 0.5, 30}}), slot({0.5, 0, 0.5, 0.5, 0})};
        // Only slot 0 is passed in. The slot is 600×450 frame pixels and its clone is 1200×900,
        // both 4:3 like the photo. At half size the clone shows at 600×450, the larger of the two.
        QCOMPARE(FrameGeometry::neededPhotoSize(QSize(2400, 1800), 0, {slots[0]},
                                                QSizeF(1200, 1800), QSize(600, 900)),
                 QSize(600, 450));
        // Slot 1 is 600×900 frame pixels, which shows as 300×450. A 4:3 photo filling that 2:3 box
        // must be 450 high and so 600 wide.
        QCOMPARE(FrameGeometry::neededPhotoSize(QSize(2400, 1800), 1, slots, QSizeF(1200, 1800),
                                                QSize(600, 900)),
                 QSize(600, 450));
        // Never more than the photo itself, and nothing for an index without a slot.
        QCOMPARE(FrameGeometry::neededPhotoSize(QSize(100, 75), 0, slots, QSizeF(1200, 1800),
                                                QSize(1200, 1800)),
                 QSize(100, 75));
        QCOMPARE(FrameGeometry::neededPhotoSize(QSize(100, 75), 2, slots, QSizeF(1200, 1800),
                                                QSize(1200, 1800)),
                 QSize());
    }

    // reducedTo scales down to fit the given size but never enlarges. An empty size leaves the
    // image as it is.
    void reducingOnlyEverShrinks() {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::red);
        QCOMPARE(FrameGeometry::reducedTo(image, QSize(200, 150)).size(), QSize(200, 150));
        QCOMPARE(FrameGeometry::reducedTo(image, QSize(800, 600)).size(), QSize(400, 300));
        QCOMPARE(FrameGeometry::reducedTo(image, QSize()).size(), QSize(400, 300));
    }
};

QTEST_MAIN(TestFrameGeometry)
#include "tst_FrameGeometry.moc"
