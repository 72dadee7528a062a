/*
 * Drives PaymentViewModel end to end through PaymentService and a fake HTTP backend, with every
 * wait measured on the fixture's virtual monotonic clock rather than real time. Each test builds a
 * Rig and scripts the backend's answers for the create and status paths before calling start(),
 * since start() sends the create request at once. It then moves the clock a second at a time so
 * the model's tick loop asks for status. The checks cover the phase the model reaches, when status
 * asks go out, the expiry window, cancel, retry, restart, staff skip and what ends up in the
 * session's database row. Each X_data table feeds the slot X, which QTest runs once per row.
 */
#include "Features/Payment/PaymentViewModel.h"
#include "Services/Backend/BackendCredentialsStore.h"
#include "Services/Backend/KilapoAPIClient.h"
#include "Services/Backend/PaymentService.h"
#include "Shared/QRCode.h"
#include "support/FakeBackendServer.h"
#include "support/QrEncoderSpy.h"
#include "support/SessionFlowFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using Response = FakeBackendServer::Response;
using Phase = PaymentViewModel::Phase;
using namespace std::chrono_literals;

namespace {

// The two backend routes the fake server answers; asks() and creates() count requests by these
// exact paths.
const QString payPath = QStringLiteral("/api/__internal__/kilapo/pay");
const QString checkPath = QStringLiteral("/api/__internal__/kilapo/transaction/check");
// The QR text every created() answer carries; tests compare the model's payment and image against
// it.
const QString payload = QStringLiteral("00020101021226590013ID.CO.QRIS.WWW0215ID10200000000");

// Writes an expiry time the way this file builds the backend's expiresAt field. It is converted to
// UTC first, so the local offset never shifts it, and is written with milliseconds and a trailing
// Z.
QString backendText(const QDateTime &date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// The backend's answer to a payment request; without `windowSeconds` it names no expiry,
// so the window is the full 300 seconds.
Response created(qint64 amount, std::optional<int> windowSeconds = std::nullopt) {
    QJsonObject answer{{"paymentTransactionId", "tx-1"},
                       {"status", "PENDING"},
                       {"amount", amount},
                       {"qrCode", payload}};
    // A negative window is allowed and gives an expiry already in the past; the countdown test's
    // empty-window row uses this.
    if (windowSeconds)
        answer.insert("expiresAt",
                      backendText(QDateTime::currentDateTimeUtc().addSecs(*windowSeconds)));
    return Response::json(200, answer);
}

// A status answer for the same transaction id that created() hands out; `word` is sent as the
// status text unchanged.
Response status(const char *word) {
    return Response::json(200, QJsonObject{{"id", "tx-1"}, {"status", word}});
}

// A session at `step`, the payment service over a fake backend, and a payment model for
// `purpose`, all on the fixture's virtual clock.
struct Rig {
    // Members are built in declaration order, so the server exists before the client reads its
    // base URL, and the client and credentials exist before the service. The model, declared last,
    // is destroyed first.
    SessionFlowFixture f;
    FakeBackendServer server;
    KilapoAPIClient client{server.baseUrl()};
    BackendCredentialsStore credentials;
    PaymentService payments{client, credentials};
    std::unique_ptr<PaymentViewModel> model;

    explicit Rig(PaymentPurpose purpose,
                 std::optional<SessionStep> step = std::optional(SessionStep::payment)) {
        // Credentials are set before anything can reach the backend.
        credentials.setCurrent(BackendCredentials{"booth-7", "ak_live_5f2c9e"});
        // With no step the session is never walked, so the store holds no state; the no-state row
        // expects a failure without any request.
        if (step)
            f.walkTo(*step);
        // Built only after the walk, so the model starts from the session as it stands at `step`.
        model = std::make_unique<PaymentViewModel>(&f.store, &payments, purpose);
    }

    // Counts of requests the fake server has recorded: asks are status checks, creates are payment
    // requests.
    [[nodiscard]] qsizetype asks() const { return server.requests(checkPath).size(); }
    [[nodiscard]] qsizetype creates() const { return server.requests(payPath).size(); }

    // Starts the screen's loop and waits for the QR code.
    bool showQr() {
        model->start();
        // False both when the wait times out and when creation ends in another phase, such as
        // Failed.
        return QTest::qWaitFor([&] { return model->phase() != Phase::Creating; }) &&
               model->phase() == Phase::Waiting;
    }

    // One second on the clock, then waits for a status request the tick sent.
    void tick() {
        f.clock->advance(1s);
        // A tick that sends a status ask leaves isChecking set. Waiting here makes the next tick
        // start only after the answer, which is how the cadence tests count ticks.
        if (model->isChecking())
            QTest::qWaitFor([&] { return !model->isChecking(); });
    }

    // Three ticks, the third asking; returns without waiting for the answer.
    void tickToAsk() {
        // The clock only moves and nothing waits, so the third second's ask is still in flight on
        // return. Tests use this to cancel, skip or abandon while an answer is awaited.
        for (int i = 0; i < 3; ++i)
            f.clock->advance(1s);
    }

    // Each of the `count` seconds waits for any answer its tick asked for before the next one
    // starts.
    void ticks(int count) {
        for (int i = 0; i < count; ++i)
            tick();
    }

    // The clock's seconds since the QR code arrived.
    qint64 seconds(MonotonicClock::TimePoint since) const {
        // Truncated toward zero: 2.9 seconds on the clock reads as 2.
        return std::chrono::duration_cast<std::chrono::seconds>(f.clock->now() - since).count();
    }
};

} // namespace

// Qt test object: QTEST_MAIN runs each private slot in turn, and a slot named X_data supplies the
// rows for slot X.
class TestPaymentViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows give where the session stands, an optional tweak to it, the backend's HTTP status and
    // the expected outcome. `requested` is both the amount the fake backend answers and the amount
    // the request body must carry. In `reference`, * stands for the session's short id.
    void createsThePayment_data() {
        QTest::addColumn<PaymentPurpose>("purpose");
        QTest::addColumn<std::optional<SessionStep>>("step");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("backendStatus");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<qint64>("requested"); // -1: nothing asked of the backend
        QTest::addColumn<QString>("reference");

        using P = PaymentPurpose;
        const auto at = [](SessionStep step) { return std::optional(step); };
        QTest::newRow("session") << P::Session << at(SessionStep::payment) << QString() << 200
                                 << Phase::Waiting << qint64(35000) << "KLP-* / Paket 5 menit";
        // A session with a base price of 0 is still sent to the backend with amount 0. Extra
        // prints at 0, further down, fail before any request.
        QTest::newRow("base price 0 still asked")
            << P::Session << at(SessionStep::payment) << "free" << 200 << Phase::Waiting
            << qint64(0) << "KLP-* / Paket 5 menit";
        QTest::newRow("extra prints")
            << P::ExtraPrint << at(SessionStep::extraPayment) << QString() << 200 << Phase::Waiting
            << qint64(30000) << "KLP-* / Paket 5 menit";
        // No session state at all: nothing is sent and the reference is empty.
        QTest::newRow("no state") << P::Session << std::optional<SessionStep>() << QString() << 200
                                  << Phase::Failed << qint64(-1) << QString();
        // At the duration step no package has been chosen, so nothing is sent and the reference
        // has only its prefix.
        QTest::newRow("no package") << P::Session << at(SessionStep::duration) << QString() << 200
                                    << Phase::Failed << qint64(-1) << "KLP-*";
        QTest::newRow("extra amount 0")
            << P::ExtraPrint << at(SessionStep::extraPayment) << "free prints" << 200
            << Phase::Failed << qint64(-1) << "KLP-* / Paket 5 menit";
        // The request is sent with 35000 and the backend refuses it; the model still reports the
        // amount it asked for and fails as Unavailable.
        QTest::newRow("service error") << P::Session << at(SessionStep::payment) << QString() << 500
                                       << Phase::Failed << qint64(35000) << "KLP-* / Paket 5 menit";
    }

