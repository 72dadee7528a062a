/*
 * Turns the session repository's answers into the dashboard page's texts and chart figures. load()
 * runs runLoad, which reads the headline stats first and then the selected period's series.
 * loadSeries() and selectPeriod() read only the series. Each read notes the period it asked for,
 * and applySeries drops any answer whose period is no longer m_period, so overlapping reads never
 * put bars under another period's axis. The getters derive their texts from m_stats and m_series
 * when QML asks, and each change signal tells QML which group of properties to read again.
 */
#include "Features/AdminDashboard/AdminDashboardViewModel.h"

#include "Features/AdminDashboard/DashboardText.h"
#include "Repositories/ReportCalendar.h"
#include "Shared/AmountSum.h"
#include "Shared/Formatting.h"

#include <QLocale>
#include <QPointer>

AdminDashboardViewModel::AdminDashboardViewModel(SessionRepository sessions, Now now,
                                                 QObject *parent)
    : QObject(parent), m_sessions(std::move(sessions)), m_now(std::move(now)) {}

QDateTime AdminDashboardViewModel::now() const {
    // An empty Now means the wall clock; a given one fixes the time that the reads and the
    // subtitle use.
    return m_now ? m_now() : QDateTime::currentDateTime();
}

// Adds up every bucket of the series held now, which may belong to m_seriesPeriod rather than the
// period just picked. An empty series gives 0 sessions and 0 revenue.
AdminDashboardViewModel::Totals AdminDashboardViewModel::periodTotals() const {
    Totals totals;
    for (const auto &bucket : m_series)
        totals.sessions += bucket.sessions;
    AmountSum revenue;
    for (const auto &bucket : m_series)
        revenue += bucket.revenue;
    totals.revenue = revenue.value();
    return totals;
}

QString AdminDashboardViewModel::subtitle() const {
    // Uses the local date under the default locale, so it is only as fresh as the last
    // subtitleChanged.
    return DashboardText::longDateWithoutYear(now().toLocalTime().date(), QLocale());
}

QString AdminDashboardViewModel::totalSessionsText() const {
    return QString::number(m_stats.totalSessions);
}

QString AdminDashboardViewModel::sessionsTodayText() const {
    return QString::number(m_stats.sessionsToday);
}

QString AdminDashboardViewModel::totalRevenueText() const {
    return formatRupiah(m_stats.totalRevenue);
}

QString AdminDashboardViewModel::averageRatingText() const {
    return DashboardText::averageRating(m_stats.averageRating, QLocale());
}

QStringList AdminDashboardViewModel::periodTitles() const {
    // Listed in Period's order, so periodIndex picks the matching title.
    return {QStringLiteral("Today"), QStringLiteral("This week"), QStringLiteral("This month")};
}

QString AdminDashboardViewModel::xTitle() const {
    // Today's buckets are hours; the week's and the month's are days.
    return m_period == ReportPeriod::today ? QStringLiteral("Hour") : QStringLiteral("Day");
}

QString AdminDashboardViewModel::totalsLine() const {
    const Totals totals = periodTotals();
    return DashboardText::totalsLine(totals.sessions, totals.revenue);
}

QList<qreal> AdminDashboardViewModel::barValues() const {
    QList<qreal> values;
    values.reserve(qsizetype(m_series.size()));
    for (const auto &bucket : m_series)
        values << qreal(bucket.sessions);
    return values;
}

QStringList AdminDashboardViewModel::barLabels() const {
    return DashboardText::barLabels(m_seriesPeriod, m_series, QLocale());
}

int AdminDashboardViewModel::yUpperBound() const {
    return int(DashboardText::yUpperBound(m_series));
}

int AdminDashboardViewModel::yTickInterval() const {
    // Worked from the same upper bound the axis gets, so the ticks divide that axis. A bound of 4
    // gives a step of 1.
    return int(DashboardText::yTickInterval(DashboardText::yUpperBound(m_series)));
}

QString AdminDashboardViewModel::emptyTitle() const {
    // Only isLoadedChanged notifies this, so it says Loading until the first load ends, whether or
    // not that load succeeds.
    return m_isLoaded ? QStringLiteral("No sessions yet") : QStringLiteral("Loading…");
}

