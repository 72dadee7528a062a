#include "Features/FrameDesigner/FrameCanvasGestures.h"
#include "support/FrameDesignerFixture.h"
#include "support/ObjectNames.h"
#include "support/QuickScene.h"

#include <QPainter>
#include <QPointingDevice>
#include <QQuickItem>
#include <QTest>

namespace Names = ObjectNames::FrameDesigner;

namespace {

const QByteArray canvasScene = R"(
import QtQuick
import Kilapo.Features.FrameDesigner

FrameCanvas {}
)";

// A frame overlay: a coloured sheet with a clear window over each of `cutouts`.
QImage overlayWithCutouts(QSize size, const QList<SlotGeometry> &cutouts) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(0xe8, 0x5d, 0x75));
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const SlotGeometry &g : cutouts)
        painter.fillRect(g.rect(QSizeF(size)), Qt::transparent);
    return image;
}

// A 1200 × 1800 frame at zoom 0.5 on the canvas: the sheet is 600 × 900 points.
struct Canvas {
    FrameDesignerFixture f;
    QuickScene scene;
    QQuickItem *view = nullptr;
    FrameCanvasGestures *gestures = nullptr;

    explicit Canvas(std::vector<FrameSlotLayout> slots, QImage overlay = {})
        : f(std::move(slots), false) {
        f.model = std::make_unique<FrameDesignerViewModel>(f.opened, overlay, &f.frames, &f.files);
        f.model->setZoom(0.5);
        view = scene.load(canvasScene,
                          {{QStringLiteral("model"), QVariant::fromValue(f.model.get())}});
        if (!view)
            qWarning("%s", qPrintable(scene.errorString()));
        else
            gestures = view->findChild<FrameCanvasGestures *>();
    }

    // A point of the frame, in frame pixels, as a window point.
    [[nodiscard]] QPoint at(QPointF pixels) const {
        QQuickItem *sheet = scene.find(QLatin1String(Names::frameCanvas));
        return sheet->mapToScene(pixels * f.model->zoom()).toPoint();
    }

    [[nodiscard]] SlotRef ref(int slot, std::optional<int> clone = std::nullopt) const {
        const FrameSlotLayout &s = f.model->slots()[static_cast<std::size_t>(slot)];
        if (!clone)
            return {s.id, std::nullopt};
        return {s.id, s.clones[static_cast<std::size_t>(*clone)].id};
    }

    void click(QPoint point) { QTest::mouseClick(scene.window(), Qt::LeftButton, {}, point); }

    // One finger (or the mouse) down at `from`, moved to `to` in `steps` and lifted unless
    // told to hold.
    void drag(QPoint from, QPoint to, int steps = 8, bool release = true) {
        QWindow *window = scene.window();
        if (byMouse)
            QTest::mousePress(window, Qt::LeftButton, {}, from);
        else
            QTest::touchEvent(window, touch).press(0, from);
        for (int i = 1; i <= steps; ++i) {
            const QPoint point = from + (to - from) * i / steps;
            if (byMouse)
                QTest::mouseMove(window, point);
            else
                QTest::touchEvent(window, touch).move(0, point);
        }
        if (release)
            lift(to);
    }

    void lift(QPoint at) {
        if (byMouse)
            QTest::mouseRelease(scene.window(), Qt::LeftButton, {}, at);
        else
            QTest::touchEvent(scene.window(), touch).release(0, at);
    }

    QPointingDevice *touch = QTest::createTouchDevice();
    // Whether drag() and lift() use the mouse rather than a finger.
    bool byMouse = false;
};

std::vector<FrameSlotLayout> twoOverlapping() {
    return {FrameDesignerFixture::slot(SlotGeometry{0.1, 0.1, 0.3, 0.2, 0}),
            FrameDesignerFixture::slot(SlotGeometry{0.3, 0.2, 0.3, 0.2, 0})};
}

} // namespace

