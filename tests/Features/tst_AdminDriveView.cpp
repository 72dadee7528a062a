/*
 * Runs the admin Google Drive page in a real QML scene over DriveUploadRig's temporary database,
 * keychain, local Google sign-in and fake Drive server. It checks what the connection card, upload
 * queue, uploaded-file table and pager show, and what clicking them does. DriveScreen builds the
 * view model over the rig's parts, or over a sign-in service without a client id. It replaces the
 * model's queue read with one that counts calls and can be held on a promise, then loads the page
 * with the model as its `model` property. Tests seed rows through the rig and raw SQL, open the
 * scene, wait for loaded(), then find items by object name and click their centres.
 */
#include "DesignSystem/Foundations/KilapoColor.h"
#include "Features/AdminDrive/AdminDriveViewModel.h"
#include "Platform/FakeLinkOpener.h"
#include "Platform/FakeWebAuthenticationSession.h"
#include "support/DriveUploadRig.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/SecretServicePrecondition.h"
#include "support/SessionRows.h"

#include <QCoro/QCoroFuture>
#include <QHostAddress>
#include <QLocale>
#include <QPromise>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

#include <deque>
#include <memory>

namespace {
namespace Names = ObjectNames::AdminDrive;
namespace Kit = ObjectNames::AdminShell;

// The smallest document that shows the page. The view model reaches it through the "model"
// property that open() passes in.
const QByteArray driveQml = R"QML(
import QtQuick
import Kilapo.Features.AdminDrive
AdminDriveView {}
)QML";

// Waits on `gate` before starting the real queue read, so a held read leaves the database
// untouched and the page stays in its not-yet-loaded state.
QCoro::Task<DbResult<std::vector<UploadQueueEntry>>> gatedQueue(QFuture<void> gate,
                                                                const SessionRepository *sessions) {
    co_await gate;
    auto reading = sessions->uploadQueue();
    DbResult<std::vector<UploadQueueEntry>> queue = co_await std::move(reading);
    co_return queue;
}

// The Drive page over the upload rig's real parts: a temporary database, the sign-in against
// the local Google, Drive links through a fake browser. `clientId` false builds the page over
// a sign-in without a Google client.
struct DriveScreen {
    // By default the browser is the rig's local Google one. With clientId false, a separate auth
    // service is built over the same keychain and endpoints, with an empty client id, and given to
    // the model instead of rig.auth. `unconfigured` and `web` are declared before `model`, so both
    // exist when the model is made here.
    explicit DriveScreen(bool clientId = true, FakeWebAuthenticationSession::Responder browser = {})
        : web(browser ? std::move(browser) : rig.google.browser()) {
        if (!clientId)
            unconfigured = std::make_unique<GoogleDriveAuthService>(
                rig.keychain, std::optional<QString>(), rig.google.endpoints());
        model = std::make_unique<AdminDriveViewModel>(&rig.sessions, rig.service.get(),
                                                      unconfigured ? unconfigured.get() : &rig.auth,
                                                      &web, &links);
        // Every queue read counts in `reads`. When `gated`, each read gets a new started promise
        // and waits on its future. A deque keeps earlier promises at stable addresses as later
        // ones are added.
        model->setQueueCall([this] {
            ++reads;
            if (!gated)
                return rig.sessions.uploadQueue();
            gates.emplace_back();
            gates.back().start();
            return gatedQueue(gates.back().future(), &rig.sessions);
        });
    }

    // Returns whether the scene loaded. Callers print scene.errorString() when it did not.
    bool open() { return scene.load(driveQml, {{"model", QVariant::fromValue(model.get())}}); }

    // Signs in as an earlier run left it, with this e-mail.
    void connectAs(const QString &email) {
        const GoogleDriveAccount account{
            email, DriveUploadRig::accessToken, QStringLiteral("refresh-1"),
            QDateTime::currentDateTimeUtc().addSecs(3600), std::nullopt};
        QVERIFY(await(rig.keychain->write(account, KeychainStore::Key::googleDrive)));
        await(rig.auth.load());
        QVERIFY(rig.auth.isConnected());
    }

