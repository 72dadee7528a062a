// SessionRepository: the dashboard figures and chart series.
#include "Repositories/SessionRepository.h"

#include "Database/StoredDateColumn.h"
#include "Shared/AmountSum.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

// Builds the three dashboard queries. With no sessions, COALESCE turns both revenue halves into 0
// and AVG(rating) is NULL. For example, one amount of 4294967301 (2^32 + 5) adds 1 to revenue_high
// and 5 to revenue_low.
SessionRepository::DashboardStatements
SessionRepository::dashboardStatements(qint64 recentLimit, const QDateTime &startOfToday) {
    // SQLite's SUM fails on a 64-bit overflow, which one hostile recorded amount reaches. The
    // revenue is summed as the amounts' high and low 32-bit halves, which cannot overflow,
    // and put together in a wider type.
    return {SqlBuilder("SELECT COUNT(*) AS total,\n"
                       "       COALESCE(SUM(base_paid >> 32) + SUM(extra_print_paid >> 32), 0)\n"
                       "         AS revenue_high,\n"
                       "       COALESCE(SUM(base_paid & 4294967295)\n"
                       "                + SUM(extra_print_paid & 4294967295), 0) AS revenue_low,\n"
                       "       AVG(rating) AS rating\n"
                       "FROM sessions"),
            SqlBuilder("SELECT COUNT(*) FROM sessions WHERE created_at >= ?",
                       {StoredDate::format(startOfToday)}),
            SqlBuilder("SELECT s.*, (SELECT COUNT(*) FROM session_files f\n"
                       "             WHERE f.session_id = s.id AND f.kind = 'photo') AS "
                       "photo_count\n"
                       "FROM sessions s\n"
                       "ORDER BY s.created_at DESC\n"
                       "LIMIT ?",
                       {recentLimit})};
}

QCoro::Task<DbResult<DashboardStats>>
SessionRepository::dashboardStats(qint64 recentLimit, const QDateTime &now,
                                  const ReportCalendar &calendar) const {
    // Today starts at the calendar's start of day for now's date, so the "today" count follows the
    // report calendar rather than raw UTC midnight.
    const QDateTime startOfToday = calendar.startOfDay(calendar.dateOf(now));
    return m_pool->read(
        [statements = dashboardStatements(recentLimit, startOfToday)](SQLite::Database &db) {
            DashboardStats stats;
            {
                SQLite::Statement totals = statements.totals.prepare(db);
                // An aggregate query without GROUP BY always yields exactly one row, so the step's
                // result is not checked.
                totals.executeStep();
                stats.totalSessions = Sql::optionalInteger(totals, "total").value_or(0);
                AmountSum revenue;
                // The two partial sums go to AmountSum together, which rebuilds the full revenue
                // from them.
                revenue.addHalves(Sql::integer(totals, "revenue_high"),
                                  Sql::integer(totals, "revenue_low"));
                stats.totalRevenue = revenue.value();
                // AVG ignores NULL ratings and is NULL when no session has one, so averageRating
                // stays unset in that case.
                if (!totals.getColumn("rating").isNull())
                    stats.averageRating = Sql::real(totals, "rating");
            }
            {
                SQLite::Statement today = statements.today.prepare(db);
                // COUNT yields one row, so the if only guards; sessionsToday keeps its default if
                // no row came.
                if (today.executeStep())
                    stats.sessionsToday = today.getColumn(0).getInt64();
            }
            // At most recentLimit rows, newest first, each with its own count of files of kind
            // 'photo'.
            SQLite::Statement recent = statements.recent.prepare(db);
            while (recent.executeStep()) {
                const SessionRecord record = SessionRecord::fromRow(recent);
                stats.recent.push_back({record.id, record.name, record.email, record.frameName,
                                        record.totalPaid(),
                                        Sql::optionalInteger(recent, "photo_count").value_or(0),
                                        record.rating, record.createdAt});
            }
            return stats;
        });
}

// The interval is half-open: start is included and end is not. Both bounds are formatted like
// stored dates, so the text comparison orders them as times.
SqlBuilder SessionRepository::seriesStatement(const DateInterval &interval) {
    return SqlBuilder("SELECT created_at, base_paid, extra_print_paid FROM sessions\n"
                      "WHERE created_at >= ? AND created_at < ?",
                      {StoredDate::format(interval.start), StoredDate::format(interval.end)});
}

