/*
 * Tests the admin dashboard view model against a temporary database, with the clock pinned to noon
 * on a fixed day. It covers the headline figures, the recent-session cells, the period's totals
 * line, the chart's y-axis bound and ticks, the bar labels, and how failed and overlapping reads
 * are handled. Each test builds a Dashboard, which wires a SessionRepository over the test
 * database's pool into the model and seeds one package. Sessions are then added at chosen local
 * times, and load() or loadSeries() blocks on the model's asynchronous read. selectPeriod starts a
 * read without handing it back, so checks after it poll with QTRY_COMPARE.
 */
#include "Database/AppDatabase.h"
#include "Database/DatabasePool.h"
#include "Features/AdminDashboard/AdminDashboardViewModel.h"
#include "Features/AdminDashboard/DashboardText.h"
#include "support/SessionRows.h"
#include "support/TestDatabase.h"
#include "support/TimeZoneRuns.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace SessionRows;
using Period = AdminDashboardViewModel::Period;

namespace {
// A Wednesday without a clock change in either zone.
const QDate plainDay(2024, 7, 17);

// Builds a wall-clock time in the zone ReportCalendar::system() uses, so a session's hour and day
// are the ones the report buckets it into, not the ones of whatever zone the process runs in.
QDateTime localTime(const QDate &date, int hour, int minute = 0) {
    return QDateTime(date, QTime(hour, minute), ReportCalendar::system().timeZone);
}

// The fixed "now" every Dashboard hands the model, so "today" is plainDay and the default week is
// the one holding plainDay.
const QDateTime noon = localTime(plainDay, 12);
// The model's error text when a read fails. The failure tests compare errorMessage() against it.
const QString readFailure = QStringLiteral("Couldn't read the sessions database.");

// Fields are built in declaration order: db must come before sessions, which is built from db's
// pool, and sessions before model, which is built from it. The constructor body runs after all
// three exist, so the seeded package can be stored in the database it reads from.
struct Dashboard {
    Dashboard() : sessions(db.pool()), model(sessions, [] { return noon; }) {
        package = addPackage(db, QStringLiteral("Paket"));
    }

    // Adds a session for the seeded package at createdAt and returns its id, which complete()
    // needs to rate it. The default amount of 35000 reads as "Rp 35.000" in the figures.
    QString session(const QDateTime &createdAt, qint64 paid = 35000) {
        return addSession(sessions, package, createdAt, QStringLiteral("Ayu"),
                          QStringLiteral("ayu@mail.test"), paid);
    }
    // Block until the model's whole load, or only its series read, has finished, so the checks
    // that follow see its results.
    void load() { await(model.runLoad()); }
    void loadSeries() { await(model.runLoadSeries()); }

    TestDatabase db;
    SessionRepository sessions;
    AdminDashboardViewModel model;
    SessionConfigSnapshot package;
};
} // namespace

class TestAdminDashboardViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Before any load the model shows zeros, an empty series, the week period and the loading
    // title. The y bound is already 4 with no data.
    void startsEmptyAndLoading() {
        Dashboard d;
        QCOMPARE(d.model.stats(), DashboardStats{});
        QVERIFY(d.model.series().empty());
        QCOMPARE(d.model.period(), ReportPeriod::week);
        QVERIFY(!d.model.isLoaded());
        QVERIFY(!d.model.hasError());
        QCOMPARE(d.model.totalSessionsText(), QStringLiteral("0"));
        QCOMPARE(d.model.sessionsTodayText(), QStringLiteral("0"));
        QCOMPARE(d.model.totalRevenueText(), QStringLiteral("Rp 0"));
        QCOMPARE(d.model.averageRatingText(), QStringLiteral("–"));
        QCOMPARE(d.model.totalsLine(), QStringLiteral("0 sessions · Rp 0"));
        QCOMPARE(d.model.yUpperBound(), 4);
        QCOMPARE(d.model.emptyTitle(), QStringLiteral("Loading…"));
        QVERIFY(!d.model.hasRecent());
    }

    // An empty database still gives one zero bucket per day of the week, and the title changes
    // from loading to the no-sessions text.
    void anEmptyDatabaseLoadsZerosAndAWeekOfEmptyDays() {
        Dashboard d;
        d.load();
        QVERIFY(d.model.isLoaded());
        QVERIFY(!d.model.hasError());
        QCOMPARE(d.model.series().size(), size_t(7));
        QCOMPARE(d.model.barValues(), QList<qreal>(7, 0.0));
        QCOMPARE(d.model.yUpperBound(), 4);
        QCOMPARE(d.model.emptyTitle(), QStringLiteral("No sessions yet"));
        QCOMPARE(d.model.averageRatingText(), QStringLiteral("–"));
    }

    // Two sessions: today at 9 paying 35000, and two days earlier paying 50000. That gives total
    // 2, today 1 and revenue 35000 + 50000 = 85000, shown with dot grouping. Only today's session
    // is completed with rating 4, so the average is 4.0 written in the default locale.
    void headlineFiguresAndRecentCells() {
        Dashboard d;
        const QString rated = d.session(localTime(plainDay, 9), 35000);
        d.session(localTime(plainDay.addDays(-2), 9), 50000);
        QVERIFY(await(d.sessions.complete(rated, 4, noon)).has_value());
        d.load();
        QCOMPARE(d.model.totalSessionsText(), QStringLiteral("2"));
        QCOMPARE(d.model.sessionsTodayText(), QStringLiteral("1"));
        QCOMPARE(d.model.totalRevenueText(), QStringLiteral("Rp 85.000"));
        QCOMPARE(d.model.averageRatingText(), QLocale().toString(4.0, 'f', 1));
        QVERIFY(d.model.hasRecent());
        RecentSessionListModel *recent = d.model.recentModel();
        QCOMPARE(recent->rowCount(), 2);
        // Row 0 is today's session, the newer of the two. It has no frame and no photos, so its
        // cells read "–" and "0".
        const QModelIndex newest = recent->index(0);
        QCOMPARE(newest.data(RecentSessionListModel::FrameRole).toString(), QStringLiteral("–"));
        QCOMPARE(newest.data(RecentSessionListModel::RatingRole).toString(), QStringLiteral("4/5"));
        QCOMPARE(newest.data(RecentSessionListModel::PaidRole).toString(),
                 QStringLiteral("Rp 35.000"));
        QCOMPARE(newest.data(RecentSessionListModel::PhotosRole).toString(), QStringLiteral("0"));
        // The older session was never completed, so its rating cell shows a dash.
        QCOMPARE(recent->index(1).data(RecentSessionListModel::RatingRole).toString(),
                 QStringLiteral("–"));
    }

    void totalsLine_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("line");
        // Each row adds `count` sessions today at 35000 each, besides the one the test adds thirty
        // days back.
        QTest::newRow("none") << 0 << QStringLiteral("0 sessions · Rp 0");
        QTest::newRow("one") << 1 << QStringLiteral("1 session · Rp 35.000");
        QTest::newRow("two") << 2 << QStringLiteral("2 sessions · Rp 70.000");
    }

    // "session" stays singular only for a count of one. The period totals cover only the week.
    // With count 2, for example, they hold 2 sessions and 2 × 35000 = 70000, while the figures
    // hold three sessions.
    void totalsLine() {
        QFETCH(int, count);
        QFETCH(QString, line);
        Dashboard d;
        for (int i = 0; i < count; ++i)
            d.session(localTime(plainDay, 9 + i));
        // One outside the week counts in the figures but not in the period's totals.
        d.session(localTime(plainDay.addDays(-30), 9));
        d.load();
        QCOMPARE(d.model.totalsLine(), line);
        QCOMPARE(d.model.periodTotals(),
                 (AdminDashboardViewModel::Totals{count, qint64(count) * 35000}));
    }

    // The bound never drops below 4: a busiest day of 0 or 2 sessions still gives 4, while 9 gives
    // 9.
    void yBound_data() {
        QTest::addColumn<int>("busiest");
        QTest::addColumn<int>("bound");
        QTest::newRow("0") << 0 << 4;
        QTest::newRow("2") << 2 << 4;
        QTest::newRow("9") << 9 << 9;
    }

    // Today gets `busiest` sessions one minute apart, and yesterday one. When busiest is 0,
    // yesterday's single session is the highest bar, still below the floor of 4. The tick interval
    // must be at least 1 and split the bound into no more than five steps.
    void yBound() {
        QFETCH(int, busiest);
        QFETCH(int, bound);
        Dashboard d;
        for (int i = 0; i < busiest; ++i)
            d.session(localTime(plainDay, 9, i));
        d.session(localTime(plainDay.addDays(-1), 9)); // a quieter day
        d.load();
        QCOMPARE(d.model.yUpperBound(), bound);
        QVERIFY(d.model.yTickInterval() >= 1);
        QVERIFY(bound / d.model.yTickInterval() <= 5);
    }

    // Renaming the table makes every read fail while the database stays open. The model must keep
    // the stats and bars of its last good load and stay loaded.
    void aFailedReadKeepsWhatWasShown() {
        Dashboard d;
        d.session(localTime(plainDay, 9));
        d.load();
        const DashboardStats shown = d.model.stats();
        const auto bars = d.model.series();
        QCOMPARE(shown.totalSessions, qint64(1));

        d.db.exec(QStringLiteral("ALTER TABLE sessions RENAME TO sessions_away"));
        d.load();
        QCOMPARE(d.model.errorMessage(), readFailure);
        QCOMPARE(d.model.stats(), shown);
        QCOMPARE(d.model.series(), bars);
        QVERIFY(d.model.isLoaded());

        // A series read for another period fails too and keeps the week's bars.
        d.model.selectPeriod(Period::Month);
        QTRY_COMPARE(d.model.errorMessage(), readFailure);
        QCOMPARE(d.model.series(), bars);

        d.db.exec(QStringLiteral("ALTER TABLE sessions_away RENAME TO sessions"));
        // A good series read leaves the error line: only a whole load clears it.
        d.loadSeries();
        QVERIFY(d.model.series().size() >= 28);
        QCOMPARE(d.model.errorMessage(), readFailure);
        d.load();
        QVERIFY(!d.model.hasError());
    }

    // One recorded amount at the 64-bit edge must not stop the dashboard: the figures load
    // and read as whole Rupiah held to that range.
    void amountsAtThe64BitEdgeStillLoad_data() {
        QTest::addColumn<QList<qint64>>("paid"); // one session a day, from today backwards
        QTest::addColumn<QString>("revenue");
        QTest::addColumn<QString>("totals");
        constexpr qint64 highest = std::numeric_limits<qint64>::max();
        constexpr qint64 lowest = std::numeric_limits<qint64>::min();
        QTest::newRow("one amount at the edge")
            << QList<qint64>{highest} << QStringLiteral("Rp 9.223.372.036.854.775.807")
            << QStringLiteral("1 session · Rp 9.223.372.036.854.775.807");
        QTest::newRow("two days at the edge")
            << QList<qint64>{highest, highest} << QStringLiteral("Rp 9.223.372.036.854.775.807")
            << QStringLiteral("2 sessions · Rp 9.223.372.036.854.775.807");
        QTest::newRow("the lowest edge and a day below it")
            << QList<qint64>{lowest, -35000} << QStringLiteral("Rp -9.223.372.036.854.775.808")
            << QStringLiteral("2 sessions · Rp -9.223.372.036.854.775.808");
    }

    // Every session falls inside the week, so the revenue figure and the totals line cover the
    // same amounts.
    void amountsAtThe64BitEdgeStillLoad() {
        QFETCH(QList<qint64>, paid);
        QFETCH(QString, revenue);
        QFETCH(QString, totals);
        Dashboard d;
        for (int day = 0; day < paid.size(); ++day)
            d.session(localTime(plainDay.addDays(-day), 9), paid[day]);
        d.load();
        QVERIFY(d.model.isLoaded());
        // On failure, the message printed is the model's own error text.
        QVERIFY2(!d.model.hasError(), qPrintable(d.model.errorMessage()));
        QCOMPARE(d.model.totalRevenueText(), revenue);
        QCOMPARE(d.model.totalsLine(), totals);
    }

    // Even when the first load fails, isLoaded turns true. The title leaves "Loading…" and the
    // stats stay at their zero defaults.
    void aFailedFirstLoadStillEndsLoading() {
        Dashboard d;
        d.db.exec(QStringLiteral("ALTER TABLE sessions RENAME TO sessions_away"));
        d.load();
        QVERIFY(d.model.isLoaded());
        QCOMPARE(d.model.emptyTitle(), QStringLiteral("No sessions yet"));
        QCOMPARE(d.model.stats(), DashboardStats{});
        QCOMPARE(d.model.errorMessage(), readFailure);
    }

    // Today has one bucket per hour and Month one per day of noon's month, which has 31 days.
    void choosingThePeriodReloadsTheSeries_data() {
        QTest::addColumn<Period>("period");
        QTest::addColumn<int>("buckets");
        QTest::addColumn<QString>("xTitle");
        QTest::newRow("today") << Period::Today << 24 << QStringLiteral("Hour");
        QTest::newRow("month") << Period::Month << 31 << QStringLiteral("Day");
    }

    // periodChanged fires once per real change. The x-axis title follows the period at once, while
    // the series arrives later and is polled. Choosing the same period again emits nothing.
    void choosingThePeriodReloadsTheSeries() {
        QFETCH(Period, period);
        QFETCH(int, buckets);
        QFETCH(QString, xTitle);
        Dashboard d;
        d.load();
        QSignalSpy periods(&d.model, &AdminDashboardViewModel::periodChanged);
        d.model.selectPeriod(period);
        QCOMPARE(periods.count(), 1);
        QCOMPARE(d.model.xTitle(), xTitle); // the axis's unit switches at once
        QTRY_COMPARE(d.model.series().size(), size_t(buckets));
        QCOMPARE(d.model.barLabels().size(), buckets);
        d.model.selectPeriod(period); // the same again: nothing
        QCOMPARE(periods.count(), 1);
    }

    // Overlapping reads: the series of a period no longer selected is never shown, whatever
    // the order the reads end in.
    void aStaleSeriesIsDropped() {
        // A separate pool is opened here so the test can queue reads on it and control the order
        // they run in.
        QTemporaryDir dir;
        // The 1 gives the pool the single reader the holds below rely on. The results are
        // dereferenced directly, so opening and init are assumed to succeed.
        auto pool = *DatabasePool::open(dir.filePath(QStringLiteral("kilapo.sqlite")), 1);
        auto database = *AppDatabase::init(pool);
        AdminDashboardViewModel model(SessionRepository(pool), [] { return noon; });
        await(model.runLoad());
        QCOMPARE(model.series().size(), size_t(7));

        // The one reader is held; today's read waits behind it, and a second hold behind that.
        QSemaphore started, releaseFirst, releaseSecond;
        // Holds the reader: it signals `started`, then blocks until released. The 10-second
        // timeout keeps the test from hanging if the release never comes.
        auto first = pool->read([&](SQLite::Database &) {
            started.release();
            releaseFirst.tryAcquire(1, 10000);
        });
        // Wait until the hold really occupies the reader. Otherwise Today's read could run before
        // the hold and before Month is selected.
        QVERIFY(started.tryAcquire(1, 5000));
        model.selectPeriod(Period::Today);
        auto second = pool->read([&](SQLite::Database &) { releaseSecond.tryAcquire(1, 10000); });
        // Order on the reader is now: first hold, Today's read, second hold, Month's read.
        model.selectPeriod(Period::Month);

        // Today's read ends while the month is selected: nothing of it is shown.
        releaseFirst.release();
        QVERIFY(await(std::move(first)).has_value());
        // Gives Today's finished read time to reach the model. The week's seven bars must still be
        // there, because that read's period is no longer selected.
        QTest::qWait(100);
        QCOMPARE(model.period(), ReportPeriod::month);
        QCOMPARE(model.series().size(), size_t(7));

        releaseSecond.release();
        QVERIFY(await(std::move(second)).has_value());
        QTRY_COMPARE(model.series().size(), size_t(31));
        // The first label being "1" shows the bars are the month's days.
        QCOMPARE(model.barLabels().first(), QStringLiteral("1"));
    }

    void barLabels_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("week") << int(ReportPeriod::week)
                              << QStringList{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    }

    // Calls the label function directly with a fixed English locale. Seven buckets starting on a
    // Monday give the short day names in order.
    void barLabels() {
        QFETCH(int, period);
        QFETCH(QStringList, expected);
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        std::vector<SessionBucket> series;
        const QDateTime monday = localTime(QDate(2024, 7, 15), 0);
        for (int i = 0; i < 7; ++i)
            series.push_back({monday.addDays(i), 0, 0});
        QCOMPARE(DashboardText::barLabels(ReportPeriod(period), series, english), expected);
    }

    // Only some hours get a visible label: 0, 3 and 15 here, not 1, 2, 4 or 23. All 24 labels are
    // still distinct. For the month, every fifth day from 1 to 31 is labelled, and again all 31
    // labels differ.
    void unmarkedBarsGetDistinctInvisibleLabels() {
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        std::vector<SessionBucket> hours;
        for (int h = 0; h < 24; ++h)
            hours.push_back({localTime(plainDay, h), 0, 0});
        const QStringList labels = DashboardText::barLabels(ReportPeriod::today, hours, english);
        QCOMPARE(labels.size(), 24);
        QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), 24);
        QCOMPARE(labels.at(0), QStringLiteral("12 AM"));
        QCOMPARE(labels.at(3), QStringLiteral("3 AM"));
        QCOMPARE(labels.at(15), QStringLiteral("3 PM"));
        for (int h : {1, 2, 4, 23})
            QVERIFY(labels.at(h).trimmed().remove(QChar(0x200B)).isEmpty());

        std::vector<SessionBucket> days;
        for (int d = 1; d <= 31; ++d)
            days.push_back({localTime(QDate(2024, 7, d), 0), 0, 0});
        const QStringList month = DashboardText::barLabels(ReportPeriod::month, days, english);
        QCOMPARE(QSet<QString>(month.begin(), month.end()).size(), 31);
        for (int d : {1, 6, 11, 16, 21, 26, 31})
            QCOMPARE(month.at(d - 1), QString::number(d));
    }
};

KILAPO_TEST_MAIN_IN_TIME_ZONES(TestAdminDashboardViewModel)
#include "tst_AdminDashboardViewModel.moc"