    void createsThePayment() {
        QFETCH(PaymentPurpose, purpose);
        QFETCH(std::optional<SessionStep>, step);
        QFETCH(QString, setup);
        QFETCH(int, backendStatus);
        QFETCH(Phase, phase);
        QFETCH(qint64, requested);
        QFETCH(QString, reference);
        Rig rig(purpose, step);
        // Tweaks are applied after the walk but before start(), so the request is built from the
        // changed price.
        if (setup == "free")
            rig.f.store.updateState([](SessionState &s) { s.sessionConfig->basePrice = 0; });
        if (setup == "free prints")
            rig.f.makeExtraPrintsFree();
        // For rows that never ask, created(-1) is scripted but never requested.
        rig.server.respond("POST", payPath,
                           backendStatus == 200
                               ? created(requested)
                               : Response::json(backendStatus, QJsonObject{{"error", "down"}}));

        rig.model->start();
        QTRY_COMPARE(rig.model->phase(), phase);
        // Rows that never ask carry -1, which reads here as an expected amount of 0.
        QCOMPARE(rig.model->amount(), std::max<qint64>(requested, 0));
        QCOMPARE(rig.creates(), requested < 0 ? 0 : 1);
        if (requested >= 0) {
            // toInteger(-1) makes a missing amount field read as -1, so the compare fails.
            const QJsonObject body = rig.server.requests(payPath).first().json();
            QCOMPARE(body.value("amount").toInteger(-1), requested);
            // The session id is sent as externalId, which ties the payment to this session.
            QCOMPARE(body.value("externalId").toString(), rig.f.sessionId());
        }
        if (phase == Phase::Failed) {
            // Both a refusal by the backend and a payment that could not be built end as
            // Unavailable, with no image.
            QCOMPARE(rig.model->failure(), std::optional(PaymentFailure::Unavailable));
            QVERIFY(!rig.model->hasQrImage());
        } else {
            QCOMPARE(rig.model->payment()->qrCode, payload);
            // The expected image is the payload encoded at error-correction level M.
            QCOMPARE(rig.model->qrImage(), *makeQRCode(payload, QStringLiteral("M")));
        }
        QString expected = reference;
        // The * becomes the first four characters of the session id in upper case. A session id
        // starting with 3fa9 gives KLP-3FA9 / Paket 5 menit.
        expected.replace("*", rig.f.sessionId().left(4).toUpper());
        QCOMPARE(rig.model->reference(), expected);
    }

    // A QR text the encoder cannot draw is a bad answer: the payment cannot be made, and the
    // screen gets no image to draw. At level M a code holds 2,331 bytes of text; a longer one
    // never reaches the encoder, which would hold the screen up refusing it.
    void aQrTextTheEncoderCannotDrawIsUnavailable_data() {
        QTest::addColumn<QString>("qrCode");
        QTest::addColumn<Phase>("phase");
        // Exactly the limit is drawn; one byte more fails.
        QTest::newRow("2,331 bytes, drawn") << QString(2331, QLatin1Char('Q')) << Phase::Waiting;
        QTest::newRow("2,332 bytes") << QString(2332, QLatin1Char('Q')) << Phase::Failed;
        // A text of only digits past the limit fails too, and the spy shows it never reached the
        // encoder.
        QTest::newRow("7,089 digits") << QString(7089, QLatin1Char('9')) << Phase::Failed;
        QTest::newRow("2 MB") << QString(2 * 1024 * 1024, QLatin1Char('9')) << Phase::Failed;
    }

