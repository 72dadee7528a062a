/*
 * Keeps one customer session's state and its path of screens, whose last entry is the step on
 * screen, and moves the path on only from the step each call expects. Each write to the session's
 * database row goes through writeRow. writeRow takes a ticket (the session id and the reset count)
 * before the write and reports afterwards whether that same session is still held, so a write that
 * finishes after a reset or a new session never touches the state. Payment recordings run one at a
 * time through m_recordingPayment, and completions run one at a time per session id through
 * m_completing. Holds count pending shots and deliveries per session id, and the paid deadline
 * runs on the injected monotonic clock.
 */
#include "Features/SessionFlow/SessionFlowStore.h"

#include "Database/Sql.h"
#include "Platform/SteadyClock.h"
#include "Repositories/SessionRepository.h"
#include "Shared/PhotoFilter.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

#include <algorithm>

namespace {

// The time-out finishes review on its own; a failed write leaves the session at review.
QCoro::Task<> finishReviewOnTimeOut(QPointer<SessionFlowStore> store) {
    if (!store)
        co_return;
    // Its DbResult is not looked at here; the path simply stays at review if the write did not go
    // through.
    auto finishing = store->finishReview();
    co_await std::move(finishing);
}

// The writes of the session's row, one per step, made here rather than in the coroutines
// (GCC 12 mishandles capturing lambdas inside coroutine bodies). Each gets the repository
// and the id of the session it was started for.
using RowWrite =
    std::function<QCoro::Task<DbResult<void>>(const SessionRepository &, const QString &)>;

// Captures a copy of the state taken when the payment began, so the row gets that id, name, e-mail
// and config even if the state changes during the write. The session id argument goes unused, and
// sessionConfig must be set, since it is dereferenced.
RowWrite paymentRow(SessionState paying, qint64 basePaid, bool skipped) {
    return [paying, basePaid, skipped](const SessionRepository &sessions, const QString &) {
        return sessions.createOnPayment(paying.id, paying.name, paying.email, *paying.sessionConfig,
                                        basePaid, skipped, QDateTime::currentDateTimeUtc());
    };
}

RowWrite frameRow(QString frameId, QString frameName) {
    return [frameId, frameName](const SessionRepository &sessions, const QString &sessionId) {
        return sessions.setFrame(sessionId, frameId, frameName);
    };
}

RowWrite filterRow(QString filterId, bool mirrored) {
    return [filterId, mirrored](const SessionRepository &sessions, const QString &sessionId) {
        return sessions.setFilter(sessionId, filterId, mirrored);
    };
}

RowWrite extraPrintRow(qint64 count, qint64 paid) {
    return [count, paid](const SessionRepository &sessions, const QString &sessionId) {
        return sessions.addExtraPrint(sessionId, count, paid);
    };
}

// A null rating writes the completion with no rating, as completeUnrated does; the time stamp is
// taken when writeRow calls the write.
RowWrite ratingRow(std::optional<qint64> rating) {
    return [rating](const SessionRepository &sessions, const QString &sessionId) {
        return sessions.complete(sessionId, rating, QDateTime::currentDateTimeUtc());
    };
}

} // namespace

// A null clock falls back to a SteadyClock, so the store always has one; `sessions` may be null,
// in which case writeRow reports every write as done.
SessionFlowStore::SessionFlowStore(const SessionRepository *sessions,
                                   std::shared_ptr<MonotonicClock> clock, QObject *parent)
    : QObject(parent), m_sessions(sessions),
      m_clock(clock ? std::move(clock) : std::make_shared<SteadyClock>()) {}

SessionFlowStore::~SessionFlowStore() = default;

void SessionFlowStore::setState(std::optional<SessionState> state) {
    if (state == m_state)
        return;
    // The wall-clock copy of the deadline is recomputed only when the deadline itself changes, so
    // other state updates keep the same shown end time. Example: 300 s left on the monotonic clock
    // gives now plus 300000 ms in UTC.
    const auto oldDeadline = m_state ? m_state->deadline : std::nullopt;
    m_state = std::move(state);
    const auto newDeadline = m_state ? m_state->deadline : std::nullopt;
    if (newDeadline != oldDeadline) {
        m_deadlineOnWallClock = {};
        if (newDeadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*newDeadline -
                                                                                    m_clock->now());
            m_deadlineOnWallClock = QDateTime::currentDateTimeUtc().addMSecs(left.count());
        }
    }
    Q_EMIT stateChanged();
}