    // A session with `count` recorded files, the first `failed` of them failed.
    QString addWaiting(const QString &name, int count, int failed,
                       const QString &error = QStringLiteral("Drive said no")) {
        const QString id = rig.addSession(name, QDateTime::currentDateTimeUtc().addSecs(-60));
        for (int i = 1; i <= count; ++i)
            SessionRows::recordFile(rig.sessions, id, QStringLiteral("photo-%1.jpg").arg(i));
        // Single quotes in the error are doubled so the text stays one SQL string literal.
        if (failed > 0)
            rig.database.exec(
                QStringLiteral("UPDATE session_files SET upload_status = 'failed', "
                               "upload_attempts = 3, last_error = '%1' WHERE id IN (SELECT id "
                               "FROM session_files WHERE session_id = '%2' ORDER BY id LIMIT %3)")
                    .arg(QString(error).replace(QLatin1Char('\''), QStringLiteral("''")), id)
                    .arg(failed));
        return id;
    }

    // An uploaded file of a new session; answers the file's row id.
    qint64 addUploaded(const QString &sessionName, const QString &fileName,
                       const std::optional<QString> &link, const QDateTime &at,
                       qint64 size = 2'400'000) {
        const QString id = rig.addSession(sessionName, at.addSecs(-60));
        const qint64 file = SessionRows::recordFile(rig.sessions, id, fileName);
        rig.database.exec(QStringLiteral("UPDATE session_files SET file_size_bytes = %1 WHERE "
                                         "id = %2")
                              .arg(size)
                              .arg(file));
        if (!await(rig.sessions.markUploading(file)) ||
            !await(rig.sessions.markUploaded(file, link, at)))
            qFatal("cannot mark the file uploaded");
        return file;
    }
    // Files get times a minute apart, starting about 100000 s ago, and two-digit numbers. photo-01
    // is therefore the oldest; with 21 files it is the one left alone on the second page.
    void addUploadedFiles(int count) {
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-100000);
        for (int i = 1; i <= count; ++i)
            addUploaded(QStringLiteral("Guest %1").arg(i),
                        QStringLiteral("photo-%1.jpg").arg(i, 2, 10, QLatin1Char('0')),
                        QStringLiteral("https://drive.google.com/file/d/f%1/view").arg(i),
                        start.addSecs(60 * i));
    }

    // Items are looked up by object name anywhere in the window.
    [[nodiscard]] QQuickItem *find(const QString &name) const { return scene.findInWindow(name); }
    [[nodiscard]] QQuickItem *find(const char *name) const { return find(QLatin1String(name)); }
    [[nodiscard]] static QString named(const char *prefix, const QString &id) {
        return QLatin1String(prefix) + id;
    }
    [[nodiscard]] static QString named(const char *prefix, qint64 id) {
        return named(prefix, QString::number(id));
    }
    // True only when the item and every ancestor up to the window's content item are visible. An
    // item whose parent chain ends before reaching the content item counts as not shown.
    [[nodiscard]] bool shown(const QString &name) const {
        QQuickItem *item = find(name);
        if (!item)
            return false;
        for (; item; item = item->parentItem()) {
            if (!item->isVisible())
                return false;
            if (item == scene.window()->contentItem())
                return true;
        }
        return false;
    }
    [[nodiscard]] bool shown(const char *name) const { return shown(QLatin1String(name)); }
    // A missing item gives an empty string, so the comparison fails instead of crashing.
    [[nodiscard]] QString text(const QString &name) const {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    [[nodiscard]] QString text(const char *name) const { return text(QLatin1String(name)); }
    [[nodiscard]] bool enabled(const char *name) const { return find(name)->isEnabled(); }

    // Scrolls the page so that the item sits in the window's upper part.
    void scrollTo(QQuickItem *item) {
        QQuickItem *scroller = find(Kit::adminPageScroller);
        if (!scroller || !item)
            return;
        const auto *content = scroller->property("contentItem").value<QQuickItem *>();
        const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal most =
            std::max<qreal>(0, scroller->property("contentHeight").toReal() - scroller->height());
        scroller->setProperty("contentY", std::clamp<qreal>(y - 200, 0, most));
    }

    // grab() renders first so the geometry is current. If the centre lies above or below the
    // window, the page is scrolled and rendered again. The centre is then mapped anew, because
    // scrolling moved the item.
    void click(const QString &name) {
        QQuickItem *item = find(name);
        QVERIFY2(item, qPrintable(name));
        scene.grab();
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (at.y() < 0 || at.y() > scene.window()->height()) {
            scrollTo(item);
            scene.grab();
        }
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centre.toPoint());
    }
    void click(const char *name) { click(QLatin1String(name)); }

    // Waits for the model's first load, then lets bindings and rendering catch up.
    void loaded() {
        QTRY_VERIFY(model->isLoaded());
        settle();
    }
    static void settle() { QTest::qWait(100); }

    // rig is declared first because the initializer of `web` uses rig.google. scene is declared
    // last, so it is destroyed first, while the model it shows still exists.
    DriveUploadRig rig;
    std::unique_ptr<GoogleDriveAuthService> unconfigured;
    FakeWebAuthenticationSession web;
    FakeLinkOpener links;
    std::unique_ptr<AdminDriveViewModel> model;
    int reads = 0;
    // Set before open() to hold each queue read until its promise in `gates` finishes.
    bool gated = false;
    std::deque<QPromise<void>> gates;
    QuickScene scene;
};

