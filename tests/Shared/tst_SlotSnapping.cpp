/*
 * Data-driven tests of SlotSnapping::snap, which takes a box, the other boxes, the frame size and
 * a threshold, and returns the snapped centre plus an optional guide on each axis. Each snap_data
 * row gives the inputs and the expected centre and guides. The rows cover the threshold boundary,
 * tie-breaking between frame stops, other boxes and edges, each axis on its own and both together,
 * and a rotated box measured through SlotGeometry::boundingBox. Two further tests check that
 * snapping keeps the size and that a NaN threshold leaves the box where it is.
 */
#include "Shared/SlotGeometry.h"
#include "Shared/SlotSnapping.h"

#include <QTest>

#include <cmath>
#include <optional>

namespace {
// In the rows, this frame's guides land at 0, 500 and 1000, its edges and centre line.
const QSizeF frame(1000, 1000);

// An absent guide travels through the table as an invalid QVariant.
QVariant guide(std::optional<double> value) {
    // Wraps the result's optional guide so QCOMPARE can match it against the QVariant columns: a
    // missing guide becomes an invalid QVariant, as the table writes it.
    return value ? QVariant(*value) : QVariant();
}
} // namespace

class TestSlotSnapping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void snap_data() {
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<QList<QRectF>>("others");
        QTest::addColumn<QSizeF>("frameSize");
        QTest::addColumn<double>("threshold");
        QTest::addColumn<QPointF>("center");
        QTest::addColumn<QVariant>("guideX");
        QTest::addColumn<QVariant>("guideY");