    void aQrTextTheEncoderCannotDrawIsUnavailable() {
        QFETCH(QString, qrCode);
        QFETCH(Phase, phase);
        Rig rig(PaymentPurpose::Session);
        // Built inline because created() always carries the fixed payload.
        QJsonObject answer{{"paymentTransactionId", "tx-1"},
                           {"status", "PENDING"},
                           {"amount", 35000},
                           {"qrCode", qrCode}};
        rig.server.respond("POST", payPath, Response::json(200, answer));
        // Clears the spy so largestInput covers only the encodes from this start().
        QrEncoderSpy::reset();
        rig.model->start();
        QTRY_COMPARE(rig.model->phase(), phase);
        // On failure the message shows the largest text the encoder was given.
        QVERIFY2(QrEncoderSpy::largestInput() <= 2331,
                 qPrintable(QString::number(QrEncoderSpy::largestInput())));
        if (phase == Phase::Waiting) {
            QCOMPARE(rig.model->qrImage(), *makeQRCode(qrCode, QStringLiteral("M")));
            return;
        }
        QCOMPARE(rig.model->failure(), std::optional(PaymentFailure::Unavailable));
        QVERIFY(!rig.model->hasQrImage());
    }

    // Status asks every third tick; an answer that takes long delays the ticks after it,
    // and the count does not catch up.
    void asksEveryThirdTick_data() {
        QTest::addColumn<int>("firstAnswerMs");
        QTest::addColumn<int>("clockWhileAsking"); // seconds the clock runs during that ask
        QTest::addColumn<QList<qint64>>("askedAt");
        // No delay: asks land at 3, 6 and 9 s after the QR code is shown.
        QTest::newRow("prompt answers") << 0 << 0 << QList<qint64>{3, 6, 9};
        // Ticks 4, 5 and 6 then come at 6, 7 and 8 s.
        QTest::newRow("a slow first answer") << 300 << 2 << QList<qint64>{3, 8, 11};
    }

    void asksEveryThirdTick() {
        QFETCH(int, firstAnswerMs);
        QFETCH(int, clockWhileAsking);
        QFETCH(QList<qint64>, askedAt);
        Rig rig(PaymentPurpose::Session);
        // In the slow row the first status answer is held back 300 ms, so the test can move the
        // clock while it is out.
        rig.server.respond("POST", payPath, created(35000));
        rig.server.respondInOrder(
            "POST", checkPath,
            {status("PENDING").withDelay(std::chrono::milliseconds(firstAnswerMs)),
             status("PENDING")});
        QVERIFY(rig.showQr());
        // Seconds in `asked` are measured from this point, the moment the QR code was shown.
        const auto shown = rig.f.clock->now();
        QList<qint64> asked;
        // Connected after showQr(), so the create request is not recorded; every later request
        // appends its second.
        QObject::connect(&rig.server, &FakeHttpServer::requestReceived, &rig.server,
                         [&] { asked.append(rig.seconds(shown)); });
        rig.tickToAsk();
        // The first ask always leaves at 3 s, before any delay takes effect.
        QTRY_COMPARE(asked.size(), 1);
        // While the answer is awaited the clock runs on without ticking.
        rig.f.clock->advance(std::chrono::seconds(clockWhileAsking));
        // Ticks resume only after the answer, counted from where they stopped. In the slow row the
        // clock reads 5 s here, so the next asks land at 8 and 11 s rather than 6 and 9.
        QTRY_VERIFY(!rig.model->isChecking());
        // Each tick waits for its own answer, so this loop stops as soon as the last expected ask
        // has gone out.
        while (rig.seconds(shown) < askedAt.last())
            rig.tick();
        QTRY_COMPARE(asked.size(), askedAt.size());
        QCOMPARE(asked, askedAt);
        // Pending answers throughout leave the payment waiting.
        QCOMPARE(rig.model->phase(), Phase::Waiting);
    }

    // The screen shown again polls the payment it shows, from tick 0, without a new one.
    void aRestartedLoopPollsTheSamePayment() {
        Rig rig(PaymentPurpose::Session);
        rig.server.respond("POST", payPath, created(35000));
        rig.server.respond("POST", checkPath, status("PENDING"));
        QVERIFY(rig.showQr());
        const Payment shown = *rig.model->payment();
        // Two ticks before the stop: if the count survived the stop, the first tick after the
        // restart would ask.
        rig.ticks(2);
        rig.model->stop();
        // A stopped loop sends nothing, however far the clock runs.
        rig.ticks(3);
        QCOMPARE(rig.asks(), 0);
        rig.model->start();
        // Counting starts again from 0, so the two earlier ticks do not count toward the third.
        rig.ticks(2);
        QCOMPARE(rig.asks(), 0);
        rig.tick();
        QTRY_COMPARE(rig.asks(), 1);
        // No new payment was created, and the payment shown is the one from before the stop.
        QCOMPARE(rig.creates(), 1);
        QCOMPARE(rig.model->payment(), std::optional(shown));
    }

    void theWindowEndsWithALastAsk_data() {
        // Answers are used in order, one per ask. `asks` is always four: at 3, 6 and 9 s, and a
        // last one when the window passes at 10 s.
        QTest::addColumn<QList<Response>>("answers");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<qsizetype>("asks");
        QTest::newRow("paid at the end") << QList<Response>{status("PENDING"), status("PENDING"),
                                                            status("PENDING"), status("PAID")}
                                         << Phase::Paid << qsizetype(4);
        // A pending answer means the window passes unpaid, and the payment fails as Expired.
        QTest::newRow("still pending")
            << QList<Response>{status("PENDING")} << Phase::Failed << qsizetype(4);
        // A 503 status answer does not end the payment; the window does, as Expired.
        QTest::newRow("no answer")
            << QList<Response>{Response::json(503, QJsonObject())} << Phase::Failed << qsizetype(4);
    }

