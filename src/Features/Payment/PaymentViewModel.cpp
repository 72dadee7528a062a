/*
 * Runs one payment on the payment screen: it creates a QRIS payment with the payment service,
 * polls its status on a monotonic clock until it is paid, rejected, expired or cancelled, then
 * records the outcome in the session store, which moves the session on. start() launches run(),
 * which owns a token QObject; loop() calls create() while the phase is Creating, then sleeps tick
 * by tick, asking check() every ticksPerCheck ticks and once more when the window ends. A paid
 * answer goes through completePaid()'s pause to complete(), which writes through record(); a
 * failed write is kept in m_pending for retry or a staff skip. m_attempt, the token and QPointer
 * guards let a resumed coroutine notice that a retry, a stop or destruction came first.
 */
#include "Features/Payment/PaymentViewModel.h"

#include "Features/Payment/PaymentTexts.h"
#include "Features/SessionFlow/SessionFlowStore.h"
#include "Services/Backend/PaymentService.h"
#include "Shared/Formatting.h"
#include "Shared/QRCode.h"
#include "Shared/SessionStep.h"

#include <QCoro/QCoroSignal>
#include <QQmlEngine>
#include <QVariantMap>

#include <algorithm>

namespace {

// What the payment is asked for with, read from the session before the request.
struct PaymentRequest {
    qint64 amount = 0;
    QString name;
    QString email;
    QString sessionId;
};

QImage qrImageFor(const QString &payload) {
    return makeQRCode(payload, QStringLiteral("M")).value_or(QImage());
}

// record() returns this when the store pointer has become null, and complete() then treats it as a
// failed recording.
DatabaseError storeGone() {
    return DatabaseError{1, 1, QStringLiteral("The session store is gone.")};
}

// No transaction id, zero amount and skipped set: what a staff skip records when no paid payment
// is held.
PaymentViewModel::Completion skippedCompletion() {
    return {std::nullopt, 0, true};
}

} // namespace

// The clock comes from the store, so a null store leaves no clock: remainingNow() then returns
// idleSeconds and loop() returns at once. Each signal that can change nobodyWaits() re-evaluates
// it, and store state changes re-emit derivedChanged so the amount-based texts refresh.
PaymentViewModel::PaymentViewModel(SessionFlowStore *flow, PaymentService *payments,
                                   PaymentPurpose purpose, AdminAuthService *adminAuth,
                                   QObject *parent)
    : QObject(parent), m_flow(flow), m_payments(payments), m_purpose(purpose),
      m_adminAuth(adminAuth), m_clock(flow ? flow->clock() : nullptr) {
    if (flow)
        connect(flow, &SessionFlowStore::stateChanged, this, &PaymentViewModel::derivedChanged);
    for (const auto change :
         {&PaymentViewModel::phaseChanged, &PaymentViewModel::pendingCompletionChanged,
          &PaymentViewModel::isCompletingChanged, &PaymentViewModel::checkFinished})
        connect(this, change, this, &PaymentViewModel::reportNobodyWaits);
}

PaymentViewModel::~PaymentViewModel() {
    // A recording begun in the paid pause resumes while QObject's destructor runs and may
    // make the store signal; nothing of it may reach this half-destroyed model.
    if (m_flow)
        disconnect(m_flow, nullptr, this, nullptr);
    // Ends the loop's sleep while the model is still whole; the loop sees its token gone and
    // touches nothing.
    m_loopToken.reset();
}

// For example, after a cancel with one status ask still out, this stays false until that ask
// returns and m_checks falls back to 0.
bool PaymentViewModel::nobodyWaits() const {
    // A paid answer still counts after a cancel, and a held recording is money taken.
    return m_phase == Phase::Failed && m_failure != PaymentFailure::SaveFailed && !m_pending &&
           !m_completing && m_checks == 0;
}

