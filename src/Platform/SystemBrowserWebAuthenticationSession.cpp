#include "Platform/SystemBrowserWebAuthenticationSession.h"

#include "Platform/CallbackUrlReceiver.h"

#include <QCoro/QCoroSignal>
#include <QDesktopServices>

SystemBrowserWebAuthenticationSession::SystemBrowserWebAuthenticationSession(
    CallbackUrlReceiver *receiver, Opener opener, QObject *parent)
    : WebAuthenticationSession(parent), m_opener(std::move(opener)) {
    if (!m_opener)
        m_opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    connect(receiver, &CallbackUrlReceiver::urlReceived, this,
            &SystemBrowserWebAuthenticationSession::onCallback);
}

SystemBrowserWebAuthenticationSession::~SystemBrowserWebAuthenticationSession() {
    cancel();
}

QCoro::Task<WebAuthenticationSession::Result>
SystemBrowserWebAuthenticationSession::authenticate(QUrl url, QString callbackScheme) {
    cancel();
    const quint64 id = ++m_lastAttempt;
    m_pending = Pending{id, callbackScheme};
    if (!m_opener(url)) {
        m_pending.reset();
        co_return tl::unexpected(Error{ErrorCode::browserUnavailable});
    }
    while (m_outcomes.find(id) == m_outcomes.end())
        co_await qCoro(this, &SystemBrowserWebAuthenticationSession::attemptEnded);
    auto outcome = m_outcomes.extract(id);
    co_return outcome.mapped();
}

void SystemBrowserWebAuthenticationSession::cancel() {
    if (m_pending)
        finish(m_pending->id, tl::unexpected(Error{ErrorCode::canceledLogin}));
}

void SystemBrowserWebAuthenticationSession::onCallback(const QUrl &url) {
    if (!m_pending || url.scheme().compare(m_pending->scheme, Qt::CaseInsensitive) != 0)
        return;
    finish(m_pending->id, url);
}

void SystemBrowserWebAuthenticationSession::finish(quint64 id, Result result) {
    if (m_pending && m_pending->id == id)
        m_pending.reset();
    m_outcomes.insert_or_assign(id, std::move(result));
    Q_EMIT attemptEnded();
}
