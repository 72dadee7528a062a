/*
 * Checks AdminSessionsViewModel and its SessionDetail without QML: range and page texts, page
 * clamping and repair, the debounced search on a VirtualClock, reloads only on real changes,
 * overlapping loads, error lines, Drive folder links and retries. SessionsFixture wraps a database
 * and repository owned by the caller, records every SessionQuery the model asks for in `asked`,
 * whose size is the read count, and while `gated` holds each read behind a promise in `gates`
 * until the test finishes it. PlainSessions bundles a fresh database with such a fixture. The
 * retry tests instead build the fixture over DriveUploadRig's database and upload service, each
 * starting with KILAPO_REQUIRE_SECRET_SERVICE.
 */
#include "Features/AdminSessions/AdminSessionsViewModel.h"
#include "Platform/FakeLinkOpener.h"
#include "Platform/VirtualClock.h"
#include "support/DriveUploadRig.h"
#include "support/SecretServicePrecondition.h"
#include "support/SessionRows.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <deque>

using namespace std::chrono_literals;
using SessionRows::addSession;
using SessionRows::must;

namespace {

// A page read that waits until the test opens its gate.
QCoro::Task<DbResult<SessionListPage>> gatedList(QFuture<void> gate,
                                                 const SessionRepository *sessions,
                                                 SessionQuery query, QDateTime now,
                                                 ReportCalendar calendar) {
    // Suspends until the test finishes the matching promise; only then is the repository read
    // started, so it sees the database as it is at release.
    co_await gate;
    auto listing = sessions->list(query, now, calendar);
    DbResult<SessionListPage> page = co_await std::move(listing);
    co_return page;
}

// The names of the rows the model currently holds, in the model's order (newest first in these
// tests).
QStringList namesOf(const AdminSessionsViewModel &model) {
    QStringList names;
    for (const SessionListItem &item : model.items())
        names.append(item.record.name);
    return names;
}

// Sessions over a temporary database, the model's reads counted and the search pause on a
// virtual clock.
struct SessionsFixture {
    // The model is constructed last in the initializer list and declared last, so `clock`, whose
    // default initializer runs earlier, already exists when the model receives it. No link opener
    // is passed.
    explicit SessionsFixture(TestDatabase &database, SessionRepository &repository,
                             DriveUploadService *uploads = nullptr)
        : db(database), sessions(repository),
          package(SessionRows::addPackage(database, QStringLiteral("Hemat"))),
          model(&repository, uploads, clock) {
        // Each query is recorded before the gate check, so a held read counts as a read at once.
        model.setListCall([this](const SessionQuery &query, const QDateTime &now,
                                 const ReportCalendar &calendar) {
            asked.push_back(query);
            if (gated) {
                // A deque keeps earlier promises at their addresses as new ones are appended, so
                // gates[0] remains the first held read.
                gates.emplace_back();
                gates.back().start();
                return gatedList(gates.back().future(), &sessions, query, now, calendar);
            }
            return sessions.list(query, now, calendar);
        });
    }

    // Sessions "Guest 01" (oldest) to "Guest n", a second apart, `daysAgo` days back.
    void addGuests(int count, int daysAgo = 0, const QString &prefix = QStringLiteral("Guest")) {
        // Guest i is placed at start + i s, so the last one lands one second before now, `daysAgo`
        // days back. Example: count 3, daysAgo 0 gives start = now − 4 s and guests at now − 3, −
        // 2 and − 1 s.
        const QDateTime now = QDateTime::currentDateTime();
        QDateTime start = now.addDays(-daysAgo).addSecs(-count - 1);
        // Today's guests stay today, even just after midnight.
        if (daysAgo == 0)
            start = std::max(start, now.date().startOfDay().addSecs(-1));
        for (int i = 1; i <= count; ++i)
            addSession(sessions, package, start.addSecs(i),
                       QStringLiteral("%1 %2").arg(prefix).arg(i, 2, 10, QLatin1Char('0')));
    }

    // Starts a full load and returns only once it has finished.
    void loadNow() { await(model.load()); }

    [[nodiscard]] int reads() const { return static_cast<int>(asked.size()); }

