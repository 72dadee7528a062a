#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <optional>

class BackendCredentialsStore;
class KilapoAPI;

// Times one round trip to the operator's backend for the staff status page and keeps the
// last result. Any HTTP answer counts as online; only getting no answer counts as offline.
class ServerStatusService : public QObject {
    Q_OBJECT
    // The last measurement for screens: nothing until the first check has finished, then a
    // map with isOnline, latencyMs and statusCode (null when offline) and checkedAt.
    Q_PROPERTY(QVariant last READ lastForDisplay NOTIFY lastChanged)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)
    Q_PROPERTY(QString host READ host CONSTANT)
    Q_PROPERTY(bool hasCredentials READ hasCredentials NOTIFY hasCredentialsChanged)

public:
    struct Measurement {
        bool isOnline = false;
        std::optional<qint64> latencyMs;
        std::optional<int> statusCode;
        QDateTime checkedAt; // wall clock, when the check finished

        friend bool operator==(const Measurement &, const Measurement &) = default;
    };

    // A monotonic clock; tests give their own to control the measured time.
    using MonotonicClock = std::function<std::chrono::nanoseconds()>;

    ServerStatusService(KilapoAPI &api, BackendCredentialsStore &credentials,
                        QString host = defaultHost(), MonotonicClock clock = {},
                        QObject *parent = nullptr);

    // The host of the build's backend base URL.
    [[nodiscard]] static QString defaultHost();

    [[nodiscard]] const std::optional<Measurement> &last() const { return m_last; }
    [[nodiscard]] bool isChecking() const { return m_isChecking; }
    [[nodiscard]] const QString &host() const { return m_host; }
    [[nodiscard]] bool hasCredentials() const;

    // One measurement. Does nothing without credentials or while a check runs; never fails.
    QCoro::Task<void> check();

Q_SIGNALS:
    void lastChanged();
    void isCheckingChanged();
    void hasCredentialsChanged();

private:
    [[nodiscard]] QVariant lastForDisplay() const;
    void setLast(Measurement measurement);
    void setChecking(bool checking);

    KilapoAPI &m_api;
    BackendCredentialsStore &m_credentials;
    QString m_host;
    MonotonicClock m_clock;
    std::optional<Measurement> m_last;
    bool m_isChecking = false;
    bool m_hadCredentials = false;
};