// created_at stays as stored text rather than being parsed, so groupIntoBuckets can compare it
// directly against the formatted bucket starts.
std::vector<SessionRepository::SeriesRow>
SessionRepository::readSeriesRows(SQLite::Statement &statement) {
    std::vector<SeriesRow> rows;
    while (statement.executeStep())
        rows.push_back(
            {statement.getColumn(0).getString(),
             sumOfAmounts(statement.getColumn(1).getInt64(), statement.getColumn(2).getInt64())});
    return rows;
}

std::vector<QDateTime> SessionRepository::bucketStarts(ReportPeriod period,
                                                       const DateInterval &interval,
                                                       const ReportCalendar &calendar) {
    std::vector<QDateTime> starts;
    QDateTime cursor = interval.start;
    // An invalid cursor or reaching interval.end ends the list. With no clock change, a today
    // interval of 24 hours yields 24 starts.
    while (cursor.isValid() && cursor < interval.end) {
        starts.push_back(cursor);
        // Today steps by elapsed hours, so a day with a clock change has 23 or 25 buckets;
        // weeks and months step from one start of day to the next.
        const QDateTime next = period == ReportPeriod::today
                                   ? cursor.addSecs(3600)
                                   : calendar.startOfDay(calendar.dateOf(cursor).addDays(1));
        // Stops when the next start is invalid or does not move forward, so a calendar that fails
        // to advance cannot loop forever.
        if (!next.isValid() || next <= cursor)
            break;
        cursor = next;
    }
    return starts;
}

// starts must be ascending, as bucketStarts produces them. The last bucket reaches up to the
// interval's end. Revenue is accumulated in AmountSum per bucket and read out only at the end.
std::vector<SessionBucket>
SessionRepository::groupIntoBuckets(const std::vector<SeriesRow> &rows,
                                    const std::vector<QDateTime> &starts) {
    std::vector<SessionBucket> buckets;
    std::vector<std::string> boundaries;
    std::vector<AmountSum> revenues(starts.size());
    buckets.reserve(starts.size());
    boundaries.reserve(starts.size());
    for (const QDateTime &start : starts) {
        buckets.push_back({start, 0, 0});
        boundaries.push_back(StoredDate::format(start).toStdString());
    }
    // Stored dates are fixed-width UTC text, so comparing the texts compares the times.
    for (const SeriesRow &row : rows) {
        // upper_bound finds the first boundary strictly after the row, so the row belongs to the
        // bucket before it. For example, with boundaries at 00:00, 01:00 and 02:00, a row at 01:30
        // gets index 2 - 1 = 1, and a row at exactly 01:00 also lands in bucket 1.
        const auto after = std::upper_bound(boundaries.begin(), boundaries.end(), row.createdAt);
        // A row earlier than the first start belongs to no bucket and is skipped.
        if (after == boundaries.begin())
            continue;
        const auto index = std::size_t(after - boundaries.begin() - 1);
        buckets[index].sessions += 1;
        revenues[index] += row.revenue;
    }
    for (std::size_t index = 0; index < buckets.size(); ++index)
        buckets[index].revenue = revenues[index].value();
    return buckets;
}

namespace {
// The grouping runs on the thread pool once the read is done, off the caller's thread.
// Only named objects are awaited: GCC 12 mishandles temporaries inside co_await.
QCoro::Task<DbResult<std::vector<SessionBucket>>>
groupWhenRead(QCoro::Task<DbResult<std::vector<SessionRepository::SeriesRow>>> reading,
              std::vector<QDateTime> starts) {
    auto fetched = co_await std::move(reading);
    // A failed read is passed on without grouping.
    if (!fetched)
        co_return tl::unexpected(fetched.error());
    // The rows are moved into the job, not copied.
    auto grouping = QtConcurrent::run([rows = std::move(*fetched), starts = std::move(starts)] {
        return SessionRepository::groupIntoBuckets(rows, starts);
    });
    co_return co_await grouping;
}
} // namespace

QCoro::Task<DbResult<std::vector<SessionBucket>>>
SessionRepository::series(ReportPeriod period, const QDateTime &now,
                          const ReportCalendar &calendar) const {
    // One span feeds both the query and the bucket starts, so rows and buckets cover the same
    // interval.
    const DateInterval span = interval(period, now, calendar);
    auto reading = m_pool->read([statement = seriesStatement(span)](SQLite::Database &db) {
        SQLite::Statement rows = statement.prepare(db);
        return readSeriesRows(rows);
    });
    return groupWhenRead(std::move(reading), bucketStarts(period, span, calendar));
}