    void theWindowEndsWithALastAsk() {
        QFETCH(QList<Response>, answers);
        QFETCH(Phase, phase);
        QFETCH(qsizetype, asks);
        Rig rig(PaymentPurpose::Session);
        // A 10-second window, less the time its answer took.
        rig.server.respond("POST", payPath, created(35000, 10));
        rig.server.respondInOrder("POST", checkPath, answers);
        QVERIFY(rig.showQr());
        // Nine ticks: asks at 3, 6 and 9 s, and the window has not yet passed.
        rig.ticks(9);
        QCOMPARE(rig.asks(), 3);
        QCOMPARE(rig.model->phase(), Phase::Waiting);
        rig.tick(); // 10 s: the window has passed
        // Passing the window sends a fourth, last ask, and its answer decides the outcome.
        QTRY_COMPARE(rig.model->phase(), phase);
        QCOMPARE(rig.asks(), asks);
        if (phase == Phase::Failed) {
            QCOMPARE(rig.model->failure(), std::optional(PaymentFailure::Expired));
            // A failed payment's countdown reads idleSeconds, as it does before any payment is
            // shown.
            QCOMPARE(rig.model->remainingNow(), PaymentViewModel::idleSeconds);
            // After the failure the loop asks nothing more.
            rig.ticks(3);
            QCOMPARE(rig.asks(), asks);
            return;
        }
        // The pause after a paid answer lasts more than 1.1 s and at most 1.2 s (see
        // aPaidOrRejectedAnswer). 1200 ms lets it end so the session moves on.
        rig.f.clock->advance(1200ms);
        QTRY_VERIFY(rig.f.isAt(SessionStep::frame));
        // The payment is recorded as paid, not as skipped.
        QCOMPARE(rig.f.column("base_paid"), QStringLiteral("35000"));
        QCOMPARE(rig.f.column("payment_skipped"), QStringLiteral("0"));
    }

    void aCancelledPaymentPaidMeanwhileIsRecorded() {
        Rig rig(PaymentPurpose::Session);
        rig.server.respond("POST", payPath, created(36000));
        // The paid answer arrives 300 ms after the ask, which leaves time to cancel while it is
        // out.
        rig.server.respond("POST", checkPath, status("PAID").withDelay(300ms));
        QVERIFY(rig.showQr());
        // Opens the cancel confirmation, which cancel() must close.
        rig.model->setAsksCancel(true);
        rig.tickToAsk();
        QTRY_COMPARE(rig.asks(), 1);
        // Cancelled while the ask is out: the failure is set at once, but the answer still in
        // flight is not dropped.
        rig.model->cancel();
        QCOMPARE(rig.model->failure(), std::optional(PaymentFailure::Cancelled));
        QVERIFY(!rig.model->asksCancel());
        // The late paid answer overrides the cancel, and the payment moves to Paid.
        QTRY_COMPARE(rig.model->phase(), Phase::Paid);
        rig.f.clock->advance(1200ms);
        QTRY_VERIFY(rig.f.isAt(SessionStep::frame));
        // The amount the backend answered, not the package's price.
        QCOMPARE(rig.f.column("base_paid"), QStringLiteral("36000"));
    }

    // A paid answer after the cancel: the restart still offered on the fading panel does
    // nothing, neither in the pause nor while the payment is written, and the payment is
    // recorded.
    void restartWaitsForAPaidAnswer_data() {
        QTest::addColumn<PaymentPurpose>("purpose");
        QTest::addColumn<bool>("whileWriting"); // else in the pause after the answer
        QTest::newRow("session, pause") << PaymentPurpose::Session << false;
        QTest::newRow("session, writing") << PaymentPurpose::Session << true;
        QTest::newRow("prints, pause") << PaymentPurpose::ExtraPrint << false;
        QTest::newRow("prints, writing") << PaymentPurpose::ExtraPrint << true;
    }

    void restartWaitsForAPaidAnswer() {
        QFETCH(PaymentPurpose, purpose);
        QFETCH(bool, whileWriting);
        const bool extra = purpose == PaymentPurpose::ExtraPrint;
        Rig rig(purpose, extra ? SessionStep::extraPayment : SessionStep::payment);
        rig.server.respond("POST", payPath, created(extra ? 30000 : 35000));
        rig.server.respond("POST", checkPath, status("PAID").withDelay(300ms));
        QVERIFY(rig.showQr());
        rig.tickToAsk();
        QTRY_COMPARE(rig.asks(), 1);
        // The cancel lands while the paid answer is in flight, as in
        // aCancelledPaymentPaidMeanwhileIsRecorded.
        rig.model->cancel();
        QTRY_COMPARE(rig.model->phase(), Phase::Paid);
        if (whileWriting) {
            // `hold` lasts to the end of this block. Within it, the recording started after the
            // pause is still under way, so abandon() meets isCompleting.
            WriterHold hold(rig.f.db.pool());
            rig.f.clock->advance(1200ms);
            QTRY_VERIFY(rig.model->isCompleting());
            rig.model->abandon();
        } else {
            // Abandoned during the pause: the step stays put rather than restarting, and the pause
            // then runs out.
            rig.model->abandon();
            QVERIFY(rig.f.isAt(extra ? SessionStep::extraPayment : SessionStep::payment));
            rig.f.clock->advance(1200ms);
        }
        // A paid answer needs no staff unlock, so the guard never opened.
        QVERIFY(!rig.model->showsAdminGuard());
        // Extra prints go on to the result step and a session to frame, each with its paid amount
        // recorded.
        QTRY_VERIFY(rig.f.isAt(extra ? SessionStep::result : SessionStep::frame));
        if (extra)
            QCOMPARE(rig.f.column("extra_print_paid"), QStringLiteral("30000"));
        else
            QCOMPARE(rig.f.column("base_paid"), QStringLiteral("35000"));
    }

