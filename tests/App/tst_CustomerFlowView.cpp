// KILAPO_TEST_NEEDS_DISPLAY: the customer screens draw their hills through a shader.
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "Features/Capture/CaptureViewModel.h"
#include "Features/Payment/PaymentViewModel.h"
#include "Features/SessionFlow/CustomerIdleReset.h"
#include "Features/UserInfo/UserInfoViewModel.h"
#include "support/CustomerBooth.h"
#include "support/CustomerFlowScene.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;

using namespace CustomerFlowScene;

// The customer stack follows the session store's path, building each step's screen with a
// model of its own that lives exactly as long as the step stays on the path.
class TestCustomerFlowView : public QObject {
    Q_OBJECT

private:
    // Each test gets a new guard in init, and cleanup hands the pointer to
    // QmlWarningGuard::finish, so every test is checked on its own.
    std::unique_ptr<QmlWarningGuard> m_guard;

private Q_SLOTS:
    // Runs once before any scene loads; every test below draws text with these fonts.
    void initTestCase() { QVERIFY(KilapoFonts::load()); }
    void init() { m_guard = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_guard); }

    // At standby the stack holds only the standby entry, so depth is 1. beginSession pushes
    // userInfo, and each moveOn pushes the next step, giving depth 2, 3 and so on, one entry per
    // path step.
    void followsTheStoreFromStartToCapture() {
        FlowScene s;
        QVERIFY(s.load());
        // QTRY is needed because the stack builds and shows its screens after the event loop runs,
        // not inside load.
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Flow::standbyView)));
        QCOMPARE(s.depth(), 1);

        s.booth.store.beginSession();
        QTRY_VERIFY(s.topShows(ObjectNames::UserInfo::userInfoView));
        QVERIFY(s.followsPath());
        QVERIFY(qobject_cast<UserInfoViewModel *>(s.topModel()));

        const QList<std::pair<SessionStep, const char *>> screens{
            {SessionStep::duration, ObjectNames::Duration::durationView},
            {SessionStep::payment, ObjectNames::Payment::paymentView},
            {SessionStep::frame, ObjectNames::FrameSelection::frameSelectionView},
            {SessionStep::capture, ObjectNames::Capture::captureView},
        };
        // Each moveOn must land the store on the listed step before the screen is checked.
        // QTRY_VERIFY2 prints the expected screen name when it fails.
        for (const auto &[step, screen] : screens) {
            s.booth.moveOn();
            QVERIFY(s.booth.isAt(step));
            QTRY_VERIFY2(s.topShows(screen), screen);
            QVERIFY(s.followsPath());
        }
        QVERIFY(qobject_cast<CaptureViewModel *>(s.topModel()));
        // Only the screen on top is shown; the ones beneath wait hidden.
        QVERIFY(!s.entry(1)->isVisible());
        s.scene.grab(QStringLiteral("customer-flow-capture.png"));
    }

    void retakeBuildsANewCaptureModel() {
        FlowScene s;
        QVERIFY(s.load());
        s.booth.walkTo(SessionStep::capture);
        QTRY_VERIFY(s.topShows(ObjectNames::Capture::captureView));
        // QPointer turns null once the model is deleted, so the later checks can see whether a
        // model outlived its entry.
        QPointer<QObject> firstCapture = s.topModel();
        QVERIFY(qobject_cast<CaptureViewModel *>(firstCapture));

        s.booth.moveOn();
        QVERIFY(s.booth.isAt(SessionStep::review));
        QTRY_VERIFY(s.topShows(ObjectNames::Review::reviewView));
        QPointer<QObject> review = s.topModel();
        QVERIFY(firstCapture); // still on the path beneath the review

        // Retaking photo 0 from review cuts the path back to capture, which pops the review entry
        // and pushes capture again.
        s.booth.store.retakeFromReview(0);
        QVERIFY(s.booth.isAt(SessionStep::capture));
        QTRY_VERIFY(s.topShows(ObjectNames::Capture::captureView));
        QVERIFY(s.followsPath());
        QTRY_VERIFY(!review);       // went with its entry
        QTRY_VERIFY(!firstCapture); // a step pushed again gets a new model
        QVERIFY(qobject_cast<CaptureViewModel *>(s.topModel()));
    }

    void cutBackToTheResultDropsTheLaterEntries() {
        FlowScene s;
        QVERIFY(s.load());
        s.booth.walkTo(SessionStep::review);
        // finishReview is awaited to completion before the result step is added. Advancing to
        // result leaves the store at extraPrint, with result just beneath it.
        QVERIFY(await(s.booth.store.finishReview()).has_value());
        s.booth.store.advance(SessionStep::result);
        QVERIFY(s.booth.isAt(SessionStep::extraPrint));
        QTRY_VERIFY(s.followsPath());
        // depth - 2 is the entry under the top, which holds the result step's screen.
        QPointer<QObject> result = s.entry(s.depth() - 2)->property("model").value<QObject *>();
        QPointer<QObject> extraPrint = s.topModel();
        // The extra photo price is set to zero before asking for one extra print. A successful
        // request must cut the path back to result without rebuilding the result model.
        s.booth.store.updateState(
            [](SessionState &state) { state.sessionConfig->extraPhotoPrice = 0; });
        QVERIFY(await(s.booth.store.requestExtraPrint(1)).has_value());
        QVERIFY(s.booth.isAt(SessionStep::result));
        QTRY_VERIFY(s.followsPath());
        QTRY_VERIFY(!extraPrint);
        QVERIFY(result); // the result's entry stayed, and its model with it
        QCOMPARE(s.topModel(), result.data());
    }

    void resetReturnsToStandbyAndDropsEveryModel() {
        FlowScene s;
        QVERIFY(s.load());
        s.booth.walkTo(SessionStep::capture);
        QTRY_VERIFY(s.followsPath());
        QList<QPointer<QObject>> models;
        // Index 0 is standby, which has no step model, so the collection starts at 1 and covers
        // every step entry up to capture.
        for (int i = 1; i < s.depth(); ++i)
            models.append(s.entry(i)->property("model").value<QObject *>());
        // reset clears the path. The stack must fall back to the standby entry alone, and every
        // collected model must be destroyed.
        s.booth.store.reset();
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Flow::standbyView)));
        QTRY_COMPARE(s.depth(), 1);
        for (const QPointer<QObject> &model : models)
            QTRY_VERIFY(!model);
    }

    void startWhileAnOldTimerRunsBeginsAfresh() {
        FlowScene s;
        QVERIFY(s.load());
        // A session shorter than the details step's idle limit.
        s.booth.package.durationSeconds = 60;
        // Walking to frame passes payment, so the session now holds a deadline 60 s after it
        // started.
        s.booth.walkTo(SessionStep::frame);
        QVERIFY(s.booth.store.state()->deadline.has_value());
        QTRY_VERIFY(s.followsPath());
        // Starting over leaves userInfo as the only step and clears the old state, deadline
        // included.
        s.booth.store.beginSession();
        QCOMPARE(s.booth.store.path(), QList<SessionStep>{SessionStep::userInfo});
        QVERIFY(!s.booth.store.state());
        QTRY_VERIFY(s.topShows(ObjectNames::UserInfo::userInfoView));
        QVERIFY(s.followsPath());
        // The old session's deadline passes unnoticed.
        s.booth.clock->advance(std::chrono::seconds(s.booth.package.durationSeconds) + 1s);
        QVERIFY(!s.booth.store.isTimeUp());
        QVERIFY(s.booth.isAt(SessionStep::userInfo));
    }

    void aPopOfTheStackGoesBackIntoThePath() {
        FlowScene s;
        QVERIFY(s.load());
        s.booth.walkTo(SessionStep::payment);
        QTRY_VERIFY(s.followsPath());
        // pop() is evaluated in the stack's own QML context, as a screen's back action would call
        // it. The store must follow by dropping payment from its path.
        QQmlExpression pop(qmlContext(s.stack()), s.stack(), QStringLiteral("pop()"));
        pop.evaluate();
        QVERIFY(!pop.hasError());
        QTRY_COMPARE(s.booth.store.path(),
                     (QList<SessionStep>{SessionStep::userInfo, SessionStep::duration}));
        QTRY_VERIFY(s.followsPath());
        QTRY_VERIFY(s.topShows(ObjectNames::Duration::durationView));
    }

    void theResultLeadsOnToTheExtraPrints() {
        FlowScene s;
        QVERIFY(s.load());
        s.booth.walkTo(SessionStep::review);
        // The path is extended by hand with setPath instead of going through review. This test
        // concerns only the result screen's print button.
        QList<SessionStep> path = s.booth.store.path();
        path.append(SessionStep::result);
        s.booth.store.setPath(path);
        QTRY_VERIFY(s.topShows(ObjectNames::Result::resultView));
        QQuickItem *button =
            s.top()->findChild<QQuickItem *>(QLatin1String(ObjectNames::Result::printButton));
        QVERIFY(button);
        // Taps the button's centre, mapped into scene coordinates, so the tap goes through the
        // real input path.
        s.tapAt(button->mapToScene({button->width() / 2, button->height() / 2}).toPoint());
        // The path changes within the tap itself, so this check needs no QTRY; only the screen
        // change is waited for.
        QCOMPARE(s.booth.store.path().last(), SessionStep::extraPrint);
        QTRY_VERIFY(s.topShows(ObjectNames::ExtraPrint::extraPrintView));
    }

    // Four corner points, plus (-1, -1) as a marker for the logo, whose position is looked up at
    // run time.
    void standbyTapsStartOneSession_data() {
        QTest::addColumn<QPoint>("point");
        QTest::newRow("top left corner") << QPoint(0, 0);
        QTest::newRow("top right corner") << QPoint(1365, 0);
        QTest::newRow("bottom left corner") << QPoint(0, 1023);
        QTest::newRow("bottom right corner") << QPoint(1365, 1023);
        QTest::newRow("logo") << QPoint(-1, -1);
    }

    void standbyTapsStartOneSession() {
        QFETCH(QPoint, point);
        FlowScene s;
        QVERIFY(s.load());
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Flow::standbyView)));
        // (-1, -1) is not tapped. It is replaced by the logo's centre, since a tap on the logo
        // must start a session like anywhere else.
        if (point == QPoint(-1, -1)) {
            QQuickItem *logo = s.scene.find(QLatin1String(Flow::standbyLogo));
            point = logo->mapToScene({logo->width() / 2, logo->height() / 2}).toPoint();
        }
        // Exactly one pathChanged and no adminRequested prove that the tap started one session and
        // did not reach the admin button.
        QSignalSpy paths(&s.booth.store, &SessionFlowStore::pathChanged);
        QSignalSpy admin(s.view, SIGNAL(adminRequested()));
        s.tapAt(point);
        QCOMPARE(s.booth.store.path(), QList<SessionStep>{SessionStep::userInfo});
        QCOMPARE(paths.count(), 1);
        QCOMPARE(admin.count(), 0);
        QTRY_VERIFY(s.topShows(ObjectNames::UserInfo::userInfoView));
    }

    void standbyAdminAsksForTheGuardOnly() {
        FlowScene s;
        QVERIFY(s.load());
        QTRY_VERIFY(s.scene.isShown(QLatin1String(ObjectNames::App::adminButton)));
        QSignalSpy admin(s.view, SIGNAL(adminRequested()));
        s.scene.click(QLatin1String(ObjectNames::App::adminButton));
        QCOMPARE(admin.count(), 1);
        // A fixed short wait gives any queued navigation a chance to run before checking that
        // nothing started.
        QTest::qWait(50);
        QVERIFY(s.booth.store.path().isEmpty());
        QCOMPARE(s.depth(), 1);
    }

    void standbyDoubleTapLeavesOneStep() {
        FlowScene s;
        QVERIFY(s.load());
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Flow::standbyView)));
        // An old session state is planted first, so the test can show that starting a session
        // clears it.
        s.booth.store.setState(SessionState{QStringLiteral("old"), QStringLiteral("Old"),
                                            QStringLiteral("old@contoh.id")});
        const QPoint centre(683, 900);
        s.tapAt(centre);
        // The second tap at the same spot lands while the new session is already on the path. The
        // path must still hold userInfo once, giving depth 2: standby plus userInfo.
        s.tapAt(centre);
        QCOMPARE(s.booth.store.path(), QList<SessionStep>{SessionStep::userInfo});
        QVERIFY(!s.booth.store.state());
        QTRY_VERIFY(s.followsPath());
        QCOMPARE(s.depth(), 2);
    }

    void standbyAccessibleActionStartsASession() {
        FlowScene s;
        QVERIFY(s.load());
        QQuickItem *standby = s.scene.find(QLatin1String(Flow::standbyView));
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Flow::standbyView)));
        QObject *accessible = nullptr;
        // Looks for the child object that declares a pressAction() signal, which is the accessible
        // action attached to the standby view.
        for (QObject *child : standby->children()) {
            if (child->metaObject()->indexOfSignal("pressAction()") >= 0)
                accessible = child;
        }
        QVERIFY(accessible);
        QCOMPARE(accessible->property("name").toString(), QStringLiteral("Mulai sesi"));
        s.booth.store.setState(SessionState{QStringLiteral("old"), QStringLiteral("Old"),
                                            QStringLiteral("old@contoh.id")});
        // Invoking the action must behave like a tap: a single userInfo step, with the planted
        // state cleared.
        QVERIFY(QMetaObject::invokeMethod(accessible, "pressAction"));
        QCOMPARE(s.booth.store.path(), QList<SessionStep>{SessionStep::userInfo});
        QVERIFY(!s.booth.store.state());
        QTRY_VERIFY(s.topShows(ObjectNames::UserInfo::userInfoView));
    }

    void standbyPromptPulsesWithoutEnd() {
        FlowScene s;
        QVERIFY(s.load());
        QQuickItem *prompt = s.scene.find(QLatin1String(Flow::standbyPrompt));
        QVERIFY(prompt);
        QCOMPARE(prompt->property("text").toString(),
                 QStringLiteral("Tekan di mana saja untuk memulai"));
        // 1.0 → 0.35 → 1.0 takes 1.8 s; the second cycle dims it again, and never below 0.35.
        qreal lowestFirst = 1;
        qreal lowestSecond = 1;
        qreal highest = 0;
        // Samples opacity every 100 ms for 3 s. Ticks 1 to 18 cover the first 1.8 s cycle and
        // ticks 19 to 30 the second. The 0.5 and 0.9 thresholds leave room for samples that miss
        // the exact extremes.
        for (int tick = 1; tick <= 30; ++tick) {
            QTest::qWait(100);
            qreal &lowest = tick <= 18 ? lowestFirst : lowestSecond;
            lowest = std::min(lowest, prompt->opacity());
            highest = std::max(highest, prompt->opacity());
        }
        QVERIFY2(lowestFirst < 0.5, qPrintable(QString::number(lowestFirst)));
        QVERIFY2(lowestSecond < 0.5, qPrintable(QString::number(lowestSecond)));
        QVERIFY2(highest > 0.9, qPrintable(QString::number(highest)));
        // The 1e-6 tolerance lets a value that lands on 0.35 in floating point still pass.
        QVERIFY(std::min(lowestFirst, lowestSecond) >= 0.35 - 1e-6);
        s.scene.grab(QStringLiteral("customer-standby.png"));
    }

    // A customer who walks away before paying leaves nothing for the next one: the details
    // and package steps, and the payment step once its payment has ended unpaid, return to
    // standby after 120 s without a touch or a key. A pending payment keeps its own window;
    // a recorded payment is never reset this way.
    void walkAwayReset_data() {
        QTest::addColumn<SessionStep>("step");
        QTest::addColumn<QString>("payment");  // how the payment ends, at the payment step
        QTest::addColumn<QString>("activity"); // "key" or "tap" at 100 s, or nothing
        // -1 means no activity. Otherwise the clock is advanced to this second before the key or
        // tap.
        QTest::addColumn<int>("keyAt");
        QTest::addColumn<int>("idle");
        QTest::addColumn<bool>("resets");
        const auto details = SessionStep::userInfo;
        const auto payment = SessionStep::payment;
        // Each 119 s / 120 s pair pins the reset to exactly the idle limit, not one second
        // earlier.
        QTest::newRow("details, 119 s") << details << ""
                                        << "" << -1 << 119 << false;
        QTest::newRow("details, 120 s") << details << ""
                                        << "" << -1 << 120 << true;
        // Activity at 100 s restarts the count, so the reset needs 100 + 120 = 220 s in all, and
        // 219 s must not reset.
        QTest::newRow("details, a key at 100 s, 219 s") << details << ""
                                                        << "key" << 100 << 219 << false;
        QTest::newRow("details, a key at 100 s, 220 s") << details << ""
                                                        << "key" << 100 << 220 << true;
        QTest::newRow("packages, a tap at 100 s, 219 s") << SessionStep::duration << ""
                                                         << "tap" << 100 << 219 << false;
        QTest::newRow("packages, 120 s") << SessionStep::duration << ""
                                         << "" << -1 << 120 << true;
        // Uppercase payment values are reported as the check endpoint's status. "expired" is
        // created with a short window and stays pending until the window runs out. "unavailable"
        // makes the create request answer 503.
        QTest::newRow("payment failed, 119 s") << payment << "FAILED"
                                               << "" << -1 << 119 << false;
        QTest::newRow("payment failed, 120 s") << payment << "FAILED"
                                               << "" << -1 << 120 << true;
        QTest::newRow("payment failed, a tap at 100 s, 219 s") << payment << "FAILED"
                                                               << "tap" << 100 << 219 << false;
        QTest::newRow("payment failed, a tap at 100 s, 220 s") << payment << "FAILED"
                                                               << "tap" << 100 << 220 << true;
        QTest::newRow("payment cancelled by the backend, 120 s") << payment << "CANCELLED"
                                                                 << "" << -1 << 120 << true;
        QTest::newRow("payment expired, 119 s") << payment << "expired"
                                                << "" << -1 << 119 << false;
        QTest::newRow("payment expired, 120 s") << payment << "expired"
                                                << "" << -1 << 120 << true;
        QTest::newRow("payment never created, 120 s") << payment << "unavailable"
                                                      << "" << -1 << 120 << true;
        QTest::newRow("payment pending, 200 s") << payment << "PENDING"
                                                << "" << -1 << 200 << false;
        // Once payment is done, 600 s of idleness at the frame step must leave the session
        // untouched.
        QTest::newRow("paid, choosing a frame, 10 min") << SessionStep::frame << ""
                                                        << "" << -1 << 600 << false;
    }

    void walkAwayReset() {
        QFETCH(SessionStep, step);
        QFETCH(QString, payment);
        QFETCH(QString, activity);
        QFETCH(int, keyAt);
        QFETCH(int, idle);
        QFETCH(bool, resets);
        // Pins the limit that the second counts in the rows are written against.
        QCOMPARE(CustomerIdleReset::idleLimit, 120s);
        FlowScene s;
        // Only "unavailable" makes payment creation fail. Every other row gets a created payment,
        // and the expired row passes 4 instead of 300 so its window runs out within a few ticks.
        if (payment == QLatin1String("unavailable"))
            s.booth.backend.respond("POST", payPath, Response::json(503, QJsonObject()));
        else
            s.booth.backend.handle("POST", payPath,
                                   created(payment == QLatin1String("expired") ? 4 : 300));
        // "FAILED", "CANCELLED" and "PENDING" are uppercase and pass straight through. "expired"
        // and "unavailable" are not, so their checks answer PENDING.
        s.booth.backend.respond(
            "POST", checkPath,
            paymentStatus(payment.isUpper() ? payment.toLatin1() : QByteArray("PENDING")));
        QVERIFY(s.load());
        // The window must be active for the Shift key click and the name field's focus to take
        // effect.
        QVERIFY(s.scene.activate());
        s.booth.walkTo(step);
        QTRY_VERIFY(s.followsPath());
        if (step == SessionStep::userInfo) {
            QQuickItem *name =
                s.top()->findChild<QQuickItem *>(QLatin1String(ObjectNames::UserInfo::nameField));
            // Taps inside the name field, 32 px above its bottom edge, so its inner input takes
            // focus before typing.
            const QPointF centre = name->mapToScene({name->width() / 2, name->height() - 32});
            s.tapAt(centre.toPoint());
            QTRY_VERIFY(
                name->findChild<QQuickItem *>(QLatin1String(ObjectNames::DesignSystem::input))
                    ->hasActiveFocus());
            // Typing a name gives the test data to check: a reset must discard it, and a row that
            // does not reset must keep "Sari".
            s.scene.type(QStringLiteral("Sari"));
            QTRY_COMPARE(name->property("text").toString(), QStringLiteral("Sari"));
        }
        // Null at every step but payment, so the !paying check after a reset holds trivially
        // there.
        QPointer<PaymentViewModel> paying = qobject_cast<PaymentViewModel *>(s.topModel());
        if (step == SessionStep::payment) {
            QVERIFY(paying);
            QTRY_VERIFY(paying->phase() != PaymentViewModel::Phase::Creating);
            // Ticks of the payment's loop until the answer that ends it (or 3 s of pending).
            // An expiry ends it on the first tick at or past the window's end, the window as
            // the booth measured it from the answer's arrival: the walk-away count starts there.
            int ticks = 3;
            if (payment == QLatin1String("expired")) {
                QVERIFY(paying->payment());
                const qint64 window =
                    paying->payment()->createdAt.msecsTo(paying->payment()->expiresAt);
                // Ceiling division of the window into whole 1 s ticks. A 4000 ms window gives 4
                // ticks, 4001 ms gives 5, and anything up to 0 still gives 1.
                ticks = static_cast<int>(std::max<qint64>(1, (window + 999) / 1000));
            }
            for (int tick = 0; tick < ticks; ++tick) {
                s.booth.clock->advance(1s);
                // Each tick waits for its status check to finish before the clock moves again, so
                // checks never overlap.
                QTRY_VERIFY(!paying->isChecking());
            }
            // Every row except PENDING ends the payment as Failed and shows the failure screen.
            // The walk-away count runs from that point.
            const bool ends = payment != QLatin1String("PENDING");
            QTRY_COMPARE(paying->phase(),
                         ends ? PaymentViewModel::Phase::Failed : PaymentViewModel::Phase::Waiting);
            if (ends)
                QTRY_VERIFY(s.topShows(ObjectNames::SessionFlow::customerFailureView));
        }
        // A snapshot of the state for the rows that must not reset, which compare it after the
        // idle time.
        const SessionState before = s.booth.store.state().value_or(SessionState{});
        int elapsed = 0;
        if (keyAt >= 0) {
            s.booth.clock->advance(std::chrono::seconds(keyAt));
            elapsed = keyAt;
            if (activity == QLatin1String("key"))
                QTest::keyClick(s.scene.window(), Qt::Key_Shift);
            else
                s.tapAt({40, 600}); // an empty part of the screen
        }
        // Advances only the seconds still left. With a key at 100 s and idle at 220, this is 120 s
        // more.
        s.booth.clock->advance(std::chrono::seconds(idle - elapsed));
        if (resets) {
            // The store is cleared synchronously by the clock advance, while the stack and the
            // payment model are torn down afterwards, hence the QTRY checks.
            QVERIFY(s.booth.store.path().isEmpty());
            QVERIFY(!s.booth.store.state());
            QTRY_VERIFY(s.scene.isShown(QLatin1String(Flow::standbyView)));
            QTRY_COMPARE(s.depth(), 1);
            QTRY_VERIFY(!paying);
            return;
        }
        // Without a reset, the step, its state, the typed name and the same payment model in its
        // ended or waiting phase must all remain.
        QVERIFY(s.booth.isAt(step));
        QCOMPARE(s.booth.store.state().value_or(SessionState{}), before);
        if (step == SessionStep::userInfo) {
            QCOMPARE(qobject_cast<UserInfoViewModel *>(s.topModel())->name(),
                     QStringLiteral("Sari"));
        }
        if (step == SessionStep::payment) {
            QCOMPARE(s.topModel(), paying.data());
            QCOMPARE(paying->phase(), payment == QLatin1String("PENDING")
                                          ? PaymentViewModel::Phase::Waiting
                                          : PaymentViewModel::Phase::Failed);
        }
    }
};

QTEST_MAIN(TestCustomerFlowView)
#include "tst_CustomerFlowView.moc"
