// KILAPO_TEST_NEEDS_DISPLAY: the customer screens draw their hills through a shader.
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "Features/Payment/PaymentViewModel.h"
#include "Features/Rating/RatingViewModel.h"
#include "Features/SessionFlow/CustomerIdleReset.h"
#include "support/CustomerFlowScene.h"
#include "support/QmlWarningGuard.h"
#include "support/SessionFlowFixture.h"

#include <QPointer>
#include <QTest>

using namespace std::chrono_literals;
using namespace CustomerFlowScene;

// The walk-away reset on the customer screens after payment, through the real customer
// flow on the virtual clock.
class TestWalkAwayReset : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QmlWarningGuard> m_guard;

    // The booth shown, its completions counted, and a paid customer walked past `step`.
    static bool openAndWalkPast(FlowScene &s, SessionStep step) {
        s.countCompletions();
        if (!s.load() || !s.scene.activate())
            return false;
        s.walkPast(step);
        return true;
    }

    // `idle` seconds pass on the booth's clock, with one tap on an empty part of the screen
    // after `tapAt` seconds where that is not negative.
    static void idleFor(FlowScene &s, int tapAt, int idle) {
        int elapsed = 0;
        if (tapAt >= 0) {
            s.booth.clock->advance(std::chrono::seconds(tapAt));
            elapsed = tapAt;
            s.tapAt({40, 1000});
        }
        s.booth.clock->advance(std::chrono::seconds(idle - elapsed));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(KilapoFonts::load()); }
    void init() { m_guard = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_guard); }

    // After payment too, a customer who walks away leaves nothing on screen for the next
    // one: the result (its share panel included), the extra-prints offer, their payment once
    // it has ended unpaid, and the rating return to standby after 120 s without a touch, the
    // session completed once, unrated; the frame step once the time is up stays until then
    // (its end is below). A payment still pending keeps its own window, and a paid payment
    // that could not be saved is never reset this way.
    void walkAwayAfterPayment_data() {
        QTest::addColumn<SessionStep>("step");
        QTest::addColumn<QString>("payment"); // how the payment on top ends
        QTest::addColumn<int>("tapAt");
        QTest::addColumn<int>("idle");
        QTest::addColumn<bool>("resets");
        const auto result = SessionStep::result;
        const auto offer = SessionStep::extraPrint;
        const auto rating = SessionStep::rating;
        const auto prints = SessionStep::extraPayment;
        const auto frame = SessionStep::frame;
        QTest::newRow("result, 119 s") << result << "" << -1 << 119 << false;
        QTest::newRow("result, 120 s") << result << "" << -1 << 120 << true;
        QTest::newRow("result, a tap at 100 s, 219 s") << result << "" << 100 << 219 << false;
        QTest::newRow("result, a tap at 100 s, 220 s") << result << "" << 100 << 220 << true;
        QTest::newRow("extra-prints offer, 120 s") << offer << "" << -1 << 120 << true;
        QTest::newRow("rating, 120 s") << rating << "" << -1 << 120 << true;
        QTest::newRow("extra prints rejected, 120 s") << prints << "FAILED" << -1 << 120 << true;
        QTest::newRow("extra prints pending, 200 s") << prints << "PENDING" << -1 << 200 << false;
        QTest::newRow("extra prints paid but not saved, 10 min")
            << prints << "save failed" << -1 << 600 << false;
        QTest::newRow("session paid but not saved, 10 min")
            << SessionStep::payment << "save failed" << -1 << 600 << false;
        QTest::newRow("frame after time-up, 119 s") << frame << "time-up" << -1 << 119 << false;
    }

    void walkAwayAfterPayment() {
        QFETCH(SessionStep, step);
        QFETCH(QString, payment);
        QFETCH(int, tapAt);
        QFETCH(int, idle);
        QFETCH(bool, resets);
        FlowScene s;
        const bool saveFails = payment == QLatin1String("save failed");
        const bool paying = step == SessionStep::payment || step == SessionStep::extraPayment;
        s.booth.backend.handle("POST", payPath,
                               created(payment == QLatin1String("expired") ? 4 : 300));
        s.booth.backend.respond("POST", checkPath,
                                paymentStatus(saveFails           ? QByteArray("PAID")
                                              : payment.isUpper() ? payment.toLatin1()
                                                                  : QByteArray("PENDING")));
        s.countCompletions();
        QVERIFY(s.load());
        QVERIFY(s.scene.activate());

        if (step == SessionStep::payment) {
            s.booth.walkTo(step);
            s.booth.db.exec(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON "
                                           "sessions BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        } else {
            s.walkPast(step);
        }
        if (step == SessionStep::extraPayment && saveFails)
            s.booth.db.exec(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON "
                                           "sessions BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        const QString session = s.booth.store.state()->id;
        QTRY_VERIFY(s.followsPath());
        if (payment == QLatin1String("time-up")) {
            s.booth.clock->advance(std::chrono::seconds(s.booth.package.durationSeconds));
            QVERIFY(s.booth.store.isTimeUp());
            QTRY_VERIFY(s.topShows(ObjectNames::SessionFlow::customerFailureView));
        }
        QPointer<PaymentViewModel> payments = qobject_cast<PaymentViewModel *>(s.topModel());
        if (paying) {
            QVERIFY(payments);
            QTRY_VERIFY(payments->phase() != PaymentViewModel::Phase::Creating);
            const int ticks = payment == QLatin1String("expired") ? 4 : 3;
            for (int tick = 0; tick < ticks; ++tick) {
                s.booth.clock->advance(1s);
                QTRY_VERIFY(!payments->isChecking());
            }
            if (saveFails) {
                s.booth.clock->advance(PaymentViewModel::paidPause);
                QTRY_COMPARE(payments->failure(), std::optional(PaymentFailure::SaveFailed));
            } else if (payment != QLatin1String("PENDING")) {
                QTRY_COMPARE(payments->phase(), PaymentViewModel::Phase::Failed);
            }
        }
        const QList<SessionStep> before = s.booth.store.path();
        // What the next customer would have found, and finds after the reset.
        const QString shot = QStringLiteral("walk-away-%1-%2.png")
                                 .arg(ordinal(step))
                                 .arg(payment.isEmpty() ? QStringLiteral("left") : payment)
                                 .replace(QLatin1Char(' '), QLatin1Char('-'));
        const bool grabs = resets && tapAt < 0 && idle == 120;
        if (grabs)
            s.scene.grab(shot);

        idleFor(s, tapAt, idle);
        if (!resets) {
            QTest::qWait(50);
            QCOMPARE(s.booth.store.path(), before);
            QCOMPARE(s.booth.store.state()->id, session);
            QCOMPARE(s.completions(session), 0);
            if (paying)
                QCOMPARE(s.topModel(), payments.data());
            return;
        }
        // The result's render ends before the reset: on a busy machine that takes a while.
        QTRY_VERIFY_WITH_TIMEOUT(s.booth.store.path().isEmpty(), 60000);
        QVERIFY(!s.booth.store.state());
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Flow::standbyView)));
        QTRY_COMPARE(s.depth(), 1);
        if (grabs) {
            QTRY_VERIFY(!s.busy());
            QTest::qWait(100);
            s.scene.grab(QStringLiteral("after-") + shot);
        }
        // Ended as the rating's end ends it, with no rating, once.
        QCOMPARE(s.completions(session), 1);
        QVERIFY(!s.column(session, QStringLiteral("completed_at")).isEmpty());
        QVERIFY(s.column(session, QStringLiteral("rating")).isEmpty());
        // The next customer starts clean.
        s.booth.clock->advance(300s);
        QCOMPARE(s.completions(session), 1);
        QVERIFY(s.booth.store.path().isEmpty());
    }

    // The paid time running out while the count runs is no touch: the reset still comes
    // 120 s after the last one (here taps at 100 s and 200 s, the time up at 300 s).
    void theTimeRunningOutIsNoTouch_data() {
        QTest::addColumn<int>("idle");
        QTest::addColumn<bool>("resets");
        QTest::newRow("319 s") << 319 << false;
        QTest::newRow("320 s") << 320 << true;
    }

    void theTimeRunningOutIsNoTouch() {
        QFETCH(int, idle);
        QFETCH(bool, resets);
        FlowScene s;
        QVERIFY(openAndWalkPast(s, SessionStep::result));
        const QString session = s.booth.store.state()->id;
        QTRY_VERIFY(s.followsPath());
        QTRY_VERIFY_WITH_TIMEOUT(!s.booth.store.holds(SessionFlowStore::Pending::delivery), 60000);
        QCOMPARE(s.booth.package.durationSeconds, 300);
        s.booth.clock->advance(100s);
        s.tapAt({40, 1000});
        s.booth.clock->advance(100s);
        s.tapAt({40, 1000});
        // The time runs out while the count runs. Seen at 300 s: at 320 s the reset may have
        // ended (and cleared it) before the clock's move returns, when its write is quick.
        s.booth.clock->advance(100s);
        QVERIFY(s.booth.store.isTimeUp());
        s.booth.clock->advance(std::chrono::seconds(idle - 300));
        if (!resets) {
            QTest::qWait(50);
            QCOMPARE(s.booth.store.path().last(), SessionStep::result);
            QCOMPARE(s.completions(session), 0);
            return;
        }
        QTRY_VERIFY(s.booth.store.path().isEmpty());
        QCOMPARE(s.completions(session), 1);
    }

    // What the customer is still owed holds the reset back, but not for ever: a delivery that
    // never ends (a keyring or a server that never answers) keeps the session on screen for
    // deliveryWaitLimit past the idle limit at most, counted from the last touch. The session
    // is then completed once and the delivery, ending late, changes nothing more.
    void aDeliveryThatNeverEndsHoldsTheResetOnlySoLong_data() {
        QTest::addColumn<SessionStep>("step");
        QTest::addColumn<int>("tapAt");
        QTest::addColumn<int>("idle");
        QTest::addColumn<bool>("resets");
        const auto result = SessionStep::result;
        QTest::newRow("result, 299 s") << result << -1 << 299 << false;
        QTest::newRow("result, 300 s") << result << -1 << 300 << true;
        QTest::newRow("rating, 300 s") << SessionStep::rating << -1 << 300 << true;
        QTest::newRow("result, a tap at 200 s, 499 s") << result << 200 << 499 << false;
        QTest::newRow("result, a tap at 200 s, 500 s") << result << 200 << 500 << true;
    }

    void aDeliveryThatNeverEndsHoldsTheResetOnlySoLong() {
        QFETCH(SessionStep, step);
        QFETCH(int, tapAt);
        QFETCH(int, idle);
        QFETCH(bool, resets);
        QCOMPARE(CustomerIdleReset::idleLimit + CustomerIdleReset::deliveryWaitLimit, 300s);
        FlowScene s;
        QVERIFY(openAndWalkPast(s, step));
        const QString session = s.booth.store.state()->id;
        QTRY_VERIFY(s.followsPath());
        // The result's own jobs end first, so none outlives the booth; then the delivery that
        // never ends: it holds for as long as the row runs.
        QTRY_VERIFY_WITH_TIMEOUT(!s.booth.store.holds(SessionFlowStore::Pending::delivery), 60000);
        std::unique_ptr<SessionFlowStore::Hold> delivering =
            s.booth.store.hold(SessionFlowStore::Pending::delivery);
        QVERIFY(delivering);
        const QList<SessionStep> before = s.booth.store.path();

        idleFor(s, tapAt, idle);
        if (!resets) {
            QTest::qWait(50);
            QCOMPARE(s.booth.store.path(), before);
            QCOMPARE(s.booth.store.state()->id, session);
            QCOMPARE(s.completions(session), 0);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(s.booth.store.path().isEmpty(), 10000);
        QVERIFY(!s.booth.store.state());
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Flow::standbyView)));
        QTRY_COMPARE(s.depth(), 1);
        QTRY_VERIFY(!s.busy());
        QCOMPARE(s.completions(session), 1);
        QVERIFY(!s.column(session, QStringLiteral("completed_at")).isEmpty());
        QVERIFY(s.column(session, QStringLiteral("rating")).isEmpty());

        // The next customer begins; the old delivery's late end is no concern of theirs.
        s.tapAt({683, 900});
        QCOMPARE(s.booth.store.path(), QList<SessionStep>{SessionStep::userInfo});
        QVERIFY(!s.booth.store.holds(SessionFlowStore::Pending::delivery));
        delivering.reset();
        QTest::qWait(50);
        QCOMPARE(s.booth.store.path(), QList<SessionStep>{SessionStep::userInfo});
        QCOMPARE(s.completions(session), 1);
    }

    // A rating tapped while the walk-away is writing the session's completion, or the
    // walk-away coming while a rating is being written: the session is completed once, and
    // the next customer, begun at standby meanwhile, keeps their details screen when the
    // rating's thanks would have ended.
    void aRatingTapAndTheWalkAwayCompleteOnce_data() {
        QTest::addColumn<bool>("walkAwayFirst");
        QTest::addColumn<QString>("rating");
        QTest::newRow("a tap during the walk-away's write") << true << "";
        QTest::newRow("the walk-away during the rating's write") << false << "4";
    }

    void aRatingTapAndTheWalkAwayCompleteOnce() {
        QFETCH(bool, walkAwayFirst);
        QFETCH(QString, rating);
        FlowScene s;
        QVERIFY(openAndWalkPast(s, SessionStep::rating));
        const QString session = s.booth.store.state()->id;
        QTRY_VERIFY(s.followsPath());
        QTRY_VERIFY(s.topShows(ObjectNames::Rating::ratingView));
        const QString star = ObjectNames::numbered(ObjectNames::Rating::starPrefix, 4);
        QVERIFY(s.scene.find(star));
        // Nothing is owed any more: the walk-away goes straight to its write.
        QTRY_VERIFY_WITH_TIMEOUT(!s.booth.store.holds(SessionFlowStore::Pending::delivery), 60000);
        {
            // The first write waits behind the held writer while the second comes.
            WriterHold hold(s.booth.db.pool());
            if (walkAwayFirst)
                s.booth.clock->advance(CustomerIdleReset::idleLimit);
            s.scene.click(star);
            s.scene.click(QLatin1String(ObjectNames::Rating::submitRatingButton));
            if (!walkAwayFirst)
                s.booth.clock->advance(CustomerIdleReset::idleLimit);
            QTest::qWait(50);
            QVERIFY(s.booth.isAt(SessionStep::rating));
            QCOMPARE(s.booth.store.state()->id, session);
        }
        QTRY_VERIFY(s.booth.store.path().isEmpty());
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Flow::standbyView)));
        QTRY_COMPARE(s.depth(), 1);
        QTRY_VERIFY(!s.busy());

        // The next customer begins at standby and is at their details when the thanks end.
        s.tapAt({683, 900});
        QCOMPARE(s.booth.store.path(), QList<SessionStep>{SessionStep::userInfo});
        QTRY_VERIFY(s.topShows(ObjectNames::UserInfo::userInfoView));
        s.booth.clock->advance(RatingViewModel::thanksPause);
        QTest::qWait(50);
        s.booth.clock->advance(RatingViewModel::thanksPause);
        QTest::qWait(50);
        QCOMPARE(s.booth.store.path(), QList<SessionStep>{SessionStep::userInfo});
        QVERIFY(s.followsPath());
        QVERIFY(s.topShows(ObjectNames::UserInfo::userInfoView));
        QCOMPARE(s.completions(session), 1);
        QCOMPARE(s.column(session, QStringLiteral("rating")), rating);
        QVERIFY(!s.column(session, QStringLiteral("completed_at")).isEmpty());
    }

    // Time ran out on the frame step before a frame was chosen: nothing was made for the
    // customer, and the panel's only button, "Mulai dari awal", abandons the session.
    // Walking away ends it the same way: standby, the row kept without rating or completion
    // time, and nothing more later.
    void frameAfterTimeUpEndsTheSameWayByEitherRoad_data() {
        QTest::addColumn<bool>("walksAway");
        QTest::newRow("walks away, 120 s") << true;
        QTest::newRow("taps \"Mulai dari awal\"") << false;
    }

    void frameAfterTimeUpEndsTheSameWayByEitherRoad() {
        QFETCH(bool, walksAway);
        FlowScene s;
        QVERIFY(openAndWalkPast(s, SessionStep::frame));
        const QString session = s.booth.store.state()->id;
        QTRY_VERIFY(s.followsPath());
        s.booth.clock->advance(std::chrono::seconds(s.booth.package.durationSeconds));
        QVERIFY(s.booth.store.isTimeUp());
        QTRY_VERIFY(s.topShows(ObjectNames::SessionFlow::customerFailureView));
        // The panel has faded in.
        QQuickItem *timeUp = s.top()->findChild<QQuickItem *>(
            QLatin1String(ObjectNames::FrameSelection::frameTimeUpState));
        QTRY_COMPARE(timeUp->opacity(), 1.0);
        QQuickItem *restart = s.top()->findChild<QQuickItem *>(QLatin1String(Flow::restartButton));
        QCOMPARE(restart->property("text").toString(), QStringLiteral("Mulai dari awal"));
        if (walksAway)
            s.booth.clock->advance(CustomerIdleReset::idleLimit);
        else
            s.scene.clickItem(restart);
        QTRY_VERIFY(s.booth.store.path().isEmpty());
        QVERIFY(!s.booth.store.state());
        QVERIFY(!s.booth.store.isTimeUp());
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Flow::standbyView)));
        QTRY_COMPARE(s.depth(), 1);
        // Abandoned: the row stays, paid, without rating or completion time.
        QTest::qWait(50);
        QCOMPARE(s.booth.db.scalar(
                     QStringLiteral("SELECT COUNT(*) FROM sessions WHERE id = '%1'").arg(session)),
                 1);
        QCOMPARE(s.completions(session), 0);
        QVERIFY(s.column(session, QStringLiteral("completed_at")).isEmpty());
        QVERIFY(s.column(session, QStringLiteral("rating")).isEmpty());
        s.booth.clock->advance(300s);
        QTest::qWait(50);
        QCOMPARE(s.completions(session), 0);
        QVERIFY(s.booth.store.path().isEmpty());
    }
};

QTEST_MAIN(TestWalkAwayReset)
#include "tst_WalkAwayReset.moc"