    void aPaidOrRejectedAnswer_data() {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<Phase>("phase");
        // FAILED and CANCELLED both end as Failed with Rejected; PENDING leaves the payment
        // waiting.
        QTest::newRow("paid") << QByteArray("PAID") << Phase::Paid;
        QTest::newRow("failed") << QByteArray("FAILED") << Phase::Failed;
        QTest::newRow("cancelled") << QByteArray("CANCELLED") << Phase::Failed;
        QTest::newRow("pending") << QByteArray("PENDING") << Phase::Waiting;
    }

    void aPaidOrRejectedAnswer() {
        QFETCH(QByteArray, word);
        QFETCH(Phase, phase);
        Rig rig(PaymentPurpose::ExtraPrint, SessionStep::extraPayment);
        rig.server.respond("POST", payPath, created(30000));
        rig.server.respond("POST", checkPath, status(word.constData()));
        QVERIFY(rig.showQr());
        // The cancel confirmation stays open only while the payment keeps waiting; a final answer
        // closes it.
        rig.model->setAsksCancel(true);
        // Three ticks give the one ask at 3 s.
        rig.ticks(3);
        QTRY_COMPARE(rig.model->phase(), phase);
        QCOMPARE(rig.model->asksCancel(), phase == Phase::Waiting);
        if (phase == Phase::Failed)
            QCOMPARE(rig.model->failure(), std::optional(PaymentFailure::Rejected));
        if (phase != Phase::Paid)
            return;
        // The pause, then the prints are added to the session.
        rig.f.clock->advance(1100ms);
        // qWait lets queued events run, so a move at 1.1 s would show here.
        QTest::qWait(20);
        QVERIFY(rig.f.isAt(SessionStep::extraPayment));
        rig.f.clock->advance(100ms);
        // At 1.2 s the pause has ended and the prints join the session.
        QTRY_VERIFY(rig.f.isAt(SessionStep::result));
        QCOMPARE(rig.f.column("extra_print_count"), QStringLiteral("2"));
        QCOMPARE(rig.f.column("extra_print_paid"), QStringLiteral("30000"));
    }

    // Each row names what the payment was doing when staff unlocked, and the last two columns are
    // the expected base_paid and payment_skipped text. Only a paid answer, whether still in flight
    // or already held, is recorded as paid. Every other case is recorded as skipped with 0.
    void staffSkip_data() {
        QTest::addColumn<QString>("phaseBefore");
        QTest::addColumn<QString>("basePaid");
        QTest::addColumn<QString>("skipped");
        QTest::newRow("creating") << "creating"
                                  << "0"
                                  << "1";
        QTest::newRow("waiting") << "waiting"
                                 << "0"
                                 << "1";
        QTest::newRow("cancelled") << "cancelled"
                                   << "0"
                                   << "1";
        QTest::newRow("expired") << "expired"
                                 << "0"
                                 << "1";
        QTest::newRow("rejected") << "rejected"
                                  << "0"
                                  << "1";
        QTest::newRow("paid answer in flight") << "asking, paid"
                                               << "35000"
                                               << "0";
        QTest::newRow("pending answer in flight") << "asking, pending"
                                                  << "0"
                                                  << "1";
        QTest::newRow("paid recording held") << "paid, save failed"
                                             << "35000"
                                             << "0";
    }

    void staffSkip() {
        QFETCH(QString, phaseBefore);
        QFETCH(QString, basePaid);
        QFETCH(QString, skipped);
        Rig rig(PaymentPurpose::Session);
        // The expired row gets a 4-second window. The creating row holds the create answer 300 ms
        // so staff act while it is out.
        rig.server.respond("POST", payPath,
                           created(35000, phaseBefore == "expired" ? 4 : std::optional<int>())
                               .withDelay(phaseBefore == "creating" ? 300ms : 0ms));
        // The rejected row answers FAILED, the two paid rows PAID and the rest PENDING; each
        // status answer takes 200 ms.
        const char *answer = phaseBefore == "rejected" ? "FAILED"
                             : phaseBefore.endsWith("paid") || phaseBefore.startsWith("paid")
                                 ? "PAID"
                                 : "PENDING";
        rig.server.respond("POST", checkPath, status(answer).withDelay(200ms));
        if (phaseBefore == "creating") {
            rig.model->start();
            // Waits only for the request to reach the server; its answer is still held back.
            QTRY_COMPARE(rig.creates(), 1);
        } else {
            QVERIFY(rig.showQr());
        }
        if (phaseBefore == "cancelled")
            rig.model->cancel();
        if (phaseBefore == "expired" || phaseBefore == "rejected") {
            // Five ticks: the ask at 3 s either rejects the payment or, with the 4-second window,
            // is followed by expiry.
            rig.ticks(5);
            QTRY_COMPARE(rig.model->phase(), Phase::Failed);
        }
        if (phaseBefore.startsWith("asking")) {
            // Leaves the 200 ms answer in flight when staff unlock.
            rig.tickToAsk();
            QTRY_VERIFY(rig.model->isChecking());
        }
        if (phaseBefore == "paid, save failed") {
            // With writes refused, the paid recording fails after the pause and stays held. Writes
            // are allowed again before the unlock so the skip can be written.
            rig.f.refuseSessionWrites();
            rig.ticks(3);
            QTRY_COMPARE(rig.model->phase(), Phase::Paid);
            rig.f.clock->advance(1200ms);
            QTRY_COMPARE(rig.model->failure(), std::optional(PaymentFailure::SaveFailed));
            QVERIFY(rig.model->holdsPaidCompletion());
            rig.f.allowSessionWrites();
        }
        rig.model->setShowsAdminGuard(true);
        // The unlock closes the guard and skips, in every row.
        rig.model->staffUnlocked();
        QVERIFY(!rig.model->showsAdminGuard());
        // A paid answer still in flight wins over the skip: it arrives, the pause runs, and the
        // payment is recorded as paid.
        if (phaseBefore == "asking, paid") {
            QTRY_COMPARE(rig.model->phase(), Phase::Paid);
            rig.f.clock->advance(1200ms);
        }
        QTRY_VERIFY(rig.f.isAt(SessionStep::frame));
        // Exactly one session row, whichever path wrote it.
        QCOMPARE(rig.f.rowCount(), 1);
        QCOMPARE(rig.f.column("base_paid"), basePaid);
        QCOMPARE(rig.f.column("payment_skipped"), skipped);
    }

