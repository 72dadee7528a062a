// KILAPO_TEST_NEEDS_DISPLAY: the live feed is video and the camera frame is cut by a shader.
#include "Features/Capture/CaptureViewModel.h"
#include "Services/Camera/FrontCamera.h"
#include "support/CaptureFixture.h"
#include "support/QuickScene.h"

#include <QMediaDevices>
#include <QPainter>
#include <QQuickItem>
#include <QTest>

using namespace std::chrono_literals;
using Phase = CaptureViewModel::CameraPhase;
using Step = SessionStep;

namespace {

// The smallest document that shows the capture screen: it sets nothing on CaptureView itself, so
// each load hands the view model in as the initial property "model". That lets a test build its
// own model and still reuse this text.
const QByteArray screen = R"(
import QtQuick
import Kilapo.Features.Capture

CaptureView {}
)";

// A frame overlay in one colour with the slots left clear.
void writeOverlay(const QString &path, const std::vector<SlotGeometry> &slots) {
    // The overlay has the fixture's frame size, so slot rectangles computed from overlay.size()
    // land on the same pixels the frame uses.
    QImage overlay(CaptureFixture::frameWidth, CaptureFixture::frameHeight, QImage::Format_ARGB32);
    overlay.fill(QColor(0xff, 0xc8, 0x3d));
    QPainter painter(&overlay);
    // Clear mode makes each fillRect erase to fully transparent pixels. Under the default
    // source-over mode, painting Qt::transparent would leave the colour untouched and no hole
    // would appear.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // Each hole is grown by 6 pixels on every side, so the colour never overlaps a slot's edge.
    // For example, a slot spanning x 100 to 300 clears 94 to 306.
    for (const SlotGeometry &slot : slots)
        painter.fillRect(slot.rect(QSizeF(overlay.size())).adjusted(-6, -6, 6, 6), Qt::transparent);
    painter.end();
    // QImage::save does not create folders, so the overlay's folder under the storage root is made
    // first. A failed save stops the whole run through qFatal rather than failing one test.
    QDir().mkpath(QFileInfo(path).path());
    if (!overlay.save(path))
        qFatal("cannot write overlay");
}

// Members are destroyed in reverse order. The scene, and the view it holds, therefore goes before
// the fixture whose model the view was handed as a raw pointer.
struct Screen {
    CaptureFixture f;
    QuickScene scene;
    // Stays null until a load succeeds. withoutAFrameThePanelStaysEmpty loads the view itself and
    // stores the result here.
    QQuickItem *view = nullptr;

    // A session at capture with the three-slot frame and its overlay, the screen on show.
    bool show(std::vector<SlotGeometry> slots = CaptureFixture::threeSlots()) {
        // A name relative to the fixture's storage. The file is written at the absolute path
        // storage gives for it, while atCapture receives the relative name.
        const QString overlay = QStringLiteral("frames/overlay.png");
        writeOverlay(f.storage.filePath(overlay), slots);
        f.atCapture(slots, overlay);
        // The model is cast to QObject * so the variant carries a plain object pointer for the
        // view's model property.
        view = scene.load(screen, {{QStringLiteral("model"),
                                    QVariant::fromValue(static_cast<QObject *>(f.model.get()))}});
        // show only returns a bool, so the scene's error is logged here. Without it, a failing
        // QVERIFY(s.show()) would give no reason.
        if (!view)
            qWarning("%s", qPrintable(scene.errorString()));
        return view != nullptr;
    }

    // A missing item yields an empty string instead of a crash, so a wrong object name fails the
    // comparison with a readable message.
    [[nodiscard]] QString text(const QString &name) const {
        QQuickItem *item = scene.find(name);
        return item ? item->property("text").toString() : QString();
    }

    // A missing item yields an invalid QColor, which compares unequal to any real colour.
    [[nodiscard]] QColor colour(const QString &name) const {
        QQuickItem *item = scene.find(name);
        return item ? item->property("color").value<QColor>() : QColor();
    }

