/*
 * Tests the listing side of SessionRepository: the filtered, paged session list with its text
 * search, report periods and derived upload state, then the upload queue, the sessions with files
 * on disk and the page of uploaded files. Fixture gives every test a fresh database holding one
 * package, along with helpers that add sessions with chosen amounts and times and move files
 * through the upload statuses, always calling markUploading before markUploaded or markFailed.
 * Times come from now(), a fixed Wednesday afternoon in the zone of the run, which list passes
 * with ReportCalendar::system() so that period bounds come out the same on every run. Some tests
 * also check the SQL text and the bound arguments that listStatements builds.
 */
#include "Repositories/SessionRepository.h"
#include "support/RecordStrings.h"
#include "support/SessionRows.h"
#include "support/TestDatabase.h"
#include "support/TimeZoneRuns.h"

#include <QCoreApplication>
#include <QTest>

using namespace SessionRows;
using Kind = SessionFileRecord::Kind;
using State = SessionUploadState;
using Status = SessionFileRecord::UploadStatus;

namespace {
// A normal day in both zones the tests run in.
QDateTime localTime(int year, int month, int day, int hour, int minute = 0, int second = 0,
                    int ms = 0) {
    // The zone comes from the system report calendar, so the period bounds the tests expect are
    // computed in the same zone the repository is given.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms),
                     ReportCalendar::system().timeZone);
}

// A Wednesday afternoon, in the zone the run is in.
QDateTime now() {
    return localTime(2024, 7, 17, 15, 30);
}

// Collects session names in the order the page holds them, which is the listing's order.
QStringList names(const SessionListPage &page) {
    QStringList result;
    for (const auto &item : page.items)
        result << item.record.name;
    return result;
}

struct Fixture {
    // db is declared before sessions, so it is constructed first and its pool exists when the
    // repository is built from it.
    Fixture() : sessions(db.pool()) { package = addPackage(db, QStringLiteral("Paket")); }

    QString session(const QString &name, qint64 basePaid, qint64 extraPaid = 0,
                    const QDateTime &createdAt = now().addDays(-1), const QString &email = {}) {
        // Without an explicit e-mail, one is built from the lowercased name with its spaces
        // removed, so the e-mail of such a session contains its name.
        const QString mail =
            email.isEmpty() ? name.toLower().remove(QLatin1Char(' ')) + QStringLiteral("@mail.test")
                            : email;
        const QString id = addSession(sessions, package, createdAt, name, mail, basePaid);
        // The extra amount is added as one extra print, so the session's total is basePaid plus
        // extraPaid; a failing step aborts the whole run through qFatal.
        if (extraPaid > 0 && !await(sessions.addExtraPrint(id, 1, extraPaid)))
            qFatal("addExtraPrint failed");
        return id;
    }

    // Records a file and moves it to a status the way the upload queue does.
    qint64 file(const QString &sessionId, const QString &fileName, Status status,
                const QString &error = {}) const {
        // recordFile leaves a new file pending, so a pending file needs no further step.
        const qint64 id = recordFile(sessions, sessionId, fileName);
        if (status == Status::pending)
            return id;
        if (!await(sessions.markUploading(id)))
            qFatal("markUploading failed");
        // An uploaded file gets a link ending in its id and an upload time of now() plus id
        // seconds, so a file recorded later also counts as uploaded later.
        if (status == Status::uploaded &&
            !await(sessions.markUploaded(id, QStringLiteral("https://drive.test/%1").arg(id),
                                         now().addSecs(id))))
            qFatal("markUploaded failed");
        // A failed file without a given message gets a default one.
        if (status == Status::failed &&
            !await(sessions.markFailed(id, error.isEmpty() ? QStringLiteral("Failed") : error)))
            qFatal("markFailed failed");
        return id;
    }

    SessionListPage list(const SessionQuery &query) const {
        // Lists with the fixed now() and the system calendar, so each query sees the same periods.
        return must(sessions.list(query, now(), ReportCalendar::system()));
    }

    TestDatabase db;
    SessionRepository sessions;
    SessionConfigSnapshot package;
};
} // namespace

