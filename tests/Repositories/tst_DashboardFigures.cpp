/*
 * Checks the dashboard figures that SessionRepository reports: overall totals, the count for
 * today, the average rating, the recent list, and the per-hour or per-day bucket series. Each test
 * builds a fresh Fixture with its own TestDatabase and seeds sessions at chosen instants. It then
 * reads dashboardStats or series with an explicit "now", so the results never depend on the real
 * clock. Times are built in the system report calendar's zone, which the first test ties to the TZ
 * variable, so the same cases must hold in whichever zone the process runs under.
 */
#include "Repositories/SessionRepository.h"
#include "support/RecordStrings.h"
#include "support/SessionRows.h"
#include "support/TestDatabase.h"
#include "support/TimeZoneRuns.h"

#include <QCoreApplication>
#include <QTest>

#include <limits>

using namespace SessionRows;
using Kind = SessionFileRecord::Kind;

namespace {
// Builds a wall-clock time on the given date in the system calendar's zone, so a session's local
// hour is what the test names.
QDateTime localTime(const QDate &date, int hour, int minute = 0, int second = 0, int ms = 0) {
    return QDateTime(date, QTime(hour, minute, second, ms), ReportCalendar::system().timeZone);
}

// A day without a clock change in either zone.
const QDate plainDay(2024, 7, 17);

// Members are built in declaration order, so db exists before sessions takes its pool. The package
// row is added before any session refers to it.
struct Fixture {
    Fixture() : sessions(db.pool()) { package = addPackage(db, QStringLiteral("Paket")); }

    QString session(const QDateTime &createdAt, qint64 basePaid = 35000, bool skipped = false,
                    const QString &name = QStringLiteral("Ayu")) {
        return addSession(sessions, package, createdAt, name,
                          name.toLower() + QStringLiteral("@mail.test"), basePaid, skipped);
    }

    // Always reads with the system calendar. recentLimit caps the recent list; fewer sessions
    // simply give a shorter list.
    DashboardStats stats(const QDateTime &now, qint64 recentLimit = 5) const {
        return must(sessions.dashboardStats(recentLimit, now, ReportCalendar::system()));
    }

    std::vector<SessionBucket>
    series(ReportPeriod period, const QDateTime &now,
           const ReportCalendar &calendar = ReportCalendar::system()) const {
        return must(sessions.series(period, now, calendar));
    }

    TestDatabase db;
    SessionRepository sessions;
    SessionConfigSnapshot package;
};

// Linear search by exact start instant. The pointer refers into the caller's vector and lives only
// as long as it does; nullptr means no bucket starts there, which callers check with QVERIFY
// before dereferencing.
const SessionBucket *bucketStarting(const std::vector<SessionBucket> &buckets,
                                    const QDateTime &start) {
    for (const auto &bucket : buckets) {
        if (bucket.start == start)
            return &bucket;
    }
    return nullptr;
}
} // namespace

