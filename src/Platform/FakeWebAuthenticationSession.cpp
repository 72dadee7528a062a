/*
 * listen() arms one attempt and hands out the fixed redirect address. authenticate() uses up that
 * attempt, records the page and state, and answers one turn later.
 */
#include "Platform/FakeWebAuthenticationSession.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

FakeWebAuthenticationSession::FakeWebAuthenticationSession(Responder respond, QObject *parent)
    : WebAuthenticationSession(parent), m_respond(std::move(respond)) {}

tl::expected<QUrl, WebAuthenticationSession::Error> FakeWebAuthenticationSession::listen() {
    m_listening = true;
    m_cancelled = false;
    return redirectAddress();
}

QCoro::Task<WebAuthenticationSession::Result>
FakeWebAuthenticationSession::authenticate(QUrl url, QString state) {
    if (!m_listening)
        co_return tl::unexpected(Error{ErrorCode::listenFailed});
    m_listening = false;
    m_openedUrls.append(url);
    m_lastState = state;
    Q_EMIT signInStarted();
    // Waiting one event-loop turn lets a cancel() that comes after signInStarted turn the answer
    // into canceledLogin.
    QTimer turn;
    turn.setSingleShot(true);
    turn.start(0);
    co_await turn;
    Q_EMIT signInEnded();
    if (m_cancelled)
        co_return tl::unexpected(Error{ErrorCode::canceledLogin});
    co_return m_respond(url, redirectAddress());
}