// Emits only when the value differs from the last one reported.
void PaymentViewModel::reportNobodyWaits() {
    const bool waitsOnNobody = nobodyWaits();
    if (waitsOnNobody == m_reportedNobodyWaits)
        return;
    m_reportedNobodyWaits = waitsOnNobody;
    Q_EMIT nobodyWaitsChanged();
}

void PaymentViewModel::setAsksCancel(bool asks) {
    if (asks == m_asksCancel)
        return;
    m_asksCancel = asks;
    Q_EMIT asksCancelChanged();
}

// Hiding the guard also clears m_restartAfterUnlock, so a later unlock runs skip() rather than
// leave().
void PaymentViewModel::setShowsAdminGuard(bool shows) {
    if (!shows)
        m_restartAfterUnlock = false;
    if (shows == m_showsAdminGuard)
        return;
    m_showsAdminGuard = shows;
    Q_EMIT showsAdminGuardChanged();
}

// Session uses the package's basePrice. Extra prints multiply the count by extraPhotoPrice, so 3
// prints at 15000 give 45000. A missing config or state gives 0.
qint64 PaymentViewModel::amount() const {
    if (!m_flow || !m_flow->state())
        return 0;
    const SessionState &state = *m_flow->state();
    if (m_purpose == PaymentPurpose::Session)
        return state.sessionConfig ? state.sessionConfig->basePrice : 0;
    const qint64 prints = state.extraPrintRequest.value_or(0);
    const qint64 price = state.sessionConfig ? state.sessionConfig->extraPhotoPrice : 0;
    return prints * price;
}

// Uses the first four characters of the session id in upper case, then the package label, as in
// "KLP-AB12 / label". A shorter id uses all of its characters.
QString PaymentViewModel::reference() const {
    if (!m_flow || !m_flow->state())
        return {};
    const SessionState &state = *m_flow->state();
    QString text = QStringLiteral("KLP-") + state.id.left(4).toUpper();
    if (state.sessionConfig)
        text += QStringLiteral(" / ") + state.sessionConfig->label;
    return text;
}

// Keyed on m_current rather than m_payment, so the end stays known after the phase leaves Waiting,
// until a retry clears it.
std::optional<MonotonicClock::TimePoint> PaymentViewModel::windowEnd() const {
    if (!m_current)
        return std::nullopt;
    return m_arrival + m_window;
}

// Rounds up to whole seconds, so 4.2 s left shows 5. At or past the end it shows 0; outside
// Waiting and Paid, or without a payment, it shows idleSeconds.
int PaymentViewModel::remaining(MonotonicClock::TimePoint now) const {
    if ((m_phase != Phase::Waiting && m_phase != Phase::Paid) || !m_payment)
        return idleSeconds;
    const auto left = m_arrival + m_window - now;
    if (left <= MonotonicClock::Duration::zero())
        return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(left).count());
}

// The fraction of the window still left: a 300 s window with 75 s left gives 0.25. The result is
// not clamped, so past the end it goes below zero. A zero window gives 1, which keeps the division
// away from zero.
double PaymentViewModel::progress(MonotonicClock::TimePoint now) const {
    if ((m_phase != Phase::Waiting && m_phase != Phase::Paid) || !m_payment ||
        m_window <= MonotonicClock::Duration::zero())
        return 1;
    using Seconds = std::chrono::duration<double>;
    return Seconds(m_arrival + m_window - now) / Seconds(m_window);
}

int PaymentViewModel::remainingNow() const {
    return m_clock ? remaining(m_clock->now()) : idleSeconds;
}

double PaymentViewModel::progressNow() const {
    return m_clock ? progress(m_clock->now()) : 1;
}

namespace {

// Failed, and any value outside the enum, map to Stage::Failed.
PaymentTexts::Stage stageOf(PaymentViewModel::Phase phase) {
    switch (phase) {
    case PaymentViewModel::Phase::Creating:
        return PaymentTexts::Stage::Creating;
    case PaymentViewModel::Phase::Waiting:
        return PaymentTexts::Stage::Waiting;
    case PaymentViewModel::Phase::Paid:
        return PaymentTexts::Stage::Paid;
    case PaymentViewModel::Phase::Failed:
        break;
    }
    return PaymentTexts::Stage::Failed;
}

} // namespace

