/*
 * Drives CaptureViewModel through a CaptureFixture that supplies a fake camera, a manual clock, a
 * session store, a frame database and storage folders, and checks what a photo-booth capture
 * screen does. Each test builds a fixture, places the session at the capture step with chosen slot
 * geometry, starts the model, then moves fake time with advance and triggers shots with shoot or
 * takeShot. The assertions read the model's properties, the store's session state, the camera's
 * counters and the files on disk. A shot, as these tests trace it, is a five-second countdown with
 * a clip started at three, then a still, a save on the global thread pool and a 900 ms flash. The
 * _data functions table the cases for the tests that share their name.
 */
#include "Features/Capture/CaptureViewModel.h"
#include "support/CaptureFixture.h"

#include <QFile>
#include <QImageReader>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using namespace std::chrono_literals;
using Phase = CaptureViewModel::CameraPhase;
using Step = SessionStep;

namespace {

// QImageReader reads only the header to learn the size, so a file missing or unreadable gives an
// invalid QSize and the comparisons that use it fail.
QSize imageSize(const QString &path) {
    return QImageReader(path).size();
}

// The single slot of a frame whose slots are all 600 × 600 pixels.
std::vector<SlotGeometry> squareSlots(int count) {
    // Each slot spans 0.5 of the frame width and 600 / frameHeight of its height, so on a
    // 1200-pixel-wide frame it is 600 × 600; slot i starts 0.35 of the height lower than slot i −
    // 1.
    std::vector<SlotGeometry> slots;
    for (int i = 0; i < count; ++i)
        slots.push_back({0.25, 0.05 + i * 0.35, 0.5, 600.0 / CaptureFixture::frameHeight, 0});
    return slots;
}

// What stands in the way of a shot.
enum class Refusal {
    // countingDown and saving are the two cases where a shot is already under way, so shootRefuses
    // expects that one shot to finish with exactly one photo.
    countingDown,
    saving,
    full,
    cameraStarting,
    cameraDenied,
    cameraUnavailable,
    noFrame,
    timeUp
};

} // namespace

