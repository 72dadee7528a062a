/*
 * Drives the QML Sessions page over a temporary database and checks what reaches the screen:
 * texts, badges, menus, paging, the detail sheet and the Drive link popup. SessionsScreen owns the
 * database, the repository, the view model (with a virtual clock and a fake link opener) and the
 * QuickScene that shows it. Its constructor replaces the model's list call with one that counts
 * reads and, while `gated` is set, holds each read behind a promise queued in `gates` until the
 * test finishes it. A test adds rows with add, addFiles and setStatus, calls open() to load the
 * QML, then waits in loaded() before finding items by object name. Each slot runs with a fresh
 * QmlWarningGuard, created in init and finished in cleanup.
 */
#include "Features/AdminSessions/AdminSessionsViewModel.h"
#include "Platform/FakeLinkOpener.h"
#include "Platform/VirtualClock.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/SessionRows.h"

#include <QCoro/QCoroFuture>
#include <QHostAddress>
#include <QLocale>
#include <QPromise>
#include <QTcpServer>
#include <QTest>

#include <deque>

using namespace std::chrono_literals;
using SessionRows::addSession;

namespace {
namespace Names = ObjectNames::AdminSessions;
namespace Kit = ObjectNames::AdminShell;

// The QML that open() loads: the view alone, with the model handed in through the property map
// that open() passes to load.
const QByteArray sessionsQml = R"QML(
import QtQuick
import Kilapo.Features.AdminSessions
AdminSessionsView {}
)QML";

// Holds a list read until `gate` finishes, then runs the repository read and returns its page.
// Query, time and calendar are taken by value, so the coroutine frame keeps its own copies while
// it is suspended; references to the caller's arguments would dangle once the list call returns.
QCoro::Task<DbResult<SessionListPage>> gatedList(QFuture<void> gate,
                                                 const SessionRepository *sessions,
                                                 SessionQuery query, QDateTime now,
                                                 ReportCalendar calendar) {
    // Suspends here until the test calls finish() on the matching promise in `gates`.
    co_await gate;
    // The repository read starts only after the gate opens, so it sees the database as it is at
    // release time, not at request time.
    auto listing = sessions->list(query, now, calendar);
    DbResult<SessionListPage> page = co_await std::move(listing);
    co_return page;
}

// The Sessions page over a temporary database: the model's reads counted (and held back
// while `gated`), the search pause on a virtual clock, Drive links through a fake browser.
struct SessionsScreen {
    // The replacement list call is installed before open(), so the view's very first read already
    // goes through it.
    SessionsScreen() {
        model.setListCall([this](const SessionQuery &query, const QDateTime &now,
                                 const ReportCalendar &calendar) {
            // Counted before the gate check, so a held read already counts while it is still
            // waiting.
            ++reads;
            if (gated) {
                // A deque keeps existing promises at their addresses when another is appended, so
                // gates.front() stays the first held read.
                gates.emplace_back();
                // Started so the future stays running until the test calls finish() on this
                // promise.
                gates.back().start();
                return gatedList(gates.back().future(), &sessions, query, now, calendar);
            }
            return sessions.list(query, now, calendar);
        });
    }

    // Returns false if the scene cannot load the QML; callers print scene.errorString() in that
    // case.
    bool open() { return scene.load(sessionsQml, {{"model", QVariant::fromValue(&model)}}); }

    // Adds one paid session and returns its id. `minutesAgo` backdates it: minutesAgo 2 gives a
    // time 120 s before now, so a larger value means an older session.
    QString add(const QString &name, const QString &email = QStringLiteral("guest@example.com"),
                qint64 basePaid = 35000, bool skipped = false, int minutesAgo = 1) {
        return addSession(sessions, package, QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                          name, email, basePaid, skipped);
    }
    // One file row per name; their upload state is whatever recordFile stores until setStatus
    // changes it.
    void addFiles(const QString &id, const QStringList &names) {
        for (const QString &name : names)
            SessionRows::recordFile(sessions, id, name);
    }
    // Marks the first `count` files of session `id`, in id order, with `status`, three attempts
    // and `error`. The first arg call fills %1 to %3 and the second fills the remaining %4, so
    // count 2 gives LIMIT 2 and only the first two files change; the default 1000 reaches every
    // file of a test session.
    void setStatus(const QString &id, const QString &status, int count = 1000,
                   const QString &error = QStringLiteral("Drive said no")) {
        db.exec(QStringLiteral("UPDATE session_files SET upload_status = '%1', upload_attempts = "
                               "3, last_error = '%2' WHERE id IN (SELECT id FROM session_files "
                               "WHERE session_id = '%3' ORDER BY id LIMIT %4)")
                    .arg(status, error, id)
                    .arg(count));
    }