class TestFrameCanvas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // Every QML warning is a fault of the screen.
        QTest::failOnWarning(
            QRegularExpression(QStringLiteral("qrc:/|QML|TypeError|ReferenceError")));
    }

    void aDragSnapsAndShowsTheGuide_data() {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("finger") << false;
        QTest::newRow("mouse") << true;
    }

    void aDragSnapsAndShowsTheGuide() {
        QFETCH(bool, byMouse);
        Canvas c(twoOverlapping());
        QVERIFY(c.view);
        c.byMouse = byMouse;
        // Slot 1's left edge from 120 px to 596 px: 4 px from the middle line (600 px).
        const QPoint from = c.at({300, 360});
        c.drag(from, c.at({776, 360}), 8, false);
        // Moves of a finger still down reach the items at the window's next frame.
        QTRY_COMPARE(c.f.model->geometry(c.ref(0))->x, 0.5);
        QCOMPARE(c.f.model->selection(), c.ref(0));
        QTRY_VERIFY(c.scene.isShown(QLatin1String(Names::snapGuides)));
        QVERIFY(c.gestures->hasGuideX());
        QCOMPARE(c.gestures->guideXValue(), 600.0);
        if (!byMouse)
            c.scene.grab(QStringLiteral("frame-canvas-guide.png"));
        c.lift(c.at({776, 360}));
        QTRY_VERIFY(!c.scene.isShown(QLatin1String(Names::snapGuides)));
        QCOMPARE(c.f.model->geometry(c.ref(0))->x, 0.5);
    }

    void aTapSelectsTheTopmostPlacementAndTheBackgroundClears() {
        Canvas c(twoOverlapping());
        QVERIFY(c.view);
        // 400 × 400 px lies in both slots; slot 2 is later, so on top.
        c.click(c.at({400, 400}));
        QCOMPARE(c.f.model->selection(), c.ref(1));
        QTRY_VERIFY(c.scene.isShown(QLatin1String(Names::selectionHandles)));
        c.click(c.at({150, 200}));
        QCOMPARE(c.f.model->selection(), c.ref(0));
        // The sheet beside the slots, then the canvas beside the sheet.
        c.click(c.at({1000, 1500}));
        QCOMPARE(c.f.model->selection(), std::nullopt);
        c.click(c.at({150, 200}));
        c.click(c.at({-200, 300}));
        QCOMPARE(c.f.model->selection(), std::nullopt);
        QVERIFY(!c.scene.isShown(QLatin1String(Names::selectionHandles)));
    }

    void hitsFollowATurnedSlot() {
        // 600 × 90 px centred on (600, 600), turned upright.
        Canvas c({FrameDesignerFixture::slot(SlotGeometry{0.25, 0.3083333, 0.5, 0.05, 90})});
        QVERIFY(c.view);
        c.click(c.at({850, 600}));
        QCOMPARE(c.f.model->selection(), std::nullopt);
        c.click(c.at({600, 850}));
        QCOMPARE(c.f.model->selection(), c.ref(0));
    }

    void cornerAndTopHandlesResizeAndTurn() {
        Canvas c({FrameDesignerFixture::slot(SlotGeometry{0.25, 0.25, 0.25, 0.2, 0})});
        QVERIFY(c.view);
        c.f.model->setSelection(c.ref(0));
        QQuickItem *corner = c.scene.find(QLatin1String(Names::resizeHandleBottomRight));
        QTRY_VERIFY(corner && corner->isVisible());
        // The bottom-right corner is at (600, 810) px; drag it 60 px right and 40 px down.
        c.drag(c.at({600, 810}), c.at({660, 850}));
        SlotGeometry g = *c.f.model->geometry(c.ref(0));
        QVERIFY(qAbs(g.width * 1200 - 360) < 2.1);
        QVERIFY(qAbs(g.height * 1800 - 400) < 2.1);
        QCOMPARE(g.x, 0.25);
        QCOMPARE(g.y, 0.25);
        // The top handle sits 36 points above the top edge; drag it round to the right.
        const double centreX = (0.25 + g.width / 2) * 1200;
        const double centreY = (0.25 + g.height / 2) * 1800;
        const QPoint top = c.at({centreX, 450}) - QPoint(0, 36);
        c.drag(top, c.at({centreX + 500, centreY + 4}));
        QCOMPARE(c.f.model->geometry(c.ref(0))->rotation, 90.0);
    }

    void aHandleDragKeepsItsPoint_data() {
        QTest::addColumn<QString>("handle");
        QTest::addColumn<int>("sx");
        QTest::addColumn<int>("sy");
        QTest::addColumn<bool>("byMouse");
        struct Corner {
            const char *name;
            const char *handle;
            int sx;
            int sy;
        };
        const Corner corners[] = {{"top left", Names::resizeHandleTopLeft, -1, -1},
                                  {"top right", Names::resizeHandleTopRight, 1, -1},
                                  {"bottom right", Names::resizeHandleBottomRight, 1, 1},
                                  {"bottom left", Names::resizeHandleBottomLeft, -1, 1}};
        for (const bool byMouse : {false, true}) {
            for (const Corner &corner : corners)
                QTest::addRow("%s, %s", corner.name, byMouse ? "mouse" : "finger")
                    << QString::fromLatin1(corner.handle) << corner.sx << corner.sy << byMouse;
        }
    }

    // Pressed where its circle lies over the slot and dragged well past the pan's threshold,
    // a corner resizes the slot by the finger's travel: neither the slot's move nor the
    // canvas's pan takes the point.
    void aHandleDragKeepsItsPoint() {
        QFETCH(QString, handle);
        QFETCH(int, sx);
        QFETCH(int, sy);
        QFETCH(bool, byMouse);
        // 300 × 360 px, from (300, 450) to (600, 810).
        const SlotGeometry start{0.25, 0.25, 0.25, 0.2, 0};
        Canvas c({FrameDesignerFixture::slot(start)});
        QVERIFY(c.view);
        c.byMouse = byMouse;
        c.f.model->setSelection(c.ref(0));
        QQuickItem *dot = c.scene.find(handle);
        QTRY_VERIFY(dot && dot->isVisible());
        const QPointF corner(sx < 0 ? 300 : 600, sy < 0 ? 450 : 810);
        // 8 points inside the slot on both axes, within the handle's 44-point circle.
        const QPoint from = c.at(corner - QPointF(sx * 16, sy * 16));
        c.drag(from, from + QPoint(sx * 60, sy * 40));
        const SlotGeometry g = *c.f.model->geometry(c.ref(0));
        QCOMPARE(c.gestures->pan(), QPointF());
        QVERIFY2(qAbs(g.width * 1200 - 420) < 2.1, qPrintable(QString::number(g.width * 1200)));
        QVERIFY2(qAbs(g.height * 1800 - 440) < 2.1, qPrintable(QString::number(g.height * 1800)));
        // The opposite corner stays where it was.
        const QPointF opposite(sx < 0 ? (g.x + g.width) * 1200 : g.x * 1200,
                               sy < 0 ? (g.y + g.height) * 1800 : g.y * 1800);
        QVERIFY(qAbs(opposite.x() - (sx < 0 ? 600 : 300)) < 1e-6);
        QVERIFY(qAbs(opposite.y() - (sy < 0 ? 810 : 450)) < 1e-6);
        QVERIFY(!c.gestures->dragRef());
    }

    void aPinchTakingOverADragLeavesNoStaleStart() {
        Canvas c(twoOverlapping());
        QVERIFY(c.view);
        QPointingDevice *touch = QTest::createTouchDevice();
        QWindow *window = c.scene.window();
        // One sequence for the whole gesture: a finger held still keeps its place only
        // within the sequence that last moved it.
        QTest::QTouchEventSequence fingers = QTest::touchEvent(window, touch, false);
        // One finger starts moving slot 1...
        const QPoint a = c.at({200, 220});
        fingers.press(0, a).commit();
        for (int i = 1; i <= 4; ++i)
            fingers.move(0, a + QPoint(5 * i, 0)).commit();
        // Touch moves of a finger still down reach the items at the window's next frame.
        QTRY_VERIFY(c.f.model->geometry(c.ref(0))->x > 0.1);
        QCOMPARE(c.f.model->selection(), c.ref(0));
        // ...a second finger lands on the sheet and the two spread: a pinch.
        const QPoint b = c.at({1000, 1500});
        fingers.stationary(0).press(1, b).commit();
        for (int i = 1; i <= 6; ++i)
            fingers.move(0, a + QPoint(20 - 10 * i, -10 * i))
                .move(1, b + QPoint(10 * i, 10 * i))
                .commit();
        fingers.release(0, a + QPoint(-40, -60)).release(1, b + QPoint(60, 60)).commit();
        QVERIFY(c.f.model->zoom() > 0.5);
        QVERIFY(!c.gestures->dragRef());
        QVERIFY(!c.gestures->hasGuideX() && !c.gestures->hasGuideY());

        // Slot 2 then moves by its own finger's travel, from where it was.
        const SlotGeometry before = *c.f.model->geometry(c.ref(1));
        const double zoom = c.f.model->zoom();
        const QPoint start = c.at({before.x * 1200 + 300, before.y * 1800 + 300});
        QTest::touchEvent(window, touch).press(3, start);
        for (int i = 1; i <= 5; ++i)
            QTest::touchEvent(window, touch).move(3, start + QPoint(0, 4 * i));
        QTest::touchEvent(window, touch).release(3, start + QPoint(0, 20));
        const SlotGeometry after = *c.f.model->geometry(c.ref(1));
        QCOMPARE(c.f.model->selection(), c.ref(1));
        QCOMPARE(after.x, before.x);
        QVERIFY2(qAbs((after.y - before.y) * 1800 * zoom - 20) < 1.01,
                 qPrintable(QString::number((after.y - before.y) * 1800 * zoom)));
        QCOMPARE(after.width, before.width);
    }

    void aSheetDragPans() {
        Canvas c(twoOverlapping());
        QVERIFY(c.view);
        const QPoint from = c.at({1000, 1600});
        c.drag(from, from + QPoint(-80, 30));
        QVERIFY(qAbs(c.gestures->pan().x() + 80) <= 1);
        QVERIFY(qAbs(c.gestures->pan().y() - 30) <= 1);
        QCOMPARE(c.f.model->selection(), std::nullopt);
        QCOMPARE(c.f.model->geometry(c.ref(0))->x, 0.1);
    }

    void screenshotOfSlotsClonesHandlesAndOverlay() {
        const QList<SlotGeometry> cutouts{
            {0.08, 0.06, 0.84, 0.26, 0}, {0.08, 0.36, 0.84, 0.26, 0}, {0.08, 0.66, 0.4, 0.24, 0}};
        Canvas c({FrameDesignerFixture::slot(cutouts[0]),
                  FrameDesignerFixture::slot(cutouts[1], {SlotGeometry{0.55, 0.68, 0.36, 0.2, -8}}),
                  FrameDesignerFixture::slot(cutouts[2], {SlotGeometry{0.5, 0.1, 0.3, 0.15, 15}})},
                 overlayWithCutouts({1200, 1800}, cutouts));
        QVERIFY(c.view);
        c.f.model->setSelection(c.ref(1, 0));
        QTRY_VERIFY(c.scene.isShown(QLatin1String(Names::rotateHandle)));
        QVERIFY(c.scene.find(QLatin1String(Names::overlay))->isVisible());
        const QImage shot = c.scene.grab(QStringLiteral("frame-canvas.png"));
        QCOMPARE(shot.size(), QSize(1366, 1024));
    }
};

QTEST_MAIN(TestFrameCanvas)
#include "tst_FrameCanvas.moc"