    // While a recording waits for the database, neither a retry nor a skip starts another.
    void oneRecordingAtATime_data() {
        QTest::addColumn<PaymentPurpose>("purpose");
        QTest::newRow("session") << PaymentPurpose::Session;
        QTest::newRow("extra prints") << PaymentPurpose::ExtraPrint;
    }

    void oneRecordingAtATime() {
        QFETCH(PaymentPurpose, purpose);
        const bool extra = purpose == PaymentPurpose::ExtraPrint;
        Rig rig(purpose, extra ? SessionStep::extraPayment : SessionStep::payment);
        rig.server.respond("POST", payPath, created(extra ? 30000 : 35000));
        rig.server.respond("POST", checkPath, status("PAID"));
        QVERIFY(rig.showQr());
        // Refused writes make the paid recording fail after the pause, which leaves it held.
        rig.f.refuseSessionWrites();
        rig.ticks(3);
        rig.f.clock->advance(1200ms);
        QTRY_COMPARE(rig.model->failure(), std::optional(PaymentFailure::SaveFailed));
        rig.f.allowSessionWrites();
        {
            // `hold` keeps the retried recording under way until the block ends, so every call
            // inside meets isCompleting.
            WriterHold hold(rig.f.db.pool());
            rig.model->retry();
            QVERIFY(rig.model->isCompleting());
            // A second retry, an unlock and a skip while one recording is under way start nothing
            // new.
            rig.model->retry();
            rig.model->staffUnlocked();
            auto skipping = rig.model->skip();
            Q_UNUSED(skipping)
        }
        QTRY_VERIFY(!rig.model->isCompleting());
        QTRY_VERIFY(rig.f.isAt(extra ? SessionStep::result : SessionStep::frame));
        // Gives a second write time to land if one had been started.
        QTest::qWait(50);
        QCOMPARE(rig.f.rowCount(), 1);
        if (extra) {
            // The retried recording keeps its paid values; the skip inside the hold left no trace.
            QCOMPARE(rig.f.column("extra_print_count"), QStringLiteral("2"));
            QCOMPARE(rig.f.column("extra_print_paid"), QStringLiteral("30000"));
        } else {
            QCOMPARE(rig.f.column("base_paid"), QStringLiteral("35000"));
            QCOMPARE(rig.f.column("payment_skipped"), QStringLiteral("0"));
        }
        // A successful recording releases the held completion.
        QVERIFY(!rig.model->pendingCompletion());
    }

    void aFailedRecordingIsRetriedAsItWas() {
        Rig rig(PaymentPurpose::Session);
        rig.server.respond("POST", payPath, created(35000));
        rig.server.respond("POST", checkPath, status("PAID"));
        QVERIFY(rig.showQr());
        rig.f.refuseSessionWrites();
        rig.ticks(3);
        rig.f.clock->advance(1200ms);
        QTRY_COMPARE(rig.model->failure(), std::optional(PaymentFailure::SaveFailed));
        // The recording held for a retry carries the transaction id and amount from the backend's
        // answer.
        const PaymentViewModel::Completion held{QStringLiteral("tx-1"), 35000, false};
        QCOMPARE(rig.model->pendingCompletion(), std::optional(held));
        // Again refused: the same values stay held.
        rig.model->retry();
        // The second try ends with writes still refused.
        QTRY_VERIFY(!rig.model->isCompleting());
        QCOMPARE(rig.model->pendingCompletion(), std::optional(held));
        QCOMPARE(rig.model->failure(), std::optional(PaymentFailure::SaveFailed));
        // The restart of a paid payment waits for staff.
        rig.model->abandon();
        // Abandoning a paid payment opens the staff guard instead and leaves the session where it
        // is.
        QVERIFY(rig.model->showsAdminGuard());
        QVERIFY(rig.f.isAt(SessionStep::payment));
        // The guard is dismissed without an unlock, so nothing is restarted.
        rig.model->setShowsAdminGuard(false);
        rig.f.allowSessionWrites();
        // With writes allowed, the same held values are written and no new payment is created.
        rig.model->retry();
        QTRY_VERIFY(rig.f.isAt(SessionStep::frame));
        QCOMPARE(rig.creates(), 1);
        QCOMPARE(rig.f.column("base_paid"), QStringLiteral("35000"));
        QVERIFY(!rig.model->pendingCompletion());
    }

    void restart_data() {
        QTest::addColumn<PaymentPurpose>("purpose");
        // In the paid-held row writes are refused, so its paid recording fails and is held; its
        // restart then waits for the staff unlock.
        QTest::addColumn<bool>("paidHeld");
        QTest::newRow("session") << PaymentPurpose::Session << false;
        QTest::newRow("extra prints") << PaymentPurpose::ExtraPrint << false;
        QTest::newRow("paid held, after the unlock") << PaymentPurpose::Session << true;
    }

