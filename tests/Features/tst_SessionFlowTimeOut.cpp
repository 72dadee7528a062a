#include "Features/SessionFlow/SessionFlowStore.h"
#include "support/SessionFlowFixture.h"

#include <QSignalSpy>
#include <QTest>

using Step = SessionStep;
using namespace std::chrono_literals;

namespace {

// Moves the clock past the session's deadline (the package runs 300 seconds).
void runOutOfTime(SessionFlowFixture &f) {
    f.clock->advance(300s);
}

} // namespace

class TestSessionFlowTimeOut : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theTimerFiresAtTheDeadlineAndNotBefore() {
        SessionFlowFixture f;
        f.walkTo(Step::frame);
        QSignalSpy timeUpSpy(&f.store, &SessionFlowStore::isTimeUpChanged);
        f.clock->advance(299s);
        QCoreApplication::processEvents();
        QCOMPARE(f.store.isTimeUp(), false);
        f.clock->advance(1s);
        QCOMPARE(f.store.isTimeUp(), true);
        QCOMPARE(timeUpSpy.count(), 1);
    }

    // A package whose time is already over when the payment completes times out at once:
    // at frame only the flag is set, and a frame can no longer be chosen.
    void aDeadlineAlreadyPastFiresAtOnce_data() {
        QTest::addColumn<qint64>("durationSeconds");
        QTest::newRow("no time") << qint64(0);
        QTest::newRow("time already over") << qint64(-60);
    }

    void aDeadlineAlreadyPastFiresAtOnce() {
        QFETCH(qint64, durationSeconds);
        SessionFlowFixture f;
        f.package.durationSeconds = durationSeconds;
        f.walkTo(Step::frame);
        QTRY_COMPARE(f.store.isTimeUp(), true);
        QVERIFY(f.isAt(Step::frame));
        QVERIFY(await(f.store.selectFrame(f.frame, QStringLiteral("Ceria"))).has_value());
        QVERIFY(f.isAt(Step::frame));
        QCOMPARE(f.store.state()->frameId, std::nullopt);
        QCOMPARE(f.column(QStringLiteral("frame_id")), QString());
    }

    // Nobody may be left at the booth to tap "Sempurna": once time-up has moved the session
    // on to review, review finishes by itself with the choice the state holds (the default,
    // or one made on review before a retake).
    void timeUpAtCaptureFinishesReviewWithTheStatesChoice_data() {
        QTest::addColumn<bool>("afterRetake");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("mirrored");
        QTest::newRow("first round of shots") << false << "none"
                                              << "1";
        QTest::newRow("a retake after choosing on review") << true << "sepia"
                                                           << "0";
    }

    void timeUpAtCaptureFinishesReviewWithTheStatesChoice() {
        QFETCH(bool, afterRetake);
        QFETCH(QString, filter);
        QFETCH(QString, mirrored);
        SessionFlowFixture f;
        f.walkTo(afterRetake ? Step::review : Step::capture);
        if (afterRetake) {
            f.store.updateState([](SessionState &state) {
                state.filterId = QStringLiteral("sepia");
                state.mirrored = false;
            });
            f.store.retakeFromReview(0);
            QVERIFY(f.isAt(Step::capture));
        }
        f.clock->advance(299s);
        QTest::qWait(20);
        QVERIFY(f.isAt(Step::capture));
        f.clock->advance(1s);
        QCOMPARE(f.store.isTimeUp(), true);
        QTRY_VERIFY(f.isAt(Step::result));
        QCOMPARE(f.store.path().mid(f.store.path().size() - 3),
                 (QList<Step>{Step::capture, Step::review, Step::result}));
        QCOMPARE(f.store.state()->filterId, std::optional(filter));
        QCOMPARE(f.column(QStringLiteral("filter_id")), filter);
        QCOMPARE(f.column(QStringLiteral("mirrored")), mirrored);
    }

    void timeUpAtReviewFinishesWithTheFilterChosenSoFar() {
        SessionFlowFixture f;
        f.walkTo(Step::review);
        f.store.updateState([](SessionState &state) {
            state.filterId = QStringLiteral("vintage");
            state.mirrored = false;
        });
        runOutOfTime(f);
        QCOMPARE(f.store.isTimeUp(), true);
        QTRY_VERIFY(f.isAt(Step::result));
        QCOMPARE(f.store.state()->filterId, std::optional(QStringLiteral("vintage")));
        QCOMPARE(f.column(QStringLiteral("filter_id")), QStringLiteral("vintage"));
        QCOMPARE(f.column(QStringLiteral("mirrored")), QStringLiteral("0"));
    }

    void aFailedFinishAtTimeUpStaysAtReview() {
        SessionFlowFixture f;
        f.walkTo(Step::review);
        f.refuseSessionWrites();
        runOutOfTime(f);
        QTest::qWait(100);
        QCOMPARE(f.store.isTimeUp(), true);
        QVERIFY(f.isAt(Step::review));
        QCOMPARE(f.store.state()->filterId, std::nullopt);
        // Review can still be finished by hand once writing works again.
        f.allowSessionWrites();
        QVERIFY(await(f.store.finishReview()).has_value());
        QVERIFY(f.isAt(Step::result));
    }

    void elsewhereTimeUpOnlySetsTheFlag_data() {
        QTest::addColumn<int>("at");
        for (const Step step :
             {Step::frame, Step::result, Step::extraPrint, Step::extraPayment, Step::rating})
            QTest::newRow(QMetaEnum::fromType<SessionStep>().valueToKey(ordinal(step)))
                << ordinal(step);
    }

    void elsewhereTimeUpOnlySetsTheFlag() {
        QFETCH(int, at);
        SessionFlowFixture f;
        f.walkTo(allSessionSteps[size_t(at)]);
        const auto state = f.store.state();
        const auto path = f.store.path();
        QSignalSpy stateSpy(&f.store, &SessionFlowStore::stateChanged);
        QSignalSpy pathSpy(&f.store, &SessionFlowStore::pathChanged);
        runOutOfTime(f);
        QTest::qWait(50);
        QCOMPARE(f.store.isTimeUp(), true);
        QCOMPARE(f.store.path(), path);
        QVERIFY(f.store.state() == state);
        QCOMPARE(stateSpy.count(), 0);
        QCOMPARE(pathSpy.count(), 0);
    }

    // The later steps run as usual after time-up.
    void theLaterStepsRunAfterTimeUp() {
        SessionFlowFixture f;
        f.walkTo(Step::result);
        runOutOfTime(f);
        f.store.advance(Step::result);
        f.store.declineExtraPrint();
        QVERIFY(await(f.store.submitRating(4)).has_value());
        QCOMPARE(f.store.state()->rating, std::optional<qint64>(4));
    }

    void afterTimeUpPhotosAndRetakesAreRefused() {
        SessionFlowFixture f;
        f.walkTo(Step::review);
        f.refuseSessionWrites(); // keeps the time-out's own finish from leaving review
        runOutOfTime(f);
        QTest::qWait(50);
        QVERIFY(f.isAt(Step::review));
        const auto state = f.store.state();
        f.store.retakeFromReview(0);
        f.store.removePhoto(0);
        QVERIFY(f.isAt(Step::review));
        QVERIFY(f.store.state() == state);
        QVERIFY(f.store.state()->photos.contains(0));
    }

    void resetCancelsTheTimer() {
        SessionFlowFixture f;
        f.walkTo(Step::frame);
        QCOMPARE(f.clock->pendingWakes(), 1);
        f.clock->advance(100s);
        f.store.reset();
        // The sleeping timer ends with the reset instead of waiting for the deadline.
        QCOMPARE(f.clock->pendingWakes(), 0);
        QSignalSpy timeUpSpy(&f.store, &SessionFlowStore::isTimeUpChanged);
        f.clock->advance(1h);
        QTest::qWait(20);
        QCOMPARE(f.store.isTimeUp(), false);
        QCOMPARE(timeUpSpy.count(), 0);
    }

    // The timer of an abandoned session never reaches the next one.
    void anOldTimerDoesNotReachTheNextSession() {
        SessionFlowFixture f;
        f.walkTo(Step::frame);
        f.clock->advance(200s);
        f.walkTo(Step::frame); // starts over; its own deadline is 300 s from now
        f.clock->advance(150s);
        QCOMPARE(f.store.isTimeUp(), false);
        f.clock->advance(150s);
        QCOMPARE(f.store.isTimeUp(), true);
    }

    void resetClearsTheFlag() {
        SessionFlowFixture f;
        f.walkTo(Step::frame);
        runOutOfTime(f);
        QCOMPARE(f.store.isTimeUp(), true);
        QSignalSpy timeUpSpy(&f.store, &SessionFlowStore::isTimeUpChanged);
        f.store.beginSession();
        QCOMPARE(f.store.isTimeUp(), false);
        QCOMPARE(timeUpSpy.count(), 1);
        QCOMPARE(f.store.path(), QList<Step>{Step::userInfo});
    }

    // The timer holds the store weakly: a store gone before the deadline is not woken.
    void aStoreDestroyedWhileTheTimerSleeps() {
        TestDatabase db;
        SessionRepository sessions(db.pool());
        auto clock = std::make_shared<VirtualClock>();
        const auto package = SessionRows::addPackage(db, QStringLiteral("Paket 5 menit"));
        auto store = std::make_unique<SessionFlowStore>(&sessions, clock);
        store->beginSession();
        store->submitUserInfo(QStringLiteral("Ayu"), QStringLiteral("ayu@example.com"));
        store->updateState([&](SessionState &state) { state.sessionConfig = package; });
        store->advance(Step::duration);
        QVERIFY(await(store->completePayment(QStringLiteral("TX-1"), 35000, false)).has_value());
        QCOMPARE(clock->pendingWakes(), 1);
        store.reset();
        QCOMPARE(clock->pendingWakes(), 0);
        clock->advance(1h);
    }

    // Time running out while the chosen frame is written would leave the customer at a
    // capture step that takes no shots and cannot move on: the session goes on through review
    // to the result.
    void timeRunningOutWhileTheFrameIsWrittenMovesOnToTheResult() {
        SessionFlowFixture f;
        f.walkTo(Step::frame);
        WriterHold busy(f.db.pool());
        auto choosing = f.store.selectFrame(f.frame, QStringLiteral("Ceria"));
        runOutOfTime(f);
        QCOMPARE(f.store.isTimeUp(), true);
        busy.release();
        QVERIFY(await(std::move(choosing)).has_value());
        QCOMPARE(f.store.state()->frameId, std::optional(f.frame));
        QTRY_VERIFY(f.isAt(Step::result));
        QCOMPARE(f.store.path().size(), 7); // through capture and review
        QCOMPARE(f.column(QStringLiteral("filter_id")), QStringLiteral("none"));
    }
};

QTEST_GUILESS_MAIN(TestSessionFlowTimeOut)
#include "tst_SessionFlowTimeOut.moc"