void SessionFlowStore::setPath(QList<SessionStep> path) {
    if (path == m_path)
        return;
    m_path = std::move(path);
    Q_EMIT pathChanged();
}

QList<int> SessionFlowStore::pathOrdinals() const {
    QList<int> ordinals;
    ordinals.reserve(m_path.size());
    for (const SessionStep step : m_path)
        ordinals.append(ordinal(step));
    return ordinals;
}

// Any ordinal outside allSessionSteps rejects the whole list and leaves the path as it was; for
// example, [0, 99] sets nothing.
void SessionFlowStore::setPathOrdinals(const QList<int> &ordinals) {
    QList<SessionStep> steps;
    steps.reserve(ordinals.size());
    for (const int value : ordinals) {
        if (value < 0 || value >= static_cast<int>(allSessionSteps.size()))
            return;
        steps.append(allSessionSteps[static_cast<size_t>(value)]);
    }
    setPath(std::move(steps));
}

void SessionFlowStore::beginSession() {
    // reset() raises the reset count first, so writes still running for an earlier session find
    // their tickets stale.
    reset();
    setPath({SessionStep::userInfo});
}

void SessionFlowStore::submitUserInfo(const QString &name, const QString &email) {
    // The state is replaced even when userInfo is not on top; only the move to the next step
    // depends on that.
    SessionState fresh;
    fresh.id = Sql::newId();
    fresh.name = name;
    fresh.email = email;
    setState(std::move(fresh));
    advance(SessionStep::userInfo);
}

// Appends the step after `from` only while `from` is on top, so a late or repeated call from a
// step already left does nothing; when next gives no step, the path stays.
void SessionFlowStore::advance(SessionStep from) {
    if (!isAt(from))
        return;
    const auto following = next(from);
    if (!following)
        return;
    QList<SessionStep> longer = m_path;
    longer.append(*following);
    setPath(std::move(longer));
}

QCoro::Task<DbResult<void>> SessionFlowStore::completePayment(std::optional<QString> transactionId,
                                                              qint64 amount, bool skipped) {
    QPointer<SessionFlowStore> self(this);
    auto waiting = awaitPaymentRecording();
    co_await std::move(waiting);
    if (!self)
        co_return {};
    // Set straight after the wait returns; other waiters re-check the flag in their loop and keep
    // waiting.
    self->m_recordingPayment = true;
    auto recording = self->recordPayment(std::move(transactionId), amount, skipped);
    const DbResult<void> recorded = co_await std::move(recording);
    // With the store gone there is nobody left to wake, so the flag is only cleared on a live
    // store.
    if (self)
        self->endPaymentRecording();
    co_return recorded;
}

QCoro::Task<DbResult<void>> SessionFlowStore::recordPayment(std::optional<QString> transactionId,
                                                            qint64 amount, bool skipped) {
    // Returns success without writing when payment is not on top or no config is chosen, so a
    // repeated completion after the step has moved on does nothing.
    if (!m_state || !m_state->sessionConfig || !isAt(SessionStep::payment))
        co_return {};
    const SessionState paying = *m_state;
    // Copied before the write, because a reset during the await clears m_state. Example:
    // durationSeconds 600 puts the deadline 600 s after the write ends.
    const SessionConfigSnapshot config = *paying.sessionConfig;
    const qint64 basePaid = skipped ? 0 : amount;
    auto writing = writeRow(paymentRow(paying, basePaid, skipped));
    const auto written = co_await std::move(writing);
    if (!written)
        co_return tl::unexpected(written.error());
    // A reset or another session while the row was written: the payment stays recorded, but
    // nothing here belongs to the session now on screen.
    if (!*written)
        co_return {};
    // The paid time runs from the end of the write.
    const auto deadline = m_clock->now() + std::chrono::seconds(config.durationSeconds);
    updateState([&](SessionState &state) {
        state.paymentTransactionId = transactionId;
        state.totalPaid = basePaid;
        state.deadline = deadline;
    });
    // startTimer clears isTimeUp and schedules the new deadline before the frame step shows.
    startTimer();
    advance(SessionStep::payment);
    co_return {};
}

