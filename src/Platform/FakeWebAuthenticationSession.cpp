#include "Platform/FakeWebAuthenticationSession.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

FakeWebAuthenticationSession::FakeWebAuthenticationSession(Responder respond, QObject *parent)
    : WebAuthenticationSession(parent), m_respond(std::move(respond)) {}

QCoro::Task<WebAuthenticationSession::Result>
FakeWebAuthenticationSession::authenticate(QUrl url, QString callbackScheme) {
    m_openedUrls.append(url);
    m_lastScheme = callbackScheme;
    m_cancelled = false;
    QTimer turn;
    turn.setSingleShot(true);
    turn.start(0);
    co_await turn;
    if (m_cancelled)
        co_return tl::unexpected(Error{ErrorCode::canceledLogin});
    co_return m_respond(url, callbackScheme);
}
