/*
 * Checks the canvas editing rules of a frame designer: snapping a moved placement to guide lines,
 * resizing about a fixed opposite corner, rotation from a touch, pinch zoom and pan. The static
 * rules (moved, resized, rotationFor) are called directly with geometry given in fractions of the
 * frame. Instances are wired to a fixture's view model with setModel, and then move, resize,
 * rotate, pinch and panBy are driven against it. Each drag, pinch or pan measures its travel from
 * where that gesture began until endDrag, endPinch or endPan resets the base, and several tests
 * depend on that order.
 */
#include "Features/FrameDesigner/FrameCanvasGestures.h"
#include "support/FrameDesignerFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <numbers>

using Move = FrameCanvasGestures::Move;

namespace {

// The four corners of a placement in frame pixels, in the order top-left, top-right,
// bottom-right, bottom-left of the slot's own axes.
QList<QPointF> corners(const SlotGeometry &g, const QSizeF &frame) {
    // The width and height are taken in frame pixels, and the rotation turns each half-extent
    // about the centre with the standard 2-D rotation matrix. For a rotation of 0, the corners are
    // just the rectangle's corners in the listed order.
    const double w = g.width * frame.width();
    const double h = g.height * frame.height();
    const QPointF c(g.x * frame.width() + w / 2, g.y * frame.height() + h / 2);
    const double t = g.rotation * std::numbers::pi / 180;
    QList<QPointF> list;
    for (const auto &[sx, sy] :
         {std::pair(-1, -1), std::pair(1, -1), std::pair(1, 1), std::pair(-1, 1)}) {
        const double a = sx * w / 2;
        const double b = sy * h / 2;
        list << c + QPointF(a * std::cos(t) - b * std::sin(t), a * std::sin(t) + b * std::cos(t));
    }
    return list;
}

// This tolerance is looser than the carousel test's, because corners pass through sin and cos.
bool near(QPointF a, QPointF b) {
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6;
}

// Where a touch at `degrees` from straight up, 100 points from `centre`, lies.
QPointF pointing(double degrees, QPointF centre) {
    // Zero degrees points straight up (−y on screen), and positive angles turn clockwise. For
    // example, 90° gives centre + (100, 0).
    const double t = degrees * std::numbers::pi / 180;
    return centre + QPointF(100 * std::sin(t), -100 * std::cos(t));
}

} // namespace