        QTest::newRow("left edge 3 from the frame's edge snaps to it")
            << QRectF(3, 100, 50, 50) << QList<QRectF>{} << frame << 6.0 << QPointF(25, 125)
            << QVariant(0.0) << QVariant();
        // A distance equal to the threshold does not snap, so the centre stays at 6 + 25 = 31.
        QTest::newRow("exactly at the threshold does not snap")
            << QRectF(6, 100, 50, 50) << QList<QRectF>{} << frame << 6.0 << QPointF(31, 125)
            << QVariant() << QVariant();
        QTest::newRow("just inside the threshold snaps")
            << QRectF(5.999, 100, 50, 50) << QList<QRectF>{} << frame << 6.0 << QPointF(25, 125)
            << QVariant(0.0) << QVariant();
        // The box already lies on the frame's edge, at distance 0, yet nothing snaps with a
        // threshold of 0.
        QTest::newRow("threshold 0 never snaps")
            << QRectF(0, 0, 50, 50) << QList<QRectF>{} << frame << 0.0 << QPointF(25, 25)
            << QVariant() << QVariant();
        // Centre 2 from the frame's centre line, left edge 2 from another box's right edge.
        QTest::newRow("frame stops win ties")
            << QRectF(477, 100, 50, 50) << QList<QRectF>{QRectF(400, 800, 75, 50)} << frame << 6.0
            << QPointF(500, 125) << QVariant(500.0) << QVariant();
        // Left edge 4 is 4 from frame edge 0, but right edge 54 is 1 from the other box's left
        // edge 55, so the box moves +1 and its centre goes from 29 to 30.
        QTest::newRow("the closest pair wins over an earlier one")
            << QRectF(4, 100, 50, 50) << QList<QRectF>{QRectF(55, 800, 40, 40)} << frame << 6.0
            << QPointF(30, 125) << QVariant(55.0) << QVariant();
        // Left edge 200 is 2 from the first box's right edge 198, and right edge 250 is 2 from the
        // second's left edge 252; the first box wins, so the box moves −2 and its centre becomes
        // 223.
        QTest::newRow("earlier boxes win ties against later ones")
            << QRectF(200, 100, 50, 50)
            << QList<QRectF>{QRectF(100, 700, 98, 40), QRectF(252, 800, 40, 40)} << frame << 6.0
            << QPointF(223, 125) << QVariant(198.0) << QVariant();
        // Stop 500: the left edge (498) and the centre (502) are both 2 away.
        QTest::newRow("left edge wins over centre at the same stop")
            << QRectF(498, 100, 8, 50) << QList<QRectF>{} << frame << 6.0 << QPointF(504, 125)
            << QVariant(500.0) << QVariant();
        QTest::newRow("snaps vertically only")
            << QRectF(100, 497, 50, 40) << QList<QRectF>{} << frame << 6.0 << QPointF(125, 520)
            << QVariant() << QVariant(500.0);
        // On x, centre 1001 is 1 from 1000, closer than left edge 996 at 4. On y, top 1003 is 3
        // from 1000. The centre ends at (1000, 1005).
        QTest::newRow("snaps on both axes")
            << QRectF(996, 1003, 10, 10) << QList<QRectF>{} << frame << 6.0 << QPointF(1000, 1005)
            << QVariant(1000.0) << QVariant(1000.0);
        // Box centre 322 is 3 from the other box's centre 310 + 15 = 325, so it moves +3.
        QTest::newRow("another box's centre line")
            << QRectF(100, 297, 50, 50) << QList<QRectF>{QRectF(600, 310, 100, 30)} << frame << 6.0
            << QPointF(125, 325) << QVariant() << QVariant(325.0);
        // An unrotated 360 x 120 slot centred at (300, 300) stands 120 x 360 at 90 degrees:
        // its right edge is then 360, 2 from the other box, while unrotated it would be 480.
        const QRectF upright = SlotGeometry{0.1, 0.2, 0.3, 0.1, 90}.boundingBox(QSizeF(1200, 1200));
        // Right edge 360 moves +2 to meet 362, which puts the centre at 302.
        QTest::newRow("a box turned 90 degrees")
            << upright << QList<QRectF>{QRectF(362, 700, 100, 100)} << QSizeF(1200, 1200) << 6.0
            << QPointF(302, 300) << QVariant(362.0) << QVariant();
        QTest::newRow("nothing near")
            << QRectF(100, 100, 50, 50) << QList<QRectF>{QRectF(300, 300, 50, 50)} << frame << 6.0
            << QPointF(125, 125) << QVariant() << QVariant();
    }

    void snap() {
        QFETCH(QRectF, box);
        QFETCH(QList<QRectF>, others);
        QFETCH(QSizeF, frameSize);
        QFETCH(double, threshold);
        QFETCH(QPointF, center);
        QFETCH(QVariant, guideX);
        QFETCH(QVariant, guideY);
        const SlotSnapping::Result result = SlotSnapping::snap(box, others, frameSize, threshold);
        // The centre is checked within 1e-9 rather than exactly, and the message prints the actual
        // centre when the check fails.
        QVERIFY2(
            std::abs(result.center.x() - center.x()) < 1e-9 &&
                std::abs(result.center.y() - center.y()) < 1e-9,
            qPrintable(
                QStringLiteral("centre %1, %2").arg(result.center.x()).arg(result.center.y())));
        QCOMPARE(guide(result.guideX), guideX);
        QCOMPARE(guide(result.guideY), guideY);
    }

    void snappingNeverChangesTheSize() {
        const QRectF box(3, 497, 50, 40);
        const auto result = SlotSnapping::snap(box, {}, frame, 6);
        QRectF moved = box;
        moved.moveCenter(result.center);
        QCOMPARE(moved.size(), box.size());
        // The size stays 50 x 40 and the corner lands on (0, 500), so only the position moved.
        QCOMPARE(moved.topLeft(), QPointF(0, 500));
    }

    void notFiniteInputsDoNotSnap() {
        const double nan = std::nan("");
        // With a NaN threshold nothing snaps, and the centre stays at the box's own centre, 3 + 50
        // / 2 = 28.
        const auto result = SlotSnapping::snap(QRectF(3, 3, 50, 50), {}, frame, nan);
        QCOMPARE(result.guideX, std::nullopt);
        QCOMPARE(result.guideY, std::nullopt);
        QCOMPARE(result.center, QPointF(28, 28));
    }
};

QTEST_GUILESS_MAIN(TestSlotSnapping)
#include "tst_SlotSnapping.moc"
