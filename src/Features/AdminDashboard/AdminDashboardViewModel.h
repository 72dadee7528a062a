#pragma once

#include "Features/AdminDashboard/RecentSessionListModel.h"
#include "Repositories/DashboardStats.h"
#include "Repositories/ReportPeriod.h"
#include "Repositories/SessionBucket.h"
#include "Repositories/SessionRepository.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

// The admin dashboard: four headline figures over every session, the chart of one period
// with that period's totals, and the five newest sessions. It only reads.
//
// Loads may overlap (the page's own, Refresh, a change of period); a series is applied only
// while its period is still the one selected, so bars and totals never show under another
// period's axis.
class AdminDashboardViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the admin page factory")
    // Today's date, read again at every load, so a page left open past midnight catches up.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(QString totalSessionsText READ totalSessionsText NOTIFY statsChanged)
    Q_PROPERTY(QString sessionsTodayText READ sessionsTodayText NOTIFY statsChanged)
    Q_PROPERTY(QString totalRevenueText READ totalRevenueText NOTIFY statsChanged)
    Q_PROPERTY(QString averageRatingText READ averageRatingText NOTIFY statsChanged)
    Q_PROPERTY(bool hasRecent READ hasRecent NOTIFY statsChanged)
    Q_PROPERTY(RecentSessionListModel *recent READ recentModel CONSTANT)
    Q_PROPERTY(Period period READ periodForDisplay NOTIFY periodChanged)
    Q_PROPERTY(int periodIndex READ periodIndex NOTIFY periodChanged)
    Q_PROPERTY(QStringList periodTitles READ periodTitles CONSTANT)
    Q_PROPERTY(QString xTitle READ xTitle NOTIFY periodChanged)
    Q_PROPERTY(QString totalsLine READ totalsLine NOTIFY seriesChanged)
    Q_PROPERTY(QList<qreal> barValues READ barValues NOTIFY seriesChanged)
    Q_PROPERTY(QStringList barLabels READ barLabels NOTIFY seriesChanged)
    Q_PROPERTY(int yUpperBound READ yUpperBound NOTIFY seriesChanged)
    Q_PROPERTY(int yTickInterval READ yTickInterval NOTIFY seriesChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY isLoadedChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage CONSTANT)

public:
    // Capitalised for QML; the same order as ReportPeriod.
    enum class Period { Today, Week, Month };
    Q_ENUM(Period)

    struct Totals {
        qint64 sessions = 0;
        qint64 revenue = 0;
        friend bool operator==(const Totals &, const Totals &) = default;
    };

    using Now = std::function<QDateTime()>;

    static constexpr qint64 recentLimit = 5;
    static constexpr const char *readFailure = "Couldn't read the sessions database.";

    // `now` tells the current time (the wall clock when empty).
    explicit AdminDashboardViewModel(SessionRepository sessions, Now now = {},
                                     QObject *parent = nullptr);

    [[nodiscard]] const DashboardStats &stats() const { return m_stats; }
    [[nodiscard]] const std::vector<SessionBucket> &series() const { return m_series; }
    [[nodiscard]] ReportPeriod period() const { return m_period; }
    [[nodiscard]] Totals periodTotals() const;

    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString totalSessionsText() const;
    [[nodiscard]] QString sessionsTodayText() const;
    [[nodiscard]] QString totalRevenueText() const;
    [[nodiscard]] QString averageRatingText() const;
    [[nodiscard]] bool hasRecent() const { return !m_stats.recent.empty(); }
    [[nodiscard]] RecentSessionListModel *recentModel() { return &m_recent; }
    [[nodiscard]] Period periodForDisplay() const { return Period(int(m_period)); }
    [[nodiscard]] int periodIndex() const { return int(m_period); }
    [[nodiscard]] QStringList periodTitles() const;
    [[nodiscard]] QString xTitle() const;
    [[nodiscard]] QString totalsLine() const;
    [[nodiscard]] QList<qreal> barValues() const;
    [[nodiscard]] QStringList barLabels() const;
    [[nodiscard]] int yUpperBound() const;
    [[nodiscard]] int yTickInterval() const;
    [[nodiscard]] bool isLoaded() const { return m_isLoaded; }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] bool hasError() const { return !m_errorMessage.isEmpty(); }
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] QString emptyMessage() const;

    // The headline figures, the newest sessions and the selected period's series.
    Q_INVOKABLE void load();
    // The series of the selected period again.
    Q_INVOKABLE void loadSeries();
    // The picker: a different period is selected and its series read.
    Q_INVOKABLE void selectPeriod(Period period);

    // The same steps, for callers that wait for them.
    QCoro::Task<> runLoad();
    QCoro::Task<> runLoadSeries();

Q_SIGNALS:
    void statsChanged();
    void seriesChanged();
    void periodChanged();
    void isLoadedChanged();
    void errorMessageChanged();
    void subtitleChanged();

private:
    void setStats(DashboardStats stats);
    void applySeries(ReportPeriod requested, std::vector<SessionBucket> series);
    void setLoaded();
    void setErrorMessage(const QString &message);
    [[nodiscard]] QDateTime now() const;

    SessionRepository m_sessions;
    Now m_now;
    DashboardStats m_stats;
    std::vector<SessionBucket> m_series;
    // The period the series belongs to, which the labels are made for.
    ReportPeriod m_seriesPeriod = ReportPeriod::week;
    ReportPeriod m_period = ReportPeriod::week;
    bool m_isLoaded = false;
    QString m_errorMessage;
    RecentSessionListModel m_recent;
};