int PaymentViewModel::stepOrdinal() const {
    return ordinal(m_purpose == PaymentPurpose::ExtraPrint ? SessionStep::extraPayment
                                                           : SessionStep::payment);
}

QString PaymentViewModel::headline() const {
    return PaymentTexts::headline(stageOf(m_phase), failureValue());
}

QString PaymentViewModel::failureMessage() const {
    return m_phase == Phase::Failed ? PaymentTexts::failureMessage(failureValue(), m_purpose)
                                    : QString();
}

bool PaymentViewModel::offersRetry() const {
    return m_phase == Phase::Failed && PaymentTexts::retryTitle(failureValue()).has_value();
}

QString PaymentViewModel::retryTitle() const {
    // Dereferencing is sound here because offersRetry() has just checked that a title exists.
    return offersRetry() ? *PaymentTexts::retryTitle(failureValue()) : QString();
}

QString PaymentViewModel::restartTitle() const {
    return PaymentTexts::restartTitle(m_purpose);
}

QString PaymentViewModel::summaryTitle() const {
    return PaymentTexts::summaryTitle(stageOf(m_phase));
}

QVariantList PaymentViewModel::orderRows() const {
    const SessionState *state = m_flow && m_flow->state() ? &*m_flow->state() : nullptr;
    QVariantList rows;
    for (const PaymentTexts::OrderRow &row : PaymentTexts::orderRows(m_purpose, state, amount()))
        rows.append(QVariantMap{{QStringLiteral("label"), row.label},
                                {QStringLiteral("value"), row.value}});
    return rows;
}

QString PaymentViewModel::totalText() const {
    return PaymentTexts::total(amount());
}

QString PaymentViewModel::amountText() const {
    return formatRupiah(amount());
}

QString PaymentViewModel::qrTitle() const {
    return PaymentTexts::qrTitle(m_purpose);
}

QString PaymentViewModel::instructions() const {
    return PaymentTexts::instructions();
}

QString PaymentViewModel::statusText() const {
    return PaymentTexts::status(stageOf(m_phase));
}

KilapoTones::Tone PaymentViewModel::statusTone() const {
    return PaymentTexts::statusTone(stageOf(m_phase));
}

QString PaymentViewModel::cancelLinkText() const {
    return PaymentTexts::cancelLink();
}

QString PaymentViewModel::cancelTitle() const {
    return PaymentTexts::cancelTitle();
}

QString PaymentViewModel::cancelMessage() const {
    return PaymentTexts::cancelMessage(m_purpose);
}

QString PaymentViewModel::keepPayingTitle() const {
    return PaymentTexts::keepPaying();
}

QString PaymentViewModel::confirmCancelTitle() const {
    return PaymentTexts::confirmCancel();
}

QString PaymentViewModel::countdownNow() const {
    return PaymentTexts::countdown(remainingNow());
}

// Only the cancel dialog is swapped for the guard; m_restartAfterUnlock is left as it is, so an
// unlock from here leads to skip().
void PaymentViewModel::askStaffUnlock() {
    // A paid payment is being recorded: there is nothing to skip.
    if (m_phase == Phase::Paid)
        return;
    setAsksCancel(false);
    setShowsAdminGuard(true);
}

