/*
 * Measures backend reachability for the status page. check() reads the current credentials, calls
 * the API's probe with the access key and device id, times the call on the monotonic clock and
 * stores the outcome as the last measurement, which lastForDisplay() turns into a map for screens.
 * setLast() and setChecking() emit their signals only on a real change. The constructor relays the
 * credentials store's changes as hasCredentialsChanged, but only when having credentials flips.
 */
#include "Services/Backend/ServerStatusService.h"

#include "BuildConfig.h"
#include "Services/Backend/BackendCredentialsStore.h"
#include "Services/Backend/KilapoAPI.h"

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

ServerStatusService::ServerStatusService(KilapoAPI &api, BackendCredentialsStore &credentials,
                                         QString host, MonotonicClock clock, QObject *parent)
    : QObject(parent), m_api(api), m_credentials(credentials), m_host(std::move(host)),
      m_clock(std::move(clock)), m_hadCredentials(credentials.hasCredentials()) {
    // An empty clock falls back to steady_clock, so production callers need not pass one; only the
    // difference of two readings is used.
    if (!m_clock)
        m_clock = [] { return std::chrono::steady_clock::now().time_since_epoch(); };
    connect(&m_credentials, &BackendCredentialsStore::currentChanged, this, [this] {
        // The store also signals when a new key replaces an old one; m_hadCredentials filters
        // those out, so screens hear only when presence itself flips.
        if (hasCredentials() == m_hadCredentials)
            return;
        m_hadCredentials = hasCredentials();
        Q_EMIT hasCredentialsChanged();
    });
}

QString ServerStatusService::defaultHost() {
    return QUrl(QString::fromUtf8(BuildConfig::backendBaseUrl)).host();
}

bool ServerStatusService::hasCredentials() const {
    return m_credentials.hasCredentials();
}

QCoro::Task<void> ServerStatusService::check() {
    const auto credentials = m_credentials.current();
    if (!credentials || m_isChecking)
        co_return;
    setChecking(true);

    // The service can be destroyed while the probe is pending; self is then null and the coroutine
    // ends without touching any member.
    const QPointer<ServerStatusService> self(this);
    const std::chrono::nanoseconds started = m_clock();
    const auto status = co_await m_api.probe(credentials->accessKey, credentials->deviceId);
    if (!self)
        co_return;
    const std::chrono::nanoseconds elapsed = m_clock() - started;

    // A present status means some HTTP answer arrived, whatever its code. duration_cast truncates:
    // 1,234,500 ns elapsed gives a latency of 1 ms.
    if (status) {
        const auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed);
        setLast({true, latency.count(), *status, QDateTime::currentDateTimeUtc()});
    } else {
        setLast({false, std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()});
    }
    setChecking(false);
}

QVariant ServerStatusService::lastForDisplay() const {
    if (!m_last)
        return {};
    // Empty optionals become a QVariant holding nullptr, so the key is present with a null value
    // rather than missing.
    const auto orNull = [](const auto &value) {
        return value ? QVariant::fromValue(*value) : QVariant::fromValue(nullptr);
    };
    return QVariantMap{
        {QStringLiteral("isOnline"), m_last->isOnline},
        {QStringLiteral("latencyMs"), orNull(m_last->latencyMs)},
        {QStringLiteral("statusCode"), orNull(m_last->statusCode)},
        {QStringLiteral("checkedAt"), m_last->checkedAt},
    };
}

void ServerStatusService::setLast(Measurement measurement) {
    if (m_last == measurement)
        return;
    m_last = std::move(measurement);
    Q_EMIT lastChanged();
}

void ServerStatusService::setChecking(bool checking) {
    if (m_isChecking == checking)
        return;
    m_isChecking = checking;
    Q_EMIT isCheckingChanged();
}
