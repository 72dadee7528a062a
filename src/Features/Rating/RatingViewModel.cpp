/*
 * Collects a star rating, stores it through the session store, shows the thanks, then resets the
 * store after a pause. The submit coroutine reads `m_rating`, sets the submitting flag, and on
 * success marks the rating submitted before handing the store and session id to `thankThenReset`.
 * Each setter emits its own signal and then re-reports `canSubmit` through `refreshCanSubmit`.
 */
#include "Features/Rating/RatingViewModel.h"

#include "Features/SessionFlow/SessionFlowStore.h"

RatingViewModel::RatingViewModel(SessionFlowStore *flow, QObject *parent)
    : QObject(parent), m_flow(flow) {}

RatingViewModel::~RatingViewModel() = default;

void RatingViewModel::setRating(int rating) {
    // Ratings outside 1 to maximumStars are ignored, and so is any change once submitting has
    // begun or the rating is stored.
    if (rating < 1 || rating > maximumStars || m_isSubmitting || m_submitted)
        return;
    if (rating == m_rating)
        return;
    m_rating = rating;
    Q_EMIT ratingChanged();
    refreshCanSubmit();
}

QString RatingViewModel::buttonTitle() const {
    return m_submitted ? QStringLiteral("Terima kasih!") : QStringLiteral("Kirim");
}

QString RatingViewModel::stepTitle() {
    return title(SessionStep::rating);
}

QString RatingViewModel::heading() {
    return QStringLiteral("Beri bintang untuk Kilapo");
}

QString RatingViewModel::message() {
    return QStringLiteral("Untuk evaluasi layanan kami,\nyuk isi bintang di bawah ini");
}

QString RatingViewModel::failureText() {
    return QStringLiteral("Rating belum terkirim. Coba lagi.");
}

QCoro::Task<> RatingViewModel::submit() {
    if (!canSubmit() || !m_flow)
        co_return;
    setSubmitting(true);
    // The model may be destroyed while the store works, so every later touch of it goes through
    // `self`.
    QPointer<RatingViewModel> self(this);
    const QPointer<SessionFlowStore> flow = m_flow;
    // The session id is taken before the await so the reset can tell whether the rated session is
    // still the current one.
    const QString sessionId = flow->state() ? flow->state()->id : QString();
    auto storing = flow->submitRating(m_rating);
    const DbResult<void> stored = co_await std::move(storing);
    if (!stored) {
        if (!self)
            co_return;
        self->setSubmitFailed(true);
        // Clearing the flag only on failure lets the customer try again; on success it stays set
        // through the whole thanks pause.
        self->setSubmitting(false);
        co_return;
    }
    if (self) {
        self->setSubmitFailed(false);
        self->setSubmitted(true);
    }
    // This runs even if the model is gone, so the rated session still ends.
    auto leaving = thankThenReset(flow, sessionId);
    co_await std::move(leaving);
    if (self)
        self->setSubmitting(false);
}

void RatingViewModel::startSubmit() {
    // The returned task is not awaited; the coroutine goes on without the caller.
    submit();
}

QCoro::Task<> RatingViewModel::thankThenReset(QPointer<SessionFlowStore> flow, QString sessionId) {
    if (!flow)
        co_return;
    const std::shared_ptr<MonotonicClock> clock = flow->clock();
    // The store is the sleep's owner: the pause ends early only when the store goes.
    auto pausing = clock->sleepUntil(clock->now() + thanksPause, flow.data());
    co_await std::move(pausing);
    if (!flow)
        co_return;
    // Only the rated session goes. The store may have moved on meanwhile (a walk-away ended
    // the session first): the next customer's screen is theirs, also before their details
    // make a session.
    const auto &state = flow->state();
    if (!state || state->id != sessionId)
        co_return;
    flow->reset();
}

void RatingViewModel::setSubmitting(bool submitting) {
    if (submitting == m_isSubmitting)
        return;
    m_isSubmitting = submitting;
    Q_EMIT isSubmittingChanged();
    refreshCanSubmit();
}

void RatingViewModel::setSubmitted(bool submitted) {
    if (submitted == m_submitted)
        return;
    m_submitted = submitted;
    Q_EMIT submittedChanged();
    refreshCanSubmit();
}

void RatingViewModel::setSubmitFailed(bool failed) {
    if (failed == m_submitFailed)
        return;
    m_submitFailed = failed;
    Q_EMIT submitFailedChanged();
}

// Keeps the last reported value so `canSubmitChanged` fires only when the result really changes.
void RatingViewModel::refreshCanSubmit() {
    const bool can = canSubmit();
    if (can == m_reportedCanSubmit)
        return;
    m_reportedCanSubmit = can;
    Q_EMIT canSubmitChanged();
}
