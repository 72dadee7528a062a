/*
 * Tests a QML SlotRetakeChips item that places a retake chip on chosen slots of a three-slot
 * frame. Each test loads the same scene, picks slots through the root's chipSlots alias, and finds
 * chips by the object name "retakeChipN". The QML onRetake handler appends each reported slot to
 * the root's tapped array, and the tapped helper reads it back. Expected geometry is in item
 * pixels: slot fractions times 300 × 450.
 */
#include "support/QuickScene.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {

// Chips over a 300 × 450 drawing of a frame with three slots, the last one turned.
const QByteArray chips = R"(
import QtQuick
import Kilapo.Features.Capture

Item {
    property alias chipSlots: chips.slots
    property var tapped: []

    SlotRetakeChips {
        id: chips
        objectName: "chips"
        width: 300
        height: 450
        frameSlots: [
            { x: 0.1, y: 0.05, width: 0.8, height: 0.25, rotation: 0, clones: [] },
            { x: 0.25, y: 0.35, width: 0.5, height: 0.2, rotation: 0,
              clones: [{ x: 0.1, y: 0.8, width: 0.3, height: 0.1, rotation: 0 }] },
            { x: 0.1, y: 0.6, width: 0.8, height: 0.35, rotation: 30, clones: [] }
        ]
        slots: []
        onRetake: slot => tapped = tapped.concat([slot])
    }
}
)";

// Converts each entry of the root's "tapped" array to int, in the order the taps were reported;
// empty when no retake fired.
QList<int> tapped(QQuickItem *root) {
    QList<int> slots;
    for (const QVariant &slot : root->property("tapped").toList())
        slots.append(slot.toInt());
    return slots;
}

} // namespace

class TestSlotRetakeChips : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chipsGoOnlyOnTheSlotsGiven_data() {
        QTest::addColumn<QVariantList>("slots");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("none") << QVariantList{} << QStringList{};
        QTest::newRow("all three")
            << QVariantList{0, 1, 2} << QStringList{"retakeChip0", "retakeChip1", "retakeChip2"};
        // Slot 5 has no entry in frameSlots, so only chip 1 appears.
        QTest::newRow("one the frame lacks") << QVariantList{5, 1} << QStringList{"retakeChip1"};
    }

    void chipsGoOnlyOnTheSlotsGiven() {
        QFETCH(QVariantList, slots);
        QFETCH(QStringList, shown);
        QuickScene scene;
        QQuickItem *root = scene.load(chips);
        QVERIFY2(root, qPrintable(scene.errorString()));
        root->setProperty("chipSlots", slots);
        QStringList found;
        // Names are probed in this fixed order, so found is sorted whatever order the slots were
        // given in.
        for (const QString name : {"retakeChip0", "retakeChip1", "retakeChip2", "retakeChip5"}) {
            if (scene.find(name))
                found.append(name);
        }
        QCOMPARE(found, shown);
    }

    // The chip belongs to the unrotated box of its slot: 4 in from its top and trailing
    // edges, its hit area 6 beyond them.
    void aChipSitsInTheTopTrailingCorner_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QRectF>("box");
        // Slot 0 scaled: x 0.1·300 = 30, y 0.05·450 = 22.5, width 0.8·300 = 240, height 0.25·450 =
        // 112.5.
        QTest::newRow("plain") << 0 << QRectF(30, 22.5, 240, 112.5);
        QTest::newRow("with a clone") << 1 << QRectF(75, 157.5, 150, 90);
        // The 30° rotation does not change the expected box: 0.1·300 = 30, 0.6·450 = 270, 240
        // wide, 0.35·450 = 157.5 high.
        QTest::newRow("turned") << 2 << QRectF(30, 270, 240, 157.5);
    }

    void aChipSitsInTheTopTrailingCorner() {
        QFETCH(int, slot);
        QFETCH(QRectF, box);
        QuickScene scene;
        QQuickItem *root = scene.load(chips);
        QVERIFY2(root, qPrintable(scene.errorString()));
        root->setProperty("chipSlots", QVariantList{0, 1, 2});
        QQuickItem *chip = scene.find(QStringLiteral("retakeChip%1").arg(slot));
        QVERIFY(chip);
        // For slot 0 the hit area's trailing edge is at 270 + 6 = 276 and its top at 22.5 − 6 =
        // 16.5.
        QCOMPARE(chip->x() + chip->width(), box.right() + 6);
        QCOMPARE(chip->y(), box.top() - 6);
        // 44 high with a 24-high surface leaves 10 on each side: 6 of margin plus the 4 inset.
        QCOMPARE(chip->height(), 44.0);
        QQuickItem *surface = scene.find(QStringLiteral("chipSurface"));
        QVERIFY(surface);
        QCOMPARE(surface->height(), 24.0);
        // Only slots and no clones: three chips.
        int chipCount = 0;
        // Counts only direct children of the chips item, so a chip for slot 1's clone would raise
        // the count to 4.
        for (QQuickItem *item : scene.find(QStringLiteral("chips"))->childItems())
            chipCount += item->objectName().startsWith(QLatin1String("retakeChip")) ? 1 : 0;
        QCOMPARE(chipCount, 3);
    }

    void aTapNearTheChipReportsItsSlotOnce_data() {
        QTest::addColumn<QPointF>("offset");
        // Offsets are in chip coordinates: (30, 22) lies on the surface, (1, 1) in the top-left
        // margin, and (20, 42) below the surface but inside the 44-high hit area.
        QTest::newRow("on the chip") << QPointF(30, 22);
        QTest::newRow("10 above and left of it") << QPointF(1, 1);
        QTest::newRow("below it") << QPointF(20, 42);
    }

    void aTapNearTheChipReportsItsSlotOnce() {
        QFETCH(QPointF, offset);
        QuickScene scene;
        QQuickItem *root = scene.load(chips);
        QVERIFY2(root, qPrintable(scene.errorString()));
        // Chip 0 is shown too, so the tap must reach only chip 1 and report it exactly once.
        root->setProperty("chipSlots", QVariantList{0, 1});
        QQuickItem *chip = scene.find(QStringLiteral("retakeChip1"));
        QVERIFY(chip);
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, chip->mapToScene(offset).toPoint());
        QCOMPARE(tapped(root), QList<int>{1});
    }

    void aTapOutsideReportsNothing() {
        QuickScene scene;
        QQuickItem *root = scene.load(chips);
        QVERIFY2(root, qPrintable(scene.errorString()));
        root->setProperty("chipSlots", QVariantList{0});
        QQuickItem *chip = scene.find(QStringLiteral("retakeChip0"));
        QVERIFY(chip);
        // x −4 lies left of the chip's hit area, at the surface's height.
        QTest::mouseClick(scene.window(), Qt::LeftButton, {},
                          chip->mapToScene(QPointF(-4, 22)).toPoint());
        QVERIFY(tapped(root).isEmpty());
    }
};

QTEST_MAIN(TestSlotRetakeChips)
#include "tst_SlotRetakeChips.moc"