QString AdminDashboardViewModel::emptyMessage() const {
    return QStringLiteral("Sessions appear here after the first customer pays.");
}

void AdminDashboardViewModel::load() {
    runLoad();
}

void AdminDashboardViewModel::loadSeries() {
    runLoadSeries();
}

void AdminDashboardViewModel::selectPeriod(Period period) {
    // Period and ReportPeriod share one order, so the int cast maps Today to today. Picking the
    // period already selected reads nothing.
    const auto chosen = ReportPeriod(int(period));
    if (chosen == m_period)
        return;
    m_period = chosen;
    // The axis title changes at once; the old bars stay until the new series is applied.
    Q_EMIT periodChanged();
    loadSeries();
}

QCoro::Task<> AdminDashboardViewModel::runLoad() {
    // Watches the model across the awaits: if it is destroyed during a read, the coroutine returns
    // without touching members.
    QPointer<AdminDashboardViewModel> self(this);
    const ReportCalendar calendar = ReportCalendar::system();
    // One calendar is taken for both reads, so the stats and the series count days the same way.
    auto reading = m_sessions.dashboardStats(recentLimit, now(), calendar);
    auto stats = co_await reading;
    if (!self)
        co_return;
    // A failed stats read ends the load without reading the series. The error shows and the page
    // leaves Loading.
    if (!stats) {
        setErrorMessage(QString::fromLatin1(readFailure));
        setLoaded();
        co_return;
    }
    setStats(std::move(*stats));

    // The period as it is now, which may have changed during the first read.
    const ReportPeriod requested = m_period;
    auto seriesReading = m_sessions.series(requested, now(), calendar);
    auto series = co_await seriesReading;
    if (!self)
        co_return;
    if (!series) {
        setErrorMessage(QString::fromLatin1(readFailure));
        setLoaded();
        co_return;
    }
    // applySeries may still drop this answer if the period changed during the second read; the
    // error line is cleared and the load marked done either way.
    applySeries(requested, std::move(*series));
    setErrorMessage(QString());
    setLoaded();
}

QCoro::Task<> AdminDashboardViewModel::runLoadSeries() {
    QPointer<AdminDashboardViewModel> self(this);
    // Taken before the await, so the answer can be matched against whatever period is selected
    // when it arrives.
    const ReportPeriod requested = m_period;
    auto reading = m_sessions.series(requested, now(), ReportCalendar::system());
    auto series = co_await reading;
    if (!self)
        co_return;
    // A success leaves an earlier error line in place: only a whole load clears it.
    if (!series) {
        setErrorMessage(QString::fromLatin1(readFailure));
        co_return;
    }
    applySeries(requested, std::move(*series));
}

void AdminDashboardViewModel::setStats(DashboardStats stats) {
    // Equal stats send no statsChanged, and the recent table is left as it is.
    if (m_stats == stats)
        return;
    m_stats = std::move(stats);
    m_recent.replaceAll(m_stats.recent);
    Q_EMIT statsChanged();
}

void AdminDashboardViewModel::applySeries(ReportPeriod requested,
                                          std::vector<SessionBucket> series) {
    // Read for a period no longer selected: its bars would stand under the wrong axis.
    if (requested != m_period)
        return;
    // The same buckets for the same period send no seriesChanged, so the chart isn't rebuilt.
    if (m_series == series && m_seriesPeriod == requested)
        return;
    m_series = std::move(series);
    // The labels follow m_seriesPeriod, which always matches the buckets held.
    m_seriesPeriod = requested;
    Q_EMIT seriesChanged();
}

void AdminDashboardViewModel::setLoaded() {
    // Every load ends here: the date line is read again.
    Q_EMIT subtitleChanged();
    // isLoaded turns true once and never goes back, so a later failed load keeps the loaded page
    // under the error line.
    if (m_isLoaded)
        return;
    m_isLoaded = true;
    Q_EMIT isLoadedChanged();
}

void AdminDashboardViewModel::setErrorMessage(const QString &message) {
    // Equal messages send no signal; an empty message makes hasError false.
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}