    // Anywhere in the window, popups included.
    [[nodiscard]] QQuickItem *find(const QString &name) const { return scene.findInWindow(name); }
    [[nodiscard]] QQuickItem *find(const char *name) const { return find(QLatin1String(name)); }
    // Builds the object name a per-row item carries: the prefix followed by the session id.
    [[nodiscard]] static QString named(const char *prefix, const QString &id) {
        return QLatin1String(prefix) + id;
    }

    [[nodiscard]] bool shown(const QString &name) const { return scene.isShownInWindow(name); }
    [[nodiscard]] bool shown(const char *name) const { return shown(QLatin1String(name)); }

    // Gives an empty string when no item has that name, so a comparison fails cleanly instead of
    // dereferencing null.
    [[nodiscard]] QString text(const QString &name) const {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    [[nodiscard]] QString text(const char *name) const { return text(QLatin1String(name)); }
    // The text of `name` inside the item `within`.
    [[nodiscard]] QString textIn(const QString &within, const char *name,
                                 const char *property = "text") const {
        // Searches only below the item found for `within`, which tells apart items that share a
        // name across file rows; `property` picks which property to read, such as "title" for a
        // badge.
        QQuickItem *item = findVisual(find(within), QLatin1String(name));
        return item ? item->property(property).toString() : QString();
    }

    // QVERIFY2 returns from click early when the item is missing, so no click is sent to a null
    // item.
    void click(const QString &name) {
        QQuickItem *item = find(name);
        QVERIFY2(item, qPrintable(name));
        // A frame first: positioners place their items when the window is polished.
        scene.grab();
        // The item's centre mapped into scene coordinates: a 100×40 item placed at (10, 20) is
        // clicked at (60, 40).
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centre.toPoint());
    }
    void click(const char *name) { click(QLatin1String(name)); }

    // Waits until the model reports its first load finished, then pauses so the QML bindings catch
    // up before checks.
    void loaded() {
        QTRY_VERIFY(model.isLoaded());
        settle();
    }
    // Opens the sheet the way a user would, by clicking the row, and returns only after the detail
    // object exists, has read its files and the sheet title is on screen.
    void openSheet(const QString &id) {
        click(named(Names::sessionRowPrefix, id));
        QTRY_VERIFY(model.detail());
        QTRY_VERIFY(model.detail()->isLoaded());
        QTRY_VERIFY(shown(Kit::sheetTitle));
        settle();
    }
    // A fixed 100 ms wait with event processing, used where a check expects nothing further to
    // happen.
    static void settle() { QTest::qWait(100); }

    // Members are built in declaration order: the repository needs db's pool, the package needs
    // db, and the model needs the repository, clock and opener. The scene comes last, so it is
    // destroyed first, before the model it shows.
    TestDatabase db;
    SessionRepository sessions{db.pool()};
    SessionConfigSnapshot package = SessionRows::addPackage(db, QStringLiteral("Hemat"));
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeLinkOpener links;
    // No upload service; the third argument is the clock that times the search pause.
    AdminSessionsViewModel model{&sessions, nullptr, clock, &links};
    int reads = 0;
    bool gated = false;
    // One promise per held read, in the order the reads were requested.
    std::deque<QPromise<void>> gates;
    QuickScene scene;
};

// Whether anything connected to the server within `wait`.
bool anyConnection(QTcpServer &server, int wait = 300) {
    // Waits `wait` ms so the view has had time to fetch anything, then looks for a pending
    // connection, allowing 50 ms more.
    QTest::qWait(wait);
    return server.hasPendingConnections() || server.waitForNewConnection(50);
}

} // namespace

