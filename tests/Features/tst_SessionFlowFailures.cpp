/*
 * Tests how the session flow store behaves when its database writes fail, are overtaken by a reset
 * or a newer session, outlive the store, or race a second payment recording. Each test builds a
 * SessionFlowFixture, walks it to the step a write belongs to, and checks that memory, signals,
 * timer wakes and the sessions table agree. A WriterHold on the database pool keeps a started
 * write waiting until release(), so another call can be made while it is in flight. await then
 * drives the write's task to its result. refuseSessionWrites and allowSessionWrites switch session
 * writes between failing and working.
 */
#include "Features/SessionFlow/SessionFlowStore.h"
#include "support/SessionFlowFixture.h"

#include <QSignalSpy>
#include <QTest>

using Step = SessionStep;
using Write = SessionFlowFixture::Write;
using namespace std::chrono_literals;

namespace {

// Registers one data row for each store write that reaches the database, storing the Write value
// as an int. The three _data functions share it, so each of those tests runs once per write.
void addWrites() {
    QTest::addColumn<int>("write");
    QTest::newRow("completePayment") << int(Write::completePayment);
    QTest::newRow("selectFrame") << int(Write::selectFrame);
    QTest::newRow("finishReview") << int(Write::finishReview);
    QTest::newRow("requestExtraPrint, free") << int(Write::requestFreeExtraPrint);
    QTest::newRow("completeExtraPayment") << int(Write::completeExtraPayment);
    QTest::newRow("submitRating") << int(Write::submitRating);
}

} // namespace