QCoro::Task<DbResult<void>> SessionFlowStore::selectFrame(QString id, QString name) {
    // No frame is taken once the time is up; that state leads the customer back to standby
    // instead.
    if (!m_state || !isAt(SessionStep::frame) || m_isTimeUp)
        co_return {};
    auto writing = writeRow(frameRow(id, name));
    const auto written = co_await std::move(writing);
    if (!written)
        co_return tl::unexpected(written.error());
    if (!*written)
        co_return {};
    updateState([&](SessionState &state) { state.frameId = id; });
    advance(SessionStep::frame);
    // Time ran out while the frame was written: capture would take no shots and could not
    // move on, so the session goes on as a time-out at capture does.
    if (m_isTimeUp)
        leaveCaptureOnTimeOut();
    co_return {};
}

QCoro::Task<> SessionFlowStore::setPhoto(QString photo, std::optional<QString> clip, int slot) {
    if (!m_state)
        co_return;
    // Read before the insert: only a session's first photo triggers the folder write, and the id
    // is kept in case the state changes during the await.
    const bool firstHeld = m_state->photos.isEmpty();
    const QString sessionId = m_state->id;
    updateState([&](SessionState &state) {
        // A photo in a slot already filled replaces the earlier one; a null clip removes that
        // slot's old clip, so a retake leaves no stale clip.
        state.photos.insert(slot, photo);
        if (clip)
            state.liveClips.insert(slot, *clip);
        else
            state.liveClips.remove(slot);
    });
    if (!firstHeld || !m_sessions)
        co_return;
    // The session's folder is named after its id. Losing this write loses no photo.
    auto writing = m_sessions->setStorageFolder(sessionId, sessionId);
    co_await std::move(writing);
}

void SessionFlowStore::removePhoto(int slot) {
    // Once the time is up, the photos taken are the ones the result gets.
    if (m_isTimeUp)
        return;
    updateState([slot](SessionState &state) {
        state.photos.remove(slot);
        state.liveClips.remove(slot);
    });
}

void SessionFlowStore::retakeFromReview(int slot) {
    if (!isAt(SessionStep::review) || m_isTimeUp)
        return;
    removePhoto(slot);
    // Drops review so capture is on top again: [..., capture, review] becomes [..., capture].
    QList<SessionStep> shorter = m_path;
    shorter.removeLast();
    setPath(std::move(shorter));
}

QCoro::Task<DbResult<void>> SessionFlowStore::finishReview() {
    if (!m_state || !isAt(SessionStep::review))
        co_return {};
    // The id written is the one PhotoFilter::with resolves for the held id, and the state then
    // takes that same id, so memory and row agree.
    const QString filterId = PhotoFilter::with(m_state->filterId).id;
    const bool mirrored = m_state->mirrored;
    auto writing = writeRow(filterRow(filterId, mirrored));
    const auto written = co_await std::move(writing);
    if (!written)
        co_return tl::unexpected(written.error());
    if (!*written)
        co_return {};
    updateState([&](SessionState &state) { state.filterId = filterId; });
    advance(SessionStep::review);
    co_return {};
}

void SessionFlowStore::setRenderedFiles(std::optional<QString> composite,
                                        std::optional<QString> live) {
    // A null argument keeps the earlier path. There is no step or ticket check, so any held
    // session takes the files.
    updateState([&](SessionState &state) {
        if (composite)
            state.compositePath = composite;
        if (live)
            state.liveVideoPath = live;
    });
}

QCoro::Task<DbResult<void>> SessionFlowStore::requestExtraPrint(qint64 count) {
    if (!isAt(SessionStep::extraPrint) || count < 1)
        co_return {};
    // Example: a price of 15000 and a count of 2 give 30000, and the path moves on to the paid
    // step holding the request; with no config the price is 0 and the prints are recorded free at
    // once.
    const qint64 price =
        m_state && m_state->sessionConfig ? m_state->sessionConfig->extraPhotoPrice * count : 0;
    if (price != 0) {
        updateState([count](SessionState &state) { state.extraPrintRequest = count; });
        advance(SessionStep::extraPrint);
        co_return {};
    }
    // Taken before the write, so a reset during it stops the return to the result.
    const Ticket started = ticket();
    QPointer<SessionFlowStore> self(this);
    auto recording = addExtraPrint(count, 0);
    const auto recorded = co_await std::move(recording);
    if (!recorded)
        co_return recorded;
    if (!self || !stillHolds(started))
        co_return {};
    backToResult();
    co_return {};
}

