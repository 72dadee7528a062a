/*
 * Tests ResultViewModel, the result screen's model, through a ResultFixture that puts a session at
 * the result step with a database, fake Drive and backend servers and a virtual clock. Most tests
 * prepare a session (atResult), build the model (makeModel), call start, then wait for the jobs
 * before checking the rendered files, their upload status, the Drive folder link, the e-mail sent
 * through the backend and the panel shown. Several tests slow one job, either with a scripted
 * fake-server answer or a WriterHold on the database pool. This checks that a late job still ends
 * for its own session and leaves the next customer's state alone. It also checks that
 * CustomerIdleReset waits for a pending delivery only up to its limit. The model must exist before
 * start is called, and a start made with no session starts nothing.
 */
#include "Features/Result/ResultViewModel.h"
#include "Features/SessionFlow/CustomerIdleReset.h"
#include "Services/GoogleDrive/DriveFolderLink.h"
#include "support/ResultFixture.h"
#include "support/SecretServicePrecondition.h"
#include "support/SessionFlowFixture.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using namespace std::chrono_literals;
using Answer = FakeDriveServer::Answer;
using Request = FakeHttpServer::Request;
using Mode = ResultViewModel::Mode;
using LinkState = ResultViewModel::LinkState;

namespace {

// Which job is still at work when the customer has rated and the next one has begun.
enum class Slow { render, link, email };

// Where the jobs stand when the frame panel is looked at.
enum class Stage { beforeStart, renderingWithClips, doneWithClips, doneWithoutClips, frameMissing };

// Matches a Drive files.create POST whose JSON name differs from the root folder's name. Scripts
// that use it fail or slow only the per-session folder, while the root folder is still made at
// normal speed.
bool isSessionFolderCreation(const Request &request) {
    return request.method == "POST" && request.path == QLatin1String("/drive/v3/files") &&
           request.json().value(QLatin1String("name")).toString() !=
               QLatin1String(DriveUploadService::rootFolderName);
}

// How many times a session's upload run started.
int countRuns(DriveUploadService &drive, const QString &session, QObject *context,
              std::shared_ptr<int> runs) {
    // Shared across signal calls, so a run is counted only when the session goes from inactive to
    // active. Further activeSessionsChanged signals while it stays active add nothing.
    auto active = std::make_shared<bool>(false);
    // The lambda keeps a reference to drive, so drive has to live as long as the connection, which
    // ends with context.
    QObject::connect(&drive, &DriveUploadService::activeSessionsChanged, context,
                     [&drive, session, runs, active] {
                         const bool now = drive.activeSessions().contains(session);
                         if (now && !*active)
                             ++*runs;
                         *active = now;
                     });
    // Returns the count as it stands when connecting, normally zero. Callers read the shared
    // counter later, once runs have happened.
    return *runs;
}

// Pastes the id into the query text. An empty result means the session is not completed yet.
QString completedAt(const ResultFixture &f, const QString &session) {
    return f.rig.database.text(
        QStringLiteral("SELECT completed_at FROM sessions WHERE id = '%1'").arg(session));
}

// An empty result means the session has no rating.
QString ratingOf(const ResultFixture &f, const QString &session) {
    return f.rig.database.text(
        QStringLiteral("SELECT rating FROM sessions WHERE id = '%1'").arg(session));
}

} // namespace