class TestSessionListings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<bool>("searchesAmount");
        // The totals are 35000, 135000 (100000 base plus 35000 extra), 350000, 50000 and small odd
        // amounts for the rest, so an amount search for 35000 finds the first three sessions by
        // their totals and one more only by its name.
        const QStringList everyone{"Ayu",           "Budi", "Citra", "Dewi",
                                   "RP 35.000 Fan", "a_b",  "Kab",   "Tim 100"};
        QTest::newRow("Rp 35.000")
            << "Rp 35.000" << QStringList{"Ayu", "Budi", "Citra", "RP 35.000 Fan"} << true;
        QTest::newRow("35,000") << "35,000" << QStringList{"Ayu", "Budi", "Citra"} << true;
        QTest::newRow("50000 anywhere in the total")
            << " 50000 " << QStringList{"Citra", "Dewi"} << true;
        QTest::newRow("rp alone") << "rp" << QStringList{"RP 35.000 Fan"} << false;
        QTest::newRow("100%") << "100%" << QStringList{"Tim 100"} << false;
        QTest::newRow("a_b") << "a_b" << QStringList{"Kab"} << false;
        QTest::newRow("only wildcards") << "%_%" << everyone << false;
        QTest::newRow("empty") << "" << everyone << false;
        QTest::newRow("blank") << " \t\n " << everyone << false;
        QTest::newRow("e-mail in another case") << "AYU@MAIL" << QStringList{"Ayu"} << false;
        QTest::newRow("letters and digits") << "Tim 100" << QStringList{"Tim 100"} << false;
        // Quotes and SQL keywords in the text must simply match nothing; the text reaches the
        // statement only as LIKE arguments bound to the ? placeholders checked below.
        QTest::newRow("quote and statement")
            << "x' OR '1'='1'); DROP TABLE sessions; --" << QStringList{} << false;
        QTest::newRow("other numerals") << QString::fromUtf8("\u00bd") << QStringList{} << true;
    }

    void search() {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QFETCH(bool, searchesAmount);
        Fixture f;
        f.session(QStringLiteral("Ayu"), 35000);
        f.session(QStringLiteral("Budi"), 100000, 35000);
        f.session(QStringLiteral("Citra"), 350000);
        f.session(QStringLiteral("Dewi"), 50000);
        f.session(QStringLiteral("RP 35.000 Fan"), 20000, 0, now().addDays(-1),
                  QStringLiteral("fan@mail.test"));
        f.session(QStringLiteral("a_b"), 10000, 0, now().addDays(-1),
                  QStringLiteral("x@mail.test"));
        f.session(QStringLiteral("Kab"), 20001);
        f.session(QStringLiteral("Tim 100"), 20002, 0, now().addDays(-1),
                  QStringLiteral("tim@mail.test"));

        // The fields in order are the search text, the period, the upload state, the page number
        // and the page size.
        const SessionQuery query{text, std::nullopt, std::nullopt, 0, 100};
        const auto page = f.list(query);
        QStringList listed = names(page);
        listed.sort();
        found.sort();
        QCOMPARE(listed, found);
        // total counts every matching session, so it must equal the number of names found.
        QCOMPARE(page.total, qint64(found.size()));
        const auto statements =
            SessionRepository::listStatements(query, now(), ReportCalendar::system());
        // Only the rows marked searchesAmount may add a LIKE on the total read as text to the
        // filtered statement.
        QCOMPARE(QString::fromStdString(statements.filtered.sql())
                     .contains(QStringLiteral("CAST(total_paid AS TEXT) LIKE ?")),
                 searchesAmount);
    }

    void withoutConditionsThereIsNoWhere() {
        const auto statements = SessionRepository::listStatements(
            SessionQuery{QStringLiteral("  "), std::nullopt, std::nullopt, 2, 10}, now(),
            ReportCalendar::system());
        const QString sql = QString::fromStdString(statements.filtered.sql());
        // The upload state's own subqueries have a WHERE of their own; the statement has none.
        QVERIFY(!sql.contains(QStringLiteral(") WHERE")));
        QVERIFY(sql.endsWith(QStringLiteral(") ")));
        QVERIFY(statements.filtered.arguments().empty());
        // Page 2 with a page size of 10 binds 10 and 20: the page size and the 2 × 10 rows before
        // the page.
        QCOMPARE(statements.page.arguments(), (std::vector<SqlValue>{qint64(10), qint64(20)}));

        const auto filtered = SessionRepository::listStatements(
            SessionQuery{QStringLiteral("ayu"), ReportPeriod::today, State::failed, 0, 10}, now(),
            ReportCalendar::system());
        const QString where = QString::fromStdString(filtered.filtered.sql());
        // The same statement, with the conditions' WHERE clause as its only addition.
        QVERIFY(where.startsWith(sql + QStringLiteral("WHERE ")));
        QVERIFY(where.endsWith(QStringLiteral(
            ") WHERE (name LIKE ? OR email LIKE ?) AND created_at >= ? AND created_at < ? AND "
            "upload_state = ?")));
        // Five arguments: the name and e-mail patterns, the start and end of today, and the
        // state's stored text last.
        QCOMPARE(filtered.filtered.arguments().size(), size_t(5));
        QCOMPARE(filtered.filtered.arguments().back(), SqlValue(QStringLiteral("failed")));
    }

    void uploadStateDerivation_data() {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("uploaded");
        QTest::addColumn<int>("failed");
        using S = Status;
        // A session's state is taken from the most pressing status among its files, failed before
        // uploading before pending, with uploaded only when every file is uploaded and none when
        // it has no files; the counts are of uploaded and failed files.
        QTest::newRow("no files") << QList<int>{} << int(State::none) << 0 << 0;
        QTest::newRow("all uploaded")
            << QList<int>{int(S::uploaded), int(S::uploaded)} << int(State::uploaded) << 2 << 0;
        QTest::newRow("one pending")
            << QList<int>{int(S::uploaded), int(S::pending)} << int(State::pending) << 1 << 0;
        QTest::newRow("uploading over pending")
            << QList<int>{int(S::pending), int(S::uploading)} << int(State::uploading) << 0 << 0;
        QTest::newRow("failed over uploading")
            << QList<int>{int(S::uploading), int(S::failed)} << int(State::failed) << 0 << 1;
        QTest::newRow("failed over all")
            << QList<int>{int(S::uploaded), int(S::pending), int(S::uploading), int(S::failed)}
            << int(State::failed) << 1 << 1;
    }

    void uploadStateDerivation() {
        QFETCH(QList<int>, statuses);
        QFETCH(int, state);
        QFETCH(int, uploaded);
        QFETCH(int, failed);
        Fixture f;
        const QString id = f.session(QStringLiteral("Ayu"), 35000);
        for (int i = 0; i < statuses.size(); ++i)
            f.file(id, QStringLiteral("photo-%1.jpg").arg(i + 1), Status(statuses[i]));
        // Another session in another state, which the filter must leave out.
        const QString other = f.session(QStringLiteral("Other"), 35000);
        // The other session gets a file in a state other than the expected one: failed when
        // pending is expected, pending in every other row.
        f.file(other, QStringLiteral("photo-1.jpg"),
               state == int(State::pending) ? Status::failed : Status::pending);

        const auto all = f.list(SessionQuery{{}, std::nullopt, std::nullopt, 0, 10});
        const auto item = std::find_if(all.items.begin(), all.items.end(),
                                       [&](const auto &i) { return i.record.id == id; });
        QVERIFY(item != all.items.end());
        QCOMPARE(item->fileCount, qint64(statuses.size()));
        QCOMPARE(item->uploadedCount, qint64(uploaded));
        QCOMPARE(item->failedCount, qint64(failed));
        QCOMPARE(int(item->uploadState), state);
        // The record inside a listed item must equal what find returns, so the listing reads every
        // column the same way.
        QCOMPARE(item->record, await(f.sessions.find(id)).value().value());

        const auto filtered = f.list(SessionQuery{{}, std::nullopt, State(state), 0, 10});
        QCOMPARE(names(filtered), QStringList{QStringLiteral("Ayu")});
        QCOMPARE(filtered.total, qint64(1));
    }

    void stateTextsRoundTrip() {
        for (State state :
             {State::failed, State::uploading, State::pending, State::uploaded, State::none})
            QCOMPARE(sessionUploadStateFromText(storedText(state)), std::optional(state));
        QCOMPARE(sessionUploadStateFromText(QStringLiteral("done")), std::nullopt);
        QCOMPARE(storedText(State::none), QStringLiteral("none"));
        for (ReportPeriod period : {ReportPeriod::today, ReportPeriod::week, ReportPeriod::month})
            QCOMPARE(reportPeriodFromText(storedText(period)), std::optional(period));
        QCOMPARE(reportPeriodFromText(QStringLiteral("year")), std::nullopt);
    }

    void periodBoundaries_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<QDateTime>("first"); // first millisecond of the period
        QTest::addColumn<QDateTime>("next");  // first millisecond after it
        // Each row gives the first millisecond of now()'s day, of its week starting on Monday, and
        // of its month, and the first millisecond after that period.
        QTest::newRow("today") << int(ReportPeriod::today) << localTime(2024, 7, 17, 0)
                               << localTime(2024, 7, 18, 0);
        QTest::newRow("week from Monday")
            << int(ReportPeriod::week) << localTime(2024, 7, 15, 0) << localTime(2024, 7, 22, 0);
        QTest::newRow("month") << int(ReportPeriod::month) << localTime(2024, 7, 1, 0)
                               << localTime(2024, 8, 1, 0);
    }

    void periodBoundaries() {
        QFETCH(int, period);
        QFETCH(QDateTime, first);
        QFETCH(QDateTime, next);
        Fixture f;
        // One session on each side of each bound, a millisecond apart: the start is inclusive and
        // the end exclusive, so only First and Last are listed, newest first.
        f.session(QStringLiteral("First"), 1, 0, first);
        f.session(QStringLiteral("Before"), 1, 0, first.addMSecs(-1));
        f.session(QStringLiteral("Last"), 1, 0, next.addMSecs(-1));
        f.session(QStringLiteral("Next"), 1, 0, next);
        const auto page = f.list(SessionQuery{{}, ReportPeriod(period), std::nullopt, 0, 10});
        QCOMPARE(names(page), (QStringList{"Last", "First"}));
        QCOMPARE(interval(ReportPeriod(period), now(), ReportCalendar::system()),
                 (DateInterval{first, next}));
    }

    void weekFollowsTheFirstWeekday_data() {
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<QDate>("start");
        // With the reference day a Wednesday, the week starts on the latest given weekday not
        // after it: Monday two days back, Sunday three, Saturday four, Wednesday the same day and
        // Thursday six days back.
        QTest::newRow("Monday") << int(Qt::Monday) << QDate(2024, 7, 15);
        QTest::newRow("Sunday") << int(Qt::Sunday) << QDate(2024, 7, 14);
        QTest::newRow("Saturday") << int(Qt::Saturday) << QDate(2024, 7, 13);
        QTest::newRow("Wednesday, today") << int(Qt::Wednesday) << QDate(2024, 7, 17);
        QTest::newRow("Thursday") << int(Qt::Thursday) << QDate(2024, 7, 11);
    }

    void weekFollowsTheFirstWeekday() {
        QFETCH(int, firstDay);
        QFETCH(QDate, start);
        const ReportCalendar calendar{QTimeZone(QByteArrayLiteral("Asia/Jakarta")),
                                      Qt::DayOfWeek(firstDay)};
        const QDateTime wednesday(QDate(2024, 7, 17), QTime(23, 59), calendar.timeZone);
        const DateInterval week = interval(ReportPeriod::week, wednesday, calendar);
        QCOMPARE(week.start, QDateTime(start, QTime(0, 0), calendar.timeZone));
        // The week always ends seven days after its start, at midnight in the calendar's zone.
        QCOMPARE(week.end, QDateTime(start.addDays(7), QTime(0, 0), calendar.timeZone));
    }

    void periodsInTheCalendarsZone() {
        // 23:30 on 31 July in Jakarta is still July 31 there but already August 1 nowhere
        // else matters: the month is the calendar's, not UTC's.
        const ReportCalendar jakarta{QTimeZone(QByteArrayLiteral("Asia/Jakarta")), Qt::Monday};
        const QDateTime late(QDate(2024, 7, 31), QTime(23, 30), jakarta.timeZone);
        const DateInterval month = interval(ReportPeriod::month, late, jakarta);
        // The month's bounds are Jakarta midnights, stored as UTC seven hours earlier, so each
        // falls at 17:00 on the UTC day before.
        QCOMPARE(StoredDate::format(month.start), QStringLiteral("2024-06-30 17:00:00.000"));
        QCOMPARE(StoredDate::format(month.end), QStringLiteral("2024-07-31 17:00:00.000"));
        // 00:30 on 1 August in Jakarta is 31 July in UTC, yet counts in August.
        const QDateTime early(QDate(2024, 8, 1), QTime(0, 30), jakarta.timeZone);
        QCOMPARE(interval(ReportPeriod::today, early, jakarta).start,
                 QDateTime(QDate(2024, 8, 1), QTime(0, 0), jakarta.timeZone));
    }

    void pagingAndTotals() {
        Fixture f;
        // 25 sessions a minute apart, with S24 the newest; pages of 10 hold 10, 10 and 5 rows,
        // page 3 is empty, and the total stays 25 on every page.
        for (int n = 0; n < 25; ++n)
            f.session(QStringLiteral("S%1").arg(n, 2, 10, QLatin1Char('0')), 1000 + n, 0,
                      now().addSecs(-60 * (25 - n)));
        auto pageOf = [&](qint64 page) {
            return f.list(SessionQuery{{}, std::nullopt, std::nullopt, page, 10});
        };
        QCOMPARE(names(pageOf(0)).first(), QStringLiteral("S24"));
        QCOMPARE(names(pageOf(0)).size(), 10);
        QCOMPARE(names(pageOf(1)).first(), QStringLiteral("S14"));
        QCOMPARE(names(pageOf(2)), (QStringList{"S04", "S03", "S02", "S01", "S00"}));
        QCOMPARE(names(pageOf(3)), QStringList{});
        for (qint64 page = 0; page < 4; ++page)
            QCOMPARE(pageOf(page).total, qint64(25));

        // The total counts the filter before paging.
        const auto filtered =
            f.list(SessionQuery{QStringLiteral("S1"), std::nullopt, std::nullopt, 1, 5});
        // The text S1 matches S10 to S19, ten sessions; page 1 with a page size of 5 is the older
        // half, S14 down to S10, in newest-first order.
        QCOMPARE(filtered.total, qint64(10));
        QCOMPARE(names(filtered), (QStringList{"S14", "S13", "S12", "S11", "S10"}));
    }

    // The count works the state out another way than the rows do; both must agree for every
    // state, with and without the other filters.
    void stateCountsAgreeWithRows_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("today");
        QTest::addColumn<QStringList>("expected");
        struct Row {
            const char *name;
            State state;
            QStringList all, ayu, ayuToday;
        };
        const std::vector<Row> rows{
            {"failed", State::failed, {"Ayu 6", "Ayu 1"}, {"Ayu 6", "Ayu 1"}, {"Ayu 1"}},
            {"uploading", State::uploading, {"Budi 2", "Ayu 2"}, {"Ayu 2"}, {"Ayu 2"}},
            {"pending", State::pending, {"Budi 1", "Ayu 3"}, {"Ayu 3"}, {}},
            {"uploaded", State::uploaded, {"Ayu 4"}, {"Ayu 4"}, {"Ayu 4"}},
            {"none", State::none, {"Budi 3", "Ayu 5"}, {"Ayu 5"}, {"Ayu 5"}},
        };
        for (const Row &row : rows) {
            // Each state is checked three times: on its own, with the text filter, and with the
            // text filter limited to today.
            QTest::addRow("%s", row.name) << int(row.state) << QString() << false << row.all;
            QTest::addRow("%s, ayu", row.name) << int(row.state) << "ayu" << false << row.ayu;
            QTest::addRow("%s, ayu today", row.name)
                << int(row.state) << "ayu" << true << row.ayuToday;
        }
    }

    void stateCountsAgreeWithRows() {
        QFETCH(int, state);
        QFETCH(QString, text);
        QFETCH(bool, today);
        QFETCH(QStringList, expected);
        Fixture f;
        using S = Status;
        // Newest last in the list below, so the listing's order is the reverse.
        const std::vector<std::pair<QString, QList<S>>> sessions{
            {"Ayu 1", {S::uploaded, S::failed}},
            {"Ayu 2", {S::pending, S::uploading, S::uploaded}},
            {"Ayu 3", {S::uploaded, S::pending}},
            {"Ayu 4", {S::uploaded, S::uploaded}},
            {"Ayu 5", {}},
            {"Budi 1", {S::pending}},
            {"Budi 2", {S::uploading}},
            {"Budi 3", {}},
            {"Ayu 6", {S::pending, S::uploading, S::failed}},
        };
        for (int n = 0; n < int(sessions.size()); ++n) {
            // "Ayu 3" and "Ayu 6" are from last week; the others from this afternoon.
            const bool earlier = sessions[n].first == "Ayu 3" || sessions[n].first == "Ayu 6";
            // n is added as seconds, so within each group a later entry is newer, and the two
            // sessions from a week earlier drop out of the today rows.
            const QDateTime created =
                earlier ? now().addDays(-7).addSecs(n) : now().addSecs(-600 + n);
            const QString id = f.session(sessions[n].first, 35000, 0, created);
            for (int i = 0; i < sessions[n].second.size(); ++i)
                f.file(id, QStringLiteral("photo-%1.jpg").arg(i + 1), sessions[n].second[i]);
        }
        const SessionQuery query{text, today ? std::optional(ReportPeriod::today) : std::nullopt,
                                 State(state), 0, 50};
        const auto page = f.list(query);
        QStringList listed = names(page);
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(listed, expected);
        QCOMPARE(page.total, qint64(expected.size()));
        for (const auto &item : page.items)
            QCOMPARE(int(item.uploadState), state);
    }

    void storedSessionsAreThoseWithAFolder() {
        Fixture f;
        const QString older = f.session(QStringLiteral("Older"), 1, 0, now().addDays(-2));
        const QString newer = f.session(QStringLiteral("Newer"), 1, 0, now().addDays(-1));
        f.session(QStringLiteral("No photos"), 1, 0, now());
        // Only sessions with a storage folder are returned, newest first; the session without one
        // is left out.
        QVERIFY(await(f.sessions.setStorageFolder(older, older)).has_value());
        QVERIFY(await(f.sessions.setStorageFolder(newer, newer)).has_value());
        const auto stored = must(f.sessions.withFilesOnDisk());
        QCOMPARE(stored, (std::vector<StoredSession>{
                             {newer, QStringLiteral("Newer"), now().addDays(-1), newer},
                             {older, QStringLiteral("Older"), now().addDays(-2), older}}));
    }

    void uploadQueue() {
        Fixture f;
        // All uploaded: not queued.
        const QString done = f.session(QStringLiteral("Done"), 1, 0, now().addSecs(-50));
        // A session whose only file is uploaded has nothing waiting and must stay out of the
        // queue.
        f.file(done, QStringLiteral("photo-1.jpg"), Status::uploaded);

        // The newest error of any file, counts and attempts of the waiting ones only.
        const QString mixed = f.session(QStringLiteral("Mixed"), 1, 0, now().addSecs(-40));
        // This file fails three times and is then uploaded without a link; its old messages are
        // older than the two failures recorded after it, so the session's newest error is Second.
        const qint64 often = recordFile(f.sessions, mixed, QStringLiteral("photo-1.jpg"));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(await(f.sessions.markUploading(often)).has_value());
            QVERIFY(
                await(f.sessions.markFailed(often, QStringLiteral("Try %1").arg(i))).has_value());
        }
        QVERIFY(await(f.sessions.markUploading(often)).has_value());
        QVERIFY(await(f.sessions.markUploaded(often, std::nullopt, now())).has_value());
        f.file(mixed, QStringLiteral("photo-2.jpg"), Status::failed, QStringLiteral("First"));
        f.file(mixed, QStringLiteral("photo-3.jpg"), Status::failed, QStringLiteral("Second"));
        f.file(mixed, QStringLiteral("photo-4.jpg"), Status::uploading);
        f.file(mixed, QStringLiteral("photo-5.jpg"), Status::pending);

        // Its only waiting file has no error, but an earlier file of it has one.
        const QString earlier = f.session(QStringLiteral("Earlier"), 1, 0, now().addSecs(-30));
        const qint64 first = recordFile(f.sessions, earlier, QStringLiteral("photo-1.jpg"));
        QVERIFY(
            await(f.sessions.markFailedBeforeTry(first, QStringLiteral("No folder"))).has_value());
        QVERIFY(await(f.sessions.markUploading(first)).has_value());
        f.file(earlier, QStringLiteral("photo-2.jpg"), Status::pending);

        // No error anywhere.
        const QString quiet = f.session(QStringLiteral("Quiet"), 1, 0, now().addSecs(-20));
        f.file(quiet, QStringLiteral("photo-1.jpg"), Status::uploaded);
        f.file(quiet, QStringLiteral("photo-2.jpg"), Status::pending);

        // A session with no files is not queued either.
        f.session(QStringLiteral("No files"), 1, 0, now().addSecs(-10));

        const auto queue = must(f.sessions.uploadQueue());
        // The queue holds only sessions with a file not yet uploaded, newest first, each with the
        // most recent error message of any of its files, or none when no file ever failed.
        const std::vector<UploadQueueEntry> expected{
            {quiet, QStringLiteral("Quiet"), now().addSecs(-20), 0, 1, 0, 0, std::nullopt},
            {earlier, QStringLiteral("Earlier"), now().addSecs(-30), 1, 1, 0, 1,
             QStringLiteral("No folder")},
            {mixed, QStringLiteral("Mixed"), now().addSecs(-40), 1, 1, 2, 1,
             QStringLiteral("Second")},
        };
        QCOMPARE(queue, expected);
    }

    void uploadedFilesPageAndTotal() {
        Fixture f;
        const QString ayu = f.session(QStringLiteral("Ayu"), 1);
        const QString budi = f.session(QStringLiteral("Budi"), 1);
        std::vector<qint64> ids;
        // Five uploaded files alternate between two sessions, odd n to the first; the pending file
        // below must not be counted.
        for (int n = 1; n <= 5; ++n)
            ids.push_back(f.file(n % 2 ? ayu : budi, QStringLiteral("photo-%1.jpg").arg(n),
                                 Status::uploaded));
        f.file(ayu, QStringLiteral("waiting.jpg"), Status::pending);
        // Uploaded at now() + id seconds: the last recorded is the last uploaded.
        const auto first = must(f.sessions.uploadedFiles(0, 2));
        // The newest upload comes first, so page 0 with a page size of 2 holds the fifth and
        // fourth files, and page 2 only the first file.
        QCOMPARE(first.total, qint64(5));
        QCOMPARE(first.files.size(), size_t(2));
        QCOMPARE(first.files[0].id, ids[4]);
        QCOMPARE(first.files[1].id, ids[3]);
        QCOMPARE(first.files[0].sessionName, QStringLiteral("Ayu"));
        QCOMPARE(first.files[1].sessionName, QStringLiteral("Budi"));
        QCOMPARE(first.files[0].fileName, QStringLiteral("photo-5.jpg"));
        QCOMPARE(first.files[0].sizeBytes, std::optional<qint64>(1000));
        QCOMPARE(first.files[0].uploadedAt, std::optional(now().addSecs(ids[4])));
        QCOMPARE(first.files[0].driveURL,
                 std::optional(QUrl(QStringLiteral("https://drive.test/%1").arg(ids[4]))));
        const auto last = must(f.sessions.uploadedFiles(2, 2));
        QCOMPARE(last.total, qint64(5));
        QCOMPARE(last.files.size(), size_t(1));
        QCOMPARE(last.files[0].id, ids[0]);
    }

    void uploadedFileLinks_data() {
        QTest::addColumn<QString>("stored"); // null: NULL
        QTest::addColumn<bool>("parsed");
        // A stored link is returned only when it parses as a URL; NULL, empty, spaced and
        // malformed text all give no link.
        QTest::newRow("drive link")
            << "https://drive.google.com/file/d/abc/view?usp=drivesdk" << true;
        QTest::newRow("NULL") << QString() << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces") << "not a url at all" << false;
        QTest::newRow("broken host") << "https://[drive" << false;
    }

    void uploadedFileLinks() {
        QFETCH(QString, stored);
        QFETCH(bool, parsed);
        Fixture f;
        const QString id = f.session(QStringLiteral("Ayu"), 1);
        const qint64 file = recordFile(f.sessions, id, QStringLiteral("photo-1.jpg"));
        QVERIFY(await(f.sessions.markUploading(file)).has_value());
        QVERIFY(await(f.sessions.markUploaded(
                          file, stored.isNull() ? std::nullopt : std::optional(stored), now()))
                    .has_value());
        const auto page = must(f.sessions.uploadedFiles(0, 20));
        QCOMPARE(page.files.size(), size_t(1));
        QCOMPARE(page.files[0].driveURL.has_value(), parsed);
        if (parsed)
            QCOMPARE(page.files[0].driveURL->toString(), stored);
    }

    void readErrorsReachTheCaller() {
        Fixture f;
        // The list, the queue and the uploaded-file page all read the dropped table, so each must
        // return an error result.
        f.db.exec(QStringLiteral("DROP TABLE session_files"));
        QVERIFY(
            !await(f.sessions.list(SessionQuery{}, now(), ReportCalendar::system())).has_value());
        QVERIFY(!await(f.sessions.uploadQueue()).has_value());
        QVERIFY(!await(f.sessions.uploadedFiles(0, 20)).has_value());
    }
};

KILAPO_TEST_MAIN_IN_TIME_ZONES(TestSessionListings)
#include "tst_SessionListings.moc"