void SessionFlowStore::declineExtraPrint() {
    if (!isAt(SessionStep::extraPrint))
        return;
    // Goes straight to rating rather than to the step after extraPrint.
    QList<SessionStep> longer = m_path;
    longer.append(SessionStep::rating);
    setPath(std::move(longer));
}

QCoro::Task<DbResult<void>> SessionFlowStore::completeExtraPayment(qint64 amount, bool skipped) {
    QPointer<SessionFlowStore> self(this);
    auto waiting = awaitPaymentRecording();
    co_await std::move(waiting);
    if (!self)
        co_return {};
    self->m_recordingPayment = true;
    auto recording = self->recordExtraPayment(amount, skipped);
    const DbResult<void> recorded = co_await std::move(recording);
    if (self)
        self->endPaymentRecording();
    co_return recorded;
}

QCoro::Task<DbResult<void>> SessionFlowStore::recordExtraPayment(qint64 amount, bool skipped) {
    if (!isAt(SessionStep::extraPayment) || !m_state || !m_state->extraPrintRequest)
        co_return {};
    // The count comes from the request stored when the paid prints were asked for; the request is
    // cleared only after a write that still belongs to this session.
    const qint64 count = *m_state->extraPrintRequest;
    const Ticket started = ticket();
    QPointer<SessionFlowStore> self(this);
    auto recording = addExtraPrint(count, skipped ? 0 : amount);
    const auto recorded = co_await std::move(recording);
    if (!recorded)
        co_return recorded;
    if (!self || !stillHolds(started))
        co_return {};
    updateState([](SessionState &state) { state.extraPrintRequest.reset(); });
    backToResult();
    co_return {};
}

QCoro::Task<> SessionFlowStore::awaitPaymentRecording() {
    QPointer<SessionFlowStore> self(this);
    // Every waiter wakes when a recording ends; the first to go on starts the next one.
    while (self && self->m_recordingPayment) {
        // Suspends until paymentRecordingEnded fires; the loop then checks again, because another
        // waiter may already have set the flag.
        auto ended = qCoro(self.data(), &SessionFlowStore::paymentRecordingEnded);
        co_await std::move(ended);
    }
}

void SessionFlowStore::endPaymentRecording() {
    m_recordingPayment = false;
    Q_EMIT paymentRecordingEnded();
}

QCoro::Task<> SessionFlowStore::awaitCompletion(QString sessionId) {
    QPointer<SessionFlowStore> self(this);
    // completionEnded is shared by all ids, so waiters for other sessions also wake and simply
    // check again.
    while (self && self->m_completing.contains(sessionId)) {
        auto ended = qCoro(self.data(), &SessionFlowStore::completionEnded);
        co_await std::move(ended);
    }
}

void SessionFlowStore::endCompletion(const QString &sessionId) {
    m_completing.remove(sessionId);
    Q_EMIT completionEnded();
}

void SessionFlowStore::cancelExtraPayment() {
    // There is no step check: backToResult leaves the path alone when no result entry is in it.
    updateState([](SessionState &state) { state.extraPrintRequest.reset(); });
    backToResult();
}

QCoro::Task<DbResult<void>> SessionFlowStore::submitRating(qint64 rating) {
    if (!m_state || !isAt(SessionStep::rating))
        co_return {};
    const Ticket started = ticket();
    QPointer<SessionFlowStore> self(this);
    auto waiting = awaitCompletion(started.sessionId);
    co_await std::move(waiting);
    // The walk-away completed the session while this waited (and the store moved on), or it
    // is rated already: it is not completed again.
    if (!self || !self->stillHolds(started) || !self->isAt(SessionStep::rating) ||
        self->m_state->rating)
        co_return {};
    // Marks a completion as under way, so completeUnrated or another rating for the same id waits
    // behind this write.
    self->m_completing.insert(started.sessionId);
    auto writing = self->writeRow(ratingRow(rating));
    const auto written = co_await std::move(writing);
    if (self) {
        // Memory first: a walk-away waiting for this write then finds the session rated.
        if (written && *written)
            self->updateState([rating](SessionState &state) { state.rating = rating; });
        // Runs even when the write failed or the session changed, so waiters on this id never
        // hang.
        self->endCompletion(started.sessionId);
    }
    if (!written)
        co_return tl::unexpected(written.error());
    co_return {};
}