class TestDashboardFigures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The zone id must equal TZ byte for byte, so every localTime in this suite lands in the zone
    // the process was started with.
    void systemCalendarIsTheBoothsZone() {
        QCOMPARE(ReportCalendar::system().timeZone.id(), qgetenv("TZ"));
    }

    // Bucket counts for plainDay: one per hour of a day without a clock change, one per weekday,
    // and one per day of its 31-day month.
    void emptyDatabaseGivesZerosAndEmptyBuckets_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("buckets");
        QTest::newRow("today") << int(ReportPeriod::today) << 24;
        QTest::newRow("week") << int(ReportPeriod::week) << 7;
        QTest::newRow("month") << int(ReportPeriod::month) << 31;
    }

    // An empty database still yields a full series of zero buckets starting at the period's
    // interval start. The stats equal a default DashboardStats, and averageRating is nullopt
    // rather than zero.
    void emptyDatabaseGivesZerosAndEmptyBuckets() {
        QFETCH(int, period);
        QFETCH(int, buckets);
        Fixture f;
        const QDateTime now = localTime(plainDay, 12);
        QCOMPARE(f.stats(now), DashboardStats{});
        QCOMPARE(f.stats(now).averageRating, std::nullopt);
        const auto series = f.series(ReportPeriod(period), now);
        QCOMPARE(series.size(), size_t(buckets));
        const DateInterval span = interval(ReportPeriod(period), now, ReportCalendar::system());
        QCOMPARE(series.front().start, span.start);
        for (const auto &bucket : series) {
            QCOMPARE(bucket.sessions, qint64(0));
            QCOMPARE(bucket.revenue, qint64(0));
        }
    }

    // Five sessions: three today, one three days back, and one skipped with base 0 forty days
    // back. Revenue is 35000 + 50000 + 35000 + the 30000 extra print on c + 35000 = 185000, and
    // the skipped one adds 0. Only the completed a(5), b(4) and d(4) are rated, so the average is
    // 13/3; unrated c and e are left out rather than counted as zero.
    void totalsRatingAndRecent() {
        Fixture f;
        const QDateTime now = localTime(plainDay, 18);
        const QString a = f.session(localTime(plainDay, 9), 35000, false, QStringLiteral("A"));
        const QString b = f.session(localTime(plainDay, 10), 50000, false, QStringLiteral("B"));
        const QString c = f.session(localTime(plainDay, 11), 35000, false, QStringLiteral("C"));
        const QString d =
            f.session(localTime(plainDay.addDays(-3), 11), 35000, false, QStringLiteral("D"));
        const QString e =
            f.session(localTime(plainDay.addDays(-40), 11), 0, true, QStringLiteral("E"));
        QVERIFY(await(f.sessions.complete(a, 5, now)).has_value());
        QVERIFY(await(f.sessions.complete(b, 4, now)).has_value());
        QVERIFY(await(f.sessions.complete(d, 4, now)).has_value());
        QVERIFY(await(f.sessions.addExtraPrint(c, 2, 30000)).has_value());

        // With a limit of 3, the recent list holds the newest-created sessions first: c at 11:00,
        // b at 10:00, a at 9:00. c's totalPaid is 35000 + 30000 = 65000.
        const auto stats = f.stats(now, 3);
        QCOMPARE(stats.totalSessions, qint64(5));
        QCOMPARE(stats.sessionsToday, qint64(3));
        QCOMPARE(stats.totalRevenue, qint64(35000 + 50000 + 35000 + 30000 + 35000));
        QVERIFY(stats.averageRating.has_value());
        QCOMPARE(*stats.averageRating, 13.0 / 3.0);
        QCOMPARE(stats.recent.size(), size_t(3));
        QCOMPARE(stats.recent[0].id, c);
        QCOMPARE(stats.recent[0].totalPaid, qint64(65000));
        QCOMPARE(stats.recent[0].rating, std::nullopt);
        QCOMPARE(stats.recent[1].id, b);
        QCOMPARE(stats.recent[1].rating, std::optional<qint64>(4));
        QCOMPARE(stats.recent[2].id, a);
        Q_UNUSED(e);
    }

    // A recorded amount may lie anywhere in the 64-bit range (it is what the backend
    // answered): the figures are summed exactly and held to that range, and the rows stay.
    void amountsAtThe64BitEdge_data() {
        QTest::addColumn<QList<qint64>>("basePaid");
        QTest::addColumn<qint64>("extraPrintPaid"); // on the last session
        QTest::addColumn<qint64>("revenue");
        QTest::addColumn<qint64>("lastTotalPaid");
        constexpr qint64 highest = std::numeric_limits<qint64>::max();
        constexpr qint64 lowest = std::numeric_limits<qint64>::min();
        // The middle column is an extra print added to the last session only, when it is non-zero.
        QTest::newRow("one amount at the edge")
            << QList<qint64>{highest} << qint64(0) << highest << highest;
        QTest::newRow("the edge and one more session")
            << QList<qint64>{highest, 35000} << qint64(0) << highest << qint64(35000);
        // The running sum highest + 1000 passes the edge, yet subtracting highest brings it back
        // to exactly 1000, so the sum must not wrap or clamp part way.
        QTest::newRow("past the edge and back, exactly")
            << QList<qint64>{highest, 1000, -highest} << qint64(0) << qint64(1000) << -highest;
        // highest + highest is held at highest in both the revenue and the session's own
        // totalPaid. In the lowest case, lowest + (-1) is held at lowest.
        QTest::newRow("extra prints past the edge of one session")
            << QList<qint64>{highest} << highest << highest << highest;
        QTest::newRow("the lowest edge")
            << QList<qint64>{lowest, -1} << qint64(0) << lowest << qint64(-1);
    }

    // Session n is created n seconds after nine, so all of them fall in the nine o'clock bucket
    // and the last one is the newest. The repository is awaited directly, not through
    // Fixture::stats, so a failure message can be printed.
    void amountsAtThe64BitEdge() {
        QFETCH(QList<qint64>, basePaid);
        QFETCH(qint64, extraPrintPaid);
        QFETCH(qint64, revenue);
        QFETCH(qint64, lastTotalPaid);
        Fixture f;
        const QDateTime now = localTime(plainDay, 18);
        QString last;
        for (int n = 0; n < basePaid.size(); ++n)
            last = f.session(localTime(plainDay, 9, n), basePaid[n]);
        if (extraPrintPaid != 0)
            QVERIFY(await(f.sessions.addExtraPrint(last, 1, extraPrintPaid)).has_value());

        const auto stats = await(f.sessions.dashboardStats(5, now, ReportCalendar::system()));
        QVERIFY2(stats.has_value(), qPrintable(stats ? QString() : stats.error().message));
        QCOMPARE(stats->totalSessions, qint64(basePaid.size()));
        QCOMPARE(stats->totalRevenue, revenue);
        QCOMPARE(stats->recent.front().id, last);
        QCOMPARE(stats->recent.front().totalPaid, lastTotalPaid);

        const auto series =
            await(f.sessions.series(ReportPeriod::today, now, ReportCalendar::system()));
        QVERIFY(series.has_value());
        // The nine o'clock bucket must give the same count and the same held revenue as the
        // overall stats.
        const SessionBucket *nine = bucketStarting(*series, localTime(plainDay, 9));
        QVERIFY(nine);
        QCOMPARE(nine->sessions, qint64(basePaid.size()));
        QCOMPARE(nine->revenue, revenue);
    }

    // Three sessions against a limit of five give a list of three.
    void recentListsFewerWhenThereAreFewer() {
        Fixture f;
        const QDateTime now = localTime(plainDay, 18);
        for (int n = 0; n < 3; ++n)
            f.session(localTime(plainDay, 9 + n));
        QCOMPARE(f.stats(now, 5).recent.size(), size_t(3));
    }

    // Only files recorded as Kind::photo are counted: of the six files, two are photos, so
    // photoCount is 2. Before any file is recorded it is 0.
    void photoCountCountsPerSlotPhotosOnly() {
        Fixture f;
        const QDateTime now = localTime(plainDay, 18);
        const QString id = f.session(localTime(plainDay, 9));
        QVERIFY(await(f.sessions.setFrame(id, Sql::newId(), QStringLiteral("Retro"))).has_value());
        QCOMPARE(f.stats(now).recent.at(0).photoCount, qint64(0));
        recordFile(f.sessions, id, QStringLiteral("frame-composite.jpg"), Kind::composite);
        recordFile(f.sessions, id, QStringLiteral("photo-1.jpg"), Kind::photo);
        recordFile(f.sessions, id, QStringLiteral("photo-2.jpg"), Kind::photo);
        recordFile(f.sessions, id, QStringLiteral("slideshow.mp4"), Kind::slideshow);
        recordFile(f.sessions, id, QStringLiteral("live-photo.mp4"), Kind::liveComposite);
        recordFile(f.sessions, id, QStringLiteral("live-photo-1.mp4"), Kind::liveClip);
        const auto recent = f.stats(now).recent.at(0);
        // The frame name comes from setFrame, the paid amount is the default base of 35000, and
        // the rating is absent because the session was never completed.
        const DashboardStats::RecentSession expected{id,
                                                     QStringLiteral("Ayu"),
                                                     QStringLiteral("ayu@mail.test"),
                                                     QStringLiteral("Retro"),
                                                     35000,
                                                     2,
                                                     std::nullopt,
                                                     localTime(plainDay, 9)};
        QCOMPARE(recent, expected);
    }

    // A skipped session with base 0 still earns its 20000 extra print in total revenue, in its own
    // totalPaid, and in the bucket of its hour. Created at 10:15, it lands in the bucket starting
    // at 10:00.
    void skippedSessionWithPaidExtras() {
        Fixture f;
        const QDateTime now = localTime(plainDay, 18);
        const QString id = f.session(localTime(plainDay, 10, 15), 0, true);
        QVERIFY(await(f.sessions.addExtraPrint(id, 1, 20000)).has_value());
        QCOMPARE(f.stats(now).totalRevenue, qint64(20000));
        QCOMPARE(f.stats(now).recent.at(0).totalPaid, qint64(20000));
        const auto series = f.series(ReportPeriod::today, now);
        const SessionBucket *ten = bucketStarting(series, localTime(plainDay, 10));
        QVERIFY(ten);
        QCOMPARE(*ten, (SessionBucket{localTime(plainDay, 10), 1, 20000}));
    }

    // Each session lands in the bucket of the hour it falls in, so 13:59:59.999 counts for 13 and
    // 14:00 exactly counts for 14. The clock-change rows check that an afternoon hour is
    // unaffected by the shifted night hour.
    void hourBoundaries_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("createdAt");
        QTest::addColumn<int>("hour");
        QTest::newRow("14:00:00.000") << plainDay << QTime(14, 0) << 14;
        QTest::newRow("13:59:59.999") << plainDay << QTime(13, 59, 59, 999) << 13;
        QTest::newRow("midnight") << plainDay << QTime(0, 0) << 0;
        QTest::newRow("last millisecond") << plainDay << QTime(23, 59, 59, 999) << 23;
        // Clock changes in Berlin: spring forward, then fall back.
        QTest::newRow("14:00 on the spring change day") << QDate(2024, 3, 31) << QTime(14, 0) << 14;
        QTest::newRow("14:00 on the autumn change day")
            << QDate(2024, 10, 27) << QTime(14, 0) << 14;
        QTest::newRow("13:59 on the autumn change day")
            << QDate(2024, 10, 27) << QTime(13, 59, 59, 999) << 13;
    }

    // Exactly one bucket may hold the session, and its start, seen in local time, must be the
    // expected whole hour. A total of 1 also shows the session is neither lost nor counted twice.
    void hourBoundaries() {
        QFETCH(QDate, day);
        QFETCH(QTime, createdAt);
        QFETCH(int, hour);
        Fixture f;
        f.session(QDateTime(day, createdAt, ReportCalendar::system().timeZone));
        const auto series = f.series(ReportPeriod::today, localTime(day, 12));
        qint64 total = 0;
        for (const auto &bucket : series) {
            total += bucket.sessions;
            if (bucket.sessions > 0)
                QCOMPARE(bucket.start.toTimeZone(ReportCalendar::system().timeZone).time(),
                         QTime(hour, 0));
        }
        QCOMPARE(total, qint64(1));
    }

    void midnightBoundaries_data() {
        QTest::addColumn<QDate>("day");
        QTest::newRow("plain day") << plainDay;
        QTest::newRow("spring change day") << QDate(2024, 3, 31);
        QTest::newRow("autumn change day") << QDate(2024, 10, 27);
        QTest::newRow("first of a month") << QDate(2024, 8, 1);
    }

    // Four sessions lie around today's start and tomorrow's start, as the calendar defines them,
    // each one millisecond apart from a boundary. Yesterday's is left out of everything, while the
    // stats count today's two plus tomorrow's.
    void midnightBoundaries() {
        QFETCH(QDate, day);
        Fixture f;
        const ReportCalendar calendar = ReportCalendar::system();
        const QDateTime start = calendar.startOfDay(day);
        const QDateTime tomorrow = calendar.startOfDay(day.addDays(1));
        f.session(start, 1000, false, QStringLiteral("First"));
        f.session(start.addMSecs(-1), 2000, false, QStringLiteral("Yesterday"));
        f.session(tomorrow, 4000, false, QStringLiteral("Tomorrow"));
        f.session(tomorrow.addMSecs(-1), 8000, false, QStringLiteral("Last"));
        const QDateTime now = localTime(day, 12);

        QCOMPARE(f.stats(now).sessionsToday, qint64(3)); // no upper bound: tomorrow counts
        const auto series = f.series(ReportPeriod::today, now);
        // The first bucket holds only First (1000). The last holds only Last (8000), because the
        // series stops at tomorrow's start, so the buckets sum to 9000.
        QCOMPARE(series.front(), (SessionBucket{start, 1, 1000}));
        QCOMPARE(series.back().sessions, qint64(1));
        QCOMPARE(series.back().revenue, qint64(8000));
        qint64 revenue = 0;
        for (const auto &bucket : series)
            revenue += bucket.revenue;
        QCOMPARE(revenue, qint64(9000));
    }

    // A spring-forward day has 23 hours and a fall-back day 25. A zone without clock changes keeps
    // 24 on the same date.
    void hourlyBucketsThroughClockChanges_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("buckets");
        QTest::newRow("Berlin, spring forward")
            << QByteArray("Europe/Berlin") << QDate(2024, 3, 31) << 23;
        QTest::newRow("Berlin, fall back")
            << QByteArray("Europe/Berlin") << QDate(2024, 10, 27) << 25;
        QTest::newRow("Berlin, plain day") << QByteArray("Europe/Berlin") << plainDay << 24;
        QTest::newRow("Jakarta, same dates")
            << QByteArray("Asia/Jakarta") << QDate(2024, 10, 27) << 24;
    }

    // The series is read with its own calendar, not the system one, so the zone comes from the
    // data row.
    void hourlyBucketsThroughClockChanges() {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(int, buckets);
        const ReportCalendar calendar{QTimeZone(zone), Qt::Monday};
        Fixture f;
        // Both 02:30 of the autumn day in Berlin (summer time, then winter time), and 03:30.
        const QDateTime firstHalfPastTwo(day, QTime(0, 30), QTimeZone::utc());
        f.session(firstHalfPastTwo, 100);
        f.session(firstHalfPastTwo.addSecs(3600), 200);
        f.session(firstHalfPastTwo.addSecs(7200), 400);
        const auto series = f.series(ReportPeriod::today,
                                     QDateTime(day, QTime(12, 0), calendar.timeZone), calendar);
        QCOMPARE(series.size(), size_t(buckets));
        // Buckets start at the day's start and step by 3600 elapsed seconds, so a repeated or
        // skipped wall-clock hour still gets one bucket or none. The last bucket ends exactly at
        // the next day's start.
        QCOMPARE(series.front().start, calendar.startOfDay(day));
        for (std::size_t i = 1; i < series.size(); ++i)
            QCOMPARE(series[i - 1].start.secsTo(series[i].start), qint64(3600));
        QCOMPARE(series.back().start.secsTo(calendar.startOfDay(day.addDays(1))), qint64(3600));
        // Three elapsed hours hold one session each.
        qint64 occupied = 0;
        for (const auto &bucket : series)
            occupied += bucket.sessions == 1 ? 1 : 0;
        QCOMPARE(occupied, qint64(3));
    }

    // Daily buckets must start at local midnight even when a day in the period is 23 or 25 hours
    // long. The week rows show that the calendar's first weekday sets where a week begins.
    void dailyBucketsStartAtMidnight_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("period");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<QDate>("firstBucket");
        QTest::addColumn<int>("buckets");
        QTest::newRow("Berlin week over the autumn change")
            << QByteArray("Europe/Berlin") << int(ReportPeriod::week) << QDate(2024, 10, 27)
            << int(Qt::Monday) << QDate(2024, 10, 21) << 7;
        QTest::newRow("Berlin March")
            << QByteArray("Europe/Berlin") << int(ReportPeriod::month) << QDate(2024, 3, 31)
            << int(Qt::Monday) << QDate(2024, 3, 1) << 31;
        QTest::newRow("Jakarta leap February")
            << QByteArray("Asia/Jakarta") << int(ReportPeriod::month) << QDate(2024, 2, 10)
            << int(Qt::Monday) << QDate(2024, 2, 1) << 29;
        QTest::newRow("Jakarta week from Sunday")
            << QByteArray("Asia/Jakarta") << int(ReportPeriod::week) << QDate(2024, 7, 17)
            << int(Qt::Sunday) << QDate(2024, 7, 14) << 7;
    }

    void dailyBucketsStartAtMidnight() {
        QFETCH(QByteArray, zone);
        QFETCH(int, period);
        QFETCH(QDate, day);
        QFETCH(int, firstDay);
        QFETCH(QDate, firstBucket);
        QFETCH(int, buckets);
        const ReportCalendar calendar{QTimeZone(zone), Qt::DayOfWeek(firstDay)};
        Fixture f;
        // The last millisecond of the first bucket's day and the first instant of the next day
        // must go to buckets 0 and 1, giving revenues 100 and 200.
        f.session(QDateTime(firstBucket, QTime(23, 59, 59, 999), calendar.timeZone), 100);
        f.session(QDateTime(firstBucket.addDays(1), QTime(0, 0), calendar.timeZone), 200);
        const auto series = f.series(ReportPeriod(period),
                                     QDateTime(day, QTime(12, 0), calendar.timeZone), calendar);
        QCOMPARE(series.size(), size_t(buckets));
        for (std::size_t i = 0; i < series.size(); ++i)
            QCOMPARE(series[i].start,
                     QDateTime(firstBucket.addDays(qint64(i)), QTime(0, 0), calendar.timeZone));
        QCOMPARE(series[0].revenue, qint64(100));
        QCOMPARE(series[1].revenue, qint64(200));
    }

    // session_files is dropped before sessions. Both reads must then return an error instead of
    // empty figures.
    void readErrorsReachTheCaller() {
        Fixture f;
        f.db.exec(QStringLiteral("DROP TABLE session_files"));
        f.db.exec(QStringLiteral("DROP TABLE sessions"));
        const QDateTime now = localTime(plainDay, 12);
        QVERIFY(!await(f.sessions.dashboardStats(5, now, ReportCalendar::system())).has_value());
        QVERIFY(!await(f.sessions.series(ReportPeriod::week, now, ReportCalendar::system()))
                     .has_value());
    }
};

KILAPO_TEST_MAIN_IN_TIME_ZONES(TestDashboardFigures)
#include "tst_DashboardFigures.moc"
