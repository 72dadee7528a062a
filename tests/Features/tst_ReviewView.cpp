// KILAPO_TEST_NEEDS_DISPLAY: the customer decoration draws its hills through a shader.
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "Features/Review/FilterCarouselRules.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/ReviewFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QQuickItem>
#include <QTest>

namespace {

// QML loaded by every Screen: a bare ReviewView whose model property is given the fixture's view
// model as an initial property when the scene loads it.
const QByteArray screenQml = R"QML(
import QtQuick
import Kilapo.Features.Review
ReviewView {}
)QML";

namespace Names = ObjectNames::Review;

// The control column is drawn at this share of its design size.
constexpr double columnScale = 0.739;

// Holds a fixture brought to the review step and a scene showing ReviewView over the fixture's
// model. The fixture is declared first, so it is destroyed after the scene and the model outlives
// the QML that refers to it.
struct Screen {
    ReviewFixture f;
    QuickScene scene;
    QQuickItem *view = nullptr;

    // Puts the fixture at review with `slots` slots and a frame of frameSize pixels, then loads
    // the QML with the model as its initial model property. Nothing here waits for the frame or
    // the previews, so a test can see the screen before they are read.
    bool show(int slots = 2, QSize frameSize = QSize(1200, 1800)) {
        f.atReview(slots, true, frameSize);
        view =
            scene.load(screenQml, {{QStringLiteral("model"),
                                    QVariant::fromValue(static_cast<QObject *>(f.model.get()))}});
        // A failed load leaves view null; the scene's error is logged so the failing QVERIFY has a
        // cause beside it.
        if (!view)
            qWarning("%s", qPrintable(scene.errorString()));
        return view != nullptr;
    }

    // Shown with every filter's previews rendered.
    bool showLoaded(int slots = 2, QSize frameSize = QSize(1200, 1800)) {
        // The && skips the wait when the load failed. qWaitFor polls until filtered() holds one
        // entry per filter, and gives false if its default timeout runs out first.
        return show(slots, frameSize) && QTest::qWaitFor([this] {
                   return f.model->filtered().size() == f.model->filters().size();
               });
    }

    [[nodiscard]] QQuickItem *carousel() const {
        return scene.find(QLatin1String(Names::filterCarousel));
    }
    // The carousel's position is in filter indexes, so 6.0 is the seventh card centred and 6.4 is
    // between cards.
    [[nodiscard]] double position() const { return carousel()->property("position").toDouble(); }
    // The 1e-6 tolerance lets only a finished settle pass. A carousel still gliding at 0.98 is not
    // yet at rest on 1.
    [[nodiscard]] bool atRest(int index) const { return std::abs(position() - index) < 1e-6; }
    [[nodiscard]] QPoint carouselCentre(double dx = 0) const {
        QQuickItem *c = carousel();
        // The carousel's centre in window coordinates, moved dx pixels to the right and rounded to
        // whole pixels.
        return c->mapToScene({c->width() / 2, c->height() / 2}).toPoint() + QPoint(qRound(dx), 0);
    }
    [[nodiscard]] QQuickItem *card(const QString &id) const {
        return scene.find(QLatin1String(Names::filterCardPrefix) + id);
    }
    [[nodiscard]] QQuickItem *chip(int slot) const {
        return scene.find(ObjectNames::numbered(ObjectNames::Capture::retakeChipPrefix, slot));
    }
    void tap(QQuickItem *item) const {
        // Presses and releases at the item's centre, mapped into the window.
        QTest::mouseClick(scene.window(), Qt::LeftButton, {},
                          item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
    }
    // A mouse drag of `dx` window pixels over `steps` moves `gapMs` apart, then three
    // one-pixel creeps over 300 ms, so the pointer is all but still when it lets go.
    void heldDrag(QPoint from, int dx, int steps, int gapMs) {
        // With dx = -67 and 20 steps, integer division places the moves at -3, -6, … -67. The
        // creeps then end at -70, and the release comes 1 ms after the last creep.
        QWindow *window = scene.window();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(window, from + QPoint(dx * i / steps, 0), gapMs);
        QPoint end = from + QPoint(dx, 0);
        for (int creep = 0; creep < 3; ++creep) {
            // Each creep goes one pixel further in the drag's own direction, so the pointer keeps
            // moving slightly without turning back.
            end += QPoint(dx < 0 ? -1 : 1, 0);
            QTest::mouseMove(window, end, 100);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, end, 1);
    }
    void fling(QPoint from, int dx) {
        // Five moves 4 ms apart, with the release 4 ms after the last, so the pointer is still
        // moving quickly when it lets go.
        QWindow *window = scene.window();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(window, from + QPoint(dx * i / 5, 0), 4);
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(dx, 0), 4);
    }
    void settleAndGrab(const QString &name) {
        // Waits 400 ms so any motion still running has ended before the screenshot is saved under
        // `name`.
        QTest::qWait(400);
        scene.grab(name);
    }
};

} // namespace