// Qt Test runs each private slot as a test function. A slot whose name ends in _data fills the
// rows for the slot of the same name.
class TestResultViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase once before every other slot, so the secret-service precondition
    // is checked for the whole suite.
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    // The folder id must become exactly one percent-encoded path segment after /drive/folders/.
    // Ids that are empty, "." or ".." give no link at all, since they would not name a segment.
    void folderLinkIsOneEncodedSegment_data() {
        QTest::addColumn<QString>("folderId");
        QTest::addColumn<QString>("link");
        QTest::newRow("a Drive id") << "1AbC-d_9"
                                    << "https://drive.google.com/drive/folders/1AbC-d_9";
        // Reserved characters are encoded so they cannot open a new segment, query or fragment:
        // "a/b?c#d" becomes "a%2Fb%3Fc%23d".
        QTest::newRow("a slash, a query and a fragment stay in the segment")
            << "a/b?c#d"
            << "https://drive.google.com/drive/folders/a%2Fb%3Fc%23d";
        // "%" is encoded as "%25" so the id cannot be read as an existing escape.
        QTest::newRow("a percent sign is encoded itself")
            << "50%"
            << "https://drive.google.com/drive/folders/50%25";
        QTest::newRow("non-ASCII as UTF-8") << "é"
                                            << "https://drive.google.com/drive/folders/%C3%A9";
        // An empty expected link stands for "driveFolderLink returns no value".
        QTest::newRow("empty: no link") << ""
                                        << "";
        QTest::newRow("dot-dot: no link") << ".."
                                          << "";
        QTest::newRow("dot: no link") << "."
                                      << "";
    }

    void folderLinkIsOneEncodedSegment() {
        QFETCH(QString, folderId);
        QFETCH(QString, link);
        const std::optional<QUrl> made = driveFolderLink(folderId);
        // A value is expected exactly when a link is given in the row.
        QCOMPARE(made.has_value(), !link.isEmpty());
        if (!made)
            return;
        QCOMPARE(made->toString(QUrl::FullyEncoded), link);
        QCOMPARE(made->host(), QStringLiteral("drive.google.com"));
        // "/drive/folders/<id>" holds three slashes, so an encoded id never adds a path level.
        QCOMPARE(made->path(QUrl::FullyEncoded).count(QLatin1Char('/')), 3);
    }

    void withoutSessionNothingStarts() {
        ResultFixture f;
        f.rig.connect();
        f.makeModel();
        // The defaults before any session: photo mode, mirrored, no live clips.
        QCOMPARE(f.model->mode(), Mode::Photo);
        QVERIFY(f.model->isMirrored());
        QVERIFY(!f.model->hasLiveClips());
        // With no session, start leaves the model unstarted.
        f.start();
        QVERIFY(!f.model->isStarted());
        // The 100 ms gives any stray job time to send a request; neither server may have seen one,
        // and the link stays Creating.
        QTest::qWait(100);
        QCOMPARE(f.model->linkState(), LinkState::Creating);
        QCOMPARE(f.rig.drive.requestCount(), 0);
        QCOMPARE(f.backend.requestCount(), 0);
        // A session found later starts it.
        f.atResult(false);
        // Start can be called again once a session exists, and this time it starts the jobs.
        f.start();
        QVERIFY(f.model->isStarted());
        QTRY_COMPARE_WITH_TIMEOUT(f.emails().size(), 1, 20000);
        // The remaining jobs are awaited before the fixture is destroyed.
        QVERIFY(f.waitForJobs());
    }

    void jobsRunToTheirEnd_data() {
        QTest::addColumn<bool>("withClips");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("seededComposite");
        QTest::addColumn<bool>("emailSentBefore");
        QTest::addColumn<bool>("withPackage");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<LinkState>("link");
        QTest::addColumn<int>("emails");
        QTest::addColumn<int>("uploadRuns"); // -1: one or two, as the runs fold
        // The columns are clips, Drive connected, seeded composite, e-mail already sent and
        // package present, followed by the expected mode, link state, e-mail count and upload
        // runs.
        QTest::newRow("live clips open in live mode")
            << true << true << false << false << true << Mode::Live << LinkState::Ready << 1 << -1;
        QTest::newRow("no clips: photo mode, no live video, still two uploads")
            << false << true << false << false << true << Mode::Photo << LinkState::Ready << 1
            << -1;
        // A composite already recorded is uploaded once, after the videos, so the run count is
        // exact.
        QTest::newRow("recorded composite: not rewritten, one upload after the videos")
            << true << true << true << false << true << Mode::Live << LinkState::Ready << 1 << 1;
        // Without Drive the link is NotConnected: no folder is made, no e-mail is sent and no
        // upload run starts.
        QTest::newRow("Drive off: no folder, no e-mail")
            << true << false << false << false << true << Mode::Live << LinkState::NotConnected << 0
            << 0;
        QTest::newRow("e-mail already sent: none more")
            << false << true << false << true << true << Mode::Photo << LinkState::Ready << 0 << -1;
        QTest::newRow("no package: the package name is empty")
            << false << true << false << false << false << Mode::Photo << LinkState::Ready << 1
            << -1;
    }

    void jobsRunToTheirEnd() {
        QFETCH(bool, withClips);
        QFETCH(bool, connected);
        QFETCH(bool, seededComposite);
        QFETCH(bool, emailSentBefore);
        QFETCH(bool, withPackage);
        QFETCH(Mode, mode);
        QFETCH(LinkState, link);
        QFETCH(int, emails);
        QFETCH(int, uploadRuns);
        ResultFixture f;
        // Only connected rows link Drive; without it, every file row stays pending.
        if (connected)
            f.rig.connect();
        f.atResult(withClips);
        const QString session = f.sessionId();
        const QString composite = f.rig.fileStore.compositePath(session);
        if (seededComposite) {
            // An earlier visit rendered the photos; the composite is then marked.
            const auto frame = SessionRows::must(f.frames.findWithSlots(f.frame));
            const SessionState &state = *f.store.state();
            SessionRenderJob job{session,
                                 QSizeF(frame->record.pixelSize()),
                                 frame->slots,
                                 std::nullopt,
                                 state.photos.toStdMap(),
                                 state.liveClips.toStdMap(),
                                 PhotoFilter::with(state.filterId),
                                 state.mirrored};
            // renderPhotos has to return the path that compositePath gives for this session.
            QCOMPARE(await(f.media.renderPhotos(job)),
                     (tl::expected<QString, RenderFailure>(composite)));
            // Overwriting the composite with a marker lets the test prove later that the model did
            // not render it again.
            QFile marker(composite);
            QVERIFY(marker.open(QIODevice::WriteOnly));
            marker.write("rendered before");
            marker.close();
            // Records the composite as already rendered, with no live video.
            f.store.setRenderedFiles(composite, std::nullopt);
        }
        // emailSentBefore should stop a second e-mail. Dropping sessionConfig leaves the e-mail's
        // package name empty.
        f.store.updateState([&](SessionState &state) {
            state.emailSent = emailSentBefore;
            if (!withPackage)
                state.sessionConfig.reset();
        });
        // The counter is connected before the model exists, so the first upload run is not missed.
        auto runs = std::make_shared<int>(0);
        countRuns(*f.rig.service, session, this, runs);
        f.makeModel();
        // The constructor reads the state: clips decide the mode, a composite shows only when
        // seeded, and the link starts at Creating.
        QCOMPARE(f.model->mode(), mode);
        QCOMPARE(f.model->hasLiveClips(), withClips);
        QCOMPARE(f.model->compositePath().has_value(), seededComposite);
        QCOMPARE(f.model->linkState(), LinkState::Creating);
        // The second start must not start the jobs again. Otherwise the single folder request and
        // e-mail checked below would double.
        f.start();
        f.start();
        QVERIFY(f.waitForJobs());

        // The composite and photos (recorded once), then the slideshow, and with clips the
        // clips and the live video.
        const size_t rows = 3 + 1 + (withClips ? 3 : 0);
        // With clips 3 + 1 + 3 = 7 rows; without clips 3 + 1 = 4.
        QCOMPARE(f.files(session).size(), rows);
        QVERIFY(!f.model->isRenderingVideos());
        if (connected)
            QTRY_VERIFY_WITH_TIMEOUT(f.allUploaded(session), 20000);
        QVERIFY(f.rig.waitUntilIdle());
        QCOMPARE(f.model->linkState(), link);
        QVERIFY(!f.model->renderFailed());
        // The model and the stored state both hold the composite path, whether it came from the
        // seed or from this render.
        QCOMPARE(f.model->compositePath(), std::optional<QString>(composite));
        QCOMPARE(f.store.state()->compositePath, std::optional<QString>(composite));
        // The marker is unchanged, so a seeded composite was kept as it was.
        if (seededComposite) {
            QFile marker(composite);
            QVERIFY(marker.open(QIODevice::ReadOnly));
            QCOMPARE(marker.readAll(), QByteArray("rendered before"));
        }
        // There is a live video path only with clips, and the store agrees with the model.
        QCOMPARE(f.model->livePath().has_value(), withClips);
        QCOMPARE(f.store.state()->liveVideoPath, f.model->livePath());
        // In live mode the share URL is empty when there is no live video. In photo mode it is the
        // composite as a local file URL.
        f.model->setMode(Mode::Live);
        QCOMPARE(f.model->shareUrl().isEmpty(), !withClips);
        f.model->setMode(Mode::Photo);
        QCOMPARE(f.model->shareUrl(), QUrl::fromLocalFile(composite));
        // Each recorded file is uploaded when Drive is connected and pending otherwise.
        for (const SessionFileRecord &file : f.files(session)) {
            QCOMPARE(file.uploadStatus, connected ? SessionFileRecord::UploadStatus::uploaded
                                                  : SessionFileRecord::UploadStatus::pending);
        }
        // A non-negative uploadRuns is exact; -1 accepts one or two runs.
        if (uploadRuns >= 0)
            QCOMPARE(*runs, uploadRuns);
        else
            QVERIFY(*runs >= 1 && *runs <= 2);

        // One session folder is requested when connected, even though start was called twice.
        QCOMPARE(f.sessionFolderRequests(), connected ? 1 : 0);
        // The test waits for the expected e-mails, then 100 ms more, and counts again to catch a
        // late duplicate.
        if (emails > 0)
            QTRY_COMPARE_WITH_TIMEOUT(f.emails().size(), emails, 10000);
        QTest::qWait(100);
        QCOMPARE(f.emails().size(), emails);
        // emailSent is true when an e-mail went out now or had already gone out before.
        QCOMPARE(f.store.state()->emailSent, emails > 0 || emailSentBefore);
        // A Ready link means a stored folder id that matches Drive's record, a link made of the
        // folders URL plus that id, and a QR image. Any other state has neither an id nor a QR
        // image.
        if (link == LinkState::Ready) {
            const QString folder = *f.store.state()->driveFolderId;
            QCOMPARE(f.rig.driveFolderOf(session), std::optional<QString>(folder));
            QCOMPARE(f.model->link()->toString(),
                     QStringLiteral("https://drive.google.com/drive/folders/") + folder);
            QVERIFY(f.model->hasQrImage());
        } else {
            QVERIFY(!f.store.state()->driveFolderId);
            QVERIFY(!f.model->hasQrImage());
        }
        if (emails == 0)
            return;
        // The e-mail names the recipient and customer, the package label (empty without a
        // package), the base price as amount and the folder link as photoUrl.
        const QJsonObject sent = f.emails().first().json();
        QCOMPARE(sent.value("to").toArray(), QJsonArray{"ayu@example.com"});
        QCOMPARE(sent.value("customerName").toString(), QStringLiteral("Ayu"));
        QCOMPARE(sent.value("packageName").toString(), withPackage ? f.rig.package.label : "");
        QCOMPARE(sent.value("amount").toInteger(), f.rig.package.basePrice);
        QCOMPARE(sent.value("photoUrl").toString(), f.model->link()->toString());
    }

    // The panel depends on how far the jobs are and on the mode. It is Blank while there is no
    // frame, LiveLoading or Still while rendering, and Video, LiveMissing or Still afterwards.
    void panelFollowsTheJobs_data() {
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<ResultViewModel::Panel>("panel");
        using Panel = ResultViewModel::Panel;
        QTest::newRow("before the frame is read: blank")
            << Stage::beforeStart << Mode::Live << Panel::Blank;
        QTest::newRow("live while rendering: the loader")
            << Stage::renderingWithClips << Mode::Live << Panel::LiveLoading;
        QTest::newRow("photo while rendering: the still frame")
            << Stage::renderingWithClips << Mode::Photo << Panel::Still;
        QTest::newRow("live once rendered: the video")
            << Stage::doneWithClips << Mode::Live << Panel::Video;
        QTest::newRow("live without a live video: the note")
            << Stage::doneWithoutClips << Mode::Live << Panel::LiveMissing;
        QTest::newRow("photo without clips: the still frame")
            << Stage::doneWithoutClips << Mode::Photo << Panel::Still;
        QTest::newRow("missing frame: blank in either mode")
            << Stage::frameMissing << Mode::Live << Panel::Blank;
    }

    void panelFollowsTheJobs() {
        QFETCH(Stage, stage);
        QFETCH(Mode, mode);
        QFETCH(ResultViewModel::Panel, panel);
        ResultFixture f;
        // Only doneWithoutClips prepares a session without clips.
        f.atResult(stage != Stage::doneWithoutClips);
        if (stage == Stage::frameMissing)
            f.rig.database.exec(QStringLiteral("DELETE FROM frames WHERE id = '%1'").arg(f.frame));
        f.makeModel();
        // Holding the database pool's writer keeps the render from finishing, so the model stays
        // in its rendering stage after the frame is read.
        std::optional<WriterHold> hold;
        if (stage == Stage::renderingWithClips)
            hold.emplace(f.rig.database.pool());
        // For beforeStart the jobs are never started, so no frame is read.
        if (stage != Stage::beforeStart)
            f.start();
        // While held, the jobs cannot finish, so only the frame is awaited; every other stage
        // waits for all jobs.
        if (stage == Stage::renderingWithClips)
            QTRY_VERIFY_WITH_TIMEOUT(f.model->hasFrame(), 10000);
        else
            QVERIFY(f.waitForJobs());
        // The spy is made after setup, so it counts only the mode switches below.
        QSignalSpy panels(f.model.get(), &ResultViewModel::panelChanged);
        // Switching to the other mode first makes the final setMode a real change, even if the
        // model already showed the requested mode.
        f.model->setMode(mode == Mode::Live ? Mode::Photo : Mode::Live);
        f.model->setMode(mode);
        QCOMPARE(f.model->panel(), panel);
        // The spy sees a change exactly when a frame is loaded. With no frame the panel is Blank
        // in both modes, so switching changes nothing.
        QCOMPARE(panels.count() > 0, f.model->hasFrame());
        // Releasing the hold lets the render finish before the fixture is destroyed.
        hold.reset();
    }

    // Each static text must equal its fixed string exactly.
    void textsAreTheScreensOwn_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("title") << ResultViewModel::stepTitle() << "Bawa pulang momenmu";
        QTest::newRow("caption") << ResultViewModel::qrCaption() << "Scan untuk salinan digital";
        QTest::newRow("QR label") << ResultViewModel::qrAccessibleLabel()
                                  << "Kode QR salinan digital";
        QTest::newRow("link loading")
            << ResultViewModel::linkLoadingText() << "Menyiapkan link foto...";
        QTest::newRow("not connected") << ResultViewModel::notConnectedText()
                                       << "Foto tersimpan. Admin belum menghubungkan Google Drive.";
        QTest::newRow("link failed") << ResultViewModel::linkFailedText()
                                     << "Link foto belum bisa dibuat. Cek koneksi internet.";
        QTest::newRow("retry") << ResultViewModel::retryTitle() << "Coba lagi";
        QTest::newRow("share") << ResultViewModel::shareTitle() << "Bagikan";
        QTest::newRow("print") << ResultViewModel::printTitle() << "Cetak foto";
        QTest::newRow("live") << ResultViewModel::liveTitle() << "Live";
        QTest::newRow("photo") << ResultViewModel::photoTitle() << "Foto";
        QTest::newRow("live loading")
            << ResultViewModel::liveLoadingText() << "Menyiapkan live photo...";
        QTest::newRow("live missing")
            << ResultViewModel::liveMissingText() << "Live photo belum tersedia.";
    }

    void textsAreTheScreensOwn() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void previewShowsTheChosenFilter() {
        ResultFixture f;
        f.atResult(false);
        // Grayscale and no mirroring should reach the preview.
        f.store.updateState([](SessionState &state) {
            state.filterId = QStringLiteral("grayscale");
            state.mirrored = false;
        });
        f.makeModel();
        // Mirroring is read from the state when the model is built.
        QVERIFY(!f.model->isMirrored());
        f.start();
        // The preview loads the session's two photos.
        QTRY_VERIFY_WITH_TIMEOUT(f.model->photos().size() == 2, 10000);
        QVERIFY(f.model->hasFrame());
        // The size of the fixture's frame.
        QCOMPARE(f.model->frameSize(), QSizeF(240, 360));
        QVERIFY(!f.model->overlay().isNull());
        const QImage photo = f.model->photos().value(0);
        // Preview images are scaled so their longer side is at most 360 pixels.
        QVERIFY(std::max(photo.width(), photo.height()) <= 360);
        const QColor pixel = photo.pixelColor(photo.width() / 2, photo.height() / 2);
        // The centre pixel's red, green and blue differ by at most 2, showing the grayscale filter
        // in the preview.
        QVERIFY(qAbs(pixel.red() - pixel.green()) <= 2 && qAbs(pixel.green() - pixel.blue()) <= 2);
        // The link is awaited until it leaves Creating before the fixture is destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(f.model->linkState() != LinkState::Creating, 10000);
    }

    void previewDoesNotWaitForTheGlobalPool() {
        ResultFixture f;
        f.atResult(false);
        f.makeModel();
        // Every thread of the global pool busy, as the render keeps it.
        QThreadPool *global = QThreadPool::globalInstance();
        // The semaphore starts at zero, so each task blocks in acquire until the gate is released.
        auto gate = std::make_shared<QSemaphore>();
        const int threads = global->maxThreadCount();
        for (int i = 0; i < threads; ++i)
            global->start([gate] { gate->acquire(); });
        f.start();
        // The results are read while the pool is still blocked. They are checked only after the
        // release, because a failed QVERIFY returns at once and would leave the global pool
        // blocked for later tests.
        const bool shown = QTest::qWaitFor([&] { return f.model->photos().size() == 2; }, 10000);
        const bool framed = f.model->hasFrame();
        const bool overlaid = !f.model->overlay().isNull();
        gate->release(threads);
        QVERIFY(framed);
        QVERIFY(overlaid);
        QVERIFY(shown);
        // After the release the render finishes and records its four rows.
        QVERIFY(f.waitForJobs());
        QCOMPARE(f.files(f.sessionId()).size(), size_t(4));
    }

    void missingFrameFailsTheRender() {
        ResultFixture f;
        f.rig.connect();
        f.atResult(false);
        f.rig.database.exec(QStringLiteral("DELETE FROM frames WHERE id = '%1'").arg(f.frame));
        f.makeModel();
        f.start();
        // Without the frame row the render fails.
        QTRY_VERIFY_WITH_TIMEOUT(f.model->renderFailed(), 10000);
        // The preview still loads the photos, without a frame.
        QTRY_VERIFY_WITH_TIMEOUT(f.model->photos().size() == 2, 10000);
        // No frame is loaded, no video is rendering and no file is recorded.
        QVERIFY(!f.model->hasFrame());
        QVERIFY(!f.model->isRenderingVideos());
        QVERIFY(f.files(f.sessionId()).empty());
        // The link does not depend on the render.
        QTRY_COMPARE_WITH_TIMEOUT(f.emails().size(), 1, 10000);
    }

    void folderFailureThenRetrySendsOneEmail_data() {
        QTest::addColumn<int>("retries");
        QTest::newRow("one retry") << 1;
        QTest::newRow("two quick retries") << 2;
    }

    void folderFailureThenRetrySendsOneEmail() {
        QFETCH(int, retries);
        ResultFixture f;
        f.rig.connect();
        // The flag lets the script fail only the first session-folder creation. Returning no
        // answer leaves every other request to the fake server's normal handling.
        auto failed = std::make_shared<bool>(false);
        f.rig.drive.setScript([failed](const Request &request) -> std::optional<Answer> {
            if (!isSessionFolderCreation(request) || *failed)
                return std::nullopt;
            *failed = true;
            return Answer::error(500, QStringLiteral("Backend Error"));
        });
        f.atResult(false);
        f.makeModel();
        // Records the link state at each linkChanged, so the exact sequence can be compared.
        QList<LinkState> states;
        connect(f.model.get(), &ResultViewModel::linkChanged, this,
                [&] { states.append(f.model->linkState()); });
        f.start();
        // After the 500, the link is Failed and no folder id is stored.
        QTRY_COMPARE_WITH_TIMEOUT(f.model->linkState(), LinkState::Failed, 10000);
        QVERIFY(!f.store.state()->driveFolderId);
        // Two retries in a row must still start only one new attempt.
        for (int i = 0; i < retries; ++i)
            f.model->retryLink();
        QTRY_COMPARE_WITH_TIMEOUT(f.model->linkState(), LinkState::Ready, 10000);
        // A second quick retry adds no extra Creating state to the sequence.
        QCOMPARE(states,
                 (QList<LinkState>{LinkState::Failed, LinkState::Creating, LinkState::Ready}));
        QVERIFY(f.store.state()->driveFolderId);
        QTRY_COMPARE_WITH_TIMEOUT(f.emails().size(), 1, 10000);
        // The 200 ms wait catches a duplicate e-mail. The two folder requests are the failed one
        // and the single retry.
        QTest::qWait(200);
        QCOMPARE(f.emails().size(), 1);
        QCOMPARE(f.sessionFolderRequests(), 2);
        QVERIFY(f.store.state()->emailSent);
        // A ready link offers no retry.
        f.model->retryLink();
        // Retrying a Ready link does not start preparing it again.
        QVERIFY(!f.model->isPreparingLink());
        QVERIFY(f.waitForJobs());
        QCOMPARE(f.files(f.sessionId()).size(), size_t(4));
    }

    void emailCarriesTheExtraPrintsPaidMeanwhile() {
        ResultFixture f;
        f.rig.connect();
        // Folder creation is slowed by 400 ms so the extra payment is done before the e-mail is
        // composed.
        f.rig.drive.setScript([](const Request &request) -> std::optional<Answer> {
            if (isSessionFolderCreation(request))
                return Answer::slow(400ms);
            return std::nullopt;
        });
        f.atResult(false);
        f.makeModel();
        f.start();
        // One extra print bought while the folder is being made.
        f.model->continueToPrint();
        ResultFixture::must(f.store.requestExtraPrint(1));
        ResultFixture::must(f.store.completeExtraPayment(f.rig.package.extraPhotoPrice, false));
        QCOMPARE(f.store.path().last(), SessionStep::result);
        QTRY_COMPARE_WITH_TIMEOUT(f.emails().size(), 1, 10000);
        // The e-mail's amount is the base price plus the extra print's price.
        QCOMPARE(f.emails().first().json().value("amount").toInteger(),
                 f.rig.package.basePrice + f.rig.package.extraPhotoPrice);
        QVERIFY(f.waitForJobs());
        QCOMPARE(f.files(f.sessionId()).size(), size_t(4));
    }

    void lateJobsNeverReachTheNextCustomer_data() {
        QTest::addColumn<Slow>("slow");
        QTest::newRow("render still writing") << Slow::render;
        QTest::newRow("folder still being made") << Slow::link;
        QTest::newRow("e-mail still on its way") << Slow::email;
    }

    void lateJobsNeverReachTheNextCustomer() {
        QFETCH(Slow, slow);
        ResultFixture f;
        f.rig.connect();
        // A slowed folder creation, a delayed e-mail response or a held database writer keeps one
        // job at work past the reset.
        if (slow == Slow::link) {
            f.rig.drive.setScript([](const Request &request) -> std::optional<Answer> {
                if (isSessionFolderCreation(request))
                    return Answer::slow(500ms);
                return std::nullopt;
            });
        }
        if (slow == Slow::email) {
            f.backend.respond("POST", ResultFixture::emailPath,
                              FakeBackendServer::Response::empty(204).withDelay(500ms));
        }
        f.atResult(true);
        const QString first = f.sessionId();
        f.makeModel();
        std::optional<WriterHold> hold;
        if (slow == Slow::render)
            hold.emplace(f.rig.database.pool());
        f.start();
        // Waits until the slow job has begun: its folder request or its e-mail has reached the
        // fake server. The held render needs no wait.
        switch (slow) {
        case Slow::render:
            break;
        case Slow::link:
            QTRY_COMPARE_WITH_TIMEOUT(f.sessionFolderRequests(), 1, 10000);
            break;
        case Slow::email:
            QTRY_COMPARE_WITH_TIMEOUT(f.emails().size(), 1, 10000);
            break;
        }
        // The next customer begins while the slow job is still running; their state is recorded,
        // then the held writer is released.
        f.resetAndBeginNext();
        const SessionState next = *f.store.state();
        hold.reset();

        // Every file of the first customer is written, recorded and uploaded.
        QVERIFY(f.waitForJobs());
        // With clips: 3 + 1 + 3 = 7 rows, all for the first session.
        QCOMPARE(f.files(first).size(), size_t(7));
        QTRY_VERIFY_WITH_TIMEOUT(f.allUploaded(first), 20000);
        QVERIFY(f.rig.driveFolderOf(first).has_value());
        // The next customer's state is as they began it.
        QCOMPARE(*f.store.state(), next);
        QVERIFY(!f.store.state()->compositePath);
        QVERIFY(!f.store.state()->liveVideoPath);
        QVERIFY(!f.store.state()->driveFolderId);
        QVERIFY(!f.store.state()->emailSent);
        // The one e-mail went to the first customer, with their details.
        QCOMPARE(f.emails().size(), 1);
        // No backend request body contains the second customer's address.
        for (const Request &request : f.backend.requests())
            QVERIFY(!request.body.contains("budi@example.com"));
        const QJsonObject sent = f.emails().first().json();
        QCOMPARE(sent.value("to").toArray(), QJsonArray{"ayu@example.com"});
        QCOMPARE(sent.value("customerName").toString(), QStringLiteral("Ayu"));
        QCOMPARE(sent.value("amount").toInteger(), f.rig.package.basePrice);
    }

    // The code "Bagikan" shows for an uploaded file leads to Drive's own page of that file,
    // of the kind shown, and to nothing else; otherwise the folder's link stands in.
    void uploadedFileLinkIsTheShownFilesOnDrive_data() {
        using Kind = SessionFileRecord::Kind;
        using Status = SessionFileRecord::UploadStatus;
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("driveUrl");
        QTest::addColumn<Kind>("asked");
        QTest::addColumn<QString>("expected"); // empty: none
        const QString file = QStringLiteral("https://drive.google.com/file/d/F1/view?usp=drivesdk");
        QTest::newRow("the composite, uploaded")
            << Kind::composite << Status::uploaded << file << Kind::composite << file;
        QTest::newRow("the live-photo video, uploaded")
            << Kind::liveComposite << Status::uploaded << file << Kind::liveComposite << file;
        QTest::newRow("another kind")
            << Kind::slideshow << Status::uploaded << file << Kind::liveComposite << "";
        QTest::newRow("still uploading")
            << Kind::composite << Status::uploading << file << Kind::composite << "";
        QTest::newRow("failed") << Kind::composite << Status::failed << file << Kind::composite
                                << "";
        QTest::newRow("uploaded without a link")
            << Kind::composite << Status::uploaded << "" << Kind::composite << "";
        QTest::newRow("not https")
            << Kind::composite << Status::uploaded << "http://drive.google.com/file/d/F1/view"
            << Kind::composite << "";
        QTest::newRow("another host")
            << Kind::composite << Status::uploaded
            << "https://drive.google.com.example/file/d/F1/view" << Kind::composite << "";
        QTest::newRow("a port") << Kind::composite << Status::uploaded
                                << "https://drive.google.com:8443/file/d/F1/view" << Kind::composite
                                << "";
        QTest::newRow("user info")
            << Kind::composite << Status::uploaded << "https://x@drive.google.com/file/d/F1/view"
            << Kind::composite << "";
    }

    // A photo row, uploaded with a link, comes first. A link coming from it would show that the
    // kind asked for was ignored.
    void uploadedFileLinkIsTheShownFilesOnDrive() {
        QFETCH(SessionFileRecord::Kind, kind);
        QFETCH(SessionFileRecord::UploadStatus, status);
        QFETCH(QString, driveUrl);
        QFETCH(SessionFileRecord::Kind, asked);
        QFETCH(QString, expected);
        SessionFileRecord photo;
        photo.kind = SessionFileRecord::Kind::photo;
        photo.uploadStatus = SessionFileRecord::UploadStatus::uploaded;
        photo.driveUrl = QStringLiteral("https://drive.google.com/file/d/P0/view");
        SessionFileRecord row;
        row.kind = kind;
        row.uploadStatus = status;
        // An empty driveUrl leaves the row's field unset.
        if (!driveUrl.isEmpty())
            row.driveUrl = driveUrl;
        // A link is returned only for an uploaded row of the asked kind whose URL is https on
        // drive.google.com with no port and no user info.
        const auto link = ResultViewModel::uploadedFileLink({photo, row}, asked);
        QCOMPARE(link.has_value(), !expected.isEmpty());
        if (link)
            QCOMPARE(link->toString(QUrl::FullyEncoded), expected);
    }

    // The walk-away reset waits for what the customer is still owed at the result: the
    // render with its upload requests, the Drive link and the e-mail. Then the session is
    // completed once, unrated, the e-mail has gone once, and the booth is at standby.
    void walkAwayWaitsForTheDelivery_data() {
        QTest::addColumn<QString>("slow");
        QTest::newRow("e-mail still on its way") << "email";
        QTest::newRow("folder still being made") << "link";
        QTest::newRow("render still writing") << "render";
        QTest::newRow("share panel open, nothing under way") << "share";
    }

    void walkAwayWaitsForTheDelivery() {
        QFETCH(QString, slow);
        ResultFixture f;
        f.rig.connect();
        // Each row slows one part of the delivery: the e-mail response or folder creation by 1500
        // ms, or the render by holding the writer.
        if (slow == QLatin1String("email")) {
            f.backend.respond("POST", ResultFixture::emailPath,
                              FakeBackendServer::Response::empty(204).withDelay(1500ms));
        }
        if (slow == QLatin1String("link")) {
            f.rig.drive.setScript([](const Request &request) -> std::optional<Answer> {
                if (isSessionFolderCreation(request))
                    return Answer::slow(1500ms);
                return std::nullopt;
            });
        }
        f.atResult(false);
        const QString session = f.sessionId();
        f.makeModel();
        std::optional<WriterHold> hold;
        if (slow == QLatin1String("render"))
            hold.emplace(f.rig.database.pool());
        // The idle reset watches the same flow store the model uses.
        CustomerIdleReset reset;
        reset.setFlow(&f.store);
        f.start();
        if (slow == QLatin1String("email"))
            QTRY_COMPARE_WITH_TIMEOUT(f.emails().size(), 1, 10000);
        if (slow == QLatin1String("link"))
            QTRY_COMPARE_WITH_TIMEOUT(f.sessionFolderRequests(), 1, 10000);
        // Delivery is done; the share panel is open with nothing else pending.
        if (slow == QLatin1String("share")) {
            QVERIFY(f.waitForJobs());
            QTRY_COMPARE(f.model->shareButton(), ResultViewModel::ShareButton::Ready);
            f.model->share();
            QTRY_VERIFY(f.model->sharePanelShown());
        }
        // The store holds a delivery pending exactly when something is still under way.
        QVERIFY(f.store.holds(SessionFlowStore::Pending::delivery) != (slow == "share"));

        // The virtual clock passes the idle limit.
        f.clock->advance(CustomerIdleReset::idleLimit);
        // While delivery is pending, the reset waits: same session, still at the result step, not
        // completed. Only then is the held writer released.
        if (slow != QLatin1String("share")) {
            // Still owed: the customer's session stays until it has gone out.
            QCOMPARE(f.sessionId(), session);
            QCOMPARE(f.store.path().last(), SessionStep::result);
            QVERIFY(completedAt(f, session).isEmpty());
            hold.reset();
        }
        // Within 20 s the flow is at standby: no path, no state, nothing pending, completed but
        // unrated.
        QTRY_VERIFY_WITH_TIMEOUT(f.store.path().isEmpty(), 20000);
        QVERIFY(!f.store.state());
        QVERIFY(!f.store.holds(SessionFlowStore::Pending::delivery));
        QVERIFY(!completedAt(f, session).isEmpty());
        QVERIFY(ratingOf(f, session).isEmpty());
        // Everything went out before the reset: the e-mail once, every file recorded.
        QCOMPARE(f.emails().size(), 1);
        QVERIFY(f.rig.driveFolderOf(session).has_value());
        QCOMPARE(f.files(session).size(), size_t(4));
    }

    // A delivery that hangs (a keyring or a server that never answers) holds the walk-away
    // only for its bound: the booth is then at standby with the session completed once, and
    // the delivery still ends for its own customer, never touching the next one.
    void walkAwayGivesUpOnAHungDelivery_data() {
        QTest::addColumn<Slow>("slow");
        QTest::newRow("folder still being made") << Slow::link;
        QTest::newRow("e-mail still on its way") << Slow::email;
    }

    void walkAwayGivesUpOnAHungDelivery() {
        QFETCH(Slow, slow);
        // Far longer in real time than the virtual minutes below take.
        constexpr auto hang = 4000ms;
        ResultFixture f;
        f.rig.connect();
        if (slow == Slow::link) {
            f.rig.drive.setScript([hang](const Request &request) -> std::optional<Answer> {
                if (isSessionFolderCreation(request))
                    return Answer::slow(hang);
                return std::nullopt;
            });
        }
        if (slow == Slow::email) {
            f.backend.respond("POST", ResultFixture::emailPath,
                              FakeBackendServer::Response::empty(204).withDelay(hang));
        }
        f.atResult(false);
        const QString first = f.sessionId();
        // The trigger adds a row each time completed_at is set to a non-null value, so counting
        // rows counts completions rather than just reading the last value.
        f.rig.database.exec(QStringLiteral("CREATE TABLE completions (session_id TEXT)"));
        f.rig.database.exec(QStringLiteral(
            "CREATE TRIGGER count_completions AFTER UPDATE OF completed_at ON sessions "
            "WHEN NEW.completed_at IS NOT NULL BEGIN INSERT INTO completions VALUES (NEW.id); "
            "END"));
        const auto completions = [&f](const QString &session) {
            return f.rig.database.scalar(
                QStringLiteral("SELECT COUNT(*) FROM completions WHERE session_id = '%1'")
                    .arg(session));
        };
        f.makeModel();
        CustomerIdleReset reset;
        reset.setFlow(&f.store);
        f.start();
        if (slow == Slow::link)
            QTRY_COMPARE_WITH_TIMEOUT(f.sessionFolderRequests(), 1, 10000);
        else
            QTRY_COMPARE_WITH_TIMEOUT(f.emails().size(), 1, 10000);

        // Idle limit plus the delivery wait limit less one second: the reset is still holding the
        // session.
        f.clock->advance(CustomerIdleReset::idleLimit);
        f.clock->advance(CustomerIdleReset::deliveryWaitLimit - 1s);
        // A short real wait lets queued events run before the checks.
        QTest::qWait(20);
        QVERIFY(f.store.holds(SessionFlowStore::Pending::delivery));
        QCOMPARE(f.sessionId(), first);
        QCOMPARE(f.store.path().last(), SessionStep::result);
        QCOMPARE(completions(first), 0);
        // The last second crosses the limit, and the reset goes to standby within 3 s real time,
        // completing the session once.
        f.clock->advance(1s);
        QTRY_VERIFY_WITH_TIMEOUT(f.store.path().isEmpty(), 3000);
        QVERIFY(!f.store.state());
        // The delivery is still under way (the model holds the jobs' session too).
        QVERIFY(f.started.use_count() > 1);
        QCOMPARE(completions(first), 1);
        QVERIFY(ratingOf(f, first).isEmpty());

        // The screen goes, the next customer begins; then the delivery ends.
        f.model.reset();
        f.store.beginSession();
        f.store.submitUserInfo(QStringLiteral("Budi"), QStringLiteral("budi@example.com"));
        f.store.updateState([&f](SessionState &state) { state.sessionConfig = f.rig.package; });
        f.store.advance(SessionStep::duration);
        const SessionState next = *f.store.state();
        const QList<SessionStep> nextPath = f.store.path();
        // The new session does not inherit the first one's pending delivery.
        QVERIFY(!f.store.holds(SessionFlowStore::Pending::delivery));
        // Queued signals from the finishing jobs are processed before the checks.
        QVERIFY(f.waitForJobs());
        QCoreApplication::processEvents();

        // Everything went out for the first customer: files, folder, the one e-mail.
        QCOMPARE(f.files(first).size(), size_t(4));
        QVERIFY(f.rig.driveFolderOf(first).has_value());
        QCOMPARE(f.emails().size(), 1);
        const QJsonObject sent = f.emails().first().json();
        QCOMPARE(sent.value("to").toArray(), QJsonArray{"ayu@example.com"});
        QCOMPARE(sent.value("customerName").toString(), QStringLiteral("Ayu"));
        // The next customer's session and screen are as they left them, and nothing more was
        // completed.
        QCOMPARE(*f.store.state(), next);
        QCOMPARE(f.store.path(), nextPath);
        QCOMPARE(completions(first), 1);
        // Across all sessions, exactly one completion was recorded.
        QCOMPARE(f.rig.database.scalar(QStringLiteral("SELECT COUNT(*) FROM completions")), 1);
    }
};

// QTEST_MAIN supplies main and runs this class. The moc include is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestResultViewModel)
#include "tst_ResultViewModel.moc"
