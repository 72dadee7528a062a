/*
 * Checks the session flow store's ordinary behaviour through SessionFlowFixture, which gives it a
 * test database, a virtual clock, a package and a frame. It covers how each call moves the path,
 * calls made at the wrong step doing nothing, what each write puts in the sessions row and in
 * memory, photo slots, extra prints, rating bounds, reset and the walk-away completion. It also
 * covers when signals fire, running without a repository, and what QML sees of the store. happen
 * maps an Event to one store call, so data-driven tests can name calls in their data columns.
 */
#include "Features/SessionFlow/SessionFlowStore.h"
#include "Services/Storage/FileStore.h"
#include "support/SessionFlowFixture.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include "KilapoQmlModules.h"

using Step = SessionStep;
using namespace std::chrono_literals;

namespace {

// One value per store call that happen can make; data columns carry it as an int.
enum class Event {
    beginSession,
    submitUserInfo,
    advanceFromDuration,
    completePayment,
    selectFrame,
    advanceFromCapture,
    finishReview,
    retakeFromReview,
    advanceFromResult,
    requestPaidExtraPrint,
    requestFreeExtraPrint,
    declineExtraPrint,
    completeExtraPayment,
    cancelExtraPayment,
    submitRating,
    reset,
};

// Converts steps to their ordinals so an expected path can be compared with pathOrdinals(), which
// gives the path as ints.
QList<int> ordinals(const QList<Step> &steps) {
    QList<int> values;
    for (const Step step : steps)
        values << ordinal(step);
    return values;
}

// The path a session has once the review is finished. Free extra prints, a finished or cancelled
// extra payment, and a cancel at the rating all return the path to exactly this list.
const QList<Step> toResult{Step::userInfo, Step::duration, Step::payment, Step::frame,
                           Step::capture,  Step::review,   Step::result};

// Makes the one store call for an event with the fixture's fixed inputs. Its results are compared
// with the path and row afterwards.
void happen(SessionFlowFixture &f, Event event) {
    using Fx = SessionFlowFixture;
    switch (event) {
    case Event::beginSession:
        f.store.beginSession();
        break;
    case Event::submitUserInfo:
        f.store.submitUserInfo(QStringLiteral("Ayu"), QStringLiteral("ayu@example.com"));
        break;
    case Event::advanceFromDuration:
        // The package is set before advancing. Without one, completePayment later does nothing, as
        // completePaymentWithoutAPackageDoesNothing shows.
        f.store.updateState([&](SessionState &state) { state.sessionConfig = f.package; });
        f.store.advance(Step::duration);
        break;
    case Event::completePayment:
        Fx::mustSucceed(f.store.completePayment(QStringLiteral("TX-9"), 35000, false));
        break;
    case Event::selectFrame:
        Fx::mustSucceed(f.store.selectFrame(f.frame, QStringLiteral("Ceria")));
        break;
    case Event::advanceFromCapture:
        f.store.advance(Step::capture);
        break;
    case Event::finishReview:
        Fx::mustSucceed(f.store.finishReview());
        break;
    case Event::retakeFromReview:
        f.store.retakeFromReview(0);
        break;
    case Event::advanceFromResult:
        f.store.advance(Step::result);
        break;
    case Event::requestPaidExtraPrint:
        Fx::mustSucceed(f.store.requestExtraPrint(2));
        break;
    case Event::requestFreeExtraPrint:
        // Prints are made free before the request, so the same request for 2 takes the free branch
        // instead of going to extra payment.
        f.makeExtraPrintsFree();
        Fx::mustSucceed(f.store.requestExtraPrint(2));
        break;
    case Event::declineExtraPrint:
        f.store.declineExtraPrint();
        break;
    case Event::completeExtraPayment:
        Fx::mustSucceed(f.store.completeExtraPayment(30000, false));
        break;
    case Event::cancelExtraPayment:
        f.store.cancelExtraPayment();
        break;
    case Event::submitRating:
        Fx::mustSucceed(f.store.submitRating(5));
        break;
    case Event::reset:
        f.store.reset();
        break;
    }
}

} // namespace

class TestSessionFlowStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pathMovesAsTheCustomerGoes_data() {
        // from is the step's ordinal, or -1 for a store still at standby. expected is the path
        // after the event, as ordinals.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("event");
        QTest::addColumn<QList<int>>("expected");
        const auto row = [](const char *name, std::optional<Step> from, Event event,
                            const QList<Step> &expected) {
            QTest::newRow(name) << (from ? ordinal(*from) : -1) << int(event) << ordinals(expected);
        };
        // From standby, beginSession gives a path holding only userInfo.
        row("standby, beginSession", std::nullopt, Event::beginSession, {Step::userInfo});
        row("userInfo, submitUserInfo", Step::userInfo, Event::submitUserInfo,
            {Step::userInfo, Step::duration});
        row("duration, continue", Step::duration, Event::advanceFromDuration,
            {Step::userInfo, Step::duration, Step::payment});
        row("payment, completePayment", Step::payment, Event::completePayment,
            {Step::userInfo, Step::duration, Step::payment, Step::frame});
        row("frame, selectFrame", Step::frame, Event::selectFrame,
            {Step::userInfo, Step::duration, Step::payment, Step::frame, Step::capture});
        row("capture, continue", Step::capture, Event::advanceFromCapture,
            {Step::userInfo, Step::duration, Step::payment, Step::frame, Step::capture,
             Step::review});
        row("review, finishReview", Step::review, Event::finishReview, toResult);
        // A retake drops review from the path and returns to capture.
        row("review, retakeFromReview", Step::review, Event::retakeFromReview,
            {Step::userInfo, Step::duration, Step::payment, Step::frame, Step::capture});
        row("result, continue", Step::result, Event::advanceFromResult,
            toResult + QList<Step>{Step::extraPrint});
        row("extraPrint, paid prints", Step::extraPrint, Event::requestPaidExtraPrint,
            toResult + QList<Step>{Step::extraPrint, Step::extraPayment});
        // Free prints need no payment step, so the path goes straight back to toResult.
        row("extraPrint, free prints", Step::extraPrint, Event::requestFreeExtraPrint, toResult);
        row("extraPrint, decline", Step::extraPrint, Event::declineExtraPrint,
            toResult + QList<Step>{Step::extraPrint, Step::rating});
        row("extraPayment, completed", Step::extraPayment, Event::completeExtraPayment, toResult);
        row("extraPayment, cancelled", Step::extraPayment, Event::cancelExtraPayment, toResult);
        // cancelExtraPayment also returns from the rating to the result, not only from extra
        // payment.
        row("rating, cancelExtraPayment", Step::rating, Event::cancelExtraPayment, toResult);
        // A successful rating leaves the path where it is, at the rating.
        row("rating, submitRating", Step::rating, Event::submitRating,
            toResult + QList<Step>{Step::extraPrint, Step::rating});
        // A reset empties the path from any step.
        row("capture, reset", Step::capture, Event::reset, {});
        row("rating, reset", Step::rating, Event::reset, {});
    }

    void pathMovesAsTheCustomerGoes() {
        QFETCH(int, from);
        QFETCH(int, event);
        QFETCH(QList<int>, expected);
        SessionFlowFixture f;
        if (from >= 0)
            f.walkTo(allSessionSteps[size_t(from)]);
        happen(f, Event(event));
        QCOMPARE(f.store.pathOrdinals(), expected);
    }

    // A session with extra prints, paid and then free, returns to the result each time and
    // reaches the rating through the extra-print step again.
    void aWholeSessionWithExtraPrints() {
        // Paid prints go through extra payment, free prints go straight back, and the decline
        // leads to the rating. Totals add up over all three rounds.
        SessionFlowFixture f;
        f.walkTo(Step::extraPrint);
        QVERIFY(await(f.store.requestExtraPrint(2)).has_value());
        QVERIFY(f.isAt(Step::extraPayment));
        // The paid request is held as extraPrintRequest until it is paid, and is cleared
        // afterwards.
        QCOMPARE(f.store.state()->extraPrintRequest, std::optional<qint64>(2));
        QVERIFY(await(f.store.completeExtraPayment(30000, false)).has_value());
        QCOMPARE(f.store.path(), toResult);
        QCOMPARE(f.store.state()->extraPrintRequest, std::nullopt);

        // Continuing from the result reopens the extra-print step for another round.
        f.store.advance(Step::result);
        f.makeExtraPrintsFree();
        QVERIFY(await(f.store.requestExtraPrint(1)).has_value());
        QCOMPARE(f.store.path(), toResult);

        f.store.advance(Step::result);
        f.store.declineExtraPrint();
        QVERIFY(await(f.store.submitRating(5)).has_value());
        QCOMPARE(f.store.path(), (toResult + QList<Step>{Step::extraPrint, Step::rating}));

        const SessionState &state = *f.store.state();
        // 3 = 2 paid + 1 free. The amount and the total include only the 30000 paid for the first
        // two.
        QCOMPARE(state.extraPrintCount, 3);
        QCOMPARE(state.extraPrintAmount, 30000);
        QCOMPARE(state.totalPaid, f.package.basePrice + 30000);
        QCOMPARE(state.rating, std::optional<qint64>(5));
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT extra_print_count FROM sessions")), 3);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT extra_print_paid FROM sessions")), 30000);
        QCOMPARE(f.column(QStringLiteral("rating")), QStringLiteral("5"));
        QVERIFY(!f.column(QStringLiteral("completed_at")).isEmpty());
    }

    void callsAtTheWrongStepDoNothing_data() {
        // Each row puts the store at a step where the event's call does not belong.
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("event");
        QTest::newRow("advance from duration at payment")
            << ordinal(Step::payment) << int(Event::advanceFromDuration);
        QTest::newRow("second completePayment at frame")
            << ordinal(Step::frame) << int(Event::completePayment);
        QTest::newRow("selectFrame at capture")
            << ordinal(Step::capture) << int(Event::selectFrame);
        QTest::newRow("advance from capture at review")
            << ordinal(Step::review) << int(Event::advanceFromCapture);
        QTest::newRow("finishReview at capture")
            << ordinal(Step::capture) << int(Event::finishReview);
        QTest::newRow("retakeFromReview at result")
            << ordinal(Step::result) << int(Event::retakeFromReview);
        // requestExtraPrint is refused at the result; the customer must first continue to the
        // extra-print step.
        QTest::newRow("requestExtraPrint at result")
            << ordinal(Step::result) << int(Event::requestPaidExtraPrint);
        QTest::newRow("declineExtraPrint at extraPayment")
            << ordinal(Step::extraPayment) << int(Event::declineExtraPrint);
        QTest::newRow("completeExtraPayment at extraPrint")
            << ordinal(Step::extraPrint) << int(Event::completeExtraPayment);
        QTest::newRow("submitRating at extraPrint")
            << ordinal(Step::extraPrint) << int(Event::submitRating);
        // Made at capture, before any result, cancelExtraPayment must do nothing. Contrast the
        // rating row of the path test, where it returns to the result.
        QTest::newRow("cancelExtraPayment before any result")
            << ordinal(Step::capture) << int(Event::cancelExtraPayment);
    }

    void callsAtTheWrongStepDoNothing() {
        QFETCH(int, at);
        QFETCH(int, event);
        SessionFlowFixture f;
        f.walkTo(allSessionSteps[size_t(at)]);
        const auto state = f.store.state();
        const auto path = f.store.path();
        // The row's relevant columns are packed into one JSON array string, so a single comparison
        // shows the database was not written either.
        const QString row = f.db.text(QStringLiteral(
            "SELECT json_array(frame_id, filter_id, extra_print_count, rating, completed_at) "
            "FROM sessions"));
        QSignalSpy stateSpy(&f.store, &SessionFlowStore::stateChanged);
        QSignalSpy pathSpy(&f.store, &SessionFlowStore::pathChanged);
        // Besides path and state, neither signal may fire and the row text must be unchanged.
        happen(f, Event(event));
        QCOMPARE(f.store.path(), path);
        QVERIFY(f.store.state() == state);
        QCOMPARE(stateSpy.count(), 0);
        QCOMPARE(pathSpy.count(), 0);
        QCOMPARE(f.db.text(QStringLiteral(
                     "SELECT json_array(frame_id, filter_id, extra_print_count, rating, "
                     "completed_at) FROM sessions")),
                 row);
    }

    // submitUserInfo replaces the state with a new session even at the frame step, and writes
    // nothing to the database.
    void submitUserInfoStartsAFreshSessionInMemoryOnly() {
        SessionFlowFixture f;
        f.walkTo(Step::frame);
        const QString earlier = f.sessionId();
        f.store.submitUserInfo(QStringLiteral("Budi"), QStringLiteral("budi@example.com"));
        // Replaced even away from the details step; the path stays there.
        QVERIFY(f.isAt(Step::frame));
        const SessionState &state = *f.store.state();
        // A new id, in the form FileStore accepts as a stored id.
        QVERIFY(state.id != earlier);
        QVERIFY(FileStore::isStoredId(state.id));
        // Only id, name and email are set; every other field must equal a default SessionState.
        SessionState expected;
        expected.id = state.id;
        expected.name = QStringLiteral("Budi");
        expected.email = QStringLiteral("budi@example.com");
        QVERIFY(state == expected);
        // The one row is the earlier session's; the new session has none until its own payment.
        QCOMPARE(f.rowCount(), 1);
        QCOMPARE(f.db.scalar(
                     QStringLiteral("SELECT COUNT(*) FROM sessions WHERE id = '%1'").arg(state.id)),
                 0);
    }

    void completePaymentWritesTheRowAndStartsThePaidTime_data() {
        // skipped selects the staff skip. amount is what the call passes and expectedPaid what the
        // state and row must hold.
        QTest::addColumn<bool>("skipped");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("expectedPaid");
        QTest::newRow("paid") << false << qint64(35000) << qint64(35000);
        // A skip records 0 paid even though 35000 is passed.
        QTest::newRow("staff skip") << true << qint64(35000) << qint64(0);
    }

    void completePaymentWritesTheRowAndStartsThePaidTime() {
        QFETCH(bool, skipped);
        QFETCH(qint64, amount);
        QFETCH(qint64, expectedPaid);
        SessionFlowFixture f;
        f.walkTo(Step::payment);
        QCOMPARE(f.rowCount(), 0); // nothing stored before payment
        // One millisecond earlier, so a createdAt stamped in the same millisecond as this reading
        // still counts as after it.
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        WriterHold busy(f.db.pool());
        auto paying = f.store.completePayment(
            skipped ? std::nullopt : std::optional(QStringLiteral("TX-7")), amount, skipped);
        // Time passes while the row is written: the paid time starts after it.
        f.clock->advance(7s);
        busy.release();
        QVERIFY(await(std::move(paying)).has_value());

        const SessionState &state = *f.store.state();
        QCOMPARE(state.totalPaid, expectedPaid);
        QCOMPARE(state.paymentTransactionId,
                 skipped ? std::nullopt : std::optional(QStringLiteral("TX-7")));
        // The deadline is 300 s after the clock's time once the write finished, including the 7 s,
        // not after the call.
        QCOMPARE(state.deadline, std::optional(f.clock->now() + 300s));
        QVERIFY(f.isAt(Step::frame));
        QCOMPARE(f.store.isTimeUp(), false);

        const auto row = await(f.sessions.find(state.id)).value();
        QVERIFY(row.has_value());
        QCOMPARE(row->name, QStringLiteral("Ayu"));
        QCOMPARE(row->email, QStringLiteral("ayu@example.com"));
        QCOMPARE(row->sessionConfigId, std::optional(f.package.id));
        QCOMPARE(row->sessionConfigLabel, std::optional(f.package.label));
        QCOMPARE(row->basePaid, expectedPaid);
        QCOMPARE(row->paymentSkipped, skipped);
        QCOMPARE(row->mirrored, true);
        // Columns set at later steps are still empty in the row the payment creates.
        QVERIFY(!row->frameId && !row->filterId && !row->rating && !row->storageFolder &&
                !row->completedAt);
        QVERIFY(row->createdAt >= before && row->createdAt <= QDateTime::currentDateTimeUtc());

        // The session timer on screen counts to the same moment on the wall clock.
        const qint64 shown = QDateTime::currentDateTimeUtc().secsTo(f.store.deadlineOnWallClock());
        QVERIFY2(shown >= 298 && shown <= 300, qPrintable(QString::number(shown)));
    }

    void completePaymentWithoutAPackageDoesNothing() {
        SessionFlowFixture f;
        f.walkTo(Step::duration);
        // Advancing from duration without setting a package still reaches payment.
        f.store.advance(Step::duration); // on to payment without choosing a package
        QVERIFY(f.isAt(Step::payment));
        // The call reports success but changes nothing: the step, the deadline and the table all
        // stay as they were.
        QVERIFY(await(f.store.completePayment(QStringLiteral("TX-1"), 35000, false)).has_value());
        QVERIFY(f.isAt(Step::payment));
        QCOMPARE(f.store.state()->deadline, std::nullopt);
        QCOMPARE(f.rowCount(), 0);
    }

    // Staff may delete the package while its customer pays: the paid session is kept with
    // the package's label and no package id.
    void aPackageDeletedDuringPaymentKeepsThePaidSession() {
        SessionFlowFixture f;
        f.walkTo(Step::payment);
        // The package row is deleted before payment, while the store still holds its snapshot.
        f.db.exec(QStringLiteral("DELETE FROM session_configs WHERE id = '%1'").arg(f.package.id));
        QVERIFY(await(f.store.completePayment(QStringLiteral("TX-1"), 35000, false)).has_value());
        QVERIFY(f.isAt(Step::frame));
        // column() returns an empty string here for the missing package id. The label comes from
        // the snapshot held in memory.
        QCOMPARE(f.column(QStringLiteral("session_config_id")), QString());
        QCOMPARE(f.column(QStringLiteral("session_config_label")), f.package.label);
        QCOMPARE(f.column(QStringLiteral("base_paid")), QStringLiteral("35000"));
    }

    void aFrameDeletedWhileChosenKeepsItsName() {
        SessionFlowFixture f;
        f.walkTo(Step::frame);
        // The frame row is deleted before it is selected.
        f.db.exec(QStringLiteral("DELETE FROM frames WHERE id = '%1'").arg(f.frame));
        QVERIFY(await(f.store.selectFrame(f.frame, QStringLiteral("Ceria"))).has_value());
        QVERIFY(f.isAt(Step::capture));
        // Memory keeps the chosen frame id while the row's frame_id is empty and frame_name holds
        // the name passed in.
        QCOMPARE(f.store.state()->frameId, std::optional(f.frame));
        QCOMPARE(f.column(QStringLiteral("frame_id")), QString());
        QCOMPARE(f.column(QStringLiteral("frame_name")), QStringLiteral("Ceria"));
    }

    void selectFrameRecordsTheFrame() {
        SessionFlowFixture f;
        f.walkTo(Step::frame);
        QVERIFY(await(f.store.selectFrame(f.frame, QStringLiteral("Ceria"))).has_value());
        QCOMPARE(f.store.state()->frameId, std::optional(f.frame));
        QCOMPARE(f.column(QStringLiteral("frame_id")), f.frame);
        QCOMPARE(f.column(QStringLiteral("frame_name")), QStringLiteral("Ceria"));
    }

    void photosAndClipsBySlot() {
        SessionFlowFixture f;
        f.walkTo(Step::capture);
        // Each call gives a raw photo, an optional live clip and a slot number; slots 0 and 1 are
        // filled here.
        await(f.store.setPhoto(QStringLiteral("/p/raw-photo-1.jpg"),
                               QStringLiteral("/p/live-1.mp4"), 0));
        await(f.store.setPhoto(QStringLiteral("/p/raw-photo-2.jpg"),
                               QStringLiteral("/p/live-2.mp4"), 1));
        QCOMPARE(f.store.state()->liveClips.value(1), QStringLiteral("/p/live-2.mp4"));
        // A new photo without a clip drops the slot's old clip.
        await(f.store.setPhoto(QStringLiteral("/p/raw-photo-2b.jpg"), std::nullopt, 1));
        QCOMPARE(f.store.state()->photos.value(1), QStringLiteral("/p/raw-photo-2b.jpg"));
        QVERIFY(!f.store.state()->liveClips.contains(1));
        QCOMPARE(f.store.state()->liveClips.value(0), QStringLiteral("/p/live-1.mp4"));
        // Removing slot 0 drops both its photo and its clip and leaves slot 1.
        f.store.removePhoto(0);
        QVERIFY(!f.store.state()->photos.contains(0));
        QVERIFY(!f.store.state()->liveClips.contains(0));
        QVERIFY(f.store.state()->photos.contains(1));
    }

    // The session folder is recorded with the first photo held, and again whenever a photo
    // comes while none is held.
    void theFirstPhotoHeldRecordsTheSessionFolder() {
        // storage_folder gets the session id when a photo arrives while none is held, and is not
        // written while one is held.
        SessionFlowFixture f;
        f.walkTo(Step::capture);
        QCOMPARE(f.column(QStringLiteral("storage_folder")), QString());
        await(f.store.setPhoto(QStringLiteral("/p/raw-photo-1.jpg"), std::nullopt, 0));
        QCOMPARE(f.column(QStringLiteral("storage_folder")), f.sessionId());

        // The column is cleared behind the store's back. Slot 0 is still held, so the slot 1 photo
        // leaves it empty.
        f.db.exec(QStringLiteral("UPDATE sessions SET storage_folder = NULL"));
        await(f.store.setPhoto(QStringLiteral("/p/raw-photo-2.jpg"), std::nullopt, 1));
        QCOMPARE(f.column(QStringLiteral("storage_folder")), QString());

        // With both slots removed nothing is held, so the next photo records the folder again.
        f.store.removePhoto(0);
        f.store.removePhoto(1);
        await(f.store.setPhoto(QStringLiteral("/p/raw-photo-1.jpg"), std::nullopt, 0));
        QCOMPARE(f.column(QStringLiteral("storage_folder")), f.sessionId());
    }

    void aFailedFolderWriteKeepsThePhoto() {
        SessionFlowFixture f;
        f.walkTo(Step::capture);
        // Session writes fail, so the folder write fails, yet the photo still lands in memory.
        f.refuseSessionWrites();
        await(f.store.setPhoto(QStringLiteral("/p/raw-photo-1.jpg"), std::nullopt, 0));
        QCOMPARE(f.store.state()->photos.value(0), QStringLiteral("/p/raw-photo-1.jpg"));
    }

    void finishReviewRecordsTheFilterAndMirroring_data() {
        // chosen is the filter id set before finishing, and recorded is what state and row must
        // hold afterwards.
        QTest::addColumn<std::optional<QString>>("chosen");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("sepia, mirrored")
            << std::optional(QStringLiteral("sepia")) << true << QStringLiteral("sepia");
        QTest::newRow("none chosen") << std::optional<QString>() << false << QStringLiteral("none");
        // An id the store does not know is recorded as none, the same as when no filter was
        // chosen.
        QTest::newRow("unknown id")
            << std::optional(QStringLiteral("glitter")) << false << QStringLiteral("none");
    }

    void finishReviewRecordsTheFilterAndMirroring() {
        QFETCH(std::optional<QString>, chosen);
        QFETCH(bool, mirrored);
        QFETCH(QString, recorded);
        SessionFlowFixture f;
        f.walkTo(Step::review);
        // The filter and mirroring are set in memory as the review screen would set them, before
        // finishReview writes them.
        f.store.updateState([&](SessionState &state) {
            state.filterId = chosen;
            state.mirrored = mirrored;
        });
        QVERIFY(await(f.store.finishReview()).has_value());
        QCOMPARE(f.store.state()->filterId, std::optional(recorded));
        QCOMPARE(f.column(QStringLiteral("filter_id")), recorded);
        QCOMPARE(f.column(QStringLiteral("mirrored")),
                 mirrored ? QStringLiteral("1") : QStringLiteral("0"));
        QVERIFY(f.isAt(Step::result));
    }

    // Retaking slot 0 from the review returns to capture, with no photo or clip left in the state
    // the walk produced.
    void retakeFromReviewForgetsTheSlot() {
        SessionFlowFixture f;
        f.walkTo(Step::review);
        f.store.retakeFromReview(0);
        QVERIFY(f.isAt(Step::capture));
        QVERIFY(f.store.state()->photos.isEmpty());
        QVERIFY(f.store.state()->liveClips.isEmpty());
    }

    void renderedFilesAreKeptAsGiven() {
        SessionFlowFixture f;
        f.walkTo(Step::result);
        // Each call passes one path and nullopt for the other; the nullopt leaves the earlier
        // value as it was.
        f.store.setRenderedFiles(QStringLiteral("/s/frame-composite.jpg"), std::nullopt);
        f.store.setRenderedFiles(std::nullopt, QStringLiteral("/s/live-photo.mp4"));
        QCOMPARE(f.store.state()->compositePath,
                 std::optional(QStringLiteral("/s/frame-composite.jpg")));
        QCOMPARE(f.store.state()->liveVideoPath,
                 std::optional(QStringLiteral("/s/live-photo.mp4")));
    }

    void extraPrintRequests_data() {
        // count is the number asked for and free whether prints cost nothing. expectedStep is the
        // step after the request, as an ordinal, and expectedCount the prints recorded.
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("free");
        QTest::addColumn<int>("expectedStep");
        QTest::addColumn<qint64>("expectedCount");
        // Zero prints change nothing and the store stays at the extra-print step.
        QTest::newRow("none asked") << qint64(0) << false << ordinal(Step::extraPrint) << qint64(0);
        // A negative count is treated like zero, even with free prints.
        QTest::newRow("below none") << qint64(-2) << true << ordinal(Step::extraPrint) << qint64(0);
        // Paid prints move on to payment but are not counted until paid.
        QTest::newRow("paid prints")
            << qint64(3) << false << ordinal(Step::extraPayment) << qint64(0);
        // Free prints are counted at once and the store returns to the result.
        QTest::newRow("free prints") << qint64(3) << true << ordinal(Step::result) << qint64(3);
    }

    void extraPrintRequests() {
        QFETCH(qint64, count);
        QFETCH(bool, free);
        QFETCH(int, expectedStep);
        QFETCH(qint64, expectedCount);
        SessionFlowFixture f;
        f.walkTo(Step::extraPrint);
        if (free)
            f.makeExtraPrintsFree();
        QVERIFY(await(f.store.requestExtraPrint(count)).has_value());
        QCOMPARE(ordinal(f.step()), expectedStep);
        QCOMPARE(f.store.state()->extraPrintCount, expectedCount);
        // No request adds to the amount or to the total paid, in memory or in the row.
        QCOMPARE(f.store.state()->extraPrintAmount, 0);
        QCOMPARE(f.store.state()->totalPaid, f.package.basePrice);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT extra_print_count FROM sessions")),
                 expectedCount);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT extra_print_paid FROM sessions")), 0);
    }

    // A skipped extra payment adds the walk's 2 requested prints to the count but nothing to the
    // amount or the total.
    void skippedExtraPaymentAddsThePrintsUnpaid() {
        SessionFlowFixture f;
        f.walkTo(Step::extraPayment);
        QVERIFY(await(f.store.completeExtraPayment(30000, true)).has_value());
        QCOMPARE(f.store.path(), toResult);
        QCOMPARE(f.store.state()->extraPrintRequest, std::nullopt);
        QCOMPARE(f.store.state()->extraPrintCount, 2);
        QCOMPARE(f.store.state()->extraPrintAmount, 0);
        QCOMPARE(f.store.state()->totalPaid, f.package.basePrice);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT extra_print_count FROM sessions")), 2);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT extra_print_paid FROM sessions")), 0);
    }

    // Cancelling returns to the result and drops the request without counting any prints.
    void cancelledExtraPaymentDropsTheRequest() {
        SessionFlowFixture f;
        f.walkTo(Step::extraPayment);
        f.store.cancelExtraPayment();
        QCOMPARE(f.store.path(), toResult);
        QCOMPARE(f.store.state()->extraPrintRequest, std::nullopt);
        QCOMPARE(f.store.state()->extraPrintCount, 0);
    }

    void aRatingOutsideOneToFiveFails_data() {
        QTest::addColumn<qint64>("rating");
        // Ratings just outside one to five, at each end.
        QTest::newRow("0") << qint64(0);
        QTest::newRow("6") << qint64(6);
    }

    void aRatingOutsideOneToFiveFails() {
        QFETCH(qint64, rating);
        SessionFlowFixture f;
        f.walkTo(Step::rating);
        const auto rated = await(f.store.submitRating(rating));
        QVERIFY(!rated.has_value());
        // The error is a constraint failure. Memory keeps no rating, the step stays, and the row
        // gets no completion time.
        QVERIFY(rated.error().isConstraint());
        QCOMPARE(f.store.state()->rating, std::nullopt);
        QVERIFY(f.isAt(Step::rating));
        QCOMPARE(f.column(QStringLiteral("completed_at")), QString());
    }

    // A reset clears memory but leaves the row, still without rating or completion time.
    void resetForgetsTheSessionButKeepsItsRow() {
        SessionFlowFixture f;
        f.walkTo(Step::capture);
        const QString id = f.sessionId();
        f.store.reset();
        QVERIFY(!f.store.state());
        QVERIFY(f.store.path().isEmpty());
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM sessions WHERE id = '%1' AND "
                                            "rating IS NULL AND completed_at IS NULL")
                                 .arg(id)),
                 1);
    }

    // The walk-away's end: a paid session gets its completion time and no rating, a rated
    // one keeps what the rating wrote, one not yet paid has no row to write; each is reset.
    void completeUnratedEndsTheSessionOnce_data() {
        // step is where the walk-away happens. rated says whether a rating of 4 was submitted
        // first, rating is the expected column text, and completed whether completed_at is set.
        QTest::addColumn<SessionStep>("step");
        QTest::addColumn<bool>("rated");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<bool>("completed");
        QTest::newRow("at the result") << Step::result << false << "" << true;
        QTest::newRow("at the rating, not rated") << Step::rating << false << "" << true;
        QTest::newRow("at the rating, rated 4") << Step::rating << true << "4" << true;
        // A session walked away from at the frame has been paid, so it too gets a completion time.
        QTest::newRow("at the frame") << Step::frame << false << "" << true;
        // Before payment there is no row, so nothing is written and the table stays empty.
        QTest::newRow("before payment") << Step::duration << false << "" << false;
    }

    void completeUnratedEndsTheSessionOnce() {
        QFETCH(SessionStep, step);
        QFETCH(bool, rated);
        QFETCH(QString, rating);
        QFETCH(bool, completed);
        SessionFlowFixture f;
        f.walkTo(step);
        const QString id = f.sessionId();
        // Holds the completion time the rating wrote, to show the walk-away does not overwrite it.
        QString ratedAt;
        if (rated) {
            QVERIFY(await(f.store.submitRating(4)).has_value());
            ratedAt = f.column(QStringLiteral("completed_at"));
            QVERIFY(!ratedAt.isEmpty());
        }
        // Whatever the step, the store ends at standby: no state and an empty path.
        await(f.store.completeUnrated());
        QVERIFY(!f.store.state());
        QVERIFY(f.store.path().isEmpty());
        const QString completedAt =
            f.db.text(QStringLiteral("SELECT completed_at FROM sessions WHERE id = '%1'").arg(id));
        QCOMPARE(!completedAt.isEmpty(), completed);
        QCOMPARE(f.db.text(QStringLiteral("SELECT rating FROM sessions WHERE id = '%1'").arg(id)),
                 rating);
        // For a rated session the walk-away leaves the completion time as the rating wrote it.
        if (rated)
            QCOMPARE(completedAt, ratedAt);
        QCOMPARE(f.rowCount(), completed ? 1 : 0);
    }

    // The walk-away's end and a rating tapped while the other's write is still running: the
    // session is completed once, by whichever began first (a refused rating leaves it to the
    // walk-away), and the store ends at standby.
    void aSessionIsCompletedOnceWhateverTheOrder_data() {
        // walkAwayFirst picks which call is made first. tapped is the rating tapped, stored the
        // rating column expected afterwards, and ratingFails whether the rating call fails.
        QTest::addColumn<bool>("walkAwayFirst");
        QTest::addColumn<qint64>("tapped");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("ratingFails");
        // The walk-away began first and completes the session, so the rating tapped later stores
        // nothing.
        QTest::newRow("walk-away, then a rating tap") << true << qint64(4) << "" << false;
        QTest::newRow("a rating tap, then the walk-away") << false << qint64(4) << "4" << false;
        // A tap of 0 breaks the rating bounds, so the rating fails and the walk-away completes the
        // session.
        QTest::newRow("a refused rating, then the walk-away") << false << qint64(0) << "" << true;
    }

    void aSessionIsCompletedOnceWhateverTheOrder() {
        QFETCH(bool, walkAwayFirst);
        QFETCH(qint64, tapped);
        QFETCH(QString, stored);
        QFETCH(bool, ratingFails);
        SessionFlowFixture f;
        f.walkTo(Step::rating);
        const QString id = f.sessionId();
        // Every update that sets completed_at to a non-null value adds a row to completions. A
        // count of 1 means exactly one completing write happened.
        f.db.exec(QStringLiteral("CREATE TABLE completions (session_id TEXT)"));
        f.db.exec(QStringLiteral("CREATE TRIGGER count_completions AFTER UPDATE OF completed_at "
                                 "ON sessions WHEN NEW.completed_at IS NOT NULL "
                                 "BEGIN INSERT INTO completions VALUES (NEW.id); END"));
        std::optional<QCoro::Task<>> walkingAway;
        std::optional<QCoro::Task<DbResult<void>>> rating;
        {
            // The first write waits behind the held writer while the second is asked for.
            WriterHold hold(f.db.pool());
            if (walkAwayFirst) {
                walkingAway.emplace(f.store.completeUnrated());
                rating.emplace(f.store.submitRating(tapped));
            } else {
                rating.emplace(f.store.submitRating(tapped));
                walkingAway.emplace(f.store.completeUnrated());
            }
            // While the writer is held, neither call has moved the store off the rating.
            QVERIFY(f.isAt(Step::rating));
        }
        // The hold was released at the end of the block above, so both tasks can now finish.
        const DbResult<void> rated = await(std::move(*rating));
        await(std::move(*walkingAway));
        QCOMPARE(rated.has_value(), !ratingFails);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM completions")), 1);
        QCOMPARE(f.db.text(QStringLiteral("SELECT rating FROM sessions WHERE id = '%1'").arg(id)),
                 stored);
        QVERIFY(!f.store.state());
        QVERIFY(f.store.path().isEmpty());
    }

    // Signals fire only on real changes. Setting the same path or state, or writing a field to the
    // value it already has, sends nothing.
    void changesNotifyOnlyWhenTheyChangeSomething() {
        SessionFlowFixture f;
        QSignalSpy stateSpy(&f.store, &SessionFlowStore::stateChanged);
        QSignalSpy pathSpy(&f.store, &SessionFlowStore::pathChanged);
        QSignalSpy timeUpSpy(&f.store, &SessionFlowStore::isTimeUpChanged);
        // Resetting a store that is already empty sends no signal.
        f.store.reset(); // already empty
        QCOMPARE(stateSpy.count() + pathSpy.count() + timeUpSpy.count(), 0);

        f.store.beginSession();
        f.store.submitUserInfo(QStringLiteral("Ayu"), QStringLiteral("ayu@example.com"));
        // submitUserInfo creates the state once. beginSession and submitUserInfo each change the
        // path, giving 2.
        QCOMPARE(stateSpy.count(), 1);
        QCOMPARE(pathSpy.count(), 2);
        f.store.setPath(f.store.path());
        f.store.setState(f.store.state());
        // mirrored is already true in a new state, so this write changes nothing and sends
        // nothing.
        f.store.updateState([](SessionState &state) { state.mirrored = true; });
        QCOMPARE(stateSpy.count(), 1);
        QCOMPARE(pathSpy.count(), 2);
        // One field written in place notifies once.
        f.store.updateState([](SessionState &state) { state.emailSent = true; });
        QCOMPARE(stateSpy.count(), 2);
        // A one-step path differs from the current two-step path, so the path signal fires once
        // more.
        f.store.setPath({Step::userInfo});
        QCOMPARE(pathSpy.count(), 3);
    }

    void withoutARepositoryTheSessionLivesInMemory() {
        auto clock = std::make_shared<VirtualClock>();
        // With a null repository every write succeeds in memory only, and the flow runs through
        // payment and frame selection as usual.
        SessionFlowStore store(nullptr, clock);
        store.beginSession();
        store.submitUserInfo(QStringLiteral("Ayu"), QStringLiteral("ayu@example.com"));
        store.updateState([](SessionState &state) {
            state.sessionConfig = SessionConfigSnapshot{QStringLiteral("p"),
                                                        QStringLiteral("5 menit"), 300, 35000, 0};
        });
        store.advance(Step::duration);
        QVERIFY(await(store.completePayment(std::nullopt, 35000, false)).has_value());
        QVERIFY(await(store.selectFrame(QStringLiteral("f"), QStringLiteral("Ceria"))).has_value());
        QCOMPARE(store.path().last(), Step::capture);
        // The deadline is 300 s on, the same 300 as in the snapshot set above.
        QCOMPARE(store.state()->deadline, std::optional(clock->now() + 300s));
        QCOMPARE(store.state()->frameId, std::optional(QStringLiteral("f")));
    }

    void screensSeeThePathAndTheSteps() {
        SessionFlowFixture f;
        f.walkTo(Step::payment);
        QQmlEngine engine;
        prepareKilapoQmlEngine(engine);
        // The store is the context object, so path and isTimeUp resolve as bare names in the QML
        // below.
        engine.rootContext()->setContextObject(&f.store);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Kilapo.Features.SessionFlow
            QtObject {
                property var steps: path
                property bool atPayment: path[path.length - 1] === SessionStep.SessionStep.payment
                property int captureOrdinal: SessionStep.SessionStep.capture
                property bool timeUp: isTimeUp
            })",
                          QUrl());
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        // The last path entry is the payment step, and the enum value seen in QML equals the C++
        // ordinal.
        QCOMPARE(view->property("atPayment").toBool(), true);
        QCOMPARE(view->property("captureOrdinal").toInt(), ordinal(Step::capture));
        QCOMPARE(view->property("timeUp").toBool(), false);

        // The navigation writes the path back when it pops.
        f.store.setProperty("path", QVariant::fromValue(QList<int>{0, 1}));
        QCOMPARE(f.store.path(), (QList<Step>{Step::userInfo, Step::duration}));
        // The QML binding follows the path signal, so atPayment turns false.
        QCOMPARE(view->property("atPayment").toBool(), false);
        // A list with anything but steps is refused whole.
        f.store.setPathOrdinals({0, 10});
        f.store.setPathOrdinals({-1});
        QCOMPARE(f.store.path(), (QList<Step>{Step::userInfo, Step::duration}));
    }
};

QTEST_GUILESS_MAIN(TestSessionFlowStore)
#include "tst_SessionFlowStore.moc"