// Whether anything connected to the server within `wait`.
bool anyConnection(QTcpServer &server, int wait = 300) {
    QTest::qWait(wait);
    return server.hasPendingConnections() || server.waitForNewConnection(50);
}

} // namespace

// The Google Drive page on screen: the connection card in each state, the upload queue with
// its retry, the uploaded files with their links and pager, and texts from outside shown as
// typed.
class TestAdminDriveView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An English (US) default locale fixes the formats of texts such as sizes and page numbers
    // that the tests compare.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // A fresh guard is made before each test and handed to finish() after it.
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

    // With the first queue read held, both tables say "Loading…", the total is 0 and the pager is
    // hidden. Finishing the gate lets the read run, and the tables fill in.
    void beforeTheFirstLoadBothTablesSayLoading() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveScreen s;
        s.gated = true;
        s.addWaiting(QStringLiteral("Ayu"), 1, 0);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_COMPARE(s.reads, 1);
        s.settle();
        QCOMPARE(s.text(Names::driveQueueEmpty), QStringLiteral("Loading\u2026"));
        QCOMPARE(s.text(Names::driveUploadedEmpty), QStringLiteral("Loading\u2026"));
        QCOMPARE(s.text(Names::driveUploadedTotal), "0 total");
        QVERIFY(!s.shown(Names::drivePager));
        // front() is the gate of the one read started so far. finish() completes its future.
        s.gates.front().finish();
        s.loaded();
        QVERIFY(s.shown(Names::driveQueueTable));
        QVERIFY(!s.shown(Names::driveQueueEmpty));
        QCOMPARE(s.text(Names::driveUploadedEmpty), "No files uploaded yet.");
    }

    void notConnected() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveScreen s;
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        // The badge's text is read from its `title` property, not `text`.
        QCOMPARE(s.find(Names::driveStatusBadge)->property("title").toString(), "Not connected");
        QVERIFY(s.shown(Names::driveSignInText));
        QVERIFY(!s.shown(Names::driveAccountEmail));
        QVERIFY(s.shown(Names::driveConnectButton));
        QVERIFY(s.enabled(Names::driveConnectButton));
        QVERIFY(!s.shown(Names::driveConnectUnavailableNote));
        QVERIFY(!s.shown(Names::driveDisconnectButton));
        QVERIFY(!s.shown(Names::driveCancelSignInButton));
        QCOMPARE(s.text(Names::driveQueueEmpty), "Nothing waiting to upload.");
        s.scene.grab(QStringLiteral("admin-drive-not-connected.png"));
    }

    // Without a client id the button is shown but disabled, with a note saying why.
    void withoutAClientConnectIsOff() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveScreen s(false);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        QCOMPARE(s.find(Names::driveStatusBadge)->property("title").toString(), "Not connected");
        QVERIFY(s.shown(Names::driveSignInText));
        QVERIFY(s.shown(Names::driveConnectButton));
        QVERIFY(!s.enabled(Names::driveConnectButton));
        // The disabled button says why, and where to read on.
        QVERIFY(s.shown(Names::driveConnectUnavailableNote));
        QCOMPARE(s.text(Names::driveConnectUnavailableNote),
                 QStringLiteral("This build has no Google client, so Drive can't be connected. "
                                "See \u201cGoogle Drive setup\u201d in the README."));
        // Clicking the disabled button must open no URL and must not start connecting.
        s.click(Names::driveConnectButton);
        s.settle();
        QVERIFY(s.web.openedUrls().isEmpty());
        QVERIFY(!s.model->isConnecting());
        s.scene.grab(QStringLiteral("admin-drive-no-client-id.png"));
    }

    // Connect runs the sign-in in the browser; the card turns to the account and its e-mail.
    void connectShowsTheAccount() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveScreen s;
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        s.click(Names::driveConnectButton);
        QTRY_VERIFY(s.shown(Names::driveDisconnectButton));
        // Exactly one URL was opened: the browser was asked once.
        QCOMPARE(s.web.openedUrls().size(), 1);
        QCOMPARE(s.find(Names::driveStatusBadge)->property("title").toString(), "Connected");
        QCOMPARE(s.text(Names::driveAccountEmail), FakeGoogleOAuth::accountEmail);
        QVERIFY(s.shown(Names::driveFolderNote));
        QVERIFY(!s.shown(Names::driveSignInText));
        QVERIFY(!s.shown(Names::driveConnectButton));
        QVERIFY(!s.shown(Names::driveConnectionError));
    }

    // Left alone this browser would fail; "Cancel" ends the wait without a line.
    void cancelBesideTheWaitingConnect() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveScreen s(true, [](const QUrl &, const QUrl &) {
            return WebAuthenticationSession::Result(tl::unexpected(
                WebAuthenticationSession::Error{WebAuthenticationSession::ErrorCode::timedOut}));
        });
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        s.model->connectAccount();
        QTRY_VERIFY(s.shown(Names::driveCancelSignInButton));
        QVERIFY(s.find(Names::driveConnectButton)->property("loading").toBool());
        s.scene.grab(QStringLiteral("admin-drive-signing-in.png"));
        s.click(Names::driveCancelSignInButton);
        QTRY_VERIFY(!s.shown(Names::driveCancelSignInButton));
        s.settle();
        QVERIFY(!s.find(Names::driveConnectButton)->property("loading").toBool());
        QVERIFY(!s.shown(Names::driveConnectionError));
    }

    // The consent refusal is set in both rows. Without a browser the sign-in fails before that
    // matters, so that row shows the browser's line.
    void signInFailureShowsTheCardsLine_data() {
        QTest::addColumn<bool>("browserMissing");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("render");
        QTest::newRow("consent refused") << false << QStringLiteral("Access wasn't granted.")
                                         << QStringLiteral("admin-drive-sign-in-refused.png");
        QTest::newRow("no browser on the device")
            << true
            << QStringLiteral("This device has no web browser for the Google sign-in. Install "
                              "one with scripts/install-deps, then try again.")
            << QStringLiteral("admin-drive-no-browser.png");
    }

    // The failure appears on the card's connection line, never on the page's error line.
    void signInFailureShowsTheCardsLine() {
        QFETCH(bool, browserMissing);
        QFETCH(QString, line);
        QFETCH(QString, render);
        KILAPO_REQUIRE_SECRET_SERVICE();
        FakeWebAuthenticationSession::Responder noBrowser =
            [](const QUrl &, const QUrl &) -> WebAuthenticationSession::Result {
            return tl::unexpected(WebAuthenticationSession::Error{
                WebAuthenticationSession::ErrorCode::browserUnavailable});
        };
        DriveScreen s(true, browserMissing ? noBrowser : FakeWebAuthenticationSession::Responder());
        s.rig.google.setConsentRefused(true);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        s.click(Names::driveConnectButton);
        QTRY_VERIFY(s.shown(Names::driveConnectionError));
        QCOMPARE(s.text(Names::driveConnectionError), line);
        QVERIFY(!s.shown(Names::driveError));
        s.scene.grab(render);
    }

    // The dialog's "Cancel" keeps the account; its "Disconnect" forgets it.
    void disconnectAsksFirst() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveScreen s;
        s.connectAs(QStringLiteral("booth@example.com"));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        s.click(Names::driveDisconnectButton);
        QTRY_VERIFY(s.shown(Names::driveDisconnectConfirmButton));
        s.settle();
        QCOMPARE(s.text(Kit::alertTitle), "Disconnect Google Drive?");
        QCOMPARE(s.text(Kit::alertMessage),
                 "New sessions stay on this device until you connect again. Files already in "
                 "Drive stay there.");
        QCOMPARE(s.text(Names::driveDisconnectConfirmButton), "Disconnect");
        s.scene.grab(QStringLiteral("admin-drive-disconnect-alert.png"));
        s.click(Names::driveDisconnectCancelButton);
        QTRY_VERIFY(!s.model->confirmsDisconnect());
        s.settle();
        QVERIFY(s.rig.auth.isConnected());
        QVERIFY(s.shown(Names::driveDisconnectButton));
        s.click(Names::driveDisconnectButton);
        QTRY_VERIFY(s.shown(Names::driveDisconnectConfirmButton));
        s.settle();
        s.click(Names::driveDisconnectConfirmButton);
        QTRY_VERIFY(!s.rig.auth.isConnected());
        QTRY_VERIFY(s.shown(Names::driveConnectButton));
        QCOMPARE(s.find(Names::driveStatusBadge)->property("title").toString(), "Not connected");
    }

    // Connected, a failed queue row beside a waiting one, and two pages of uploaded files.
    void connectedWithAQueueAndPages() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveScreen s;
        s.connectAs(QStringLiteral("booth@example.com"));
        const QString failed =
            s.addWaiting(QStringLiteral("Ayu Lestari"), 3, 2, QStringLiteral("Drive answered 503"));
        const QString waiting = s.addWaiting(QStringLiteral("Budi"), 2, 0);
        s.addUploadedFiles(21);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        QCOMPARE(s.find(Names::driveStatusBadge)->property("title").toString(), "Connected");
        QCOMPARE(s.text(Names::driveAccountEmail), "booth@example.com");

        QCOMPARE(s.text(s.named(Names::queueFailedPrefix, failed)), "2");
        QCOMPARE(s.text(s.named(Names::queuePendingPrefix, failed)), "1");
        QCOMPARE(s.text(s.named(Names::queueAttemptsPrefix, failed)), "3");
        QCOMPARE(s.text(s.named(Names::queueLastErrorPrefix, failed)), "Drive answered 503");
        QVERIFY(s.shown(s.named(Names::queueLastErrorPrefix, failed)));
        QVERIFY(s.find(s.named(Names::queueRetryButtonPrefix, failed))->isEnabled());
        QCOMPARE(s.find(s.named(Names::queueFailedPrefix, failed))->property("color"),
                 QVariant(QColor(KilapoColor::negative())));
        QVERIFY(!s.shown(s.named(Names::queueLastErrorPrefix, waiting)));
        QVERIFY(!s.find(s.named(Names::queueRetryButtonPrefix, waiting))->isEnabled());
        QCOMPARE(s.find(s.named(Names::queueFailedPrefix, waiting))->property("color"),
                 QVariant(QColor(KilapoColor::ink())));

        QCOMPARE(s.text(Names::driveUploadedTotal), "21 total");
        QVERIFY(s.shown(Names::drivePager));
        QCOMPARE(s.text(Names::drivePageText), "Page 1 of 2");
        QVERIFY(!s.enabled(Names::drivePreviousButton));
        QVERIFY(s.enabled(Names::driveNextButton));
        s.scene.grab(QStringLiteral("admin-drive-connected.png"));

        s.click(Names::driveNextButton);
        QTRY_COMPARE(s.text(Names::drivePageText), "Page 2 of 2");
        s.settle();
        QVERIFY(s.enabled(Names::drivePreviousButton));
        QVERIFY(!s.enabled(Names::driveNextButton));
        // The second page holds one file, photo-01, the oldest of the 21.
        QCOMPARE(s.model->uploaded().size(), 1u);
        QCOMPARE(s.model->uploaded().front().fileName, "photo-01.jpg");
        // Scrolls so the pager is inside the render.
        s.scrollTo(s.find(Names::drivePager));
        s.scene.grab(QStringLiteral("admin-drive-pager-last-page.png"));
        s.click(Names::drivePreviousButton);
        QTRY_COMPARE(s.text(Names::drivePageText), "Page 1 of 2");
    }

    // Uploads fail while connected: the card says why under "Connected".
    void uploadFailureShowsUnderTheAccount() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveScreen s;
        s.connectAs(QStringLiteral("booth@example.com"));
        // The fake Drive server answers every POST with a 403 and that message. Returning nullopt
        // leaves other requests to its default handling.
        s.rig.drive.setScript(
            [](const FakeDriveServer::Request &request) -> std::optional<FakeDriveServer::Answer> {
                if (request.method == "POST")
                    return FakeDriveServer::Answer::error(
                        403, QStringLiteral("The user's Drive storage quota has been exceeded."));
                return std::nullopt;
            });
        const QString id = s.rig.addSession(QStringLiteral("Ayu"));
        s.rig.addFile(id, QStringLiteral("photo-1.jpg"), QByteArray("jpeg"));
        s.rig.service->upload(id);
        // The upload has run and failed before the page opens, so the card reads the failure on
        // its first load.
        QVERIFY(s.rig.waitUntilIdle());
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        QCOMPARE(s.find(Names::driveStatusBadge)->property("title").toString(), "Connected");
        QVERIFY(s.shown(Names::driveUploadFailure));
        QCOMPARE(s.find(Names::driveUploadFailure)->property("text").toString(),
                 "Uploads are failing: Drive refused the request (HTTP 403): The user's Drive "
                 "storage quota has been exceeded.");
        s.scene.grab(QStringLiteral("admin-drive-upload-failure.png"));
    }

    // "Retry" puts the failed files back; Drive is not connected, so they wait as pending.
    void retryRowQueuesTheFailedFilesAgain() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveScreen s;
        const QString id = s.addWaiting(QStringLiteral("Ayu"), 2, 2);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        s.scene.grab(QStringLiteral("admin-drive-failed-row.png"));
        s.click(s.named(Names::queueRetryButtonPrefix, id));
        QTRY_COMPARE(s.text(s.named(Names::queuePendingPrefix, id)), "2");
        QCOMPARE(s.text(s.named(Names::queueFailedPrefix, id)), "0");
        QCOMPARE(s.text(s.named(Names::queueAttemptsPrefix, id)), "0");
        QTRY_VERIFY(!s.shown(s.named(Names::queueLastErrorPrefix, id)));
        QVERIFY(!s.find(s.named(Names::queueRetryButtonPrefix, id))->isEnabled());
        QCOMPARE(s.rig.drive.requestCount(), 0);
    }

    // "Open" only for an https link with a host; the rest show a dash and open nothing.
    void onlyHttpsLinksShowOpen() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveScreen s;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString https = QStringLiteral("https://drive.google.com/file/d/abc/view");
        const qint64 good = s.addUploaded(QStringLiteral("Ayu"), QStringLiteral("photo-1.jpg"),
                                          https, now.addSecs(-10));
        const QList<QString> bad{QStringLiteral("http://drive.google.com/file/d/abc"),
                                 QStringLiteral("file:///etc/passwd"),
                                 QStringLiteral("javascript:alert(1)"),
                                 QStringLiteral("com.googleusercontent.apps.123456-abcdef:/"
                                                "oauth2redirect?code=x")};
        QList<qint64> badIds;
        for (qsizetype i = 0; i < bad.size(); ++i)
            badIds.append(s.addUploaded(QStringLiteral("Guest"),
                                        QStringLiteral("other-%1.jpg").arg(i), bad[i],
                                        now.addSecs(-20 - i)));
        const qint64 none = s.addUploaded(QStringLiteral("Budi"), QStringLiteral("photo-2.jpg"),
                                          std::nullopt, now.addSecs(-60), 0);
        badIds.append(none);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        QVERIFY(s.shown(s.named(Names::uploadedOpenLinkPrefix, good)));
        QVERIFY(!s.shown(s.named(Names::uploadedNoLinkPrefix, good)));
        for (const qint64 id : badIds) {
            QVERIFY(!s.shown(s.named(Names::uploadedOpenLinkPrefix, id)));
            QVERIFY(s.shown(s.named(Names::uploadedNoLinkPrefix, id)));
            QCOMPARE(s.text(s.named(Names::uploadedNoLinkPrefix, id)), QStringLiteral("\u2013"));
            // openFile takes the row id as a string.
            s.model->openFile(QString::number(id));
        }
        QCOMPARE(s.text(s.named(Names::uploadedSizePrefix, none)), "Zero KB");
        QCOMPARE(s.text(s.named(Names::uploadedSizePrefix, good)), "2.4 MB");
        s.settle();
        // settle() first, so any late open from the calls above would already show here.
        QVERIFY(s.links.opened.empty());
        s.click(s.named(Names::uploadedOpenLinkPrefix, good));
        QTRY_COMPARE(s.links.opened.size(), 1u);
        QCOMPARE(s.links.opened.front(), QUrl(https));
        QVERIFY(!s.model->showsLinkFallback());
        s.scene.grab(QStringLiteral("admin-drive-links.png"));
    }

    // The link opener here fails, so clicking "Open" shows the link's address and a QR code
    // instead. Close clears that fallback.
    void linkWithoutBrowserShowsItsCode() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveScreen s;
        s.links.opens = false;
        const qint64 file =
            s.addUploaded(QStringLiteral("Ayu"), QStringLiteral("photo-1.jpg"),
                          QStringLiteral("https://drive.google.com/file/d/abc/view"),
                          QDateTime::currentDateTimeUtc());
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        s.click(s.named(Names::uploadedOpenLinkPrefix, file));
        QTRY_VERIFY(s.shown(Names::driveFileLinkQrCode));
        QCOMPARE(s.text(Names::driveFileLinkAddress), "https://drive.google.com/file/d/abc/view");
        s.settle();
        s.scene.grab(QStringLiteral("admin-drive-link-qr.png"));
        s.click(Names::driveFileLinkCloseButton);
        QTRY_VERIFY(!s.model->showsLinkFallback());
    }

    // Names, errors, file names and the e-mail that look like HTML reach the screen as typed.
    void htmlLookingTextShowsLiterally() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const QString img =
            QStringLiteral("<img src=\"http://127.0.0.1:%1/x\">").arg(server.serverPort());
        const QString name = QStringLiteral("<b>Ayu</b>") + img;
        const QString error = QStringLiteral("<font color=red>boom</font>") + img;
        const QString email = QStringLiteral("<i>booth</i>@example.com") + img;
        const QString fileName = QStringLiteral("<u>photo</u>.jpg") + img;
        DriveScreen s;
        s.connectAs(email);
        const QString waiting = s.addWaiting(name, 1, 1, error);
        const qint64 file =
            s.addUploaded(name, fileName, QStringLiteral("https://drive.google.com/file/d/x"),
                          QDateTime::currentDateTimeUtc());
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        const QList<std::pair<QString, QString>> texts{
            {s.named(Names::queueSessionNamePrefix, waiting), name},
            {s.named(Names::queueLastErrorPrefix, waiting), error},
            {s.named(Names::uploadedFileNamePrefix, file), fileName},
            {s.named(Names::uploadedSessionPrefix, file), name},
            {QString::fromLatin1(Names::driveAccountEmail), email},
        };
        for (const auto &[item, expected] : texts) {
            QCOMPARE(s.text(item), expected);
            // Qt::PlainText is compared as an int because the property arrives as a QVariant.
            QCOMPARE(s.find(item)->property("textFormat").toInt(), int(Qt::PlainText));
        }
        s.scene.grab(QStringLiteral("admin-drive-html-text.png"));
        QVERIFY(!anyConnection(server));
    }

    // Google's refusal code comes from the browser's redirect: the line shows it as sent.
    void callbackCodeInTheConnectionLineShowsLiterally() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const QString code =
            QStringLiteral("<img src=\"http://127.0.0.1:%1/x\">").arg(server.serverPort());
        DriveScreen s(true, [code](const QUrl &, const QUrl &redirect) {
            QUrl back = redirect;
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("error"), code);
            back.setQuery(query);
            return WebAuthenticationSession::Result(back);
        });
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        s.click(Names::driveConnectButton);
        QTRY_VERIFY(s.shown(Names::driveConnectionError));
        QQuickItem *line = s.find(Names::driveConnectionError);
        QCOMPARE(line->property("text").toString(),
                 QStringLiteral("Google refused the sign-in (") + code + QStringLiteral(")."));
        // Searches the line's item tree breadth-first for the descendant named errorText. The test
        // checks that descendant's format, not the outer item's.
        QList<QQuickItem *> pending{line};
        QQuickItem *shownText = nullptr;
        while (!pending.isEmpty() && !shownText) {
            QQuickItem *item = pending.takeFirst();
            if (item->objectName() == QLatin1String("errorText"))
                shownText = item;
            pending.append(item->childItems());
        }
        QVERIFY(shownText);
        QCOMPARE(shownText->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(!anyConnection(server));
    }

    // A row added after the first load appears only once refresh has read the queue once more.
    void refreshReadsAgain() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveScreen s;
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        QCOMPARE(s.text(Names::driveQueueEmpty), "Nothing waiting to upload.");
        const QString id = s.addWaiting(QStringLiteral("Ayu"), 1, 0);
        const int before = s.reads;
        s.click(Names::driveRefreshButton);
        QTRY_COMPARE(s.reads, before + 1);
        QTRY_VERIFY(s.shown(s.named(Names::queueSessionNamePrefix, id)));
    }

    // Renaming session_files makes the queue read fail. The page line shows the error while the
    // queue still shows its empty text. Restoring the table and refreshing clears the line.
    void readFailureShowsThePageLine() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveScreen s;
        s.rig.database.exec(QStringLiteral("ALTER TABLE session_files RENAME TO hidden"));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        s.loaded();
        QVERIFY(s.shown(Names::driveError));
        QCOMPARE(s.text(Names::driveError), "Couldn't read the upload queue.");
        QCOMPARE(s.text(Names::driveQueueEmpty), "Nothing waiting to upload.");
        s.rig.database.exec(QStringLiteral("ALTER TABLE hidden RENAME TO session_files"));
        s.click(Names::driveRefreshButton);
        QTRY_VERIFY(!s.shown(Names::driveError));
    }

private:
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

QTEST_MAIN(TestAdminDriveView)
#include "tst_AdminDriveView.moc"