    // A missing item counts as disabled. A check that a button is not enabled therefore also
    // passes when the button is absent.
    [[nodiscard]] bool enabled(const QString &name) const {
        QQuickItem *item = scene.find(name);
        return item && item->isEnabled();
    }

    // The camera frame's content is one of these at a time.
    [[nodiscard]] QStringList cameraContent() const {
        // Names are collected in a fixed order. Tests compare the result with a one-element list,
        // so exactly one of the five may count as shown at once.
        QStringList shown;
        for (const char *name : {"startingText", "deniedMessage", "unavailableMessage",
                                 "flashMessage", "liveLayers"}) {
            QQuickItem *item = scene.find(QLatin1String(name));
            // An item counts only when it is visible and fully opaque. One still fading in or out
            // is left out, which is why callers wait with QTRY before comparing.
            if (!item || !item->isVisible() || item->opacity() < 1)
                continue;
            // The live layers can be visible while inactive, so their "active" property must also
            // be true before they count.
            if (QLatin1String(name) == QLatin1String("liveLayers") &&
                !item->property("active").toBool())
                continue;
            shown.append(QLatin1String(name));
        }
        return shown;
    }

    // Lets animations and the feed's first frame settle, then saves the window.
    void grab(const QString &fileName) {
        // A fixed wait, unlike QTRY, so every shot is taken after the same settling time whatever
        // state the screen is in.
        QTest::qWait(400);
        scene.grab(fileName);
    }

    // Every shot that runs through the clock until it ends.
    bool fill(int shots) {
        // Takes shots one after another and stops at the first that fails, returning false so the
        // caller's QVERIFY fails. fill(3) fills the three-slot frame.
        for (int k = 0; k < shots; ++k) {
            if (!f.takeShot())
                return false;
        }
        return true;
    }
};

} // namespace