// Every test owns its own fixture, so no state carries from one test to the next; the fake clock
// only moves when a test calls advance, which keeps countdown checks exact to the millisecond.
class TestCaptureViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Shots fill slots 0, 1 and 2 in order, each with a clip named for its slot, and the files
    // land in the session folder that the storage_folder column points to.
    void threeShotsFillTheSlotsInOrderWithTheirFiles() {
        CaptureFixture f;
        f.atCapture(CaptureFixture::threeSlots());
        f.start();
        QCOMPARE(f.model->cameraPhase(), Phase::ready);
        for (int slot = 0; slot < 3; ++slot) {
            QCOMPARE(f.model->photos().keys().size(), slot);
            QVERIFY2(f.takeShot(), qPrintable(QStringLiteral("shot %1").arg(slot + 1)));
            QCOMPARE(f.camera.clipStarts().last(), f.clipFile(slot));
        }
        QCOMPARE(f.model->photos().keys(), (QList<int>{0, 1, 2}));
        const SessionState state = *f.store.state();
        for (int slot = 0; slot < 3; ++slot) {
            // Files are numbered from 1 while slots are numbered from 0, so slot 0 is
            // raw-photo-1.jpg and live-photo-1.mp4.
            const int n = slot + 1;
            const QString folder = f.storage.filePath(QStringLiteral("sessions/") + f.sessionId());
            const QString photo = folder + QStringLiteral("/raw-photo-%1.jpg").arg(n);
            const QString clip = folder + QStringLiteral("/live-photo-%1.mp4").arg(n);
            QVERIFY2(QFile::exists(photo), qPrintable(photo));
            QVERIFY2(QFile::exists(clip), qPrintable(clip));
            QCOMPARE(state.photos.value(slot), photo);
            QCOMPARE(state.liveClips.value(slot), clip);
        }
        // The 600 × 300 slot keeps a picture twice as wide as it is high.
        const QSize middle = imageSize(state.photos.value(1));
        // Two pixels of slack let the crop round either way; a 600 × 300 slot should give width ≈
        // 2 × height.
        QVERIFY2(qAbs(middle.width() - 2 * middle.height()) <= 2,
                 qPrintable(QStringLiteral("%1 x %2").arg(middle.width()).arg(middle.height())));
        QCOMPARE(f.column(QStringLiteral("storage_folder")), f.sessionId());
        QVERIFY(f.model->isFull());
        QVERIFY(!f.model->canShoot());
        QVERIFY(f.model->canContinue());
        // With every slot filled there is no next slot, so no aspect is offered.
        QCOMPARE(f.model->nextSlotAspect(), std::nullopt);
    }

    void theThumbnailIsAtMostSixHundred() {
        CaptureFixture f;
        f.atCapture(squareSlots(1));
        f.start();
        QVERIFY(f.takeShot());
        // A 900 × 900 crop of the 1200 × 900 still, reduced.
        QCOMPARE(imageSize(f.photoFile(0)), QSize(900, 900));
        // The saved file keeps the whole 900 × 900 crop; only the in-memory thumbnail is scaled
        // down to 600 × 600.
        QCOMPARE(f.model->photos().value(0).size(), QSize(600, 600));
    }

    // The countdown is checked a millisecond before and at each whole second, so a tick that comes
    // early or late fails.
    void theCountdownRunsFiveToOneWithTheClipFromThree() {
        CaptureFixture f;
        f.atCapture(squareSlots(2));
        f.start();
        f.model->shoot();
        QCOMPARE(f.model->countdown(), std::optional(5));
        QVERIFY(f.model->isBusy());
        QVERIFY(!f.model->isSaving());
        // Trace: after 1 s the countdown shows 4 with no clip; after 2 s it shows 3 and the clip
        // has started; it stays at one clip through 2 and 1.
        const QList<std::optional<int>> after{4, 3, 2, 1};
        const QList<int> clipsAfter{0, 1, 1, 1};
        for (int k = 0; k < after.size(); ++k) {
            f.advance(999ms);
            // At 999 ms the previous number must still show; on the first pass that is the opening
            // 5.
            QCOMPARE(f.model->countdown(), k == 0 ? std::optional(5) : after[k - 1]);
            f.advance(1ms);
            QCOMPARE(f.model->countdown(), after[k]);
            QCOMPARE(f.camera.clipStarts().size(), clipsAfter[k]);
        }
        // No still is taken while the countdown runs; the capture only comes once it has ended.
        QCOMPARE(f.camera.captures(), 0);
        // The fifth second clears the countdown and the shot moves into saving.
        f.advance(1s);
        QCOMPARE(f.model->countdown(), std::nullopt);
        QVERIFY(f.model->isSaving());
        // The save runs on real threads, so this waits in real time, up to 10 s, for the fixture
        // to report the shot holding.
        QTRY_VERIFY_WITH_TIMEOUT(f.shotIsHolding(), 10000);
        QCOMPARE(f.camera.clipStarts(), QStringList{f.clipFile(0)});
        QCOMPARE(f.camera.captures(), 1);
        // The flash lasts exactly 900 ms of fake time: still on at 899 ms, off at 900 ms, and
        // saving ends with it.
        f.advance(899ms);
        QVERIFY(f.model->isFlashing());
        f.advance(1ms);
        QVERIFY(!f.model->isFlashing());
        QVERIFY(!f.model->isSaving());
        // The clip started during the countdown is the only one; finishing the shot starts no
        // other.
        QCOMPARE(f.camera.clipStarts().size(), 1);
    }

    // One row for each Refusal value; shootRefuses builds the matching situation before it taps.
    void shootRefuses_data() {
        QTest::addColumn<Refusal>("refusal");
        QTest::newRow("while the countdown runs") << Refusal::countingDown;
        QTest::newRow("while saving") << Refusal::saving;
        QTest::newRow("with every slot filled") << Refusal::full;
        QTest::newRow("camera starting") << Refusal::cameraStarting;
        QTest::newRow("camera denied") << Refusal::cameraDenied;
        QTest::newRow("camera unavailable") << Refusal::cameraUnavailable;
        QTest::newRow("no frame") << Refusal::noFrame;
        QTest::newRow("after time-up") << Refusal::timeUp;
    }

    // After setting up the case, a tap must leave the countdown, the shot task pointer and the
    // countdown signal untouched; then everything held is released and the totals are checked.
    void shootRefuses() {
        QFETCH(Refusal, refusal);
        CaptureFixture f;
        // For full a single slot is used, so one takeShot fills the frame.
        f.atCapture(squareSlots(refusal == Refusal::full ? 1 : 2));
        switch (refusal) {
        case Refusal::countingDown:
            f.start();
            f.model->shoot();
            // Two seconds in, the countdown shows 3 and the clip has begun.
            f.advance(2s);
            break;
        case Refusal::saving:
            f.start();
            // Holding captures keeps the still pending, so once the countdown ends the model stays
            // in saving.
            f.camera.holdCaptures();
            f.model->shoot();
            f.runCountdown();
            QVERIFY(f.model->isSaving());
            break;
        case Refusal::full:
            f.start();
            QVERIFY(f.takeShot());
            break;
        case Refusal::cameraStarting:
            // With starts held the camera stays in its starting phase; startShowing is used
            // instead of start so the test does not wait for the camera.
            f.camera.holdStarts();
            f.model->startShowing();
            QTRY_COMPARE(f.camera.starts(), 1);
            break;
        case Refusal::cameraDenied:
            f.camera.setStartFailure(CameraError::denied);
            f.start();
            break;
        case Refusal::cameraUnavailable:
            f.camera.setStartFailure(CameraError::unavailable);
            f.start();
            break;
        case Refusal::noFrame:
            // With no frame row the model has no frame, yet the camera still reaches ready, so the
            // refusal comes from the frame alone.
            f.db.exec(QStringLiteral("DELETE FROM frames"));
            f.start();
            QVERIFY(!f.model->hasFrame());
            QCOMPARE(f.model->cameraPhase(), Phase::ready);
            break;
        case Refusal::timeUp:
            f.start();
            // Advancing by the whole time left reaches the session deadline.
            f.advance(f.timeLeft());
            QVERIFY(f.store.isTimeUp());
            break;
        }
        // The state is captured before the tap so that the refused tap can be shown to change
        // nothing.
        const std::optional<int> countdownBefore = f.model->countdown();
        const QObject *taskBefore = f.model->shotTask();
        const int photosBefore = static_cast<int>(f.model->photos().size());
        QSignalSpy countdownSpy(f.model.get(), &CaptureViewModel::countdownChanged);

        QVERIFY(!f.model->canShoot());
        f.model->shoot();
        QCOMPARE(f.model->countdown(), countdownBefore);
        QCOMPARE(f.model->shotTask(), taskBefore);
        QCOMPARE(countdownSpy.count(), 0);

        // Whatever was running ends; nothing more is taken than it took.
        f.camera.releaseCaptures();
        f.camera.releaseStarts();
        f.runCountdown();
        // Waits in real time for a running save to reach its hold; the extra second then ends the
        // 900 ms flash.
        QTRY_VERIFY_WITH_TIMEOUT(!f.model->isBusy() || f.shotIsHolding(), 10000);
        f.advance(1s);
        QVERIFY(!f.model->isBusy());
        // Only a shot already running adds a photo; for full the one capture is the shot that
        // filled the slot.
        const bool oneShotRan = refusal == Refusal::countingDown || refusal == Refusal::saving;
        QCOMPARE(f.model->photos().size(), photosBefore + (oneShotRan ? 1 : 0));
        QCOMPARE(f.camera.captures(), refusal == Refusal::full || oneShotRan ? 1 : 0);
        // No case may write the second slot's photo.
        QVERIFY(!QFile::exists(f.photoFile(1)));
    }

    // A second shoot while the first is still counting must keep the same task and emit no new
    // countdown.
    void aSecondTapBeforeTheShotRunsStartsNothing() {
        CaptureFixture f;
        f.atCapture(squareSlots(2));
        f.start();
        QSignalSpy countdownSpy(f.model.get(), &CaptureViewModel::countdownChanged);
        f.model->shoot();
        const QObject *task = f.model->shotTask();
        QVERIFY(task);
        QVERIFY(f.model->isBusy());
        f.model->shoot();
        QCOMPARE(f.model->shotTask(), task);
        // The first tap emitted once, for 5; the second tap added nothing.
        QCOMPARE(countdownSpy.count(), 1);

        f.runCountdown();
        QTRY_VERIFY_WITH_TIMEOUT(f.shotIsHolding(), 10000);
        f.advance(900ms);
        QVERIFY(!f.model->isBusy());
        QCOMPARE(f.camera.captures(), 1);
        QCOMPARE(f.camera.clipStarts().size(), 1);
        QCOMPARE(f.model->photos().keys(), QList<int>{0});
        QCOMPARE(f.store.state()->photos.keys(), QList<int>{0});
        // Nothing is left waiting: only the session timer still sleeps.
        QCOMPARE(f.clock->pendingWakes(), 1);
        // 5, 4, 3, 2, 1 and none: one countdown.
        QCOMPARE(countdownSpy.count(), 6);
    }

    // Retaking the middle slot removes it from the model and the store and deletes its photo and
    // clip, while slots 0 and 2 keep theirs.
    void retakeForgetsTheSlotAndDeletesBothFiles() {
        CaptureFixture f;
        f.atCapture(CaptureFixture::threeSlots());
        f.start();
        for (int shot = 0; shot < 3; ++shot)
            QVERIFY(f.takeShot());
        f.model->retake(1);
        QCOMPARE(f.model->photos().keys(), (QList<int>{0, 2}));
        QCOMPARE(f.store.state()->photos.keys(), (QList<int>{0, 2}));
        QCOMPARE(f.store.state()->liveClips.keys(), (QList<int>{0, 2}));
        QVERIFY(!QFile::exists(f.photoFile(1)));
        QVERIFY(!QFile::exists(f.clipFile(1)));
        for (int kept : {0, 2}) {
            QVERIFY(QFile::exists(f.photoFile(kept)));
            QVERIFY(QFile::exists(f.clipFile(kept)));
        }
        QVERIFY(!f.model->isFull());
        QVERIFY(f.model->canShoot());
        // Slot 1 of threeSlots is 600 × 300, so the next aspect offered is 2.0.
        QCOMPARE(f.model->nextSlotAspect(), std::optional(2.0));

        QVERIFY(f.takeShot());
        // The new shot goes back into slot 1 and reuses its clip name.
        QCOMPARE(f.camera.clipStarts().last(), f.clipFile(1));
        QVERIFY(QFile::exists(f.photoFile(1)));
        QVERIFY(f.model->isFull());
    }

    // Each row names a case where retake(0) must change nothing.
    void retakeRefuses_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("with a slot still empty") << QStringLiteral("not full");
        QTest::newRow("while the last shot holds") << QStringLiteral("busy");
        QTest::newRow("after time-up") << QStringLiteral("time up");
    }

    void retakeRefuses() {
        QFETCH(QString, when);
        CaptureFixture f;
        // For not full two slots are used, so one shot leaves a slot empty; the other cases use
        // one slot, which the shot fills.
        f.atCapture(squareSlots(when == QLatin1String("not full") ? 2 : 1));
        f.start();
        if (when == QLatin1String("busy")) {
            // The shot fills the only slot but is still holding its flash, so the frame is full
            // yet busy.
            f.model->shoot();
            f.runCountdown();
            QTRY_VERIFY_WITH_TIMEOUT(f.shotIsHolding(), 10000);
            QVERIFY(f.model->isFull());
        } else {
            QVERIFY(f.takeShot());
        }
        if (when == QLatin1String("time up"))
            f.advance(f.timeLeft());
        // The store's photo map is copied before the retake so it can be compared after the
        // refused call.
        const QMap<int, QString> held = f.store.state()->photos;

        // A refused retake keeps the thumbnail, the store entry and both files.
        f.model->retake(0);
        QCOMPARE(f.model->photos().keys(), QList<int>{0});
        QCOMPARE(f.store.state()->photos, held);
        QVERIFY(QFile::exists(f.photoFile(0)));
        QVERIFY(QFile::exists(f.clipFile(0)));
    }

    // shownAtTimeUp is the number on screen when time runs out; screenStops says whether the
    // screen then calls stop or only the time-up flag acts.
    void timeUpEndsACountingShot_data() {
        QTest::addColumn<int>("shownAtTimeUp");
        QTest::addColumn<bool>("screenStops");
        QTest::newRow("at 2, screen leaves") << 2 << true;
        QTest::newRow("at 4, screen leaves") << 4 << true;
        QTest::newRow("at 2, flag alone") << 2 << false;
    }

    void timeUpEndsACountingShot() {
        QFETCH(int, shownAtTimeUp);
        QFETCH(bool, screenStops);
        CaptureFixture f;
        f.atCapture(squareSlots(2));
        f.start();
        // Time runs out half a second after the countdown shows the number.
        const int secondsToNumber = 5 - shownAtTimeUp;
        f.advance(f.timeLeft() - std::chrono::milliseconds(secondsToNumber * 1000 + 500));
        f.model->shoot();
        for (int k = 0; k < secondsToNumber; ++k)
            f.advance(1s);
        QCOMPARE(f.model->countdown(), std::optional(shownAtTimeUp));
        // The clip only starts once 3 has shown, so at 4 no clip exists yet.
        QCOMPARE(f.camera.clipStarts().size(), shownAtTimeUp <= 3 ? 1 : 0);

        f.advance(500ms);
        QVERIFY(f.store.isTimeUp());
        // The store moved the session on from capture (review then finishes by itself).
        QVERIFY(f.store.path().contains(Step::review));
        if (screenStops) {
            // Stopping ends the countdown, closes the camera session and drops the shot task at
            // once.
            f.model->stop();
            QCOMPARE(f.model->countdown(), std::nullopt);
            QVERIFY(!f.camera.hasCaptureSession());
            QCOMPARE(f.model->shotTask(), nullptr);
        } else {
            // Without stop the number stays until the next tick, 500 ms later, which clears it
            // instead of counting on.
            QCOMPARE(f.model->countdown(), std::optional(shownAtTimeUp));
            f.advance(500ms);
            QCOMPARE(f.model->countdown(), std::nullopt);
        }
        QVERIFY(!f.model->isBusy());
        // Cancel is counted even when no clip had started, hence at least one rather than exactly
        // one.
        QVERIFY(f.camera.clipCancels() >= 1);
        // The clip was dropped: there is nothing left to finish.
        QCOMPARE(await(f.camera.finishClip()), std::nullopt);
        // Running out what would have been the countdown, plus 100 ms of real time for queued
        // work, must still take no still and write no file.
        f.runCountdown();
        QTest::qWait(100);
        QCOMPARE(f.camera.captures(), 0);
        QVERIFY(!QFile::exists(f.clipFile(0)));
        QVERIFY(!QFile::exists(f.photoFile(0)));
        QVERIFY(f.model->photos().isEmpty());
        QVERIFY(f.store.state()->photos.isEmpty());
        // No wake is left on the clock, not even the session timer, since time is up.
        QCOMPARE(f.clock->pendingWakes(), 0);
    }

    // The deadline at each moment of the second shot of two: the result step arrives with
    // exactly the photos taken, which its render job is built from. A shot past its
    // countdown is waited for, a few seconds at most; one still counting is cancelled.
    void theResultGetsEveryPhotoTakenBeforeTheDeadline_data() {
        // moment picks when the deadline falls during the second shot; photos is the slot list the
        // result step must see.
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QList<int>>("photos");
        QTest::newRow("during the countdown") << "countdown" << QList<int>{0};
        QTest::newRow("the still on its way") << "still" << QList<int>{0, 1};
        QTest::newRow("during the clip and the save") << "save" << QList<int>{0, 1};
        QTest::newRow("a camera that never answers") << "silent camera" << QList<int>{0};
    }

    void theResultGetsEveryPhotoTakenBeforeTheDeadline() {
        QFETCH(QString, moment);
        QFETCH(QList<int>, photos);
        CaptureFixture f;
        f.atCapture(squareSlots(2));
        f.start();
        // The first shot fills slot 0 before any deadline case begins.
        QVERIFY(f.takeShot());
        std::optional<QList<int>> atResult;
        // Records the store's photo keys the first time the path reaches the result step, which is
        // what the render job is built from.
        QObject::connect(&f.store, &SessionFlowStore::pathChanged, &f.store, [&] {
            if (f.isAt(Step::result) && !atResult)
                atResult = f.store.state()->photos.keys();
        });
        // The save's pool is kept busy from the moment the still has come.
        const auto gate = std::make_shared<QSemaphore>();
        // One blocking task per pool thread fills the whole global pool, so any save queued after
        // them cannot run until the gate opens.
        const int blockers = QThreadPool::globalInstance()->maxThreadCount();
        const auto blockPool = [gate, blockers] {
            for (int i = 0; i < blockers; ++i)
                QThreadPool::globalInstance()->start([gate] { gate->acquire(); });
        };
        // The scope guard opens the gate on every exit, including a failed check, so pool threads
        // never stay blocked past the test.
        const auto unblockPool = qScopeGuard([&] { gate->release(blockers); });
        if (moment == QLatin1String("save")) {
            // The flash marks the still's arrival, so in the save case the pool is blocked from
            // that moment on.
            QObject::connect(f.model.get(), &CaptureViewModel::isFlashingChanged, &f.store, [&] {
                if (f.model->isFlashing())
                    blockPool();
            });
        }

        if (moment == QLatin1String("countdown")) {
            // Time runs out while the countdown shows 2.
            f.advance(f.timeLeft() - 3500ms);
            f.model->shoot();
            for (int k = 0; k < 3; ++k)
                f.advance(1s);
            QCOMPARE(f.model->countdown(), std::optional(2));
            f.advance(500ms);
            QVERIFY(f.store.isTimeUp());
            // Nothing to wait for: on to review at once, as before.
            QVERIFY(f.store.path().contains(Step::review));
        } else {
            // For still and silent camera the capture is held so the shot waits for a still that
            // has not come.
            if (moment != QLatin1String("save"))
                f.camera.holdCaptures();
            // Starting 5.5 s before the deadline, the 5 s countdown ends 500 ms early, so time
            // runs out with the shot past its countdown.
            f.advance(f.timeLeft() - 5500ms);
            f.model->shoot();
            f.runCountdown();
            QVERIFY(f.model->isSaving());
            if (moment == QLatin1String("save"))
                QTRY_VERIFY(f.model->isFlashing());
            f.advance(500ms);
            QVERIFY(f.store.isTimeUp());
            // The shot past its countdown is waited for.
            QVERIFY(f.isAt(Step::capture));
            // Up to one millisecond short of shotWaitLimit the session stays at capture, waiting
            // for the shot.
            f.advance(SessionFlowStore::shotWaitLimit - 1ms);
            QVERIFY(f.isAt(Step::capture));
            // still releases the capture, save opens the pool, and silent camera lets the wait
            // limit pass so the store moves on without photo 1.
            if (moment == QLatin1String("still"))
                f.camera.releaseCaptures();
            else if (moment == QLatin1String("save"))
                gate->release(blockers);
            else
                f.advance(1ms);
        }
        QTRY_VERIFY_WITH_TIMEOUT(atResult.has_value(), 10000);
        QCOMPARE(*atResult, photos);
        QCOMPARE(f.store.state()->photos.keys(), photos);
        // Slot 1's photo file exists exactly when slot 1 is among the photos the result received.
        QCOMPARE(QFile::exists(f.photoFile(1)), photos.contains(1));
        if (moment == QLatin1String("save")) {
            // The clip was finished before the screen went: it is kept with the photo.
            QVERIFY(f.store.state()->liveClips.contains(1));
        }
        // Stops the model and releases any held capture so nothing from the fake camera is left
        // pending.
        f.model->stop();
        f.camera.releaseCaptures();
    }

    // A still that fails ends the shot with no photo, no clip and no store entry, and leaves the
    // model ready to shoot again.
    void aFailedStillLeavesNoFiles() {
        CaptureFixture f;
        f.atCapture(squareSlots(2));
        f.start();
        f.camera.failNextCapture();
        f.model->shoot();
        f.runCountdown();
        QTRY_VERIFY(f.model->captureFailed());
        QVERIFY(!f.model->isSaving());
        QVERIFY(!f.model->isFlashing());
        QVERIFY(!f.model->isBusy());
        QVERIFY(!QFile::exists(f.photoFile(0)));
        QVERIFY(!QFile::exists(f.clipFile(0)));
        // The clip started during the countdown was dropped, so finishing it yields nothing.
        QCOMPARE(await(f.camera.finishClip()), std::nullopt);
        QVERIFY(f.model->photos().isEmpty());
        QVERIFY(f.store.state()->photos.isEmpty());
        QVERIFY(f.model->canShoot());

        // The next tap clears the failure flag and starts a fresh countdown at 5.
        f.model->shoot();
        QVERIFY(!f.model->captureFailed());
        QCOMPARE(f.model->countdown(), std::optional(5));
    }

    void aFailedSaveRecordsNothing() {
        CaptureFixture f;
        f.atCapture(squareSlots(1));
        f.start();
        // A file where the session folder belongs: neither photo nor clip can be written.
        const QString folder = f.files.sessionFolder(f.sessionId());
        // Only the parent is created; the session folder itself must not exist as a directory.
        QDir().mkpath(QFileInfo(folder).path());
        // An empty file at the folder's path makes creating the folder fail, so both writes fail.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        f.model->shoot();
        f.runCountdown();
        // The save runs on the pool, so the failure is awaited in real time.
        QTRY_VERIFY_WITH_TIMEOUT(f.model->captureFailed(), 10000);
        QVERIFY(!f.model->isBusy());
        QVERIFY(f.model->photos().isEmpty());
        QVERIFY(f.store.state()->photos.isEmpty());
    }

    // A slot with zero height has no aspect, so there is no guide and shoot starts neither a
    // countdown nor a task.
    void aZeroHeightFirstSlotBlocksShooting() {
        CaptureFixture f;
        std::vector<SlotGeometry> slots = squareSlots(2);
        slots[0].height = 0;
        f.atCapture(slots);
        f.start();
        QCOMPARE(f.model->nextSlotAspect(), std::nullopt);
        QVERIFY(f.model->slotGuide().isEmpty());
        f.model->shoot();
        QCOMPARE(f.model->countdown(), std::nullopt);
        QCOMPARE(f.model->shotTask(), nullptr);
        f.runCountdown();
        QCOMPARE(f.camera.captures(), 0);
    }

    // Coming back from review to retake slot 1 reloads the kept slots without decoding slot 0's
    // thumbnail again.
    void returningFromReviewDropsTheRetakenThumbnail() {
        CaptureFixture f;
        f.atCapture(CaptureFixture::threeSlots());
        f.start();
        for (int shot = 0; shot < 3; ++shot)
            QVERIFY(f.takeShot());
        // cacheKey identifies the QImage's data, so an equal key later shows the same image was
        // kept rather than loaded anew.
        const qint64 firstThumbnail = f.model->photos().value(0).cacheKey();
        f.model->finish();
        QVERIFY(f.isAt(Step::review));
        f.model->stop();
        QVERIFY(!f.camera.hasCaptureSession());

        // Retaking slot 1 from review returns to capture with that slot cleared.
        f.store.retakeFromReview(1);
        QVERIFY(f.isAt(Step::capture));
        QSignalSpy phases(f.model.get(), &CaptureViewModel::cameraPhaseChanged);
        f.start();
        QCOMPARE(f.model->photos().keys(), (QList<int>{0, 2}));
        QCOMPARE(f.model->photos().value(0).cacheKey(), firstThumbnail);
        QCOMPARE(f.model->cameraPhase(), Phase::ready);
        QCOMPARE(phases.count(), 2); // starting, then ready
        // The camera is started again after stop, for two starts in all.
        QCOMPARE(f.camera.starts(), 2);
        QCOMPARE(f.model->nextSlotAspect(), std::optional(2.0));
    }

    void startLoadsThumbnailsAndOverlay_data() {
        QTest::addColumn<bool>("withOverlay");
        QTest::newRow("with overlay") << true;
        QTest::newRow("without overlay") << false;
    }

    // Start loads thumbnails for photos already in the session, skips a slot whose file is gone,
    // and loads the overlay only when the frame has one.
    void startLoadsThumbnailsAndOverlay() {
        QFETCH(bool, withOverlay);
        CaptureFixture f;
        const QString overlayPath = QStringLiteral("frames/overlay.png");
        if (withOverlay) {
            // A transparent 2000 × 1000 overlay is expected back at 800 × 400.
            QImage overlay(2000, 1000, QImage::Format_ARGB32);
            overlay.fill(Qt::transparent);
            QDir(f.storage.path()).mkpath(QStringLiteral("frames"));
            QVERIFY(overlay.save(f.storage.filePath(overlayPath)));
        }
        f.atCapture(CaptureFixture::threeSlots(),
                    withOverlay ? std::optional(overlayPath) : std::nullopt);
        // Photos taken earlier in the session: slot 1's file is gone.
        CaptureFixture::writeJpeg(f.photoFile(0), {800, 600}, Qt::red);
        CaptureFixture::writeJpeg(f.photoFile(2), {1000, 1000}, Qt::blue);
        await(f.store.setPhoto(f.photoFile(0), std::nullopt, 0));
        // Slot 1's path is recorded but its file was never written.
        await(f.store.setPhoto(f.photoFile(1), std::nullopt, 1));
        await(f.store.setPhoto(f.photoFile(2), std::nullopt, 2));

        f.start();
        QVERIFY(f.model->hasFrame());
        QCOMPARE(f.model->frameSize(), QSizeF(1200, 1800));
        QCOMPARE(f.model->frameSlots().size(), 3);
        QCOMPARE(f.model->photos().keys(), (QList<int>{0, 2}));
        // 800 × 600 becomes 200 × 150 and 1000 × 1000 becomes 250 × 250.
        QCOMPARE(f.model->photos().value(0).size(), QSize(200, 150));
        QCOMPARE(f.model->photos().value(2).size(), QSize(250, 250));
        if (withOverlay)
            QCOMPARE(f.model->overlay().size(), QSize(800, 400));
        else
            QVERIFY(f.model->overlay().isNull());
        // The unreadable slot is the next one to shoot.
        QCOMPARE(f.model->nextSlotAspect(), std::optional(2.0));
    }

    // Each start outcome maps to a phase; captureFailed, not a start error by name, still maps to
    // unavailable.
    void startCameraSetsThePhase_data() {
        QTest::addColumn<std::optional<CameraError>>("failure");
        QTest::addColumn<Phase>("phase");
        QTest::newRow("runs") << std::optional<CameraError>() << Phase::ready;
        QTest::newRow("refused") << std::optional(CameraError::denied) << Phase::denied;
        QTest::newRow("no camera") << std::optional(CameraError::unavailable) << Phase::unavailable;
        QTest::newRow("other failure")
            << std::optional(CameraError::captureFailed) << Phase::unavailable;
    }

    void startCameraSetsThePhase() {
        QFETCH(std::optional<CameraError>, failure);
        QFETCH(Phase, phase);
        CaptureFixture f;
        f.atCapture(squareSlots(1));
        // The runs row passes nullopt, so the start succeeds.
        f.camera.setStartFailure(failure);
        f.camera.holdStarts();
        f.model->startShowing();
        QTRY_COMPARE(f.camera.starts(), 1);
        QCOMPARE(f.model->cameraPhase(), Phase::starting);
        f.camera.releaseStarts();
        QTRY_COMPARE(f.model->cameraPhase(), phase);

        // The retry goes through starting again.
        f.camera.setStartFailure(std::nullopt);
        QSignalSpy phases(f.model.get(), &CaptureViewModel::cameraPhaseChanged);
        await(f.model->startCamera());
        QCOMPARE(f.model->cameraPhase(), Phase::ready);
        QCOMPARE(phases.count(), 2); // starting, then ready
    }

    // stop with no shot under way closes the camera session, keeps the phase at ready, and a later
    // start opens it again.
    void stopWithNoShotOnlyStopsTheCamera() {
        CaptureFixture f;
        f.atCapture(squareSlots(1));
        f.start();
        QVERIFY(f.camera.hasCaptureSession());
        f.model->stop();
        QVERIFY(!f.camera.hasCaptureSession());
        QCOMPARE(f.model->cameraPhase(), Phase::ready);
        QCOMPARE(f.camera.stops(), 1);
        f.start();
        QVERIFY(f.camera.hasCaptureSession());
    }

    // The screen went while the frame was still loading: the camera must not come on for a
    // screen that is no longer shown.
    void aStopWhileStartingLeavesTheCameraOff() {
        CaptureFixture f;
        f.atCapture(squareSlots(1));
        // start returns an awaitable that is only awaited after stop, so stop lands while the
        // frame is still loading.
        auto starting = f.model->start();
        f.model->stop();
        await(std::move(starting));
        QCOMPARE(f.camera.starts(), 0);
        QVERIFY(!f.camera.hasCaptureSession());
        // The frame still loads; only the camera stays off.
        QVERIFY(f.model->hasFrame());
    }

    // movesOn says whether finish pushes review onto the path.
    void finishMovesOnOnlyWhenItCan_data() {
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("movesOn");
        QTest::newRow("every slot filled") << QStringLiteral("full") << true;
        QTest::newRow("a slot empty") << QStringLiteral("not full") << false;
        QTest::newRow("while the last shot holds") << QStringLiteral("busy") << false;
        QTest::newRow("after time-up") << QStringLiteral("time up") << false;
    }

    void finishMovesOnOnlyWhenItCan() {
        QFETCH(QString, when);
        QFETCH(bool, movesOn);
        CaptureFixture f;
        // For not full two slots are used, so one shot leaves a slot empty.
        f.atCapture(squareSlots(when == QLatin1String("not full") ? 2 : 1));
        f.start();
        if (when == QLatin1String("busy")) {
            f.model->shoot();
            f.runCountdown();
            QTRY_VERIFY_WITH_TIMEOUT(f.shotIsHolding(), 10000);
        } else {
            QVERIFY(f.takeShot());
        }
        if (when == QLatin1String("time up")) {
            f.advance(f.timeLeft());
            // The store itself moved on to review; capture is no longer on top.
            f.store.setPath(
                {Step::userInfo, Step::duration, Step::payment, Step::frame, Step::capture});
        }
        const QList<Step> before = f.store.path();
        QCOMPARE(f.model->canContinue(), movesOn);
        f.model->finish();
        if (movesOn) {
            // Moving on pushes exactly one step, review.
            QCOMPARE(f.store.path().size(), before.size() + 1);
            QVERIFY(f.isAt(Step::review));
        } else {
            QCOMPARE(f.store.path(), before);
        }
    }

    // The deadline and mirroring are read from the session state, and a change there emits
    // derivedChanged.
    void deadlineAndMirroringComeFromTheSession() {
        CaptureFixture f;
        f.atCapture(squareSlots(1));
        QVERIFY(f.model->deadlineValue().toDateTime().isValid());
        QVERIFY(f.model->mirrorsPhotos());
        QSignalSpy derived(f.model.get(), &CaptureViewModel::derivedChanged);
        f.store.updateState([](SessionState &state) { state.mirrored = false; });
        QVERIFY(!f.model->mirrorsPhotos());
        QVERIFY(derived.count() >= 1);
        // After reset the deadline is gone and mirroring is back on.
        f.store.reset();
        QVERIFY(f.model->mirrorsPhotos());
        QVERIFY(!f.model->deadlineValue().isValid());
    }

    // Each row pairs an aspect with the exact guide rectangle expected for it.
    void slotGuide_data() {
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QRectF>("guide");
        QTest::newRow("square") << 1.0 << QRectF(77, 2, 446, 396);
        QTest::newRow("twice as wide") << 2.0 << QRectF(2, 52, 596, 296);
        QTest::newRow("the camera's own") << 4.0 / 3.0 << QRectF(2, 2, 596, 396);
        QTest::newRow("tall") << 0.5 << QRectF(189, 2, 222, 396);
    }

    void slotGuide() {
        QFETCH(double, aspect);
        QFETCH(QRectF, guide);
        // slotGuideFor is static, so the guide depends only on the aspect passed in.
        QCOMPARE(CaptureViewModel::slotGuideFor(aspect), guide);
    }

    void openSettingsGoesToTheMachinesSettings() {
        CaptureFixture f;
        f.atCapture(squareSlots(1));
        QVERIFY(f.model->canOpenSettings());
        f.model->openSettings();
        QCOMPARE(f.settings.opened(), 1);

        // Built without a settings object, the model cannot open settings and the call does
        // nothing, so the count stays at one.
        CaptureViewModel without(&f.store, &f.frames, &f.files, &f.camera);
        QVERIFY(!without.canOpenSettings());
        without.openSettings();
        QCOMPARE(f.settings.opened(), 1);
    }

    // A view model that goes while its shot counts down leaves no task behind.
    void destroyingTheModelMidShotEndsTheShot() {
        // The clip starts within two seconds, so destroying the model must cancel it.
        CaptureFixture f;
        f.atCapture(squareSlots(1));
        f.start();
        f.model->shoot();
        f.advance(1s);
        f.advance(1s);
        QCOMPARE(f.camera.clipStarts().size(), 1);
        f.model.reset();
        // Only the session timer is left waiting; the countdown's wake went with the model.
        QCOMPARE(f.clock->pendingWakes(), 1);
        QVERIFY(f.camera.clipCancels() >= 1);
        QCOMPARE(await(f.camera.finishClip()), std::nullopt);
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TestCaptureViewModel)
#include "tst_CaptureViewModel.moc"