void SessionFlowStore::reset() {
    // The order matters: the reset count goes up first, so a write resuming inside the signals
    // below already sees its ticket as stale.
    ++m_resets;
    // Dropping these tokens ends the deadline sleep's and the shot wait's hold on the store's
    // callbacks.
    m_timerTask.reset();
    m_captureWait.reset();
    setTimeUp(false);
    setState(std::nullopt);
    setPath({});
}

QCoro::Task<> SessionFlowStore::completeUnrated() {
    // The row is written when the payment completes, which sets the deadline.
    if (!m_state || !m_state->deadline || m_state->rating) {
        reset();
        co_return;
    }
    const Ticket started = ticket();
    QPointer<SessionFlowStore> self(this);
    auto waiting = awaitCompletion(started.sessionId);
    co_await std::move(waiting);
    // A new session began meanwhile: it is not this one to end.
    if (!self || !self->stillHolds(started))
        co_return;
    // A rating written meanwhile completed it.
    if (self->m_state->rating) {
        self->reset();
        co_return;
    }
    self->m_completing.insert(started.sessionId);
    auto writing = self->writeRow(ratingRow(std::nullopt));
    // A failed write leaves the row as an abandoned session's; the booth goes back all the
    // same, so no stranger's session stays on screen.
    const DbResult<bool> written = co_await std::move(writing);
    Q_UNUSED(written)
    if (!self)
        co_return;
    // Reset before a rating waiting for this write goes on, so it finds the session gone.
    if (self->stillHolds(started))
        self->reset();
    // Always runs once the store is alive, stale or not, so a rating waiting on this id goes on.
    self->endCompletion(started.sessionId);
}

std::unique_ptr<SessionFlowStore::Hold> SessionFlowStore::hold(Pending what) {
    // Returns null with no session. The Hold keeps the id it was taken for, so releasing it after
    // a new session began lowers the old id's count, not the new one's.
    if (!m_state)
        return nullptr;
    ++holdCounts(what)[m_state->id];
    Q_EMIT holdsChanged();
    return std::make_unique<Hold>(QPointer<SessionFlowStore>(this), what, m_state->id);
}

bool SessionFlowStore::holds(Pending what) const {
    // Only holds for the session now on screen count; holds still open for an earlier id do not.
    return m_state && holdCounts(what).value(m_state->id) > 0;
}

QHash<QString, int> &SessionFlowStore::holdCounts(Pending what) {
    // Anything other than shot maps to the delivery counts.
    return what == Pending::shot ? m_shotHolds : m_deliveryHolds;
}

const QHash<QString, int> &SessionFlowStore::holdCounts(Pending what) const {
    return what == Pending::shot ? m_shotHolds : m_deliveryHolds;
}

void SessionFlowStore::release(Pending what, const QString &sessionId) {
    QHash<QString, int> &counts = holdCounts(what);
    // A release for an id with no count creates it at zero, drops it to -1 and removes it, so no
    // entry stays at zero or below.
    if (--counts[sessionId] <= 0)
        counts.remove(sessionId);
    Q_EMIT holdsChanged();
    // The time-out at capture waited for this shot's photo.
    if (what == Pending::shot && m_captureWait && !holds(Pending::shot))
        leaveCaptureNow();
}

SessionFlowStore::Hold::~Hold() {
    // A store already deleted leaves nothing to release.
    if (m_store)
        m_store->release(m_what, m_sessionId);
}

SessionFlowStore::Ticket SessionFlowStore::ticket() const {
    return {m_state ? m_state->id : QString(), m_resets};
}

// Both parts must match. Example: a ticket taken at reset count 3 fails once reset() makes it 4,
// whatever session is then on screen.
bool SessionFlowStore::stillHolds(const Ticket &ticket) const {
    return ticket.resets == m_resets && (m_state ? m_state->id : QString()) == ticket.sessionId;
}

QCoro::Task<DbResult<bool>> SessionFlowStore::writeRow(RowWrite write) {
    const Ticket started = ticket();
    // Without a repository it reports true at once, so the flow goes on with no database.
    if (!m_sessions)
        co_return true;
    QPointer<SessionFlowStore> self(this);
    auto writing = write(*m_sessions, started.sessionId);
    const auto written = co_await std::move(writing);
    if (!written)
        co_return tl::unexpected(written.error());
    // Errors pass through as they are; success becomes true only when the store survived and the
    // same session, with no reset in between, is still held.
    co_return self && self->stillHolds(started);
}