    void restart() {
        QFETCH(PaymentPurpose, purpose);
        QFETCH(bool, paidHeld);
        const bool extra = purpose == PaymentPurpose::ExtraPrint;
        Rig rig(purpose, extra ? SessionStep::extraPayment : SessionStep::payment);
        rig.server.respond("POST", payPath, created(35000));
        // Without a held payment the answer is FAILED, so the payment is rejected and its restart
        // needs no staff.
        rig.server.respond("POST", checkPath, status(paidHeld ? "PAID" : "FAILED"));
        QVERIFY(rig.showQr());
        if (paidHeld)
            rig.f.refuseSessionWrites();
        rig.ticks(3);
        // Runs out the paid pause in the held row; in the other rows it only moves the clock.
        rig.f.clock->advance(1200ms);
        QTRY_COMPARE(rig.model->phase(), Phase::Failed);
        // With nothing paid held, abandoning restarts at once.
        rig.model->abandon();
        if (paidHeld) {
            QVERIFY(rig.model->showsAdminGuard());
            QVERIFY(rig.f.isAt(SessionStep::payment));
            rig.model->staffUnlocked();
            QVERIFY(!rig.model->showsAdminGuard());
        }
        if (extra) {
            // Extra prints go back to the result step with the request dropped and no prints
            // counted.
            QVERIFY(rig.f.isAt(SessionStep::result));
            QVERIFY(!rig.f.store.state()->extraPrintRequest);
            QCOMPARE(rig.f.column("extra_print_count"), QStringLiteral("0"));
        } else {
            // A session restart clears the store: no path and no state.
            QVERIFY(rig.f.store.path().isEmpty());
            QVERIFY(!rig.f.store.state());
        }
        // Nothing is held after a restart, including the paid recording in the held row.
        QVERIFY(!rig.model->pendingCompletion());
    }

    void aRetryAfterAFailureAsksForANewPayment() {
        Rig rig(PaymentPurpose::Session);
        // The first create gets a 502 and the second gets a payment.
        rig.server.respondInOrder("POST", payPath,
                                  {Response::json(502, QJsonObject()), created(35000)});
        rig.model->start();
        QTRY_COMPARE(rig.model->phase(), Phase::Failed);
        // A failed create shows the idle countdown and a full progress bar.
        QCOMPARE(rig.model->remainingNow(), PaymentViewModel::idleSeconds);
        QCOMPARE(rig.model->progressNow(), 1.0);
        QSignalSpy attempts(rig.model.get(), &PaymentViewModel::attemptChanged);
        // retry() returns to Creating at once and counts the attempt, with one attemptChanged
        // signal.
        rig.model->retry();
        QCOMPARE(rig.model->phase(), Phase::Creating);
        QCOMPARE(rig.model->attempt(), 1);
        QCOMPARE(attempts.size(), 1);
        // start() runs the new attempt, and a second create request reaches the server.
        rig.model->start();
        QTRY_COMPARE(rig.model->phase(), Phase::Waiting);
        QCOMPARE(rig.creates(), 2);
    }

    void cancelOnlyEndsAWaitingPayment() {
        Rig rig(PaymentPurpose::Session);
        // The create answer is held 200 ms so the first cancel meets Creating.
        rig.server.respond("POST", payPath, created(35000).withDelay(200ms));
        rig.model->start();
        // Ignored while creating: the phase stays Creating and creation goes on to finish.
        rig.model->cancel();
        QCOMPARE(rig.model->phase(), Phase::Creating);
        QTRY_COMPARE(rig.model->phase(), Phase::Waiting);
        rig.model->cancel();
        QCOMPARE(rig.model->failure(), std::optional(PaymentFailure::Cancelled));
        // A repeated cancel leaves the Cancelled failure as it was.
        rig.model->cancel();
        QCOMPARE(rig.model->failure(), std::optional(PaymentFailure::Cancelled));
        // The loop stops at its next tick and asks nothing more.
        rig.ticks(6);
        // Six running ticks would have asked at 3 and 6 s.
        QCOMPARE(rig.asks(), 0);
    }

    // The countdown follows the monotonic clock only: the clock moves, the wall clock
    // hardly does.
    void countdown_data() {
        // No window means the 300-second default. Half a second in, 299.5 s remain and the count
        // still reads 300; a minute in, 240 of 300 s remain, a progress of 0.8.
        QTest::addColumn<std::optional<int>>("window");
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<double>("progress");
        QTest::newRow("arrived") << std::optional<int>() << 0 << 300 << 1.0;
        QTest::newRow("half a second in") << std::optional<int>() << 500 << 300 << 299.5 / 300;
        QTest::newRow("a minute in") << std::optional<int>() << 60000 << 240 << 0.8;
        QTest::newRow("at the end") << std::optional<int>() << 300000 << 0 << 0.0;
        // An expiry 30 s in the past gives 0 seconds left, while the bar reads full.
        QTest::newRow("empty window") << std::optional(-30) << 0 << 0 << 1.0;
    }

