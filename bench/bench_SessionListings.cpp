// The staff listings and dashboard figures over a booth that has seen 100,000 sessions with
// six files each, each next to the same SQL run straight through the sqlite3 C API.
#include "Database/AppDatabase.h"
#include "Database/Sql.h"
#include "Database/StoredDate.h"
#include "Repositories/SessionRepository.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>

namespace {

// With one session in a hundred left without files, the fill makes 99,000 sessions with files and
// 594,000 file rows. filesPerSession also sizes the kinds and fileNames arrays, so both must keep
// that many entries.
constexpr int sessionCount = 100'000;
constexpr int filesPerSession = 6;

// State shared by main and every benchmark: the app database and its repository on one pool, a
// second sqlite3 connection for the raw runs, and the fixed now and calendar that both sides build
// their statements from.
struct Booth {
    QTemporaryDir dir;
    // Emplaced by main only once AppDatabase::init has succeeded.
    std::optional<AppDatabase> database;
    std::unique_ptr<SessionRepository> sessions;
    // A read-only connection of its own on the same file, which runRaw and check use. It is null
    // until main opens it after the fill.
    sqlite3 *raw = nullptr;
    QDateTime now;
    ReportCalendar calendar;
};

// Points at main's Booth before any benchmark runs, and stays valid until RunSpecifiedBenchmarks
// returns.
Booth *booth = nullptr;

// Blocks on the repository call and unwraps its value. A failed call prints the error and aborts
// the run, so a call that failed fast is never timed as a result.
template <typename T> T await(QCoro::Task<DbResult<T>> &&task) {
    auto result = QCoro::waitFor(std::move(task));
    if (!result) {
        std::fprintf(stderr, "database call failed: %s\n", qPrintable(result.error().message));
        std::abort();
    }
    return std::move(*result);
}

// Sessions spread over the year before `now`, newest on the last day; one in five rated,
// most files uploaded, a few waiting, uploading or failed, and one session in a hundred
// without files.
void fill(SQLite::Database &db, const QDateTime &now) {
    // A fixed seed, so the spread of dates, sizes and upload states comes out the same on every
    // run and figures compare across runs.
    std::mt19937_64 random(42);
    const QStringList names{"Ayu",  "Budi",  "Citra", "Dewi",    "Eko",     "Fajar", "Gita",
                            "Hadi", "Indah", "Joko",  "Kartika", "Lestari", "Made",  "Nanda"};
    const char *kinds[filesPerSession] = {"composite", "photo",          "photo",
                                          "slideshow", "live_composite", "live_clip"};
    const char *fileNames[filesPerSession] = {"frame-composite.jpg", "photo-1.jpg",
                                              "photo-2.jpg",         "slideshow.mp4",
                                              "live-photo.mp4",      "live-photo-1.mp4"};
    // The one package every inserted session refers to by 'p', so it goes in first.
    db.exec("INSERT INTO session_configs VALUES ('p', 'Paket', 300, 35000, 15000)");
    SQLite::Statement session(
        db, "INSERT INTO sessions (id, name, email, session_config_id, session_config_label, "
            "base_paid, extra_print_count, extra_print_paid, payment_skipped, rating, "
            "storage_folder, created_at) VALUES (?, ?, ?, 'p', 'Paket', ?, ?, ?, ?, ?, ?, ?)");
    SQLite::Statement file(db, "INSERT INTO session_files (session_id, file_name, kind, "
                               "local_path, file_size_bytes, upload_status, upload_attempts, "
                               "last_error, drive_url, uploaded_at, created_at) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // 31,536,000,000 ms does not fit in 32 bits, hence the 64-bit literal.
    const qint64 yearMs = 365LL * 24 * 3600 * 1000;
    for (int n = 0; n < sessionCount; ++n) {
        const QString id = Sql::newId();
        // Names cycle through the fourteen entries with the row number appended, e.g. n = 14 gives
        // "Ayu 14". That makes the "ayu" search hit one name in fourteen.
        const QString name = names[n % names.size()] + QStringLiteral(" %1").arg(n);
        // An offset in [0, yearMs) taken back from now, so created times fall within the year
        // before now.
        const QDateTime created = now.addMSecs(-qint64(random() % quint64(yearMs)));
        const QString createdText = StoredDate::format(created);
        // Every twentieth session paid nothing and is marked payment skipped at bind 7. The rest
        // cycle 40000, 45000, 50000, 35000 for n % 4 = 1, 2, 3, 0; for example, n = 3 pays 50000.
        const qint64 basePaid = (n % 20 == 0) ? 0 : 35000 + 5000 * (n % 4);
        // Every seventh session bought 1 + n % 3 extra prints at 15000 each: n = 0 gives 1, n = 7
        // gives 2, n = 14 gives 3.
        const qint64 extras = n % 7 == 0 ? 1 + n % 3 : 0;
        // reset lets the prepared insert run again. SQLite keeps bindings across a reset, so every
        // parameter is bound again below, and bind 8 is set in both branches so no rating carries
        // over from the previous row.
        session.reset();
        Sql::bind(session, 1, id);
        Sql::bind(session, 2, name);
        Sql::bind(session, 3,
                  name.toLower().remove(QLatin1Char(' ')) + QStringLiteral("@mail.test"));
        Sql::bind(session, 4, basePaid);
        Sql::bind(session, 5, extras);
        Sql::bind(session, 6, extras * 15000);
        Sql::bind(session, 7, basePaid == 0);
        if (n % 5 == 0)
            Sql::bind(session, 8, qint64(1 + n % 5 + (n / 5) % 5) % 5 + 1);
        else
            session.bind(8);
        // The storage folder is the session's own id.
        Sql::bind(session, 9, id);
        Sql::bind(session, 10, createdText);
        session.exec();
        // One session in a hundred (n = 7, 107, ...) keeps no file rows.
        if (n % 100 == 7)
            continue;
        for (int f = 0; f < filesPerSession; ++f) {
            // Rolls 0 to 89 give uploaded, 90 to 93 pending, 94 uploading and 95 to 99 failed:
            // roughly 90, 4, 1 and 5 percent.
            const int roll = int(random() % 100);
            const char *status = roll < 90   ? "uploaded"
                                 : roll < 94 ? "pending"
                                 : roll < 95 ? "uploading"
                                             : "failed";
            // Same reset-and-rebind rule as the session insert: each of the eleven parameters is
            // bound on every pass.
            file.reset();
            Sql::bind(file, 1, id);
            file.bind(2, fileNames[f]);
            file.bind(3, kinds[f]);
            Sql::bind(file, 4,
                      QStringLiteral("sessions/%1/%2").arg(id, QLatin1String(fileNames[f])));
            // Sizes run from 100,000 to 5,099,999 bytes.
            Sql::bind(file, 5, qint64(100'000 + random() % 5'000'000));
            file.bind(6, status);
            // Only "failed" starts with 'f'. Those files have three attempts and an error message,
            // and every other state has one attempt and no error.
            Sql::bind(file, 7, qint64(status[0] == 'f' ? 3 : 1));
            if (status[0] == 'f')
                file.bind(8, "Network down");
            else
                file.bind(8);
            if (status[0] == 'u') {
                file.bind(9, "https://drive.google.com/file/d/x/view");
                Sql::bind(file, 10, createdText);
            } else {
                file.bind(9);
                file.bind(10);
            }
            Sql::bind(file, 11, createdText);
            file.exec();
        }
    }
}

// Accepts the three codes that mean progress and aborts on anything else. The message is read from
// booth->raw, so this only reports errors of that connection.
void check(int status, const char *what) {
    if (status != SQLITE_OK && status != SQLITE_DONE && status != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(booth->raw));
        std::abort();
    }
}

// The statement straight through the C API: prepare, bind, step every row and read each
// column once in its own type, as the repository does when it builds its values.
qint64 runRaw(const SqlBuilder &statement) {
    // The statement is prepared again on every call, so the raw side pays for preparation each
    // round, as does each run of the SQL below.
    sqlite3_stmt *prepared = nullptr;
    check(sqlite3_prepare_v2(booth->raw, statement.sql().c_str(), -1, &prepared, nullptr),
          "prepare");
    // SQLite numbers parameters from 1.
    int index = 1;
    for (const SqlValue &value : statement.arguments()) {
        if (const auto *number = std::get_if<qint64>(&value.variant())) {
            sqlite3_bind_int64(prepared, index, *number);
        } else if (const auto *text = std::get_if<QString>(&value.variant())) {
            const QByteArray utf8 = text->toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, since utf8 is destroyed at the end
            // of this branch, before the step.
            sqlite3_bind_text(prepared, index, utf8.constData(), int(utf8.size()),
                              SQLITE_TRANSIENT);
        } else {
            // Any argument that is neither a number nor text is bound as NULL.
            sqlite3_bind_null(prepared, index);
        }
        ++index;
    }
    // Every value read is folded into this sum, which the caller passes to DoNotOptimize so the
    // column reads cannot be dropped.
    qint64 touched = 0;
    int status = SQLITE_ROW;
    // The loop ends with SQLITE_DONE after the last row, which check lets through, or with an
    // error code, which aborts.
    while ((status = sqlite3_step(prepared)) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(prepared);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(prepared, c)) {
            case SQLITE_INTEGER:
                touched += sqlite3_column_int64(prepared, c);
                break;
            case SQLITE_FLOAT:
                touched += qint64(sqlite3_column_double(prepared, c));
                break;
            case SQLITE_TEXT:
                // A text column adds its first byte and its length in bytes, so the whole value is
                // fetched without copying it out.
                touched += sqlite3_column_text(prepared, c)[0];
                touched += sqlite3_column_bytes(prepared, c);
                break;
            default:
                break;
            }
        }
    }
    check(status, "step");
    sqlite3_finalize(prepared);
    return touched;
}

// The first page of ten for a search text, with no upload-state filter, matching the shape of
// stateQuery.
const SessionQuery searchQuery(const char *text) {
    return SessionQuery{QString::fromUtf8(text), std::nullopt, std::nullopt, 0, 10};
}

// The staff's upload-state filter with no search text: the first page and the total.
const SessionQuery stateQuery(SessionUploadState uploadState) {
    return SessionQuery{{}, std::nullopt, uploadState, 0, 10};
}

// The total from the last round is reported as "matches", so a run shows how many sessions the
// search found.
void listRepository(benchmark::State &state, const char *text) {
    const SessionQuery query = searchQuery(text);
    qint64 total = 0;
    for (auto _ : state)
        total = await(booth->sessions->list(query, booth->now, booth->calendar)).total;
    state.counters["matches"] = double(total);
}

void listRaw(benchmark::State &state, const char *text) {
    // The repository's own statements are built once, outside the timed loop, so the raw side runs
    // the same SQL with the same arguments.
    const auto statements =
        SessionRepository::listStatements(searchQuery(text), booth->now, booth->calendar);
    for (auto _ : state) {
        // BEGIN and COMMIT put the count and the page in one read transaction, so both see one
        // snapshot of the data.
        sqlite3_exec(booth->raw, "BEGIN", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(runRaw(statements.count));
        benchmark::DoNotOptimize(runRaw(statements.page));
        sqlite3_exec(booth->raw, "COMMIT", nullptr, nullptr, nullptr);
    }
}

// Same as listRepository, with the upload-state filter and no text.
void stateRepository(benchmark::State &state, SessionUploadState uploadState) {
    const SessionQuery query = stateQuery(uploadState);
    qint64 total = 0;
    for (auto _ : state)
        total = await(booth->sessions->list(query, booth->now, booth->calendar)).total;
    state.counters["matches"] = double(total);
}

void stateRaw(benchmark::State &state, SessionUploadState uploadState) {
    const auto statements =
        SessionRepository::listStatements(stateQuery(uploadState), booth->now, booth->calendar);
    for (auto _ : state) {
        sqlite3_exec(booth->raw, "BEGIN", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(runRaw(statements.count));
        benchmark::DoNotOptimize(runRaw(statements.page));
        sqlite3_exec(booth->raw, "COMMIT", nullptr, nullptr, nullptr);
    }
}

// Times the whole dashboardStats call. It passes 5, and dashboardRaw builds its statements with
// the same 5.
void dashboardRepository(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            await(booth->sessions->dashboardStats(5, booth->now, booth->calendar)));
}

void dashboardRaw(benchmark::State &state) {
    // dashboardStatements takes the start of the day that holds the fixed now in the calendar's
    // zone, so it is derived here as the repository would need it.
    const QDateTime startOfToday = booth->calendar.startOfDay(booth->calendar.dateOf(booth->now));
    const auto statements = SessionRepository::dashboardStatements(5, startOfToday);
    for (auto _ : state) {
        sqlite3_exec(booth->raw, "BEGIN", nullptr, nullptr, nullptr);
        // Totals, today and recent run inside one transaction, as with the listings.
        benchmark::DoNotOptimize(runRaw(statements.totals));
        benchmark::DoNotOptimize(runRaw(statements.today));
        benchmark::DoNotOptimize(runRaw(statements.recent));
        sqlite3_exec(booth->raw, "COMMIT", nullptr, nullptr, nullptr);
    }
}

// The number of buckets from the last round is reported with the timing.
void seriesRepository(benchmark::State &state) {
    std::size_t buckets = 0;
    for (auto _ : state)
        buckets =
            await(booth->sessions->series(ReportPeriod::month, booth->now, booth->calendar)).size();
    state.counters["buckets"] = double(buckets);
}

// The series query for the month holding now, through the C API. Set against seriesFetch it shows
// the cost of the repository's reader, and seriesGrouping times the rest.
void seriesRawFetch(benchmark::State &state) {
    const auto statement = SessionRepository::seriesStatement(
        interval(ReportPeriod::month, booth->now, booth->calendar));
    for (auto _ : state)
        benchmark::DoNotOptimize(runRaw(statement));
}

// The repository's own fetch of the period, through its reader, without the grouping.
void seriesFetch(benchmark::State &state) {
    const auto statement = SessionRepository::seriesStatement(
        interval(ReportPeriod::month, booth->now, booth->calendar));
    std::size_t rows = 0;
    for (auto _ : state) {
        // The read prepares the statement on a pool connection and reads the rows with the
        // repository's reader. waitFor blocks until the rows come back.
        rows = await(booth->sessions->pool()->read([&statement](SQLite::Database &db) {
                   SQLite::Statement prepared = statement.prepare(db);
                   return SessionRepository::readSeriesRows(prepared);
               })).size();
    }
    state.counters["rows"] = double(rows);
}

void seriesGrouping(benchmark::State &state) {
    const DateInterval span = interval(ReportPeriod::month, booth->now, booth->calendar);
    // The rows are fetched once before the loop, so only computing the bucket starts and grouping
    // the rows into them is timed.
    const auto rows = await(booth->sessions->pool()->read([&span](SQLite::Database &db) {
        SQLite::Statement prepared = SessionRepository::seriesStatement(span).prepare(db);
        return SessionRepository::readSeriesRows(prepared);
    }));
    for (auto _ : state) {
        const auto starts =
            SessionRepository::bucketStarts(ReportPeriod::month, span, booth->calendar);
        benchmark::DoNotOptimize(SessionRepository::groupIntoBuckets(rows, starts));
    }
    state.counters["rows"] = double(rows.size());
}

} // namespace

// The name search, "ayu", in repository and raw form.
BENCHMARK_CAPTURE(listRepository, name, "ayu")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(listRaw, name, "ayu")->Unit(benchmark::kMillisecond)->UseRealTime();
// Search text written as an amount. 35000 is the base paid by sessions with n % 4 == 0, except
// every twentieth.
BENCHMARK_CAPTURE(listRepository, amount, "Rp 35.000")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(listRaw, amount, "Rp 35.000")->Unit(benchmark::kMillisecond)->UseRealTime();
// Registers a repository and a raw benchmark for one SessionUploadState enumerator. The
// enumerator's name also labels both benchmarks.
#define KILAPO_STATE_BENCHMARKS(name)                                                              \
    BENCHMARK_CAPTURE(stateRepository, name, SessionUploadState::name)                             \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime();                                                                           \
    BENCHMARK_CAPTURE(stateRaw, name, SessionUploadState::name)                                    \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime();
// One pair per upload state, including none.
KILAPO_STATE_BENCHMARKS(failed)
KILAPO_STATE_BENCHMARKS(uploading)
KILAPO_STATE_BENCHMARKS(pending)
KILAPO_STATE_BENCHMARKS(uploaded)
KILAPO_STATE_BENCHMARKS(none)
BENCHMARK(dashboardRepository)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(dashboardRaw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(seriesRepository)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(seriesFetch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(seriesRawFetch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(seriesGrouping)->Unit(benchmark::kMillisecond)->UseRealTime();

// Builds the database, fills it, then opens the raw connection. Every step must succeed before any
// benchmark runs.
int main(int argc, char **argv) {
    // The Qt application object exists before any QCoro wait or repository call is made.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Lives on main's stack for the whole run. Its QTemporaryDir removes the database file when
    // main returns.
    Booth state;
    booth = &state;
    state.calendar = ReportCalendar::system();
    // A fixed now in the calendar's zone, so today, the month and the fill's dates do not depend
    // on when the benchmark runs.
    state.now = QDateTime(QDate(2024, 7, 17), QTime(15, 30), state.calendar.timeZone);
    const QString path = state.dir.filePath(QStringLiteral("kilapo.sqlite"));
    auto pool = DatabasePool::open(path);
    // A pool that fails to open carries its error on as the database's, and both cases end below
    // with the same message.
    auto database = pool ? AppDatabase::init(*pool) : tl::unexpected(pool.error());
    if (!database) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    state.database.emplace(std::move(*database));
    // The whole fill runs in one writeSync call on the app's own pool, before any repository or
    // raw connection reads it.
    const auto filled =
        state.database->pool()->writeSync([&](SQLite::Database &db) { fill(db, state.now); });
    if (!filled) {
        std::fprintf(stderr, "cannot fill the database: %s\n", qPrintable(filled.error().message));
        return 1;
    }
    state.sessions = std::make_unique<SessionRepository>(state.database->pool());
    // Opened only after the fill, read-only, so the raw runs see the finished data and cannot
    // change it.
    if (sqlite3_open_v2(path.toUtf8().constData(), &state.raw, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The raw connection is closed once all benchmarks are done, before Shutdown.
    sqlite3_close(state.raw);
    benchmark::Shutdown();
    return 0;
}
