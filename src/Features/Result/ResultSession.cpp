/*
 * Keeps a copy of one session in step with the store only while the store's current state carries
 * the same id. The constructor subscribes refresh() to the store's stateChanged. While the store
 * holds the session, write() sends each change through the store's updateState; once the store has
 * moved on, it changes the copy alone. Both paths emit changed() only when the copy ends up
 * different.
 */
#include "Features/Result/ResultSession.h"

#include "Features/SessionFlow/SessionFlowStore.h"

ResultSession::ResultSession(SessionFlowStore *flow, SessionState state)
    : m_flow(flow), m_state(std::move(state)) {
    if (m_flow)
        connect(m_flow, &SessionFlowStore::stateChanged, this, &ResultSession::refresh);
}

ResultSession::~ResultSession() = default;

bool ResultSession::isHeld() const {
    return m_flow && m_flow->state() && m_flow->state()->id == m_state.id;
}

void ResultSession::refresh() {
    // When the store now holds another session, the copy stays as it last was. Equal states are
    // skipped, so changed() fires only for a real difference.
    if (!isHeld() || *m_flow->state() == m_state)
        return;
    m_state = *m_flow->state();
    Q_EMIT changed();
}

template <typename Change> void ResultSession::write(Change change) {
    if (isHeld()) {
        // The store notifies and refresh() takes its state, this change included.
        m_flow->updateState(change);
        return;
    }
    SessionState changed = m_state;
    change(changed);
    // A change that leaves the state as it was emits nothing.
    if (changed == m_state)
        return;
    m_state = std::move(changed);
    Q_EMIT this->changed();
}

void ResultSession::setRenderedFiles(const std::optional<QString> &composite,
                                     const std::optional<QString> &live) {
    write([&](SessionState &state) {
        if (composite)
            state.compositePath = composite;
        if (live)
            state.liveVideoPath = live;
    });
}

void ResultSession::setDriveFolder(const QString &folderId) {
    write([&](SessionState &state) { state.driveFolderId = folderId; });
}

bool ResultSession::claimEmail() {
    // Read from the copy, so a second claim returns false until releaseEmail() clears the mark.
    if (m_state.emailSent)
        return false;
    write([](SessionState &state) { state.emailSent = true; });
    return true;
}

void ResultSession::releaseEmail() {
    write([](SessionState &state) { state.emailSent = false; });
}

std::unique_ptr<SessionFlowStore::Hold> ResultSession::holdDelivery() const {
    // Once the store serves the next session, no hold is taken and the caller gets null.
    if (!isHeld())
        return nullptr;
    return m_flow->hold(SessionFlowStore::Pending::delivery);
}