bool SessionFlowStore::isAt(SessionStep step) const {
    return !m_path.isEmpty() && m_path.last() == step;
}

void SessionFlowStore::backToResult() {
    // Cuts the path just after the last result entry: [..., result, extraPrint, extraPayment]
    // becomes [..., result].
    const qsizetype last = m_path.lastIndexOf(SessionStep::result);
    if (last < 0)
        return;
    setPath(m_path.first(last + 1));
}

QCoro::Task<DbResult<void>> SessionFlowStore::addExtraPrint(qint64 count, qint64 paid) {
    if (!m_state)
        co_return {};
    auto writing = writeRow(extraPrintRow(count, paid));
    const auto written = co_await std::move(writing);
    if (!written)
        co_return tl::unexpected(written.error());
    if (!*written)
        co_return {};
    // Example: count 2 and paid 30000 add 2 prints, 30000 to the extra amount and 30000 to the
    // total paid.
    updateState([count, paid](SessionState &state) {
        state.extraPrintCount += count;
        state.extraPrintAmount += paid;
        state.totalPaid += paid;
    });
    co_return {};
}

void SessionFlowStore::startTimer() {
    // Drops any earlier timer's token first, so only the latest deadline can lead to timeUp; with
    // no deadline, no timer runs and isTimeUp stays false.
    m_timerTask.reset();
    setTimeUp(false);
    if (!m_state || !m_state->deadline)
        return;
    m_timerTask = std::make_unique<QObject>();
    runTimer(QPointer<SessionFlowStore>(this), m_clock, *m_state->deadline, m_timerTask.get());
}

// The clock is passed by shared_ptr, so it stays alive across the sleep even if the store goes; a
// sleep that does not report reaching the deadline ends without timeUp.
QCoro::Task<> SessionFlowStore::runTimer(QPointer<SessionFlowStore> store,
                                         std::shared_ptr<MonotonicClock> clock,
                                         MonotonicClock::TimePoint deadline, QObject *token) {
    auto sleep = clock->sleepUntil(deadline, token);
    const bool reached = co_await std::move(sleep);
    if (!reached || !store)
        co_return;
    store->timeUp();
}

void SessionFlowStore::timeUp() {
    // On review the review finishes, and on capture the store leaves capture, after waiting for a
    // pending shot. On any other step only isTimeUp changes, which the frame step and
    // CustomerIdleReset follow.
    setTimeUp(true);
    if (isAt(SessionStep::review))
        finishReviewOnTimeOut(QPointer<SessionFlowStore>(this));
    else if (isAt(SessionStep::capture))
        leaveCaptureOnTimeOut();
}

void SessionFlowStore::leaveCaptureOnTimeOut() {
    // A shot past its countdown belongs in the result: its photo is awaited, but a camera or
    // a disk that never answers keeps nobody here for longer than the limit.
    if (holds(Pending::shot)) {
        // A second call while the wait runs keeps the first limit rather than extending it.
        if (m_captureWait)
            return;
        m_captureWait = std::make_unique<QObject>();
        const QPointer<SessionFlowStore> self(this);
        // The wake is tied to the m_captureWait token, which reset() and leaveCaptureNow drop.
        m_clock->wakeAt(m_clock->now() + shotWaitLimit, m_captureWait.get(), [self] {
            if (self)
                self->leaveCaptureNow();
        });
        return;
    }
    leaveCaptureNow();
}

void SessionFlowStore::leaveCaptureNow() {
    // The limit's wake may be the caller: its token goes once the call has ended.
    if (m_captureWait)
        m_captureWait.release()->deleteLater();
    // The path may have moved on while a shot was awaited; only capture on top is left.
    if (!isAt(SessionStep::capture))
        return;
    // Nobody may be left to tap "Sempurna": review finishes by itself with the choice the
    // state holds, as when the deadline passes on review.
    advance(SessionStep::capture);
    finishReviewOnTimeOut(QPointer<SessionFlowStore>(this));
}

void SessionFlowStore::setTimeUp(bool timeUp) {
    // Guarded, so isTimeUpChanged fires only on a real change; reset() and startTimer call it with
    // false every time.
    if (timeUp == m_isTimeUp)
        return;
    m_isTimeUp = timeUp;
    Q_EMIT isTimeUpChanged();
}