    TestDatabase &db;
    SessionRepository &sessions;
    SessionConfigSnapshot package;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    // Every query the model asked for, oldest first; back() is the latest read.
    std::vector<SessionQuery> asked;
    bool gated = false;
    std::deque<QPromise<void>> gates;
    AdminSessionsViewModel model;
};

// The model over its own database and no upload service.
struct PlainSessions {
    // The fixture takes db and the repository by reference, so both are declared before it.
    TestDatabase db;
    SessionRepository sessions{db.pool()};
    SessionsFixture f{db, sessions};
};

// Fails the first `count` files of the session in id order, with three attempts and a fixed error.
void failFiles(const TestDatabase &db, const QString &sessionId, int count) {
    db.exec(QStringLiteral("UPDATE session_files SET upload_status = 'failed', upload_attempts = "
                           "3, last_error = 'Drive said no' WHERE id IN (SELECT id FROM "
                           "session_files WHERE session_id = '%1' ORDER BY id LIMIT %2)")
                .arg(sessionId)
                .arg(count));
}

} // namespace

// The Sessions page's model over a temporary database and a virtual clock: the query, the
// debounced search, paging and its repair, overlapping loads, and the detail sheet's files
// and retry.
class TestAdminSessionsViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rangeTextFollowsTheRows_data() {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("pageText");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("forward");
        // With no rows the range says "0 sessions" yet the pager still reads "Page 1 of 1", with
        // neither direction open.
        QTest::newRow("none") << 0 << 0 << "0 sessions"
                              << "Page 1 of 1" << false << false;
        // With ten rows a page, 25 rows give ⌈25/10⌉ = 3 pages; page index 0 shows rows 1–10.
        QTest::newRow("first of 25") << 25 << 0 << "1\u201310 of 25"
                                     << "Page 1 of 3" << false << true;
        // Page index 2 shows rows 21–25 and can only go back.
        QTest::newRow("last of 25") << 25 << 2 << "21\u201325 of 25"
                                    << "Page 3 of 3" << true << false;
    }

    void rangeTextFollowsTheRows() {
        QFETCH(int, sessions);
        QFETCH(int, page);
        QFETCH(QString, range);
        QFETCH(QString, pageText);
        QFETCH(bool, back);
        QFETCH(bool, forward);
        PlainSessions p;
        // Before any load: an empty range and the Loading title.
        QCOMPARE(p.f.model.rangeText(), "0 sessions");
        QCOMPARE(p.f.model.emptyTitle(), QStringLiteral("Loading\u2026"));
        p.f.addGuests(sessions);
        p.f.loadNow();
        // Page indices are zero-based: index 2 is "Page 3 of 3".
        await(p.f.model.show(page));
        QCOMPARE(p.f.model.page(), page);
        QCOMPARE(p.f.model.rangeText(), range);
        QCOMPARE(p.f.model.pageText(), pageText);
        QCOMPARE(p.f.model.canGoBack(), back);
        QCOMPARE(p.f.model.canGoForward(), forward);
        QCOMPARE(p.f.model.emptyTitle(), "No sessions yet");
    }

    void showKeepsThePageWithinTheList_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("shown");
        // Out-of-range requests are clamped: −3 to 0, and 99 to 2, the last index for 25 rows at
        // ten a page.
        QTest::newRow("-3") << -3 << 0;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("99") << 99 << 2;
    }

    void showKeepsThePageWithinTheList() {
        QFETCH(int, asked);
        QFETCH(int, shown);
        PlainSessions p;
        p.f.addGuests(25);
        p.f.loadNow();
        await(p.f.model.show(asked));
        QCOMPARE(p.f.model.page(), shown);
        // The read itself asks for the clamped page, not the requested one.
        QCOMPARE(p.f.asked.back().page, shown);
    }

    void pageBeyondTheEndMovesToTheLastPage() {
        PlainSessions p;
        p.f.addGuests(45);
        p.f.loadNow();
        await(p.f.model.show(4));
        // 45 rows at ten a page: index 4 holds rows 41–45.
        QCOMPARE(p.f.model.rangeText(), "41\u201345 of 45");
        // Leaves Guest 01 to Guest 25.
        p.db.exec(QStringLiteral("DELETE FROM sessions WHERE name > 'Guest 25'"));
        const int before = p.f.reads();
        p.f.loadNow();
        // Two reads: the first asks for page index 4, finds it beyond the 25 remaining rows, and a
        // second read fetches the last page, index 2.
        QCOMPARE(p.f.reads(), before + 2);
        QCOMPARE(p.f.asked.back().page, 2);
        QCOMPARE(p.f.model.page(), 2);
        QCOMPARE(p.f.model.rangeText(), "21\u201325 of 25");
        // Newest first, Guest 25 to Guest 06 fill pages 0 and 1, so page 2 begins with Guest 05.
        QCOMPARE(namesOf(p.f.model).first(), "Guest 05");
        // Repairing the page is not reported as an error.
        QVERIFY(!p.f.model.hasError());
    }

    void keystrokesInABurstLoadOnceAfterThePause() {
        PlainSessions p;
        p.f.addGuests(3);
        p.f.loadNow();
        await(p.f.model.show(0));
        const int before = p.f.reads();
        for (const QString &text :
             {QStringLiteral("G"), QStringLiteral("Gu"), QStringLiteral("Gue")}) {
            // Each keystroke restarts the pause; on the virtual clock they land at 0, 100 and 200
            // ms.
            p.f.model.setSearchText(text);
            p.f.clock->advance(100ms);
            // Lets the work queued by each keystroke run before the next one.
            QCoreApplication::processEvents();
        }
        // The clock now stands at 499 ms, 299 ms after the last keystroke, which is one short of
        // the pause.
        p.f.clock->advance(199ms);
        QTest::qWait(20);
        QCOMPARE(p.f.reads(), before);
        // This last millisecond completes the 300 ms pause, and exactly one read starts, with the
        // final text.
        p.f.clock->advance(1ms);
        QTRY_COMPARE(p.f.reads(), before + 1);
        QCOMPARE(p.f.asked.back().text, "Gue");
        QCOMPARE(p.f.asked.back().page, 0);
        // Much later still no second read follows.
        p.f.clock->advance(1s);
        QTest::qWait(20);
        QCOMPARE(p.f.reads(), before + 1);
    }

    // A keystroke supersedes a load already running: it never applies, and until the new
    // search has read its rows, the range and the pager keep describing the rows shown.
    void aKeystrokeSupersedesARunningLoad() {
        PlainSessions p;
        p.f.addGuests(25);
        p.f.loadNow();
        await(p.f.model.show(2));
        QCOMPARE(p.f.model.rangeText(), "21\u201325 of 25");
        // Reads from here on are held, beginning with the previous-page read.
        p.f.gated = true;
        p.f.model.showPreviousPage();
        QTRY_COMPARE(p.f.gates.size(), 1u);
        // Going back from page index 2 asks for index 1.
        QCOMPARE(p.f.asked.back().page, 1);
        p.f.model.setSearchText(QStringLiteral("Guest 0"));
        // The keystroke resets the page at once, before any read.
        QCOMPARE(p.f.model.page(), 0);
        // Releasing the older read after the keystroke: its rows must not be applied.
        p.f.gates[0].finish();
        QTest::qWait(50);
        // Still the rows read before the keystroke, under their own range and page.
        QCOMPARE(namesOf(p.f.model).front(), "Guest 05");
        QCOMPARE(p.f.model.rangeText(), "21\u201325 of 25");
        QCOMPARE(p.f.model.pageText(), "Page 3 of 3");
        QVERIFY(p.f.model.canGoBack());
        QVERIFY(!p.f.model.canGoForward());
        // Only after the pause does the search read start, as the second held read.
        p.f.clock->advance(AdminSessionsViewModel::searchPause);
        QTRY_COMPARE(p.f.gates.size(), 2u);
        QCOMPARE(p.f.asked.back().text, "Guest 0");
        p.f.gates[1].finish();
        // "Guest 0" matches Guest 01 to Guest 09: nine rows on one page, Guest 09 first.
        QTRY_COMPARE(p.f.model.rangeText(), "1\u20139 of 9");
        QCOMPARE(namesOf(p.f.model).front(), "Guest 09");
        QCOMPARE(p.f.model.pageText(), "Page 1 of 1");
        QVERIFY(!p.f.model.canGoBack());
    }

    void searchingMovesToTheFirstPageAtOnce() {
        PlainSessions p;
        p.f.addGuests(25);
        p.f.loadNow();
        await(p.f.model.show(2));
        p.f.model.setSearchText(QStringLiteral("Guest"));
        // The page is reset at once, without waiting for the pause to end.
        QCOMPARE(p.f.model.page(), 0);
    }

    // Choosing what is already chosen changes nothing and loads nothing.
    void onlyRealChangesLoad_data() {
        // `step` picks the call made below; `reads` is how many reads it should cause.
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("reads");
        QTest::newRow("same period") << 0 << 0;
        QTest::newRow("same upload state") << 1 << 0;
        QTest::newRow("same page size") << 2 << 0;
        QTest::newRow("page size not offered") << 3 << 0;
        QTest::newRow("same search text") << 4 << 0;
        QTest::newRow("another period") << 5 << 1;
        QTest::newRow("another upload state") << 6 << 1;
        QTest::newRow("another page size") << 7 << 1;
    }

    void onlyRealChangesLoad() {
        QFETCH(int, step);
        QFETCH(int, reads);
        using Model = AdminSessionsViewModel;
        PlainSessions p;
        p.f.addGuests(25);
        // Sets up a query with a search, a period and an upload filter, then lets the first load
        // finish.
        p.f.model.setSearchText(QStringLiteral("Gu"));
        p.f.model.setPeriodFilter(Model::PeriodFilter::ThisMonth);
        p.f.model.setUploadFilter(Model::UploadFilter::NoFiles);
        QTRY_VERIFY(p.f.model.isLoaded());
        // Page 1, so any real change shows as a return to page 0.
        await(p.f.model.show(1));
        // Lets the search pause run out, so the search read is not counted as caused by the step.
        p.f.clock->advance(1s);
        QTest::qWait(20);
        const int before = p.f.reads();
        QSignalSpy queryChanges(&p.f.model, &Model::queryChanged);
        switch (step) {
        case 0:
            p.f.model.setPeriodFilter(Model::PeriodFilter::ThisMonth);
            break;
        case 1:
            p.f.model.setUploadFilter(Model::UploadFilter::NoFiles);
            break;
        case 2:
            p.f.model.setPageSize(10);
            break;
        case 3:
            // 7 is not an offered page size, so it is ignored like an unchanged value.
            p.f.model.setPageSize(7);
            break;
        case 4:
            p.f.model.setSearchText(QStringLiteral("Gu"));
            break;
        case 5:
            p.f.model.setPeriodFilter(Model::PeriodFilter::Today);
            break;
        case 6:
            p.f.model.setUploadFilter(Model::UploadFilter::Failed);
            break;
        case 7:
            p.f.model.setPageSize(50);
            break;
        }
        p.f.clock->advance(1s);
        QTest::qWait(20);
        QCOMPARE(p.f.reads(), before + reads);
        // queryChanged is emitted exactly when a read follows.
        QCOMPARE(queryChanges.isEmpty(), reads == 0);
        // An unchanged query keeps page 1; a real change goes back to page 0.
        QCOMPARE(p.f.model.page(), reads == 0 ? 1 : 0);
    }

    void filteringAndReset() {
        using Model = AdminSessionsViewModel;
        PlainSessions p;
        p.f.model.setPageSize(50);
        // A search of only whitespace counts as no search, so the page is not filtering.
        p.f.model.setSearchText(QStringLiteral(" \t "));
        QVERIFY(!p.f.model.isFiltering());
        QCOMPARE(p.f.model.emptySymbol(), "tray");
        p.f.model.setUploadFilter(Model::UploadFilter::Waiting);
        QVERIFY(p.f.model.isFiltering());
        QCOMPARE(p.f.model.uploadFilterLabel(), "Waiting");
        QCOMPARE(p.f.model.emptySymbol(), "magnifyingglass");
        // Polled because the title changes once the filtered load is applied.
        QTRY_COMPARE(p.f.model.emptyTitle(), "No sessions match");
        QCOMPARE(p.f.model.emptyMessage(),
                 "Try another name, email or amount, or reset the filters.");
        p.f.model.setPeriodFilter(Model::PeriodFilter::ThisWeek);
        QCOMPARE(p.f.model.periodLabel(), "This week");
        const int before = p.f.reads();
        p.f.model.resetFilters();
        QTRY_COMPARE(p.f.reads(), before + 1);
        // After reset the query equals a default one except the page size, which stays at 50.
        SessionQuery expected;
        expected.pageSize = 50;
        QCOMPARE(p.f.asked.back(), expected);
        QCOMPARE(p.f.model.query(), expected);
        QCOMPARE(p.f.model.periodLabel(), "All time");
        QCOMPARE(p.f.model.uploadFilterLabel(), "Any status");
        // No delayed search read fires after the reset.
        p.f.clock->advance(1s);
        QTest::qWait(20);
        QCOMPARE(p.f.reads(), before + 1);
    }

    void failedLoadKeepsRowsUntilTheNextLoadClearsTheLine() {
        PlainSessions p;
        p.f.addGuests(3);
        p.f.loadNow();
        // Reads fail while the table is under another name.
        p.db.exec(QStringLiteral("ALTER TABLE sessions RENAME TO hidden"));
        p.f.loadNow();
        QCOMPARE(p.f.model.errorMessage(), "Couldn't read the sessions.");
        // The rows of the last good load stay, newest first, with their total.
        QCOMPARE(namesOf(p.f.model), (QStringList{"Guest 03", "Guest 02", "Guest 01"}));
        QCOMPARE(p.f.model.total(), 3);
        p.db.exec(QStringLiteral("ALTER TABLE hidden RENAME TO sessions"));
        p.f.loadNow();
        // The next good load clears the error line.
        QVERIFY(!p.f.model.hasError());
    }

    void firstLoadFailingStillEndsLoading() {
        PlainSessions p;
        // The very first load fails, yet the model counts as loaded, so the page stops saying
        // Loading.
        p.db.exec(QStringLiteral("ALTER TABLE sessions RENAME TO hidden"));
        p.f.loadNow();
        QVERIFY(p.f.model.isLoaded());
        QCOMPARE(p.f.model.emptyTitle(), "No sessions yet");
        QVERIFY(p.f.model.hasError());
    }

    // The older load finishes last; the newer query's rows stay.
    void onlyTheNewestLoadApplies() {
        using Model = AdminSessionsViewModel;
        PlainSessions p;
        // Three sessions 40 days old and two from today; only today's match the Today period.
        p.f.addGuests(3, 40, QStringLiteral("Old"));
        p.f.addGuests(2, 0, QStringLiteral("New"));
        p.f.gated = true;
        // The all-time reload is held as gate 0 and the Today read as gate 1; both start at once,
        // with no pause for a period change.
        p.f.model.reload();
        p.f.model.setPeriodFilter(Model::PeriodFilter::Today);
        QCOMPARE(p.f.gates.size(), 2u);
        // The newer read is released first and its two rows are applied.
        p.f.gates[1].finish();
        QTRY_VERIFY(p.f.model.isLoaded());
        QCOMPARE(namesOf(p.f.model), (QStringList{"New 02", "New 01"}));
        // The older all-time read completes last and changes nothing.
        p.f.gates[0].finish();
        QTest::qWait(50);
        QCOMPARE(namesOf(p.f.model), (QStringList{"New 02", "New 01"}));
        QCOMPARE(p.f.model.total(), 2);
        QCOMPARE(p.f.model.periodFilter(), Model::PeriodFilter::Today);
    }

    // A stale load beyond the end repairs nothing: the page on screen stays.
    void staleLoadDoesNotRepairTheNewerQuery() {
        PlainSessions p;
        p.f.addGuests(45);
        p.f.loadNow();
        await(p.f.model.show(4));
        // Leaves 25 rows while the model still stands on page index 4.
        p.db.exec(QStringLiteral("DELETE FROM sessions WHERE name > 'Guest 25'"));
        p.f.gated = true;
        // The reload is held as gate 0; on release its page would be beyond the end.
        p.f.model.reload();
        // "Guest 1" matches Guest 10 to Guest 19, ten rows; its read is held as gate 1 after the
        // pause.
        p.f.model.setSearchText(QStringLiteral("Guest 1"));
        p.f.clock->advance(300ms);
        QTRY_COMPARE(p.f.gates.size(), 2u);
        p.f.gates[1].finish();
        QTRY_COMPARE(p.f.model.total(), 10);
        // The stale read arrives beyond the end, yet no repair read starts (still two gates) and
        // page 0 stays.
        p.f.gates[0].finish();
        QTest::qWait(50);
        QCOMPARE(p.f.model.page(), 0);
        QCOMPARE(p.f.gates.size(), 2u);
        QCOMPARE(p.f.model.total(), 10);
    }

    void detailWithoutFiles() {
        PlainSessions p;
        p.f.addGuests(1);
        p.f.loadNow();
        const QString id = p.f.model.items().front().record.id;
        p.f.model.openDetails(id);
        // A QPointer, so the test can see the object destroyed later.
        QPointer<SessionDetail> detail = p.f.model.detail();
        QVERIFY(detail);
        QCOMPARE(detail->title(), "Guest 01");
        QCOMPARE(detail->subtitle(), "ayu@example.com");
        // Before load() the sheet says Loading for the files.
        QCOMPARE(detail->filesLine(), QStringLiteral("Loading\u2026"));
        QCOMPARE(detail->primaryTitle(), "Done");
        QCOMPARE(detail->headerLabel(), "No files");
        QCOMPARE(detail->headerTone(), KilapoTone::Neutral);
        // Seven info lines are built from the row alone, before any file read.
        QCOMPARE(detail->infoLineList().size(), 7);
        QVERIFY(!detail->hasDriveFolder());
        detail->load();
        QTRY_VERIFY(detail->isLoaded());
        QCOMPARE(detail->filesLine(), "No files saved for this session.");
        QVERIFY(!detail->hasErrorMessage());
        const int before = p.f.reads();
        // "Done" closes the sheet: detail() is null at once, the list reloads once, and the object
        // itself is destroyed afterwards.
        detail->primary();
        QCOMPARE(p.f.model.detail(), nullptr);
        QTRY_COMPARE(p.f.reads(), before + 1);
        QTRY_VERIFY(detail.isNull());
    }

    // The folder id stays one segment of Drive's folders path; an id that would leave it
    // ("." or "..") or is empty gives no link line.
    void detailLinksTheDriveFolder_data() {
        QTest::addColumn<QString>("folderId");
        // An empty expected link means no link line.
        QTest::addColumn<QString>("link"); // empty: no link
        QTest::newRow("plain id") << "1AbC-dEf_9"
                                  << "https://drive.google.com/drive/folders/1AbC-dEf_9";
        QTest::newRow("slash, query and fragment")
            << "a/b?c#d"
            << "https://drive.google.com/drive/folders/a%2Fb%3Fc%23d";
        QTest::newRow("dot") << "." << QString();
        QTest::newRow("two dots") << ".." << QString();
        QTest::newRow("empty") << "" << QString();
        // Three dots is an ordinary segment and is kept as it is.
        QTest::newRow("three dots") << "..."
                                    << "https://drive.google.com/drive/folders/...";
    }

    void detailLinksTheDriveFolder() {
        QFETCH(QString, folderId);
        QFETCH(QString, link);
        PlainSessions p;
        p.f.addGuests(1);
        // Sets the folder on the only session.
        p.db.exec(QStringLiteral("UPDATE sessions SET drive_folder_id = '%1'").arg(folderId));
        p.f.loadNow();
        p.f.model.openDetails(p.f.model.items().front().record.id);
        const SessionDetail *detail = p.f.model.detail();
        QCOMPARE(detail->hasDriveFolder(), !link.isEmpty());
        // Without a link the URL is empty, so its text matches the empty expectation.
        QCOMPARE(detail->driveFolderUrl().toString(QUrl::FullyEncoded), link);
    }

    // The link goes only through the opener; without a browser the popup shows it.
    void driveLinkGoesThroughTheOpener_data() {
        QTest::addColumn<bool>("hasOpener");
        QTest::addColumn<bool>("browserOpens");
        QTest::addColumn<bool>("fallback");
        QTest::newRow("browser") << true << true << false;
        QTest::newRow("no browser") << true << false << true;
        // Without an opener nothing can be opened, so the fallback shows.
        QTest::newRow("no opener") << false << false << true;
    }

    void driveLinkGoesThroughTheOpener() {
        QFETCH(bool, hasOpener);
        QFETCH(bool, browserOpens);
        QFETCH(bool, fallback);
        PlainSessions p;
        p.f.addGuests(1);
        p.db.exec(QStringLiteral("UPDATE sessions SET drive_folder_id = 'a/b?c#d'"));
        FakeLinkOpener opener;
        opener.opens = browserOpens;
        // A separate model, so the opener can vary per row; it shares the fixture's repository and
        // clock.
        AdminSessionsViewModel model(&p.sessions, nullptr, p.f.clock,
                                     hasOpener ? &opener : nullptr);
        await(model.load());
        model.openDetails(model.items().front().record.id);
        SessionDetail *detail = model.detail();
        // Counts each switch of the fallback on or off.
        QSignalSpy fallbacks(detail, &SessionDetail::linkFallbackChanged);
        detail->openDriveFolder();
        if (fallback)
            QTRY_VERIFY(detail->showsLinkFallback());
        else
            QTest::qWait(20);
        QCOMPARE(detail->showsLinkFallback(), fallback);
        QCOMPARE(detail->linkText(), "https://drive.google.com/drive/folders/a%2Fb%3Fc%23d");
        // An opener records one attempt whether or not a browser took it; without one nothing is
        // recorded.
        QCOMPARE(opener.opened.size(), hasOpener ? 1u : 0u);
        if (hasOpener)
            QCOMPARE(opener.opened.front().toString(QUrl::FullyEncoded), detail->linkText());
        detail->closeLinkFallback();
        QVERIFY(!detail->showsLinkFallback());
        // Fallback on and then off gives two signals; none when the browser took the link.
        QCOMPARE(fallbacks.count(), fallback ? 2 : 0);
    }

    // A file row the repository cannot read fails the read: the sheet says so, and claims
    // neither loading nor an empty session.
    void unreadableFilesShowTheSheetsErrorLine() {
        PlainSessions p;
        p.f.addGuests(1);
        p.f.loadNow();
        const QString id = p.f.model.items().front().record.id;
        // A file recorded after the list load, then made unreadable through its created_at.
        SessionRows::recordFile(p.sessions, id, QStringLiteral("photo-1.jpg"));
        p.db.exec(QStringLiteral("UPDATE session_files SET created_at = 'not a date'"));
        p.f.model.openDetails(id);
        SessionDetail *detail = p.f.model.detail();
        detail->load();
        QTRY_VERIFY(detail->isLoaded());
        QVERIFY(detail->hasErrorMessage());
        QCOMPARE(detail->errorMessage(), "Couldn't read this session's files. Try again.");
        // Neither Loading nor the "No files" line is shown alongside the error.
        QCOMPARE(detail->filesLine(), QString());
        QCOMPARE(detail->primaryTitle(), "Done");
    }

    // Drive is not connected: the failed files are still pending again, and the list and the
    // sheet show it; the sheet's header keeps the row's state.
    void retryWithDriveDisconnected() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveUploadRig rig;
        // Without rig.connect() Drive is not connected, yet the upload service is there to handle
        // the retry.
        SessionsFixture f(rig.database, rig.sessions, rig.service.get());
        f.addGuests(1);
        // The id is read straight from the repository, before the fixture's model has loaded
        // anything.
        const QString id = must(rig.sessions.list(SessionQuery{}, QDateTime::currentDateTime(),
                                                  ReportCalendar::system()))
                               .items.front()
                               .record.id;
        for (const char *name : {"photo-1.jpg", "photo-2.jpg", "live-photo.mp4"})
            SessionRows::recordFile(rig.sessions, id, QString::fromLatin1(name));
        // Two of the three files fail, so the row's state is failed.
        failFiles(rig.database, id, 2);
        f.loadNow();
        QCOMPARE(f.model.items().front().uploadState, SessionUploadState::failed);
        f.model.openDetails(id);
        SessionDetail *detail = f.model.detail();
        detail->load();
        QTRY_COMPARE(detail->primaryTitle(), "Retry 2 failed");
        QCOMPARE(detail->files().size(), 3u);
        const SessionFileListModel *files = detail->fileList();
        QCOMPARE(files->data(files->index(0), SessionFileListModel::ErrorLineRole).toString(),
                 "Drive said no (attempt 3)");
        // The lowercase ".mp4" file is given the film symbol.
        QCOMPARE(files->data(files->index(2), SessionFileListModel::SymbolRole).toString(), "film");
        const int before = f.reads();
        bool wasRetrying = false;
        // Records whether retrying was ever seen, since it may switch on and off again between
        // QTRY polls.
        connect(detail, &SessionDetail::stateChanged, this,
                [&] { wasRetrying = wasRetrying || detail->isRetrying(); });
        detail->primary();
        QTRY_VERIFY(wasRetrying && !detail->isRetrying());
        // The retry reloads the list exactly once.
        QCOMPARE(f.reads(), before + 1);
        QCOMPARE(detail->primaryTitle(), "Done");
        for (const SessionFileRecord &file : detail->files()) {
            QCOMPARE(file.uploadStatus, SessionFileRecord::UploadStatus::pending);
            QCOMPARE(file.uploadAttempts, 0);
            QCOMPARE(file.lastError, std::nullopt);
        }
        // The header still shows the row's state as it was when the sheet opened.
        QCOMPARE(detail->headerLabel(), "Failed");
        QCOMPARE(f.model.items().front().uploadState, SessionUploadState::pending);
        // With Drive disconnected, no request reached it.
        QCOMPARE(rig.drive.requestCount(), 0);
    }

    // The reset is refused: nothing reaches Drive, nothing reloads, the page says whose files.
    void failedRetryQueuesNothing() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveUploadRig rig;
        // Here Drive is connected, so a queued file could reach it.
        rig.connect();
        SessionsFixture f(rig.database, rig.sessions, rig.service.get());
        const QString id = addSession(rig.sessions, f.package, QDateTime::currentDateTime(),
                                      QStringLiteral("Ayu"));
        rig.addFile(id, QStringLiteral("photo-1.jpg"), QByteArray("jpeg"));
        failFiles(rig.database, id, 1);
        // The trigger aborts any update of session_files, so resetting the failed file fails.
        rig.database.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON session_files "
                                         "BEGIN SELECT RAISE(ABORT, 'no'); END"));
        f.loadNow();
        const int before = f.reads();
        // Retry is called on the list row directly, without opening the sheet.
        await(f.model.retry(f.model.items().front()));
        QCOMPARE(f.model.errorMessage(), "Couldn't queue Ayu's files again.");
        // Waits so a delayed reload or upload would have had time to show.
        QTest::qWait(100);
        QCOMPARE(f.reads(), before);
        QCOMPARE(rig.drive.requestCount(), 0);
        // The file stays failed, as the refused update left it.
        QCOMPARE(rig.files(id).front().uploadStatus, SessionFileRecord::UploadStatus::failed);
    }

    void closingTheSheetMidRetryStillFinishes() {
        PlainSessions p;
        p.f.addGuests(1);
        p.f.loadNow();
        const QString id = p.f.model.items().front().record.id;
        SessionRows::recordFile(p.sessions, id, QStringLiteral("photo-1.jpg"));
        failFiles(p.db, id, 1);
        p.f.model.openDetails(id);
        QPointer<SessionDetail> detail = p.f.model.detail();
        detail->load();
        QTRY_COMPARE(detail->primaryTitle(), "Retry 1 failed");
        // Starts the retry and closes the sheet at once, before the retry can finish.
        detail->primary();
        p.f.model.closeDetails();
        // The reset still completes after the sheet is gone.
        QTRY_COMPARE(p.db.scalar(QStringLiteral("SELECT count(*) FROM session_files WHERE "
                                                "upload_status = 'pending'")),
                     1);
        // The list reload runs too and shows the row as pending.
        QTRY_COMPARE(p.f.model.items().front().uploadState, SessionUploadState::pending);
        QTRY_VERIFY(detail.isNull());
    }
};

// No QML is loaded here, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestAdminSessionsViewModel)
#include "tst_AdminSessionsViewModel.moc"