// CppOwnership keeps the QML garbage collector from deleting the model; `owner`, its parent,
// decides its lifetime.
AdminGuardViewModel *PaymentViewModel::makeGuardModel(QObject *owner) const {
    auto *model = new AdminGuardViewModel(m_adminAuth, m_clock, owner);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

bool PaymentViewModel::isWaitingFor(const Payment &payment) const {
    return m_phase == Phase::Waiting && m_payment == payment;
}

// Emits nothing when the phase, the payment and the failure are all unchanged.
void PaymentViewModel::setPhase(Phase phase, std::optional<Payment> payment,
                                std::optional<PaymentFailure> failure) {
    if (phase == m_phase && payment == m_payment && failure == m_failure)
        return;
    m_phase = phase;
    m_payment = std::move(payment);
    m_failure = failure;
    Q_EMIT phaseChanged();
}

void PaymentViewModel::setQrImage(QImage image) {
    if (image == m_qrImage)
        return;
    m_qrImage = std::move(image);
    Q_EMIT qrImageChanged();
}

// Unlike the other setters, this always emits, even when the value is the same.
void PaymentViewModel::setPending(std::optional<Completion> pending) {
    m_pending = std::move(pending);
    Q_EMIT pendingCompletionChanged();
}

void PaymentViewModel::setCompleting(bool completing) {
    if (completing == m_completing)
        return;
    m_completing = completing;
    Q_EMIT isCompletingChanged();
}

void PaymentViewModel::start() {
    auto running = run();
    Q_UNUSED(running)
}

// Destroying the token ends a running loop's sleep; the loop then sees its token gone and returns.
void PaymentViewModel::stop() {
    m_loopToken.reset();
}

QCoro::Task<> PaymentViewModel::run() {
    // A new token ends the loop that ran before.
    m_loopToken = std::make_unique<QObject>();
    auto running = loop(QPointer<QObject>(m_loopToken.get()));
    co_await std::move(running);
}

QCoro::Task<> PaymentViewModel::loop(QPointer<QObject> token) {
    QPointer<PaymentViewModel> self(this);
    if (m_phase == Phase::Creating) {
        auto creating = create();
        co_await std::move(creating);
        if (!self || !token)
            co_return;
    }
    // A local copy keeps the clock alive for the rest of the loop even if the model is destroyed.
    const std::shared_ptr<MonotonicClock> clock = self->m_clock;
    if (!clock)
        co_return;
    int ticks = 0;
    while (self && token && self->m_phase == Phase::Waiting && self->m_payment) {
        // A copy, so after the sleep isWaitingFor() can tell whether a retry replaced the payment.
        const Payment payment = *self->m_payment;
        auto sleeping = clock->sleepUntil(clock->now() + tick, token.data());
        co_await std::move(sleeping);
        if (!token || !self || !self->isWaitingFor(payment))
            co_return;
        const auto end = self->windowEnd();
        if (end && clock->now() >= *end) {
            // A payment made in the window's last seconds is only seen by one more ask.
            auto asking = self->check(payment, true);
            co_await std::move(asking);
            co_return;
        }
        // If ticksPerCheck were 3, status would be asked on ticks 3, 6, 9 and so on, besides the
        // final ask at the window's end.
        if (++ticks % ticksPerCheck == 0) {
            auto asking = self->check(payment, false);
            co_await std::move(asking);
        }
    }
}

QCoro::Task<> PaymentViewModel::create() {
    QPointer<PaymentViewModel> self(this);
    std::optional<PaymentRequest> request;
    if (m_flow && m_flow->state() && m_flow->state()->sessionConfig) {
        const SessionState &state = *m_flow->state();
        request = PaymentRequest{amount(), state.name, state.email, state.id};
    }
    // A zero amount fails only for extra prints; a session whose price is zero still creates a
    // payment.
    if (!request || (m_purpose == PaymentPurpose::ExtraPrint && request->amount <= 0) ||
        !m_payments) {
        fail(PaymentFailure::Unavailable);
        co_return;
    }
    // Captured before the request, so a retry made while it waits (which bumps m_attempt) makes
    // this result stale.
    const int attempt = m_attempt;
    auto creating =
        m_payments->create(request->amount, request->name, request->email, request->sessionId);
    const auto created = co_await std::move(creating);
    // A retry, a skip's failed recording or a restart may have moved on meanwhile.
    if (!self || self->m_attempt != attempt || self->m_phase != Phase::Creating)
        co_return;
    if (!created) {
        self->fail(PaymentFailure::Unavailable);
        co_return;
    }
    self->m_current = *created;
    // The window is the backend's creation-to-expiry span, clamped at zero and counted from
    // arrival on the monotonic clock. For example, 10:00:00 to 10:05:00 gives 300 s from now,
    // whatever the kiosk's wall clock says.
    self->m_arrival = self->m_clock->now();
    self->m_window =
        std::max(MonotonicClock::Duration::zero(),
                 std::chrono::duration_cast<MonotonicClock::Duration>(
                     std::chrono::milliseconds(created->createdAt.msecsTo(created->expiresAt))));
    self->setQrImage(qrImageFor(created->qrCode));
    // Waiting carries the payment, so isWaitingFor() and the loop can match later answers against
    // it.
    self->setPhase(Phase::Waiting, *created);
}

QCoro::Task<> PaymentViewModel::check(Payment payment, bool last) {
    QPointer<PaymentViewModel> self(this);
    // m_checks counts status asks still out; nobodyWaits() and skip() both wait for it to reach
    // zero.
    ++m_checks;
    auto asking = m_payments->status(payment.id);
    const auto status = co_await std::move(asking);
    if (!self)
        co_return;
    --self->m_checks;
    // A failed ask is neither paid nor rejected, so the loop simply asks again later, unless this
    // was the last ask.
    const bool paid = status && *status == PaymentStatus::paid;
    // Paid counts for this attempt's payment while it waits, and also after the customer
    // cancelled it: the money was taken.
    const bool counts =
        self->m_current == payment && !self->m_completing &&
        (self->isWaitingFor(payment) ||
         (self->m_phase == Phase::Failed && self->m_failure == PaymentFailure::Cancelled));
    if (paid && counts) {
        self->setAsksCancel(false);
        self->setPhase(Phase::Paid, payment);
        // Emitted after the phase is Paid, so a skip waiting on this signal sees Paid and returns
        // without recording a skip.
        Q_EMIT self->checkFinished();
        auto completing = self->completePaid(payment);
        co_await std::move(completing);
        co_return;
    }
    if (self->isWaitingFor(payment)) {
        const bool rejected =
            status && (*status == PaymentStatus::failed || *status == PaymentStatus::cancelled);
        // On the last ask any answer other than a counted paid, including a failed ask, ends the
        // payment as Expired.
        if (last) {
            self->setAsksCancel(false);
            self->fail(PaymentFailure::Expired);
        } else if (rejected) {
            self->setAsksCancel(false);
            self->fail(PaymentFailure::Rejected);
        }
    }
    Q_EMIT self->checkFinished();
}

QCoro::Task<> PaymentViewModel::completePaid(Payment payment) {
    QPointer<PaymentViewModel> self(this);
    const QPointer<SessionFlowStore> flow = m_flow;
    const PaymentPurpose purpose = m_purpose;
    // The store, purpose, completion and clock are copied before the pause, so the recording can
    // still run after the model is destroyed.
    const Completion completion{payment.id, payment.amount, false};
    const std::shared_ptr<MonotonicClock> clock = m_clock;
    auto pausing = clock->sleepUntil(clock->now() + paidPause, this);
    co_await std::move(pausing);
    if (!self) {
        // The screen went away during the pause: the payment is recorded all the same.
        auto recording = record(flow, purpose, completion);
        co_await std::move(recording);
        co_return;
    }
    auto completing = self->complete(completion);
    co_await std::move(completing);
}

// Uses only its arguments, which lets it run without a model. Extra prints record only the amount
// and the skipped flag; the transaction id goes only to a session payment.
QCoro::Task<DbResult<void>> PaymentViewModel::record(QPointer<SessionFlowStore> flow,
                                                     PaymentPurpose purpose,
                                                     Completion completion) {
    if (!flow)
        co_return tl::unexpected(storeGone());
    if (purpose == PaymentPurpose::ExtraPrint) {
        auto writing = flow->completeExtraPayment(completion.amount, completion.skipped);
        const DbResult<void> written = co_await std::move(writing);
        co_return written;
    }
    auto writing =
        flow->completePayment(completion.transactionId, completion.amount, completion.skipped);
    const DbResult<void> written = co_await std::move(writing);
    co_return written;
}

QCoro::Task<> PaymentViewModel::complete(Completion completion) {
    // Guards against re-entry: one recording at a time.
    if (m_completing)
        co_return;
    QPointer<PaymentViewModel> self(this);
    setCompleting(true);
    auto recording = record(m_flow, m_purpose, completion);
    const DbResult<void> result = co_await std::move(recording);
    if (!self)
        co_return;
    self->setCompleting(false);
    if (result) {
        // The store has moved the session on; the screen goes away.
        self->setPending(std::nullopt);
        co_return;
    }
    // Keeping the completion makes retry() re-record the same payment and keeps nobodyWaits()
    // false while SaveFailed stands.
    self->setPending(completion);
    self->fail(PaymentFailure::SaveFailed);
}

void PaymentViewModel::retry() {
    // A paid payment is being recorded: a fresh one would charge the customer again.
    if (m_completing || m_phase == Phase::Paid)
        return;
    if (m_pending) {
        auto completing = complete(*m_pending);
        Q_UNUSED(completing)
        return;
    }
    // A fresh payment: clears the old one and its QR code, then bumps m_attempt so a create()
    // still in flight drops its answer. This method does not start the loop itself; it emits
    // attemptChanged for listeners.
    m_current.reset();
    setQrImage(QImage());
    setPhase(Phase::Creating);
    ++m_attempt;
    Q_EMIT attemptChanged();
}

void PaymentViewModel::cancel() {
    // Only a waiting payment can be cancelled. The loop stops at its next tick because
    // isWaitingFor() fails, but a status ask already out can still count a paid answer.
    if (m_phase != Phase::Waiting)
        return;
    setAsksCancel(false);
    fail(PaymentFailure::Cancelled);
}

QCoro::Task<> PaymentViewModel::skip() {
    setShowsAdminGuard(false);
    setAsksCancel(false);
    if (m_completing)
        co_return;
    QPointer<PaymentViewModel> self(this);
    // An answer already asked for decides first: paid is recorded as paid.
    while (self && self->isChecking()) {
        auto answered = qCoro(self.data(), &PaymentViewModel::checkFinished);
        co_await std::move(answered);
    }
    if (!self || self->m_phase == Phase::Paid || self->m_completing)
        co_return;
    // When holdsPaidCompletion() is true, the held completion of a paid payment is recorded again
    // instead of a skipped one.
    const Completion completion =
        self->holdsPaidCompletion() ? *self->m_pending : skippedCompletion();
    auto completing = self->complete(completion);
    co_await std::move(completing);
}

void PaymentViewModel::abandon() {
    // A paid answer arrived (its panel is still fading) or a recording runs: leaving now
    // would drop a payment that was taken.
    if (m_phase == Phase::Paid || m_completing)
        return;
    // Reached only in Failed or Creating with a paid completion held after its recording failed.
    if (holdsPaidCompletion()) {
        // The money was taken: only staff may drop it.
        setShowsAdminGuard(true);
        m_restartAfterUnlock = true;
        return;
    }
    leave();
}

// Two routes through the guard: after abandon() the unlock leaves the session; after
// askStaffUnlock() it skips the payment. The Paid and completing checks repeat abandon()'s,
// because a check may have turned Paid while the guard was shown.
void PaymentViewModel::staffUnlocked() {
    if (m_restartAfterUnlock) {
        setShowsAdminGuard(false);
        if (m_phase != Phase::Paid && !m_completing)
            leave();
        return;
    }
    auto skipping = skip();
    Q_UNUSED(skipping)
}

// Drops any held completion, then a session restarts at the beginning, while an extra-print
// payment only cancels the extra payment.
void PaymentViewModel::leave() {
    if (m_pending)
        setPending(std::nullopt);
    if (!m_flow)
        return;
    if (m_purpose == PaymentPurpose::Session)
        m_flow->reset();
    else
        m_flow->cancelExtraPayment();
}
