#pragma once

#include "Platform/WebAuthenticationSession.h"

#include <functional>

// A web session for tests: records the pages it is asked to open and answers each attempt,
// on the next turn of the event loop, with what `respond` makes of the page's URL and the
// redirect address it gave out. No port is opened.
class FakeWebAuthenticationSession final : public WebAuthenticationSession {
    Q_OBJECT

public:
    using Responder = std::function<Result(const QUrl &url, const QUrl &redirectUri)>;

    // The redirect address every attempt gives out.
    static QUrl redirectAddress() { return QUrl(QStringLiteral("http://127.0.0.1:49152")); }

    explicit FakeWebAuthenticationSession(Responder respond, QObject *parent = nullptr);

    [[nodiscard]] const QList<QUrl> &openedUrls() const { return m_openedUrls; }
    [[nodiscard]] const QString &lastState() const { return m_lastState; }

    tl::expected<QUrl, Error> listen() override;
    QCoro::Task<Result> authenticate(QUrl url, QString state) override;
    void cancel() override { m_cancelled = true; }

private:
    Responder m_respond;
    QList<QUrl> m_openedUrls;
    QString m_lastState;
    bool m_listening = false;
    bool m_cancelled = false;
};