    void countdown() {
        QFETCH(std::optional<int>, window);
        QFETCH(int, elapsedMs);
        QFETCH(int, remaining);
        QFETCH(double, progress);
        Rig rig(PaymentPurpose::Session);
        rig.server.respond("POST", payPath, created(35000, window));
        // Before any payment is shown the countdown reads idleSeconds.
        QCOMPARE(rig.model->remainingNow(), PaymentViewModel::idleSeconds);
        QVERIFY(rig.showQr());
        // remaining() and progress() take a time point, so values ahead of now are read without
        // moving the clock.
        const auto at = rig.f.clock->now() + std::chrono::milliseconds(elapsedMs);
        QCOMPARE(rig.model->remaining(at), remaining);
        // Compared within 1e-9, since 299.5 / 300 is not exact in binary.
        QVERIFY2(qAbs(rig.model->progress(at) - progress) < 1e-9,
                 qPrintable(QString::number(rig.model->progress(at))));
        // Only the empty-window row sets a window here.
        if (window) {
            // A window that is already over ends at the first tick.
            rig.tick();
            QTRY_COMPARE(rig.model->failure(), std::optional(PaymentFailure::Expired));
        }
    }

    // The walk-away reset may only act where nobody waits on the booth: an unpaid payment
    // (the session's or the extra prints') that has ended, with no status answer awaited and
    // no recording held.
    void nobodyWaitsOnceAnUnpaidPaymentHasEnded_data() {
        QTest::addColumn<PaymentPurpose>("purpose");
        QTest::addColumn<QString>("ending");
        // `ending` names how the payment ends; the upper-case endings are sent as the backend's
        // status word.
        QTest::addColumn<bool>("waitsOnNobody");
        const auto session = PaymentPurpose::Session;
        QTest::newRow("still pending") << session << "pending" << false;
        QTest::newRow("the backend answered failed") << session << "FAILED" << true;
        QTest::newRow("the backend cancelled it") << session << "CANCELLED" << true;
        QTest::newRow("expired") << session << "expired" << true;
        QTest::newRow("cancelled by the customer") << session << "cancel" << true;
        // The same cancel while a status answer is out still counts as somebody waiting.
        QTest::newRow("cancelled while a status ask is out")
            << session << "cancel, asking" << false;
        QTest::newRow("never created") << session << "unavailable" << true;
        // A paid payment whose recording failed is held, so somebody still waits.
        QTest::newRow("paid, its recording failed") << session << "save failed" << false;
        const auto prints = PaymentPurpose::ExtraPrint;
        QTest::newRow("extra prints still pending") << prints << "pending" << false;
        QTest::newRow("extra prints rejected") << prints << "FAILED" << true;
        QTest::newRow("extra prints expired") << prints << "expired" << true;
        QTest::newRow("extra prints cancelled by the customer") << prints << "cancel" << true;
        QTest::newRow("extra prints paid, their recording failed")
            << prints << "save failed" << false;
    }

    void nobodyWaitsOnceAnUnpaidPaymentHasEnded() {
        QFETCH(PaymentPurpose, purpose);
        QFETCH(QString, ending);
        QFETCH(bool, waitsOnNobody);
        Rig rig(purpose, purpose == PaymentPurpose::Session ? SessionStep::payment
                                                            : SessionStep::extraPayment);
        // The spy checks that the change signal fires once, and only when the flag turns true.
        QSignalSpy changes(rig.model.get(), &PaymentViewModel::nobodyWaitsChanged);
        if (ending == QLatin1String("unavailable")) {
            // A 503 to the create: the payment is never made and fails as Unavailable.
            rig.server.respond("POST", payPath, Response::json(503, QJsonObject()));
            rig.model->start();
            QTRY_COMPARE(rig.model->phase(), Phase::Failed);
        } else {
            // Expired rows get a 4-second window, the rest 300 s.
            rig.server.respond("POST", payPath, created(35000, ending == "expired" ? 4 : 300));
            const bool asking = ending == QLatin1String("cancel, asking");
            // save failed is answered PAID. FAILED and CANCELLED are upper case, so they are sent
            // as they are; other endings get PENDING.
            const QByteArray word = ending == QLatin1String("save failed") ? QByteArray("PAID")
                                    : ending.isUpper()                     ? ending.toLatin1()
                                                                           : QByteArray("PENDING");
            rig.server.respond("POST", checkPath,
                               asking ? status("PENDING").withDelay(5s) : status(word));
            if (ending == QLatin1String("save failed"))
                rig.f.refuseSessionWrites();
            QVERIFY(rig.showQr());
            // While the QR code is shown the flag is false.
            QVERIFY(!rig.model->nobodyWaits());
            if (ending.startsWith(QLatin1String("cancel"))) {
                if (asking) {
                    rig.tickToAsk();
                    QTRY_VERIFY(rig.model->isChecking());
                }
                rig.model->cancel();
            } else {
                // Four ticks for the 4-second window (ask at 3 s, expiry at 4 s); otherwise three,
                // for the ask at 3 s.
                rig.ticks(ending == QLatin1String("expired") ? 4 : 3);
            }
            if (ending == QLatin1String("save failed")) {
                // Runs out the paid pause so the refused recording fails.
                rig.f.clock->advance(1200ms);
                QTRY_COMPARE(rig.model->failure(), std::optional(PaymentFailure::SaveFailed));
            }
            if (ending != QLatin1String("pending"))
                QTRY_COMPARE(rig.model->phase(), Phase::Failed);
        }
        // The flag is set, with a single change signal, only where the payment ended unpaid and
        // nothing is awaited or held.
        QCOMPARE(rig.model->nobodyWaits(), waitsOnNobody);
        QCOMPARE(changes.count(), waitsOnNobody ? 1 : 0);
        if (!waitsOnNobody || ending == QLatin1String("cancel"))
            return;
        // "Coba lagi" starts a new payment: somebody is at the booth again.
        if (rig.model->offersRetry()) {
            rig.model->retry();
            QVERIFY(!rig.model->nobodyWaits());
            QCOMPARE(changes.count(), 2);
        }
    }
};

// Generates main() for this test object. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestPaymentViewModel)
#include "tst_PaymentViewModel.moc"