// The Sessions page and its detail sheet on screen: names and messages as plain text, rows
// opening the sheet, the filter menus, paging, retry, the read failure and the QR fallback of
// the Drive link.
class TestAdminSessionsView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Pins the default locale before any slot runs so formatted texts compare the same on every
    // machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // A new guard for each slot; cleanup hands its pointer to finish.
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

    void beforeTheFirstLoadTheListSaysLoading() {
        SessionsScreen s;
        // Gated so the first read stays held and the page stays in its state before the first load
        // while it is checked.
        s.gated = true;
        s.add(QStringLiteral("Ayu"));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        // The one read has been requested but not answered.
        QTRY_COMPARE(s.reads, 1);
        s.settle();
        QVERIFY(s.shown(Names::sessionsEmptyState));
        QCOMPARE(s.text(Names::sessionsEmptyTitle), QStringLiteral("Loading\u2026"));
        QCOMPARE(s.text(Names::sessionsEmptyMessage),
                 "Sessions appear here after the first customer pays.");
        QCOMPARE(s.find(Names::sessionsEmptySymbol)->property("name").toString(), "tray");
        QCOMPARE(s.text(Names::sessionsRangeText), "0 sessions");
        QCOMPARE(s.text(Names::sessionsPageText), "Page 1 of 1");
        for (const char *button : {Names::previousPageButton, Names::nextPageButton}) {
            QVERIFY(!s.find(button)->isEnabled());
            // Disabled pager buttons are drawn at 0.4 opacity.
            QCOMPARE(s.find(button)->opacity(), 0.4);
        }
        s.scene.grab(QStringLiteral("admin-sessions-loading.png"));
        // Releases the held read; loaded() then waits for the model to apply it.
        s.gates.front().finish();
        s.loaded();
        QVERIFY(!s.shown(Names::sessionsEmptyState));
        QVERIFY(s.shown(Names::sessionsTable));
    }

    // Text that looks like HTML reaches the screen as typed: nothing is fetched or styled.
    void htmlLookingTextShowsLiterally() {
        // A local server on a free port; each img tag below points at it, so any fetch of an image
        // would show up as a connection.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const QString img =
            QStringLiteral("<img src=\"http://127.0.0.1:%1/x\">").arg(server.serverPort());
        const QString name = QStringLiteral("<b>Ayu</b>") + img;
        const QString email = QStringLiteral("<i>ayu@example.com</i>") + img;
        const QString error = QStringLiteral("<font color=red>boom</font>") + img;
        SessionsScreen s;
        // Both name and email carry markup followed by the img tag.
        const QString id = s.add(name, email);
        // Updates every session, and only this one exists.
        s.db.exec(QStringLiteral("UPDATE sessions SET session_config_label = '<u>Hemat</u>%1', "
                                 "frame_name = '<s>Pelangi</s>%1'")
                      .arg(img));
        s.addFiles(id, {QStringLiteral("<b>photo</b>.jpg")});
        // Count 1 fails the single file, carrying the markup error text.
        s.setStatus(id, QStringLiteral("failed"), 1, error);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();

        // Each pair is an object name and the exact text it should show.
        const QList<std::pair<QString, QString>> tableTexts{
            {s.named(Names::sessionNamePrefix, id), name},
            {s.named(Names::sessionEmailPrefix, id), email},
            {s.named(Names::sessionPackagePrefix, id), QStringLiteral("<u>Hemat</u>") + img},
        };
        for (const auto &[item, expected] : tableTexts) {
            QCOMPARE(s.text(item), expected);
            // Qt::PlainText means the markup is shown as characters, not rendered.
            QCOMPARE(s.find(item)->property("textFormat").toInt(), int(Qt::PlainText));
        }
        QCOMPARE(
            s.find(s.named(Names::sessionDetailsButtonPrefix, id))->property("label").toString(),
            QStringLiteral("Details for ") + name);
        s.scene.grab(QStringLiteral("admin-sessions-html-name.png"));
        // No connection means none of the img tags in the table was fetched.
        QVERIFY(!anyConnection(server));

        s.openSheet(id);
        QCOMPARE(s.text(Kit::sheetTitle), name);
        QCOMPARE(s.text(Kit::sheetSubtitle), email);
        for (const char *item : {Kit::sheetTitle, Kit::sheetSubtitle})
            QCOMPARE(s.find(item)->property("textFormat").toInt(), int(Qt::PlainText));
        // The info line named infoValue2 shows the frame name.
        QCOMPARE(s.text(QStringLiteral("infoValue2")), QStringLiteral("<s>Pelangi</s>") + img);
        QCOMPARE(s.find("infoValue2")->property("textFormat").toInt(), int(Qt::PlainText));
        const QString fileRow = ObjectNames::numbered(Names::sessionFilePrefix, 0);
        QCOMPARE(s.textIn(fileRow, Names::fileName), "<b>photo</b>.jpg");
        // The sheet appends the attempt count to the error; setStatus stored 3 attempts.
        QCOMPARE(s.textIn(fileRow, Names::fileError), error + " (attempt 3)");
        QQuickItem *errorLine = s.find(Names::fileError);
        QCOMPARE(errorLine->property("textFormat").toInt(), int(Qt::PlainText));
        // The error line is read-only but selectable with the mouse, so its text can be copied.
        QVERIFY(errorLine->property("readOnly").toBool());
        QVERIFY(errorLine->property("selectByMouse").toBool());
        s.scene.grab(QStringLiteral("admin-sessions-html-sheet.png"));
        QVERIFY(!anyConnection(server));
    }

    // Two ways into the same sheet: the customer cell and the details button.
    void eachRowOpensTheSheet_data() {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("customer cell") << QString::fromLatin1(Names::sessionRowPrefix);
        QTest::newRow("details button") << QString::fromLatin1(Names::sessionDetailsButtonPrefix);
    }

    void eachRowOpensTheSheet() {
        QFETCH(QString, prefix);
        SessionsScreen s;
        // Bima is two minutes old and Citra one, so two rows exist and the click has to pick
        // Citra's row by id.
        s.add(QStringLiteral("Bima"), QStringLiteral("bima@example.com"), 35000, false, 2);
        const QString id = s.add(QStringLiteral("Citra"), QStringLiteral("citra@example.com"));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        s.click(prefix + id);
        QTRY_VERIFY(s.shown(Kit::sheetTitle));
        // The sheet belongs to the clicked session, not merely the first row.
        QCOMPARE(s.model.detail()->sessionId(), id);
        QCOMPARE(s.text(Kit::sheetTitle), "Citra");
        QCOMPARE(s.text(Kit::sheetSubtitle), "citra@example.com");
        // Polled because the files are read after the sheet opens.
        QTRY_COMPARE(s.text(Names::sessionFilesLine), "No files saved for this session.");
        QCOMPARE(s.text(Kit::sheetPrimaryButton), "Done");
        QCOMPARE(s.find(Names::sessionStateBadge)->property("title").toString(), "No files");
        // Closing the sheet reloads the list exactly once; the pause after it shows no second read
        // follows.
        const int before = s.reads;
        s.click(Kit::sheetCancelButton);
        QTRY_COMPARE(s.model.detail(), nullptr);
        QTRY_VERIFY(!s.shown(Kit::sheetTitle));
        QTRY_COMPARE(s.reads, before + 1);
        s.settle();
        QCOMPARE(s.reads, before + 1);
    }

    // One row per upload state, each with its badge; the Upload menu narrows the list.
    void badgesAndTheUploadMenu() {
        SessionsScreen s;
        // One session per row; `tone` is the colour the badge should use.
        struct Row {
            QString name;
            QString status; // of all its files; empty: no files
            QString badge;
            KilapoTone tone;
        };
        const QList<Row> rows{
            {QStringLiteral("Dewi"), QStringLiteral("failed"), QStringLiteral("Failed"),
             KilapoTone::Error},
            {QStringLiteral("Eka"), QStringLiteral("uploading"), QStringLiteral("Uploading"),
             KilapoTone::Info},
            {QStringLiteral("Fajar"), QStringLiteral("pending"), QStringLiteral("Waiting"),
             KilapoTone::Warning},
            {QStringLiteral("Gita"), QStringLiteral("uploaded"), QStringLiteral("Uploaded"),
             KilapoTone::Success},
            {QStringLiteral("Hadi"), QString(), QStringLiteral("No files"), KilapoTone::Neutral},
        };
        QStringList ids;
        // Counts down from 10, so Dewi is the oldest at ten minutes and Hadi the newest at six.
        int minutes = 10;
        for (const Row &row : rows) {
            // Hadi is added as skipped with nothing paid, which the amount column shows as
            // "Skipped".
            const QString id = s.add(row.name, row.name.toLower() + "@example.com",
                                     row.name == "Hadi" ? 0 : 35000, row.name == "Hadi", minutes--);
            ids.append(id);
            if (row.status.isEmpty())
                continue;
            // Two files each, and setStatus with its default count gives both the row's status.
            s.addFiles(id, {QStringLiteral("photo-1.jpg"), QStringLiteral("photo-2.jpg")});
            s.setStatus(id, row.status);
        }
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        for (int i = 0; i < rows.size(); ++i) {
            QQuickItem *badge = s.find(s.named(Names::sessionUploadPrefix, ids[i]));
            QVERIFY(badge);
            QCOMPARE(badge->property("title").toString(), rows[i].badge);
            QCOMPARE(badge->property("tone").toInt(), int(rows[i].tone));
        }
        // ids[4] is Hadi (skipped); ids[0] is Dewi, who paid 35000.
        QCOMPARE(s.text(s.named(Names::sessionAmountPrefix, ids[4])), "Skipped");
        QCOMPARE(s.text(s.named(Names::sessionAmountPrefix, ids[0])), "Rp 35.000");
        s.scene.grab(QStringLiteral("admin-sessions-badges.png"));

        s.click(Names::uploadFilterBox);
        // Option 0 being shown means the menu popup is open.
        QTRY_VERIFY(s.shown(ObjectNames::numbered(Names::uploadFilterOptionPrefix, 0)));
        s.settle();
        s.scene.grab(QStringLiteral("admin-sessions-upload-menu.png"));
        // The menu's order: index 1 is Failed and index 4 is Uploaded.
        const QStringList labels{"Any status", "Failed",   "Uploading",
                                 "Waiting",    "Uploaded", "No files"};
        for (int i = 0; i < labels.size(); ++i) {
            QQuickItem *option = s.find(ObjectNames::numbered(Names::uploadFilterOptionPrefix, i));
            QCOMPARE(option->property("isCurrent").toBool(), i == 0);
        }
        const int before = s.reads;
        // Option 1 chooses Failed; the read that follows is counted below.
        s.click(ObjectNames::numbered(Names::uploadFilterOptionPrefix, 1));
        QTRY_COMPARE(s.model.uploadFilter(), AdminSessionsViewModel::UploadFilter::Failed);
        QTRY_COMPARE(s.reads, before + 1);
        // Only Dewi's row has failed files.
        QTRY_COMPARE(s.model.items().size(), 1u);
        s.settle();
        // The menu box shows the chosen label through its inner menuValue item.
        QCOMPARE(s.textIn(QStringLiteral("uploadFilterBox"), "menuValue"), "Failed");
        QVERIFY(s.shown(Names::sessionsResetButton));
        QVERIFY(s.shown(s.named(Names::sessionRowPrefix, ids[0])));
        // Filtered-out rows are not just hidden: no item with that name exists.
        QVERIFY(!s.find(s.named(Names::sessionRowPrefix, ids[1])));

        // Choosing the current choice again loads nothing.
        s.click(Names::uploadFilterBox);
        QTRY_VERIFY(s.shown(ObjectNames::numbered(Names::uploadFilterOptionPrefix, 1)));
        s.click(ObjectNames::numbered(Names::uploadFilterOptionPrefix, 1));
        s.settle();
        QCOMPARE(s.reads, before + 1);

        // Reset restores all five rows and the Any status choice.
        s.click(Names::sessionsResetButton);
        QTRY_COMPARE(s.model.items().size(), 5u);
        QCOMPARE(s.model.uploadFilter(), AdminSessionsViewModel::UploadFilter::AnyStatus);
    }

    void aFilterWithoutMatchesSaysSo() {
        SessionsScreen s;
        s.add(QStringLiteral("Ayu"));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        s.click(Names::uploadFilterBox);
        // Option 4 is Uploaded; Ayu has no files, so nothing matches.
        QTRY_VERIFY(s.shown(ObjectNames::numbered(Names::uploadFilterOptionPrefix, 4)));
        s.click(ObjectNames::numbered(Names::uploadFilterOptionPrefix, 4));
        // Polled because the filtered read completes asynchronously.
        QTRY_COMPARE(s.text(Names::sessionsEmptyTitle), "No sessions match");
        s.settle();
        QVERIFY(s.shown(Names::sessionsEmptyState));
        QCOMPARE(s.text(Names::sessionsEmptyMessage),
                 "Try another name, email or amount, or reset the filters.");
        QCOMPARE(s.find(Names::sessionsEmptySymbol)->property("name").toString(),
                 "magnifyingglass");
        s.scene.grab(QStringLiteral("admin-sessions-no-match.png"));
    }

    // Typing searches after the pause, without the keyboard's suggestions.
    void theSearchFieldSearchesAfterThePause() {
        SessionsScreen s;
        s.add(QStringLiteral("Ayu"), QStringLiteral("ayu@example.com"), 35000, false, 2);
        s.add(QStringLiteral("Bima"), QStringLiteral("bima@example.com"));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        // The search field exposes its inner text input through the `input` property.
        QQuickItem *field = s.find(Names::sessionSearchField);
        auto *input = field->property("input").value<QQuickItem *>();
        QVERIFY(input);
        // The hints are a bit set, so the no-predictive-text bit is tested alone.
        QVERIFY(input->property("inputMethodHints").toInt() & Qt::ImhNoPredictiveText);
        const int before = s.reads;
        s.click(Names::sessionSearchField);
        // Focus is forced so the typed keys reach the input.
        input->forceActiveFocus();
        s.scene.type(QStringLiteral("bim"));
        // The model takes the text at once; only its read waits for the pause.
        QTRY_COMPARE(s.model.searchText(), "bim");
        s.settle();
        // No read yet: the pause runs on the virtual clock, which real waiting does not move.
        QCOMPARE(s.reads, before);
        // Moving the virtual clock by 300 ms ends the pause and starts the search read.
        s.clock->advance(300ms);
        QTRY_COMPARE(s.reads, before + 1);
        QTRY_COMPARE(s.model.items().size(), 1u);
        // "bim" matches only Bima.
        QCOMPARE(s.model.items().front().record.name, "Bima");
        s.click(Names::sessionsResetButton);
        // Reset also empties the field's text, and the list returns to both sessions.
        QTRY_COMPARE(field->property("text").toString(), QString());
        QTRY_COMPARE(s.model.items().size(), 2u);
    }

    void pagingMovesThroughTheList() {
        SessionsScreen s;
        // Guest 01 to Guest 25, 99 down to 75 minutes old, so Guest 25 is the newest.
        for (int i = 1; i <= 25; ++i)
            s.add(QStringLiteral("Guest %1").arg(i, 2, 10, QLatin1Char('0')),
                  QStringLiteral("guest@example.com"), 35000, false, 100 - i);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        // At ten rows a page, 25 sessions make three pages, the first holding rows 1–10.
        QCOMPARE(s.text(Names::sessionsRangeText), "1–10 of 25");
        QCOMPARE(s.text(Names::sessionsPageText), "Page 1 of 3");
        QVERIFY(!s.find(Names::previousPageButton)->isEnabled());
        s.click(Names::nextPageButton);
        QTRY_COMPARE(s.text(Names::sessionsPageText), "Page 2 of 3");
        s.click(Names::nextPageButton);
        // The third page holds the last five rows, 21–25.
        QTRY_COMPARE(s.text(Names::sessionsRangeText), "21–25 of 25");
        s.settle();
        QVERIFY(!s.find(Names::nextPageButton)->isEnabled());
        QCOMPARE(s.find(Names::nextPageButton)->opacity(), 0.4);
        QVERIFY(s.find(Names::previousPageButton)->isEnabled());
        s.scene.grab(QStringLiteral("admin-sessions-last-page.png"));
        s.click(Names::pageSizeMenuBox);
        QTRY_VERIFY(s.shown(ObjectNames::numbered(Names::pageSizeOptionPrefix, 1)));
        // Option 1 is the 50-row size checked below, so all 25 rows fit on one page.
        s.click(ObjectNames::numbered(Names::pageSizeOptionPrefix, 1));
        QTRY_COMPARE(s.text(Names::sessionsPageText), "Page 1 of 1");
        QCOMPARE(s.model.pageSize(), 50);
        QTRY_COMPARE(s.model.items().size(), 25u);
    }

    // Two of three files failed: the sheet offers their retry; afterwards they wait again,
    // the header keeps the row's state and the page behind shows the new one.
    void retryFromTheSheet() {
        SessionsScreen s;
        const QString id = s.add(QStringLiteral("Ayu"), QStringLiteral("ayu@example.com"));
        // Three files: setStatus with count 2 fails the first two and leaves the third as
        // recorded.
        s.addFiles(id, {QStringLiteral("photo-1.jpg"), QStringLiteral("photo-2.jpg"),
                        QStringLiteral("live-photo.MP4")});
        s.setStatus(id, QStringLiteral("failed"), 2);
        // 2,400,000 bytes is shown as "2.4 MB" below: 2,400,000 / 1,000,000 = 2.4.
        s.db.exec(QStringLiteral("UPDATE session_files SET file_size_bytes = 2400000"));
        // A folder id gives the sheet its Drive link; both updates hit every session, and only
        // this one exists.
        s.db.exec(QStringLiteral("UPDATE sessions SET drive_folder_id = 'folder-1', rating = 4"));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        s.openSheet(id);
        // The primary button counts the failed files: two.
        QTRY_COMPARE(s.text(Kit::sheetPrimaryButton), "Retry 2 failed");
        QCOMPARE(s.find(Names::sessionStateBadge)->property("title").toString(), "Failed");
        const QString third = ObjectNames::numbered(Names::sessionFilePrefix, 2);
        QCOMPARE(s.textIn(third, Names::fileName), "live-photo.MP4");
        QCOMPARE(s.textIn(third, Names::fileSymbol, "name"), "photo");
        // The third file kept its recorded status, which the sheet shows as Waiting.
        QCOMPARE(s.textIn(third, Names::fileStatus, "title"), "Waiting");
        const QString first = ObjectNames::numbered(Names::sessionFilePrefix, 0);
        QCOMPARE(s.textIn(first, Names::fileStatus, "title"), "Failed");
        QCOMPARE(s.textIn(first, Names::fileError), "Drive said no (attempt 3)");
        QCOMPARE(s.textIn(first, Names::fileSize), "2.4 MB");
        QVERIFY(s.shown(s.named(Names::driveFolderLinkPrefix, id)));
        QVERIFY(!s.shown(Names::sessionFilesLine));
        QVERIFY(!s.shown(Kit::sheetError));
        s.scene.grab(QStringLiteral("admin-sessions-sheet-retry.png"));
        const int before = s.reads;
        // The retry resets the files and then reloads the list once.
        s.click(Kit::sheetPrimaryButton);
        QTRY_COMPARE(s.text(Kit::sheetPrimaryButton), "Done");
        QTRY_VERIFY(!s.model.detail()->isRetrying());
        QCOMPARE(s.reads, before + 1);
        // All three files are pending afterwards, the third included.
        QCOMPARE(s.db.scalar(QStringLiteral("SELECT count(*) FROM session_files WHERE "
                                            "upload_status = 'pending'")),
                 3);
        for (int i = 0; i < 3; ++i) {
            const QString row = ObjectNames::numbered(Names::sessionFilePrefix, i);
            QCOMPARE(s.textIn(row, Names::fileStatus, "title"), "Waiting");
            QCOMPARE(s.textIn(row, Names::fileError), QString());
        }
        QCOMPARE(s.find(Names::sessionStateBadge)->property("title").toString(), "Failed");
        // The list has already been reloaded with the new state while the sheet stays open.
        QCOMPARE(s.model.items().front().uploadState, SessionUploadState::pending);
        // The button now reads "Done" and closes the sheet.
        s.click(Kit::sheetPrimaryButton);
        QTRY_COMPARE(s.model.detail(), nullptr);
        // The row's badge behind the sheet shows the state from the reload.
        QTRY_COMPARE(s.find(s.named(Names::sessionUploadPrefix, id))->property("title").toString(),
                     "Waiting");
    }

    // A file row the repository cannot read: the sheet's error line, no claim of no files.
    void anUnreadableFileShowsTheErrorLine() {
        SessionsScreen s;
        const QString id = s.add(QStringLiteral("Ayu"), QStringLiteral("ayu@example.com"));
        s.addFiles(id, {QStringLiteral("photo-1.jpg")});
        // An unparseable created_at makes the repository's read of this file fail.
        s.db.exec(QStringLiteral("UPDATE session_files SET created_at = 'not a date'"));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        s.openSheet(id);
        QTRY_VERIFY(s.shown(Kit::sheetError));
        QCOMPARE(s.find(Kit::sheetError)->property("text").toString(),
                 "Couldn't read this session's files. Try again.");
        // The error line is not accompanied by a "No files" claim.
        QVERIFY(!s.shown(Names::sessionFilesLine));
        QCOMPARE(s.text(Kit::sheetPrimaryButton), "Done");
        s.scene.grab(QStringLiteral("admin-sessions-sheet-read-failure.png"));
    }

    // The folder's address goes to the browser, escaped; where none takes it, a QR code.
    void theDriveLinkOpensOrShowsItsCode_data() {
        // Sets whether the fake opener reports that a browser took the link.
        QTest::addColumn<bool>("browserOpens");
        QTest::newRow("browser") << true;
        QTest::newRow("no browser") << false;
    }

    void theDriveLinkOpensOrShowsItsCode() {
        QFETCH(bool, browserOpens);
        SessionsScreen s;
        s.links.opens = browserOpens;
        const QString id = s.add(QStringLiteral("Ayu"), QStringLiteral("ayu@example.com"));
        // Slash, question mark and hash would change the URL's structure if they were not escaped.
        s.db.exec(QStringLiteral("UPDATE sessions SET drive_folder_id = 'a/b?c#d'"));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        s.openSheet(id);
        s.click(s.named(Names::driveFolderLinkPrefix, id));
        // Exactly one attempt to open, whether or not a browser takes it.
        QTRY_COMPARE(s.links.opened.size(), 1u);
        // Each reserved character is percent-encoded: "/" becomes %2F, "?" becomes %3F and "#"
        // becomes %23.
        QCOMPARE(s.links.opened.front().toString(QUrl::FullyEncoded),
                 "https://drive.google.com/drive/folders/a%2Fb%3Fc%23d");
        // When the opener reports success, no QR popup appears.
        if (browserOpens) {
            s.settle();
            QVERIFY(!s.shown(Names::driveLinkQrCode));
            return;
        }
        QTRY_VERIFY(s.shown(Names::driveLinkQrCode));
        s.settle();
        // hasImage being true means a code image was produced for the address.
        QVERIFY(s.find(Names::driveLinkQrCode)->property("hasImage").toBool());
        QCOMPARE(s.text(Names::driveLinkAddress),
                 "https://drive.google.com/drive/folders/a%2Fb%3Fc%23d");
        s.scene.grab(QStringLiteral("admin-sessions-drive-qr.png"));
        // Closing the popup leaves the sheet itself open.
        s.click(Names::driveLinkCloseButton);
        QTRY_VERIFY(!s.model.detail()->showsLinkFallback());
        QTRY_VERIFY(!s.shown(Names::driveLinkQrCode));
        QVERIFY(s.shown(Kit::sheetTitle));
    }

private:
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

// A GUI test main, since the view is actually drawn in a window.
QTEST_MAIN(TestAdminSessionsView)
#include "tst_AdminSessionsView.moc"