class TestFrameCanvasGestures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the expected snapped fractional x and y, and the guide lines in frame pixels.
    // An invalid QVariant means that no guide is expected on that axis.
    void moveSnaps_data() {
        QTest::addColumn<SlotGeometry>("start");
        QTest::addColumn<QPointF>("translation");
        QTest::addColumn<QSizeF>("frame");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QList<QRectF>>("others");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QVariant>("guideX");
        QTest::addColumn<QVariant>("guideY");

        const QSizeF square(1000, 1000);
        // Left edge 3 px from the frame's edge and right edge 3 px from another box's left:
        // the frame's line comes first and wins the tie.
        QTest::newRow("tie goes to the frame line")
            << SlotGeometry{0.003, 0.3, 0.1, 0.1, 0} << QPointF() << square << 1.0
            << QList<QRectF>{QRectF(106, 700, 50, 50)} << 0.0 << 0.3 << QVariant(0.0) << QVariant();
        // The left edge sits at 50 px and the right edge at 150 px, and the other box starts at
        // 152. Snapping moves the slot right by 2 px to x 0.052, with its guide at 152.
        QTest::newRow("another box's edge when nearer")
            << SlotGeometry{0.05, 0.3, 0.1, 0.1, 0} << QPointF() << square << 1.0
            << QList<QRectF>{QRectF(152, 700, 50, 50)} << 0.052 << 0.3 << QVariant(152.0)
            << QVariant();
        // 119 px at zoom 0.05 is 5.95 points on screen and still snaps, while 120 px is 6 points
        // and does not. The pull is therefore measured in screen points, not frame pixels.
        QTest::newRow("119 px pulls at zoom 0.05")
            << SlotGeometry{119.0 / 4000, 0.3, 0.1, 0.1, 0} << QPointF() << QSizeF(4000, 4000)
            << 0.05 << QList<QRectF>{} << 0.0 << 0.3 << QVariant(0.0) << QVariant();
        QTest::newRow("120 px does not pull at zoom 0.05")
            << SlotGeometry{120.0 / 4000, 0.3, 0.1, 0.1, 0} << QPointF() << QSizeF(4000, 4000)
            << 0.05 << QList<QRectF>{} << 120.0 / 4000 << 0.3 << QVariant() << QVariant();
        // A translation of (20, 10) points at zoom 0.5 is (40, 20) px in a 1000 px frame, giving
        // 0.2 + 0.04 and 0.2 + 0.02.
        QTest::newRow("translation divides by the zoom")
            << SlotGeometry{0.2, 0.2, 0.1, 0.1, 0} << QPointF(20, 10) << square << 0.5
            << QList<QRectF>{} << 0.24 << 0.22 << QVariant() << QVariant();
        // A 200 × 100 slot turned a quarter: its box is 100 wide, so its left side reaches
        // 3 px from the frame's edge although its own left edge is 47 px beyond it.
        QTest::newRow("a turned slot snaps by its box")
            << SlotGeometry{0.2, 0.4, 0.2, 0.1, 90} << QPointF(-247, 0) << square << 1.0
            << QList<QRectF>{} << -0.05 << 0.4 << QVariant(0.0) << QVariant();
        // The centre lies at (498, 502) px, 2 px off the frame's middle on each axis, so both axes
        // snap to 500 and both guides show at 500.
        QTest::newRow("both axes at the frame's centre")
            << SlotGeometry{0.448, 0.452, 0.1, 0.1, 0} << QPointF() << square << 1.0
            << QList<QRectF>{} << 0.45 << 0.45 << QVariant(500.0) << QVariant(500.0);
    }

    void moveSnaps() {
        QFETCH(SlotGeometry, start);
        QFETCH(QPointF, translation);
        QFETCH(QSizeF, frame);
        QFETCH(double, zoom);
        QFETCH(QList<QRectF>, others);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QVariant, guideX);
        QFETCH(QVariant, guideY);
        // Only x and y may change, and the checks below hold width, height and rotation to their
        // starting values.
        const Move move = FrameCanvasGestures::moved(start, translation, frame, zoom, others);
        QVERIFY2(std::abs(move.geometry.x - x) < 1e-9,
                 qPrintable(QString::number(move.geometry.x)));
        QVERIFY2(std::abs(move.geometry.y - y) < 1e-9,
                 qPrintable(QString::number(move.geometry.y)));
        QCOMPARE(move.geometry.width, start.width);
        QCOMPARE(move.geometry.height, start.height);
        QCOMPARE(move.geometry.rotation, start.rotation);
        QCOMPARE(move.guideX.has_value(), guideX.isValid());
        if (move.guideX)
            QCOMPARE(*move.guideX, guideX.toDouble());
        QCOMPARE(move.guideY.has_value(), guideY.isValid());
        if (move.guideY)
            QCOMPARE(*move.guideY, guideY.toDouble());
    }

    // The column named fixed is the index in corners() of the corner opposite the dragged one.
    // Dragging top-left (index 0) keeps bottom-right (index 2).
    void resizeKeepsTheOppositeCorner_data() {
        QTest::addColumn<int>("sx");
        QTest::addColumn<int>("sy");
        QTest::addColumn<int>("fixed");
        QTest::newRow("top-left") << -1 << -1 << 2;
        QTest::newRow("top-right") << 1 << -1 << 3;
        QTest::newRow("bottom-right") << 1 << 1 << 0;
        QTest::newRow("bottom-left") << -1 << 1 << 1;
    }

    void resizeKeepsTheOppositeCorner() {
        QFETCH(int, sx);
        QFETCH(int, sy);
        QFETCH(int, fixed);
        const QSizeF frame(1200, 1800);
        const double zoom = 0.5;
        const SlotGeometry start{0.3, 0.3, 0.25, 0.2, 30};
        // 40 px outward along the slot's own x axis and 24 px outward along its y axis,
        // as screen points.
        const double t = 30 * std::numbers::pi / 180;
        const QPointF alongX(std::cos(t), std::sin(t));
        const QPointF alongY(-std::sin(t), std::cos(t));
        // The travel is built in frame pixels along the slot's turned axes, then multiplied by the
        // zoom to give screen points. resized divides it back, so the size should grow by exactly
        // 40 × 24 px.
        const QPointF travel = (alongX * (40 * sx) + alongY * (24 * sy)) * zoom;
        const SlotGeometry result =
            FrameCanvasGestures::resized(start, sx, sy, travel, frame, zoom);
        // Only the opposite corner is compared exactly. The other corners move, and the rotation
        // of 30° must survive the resize.
        QVERIFY(near(corners(result, frame)[fixed], corners(start, frame)[fixed]));
        QVERIFY(std::abs(result.width * 1200 - (300 + 40)) < 1e-6);
        QVERIFY(std::abs(result.height * 1800 - (360 + 24)) < 1e-6);
        QCOMPARE(result.rotation, 30.0);
    }

    void resizeStopsAtFivePercent() {
        const QSizeF frame(1000, 2000);
        const SlotGeometry start{0.4, 0.4, 0.2, 0.1, 0};
        // The bottom-right corner dragged far past the top-left one.
        const SlotGeometry result =
            FrameCanvasGestures::resized(start, 1, 1, QPointF(-900, -900), frame, 1);
        // The 200 × 200 px slot would go negative, so each side stops at 0.05 of the frame. The
        // top-left stays at (0.4, 0.4) because it is the fixed corner.
        QCOMPARE(result.width, 0.05);
        QCOMPARE(result.height, 0.05);
        QCOMPARE(result.x, 0.4);
        QCOMPARE(result.y, 0.4);
    }

    void rotateFollowsTheTouch_data() {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("expected");
        // The rows expect angles under 5° from a multiple of 90 to snap to it (4.9 → 0, 85.2 →
        // 90), while exactly 5° away stays (−175). Other angles round to one decimal. A snap near
        // ±180 gives 180, not −180.
        QTest::newRow("-176 lands on 180") << -176.0 << 180.0;
        QTest::newRow("-175 stays") << -175.0 << -175.0;
        QTest::newRow("176 lands on 180") << 176.0 << 180.0;
        QTest::newRow("4.9 lands on 0") << 4.9 << 0.0;
        QTest::newRow("-86 lands on -90") << -86.0 << -90.0;
        QTest::newRow("85.2 lands on 90") << 85.2 << 90.0;
        QTest::newRow("one decimal") << 44.96 << 45.0;
        QTest::newRow("one decimal down") << 44.94 << 44.9;
        QTest::newRow("straight down") << 180.0 << 180.0;
        QTest::newRow("-120") << -120.0 << -120.0;
    }

    void rotateFollowsTheTouch() {
        QFETCH(double, degrees);
        QFETCH(double, expected);
        const QPointF centre(300, 200);
        QCOMPARE(FrameCanvasGestures::rotationFor(pointing(degrees, centre), centre), expected);
    }

    void aTouchOnTheCentreGives90() {
        // A touch exactly on the centre has no direction, and the expected result is 90.
        QCOMPARE(FrameCanvasGestures::rotationFor(QPointF(50, 60), QPointF(50, 60)), 90.0);
    }

    void aMoveSelectsAndShowsItsGuideUntilItEnds() {
        FrameDesignerFixture f({FrameDesignerFixture::slot(SlotGeometry{0.1, 0.1, 0.2, 0.2, 0}),
                                FrameDesignerFixture::slot(SlotGeometry{0.6, 0.6, 0.2, 0.2, 0})},
                               false);
        // At zoom 0.5, a screen point is 2 frame pixels, so a move of −59 points is −118 px.
        f.model->setZoom(0.5);
        FrameCanvasGestures gestures;
        gestures.setModel(f.model.get());
        const SlotRef second{f.model->slots()[1].id, std::nullopt};
        QVERIFY(!gestures.showsHandles());
        // Left edge 720 px → 602 px: 2 px (1 point) from the frame's middle line.
        gestures.move(second, QPointF(-59, 0));
        QCOMPARE(f.model->selection(), second);
        QVERIFY(gestures.showsHandles());
        // 720 − 118 = 602 px, which snaps to the middle line at 600 px and gives x = 600 / 1200 =
        // 0.5.
        QCOMPARE(f.model->geometry(second)->x, 0.5);
        QVERIFY(gestures.hasGuideX());
        QCOMPARE(gestures.guideXValue(), 600.0);
        QVERIFY(!gestures.hasGuideY());
        // Every step starts from where the drag began.
        gestures.move(second, QPointF(-100, 0));
        // The second move is taken from 720 px, not from 600: 720 − 200 = 520 px, which is too far
        // from any line to snap.
        QVERIFY(std::abs(f.model->geometry(second)->x - 520.0 / 1200) < 1e-9);
        QVERIFY(!gestures.hasGuideX());
        gestures.endDrag();
        QVERIFY(!gestures.hasGuideX());
        QCOMPARE(gestures.dragRef(), std::nullopt);
        // The handle rectangle is in screen points at zoom 0.5. A slot at (520, 1080) px, sized
        // 240 × 360 px, halves to (260, 540, 120, 180).
        QCOMPARE(gestures.handleRect(), QRectF(260, 540, 120, 180));
    }

    void aDragOfAnotherPlacementStartsFromItsOwnGeometry() {
        FrameDesignerFixture f({FrameDesignerFixture::slot(SlotGeometry{0.1, 0.1, 0.2, 0.2, 0}),
                                FrameDesignerFixture::slot(SlotGeometry{0.6, 0.35, 0.2, 0.2, 0})},
                               false);
        f.model->setZoom(1);
        FrameCanvasGestures gestures;
        gestures.setModel(f.model.get());
        const SlotRef a{f.model->slots()[0].id, std::nullopt};
        const SlotRef b{f.model->slots()[1].id, std::nullopt};
        // A drag of a that never ended (its end was lost), then a drag of b.
        gestures.move(a, QPointF(37, 0));
        // At zoom 1, 37 points is 37 px, so b moves from its own starting y of 0.35 by 37/1800 and
        // keeps its x and width. Nothing from a's unfinished drag carries over.
        gestures.move(b, QPointF(0, 37));
        QCOMPARE(f.model->geometry(b)->x, 0.6);
        QVERIFY(std::abs(f.model->geometry(b)->y - (0.35 + 37.0 / 1800)) < 1e-9);
        QCOMPARE(f.model->geometry(b)->width, 0.2);
        // A corner drag of the selection (b) after the move also starts from b.
        gestures.endDrag();
        // 12 points at zoom 1 widens b by 12 px out of 1200.
        gestures.resize(1, 1, QPointF(12, 0));
        QVERIFY(std::abs(f.model->geometry(b)->width - (0.2 + 12.0 / 1200)) < 1e-9);
    }

    void aFrameWithoutSizeTakesNoEdit_data() {
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::newRow("width 0") << qint64(0) << qint64(1800);
        QTest::newRow("height 0") << qint64(1200) << qint64(0);
        QTest::newRow("negative") << qint64(-5) << qint64(1800);
    }

    void aFrameWithoutSizeTakesNoEdit() {
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        FrameDesignerFixture f({FrameDesignerFixture::slot(SlotGeometry{0.1, 0.1, 0.2, 0.2, 0})},
                               false);
        FrameCanvasGestures gestures;
        gestures.setModel(f.model.get());
        const SlotRef ref{f.model->slots()[0].id, std::nullopt};
        f.model->setSelection(ref);
        // Zero or negative frame sizes are set after selecting, so every later edit call must
        // leave the slots unchanged and hide the handles.
        f.model->setWidth(width);
        f.model->setHeight(height);
        const auto before = f.model->slots();
        gestures.resize(1, 1, QPointF(30, 30));
        gestures.resize(-1, -1, QPointF(-30, 10));
        gestures.move(ref, QPointF(10, 10));
        gestures.rotate(QPointF(500, 500));
        // Comparing the whole slot list catches a change from any of the four gestures: resize,
        // move and rotate.
        QCOMPARE(f.model->slots(), before);
        QVERIFY(!gestures.showsHandles());
        // The size typed back makes the same drag work.
        f.model->setWidth(1200);
        f.model->setHeight(1800);
        gestures.resize(1, 1, QPointF(30, 30));
        QVERIFY(f.model->slots() != before);
    }

    void pinchScalesFromItsStartWithinBounds_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("expected");
        // The expected zoom is clamped between 0.05 and 2. NaN leaves the zoom at 0.6, which the
        // first pinch set.
        QTest::newRow("double") << 2.0 << 0.8;
        QTest::newRow("far in stops at 2") << 10.0 << 2.0;
        QTest::newRow("far out stops at 0.05") << 0.01 << 0.05;
        QTest::newRow("not a number keeps the zoom") << qQNaN() << 0.6;
    }

    void pinchScalesFromItsStartWithinBounds() {
        QFETCH(double, scale);
        QFETCH(double, expected);
        FrameDesignerFixture f({}, false);
        FrameCanvasGestures gestures;
        gestures.setModel(f.model.get());
        gestures.setPan(QPointF(10, 20));
        gestures.pinch(1.5, QPointF());
        // Each scale multiplies the zoom held when the pinch began, not the zoom from the previous
        // call. That is why 1.5 then 2.0 gives 0.8 rather than 0.6 × 2 = 1.2.
        gestures.pinch(scale, QPointF(5, -5));
        QVERIFY(std::abs(f.model->zoom() - expected) < 1e-9);
        // The pinch's translation is added to the pan held at the start: (10, 20) + (5, −5) = (15,
        // 15).
        QCOMPARE(gestures.pan(), QPointF(15, 15));
        gestures.endPinch();
        // After endPinch, the current zoom becomes the new base, so a scale of 1 keeps it.
        gestures.pinch(1.0, QPointF());
        QVERIFY(std::abs(f.model->zoom() - expected) < 1e-9);
    }

    void panAddsTheTravelToWhereItBegan() {
        FrameCanvasGestures gestures;
        gestures.setPan(QPointF(100, -40));
        gestures.panBy(QPointF(5, 5));
        gestures.panBy(QPointF(30, -10));
        // Each panBy replaces the previous travel rather than adding to it: (100, −40) + (30, −10)
        // = (130, −50), not (135, −45).
        QCOMPARE(gestures.pan(), QPointF(130, -50));
        gestures.endPan();
        // endPan made (130, −50) the base, so a travel of (1, 1) gives (131, −49).
        gestures.panBy(QPointF(1, 1));
        QCOMPARE(gestures.pan(), QPointF(131, -49));
    }
};

QTEST_GUILESS_MAIN(TestFrameCanvasGestures)
#include "tst_FrameCanvasGestures.moc"
