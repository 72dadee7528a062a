#pragma once

#include "Platform/WebAuthenticationSession.h"

#include <QPointer>

#include <functional>
#include <map>
#include <optional>

class CallbackUrlReceiver;

// Sign-in in the desktop's default browser. The callback comes back through the booth's
// CallbackUrlReceiver: the desktop hands the custom-scheme URL to a second `kilapo` process,
// which passes it on. A callback on another scheme, or with no attempt waiting, is dropped.
//
// The system browser is not an ephemeral, cookie-free session: it keeps its own cookies, so a
// Google account already signed in there may be offered again.
class SystemBrowserWebAuthenticationSession final : public WebAuthenticationSession {
    Q_OBJECT

public:
    using Opener = std::function<bool(const QUrl &)>;

    // `receiver` must outlive the session (the app keeps both). Without an opener the URL goes
    // to QDesktopServices::openUrl.
    explicit SystemBrowserWebAuthenticationSession(CallbackUrlReceiver *receiver,
                                                   Opener opener = {}, QObject *parent = nullptr);
    ~SystemBrowserWebAuthenticationSession() override;

    QCoro::Task<Result> authenticate(QUrl url, QString callbackScheme) override;
    void cancel() override;

Q_SIGNALS:
    // Internal: an attempt has its outcome in m_outcomes.
    void attemptEnded();

private:
    struct Pending {
        quint64 id = 0;
        QString scheme;
    };

    void onCallback(const QUrl &url);
    void finish(quint64 id, Result result);

    Opener m_opener;
    std::optional<Pending> m_pending;
    std::map<quint64, Result> m_outcomes;
    quint64 m_lastAttempt = 0;
};