class TestCaptureView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // holdStarts keeps the fake camera's start pending, so the phase stays at starting while the
    // screen is checked. releaseStarts at the end shows that the same screen then reaches ready.
    void startingShowsOnlyTheWaitingText() {
        Screen s;
        s.f.camera.holdStarts();
        QVERIFY(s.show());
        // Waiting for the first start request makes sure the view has asked for the camera before
        // its content is judged.
        QTRY_COMPARE(s.f.camera.starts(), 1);
        QCOMPARE(s.cameraContent(), QStringList{QStringLiteral("startingText")});
        QCOMPARE(s.text(QStringLiteral("startingText")), QStringLiteral("Menyiapkan kamera..."));
        QVERIFY(!s.enabled(QStringLiteral("shutterButton")));
        QVERIFY(!s.enabled(QStringLiteral("continueButton")));
        QCOMPARE(s.text(QStringLiteral("headline")), QStringLiteral("Siap, pose, cekrek!"));
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("framePreview")));
        s.grab(QStringLiteral("capture-starting.png"));
        s.f.camera.releaseStarts();
        QTRY_COMPARE(s.f.model->cameraPhase(), Phase::ready);
    }

    // One row where the system has a settings page to offer and one where it has none.
    void deniedOffersTheSettingsWhereThereAreSome_data() {
        QTest::addColumn<bool>("settingsExist");
        QTest::newRow("settings page") << true;
        QTest::newRow("no settings page") << false;
    }

    void deniedOffersTheSettingsWhereThereAreSome() {
        QFETCH(bool, settingsExist);
        Screen s;
        // Both the failure and the settings are set before show, because show puts the session at
        // capture and loads the view, which starts the camera.
        s.f.camera.setStartFailure(CameraError::denied);
        s.f.settings = FakeSystemSettings(settingsExist);
        QVERIFY(s.show());
        QTRY_COMPARE(s.f.model->cameraPhase(), Phase::denied);
        QCOMPARE(s.cameraContent(), QStringList{QStringLiteral("deniedMessage")});
        // The settings button is shown exactly when a settings page exists, never otherwise.
        QCOMPARE(s.scene.isShown(QStringLiteral("openSettingsButton")), settingsExist);
        QVERIFY(!s.enabled(QStringLiteral("shutterButton")));
        if (settingsExist) {
            QCOMPARE(s.text(QStringLiteral("openSettingsButton")),
                     QStringLiteral("Buka Pengaturan"));
            s.grab(QStringLiteral("capture-denied.png"));
            s.scene.click(QStringLiteral("openSettingsButton"));
            // The fake settings count how often they were opened, so one click must open them
            // exactly once.
            QCOMPARE(s.f.settings.opened(), 1);
        }
    }

    void unavailableRetries() {
        Screen s;
        s.f.camera.setStartFailure(CameraError::unavailable);
        QVERIFY(s.show());
        QTRY_COMPARE(s.f.model->cameraPhase(), Phase::unavailable);
        QCOMPARE(s.cameraContent(), QStringList{QStringLiteral("unavailableMessage")});
        QCOMPARE(s.text(QStringLiteral("retryButton")), QStringLiteral("Coba lagi"));
        s.grab(QStringLiteral("capture-unavailable.png"));

        // Clearing the failure with nullopt lets the second start succeed. The retry click must
        // therefore be the only source of starts()==2.
        s.f.camera.setStartFailure(std::nullopt);
        s.scene.click(QStringLiteral("retryButton"));
        QTRY_COMPARE(s.f.model->cameraPhase(), Phase::ready);
        QCOMPARE(s.f.camera.starts(), 2);
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("cameraFeed")));
    }

    void readyShowsTheFeedTheGuideAndTheCaption() {
        Screen s;
        QVERIFY(s.show());
        QTRY_COMPARE(s.f.model->cameraPhase(), Phase::ready);
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("cameraFeed")));
        QCOMPARE(s.cameraContent(), QStringList{QStringLiteral("liveLayers")});
        QCOMPARE(s.text(QStringLiteral("captionText")),
                 QStringLiteral("Posisi menentukan prestasi"));
        QVERIFY(s.enabled(QStringLiteral("shutterButton")));
        QVERIFY(!s.enabled(QStringLiteral("continueButton")));
        QVERIFY(!s.scene.isShown(QStringLiteral("retakeChips")));
        // The first slot is 960 × 450 pixels.
        QQuickItem *guide = s.scene.find(QStringLiteral("slotGuide"));
        QVERIFY(guide && guide->isVisible());
        // The guide's rectangle, in the feed's own coordinates, must equal what slotGuideFor gives
        // for the first slot's width-to-height ratio, 960 / 450.
        QCOMPARE(QRectF(guide->x(), guide->y(), guide->width(), guide->height()),
                 CaptureViewModel::slotGuideFor(960.0 / 450.0));
        // The camera sees the picture the feed is given.
        QVERIFY(s.f.camera.previewSink() != nullptr);
        s.grab(QStringLiteral("capture-ready.png"));
    }

    // Each row gives a slot's width-to-height ratio and the guide size expected for it inside the
    // 600 × 400 feed.
    void theGuideFollowsTheNextSlot_data() {
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("square") << 1.0 << QSizeF(446, 396);
        QTest::newRow("twice as wide") << 2.0 << QSizeF(596, 296);
    }

    void theGuideFollowsTheNextSlot() {
        QFETCH(double, aspect);
        QFETCH(QSizeF, size);
        Screen s;
        const double height = 0.3;
        // Slot sizes are fractions of the frame, so the width fraction comes from the wanted pixel
        // ratio. For a 1200 × 1800 frame and aspect 1, 1 × 0.3 × 1800 / 1200 = 0.45, giving a 540
        // × 540 pixel slot.
        const double width =
            aspect * height * CaptureFixture::frameHeight / CaptureFixture::frameWidth;
        // A single slot, centred horizontally by placing its left edge at (1 - width) / 2.
        QVERIFY(s.show({{(1 - width) / 2, 0.1, width, height, 0}}));
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("cameraFeed")));
        QQuickItem *guide = s.scene.find(QStringLiteral("slotGuide"));
        QVERIFY(guide && guide->isVisible());
        QCOMPARE(QSizeF(guide->width(), guide->height()), size);
        // Centred in the 600 × 400 feed.
        QCOMPARE(guide->x() + guide->width() / 2, 300.0);
        QCOMPARE(guide->y() + guide->height() / 2, 200.0);
        // The aspect is formatted as 1 or 2, so each row saves its own picture.
        s.grab(QStringLiteral("capture-guide-aspect-%1.png").arg(aspect));
    }

    void theCountdownTakesTheCaptionsPlace() {
        Screen s;
        QVERIFY(s.show());
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("cameraFeed")));
        s.scene.click(QStringLiteral("shutterButton"));
        // A tap starts the countdown at 5. Two one-second steps of the fixture's clock bring it to
        // 3.
        QCOMPARE(s.f.model->countdown(), std::optional(5));
        s.f.advance(1s);
        s.f.advance(1s);
        QCOMPARE(s.f.model->countdown(), std::optional(3));
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("countdown")));
        QTRY_VERIFY(!s.scene.find(QStringLiteral("captionPanel"))->isVisible());
        QCOMPARE(s.scene.find(QStringLiteral("countdown"))->property("value").toInt(), 3);
        QCOMPARE(s.scene.find(QStringLiteral("countdown"))->property("caption").toString(),
                 QStringLiteral("Lihat ke kamera"));
        // Not disabled, but deaf to taps; nothing else can be done meanwhile.
        QVERIFY(s.enabled(QStringLiteral("shutterButton")));
        // The shot task's address is kept, so a second tap can be shown to start no new task and
        // to leave the countdown at 3.
        const QObject *task = s.f.model->shotTask();
        s.scene.click(QStringLiteral("shutterButton"));
        QCOMPARE(s.f.model->shotTask(), task);
        QCOMPARE(s.f.model->countdown(), std::optional(3));
        QVERIFY(!s.enabled(QStringLiteral("continueButton")));
        QVERIFY(!s.scene.isShown(QStringLiteral("retakeChips")));
        s.grab(QStringLiteral("capture-countdown.png"));
    }

    void theFlashReplacesTheFeed() {
        Screen s;
        QVERIFY(s.show());
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("cameraFeed")));
        // Shooting through the model instead of the button reaches the flash without depending on
        // the button's state.
        s.f.model->shoot();
        s.f.runCountdown();
        QTRY_VERIFY_WITH_TIMEOUT(s.f.shotIsHolding(), 10000);
        QTRY_COMPARE(s.cameraContent(), QStringList{QStringLiteral("flashMessage")});
        // During the flash the feed item is gone from the scene altogether, not merely hidden, so
        // find returns null.
        QVERIFY(!s.scene.find(QStringLiteral("cameraFeed")));
        QCOMPARE(s.scene.find(QStringLiteral("cameraFrame"))->property("fill").value<QColor>(),
                 QColor(Qt::white));
        QCOMPARE(s.scene.find(QStringLiteral("flashMessage"))->property("title").toString(),
                 QStringLiteral("Momen tertangkap!"));
        QCOMPARE(s.scene.find(QStringLiteral("flashMessage"))->property("message").toString(),
                 QStringLiteral("Tahan sebentar, ya."));
        s.grab(QStringLiteral("capture-flash.png"));

        // After 900 ms on the fixture's clock the hold ends: the feed comes back and the first
        // photo is stored under slot 0.
        s.f.advance(900ms);
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("cameraFeed")));
        QTRY_VERIFY(!s.scene.find(QStringLiteral("flashMessage"))->isVisible());
        QCOMPARE(s.f.model->photos().keys(), QList<int>{0});
    }

    void aFullFrameOffersRetakesAndMovesOn() {
        Screen s;
        QVERIFY(s.show());
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("cameraFeed")));
        QVERIFY(s.fill(3));
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("retakeChips")));
        QCOMPARE(s.text(QStringLiteral("captionText")), QStringLiteral("Semua foto sudah diambil"));
        QVERIFY(!s.scene.find(QStringLiteral("slotGuide"))->isVisible());
        QVERIFY(!s.enabled(QStringLiteral("shutterButton")));
        QVERIFY(s.enabled(QStringLiteral("continueButton")));
        for (int slot = 0; slot < 3; ++slot)
            QVERIFY(s.scene.isShown(QStringLiteral("retakeChip%1").arg(slot)));
        s.grab(QStringLiteral("capture-full.png"));

        // A retake removes slot 1's photo from the model and deletes its file at once. Slots 0 and
        // 2 keep theirs.
        s.scene.click(QStringLiteral("retakeChip1"));
        QCOMPARE(s.f.model->photos().keys(), (QList<int>{0, 2}));
        QVERIFY(!QFile::exists(s.f.photoFile(1)));
        QTRY_VERIFY(!s.scene.find(QStringLiteral("retakeChips"))->isVisible());
        // One shot is enough to fill the frame again, since it goes into the one free slot.
        QVERIFY(s.fill(1));
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("retakeChips")));
        s.scene.click(QStringLiteral("continueButton"));
        QVERIFY(s.f.isAt(Step::review));
    }

    void afterTimeUpNothingMoves() {
        Screen s;
        // A one-slot frame, so a single shot fills it before the time runs out.
        QVERIFY(s.show({{0.25, 0.1, 0.5, 0.3, 0}}));
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("cameraFeed")));
        QVERIFY(s.fill(1));
        // Advancing by exactly the time left brings the session to its end. Even with a full
        // frame, retakes and both buttons are then withdrawn.
        s.f.advance(s.f.timeLeft());
        QVERIFY(s.f.store.isTimeUp());
        QTRY_VERIFY(!s.scene.find(QStringLiteral("retakeChips"))->isVisible());
        QVERIFY(!s.enabled(QStringLiteral("continueButton")));
        QVERIFY(!s.enabled(QStringLiteral("shutterButton")));
    }

    void aFailedShotSaysSo() {
        Screen s;
        QVERIFY(s.show());
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("cameraFeed")));
        // Only the next capture fails, so the retry later in this test succeeds with the same
        // camera.
        s.f.camera.failNextCapture();
        s.scene.click(QStringLiteral("shutterButton"));
        s.f.runCountdown();
        QTRY_VERIFY(s.f.model->captureFailed());
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("captionPanel")));
        QCOMPARE(s.text(QStringLiteral("captionText")),
                 QStringLiteral("Foto gagal diambil. Coba lagi."));
        // A failure recolours the caption as well as changing its text.
        QCOMPARE(s.colour(QStringLiteral("captionText")), QColor(0xaf, 0x00, 0x46));
        QVERIFY(s.enabled(QStringLiteral("shutterButton")));
        s.grab(QStringLiteral("capture-failed.png"));

        // The next shot clears it: the countdown comes, then the usual caption.
        s.scene.click(QStringLiteral("shutterButton"));
        // The failure mark clears on the tap itself, before the countdown has run.
        QVERIFY(!s.f.model->captureFailed());
        s.f.runCountdown();
        QTRY_VERIFY_WITH_TIMEOUT(s.f.shotIsHolding(), 10000);
        s.f.advance(900ms);
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("captionPanel")));
        QCOMPARE(s.text(QStringLiteral("captionText")),
                 QStringLiteral("Posisi menentukan prestasi"));
    }

    void withoutAFrameThePanelStaysEmpty() {
        Screen s;
        s.f.frame = s.f.addFrameWithSlots(CaptureFixture::threeSlots());
        s.f.walkTo(Step::capture);
        // The frame row is deleted after the session reaches capture. The model built next
        // therefore finds no frame, while one made earlier could have read it.
        s.f.db.exec(QStringLiteral("DELETE FROM frames"));
        // A new model replaces the fixture's, with the same store, frames, files, camera and
        // settings, so that it starts from the frame-less database.
        s.f.model = std::make_unique<CaptureViewModel>(&s.f.store, &s.f.frames, &s.f.files,
                                                       &s.f.camera, &s.f.settings);
        s.view =
            s.scene.load(screen, {{QStringLiteral("model"),
                                   QVariant::fromValue(static_cast<QObject *>(s.f.model.get()))}});
        QVERIFY2(s.view, qPrintable(s.scene.errorString()));
        QTRY_COMPARE(s.f.model->cameraPhase(), Phase::ready);
        QVERIFY(s.scene.isShown(QStringLiteral("emptyFrame")));
        QVERIFY(!s.scene.find(QStringLiteral("frameDrawing"))->isVisible());
        QVERIFY(!s.scene.find(QStringLiteral("slotGuide"))->isVisible());
        // With no frame there is no slot to fill, so neither shooting nor moving on is possible
        // even once the camera is ready.
        QVERIFY(!s.enabled(QStringLiteral("shutterButton")));
        QVERIFY(!s.enabled(QStringLiteral("continueButton")));
        s.grab(QStringLiteral("capture-no-frame.png"));
    }

    void theCameraRunsOnlyWhileTheScreenShows() {
        Screen s;
        QVERIFY(s.show());
        QTRY_VERIFY(s.f.camera.hasCaptureSession());
        s.f.model->shoot();
        s.f.advance(1s);
        s.f.advance(1s);
        // A later screen covers it while the countdown shows 3.
        s.view->setVisible(false);
        QVERIFY(!s.f.camera.hasCaptureSession());
        QCOMPARE(s.f.model->countdown(), std::nullopt);
        QVERIFY(s.f.store.state()->photos.isEmpty());
        // Showing the view again starts the camera anew, making two starts in all.
        s.view->setVisible(true);
        QTRY_VERIFY(s.f.camera.hasCaptureSession());
        QCOMPARE(s.f.camera.starts(), 2);
    }

    // The booth's own camera on a machine without one: the screen says it is disconnected.
    void theFrontCameraWithoutADeviceIsUnavailable() {
        // The real camera class is used here, so the test only means something on a machine with
        // no video input.
        if (!QMediaDevices::videoInputs().isEmpty())
            QSKIP("a camera is attached to this machine");
        CaptureFixture f;
        f.frame = f.addFrameWithSlots(CaptureFixture::threeSlots());
        f.walkTo(Step::capture);
        FrontCamera camera;
        CaptureViewModel model(&f.store, &f.frames, &f.files, &camera, &f.settings);
        QuickScene scene;
        QQuickItem *view = scene.load(
            screen,
            {{QStringLiteral("model"), QVariant::fromValue(static_cast<QObject *>(&model))}});
        QVERIFY2(view, qPrintable(scene.errorString()));
        // A longer wait than QTRY's default, as the real camera reports its state through the
        // device layer.
        QTRY_COMPARE_WITH_TIMEOUT(model.cameraPhase(), Phase::unavailable, 10000);
        QTRY_VERIFY(scene.isShown(QStringLiteral("unavailableMessage")));
        QVERIFY(!scene.find(QStringLiteral("shutterButton"))->isEnabled());
        QTRY_VERIFY(scene.isShown(QStringLiteral("framePreview")));
    }

    void theLayoutKeepsItsPoints() {
        Screen s;
        QVERIFY(s.show());
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("cameraFeed")));
        // Scene rectangle from the item's mapped top-left corner and its unscaled size. A missing
        // item gives an empty rectangle, which fails the comparisons below.
        const auto sceneRect = [&s](const QString &name) {
            QQuickItem *item = s.scene.find(name);
            return item ? QRectF(item->mapToScene(QPointF(0, 0)), item->size()) : QRectF();
        };
        const QRectF camera = sceneRect(QStringLiteral("cameraColumn"));
        const QRectF frames = sceneRect(QStringLiteral("frameColumn"));
        QCOMPARE(camera.size(), QSizeF(600, 502));
        QCOMPARE(camera.top(), 221.0);
        QCOMPARE(frames.left() - camera.right(), 171.0);
        QCOMPARE(frames.bottom(), camera.bottom());
        // The row is centred across the screen, on a whole point.
        QVERIFY(qAbs(camera.left() + (frames.right() - camera.left()) / 2 - 1366.0 / 2) <= 1);
        // The frame sits 51 below the column's top and is 600 × 400, so its bottom edge is at top
        // + 451. The shutter's centre sits on that edge, half over the frame.
        QCOMPARE(sceneRect(QStringLiteral("cameraFrame")),
                 QRectF(camera.left(), camera.top() + 51, 600, 400));
        const QRectF shutter = sceneRect(QStringLiteral("shutterButton"));
        QCOMPARE(shutter.size(), QSizeF(100, 100));
        QCOMPARE(shutter.center(), QPointF(camera.center().x(), camera.top() + 451));
        // The 114-square mascot starts 106 left of the shutter, so it overlaps the shutter by 8,
        // and rises 11 above it.
        QCOMPARE(sceneRect(QStringLiteral("captureMascot")),
                 QRectF(shutter.left() - 106, shutter.top() - 11, 114, 114));
        // QCOMPARE compares floating-point values fuzzily, so fractional sizes like these can be
        // checked exactly as written.
        QCOMPARE(sceneRect(QStringLiteral("framePanel")).size(), QSizeF(260.2, 390.3));
        const QRectF button = sceneRect(QStringLiteral("continueButton"));
        QCOMPARE(button.width(), 260.2);
        QCOMPARE(button.top() - sceneRect(QStringLiteral("framePanel")).bottom(), 12.0);
        // The 1200 × 1800 frame fills the panel's height.
        const QRectF drawing = sceneRect(QStringLiteral("frameDrawing"));
        QCOMPARE(drawing.height(), 390.3);
        // 390.3 × 2 / 3 = 260.2, the panel's width, so the drawing fills the panel in both
        // directions.
        QCOMPARE(drawing.width(), 390.3 * 2 / 3);
        const QRectF caption = sceneRect(QStringLiteral("captionPanel"));
        QCOMPARE(caption.top() - sceneRect(QStringLiteral("cameraFrame")).top(), 16.0);
    }

    void aRetakeChipSitsInItsSlotsCorner() {
        Screen s;
        QVERIFY(s.show());
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("cameraFeed")));
        QVERIFY(s.fill(3));
        QTRY_VERIFY(s.scene.isShown(QStringLiteral("retakeChips")));
        QQuickItem *drawing = s.scene.find(QStringLiteral("frameDrawing"));
        for (int slot = 0; slot < 3; ++slot) {
            QQuickItem *chip = s.scene.find(QStringLiteral("retakeChip%1").arg(slot));
            QVERIFY(chip);
            const SlotGeometry g = CaptureFixture::threeSlots()[size_t(slot)];
            const QRectF box = g.rect(drawing->size());
            // The hit area: 44 high, reaching 6 beyond the box's top and trailing edges.
            QCOMPARE(chip->height(), 44.0);
            // The chip's hit area ends 6 beyond the slot box's right edge and begins 6 above its
            // top. For example, a box with right edge 200 and top 50 needs the chip to end at 206
            // and start at y 44.
            QCOMPARE(chip->x() + chip->width(), box.right() + 6);
            QCOMPARE(chip->y(), box.top() - 6);
        }
        // A tap within 10 of the visible chip still counts.
        QQuickItem *chip = s.scene.find(QStringLiteral("retakeChip2"));
        // The point (2, 2) of the hit area lies in its margin, outside the visible chip. Tapping
        // there must still retake slot 2, leaving slots 0 and 1.
        const QPointF corner = chip->mapToScene(QPointF(2, 2));
        QTest::mouseClick(s.scene.window(), Qt::LeftButton, {}, corner.toPoint());
        QCOMPARE(s.f.model->photos().keys(), (QList<int>{0, 1}));
    }
};

// Builds the application and runs each private slot as a test, once per data row where a _data
// slot exists.
QTEST_MAIN(TestCaptureView)
#include "tst_CaptureView.moc"
