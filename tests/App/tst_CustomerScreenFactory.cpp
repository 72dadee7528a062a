/*
 * Checks that the customer screen factory, built over a test booth's container, makes a fresh view
 * model for each session step, parents it to the owner it is given, and maps each step to its QML
 * screen. A table drives the main test. Each step runs twice: once on an empty store and once
 * after holdSession has put a chosen package, frame and filter into it. startOf turns each model
 * into one line of its starting state, so a row can name it as a string. The other slots check how
 * many shown stack entries survive a path change, that deleting the owner deletes the model, and
 * that out-of-range steps give neither a model nor a URL.
 */
#include "App/CustomerScreenFactory.h"
#include "Features/Capture/CaptureViewModel.h"
#include "Features/Duration/DurationViewModel.h"
#include "Features/ExtraPrint/ExtraPrintViewModel.h"
#include "Features/FrameSelection/FrameSelectionViewModel.h"
#include "Features/Payment/PaymentViewModel.h"
#include "Features/Rating/RatingViewModel.h"
#include "Features/Result/ResultViewModel.h"
#include "Features/Review/ReviewViewModel.h"
#include "Features/UserInfo/UserInfoViewModel.h"
#include "support/CustomerBooth.h"

#include <QPointer>
#include <QQmlEngine>
#include <QTest>

namespace {

// What a built model starts with, in one line a table can name.
QString startOf(QObject *model) {
    // The casts are tried in turn and the first match returns its summary. Any other object ends
    // at "unknown", which no table row expects.
    if (auto *details = qobject_cast<UserInfoViewModel *>(model))
        return QStringLiteral("name=%1 email=%2 submitted=%3")
            .arg(details->name(), details->email())
            .arg(details->hasSubmitted());
    // An empty selection prints as "none", so the no-session rows read "selected=none" rather than
    // an empty field.
    if (auto *packages = qobject_cast<DurationViewModel *>(model))
        return QStringLiteral("selected=%1 loaded=%2")
            .arg(packages->selectedId().value_or(QStringLiteral("none")))
            .arg(packages->isLoaded());
    if (auto *frames = qobject_cast<FrameSelectionViewModel *>(model))
        return QStringLiteral("selected=%1 loaded=%2")
            .arg(frames->selectedFrameId().value_or(QStringLiteral("none")))
            .arg(frames->isLoaded());
    if (auto *review = qobject_cast<ReviewViewModel *>(model))
        return QStringLiteral("filter=%1 mirrored=%2 frame=%3")
            .arg(review->selectedIndex())
            .arg(review->mirrored())
            .arg(review->hasFrame());
    if (auto *capture = qobject_cast<CaptureViewModel *>(model))
        return QStringLiteral("settings=%1").arg(capture->canOpenSettings());
    // unlock is 1 only when the guard exists, is parented to the owner passed in, and accepts a
    // typed password. This shows makeGuardModel both honours the parent and gives the guard what
    // it needs to check a password.
    if (auto *payment = qobject_cast<PaymentViewModel *>(model)) {
        // The unlock card it makes can check a password: it holds the container's admin
        // service.
        QObject owner;
        // The guard is a child of the local owner, so it is destroyed when this function returns
        // and outlives only the check.
        AdminGuardViewModel *guard = payment->makeGuardModel(&owner);
        if (guard)
            guard->setPassword(QStringLiteral("typed"));
        // The purpose's enum key, such as "Session" or "ExtraPrint", is the first word of the
        // expected string. This is how the two payment rows differ.
        return QStringLiteral("%1 %2 amount=%3 reference=%4 phase=%5 attempt=%6 unlock=%7")
            .arg(QLatin1String(QMetaEnum::fromType<PaymentPurpose>().valueToKey(
                     static_cast<int>(payment->purpose()))),
                 payment->headline())
            .arg(payment->amount())
            .arg(payment->reference().isEmpty() ? QStringLiteral("none") : payment->reference())
            .arg(QLatin1String(QMetaEnum::fromType<PaymentViewModel::Phase>().valueToKey(
                static_cast<int>(payment->phase()))))
            .arg(payment->attempt())
            .arg(guard && guard->parent() == &owner && guard->canSubmit());
    }
    if (auto *extra = qobject_cast<ExtraPrintViewModel *>(model))
        return QStringLiteral("phase=%1 count=%2")
            .arg(QLatin1String(QMetaEnum::fromType<ExtraPrintViewModel::Phase>().valueToKey(
                static_cast<int>(extra->phase()))))
            .arg(extra->count());
    if (auto *rating = qobject_cast<RatingViewModel *>(model))
        return QStringLiteral("rating=%1 submitted=%2")
            .arg(rating->rating())
            .arg(rating->submitted());
    if (auto *result = qobject_cast<ResultViewModel *>(model))
        return QStringLiteral("mode=%1 started=%2 link=%3 share=%4")
            .arg(QLatin1String(QMetaEnum::fromType<ResultViewModel::Mode>().valueToKey(
                static_cast<int>(result->mode()))))
            .arg(result->isStarted())
            .arg(QLatin1String(QMetaEnum::fromType<ResultViewModel::LinkState>().valueToKey(
                static_cast<int>(result->linkState()))))
            .arg(QLatin1String(QMetaEnum::fromType<ResultViewModel::ShareButton>().valueToKey(
                static_cast<int>(result->shareButton()))));
    // Only reached for an unknown model class.
    return QStringLiteral("unknown");
}

// The frame a held session has chosen.
const QString keptFrame = QStringLiteral("00000000-0000-4000-8000-00000000f00d");

// A session that has chosen its package and a frame, and "Sepia" without mirroring, as the
// later steps find it.
void holdSession(CustomerBooth &booth) {
    // The order matters: a session must begin before user info can be submitted, and updateState
    // then edits that session's state in place.
    booth.store.beginSession();
    booth.store.submitUserInfo(QStringLiteral("Sari Wulandari"), QStringLiteral("sari@contoh.id"));
    booth.store.updateState([&](SessionState &state) {
        state.sessionConfig = booth.package;
        state.frameId = keptFrame;
        // The review row expects selectedIndex 2 and mirrored=0 for this state, against 0 and 1
        // with no session.
        state.filterId = QStringLiteral("sepia");
        state.mirrored = false;
    });
}

} // namespace

