#pragma once

#include "Platform/WebAuthenticationSession.h"

#include <functional>

// A web session for tests: records the pages it is asked to open and answers each attempt,
// on the next turn of the event loop, with what `respond` makes of the page's URL.
class FakeWebAuthenticationSession final : public WebAuthenticationSession {
    Q_OBJECT

public:
    using Responder = std::function<Result(const QUrl &url, const QString &callbackScheme)>;

    explicit FakeWebAuthenticationSession(Responder respond, QObject *parent = nullptr);

    [[nodiscard]] const QList<QUrl> &openedUrls() const { return m_openedUrls; }
    [[nodiscard]] const QString &lastCallbackScheme() const { return m_lastScheme; }

    QCoro::Task<Result> authenticate(QUrl url, QString callbackScheme) override;
    void cancel() override { m_cancelled = true; }

private:
    Responder m_respond;
    QList<QUrl> m_openedUrls;
    QString m_lastScheme;
    bool m_cancelled = false;
};