class TestSessionFlowFailures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs over the same six writes as the other shared data functions.
    void aFailedWriteChangesNothingAndTheSameCallThenSucceeds_data() { addWrites(); }

    void aFailedWriteChangesNothingAndTheSameCallThenSucceeds() {
        // The column holds an int, so it is cast back to Write before use. walkToStepOf puts the
        // store at the step from which that write is made.
        QFETCH(int, write);
        SessionFlowFixture f;
        f.walkToStepOf(Write(write));
        // Snapshots are taken before the spies exist, so the spies see only what the refused call
        // and the retry do.
        const auto state = f.store.state();
        const auto path = f.store.path();
        const int wakes = f.clock->pendingWakes();
        QSignalSpy stateSpy(&f.store, &SessionFlowStore::stateChanged);
        QSignalSpy pathSpy(&f.store, &SessionFlowStore::pathChanged);
        QSignalSpy timeUpSpy(&f.store, &SessionFlowStore::isTimeUpChanged);

        // Session writes now fail. The message check below shows the caller gets the database's
        // refusal and not some other error.
        f.refuseSessionWrites();
        const auto failed = await(f.start(Write(write)));
        QVERIFY(!failed.has_value());
        QVERIFY2(failed.error().message.contains(QStringLiteral("refused")),
                 qPrintable(failed.error().message));
        // Nothing in memory may move on a failed write: not the state, the path, the time-up flag,
        // or any of the three signals.
        QVERIFY(f.store.state() == state);
        QCOMPARE(f.store.path(), path);
        QCOMPARE(f.store.isTimeUp(), false);
        QCOMPARE(stateSpy.count() + pathSpy.count() + timeUpSpy.count(), 0);
        // The count is compared with the one before the call, not with zero. For writes made after
        // payment the paid-time wake is already pending; after a completed payment the store has
        // exactly one.
        QCOMPARE(f.clock->pendingWakes(), wakes); // no timer started

        // The screen retries the same call once writing works again.
        f.allowSessionWrites();
        // The retry must succeed and move the path or the state, so the failure left the step open
        // for the same call.
        QVERIFY(await(f.start(Write(write))).has_value());
        QVERIFY(f.store.path() != path || f.store.state() != state);
    }

    // A refused payment sets no deadline. The paid time of a later successful payment counts from
    // that success.
    void aFailedPaymentWriteStartsNoTimer() {
        SessionFlowFixture f;
        f.walkTo(Step::payment);
        f.refuseSessionWrites();
        QVERIFY(!await(f.start(Write::completePayment)).has_value());
        QCOMPARE(f.store.state()->deadline, std::nullopt);
        // Moving the virtual clock an hour and letting the event loop run for 20 ms would fire any
        // wake that had been queued. isTimeUp staying false shows none was.
        f.clock->advance(1h);
        QTest::qWait(20);
        QCOMPARE(f.store.isTimeUp(), false);
        // The refused insert left no sessions row behind.
        QCOMPARE(f.rowCount(), 0);

        // Retried: the paid time starts from the successful write.
        f.allowSessionWrites();
        QVERIFY(await(f.start(Write::completePayment)).has_value());
        QVERIFY(f.isAt(Step::frame));
        // The deadline is 300 s after the clock's time when the retried write finished, not when
        // the failed attempt was made.
        QCOMPARE(f.store.state()->deadline, std::optional(f.clock->now() + 300s));
        QCOMPARE(f.rowCount(), 1);
        // Advancing exactly the 300 s reaches the deadline, so time is up at the boundary itself.
        f.clock->advance(300s);
        QCOMPARE(f.store.isTimeUp(), true);
    }

    // A reset while a write runs: the database keeps what was written, but the standby
    // screen's empty store gets nothing of the old session and no timer starts.
    void aResetDuringTheWriteLeavesMemoryAlone_data() { addWrites(); }

    // Runs over each write. The reset happens while the write waits behind the held writer.
    void aResetDuringTheWriteLeavesMemoryAlone() {
        QFETCH(int, write);
        SessionFlowFixture f;
        f.walkToStepOf(Write(write));
        // The write started on the next line cannot finish until busy.release().
        WriterHold busy(f.db.pool());
        auto writing = f.start(Write(write));
        // The reset comes before the spies are made, so the spies count only what the finished
        // write does afterwards.
        f.store.reset();
        QSignalSpy stateSpy(&f.store, &SessionFlowStore::stateChanged);
        QSignalSpy pathSpy(&f.store, &SessionFlowStore::pathChanged);
        busy.release();
        // The write still reports success, since the database keeps its change; only memory
        // ignores it.
        QVERIFY(await(std::move(writing)).has_value());
        QVERIFY(!f.store.state().has_value());
        QVERIFY(f.store.path().isEmpty());
        QCOMPARE(stateSpy.count() + pathSpy.count(), 0);
        // Zero even for writes made after payment, so the reset also leaves no earlier paid-time
        // wake behind.
        QCOMPARE(f.clock->pendingWakes(), 0);
        // An hour on the virtual clock plus an event-loop turn would fire any wake the late write
        // had scheduled.
        f.clock->advance(1h);
        QTest::qWait(20);
        QCOMPARE(f.store.isTimeUp(), false);
    }

    // The payment of an abandoned session completes after the next customer has started:
    // the new session keeps its own state and path, and no timer runs for either.
    void aStalePaymentDoesNotReachTheNextSession() {
        // The first customer's payment is held back while a second session is started and taken to
        // the payment step.
        SessionFlowFixture f;
        f.walkTo(Step::payment);
        // Kept so the old session's row can be checked after the store has moved on.
        const QString paidId = f.sessionId();
        WriterHold busy(f.db.pool());
        auto paying = f.start(Write::completePayment);
        // Begins a new session, fills in its details and package, then advances from duration.
        // This puts the new session at payment with no deadline.
        f.store.beginSession();
        f.store.submitUserInfo(QStringLiteral("Budi"), QStringLiteral("budi@example.com"));
        f.store.updateState([&](SessionState &state) { state.sessionConfig = f.package; });
        f.store.advance(Step::duration);
        // Snapshots of the new session; the late payment must leave both exactly as they are.
        const auto next = f.store.state();
        const auto nextPath = f.store.path();
        busy.release();
        QVERIFY(await(std::move(paying)).has_value());
        QVERIFY(f.store.state() == next);
        QCOMPARE(f.store.state()->deadline, std::nullopt);
        QCOMPARE(f.store.path(), nextPath);
        QCOMPARE(f.clock->pendingWakes(), 0);
        // The payment itself is on record.
        QCOMPARE(f.db.scalar(
                     QStringLiteral("SELECT base_paid FROM sessions WHERE id = '%1'").arg(paidId)),
                 f.package.basePrice);

        // The new session's own payment then works as usual.
        QVERIFY(await(f.start(Write::completePayment)).has_value());
        QVERIFY(f.isAt(Step::frame));
        // Exactly one wake: the new session's paid time. The stale payment added none.
        QCOMPARE(f.clock->pendingWakes(), 1);
    }

    void aStoreDestroyedDuringTheWrite_data() { addWrites(); }

    // Runs over each write. The store is destroyed while its write waits, and the write's task
    // must still complete.
    void aStoreDestroyedDuringTheWrite() {
        QFETCH(int, write);
        // The fixture is on the heap and a second store is built on its repository and clock. This
        // store can then be destroyed while the repository stays alive.
        auto f = std::make_unique<SessionFlowFixture>();
        f->walkToStepOf(Write(write));
        // The repository outlives the store, as the container's repositories do.
        auto store = std::make_unique<SessionFlowStore>(&f->sessions, f->clock);
        // Copying the fixture store's state and path puts the new store at the same step, ready
        // for the write under test.
        store->setState(f->store.state());
        store->setPath(f->store.path());
        WriterHold busy(f->db.pool());
        // An immediately invoked lambda maps the Write value to the matching call on the second
        // store, not on the fixture's store.
        QCoro::Task<DbResult<void>> writing = [&] {
            switch (Write(write)) {
            case Write::completePayment:
                return store->completePayment(QStringLiteral("TX-1"), 35000, false);
            case Write::selectFrame:
                return store->selectFrame(f->frame, QStringLiteral("Ceria"));
            case Write::finishReview:
                return store->finishReview();
            case Write::requestFreeExtraPrint:
                return store->requestExtraPrint(1);
            case Write::completeExtraPayment:
                return store->completeExtraPayment(30000, false);
            case Write::submitRating:
                return store->submitRating(5);
            }
            // Reached only for a Write value outside the cases above; it also gives the lambda a
            // path that ends without a return.
            qFatal("unknown write");
        }();
        // The store is gone before the held writer is released, so the write finishes with no
        // store to report to.
        store.reset();
        busy.release();
        QVERIFY(await(std::move(writing)).has_value());
    }

    // Two recordings of one payment step at once (a paid answer and a staff skip, or a
    // retry): the second waits for the first and then checks its step afresh, so it does
    // nothing after a success and runs after a failure.
    void paymentRecordingsRunOneAfterTheOther_data() {
        // extra picks the extra-print payment over the base payment. The two skip flags say how
        // each recording is made, and refuseSkips installs triggers that abort any skipped write.
        // columns and values are the expected row text, and totalPaid the expected state total.
        QTest::addColumn<bool>("extra");
        QTest::addColumn<bool>("firstSkipped");
        QTest::addColumn<bool>("secondSkipped");
        QTest::addColumn<bool>("refuseSkips");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<qint64>("totalPaid");
        const QStringList payment{"base_paid", "payment_skipped"};
        const QStringList prints{"extra_print_count", "extra_print_paid"};
        // The paid recording wins and the skip then finds the step moved and does nothing, so
        // base_paid is 35000 and payment_skipped is 0.
        QTest::newRow("paid, then a skip") << false << false << true << false << payment
                                           << QStringList{"35000", "0"} << qint64(35000);
        // The skip wins, so the row records 0 paid, skipped 1, and a total of 0.
        QTest::newRow("a skip, then paid")
            << false << true << false << false << payment << QStringList{"0", "1"} << qint64(0);
        // The first, skipped recording is aborted by the trigger. The paid one then checks the
        // step afresh, finds it still at payment, and records 35000.
        QTest::newRow("a refused skip, then paid") << false << true << false << true << payment
                                                   << QStringList{"35000", "0"} << qint64(35000);
        // Only one of the two 30000 extra payments counts. The row holds the walk's 2 prints for
        // 30000, and the total is the base 35000 plus 30000, 65000.
        QTest::newRow("two extra payments") << true << false << false << false << prints
                                            << QStringList{"2", "30000"} << qint64(65000);
    }

    void paymentRecordingsRunOneAfterTheOther() {
        QFETCH(bool, extra);
        QFETCH(bool, firstSkipped);
        QFETCH(bool, secondSkipped);
        QFETCH(bool, refuseSkips);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, values);
        QFETCH(qint64, totalPaid);
        SessionFlowFixture f;
        f.walkTo(extra ? Step::extraPayment : Step::payment);
        if (refuseSkips) {
            // A skipped base payment creates the row, so INSERT must be covered. UPDATE covers
            // skips written to an existing row.
            for (const char *event : {"INSERT", "UPDATE"})
                f.db.exec(QStringLiteral("CREATE TRIGGER refuse_skip_%1 BEFORE %1 ON sessions "
                                         "WHEN NEW.payment_skipped = 1 "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                              .arg(QLatin1String(event)));
        }
        // Skipped recordings pass no transaction id and an amount of 0. Paid ones pass TX-1 with
        // 35000, or 30000 for extra prints.
        const auto record = [&](bool skipped) {
            if (extra)
                return f.store.completeExtraPayment(skipped ? 0 : 30000, skipped);
            return f.store.completePayment(skipped ? std::nullopt : std::optional(QString("TX-1")),
                                           skipped ? 0 : 35000, skipped);
        };
        // Both recordings are asked for while the writer is held, so the second is queued before
        // the first has written anything.
        WriterHold busy(f.db.pool());
        auto first = record(firstSkipped);
        auto second = record(secondSkipped);
        busy.release();
        // The first recording fails only in the refused-skip row; the second succeeds in every
        // row.
        QCOMPARE(await(std::move(first)).has_value(), !refuseSkips);
        QVERIFY(await(std::move(second)).has_value());
        // A single row shows the second base recording did not insert another session.
        QCOMPARE(f.rowCount(), 1);
        for (qsizetype i = 0; i < columns.size(); ++i)
            QCOMPARE(f.column(columns[i]), values[i]);
        QCOMPARE(f.store.state()->totalPaid, totalPaid);
        // Whichever recording took effect moved the store exactly one step: to the frame after the
        // base payment, or back to the result after extra prints.
        QVERIFY(f.isAt(extra ? Step::result : Step::frame));
    }
};

QTEST_GUILESS_MAIN(TestSessionFlowFailures)
#include "tst_SessionFlowFailures.moc"
