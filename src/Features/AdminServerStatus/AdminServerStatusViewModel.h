#pragma once

#include "Platform/MonotonicClock.h"
#include "Services/Backend/ServerStatusService.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The server-status page: whether this device reaches the operator's backend and how fast,
// from the service's last measurement. While the page is shown it checks at once and then
// 30 s after each check returned, on the monotonic clock; "Last checked" is redrawn every
// 5 s. The loops end when the model is deleted with its page.
//
// Without backend credentials the service sends nothing, so the page says "No credentials"
// and offers no check instead of waiting on "Checking…" for ever.
class AdminServerStatusViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the admin page factory")
    Q_PROPERTY(QString host READ host CONSTANT)
    Q_PROPERTY(QString badgeTitle READ badgeTitle NOTIFY changed)
    Q_PROPERTY(int badgeTone READ badgeTone NOTIFY changed)
    Q_PROPERTY(QString latencyText READ latencyText NOTIFY changed)
    Q_PROPERTY(QString statusCodeText READ statusCodeText NOTIFY changed)
    Q_PROPERTY(QString lastCheckedText READ lastCheckedText NOTIFY lastCheckedTextChanged)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY changed)
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY changed)
    // Why "Check now" is disabled, or empty while it is not.
    Q_PROPERTY(QString checkUnavailableReason READ checkUnavailableReason NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString footnote READ footnote CONSTANT)

public:
    using WallClock = std::function<QDateTime()>;

    static constexpr std::chrono::seconds checkInterval{30};
    static constexpr std::chrono::seconds redrawInterval{5};

    AdminServerStatusViewModel(ServerStatusService *service, std::shared_ptr<MonotonicClock> clock,
                               WallClock wallClock = {}, QObject *parent = nullptr);

    [[nodiscard]] QString host() const;
    [[nodiscard]] QString badgeTitle() const;
    // A KilapoTone.
    [[nodiscard]] int badgeTone() const;
    [[nodiscard]] QString latencyText() const;
    [[nodiscard]] QString statusCodeText() const;
    [[nodiscard]] QString lastCheckedText() const;
    [[nodiscard]] bool isChecking() const;
    [[nodiscard]] bool canCheck() const;
    [[nodiscard]] QString checkUnavailableReason() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString footnote() const;

    // "now", "1 second ago", "2 minutes ago", "yesterday", "3 days ago".
    [[nodiscard]] static QString relativeText(const QDateTime &moment, const QDateTime &now);

    // The page came on screen: starts the check loop and the redraw of "Last checked".
    Q_INVOKABLE void start();
    // "Check now": one check, not tied to the page; nothing while one runs or without
    // credentials.
    Q_INVOKABLE void checkNow();

Q_SIGNALS:
    void changed();
    void lastCheckedTextChanged();

private:
    QCoro::Task<> runChecks();
    QCoro::Task<> runRedraws();

    QPointer<ServerStatusService> m_service;
    std::shared_ptr<MonotonicClock> m_clock;
    WallClock m_wallClock;
    bool m_started = false;
};
