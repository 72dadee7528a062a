/*
 * Turns the server-status service's last measurement into the page's texts and badge, and drives
 * the periodic checks. The constructor forwards the service's signals to changed, and also emits
 * lastCheckedTextChanged on a new measurement. start then runs two coroutine loops on the
 * monotonic clock: one checks the server and one re-signals the relative time. Every reader
 * tolerates a null service, and the loops stop once the model is deleted.
 */
#include "Features/AdminServerStatus/AdminServerStatusViewModel.h"

#include "DesignSystem/Components/PixelAlertLook.h"

namespace {
// The placeholder shown for a figure the last measurement lacks.
QString missing() {
    return QString(QChar(0x2013));
}

// Adds the plural s for any count but 1: 1 gives "1 minute ago", 2 gives "2 minutes ago".
QString countText(qint64 count, const char *unit) {
    const QString name = QString::fromLatin1(unit) + (count == 1 ? QString() : QStringLiteral("s"));
    return QStringLiteral("%1 %2 ago").arg(count).arg(name);
}
} // namespace

AdminServerStatusViewModel::AdminServerStatusViewModel(ServerStatusService *service,
                                                       std::shared_ptr<MonotonicClock> clock,
                                                       WallClock wallClock, QObject *parent)
    : QObject(parent), m_service(service), m_clock(std::move(clock)),
      m_wallClock(std::move(wallClock)) {
    // Without an injected wall clock, "Last checked" is measured against the current UTC time.
    if (!m_wallClock)
        m_wallClock = [] { return QDateTime::currentDateTimeUtc(); };
    // With no service nothing is connected, so the page's change signals never fire.
    if (!m_service)
        return;
    for (auto signal : {&ServerStatusService::lastChanged, &ServerStatusService::isCheckingChanged,
                        &ServerStatusService::hasCredentialsChanged}) {
        connect(m_service, signal, this, &AdminServerStatusViewModel::changed);
    }
    connect(m_service, &ServerStatusService::lastChanged, this,
            &AdminServerStatusViewModel::lastCheckedTextChanged);
}

QString AdminServerStatusViewModel::host() const {
    return m_service ? m_service->host() : QString();
}

QString AdminServerStatusViewModel::badgeTitle() const {
    // canCheck is false for a null service, so the service is read past this line only when
    // present; no measurement yet reads as "Checking…".
    if (!canCheck())
        return QStringLiteral("No credentials");
    const auto &last = m_service->last();
    if (!last)
        return QStringLiteral("Checking…");
    return last->isOnline ? QStringLiteral("Online") : QStringLiteral("Offline");
}

int AdminServerStatusViewModel::badgeTone() const {
    if (!canCheck())
        return int(KilapoTone::Warning);
    const auto &last = m_service->last();
    if (!last)
        return int(KilapoTone::Info);
    return int(last->isOnline ? KilapoTone::Success : KilapoTone::Error);
}

QString AdminServerStatusViewModel::latencyText() const {
    // A measurement may lack a latency or a status code; either one then shows the placeholder.
    if (!m_service || !m_service->last() || !m_service->last()->latencyMs)
        return missing();
    return QString::number(*m_service->last()->latencyMs) + QStringLiteral(" ms");
}

QString AdminServerStatusViewModel::statusCodeText() const {
    if (!m_service || !m_service->last() || !m_service->last()->statusCode)
        return missing();
    return QString::number(*m_service->last()->statusCode);
}

QString AdminServerStatusViewModel::lastCheckedText() const {
    if (!m_service || !m_service->last())
        return QStringLiteral("Never");
    return relativeText(m_service->last()->checkedAt, m_wallClock());
}

bool AdminServerStatusViewModel::isChecking() const {
    return m_service && m_service->isChecking();
}

bool AdminServerStatusViewModel::canCheck() const {
    return m_service && m_service->hasCredentials();
}

QString AdminServerStatusViewModel::checkUnavailableReason() const {
    if (canCheck())
        return {};
    return QStringLiteral("This device has no backend credentials, so nothing is checked. See "
                          "\u201cBackend credentials\u201d in the README.");
}

QString AdminServerStatusViewModel::subtitle() const {
    return QStringLiteral("Connection from this device to the Kilapo server.");
}

QString AdminServerStatusViewModel::footnote() const {
    return QStringLiteral("These figures come from timing one request to the server. Any answer "
                          "from the server counts as online.");
}

QString AdminServerStatusViewModel::relativeText(const QDateTime &moment, const QDateTime &now) {
    const qint64 seconds = moment.secsTo(now);
    // A moment at or after now, as with a clock set back, reads as "now".
    if (seconds < 1)
        return QStringLiteral("now");
    if (seconds < 60)
        return countText(seconds, "second");
    if (seconds < 3600)
        return countText(seconds / 60, "minute");
    if (seconds < 86400)
        return countText(seconds / 3600, "hour");
    // Worked values: 90 s gives "1 minute ago", 86400 s gives "yesterday", 10 days gives "last
    // week" and 20 days gives "2 weeks ago".
    const qint64 days = seconds / 86400;
    if (days == 1)
        return QStringLiteral("yesterday");
    if (days < 7)
        return countText(days, "day");
    if (days < 14)
        return QStringLiteral("last week");
    return countText(days / 7, "week");
}

void AdminServerStatusViewModel::start() {
    // A second call does nothing, so showing the page again starts no second pair of loops;
    // without a service or a clock nothing runs.
    if (m_started || !m_service || !m_clock)
        return;
    m_started = true;
    runChecks();
    runRedraws();
}

void AdminServerStatusViewModel::checkNow() {
    // Refused while a check runs, so taps never start overlapping checks.
    if (!canCheck() || isChecking())
        return;
    m_service->check();
}

QCoro::Task<> AdminServerStatusViewModel::runChecks() {
    // The loop outlives any single call, so it reaches the model only through this guard, which
    // becomes null once the model is deleted.
    QPointer<AdminServerStatusViewModel> self(this);
    // A copy of the clock keeps it alive for the loop even after the model has released it.
    const std::shared_ptr<MonotonicClock> clock = m_clock;
    while (self && self->m_service) {
        // The next wait starts only after this check has returned, so checks are 30 s apart from
        // the end of one to the start of the next.
        auto checking = self->m_service->check();
        co_await std::move(checking);
        if (!self)
            co_return;
        // The sleep ends early (false) when the page's model is deleted.
        auto sleep = clock->sleepUntil(clock->now() + checkInterval, self.data());
        const bool woke = co_await std::move(sleep);
        if (!woke)
            co_return;
    }
}

QCoro::Task<> AdminServerStatusViewModel::runRedraws() {
    QPointer<AdminServerStatusViewModel> self(this);
    const std::shared_ptr<MonotonicClock> clock = m_clock;
    while (self) {
        auto sleep = clock->sleepUntil(clock->now() + redrawInterval, self.data());
        const bool woke = co_await std::move(sleep);
        if (!woke || !self)
            co_return;
        // Only the relative text is re-signalled; the measurement is unchanged and no check is
        // made.
        Q_EMIT self->lastCheckedTextChanged();
    }
}