// Each of the ten steps gets its own screen and a new model made from the container and the
// session as it stands. The two payment steps share one screen, told apart by the model's purpose.
class TestCustomerScreenFactory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each table row below becomes two test rows, one for the empty store and one with the held
    // session.
    void buildsEveryStep_data() {
        QTest::addColumn<SessionStep>("step");
        QTest::addColumn<bool>("withSession");
        QTest::addColumn<QString>("modelClass");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("start");
        // The placeholder is replaced in the test itself, because the package id exists only once
        // a CustomerBooth is made.
        const QString package = QStringLiteral("{package}");
        struct Row {
            SessionStep step;
            const char *modelClass;
            QString screen;
            QString withoutSession;
            QString withSession;
        };
        // There is one row per step, ten in all, and the order follows the session.
        const QList<Row> rows{
            {SessionStep::userInfo, "UserInfoViewModel", "UserInfo/UserInfoView.qml",
             "name= email= submitted=0", "name=Sari Wulandari email=sari@contoh.id submitted=0"},
            {SessionStep::duration, "DurationViewModel", "Duration/DurationView.qml",
             "selected=none loaded=0", "selected=" + package + " loaded=0"},
            {SessionStep::payment, "PaymentViewModel", "Payment/PaymentView.qml",
             "Session Selangkah lagi menuju seru! amount=0 reference=none phase=Creating "
             "attempt=0 unlock=1",
             "Session Selangkah lagi menuju seru! amount=35000 reference={ref} / Paket 5 menit "
             "phase=Creating attempt=0 unlock=1"},
            {SessionStep::frame, "FrameSelectionViewModel", "FrameSelection/FrameSelectionView.qml",
             "selected=none loaded=0", "selected=" + keptFrame + " loaded=0"},
            {SessionStep::capture, "CaptureViewModel", "Capture/CaptureView.qml", "settings=0",
             "settings=0"},
            {SessionStep::review, "ReviewViewModel", "Review/ReviewView.qml",
             "filter=0 mirrored=1 frame=0", "filter=2 mirrored=0 frame=0"},
            // Built, not started: the screen starts the jobs when it shows.
            {SessionStep::result, "ResultViewModel", "Result/ResultView.qml",
             "mode=Photo started=0 link=Creating share=Loading",
             "mode=Photo started=0 link=Creating share=Loading"},
            {SessionStep::extraPrint, "ExtraPrintViewModel", "ExtraPrint/ExtraPrintView.qml",
             "phase=Ask count=0", "phase=Ask count=0"},
            // Nothing asked for yet: no extra prints, nothing to pay.
            {SessionStep::extraPayment, "PaymentViewModel", "Payment/PaymentView.qml",
             "ExtraPrint Selangkah lagi menuju seru! amount=0 reference=none phase=Creating "
             "attempt=0 unlock=1",
             "ExtraPrint Selangkah lagi menuju seru! amount=0 reference={ref} / Paket 5 menit "
             "phase=Creating attempt=0 unlock=1"},
            {SessionStep::rating, "RatingViewModel", "Rating/RatingView.qml",
             "rating=0 submitted=0", "rating=0 submitted=0"},
        };
        for (const Row &row : rows) {
            // The row name comes from the enum key, for example "userInfo with a session".
            const QByteArray name =
                QMetaEnum::fromType<SessionStep>().valueToKey(ordinal(row.step));
            QTest::newRow(name + " without a session")
                << row.step << false << QString::fromLatin1(row.modelClass) << row.screen
                << row.withoutSession;
            QTest::newRow(name + " with a session")
                << row.step << true << QString::fromLatin1(row.modelClass) << row.screen
                << row.withSession;
        }
    }

    void buildsEveryStep() {
        QFETCH(SessionStep, step);
        QFETCH(bool, withSession);
        QFETCH(QString, modelClass);
        QFETCH(QString, screen);
        QFETCH(QString, start);
        CustomerBooth booth;
        if (withSession)
            holdSession(booth);
        // {ref} is replaced only with a session, because only then is there a state id. An id
        // beginning "ab12" gives "KLP-AB12". The no-session rows contain no {ref}.
        start.replace(QStringLiteral("{package}"), booth.package.id);
        if (withSession)
            start.replace(QStringLiteral("{ref}"),
                          QStringLiteral("KLP-") + booth.store.state()->id.left(4).toUpper());
        // These snapshots let the test prove that building a model read the session without
        // changing it. value_or makes the empty-store case compare two default states.
        const SessionState before = booth.store.state().value_or(SessionState{});
        const QList<SessionStep> pathBefore = booth.store.path();
        CustomerScreenFactory factory(booth.container.get());
        // The factory must expose the same session flow as the container it was built on.
        QCOMPARE(factory.flow(), booth.container->sessionFlow());

        QObject owner;
        // QPointer lets the later ownership checks see whether the model has been deleted.
        QPointer<QObject> model = factory.makeModel(ordinal(step), &owner);
        QVERIFY(model);
        QCOMPARE(QString::fromLatin1(model->metaObject()->className()), modelClass);
        QCOMPARE(startOf(model), start);
        QCOMPARE(factory.screenUrl(ordinal(step)).toString(),
                 QStringLiteral("qrc:/qt/qml/Kilapo/Features/") + screen);
        // Capture is the only step whose screen starts over when it is uncovered again.
        QCOMPARE(factory.startsOverWhenUncovered(ordinal(step)), step == SessionStep::capture);
        // Both payment steps build a PaymentViewModel, so the step ordinal it carries is what
        // tells them apart.
        if (auto *payment = qobject_cast<PaymentViewModel *>(model.data()))
            QCOMPARE(payment->stepOrdinal(), ordinal(step));
        // Building looked at the session and changed nothing.
        QCOMPARE(booth.store.state().value_or(SessionState{}), before);
        QCOMPARE(booth.store.path(), pathBefore);

        // Each visit gets a model of its own, which goes with its owner.
        QObject secondOwner;
        // A second call must make a distinct object parented to the second owner, while the first
        // model stays with the first owner.
        QObject *second = factory.makeModel(ordinal(step), &secondOwner);
        QVERIFY(second && second != model);
        QCOMPARE(second->parent(), &secondOwner);
        QCOMPARE(model->parent(), &owner);
        // CppOwnership keeps the QML engine from collecting a model that its C++ owner still
        // holds.
        QCOMPARE(QQmlEngine::objectOwnership(model), QQmlEngine::CppOwnership);
    }

    // What the stack keeps when the path changes; it pops to that and pushes the rest.
    void keptEntries_data() {
        // kept is how many leading shown entries stay on the stack. For example, with toReview
        // shown and toCapture as the new path, the common prefix is five entries. Capture starts
        // over when uncovered, so only four are kept and capture is pushed again.
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<int>("kept");
        const auto steps = [](std::initializer_list<SessionStep> list) {
            QList<int> out;
            for (SessionStep step : list)
                out.append(ordinal(step));
            return out;
        };
        using S = SessionStep;
        const QList<int> toReview =
            steps({S::userInfo, S::duration, S::payment, S::frame, S::capture, S::review});
        const QList<int> toCapture =
            steps({S::userInfo, S::duration, S::payment, S::frame, S::capture});
        const QList<int> toExtraPrint = steps({S::userInfo, S::duration, S::payment, S::frame,
                                               S::capture, S::review, S::result, S::extraPrint});
        const QList<int> toResult = steps(
            {S::userInfo, S::duration, S::payment, S::frame, S::capture, S::review, S::result});
        // An empty stack keeps nothing.
        QTest::newRow("start from standby") << QList<int>() << steps({S::userInfo}) << 0;
        // An unchanged path keeps all five entries. Capture stays because it is on top and was
        // never uncovered.
        QTest::newRow("unchanged") << toCapture << toCapture << 5;
        QTest::newRow("one step on") << toCapture << toReview << 5;
        QTest::newRow("retake: capture starts over") << toReview << toCapture << 4;
        QTest::newRow("payment cancelled: packages shown again")
            << steps({S::userInfo, S::duration, S::payment}) << steps({S::userInfo, S::duration})
            << 2;
        // Cutting from extra print back to the result keeps seven entries: the result is uncovered
        // but does not start over.
        QTest::newRow("cut back to the result") << toExtraPrint << toResult << 7;
        // An empty path, as after a reset, pops everything.
        QTest::newRow("reset") << toReview << QList<int>() << 0;
        QTest::newRow("a new session over an old one")
            << steps({S::userInfo, S::duration}) << steps({S::userInfo}) << 1;
        // Matching is a prefix from the first entry, so a path that differs at its first step
        // keeps nothing, even where later steps agree.
        QTest::newRow("a different path")
            << steps({S::userInfo, S::duration}) << steps({S::duration, S::payment}) << 0;
    }

    void keptEntries() {
        QFETCH(QList<int>, shown);
        QFETCH(QList<int>, path);
        QFETCH(int, kept);
        CustomerBooth booth;
        CustomerScreenFactory factory(booth.container.get());
        QCOMPARE(factory.keptEntries(shown, path), kept);
    }

    // The model's lifetime follows its QObject parent.
    void ownerTakesTheModelAlong() {
        CustomerBooth booth;
        CustomerScreenFactory factory(booth.container.get());
        auto owner = std::make_unique<QObject>();
        QPointer<QObject> model = factory.makeModel(ordinal(SessionStep::userInfo), owner.get());
        QVERIFY(model);
        // Destroying the owner deletes its children, so the QPointer must then read null.
        owner.reset();
        QVERIFY(!model);
    }

    void noStepNoModel_data() {
        QTest::addColumn<int>("step");
        // With ten steps, -1 and 10 fall just outside the valid ordinals 0 to 9.
        QTest::newRow("below the first") << -1;
        QTest::newRow("past the last") << 10;
    }

    void noStepNoModel() {
        QFETCH(int, step);
        CustomerBooth booth;
        CustomerScreenFactory factory(booth.container.get());
        QObject owner;
        QCOMPARE(factory.makeModel(step, &owner), nullptr);
        QVERIFY(factory.screenUrl(step).isEmpty());
        // A refused step must not leave a stray object parented to the owner.
        QVERIFY(owner.children().isEmpty());
    }
};

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(TestCustomerScreenFactory)
#include "tst_CustomerScreenFactory.moc"