// The review screen driven through its window: the filter carousel, the mirror switch, the
// retake chips and "Sempurna".
class TestReviewView : public QObject {
    Q_OBJECT

private:
    // Made fresh in init and handed to QmlWarningGuard::finish in cleanup, so each test function
    // gets its own guard.
    std::unique_ptr<QmlWarningGuard> m_guard;

private Q_SLOTS:
    // Runs once, before any test function. If the fonts fail to load, the whole run stops at the
    // start.
    void initTestCase() { QVERIFY(KilapoFonts::load()); }
    void init() { m_guard = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_guard); }

    void placeholderUntilTheFrameIsRead() {
        Screen s;
        // show does not wait for loading, so the frame is still unread at this point.
        QVERIFY(s.show());
        QVERIFY(!s.f.model->hasFrame());
        QVERIFY(s.scene.isShown(QLatin1String(Names::framePlaceholder)));
        QVERIFY(!s.scene.isShown(QLatin1String(Names::frameDrawing)));
        // The border is shown in both states, so it frames the placeholder as well as the drawing.
        QVERIFY(s.scene.isShown(QLatin1String(Names::frameBorder)));
        s.scene.grab(QStringLiteral("customer-review-placeholder.png"));
        // QTRY_VERIFY polls until the frame has been read and its drawing replaces the
        // placeholder.
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::frameDrawing)));
        QVERIFY(!s.scene.isShown(QLatin1String(Names::framePlaceholder)));
        QCOMPARE(s.scene.find(QLatin1String(ObjectNames::DesignSystem::headline))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Lihat lagi fotomu"));
        QVERIFY(s.scene.isShown(QLatin1String(ObjectNames::DesignSystem::sessionTimer)));
        // The column drawn at 0.739 of 405 × 512, the panel at 318 × 481, 100 apart.
        QQuickItem *controls = s.scene.find(QLatin1String(Names::reviewControls));
        // 405 × 0.739 = 299.295 points wide, compared within 1e-6 because the product is not a
        // whole number.
        QVERIFY(std::abs(controls->width() - 405 * columnScale) < 1e-6);
        QQuickItem *panel = s.scene.find(QLatin1String(Names::framePanel));
        QCOMPARE(panel->size(), QSizeF(318, 481));
        // The panel's left edge sits exactly 100 points past the right edge of the control column.
        QVERIFY(std::abs(panel->x() - controls->x() - controls->width() - 100) < 1e-6);
    }

    // Each row holds a drag length in the carousel's points and the index the carousel must settle
    // on.
    void heldDragsSettleOnTheNearestFilter_data() {
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("expected");
        // In the carousel's own points, not window pixels: 90 / 219.5 = 0.41 stays, 120 / 219.5
        // = 0.55 moves on (as window pixels it would be 0.40 and stay).
        QTest::newRow("90 pt left stays on the first") << -90.0 << 0;
        QTest::newRow("120 pt left moves to the second") << -120.0 << 1;
        // On the first filter there is no card to the left, so a drag to the right can only spring
        // back to 0.
        QTest::newRow("right of the first springs back") << 200.0 << 0;
    }

    void heldDragsSettleOnTheNearestFilter() {
        QFETCH(double, points);
        QFETCH(int, expected);
        Screen s;
        QVERIFY(s.showLoaded());
        // Points become window pixels through columnScale. For example -120 × 0.739 = -88.68,
        // which rounds to -89 px, moved in 20 steps 20 ms apart.
        s.heldDrag(s.carouselCentre(), qRound(points * columnScale), 20, 20);
        // The carousel must come to rest on the expected card, and the model's selection must then
        // agree with it.
        QTRY_VERIFY(s.atRest(expected));
        QCOMPARE(s.f.model->selectedIndex(), expected);
    }

    void aFlingStopsOnTheLastFilter() {
        Screen s;
        QVERIFY(s.showLoaded());
        // 140 px in about 24 ms is fast enough to run past every card. The carousel has to stop on
        // the last one instead of overshooting.
        s.fling(s.carouselCentre(), -140);
        const int last = int(s.f.model->filters().size()) - 1;
        QTRY_COMPARE(s.f.model->selectedIndex(), last);
        QTRY_VERIFY(s.atRest(last));
        // The chosen filter reaches the session store as well as the model. "fade" is the last
        // filter.
        QCOMPARE(s.f.store.state()->filterId, QStringLiteral("fade"));
        // The screen reader's increment on the last filter leaves it there.
        QAccessibleInterface *carousel = QAccessible::queryAccessibleInterface(s.carousel());
        // The carousel must expose an accessible interface with actions, or the screen-reader
        // steps below cannot run.
        QVERIFY(carousel && carousel->actionInterface());
        carousel->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(s.f.model->selectedIndex(), last);
        // Decrease still works from the end, moving the selection back one card and the carousel
        // with it.
        carousel->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(s.f.model->selectedIndex(), last - 1);
        QTRY_VERIFY(s.atRest(last - 1));
    }

    void sideCardTapAndMirrorSwitch() {
        Screen s;
        QVERIFY(s.showLoaded());
        // Selecting from code moves the carousel too; atRest waits for that movement to finish.
        s.f.model->select(6);
        QTRY_VERIFY(s.atRest(6));
        // The card to the right of "Cool" is "Vintage"; the carousel shows its inner part.
        QQuickItem *vintage = s.card(QStringLiteral("vintage"));
        // Clicks at 15% of the card's width, inside the part of the side card that the carousel
        // shows.
        QTest::mouseClick(
            s.scene.window(), Qt::LeftButton, {},
            vintage->mapToScene({vintage->width() * 0.15, vintage->height() / 2}).toPoint());
        QCOMPARE(s.f.model->selectedIndex(), 7);
        QTRY_VERIFY(s.atRest(7));
        QCOMPARE(s.f.store.state()->filterId, QStringLiteral("vintage"));
        QQuickItem *preview = s.scene.find(QLatin1String(Names::framePreview));
        // Photos start mirrored. The preview receives one photo per slot, two here.
        QVERIFY(preview->property("mirrorsPhotos").toBool());
        QCOMPARE(preview->property("photos").toMap().size(), 2);
        // The "none" card, seven places from the centred card, holds no item at this point.
        QVERIFY(!s.card(QStringLiteral("none"))->property("item").value<QQuickItem *>());
        s.settleAndGrab(QStringLiteral("customer-review-vintage-mirrored.png"));

        // One click turns mirroring off in the model, the session store, the preview and the
        // switch's checked state together. The second click turns it back on.
        s.scene.click(QLatin1String(Names::mirrorSwitch));
        QVERIFY(!s.f.model->mirrored());
        QVERIFY(!s.f.store.state()->mirrored);
        QVERIFY(!preview->property("mirrorsPhotos").toBool());
        QVERIFY(!s.scene.find(QLatin1String(Names::mirrorSwitch))->property("checked").toBool());
        s.settleAndGrab(QStringLiteral("customer-review-vintage-unmirrored.png"));
        s.scene.click(QLatin1String(Names::mirrorSwitch));
        QVERIFY(s.f.model->mirrored());
    }

    void aChipSendsItsSlotBackToTheCamera() {
        Screen s;
        QVERIFY(s.showLoaded());
        // The chips appear only once the screen is loaded, so the test polls for chip 1 before
        // tapping it.
        QTRY_VERIFY(
            s.scene.isShown(ObjectNames::numbered(ObjectNames::Capture::retakeChipPrefix, 1)));
        // The path is taken before the tap, because the tap deletes the file.
        const QString photo = s.f.photoFile(1);
        s.tap(s.chip(1));
        // Tapping the chip takes the session back to capture, deletes only that slot's photo, and
        // keeps slot 0's.
        QVERIFY(s.f.isAt(SessionStep::capture));
        QVERIFY(!QFile::exists(photo));
        QVERIFY(QFile::exists(s.f.photoFile(0)));
    }

    void savingHidesTheChipsThenMovesOn() {
        Screen s;
        QVERIFY(s.showLoaded());
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::retakeChips)));
        {
            // While hold is in scope the save stays pending. This makes the saving state visible
            // to the checks and the screenshot.
            WriterHold hold(s.f.db.pool());
            s.scene.click(QLatin1String(Names::finishButton));
            QVERIFY(s.f.model->isSaving());
            QVERIFY(s.scene.find(QLatin1String(Names::finishButton))->property("loading").toBool());
            // The chips are hidden while the save runs, so no retake can start during the save.
            QTRY_VERIFY(!s.scene.find(QLatin1String(Names::retakeChips))->isVisible());
            s.settleAndGrab(QStringLiteral("customer-review-saving.png"));
            // A second press while saving does nothing.
            s.scene.click(QLatin1String(Names::finishButton));
        }
        // After the hold is released, the first save completes. The session's path holds result
        // only once, so the second press added no step.
        QTRY_VERIFY(s.f.isAt(SessionStep::result));
        QCOMPARE(s.f.store.path().count(SessionStep::result), 1);
    }

    void aRefusedSaveShowsTheLineAndKeepsTheChips() {
        Screen s;
        QVERIFY(s.showLoaded());
        // Session writes now fail, so the press on the finish button ends in a refused save.
        s.f.refuseSessionWrites();
        s.scene.click(QLatin1String(Names::finishButton));
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::saveError)));
        QCOMPARE(s.scene.find(QLatin1String(Names::saveError))->property("text").toString(),
                 QStringLiteral("Pilihanmu belum tersimpan. Coba lagi."));
        // After the refusal the chips come back and the session stays at review, so the customer
        // can retake or try again.
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::retakeChips)));
        QVERIFY(s.f.isAt(SessionStep::review));
        // Another filter keeps the line.
        s.f.model->select(2);
        QVERIFY(s.scene.isShown(QLatin1String(Names::saveError)));
        s.settleAndGrab(QStringLiteral("customer-review-save-failed.png"));
        // With writes allowed again, the same button saves. The line goes away only with that
        // success.
        s.f.allowSessionWrites();
        s.scene.click(QLatin1String(Names::finishButton));
        QTRY_VERIFY(s.f.isAt(SessionStep::result));
        QVERIFY(!s.scene.isShown(QLatin1String(Names::saveError)));
    }

    // The chips lie over the frame as drawn: on a frame of another shape than the panel each
    // still sits on its own slot.
    void chipsSitOnTheirSlotsWhateverTheFramesShape_data() {
        QTest::addColumn<QSize>("frameSize");
        // Rows: a square frame, a wide one and a tall one, each compared against the 318 × 481
        // panel.
        QTest::newRow("square") << QSize(1200, 1200);
        QTest::newRow("wide") << QSize(1800, 1200);
        QTest::newRow("tall") << QSize(1200, 1800);
    }

    void chipsSitOnTheirSlotsWhateverTheFramesShape() {
        QFETCH(QSize, frameSize);
        Screen s;
        // Three slots here, so the check covers more than the default two chips.
        QVERIFY(s.showLoaded(3, frameSize));
        QQuickItem *drawing = s.scene.find(QLatin1String(Names::frameDrawing));
        // The frame is scaled to fit the panel. For 1200 × 1800, min(318/1200, 481/1800) = 0.265
        // gives 318 × 477. For 1800 × 1200 the scale is 0.1767, giving 318 × 212.
        const double fit = std::min(318.0 / frameSize.width(), 481.0 / frameSize.height());
        QVERIFY(std::abs(drawing->width() - frameSize.width() * fit) < 1e-6);
        QVERIFY(std::abs(drawing->height() - frameSize.height() * fit) < 1e-6);
        // The drawing's rectangle in window coordinates. Slot geometry is given as fractions of
        // this rectangle.
        const QRectF drawn(drawing->mapToScene({0, 0}), drawing->size());
        for (int slot = 0; slot < 3; ++slot) {
            QTRY_VERIFY(s.chip(slot));
            // x, y, width and height are fractions of the frame. For example, x = 0.1 on a drawing
            // 318 wide starts 31.8 px in from the drawing's left edge.
            const QVariantMap geometry = s.f.model->frameSlots()[slot].toMap();
            const QRectF slotRect(
                drawn.x() + geometry[QStringLiteral("x")].toDouble() * drawn.width(),
                drawn.y() + geometry[QStringLiteral("y")].toDouble() * drawn.height(),
                geometry[QStringLiteral("width")].toDouble() * drawn.width(),
                geometry[QStringLiteral("height")].toDouble() * drawn.height());
            QQuickItem *chip = s.chip(slot);
            const QPointF centre = chip->mapToScene({chip->width() / 2, chip->height() / 2});
            // Only the chip's centre has to lie inside its slot, so a chip may overhang the slot's
            // edges.
            QVERIFY2(slotRect.contains(centre), qPrintable(QStringLiteral("slot %1").arg(slot)));
        }
        // Only the square row saves a screenshot. The other shapes are checked by geometry alone.
        if (frameSize.width() == frameSize.height())
            s.settleAndGrab(QStringLiteral("customer-review-square-frame.png"));
    }
};

// Runs each private slot in turn, each one between init and cleanup.
QTEST_MAIN(TestReviewView)
#include "tst_ReviewView.moc"
