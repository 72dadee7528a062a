// KILAPO_TEST_NEEDS_DISPLAY: the decoration's hills and the live video need a real OpenGL scene.
#include "Features/Result/ResultViewModel.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/ResultFixture.h"
#include "support/SecretServicePrecondition.h"
#include "support/SessionFlowFixture.h"

#include <QDesktopServices>
#include <QFile>
#include <QMediaPlayer>
#include <QProcess>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using Answer = FakeDriveServer::Answer;
using Request = FakeHttpServer::Request;
using LinkState = ResultViewModel::LinkState;
using Mode = ResultViewModel::Mode;

namespace {

namespace Names = ObjectNames::Result;

// The QML document holds only a ResultView; show() passes the model in as its "model" initial
// property.
const QByteArray screenQml = R"QML(
import QtQuick
import Kilapo.Features.Result
ResultView {}
)QML";

// How the Drive link goes for the session on screen.
enum class Link { notConnected, creating, failed, ready };

// Where the render stands when the frame panel is looked at.
enum class Render { rendering, done, videoFailed, frameMissing };

// True only for a Drive POST to the files endpoint whose JSON name is not the root folder's, that
// is, the creation of a session folder. A POST that names the root folder returns false, so
// scripts can slow or fail only the session folder and let every other request through.
bool isSessionFolderCreation(const Request &request) {
    return request.method == "POST" && request.path == QLatin1String("/drive/v3/files") &&
           request.json().value(QLatin1String("name")).toString() !=
               QLatin1String(DriveUploadService::rootFolderName);
}

// Every element of the QR area and the panel, so a test can say which one alone shows.
const QList<const char *> linkParts{Names::qrImage, Names::linkLoading, Names::linkNotConnected,
                                    Names::linkFailed};
// Together with linkParts, these let shownOf report which single element of an area is visible.
const QList<const char *> panelParts{Names::framePlaceholder, Names::stillFrame, Names::liveVideo,
                                     Names::liveLoading, Names::liveMissing};

// Takes every address the process hands to the desktop's opener (QDesktopServices, and so
// Qt.openUrlExternally), for as long as it lives, instead of letting a program start.
class OpenerSpy : public QObject {
    Q_OBJECT

public:
    // Registers this object as the handler for file, http and https. QDesktopServices then calls
    // the slot named "open" by string lookup instead of starting a program, so open must stay a
    // slot.
    OpenerSpy() {
        for (const QString &scheme : schemes())
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Removes the same schemes so that no handler points at a destroyed spy after the test.
    ~OpenerSpy() override {
        for (const QString &scheme : schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // Every address handed over, in order. The tests expect it to stay empty.
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }

private:
    // One list is shared by the constructor and the destructor, so the schemes set are exactly the
    // ones unset.
    static QStringList schemes() {
        return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")};
    }
};

// What zbarimg reads from a PNG: the decoded texts, one a line.
QStringList readQrCodes(const QString &png) {
    // All symbologies are turned off and only QR is turned back on; --raw prints just the decoded
    // text, one code a line.
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                QStringLiteral("-Sqrcode.enable"), png});
    // If zbarimg does not start or does not finish within 20 s, the list is empty, and any
    // comparison with an expected link then fails.
    if (!zbar.waitForFinished(20000))
        return {};
    // Empty parts are dropped, so a trailing newline adds no empty entry and an image with no code
    // gives an empty list.
    return QString::fromUtf8(zbar.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The result screen over the real services (ResultFixture) in a 1366 × 1024 window.
struct Screen : ResultFixture {
    QuickScene scene;

    // makeModel must run before load because the model pointer is the initial property. Recording
    // the job session in `started` lets the fixture follow the jobs the screen itself began.
    bool show() {
        makeModel();
        QQuickItem *view = scene.load(
            screenQml,
            {{QStringLiteral("model"), QVariant::fromValue(static_cast<QObject *>(model.get()))}});
        if (!view) {
            qWarning("%s", qPrintable(scene.errorString()));
            return false;
        }
        // The screen started the jobs as it appeared; follow them like a test's own start.
        if (model->isStarted())
            started = model->jobSession();
        // False also when the view loaded but started no jobs.
        return model->isStarted();
    }

    // The one part of `parts` on screen, or "none" / "several".
    [[nodiscard]] QString shownOf(const QList<const char *> &parts) const {
        // Every part in the given list that the scene reports as shown.
        QStringList shown;
        for (const char *part : parts) {
            if (scene.isShown(QLatin1String(part)))
                shown.append(QLatin1String(part));
        }
        // With more than one part visible, the result is "several: " followed by their names, so a
        // failed comparison shows all of them.
        if (shown.size() > 1)
            return QStringLiteral("several: ") + shown.join(QLatin1Char(' '));
        // "none" when nothing in the list is visible, else the only visible name.
        return shown.isEmpty() ? QStringLiteral("none") : shown.first();
    }

    [[nodiscard]] QQuickItem *item(const char *name) const {
        return scene.find(QLatin1String(name));
    }
    // A segment of the mode switch; a Repeater's items are reached only through the visual tree.
    [[nodiscard]] QQuickItem *segment(const char *name) const {
        // A breadth-first walk over the switch's visual children, which returns the first item
        // with the name. It returns null when the switch or the segment is missing.
        QQuickItem *modeSwitch = item(Names::modeSwitch);
        QList<QQuickItem *> pending = modeSwitch ? modeSwitch->childItems() : QList<QQuickItem *>{};
        while (!pending.isEmpty()) {
            QQuickItem *candidate = pending.takeFirst();
            if (candidate->objectName() == QLatin1String(name))
                return candidate;
            // Children go to the back of the queue, so items nearer the switch are matched first.
            pending.append(candidate->childItems());
        }
        return nullptr;
    }
    // Clicks the segment's centre, mapped to scene coordinates, through the window, so the click
    // goes through the same hit testing as a touch. It stops the whole run with qFatal when the
    // segment is missing.
    void tapSegment(const char *name) {
        QQuickItem *target = segment(name);
        if (!target)
            qFatal("no segment %s", name);
        const QPoint centre =
            target->mapToScene({target->width() / 2, target->height() / 2}).toPoint();
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centre);
    }
    // Lets animations (the mode fade, the loader's spin) settle before a screenshot.
    QImage settleAndGrab(const QString &name) {
        // A fixed 300 ms of real time, then the grab saved under the given name.
        QTest::qWait(300);
        return scene.grab(name);
    }
    // The folder under the build directory where the grabbed PNGs are read back from for QR
    // decoding.
    [[nodiscard]] static QString screenshotPath(const QString &name) {
        return QStringLiteral(KILAPO_BINARY_DIR "/screenshots/") + name;
    }
};

} // namespace

// The result screen drawn from its model: the QR area in each link state, the frame panel in
// each mode and render stage, "Bagikan" in its three states, "Cetak foto" at any time.
class TestResultView : public QObject {
    Q_OBJECT

private:
    // Made in init and checked in cleanup, once per test function.
    std::unique_ptr<QmlWarningGuard> m_guard;

private Q_SLOTS:
    void initTestCase() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        // readQrCodes needs zbarimg on the path, so the run fails here rather than inside a
        // comparison.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty(),
                 "zbarimg is missing: run scripts/install-deps");
    }
    void init() { m_guard = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_guard); }

    // Each row gives the link state to arrange, the one QR-area part that must show, whether the
    // caption is fully opaque, and the screenshot name.
    void qrAreaFollowsTheLink_data() {
        QTest::addColumn<Link>("link");
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("captionShown");
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("Drive not connected: the message, no retry")
            << Link::notConnected << Names::linkNotConnected << false
            << "result-link-not-connected.png";
        QTest::newRow("folder being made: the loader")
            << Link::creating << Names::linkLoading << false << "result-link-creating.png";
        QTest::newRow("folder failed: the message and \"Coba lagi\"")
            << Link::failed << Names::linkFailed << false << "result-link-failed.png";
        QTest::newRow("link ready: the code and its caption")
            << Link::ready << Names::qrImage << true << "result-link-ready.png";
    }

    // "Not connected" leaves Drive unconnected. "Creating" delays the session folder's creation by
    // 4 s, so the loader stays up. "Failed" answers that creation with a 500. Every other request
    // passes unchanged.
    void qrAreaFollowsTheLink() {
        QFETCH(Link, link);
        QFETCH(QString, part);
        QFETCH(bool, captionShown);
        QFETCH(QString, screenshot);
        Screen s;
        if (link != Link::notConnected)
            s.rig.connect();
        if (link == Link::creating || link == Link::failed) {
            s.rig.drive.setScript([link](const Request &request) -> std::optional<Answer> {
                if (!isSessionFolderCreation(request))
                    return std::nullopt;
                if (link == Link::creating)
                    return Answer::slow(4s);
                return Answer::error(500, QStringLiteral("Backend Error"));
            });
        }
        s.atResult(false);
        QVERIFY(s.show());
        const LinkState expected = link == Link::notConnected ? LinkState::NotConnected
                                   : link == Link::failed     ? LinkState::Failed
                                   : link == Link::creating   ? LinkState::Creating
                                                              : LinkState::Ready;
        // The model's state is awaited first, for up to 20 s, so the view checks below see the
        // settled state.
        QTRY_COMPARE_WITH_TIMEOUT(s.model->linkState(), expected, 20000);
        // The photos, so the screenshot shows the whole screen as the customer sees it.
        QTRY_VERIFY_WITH_TIMEOUT(s.model->photos().size() == 2, 20000);
        QTRY_COMPARE(s.shownOf(linkParts), part);
        // The caption counts as shown only at full opacity, which only the ready row expects.
        QCOMPARE(s.item(Names::qrCaption)->opacity() == 1, captionShown);
        QCOMPARE(s.scene.isShown(QLatin1String(Names::retryLinkButton)), link == Link::failed);
        s.settleAndGrab(screenshot);
        // Only the ready state has a code to decode.
        if (link != Link::ready)
            return;
        // The code on screen reads back as the folder's link.
        QCOMPARE(readQrCodes(Screen::screenshotPath(screenshot)),
                 QStringList{s.model->link()->toString(QUrl::FullyEncoded)});
    }

    void retryShowsTheLoaderThenTheCode() {
        Screen s;
        s.rig.connect();
        // A counter shared with the script: the first folder creation fails with 500 and the next
        // takes 800 ms, so the loader can be seen after the retry tap before the code appears.
        auto attempts = std::make_shared<int>(0);
        s.rig.drive.setScript([attempts](const Request &request) -> std::optional<Answer> {
            if (!isSessionFolderCreation(request))
                return std::nullopt;
            if ((*attempts)++ == 0)
                return Answer::error(500, QStringLiteral("Backend Error"));
            return Answer::slow(800ms);
        });
        s.atResult(false);
        QVERIFY(s.show());
        QTRY_COMPARE_WITH_TIMEOUT(s.shownOf(linkParts), QString(Names::linkFailed), 20000);
        s.scene.click(QLatin1String(Names::retryLinkButton));
        QTRY_COMPARE(s.shownOf(linkParts), QString(Names::linkLoading));
        QTRY_COMPARE_WITH_TIMEOUT(s.shownOf(linkParts), QString(Names::qrImage), 20000);
        // One failed creation and one retry, no more.
        QCOMPARE(*attempts, 2);
        QCOMPARE(s.item(Names::qrCaption)->opacity(), 1.0);
    }

    // Each row gives the render stage, the mode to show, the panel part expected, the state of
    // "Bagikan", and the screenshot name.
    void panelFollowsModeAndRender_data() {
        QTest::addColumn<Render>("render");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("part");
        QTest::addColumn<ResultViewModel::ShareButton>("share");
        QTest::addColumn<QString>("screenshot");
        using Share = ResultViewModel::ShareButton;
        QTest::newRow("live while rendering: the loader, \"Bagikan\" loading")
            << Render::rendering << Mode::Live << Names::liveLoading << Share::Loading
            << "result-live-rendering.png";
        QTest::newRow("photo while rendering: the frame with the photos")
            << Render::rendering << Mode::Photo << Names::stillFrame << Share::Loading
            << "result-photo-rendering.png";
        QTest::newRow("live once rendered: the looping video")
            << Render::done << Mode::Live << Names::liveVideo << Share::Ready
            << "result-live-video.png";
        QTest::newRow("photo once rendered: the frame, \"Bagikan\" ready")
            << Render::done << Mode::Photo << Names::stillFrame << Share::Ready
            << "result-photo-done.png";
        QTest::newRow("live after the videos failed: the note, \"Bagikan\" loading")
            << Render::videoFailed << Mode::Live << Names::liveMissing << Share::Loading
            << "result-live-missing.png";
        QTest::newRow("photo after the videos failed: the composite shares")
            << Render::videoFailed << Mode::Photo << Names::stillFrame << Share::Ready
            << "result-photo-video-failed.png";
        QTest::newRow("frame missing: the plain fill, \"Bagikan\" off")
            << Render::frameMissing << Mode::Live << Names::framePlaceholder << Share::Disabled
            << "result-frame-missing.png";
    }

    // For "rendering", the database writer is held throughout so the jobs cannot finish. For
    // "videoFailed", each live clip is overwritten with text. For "frameMissing", the session's
    // frame row is deleted before the screen opens.
    void panelFollowsModeAndRender() {
        QFETCH(Render, render);
        QFETCH(Mode, mode);
        QFETCH(QString, part);
        QFETCH(ResultViewModel::ShareButton, share);
        QFETCH(QString, screenshot);
        Screen s;
        s.rig.connect();
        s.atResult(true);
        if (render == Render::videoFailed) {
            // Clips that cannot be read: the composite renders, the videos do not.
            for (const QString &clip : s.store.state()->liveClips) {
                QFile file(clip);
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write("not a video");
            }
        }
        if (render == Render::frameMissing)
            s.rig.database.exec(QStringLiteral("DELETE FROM frames WHERE id = '%1'").arg(s.frame));
        // Optional, so the hold exists only for the rendering rows.
        std::optional<WriterHold> hold;
        if (render == Render::rendering)
            hold.emplace(s.rig.database.pool());
        QVERIFY(s.show());
        // Under the hold only the photos can be awaited; the jobs cannot complete.
        if (render == Render::rendering)
            QTRY_VERIFY_WITH_TIMEOUT(s.model->photos().size() == 2, 20000);
        else
            QVERIFY(s.waitForJobs());
        // The segment is tapped only when the model's starting mode differs from the row's.
        if (mode != s.model->mode())
            s.tapSegment(mode == Mode::Live ? Names::liveSegment : Names::photoSegment);
        QCOMPARE(s.model->mode(), mode);
        QTRY_COMPARE(s.shownOf(panelParts), part);
        QCOMPARE(s.model->shareButton(), share);
        QQuickItem *shareButton = s.item(Names::shareButton);
        QCOMPARE(shareButton->property("loading").toBool(),
                 share == ResultViewModel::ShareButton::Loading);
        QCOMPARE(shareButton->isEnabled(), share != ResultViewModel::ShareButton::Disabled);
        // For the looping video, the player must play the model's live URL and move past 200 ms,
        // which shows that it is really playing.
        if (part == QLatin1String(Names::liveVideo)) {
            auto *player = s.item(Names::liveVideo)->property("player").value<QObject *>();
            auto *mediaPlayer = qobject_cast<QMediaPlayer *>(player);
            QVERIFY(mediaPlayer);
            QCOMPARE(mediaPlayer->source(), s.model->liveUrl());
            QTRY_VERIFY_WITH_TIMEOUT(mediaPlayer->playbackState() == QMediaPlayer::PlayingState &&
                                         mediaPlayer->position() > 200,
                                     20000);
        }
        s.settleAndGrab(screenshot);
        // "Bagikan" opens its panel only when the file of the mode shown is there.
        s.scene.click(QLatin1String(Names::shareButton));
        // When ready, the panel is awaited; the 100 ms wait that follows catches a panel opening
        // late on a button that should not open one.
        if (share == ResultViewModel::ShareButton::Ready)
            QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::sharePanel)));
        QTest::qWait(100);
        QCOMPARE(s.scene.isShown(QLatin1String(Names::sharePanel)),
                 share == ResultViewModel::ShareButton::Ready);
        hold.reset();
    }

    void liveIsOffWithoutClips() {
        // After atResult(false) the model starts in Photo with the Live segment disabled, and a
        // tap on it leaves the mode unchanged.
        Screen s;
        s.atResult(false);
        QVERIFY(s.show());
        QCOMPARE(s.model->mode(), Mode::Photo);
        QVERIFY(!s.segment(Names::liveSegment)->isEnabled());
        QVERIFY(s.segment(Names::photoSegment)->isEnabled());
        s.tapSegment(Names::liveSegment);
        QCOMPARE(s.model->mode(), Mode::Photo);
        QTRY_COMPARE_WITH_TIMEOUT(s.shownOf(panelParts), QString(Names::stillFrame), 20000);
    }

    // "Bagikan" lays a panel over the screen with a large code of the shown file's Drive
    // link once that file is uploaded, else of the session folder's (which the file joins);
    // without a link it stays off. Nothing is handed to another program on the way.
    void sharePanelShowsTheDriveLinkOfTheShownFile_data() {
        // The rows alternate between closing the panel by its button and by a backdrop tap; rows
        // without a link leave closeBy empty because the panel never opens.
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("drive"); // "uploaded", "folder only", "not connected", "failed"
        QTest::addColumn<QString>("closeBy"); // "button" or "backdrop"
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("photo, its file uploaded: the file's link") << Mode::Photo << "uploaded"
                                                                   << "button"
                                                                   << "result-share-photo-file.png";
        QTest::newRow("live, its file uploaded: the video's link") << Mode::Live << "uploaded"
                                                                   << "backdrop"
                                                                   << "result-share-live-file.png";
        QTest::newRow("photo, not uploaded yet: the folder's link")
            << Mode::Photo << "folder only"
            << "button"
            << "result-share-photo-folder.png";
        QTest::newRow("live, not uploaded yet: the folder's link")
            << Mode::Live << "folder only"
            << "backdrop"
            << "result-share-live-folder.png";
        QTest::newRow("Drive not connected: \"Bagikan\" off") << Mode::Photo << "not connected"
                                                              << ""
                                                              << "result-share-not-connected.png";
        QTest::newRow("the link failed: \"Bagikan\" off") << Mode::Live << "failed"
                                                          << ""
                                                          << "result-share-link-failed.png";
    }

    // The spy is made before the screen, so any address the view hands to the desktop during the
    // test is caught. "Folder only" fails every upload with 500, which leaves only the folder's
    // link. "Failed" fails the folder's creation.
    void sharePanelShowsTheDriveLinkOfTheShownFile() {
        QFETCH(Mode, mode);
        QFETCH(QString, drive);
        QFETCH(QString, closeBy);
        QFETCH(QString, screenshot);
        OpenerSpy opener;
        Screen s;
        if (drive != QLatin1String("not connected"))
            s.rig.connect();
        s.rig.drive.setScript([drive](const Request &request) -> std::optional<Answer> {
            if (drive == QLatin1String("folder only") &&
                request.path.startsWith(QLatin1String("/upload/")))
                return Answer::error(500, QStringLiteral("Backend Error"));
            if (drive == QLatin1String("failed") && isSessionFolderCreation(request))
                return Answer::error(500, QStringLiteral("Backend Error"));
            return std::nullopt;
        });
        s.atResult(true);
        QVERIFY(s.show());
        QVERIFY(s.waitForJobs());
        // Waiting until the rig is idle puts the upload outcomes in the database before the file
        // rows are read.
        QVERIFY(s.rig.waitUntilIdle());
        if (mode != s.model->mode())
            s.tapSegment(mode == Mode::Live ? Names::liveSegment : Names::photoSegment);
        QCOMPARE(s.model->mode(), mode);
        // The shown mode picks the record: liveComposite for Live, composite for Photo.
        const auto kind = mode == Mode::Live ? SessionFileRecord::Kind::liveComposite
                                             : SessionFileRecord::Kind::composite;
        const auto rows = s.files(s.sessionId());
        const auto row = std::find_if(rows.begin(), rows.end(), [kind](const SessionFileRecord &f) {
            return f.kind == kind;
        });
        QVERIFY(row != rows.end());
        QString expected;
        // The expected code is the uploaded file's Drive link (a /file/d/ address), or the folder
        // link when the upload failed. It stays empty for the not-connected and failed rows, which
        // means "Bagikan" must be off.
        if (drive == QLatin1String("uploaded")) {
            QCOMPARE(row->uploadStatus, SessionFileRecord::UploadStatus::uploaded);
            QVERIFY(row->driveUrl.has_value());
            expected = *row->driveUrl;
            QVERIFY(expected.contains(QLatin1String("/file/d/")));
        } else if (drive == QLatin1String("folder only")) {
            QCOMPARE(row->uploadStatus, SessionFileRecord::UploadStatus::failed);
            QVERIFY(s.model->link().has_value());
            expected = s.model->link()->toString(QUrl::FullyEncoded);
        }
        const bool offered = !expected.isEmpty();
        QCOMPARE(s.model->shareButton(), offered ? ResultViewModel::ShareButton::Ready
                                                 : ResultViewModel::ShareButton::Disabled);
        QCOMPARE(s.item(Names::shareButton)->isEnabled(), offered);

        s.scene.click(QLatin1String(Names::shareButton));
        // Without a link the click opens nothing, and nothing is handed to another program.
        if (!offered) {
            QTest::qWait(200);
            QVERIFY(!s.scene.isShown(QLatin1String(Names::sharePanel)));
            s.settleAndGrab(screenshot);
            QVERIFY(opener.opened.isEmpty());
            return;
        }
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::shareQrImage)));
        QCOMPARE(s.scene.find(QLatin1String(Names::shareHint))->property("text").toString(),
                 QStringLiteral("Pindai untuk menyimpan ke ponselmu"));
        s.settleAndGrab(screenshot);
        // The decoded code must match the expected link exactly.
        QCOMPARE(readQrCodes(Screen::screenshotPath(screenshot)), QStringList{expected});
        // A tap on the card leaves it open; a second "Bagikan" cannot reach beneath it.
        QQuickItem *card = s.item(Names::sharePanelCard);
        // A point 16 px below the card's top and at its centre, inside the card, so the panel must
        // stay open.
        QTest::mouseClick(s.scene.window(), Qt::LeftButton, {},
                          card->mapToScene({card->width() / 2, 16}).toPoint());
        QVERIFY(s.model->sharePanelShown());
        if (closeBy == QLatin1String("button")) {
            s.scene.click(QLatin1String(Names::sharePanelCloseButton));
        } else {
            // Beside the card, on the far end of "Foto": the tap closes the panel and reaches
            // nothing beneath (the mode stays Live).
            QQuickItem *photo = s.segment(Names::photoSegment);
            // 8 px in from the right edge of the "Foto" segment, at mid height, checked to lie
            // outside the card.
            const QPoint beside =
                photo->mapToScene({photo->width() - 8, photo->height() / 2}).toPoint();
            QVERIFY(!card->contains(card->mapFromScene(beside)));
            QTest::mouseClick(s.scene.window(), Qt::LeftButton, {}, beside);
        }
        QTRY_VERIFY(!s.scene.isShown(QLatin1String(Names::sharePanel)));
        // An unchanged mode shows that the backdrop tap did not reach the segment beneath.
        QCOMPARE(s.model->mode(), mode);
        QVERIFY(opener.opened.isEmpty());
    }

    // With the folder's creation slowed by 2 s and the writer held, the jobs are still running
    // when "Cetak foto" is pressed, and the store must already end in extraPrint right after the
    // click.
    void printWorksWhileTheJobsRun() {
        Screen s;
        s.rig.connect();
        s.rig.drive.setScript([](const Request &request) -> std::optional<Answer> {
            return isSessionFolderCreation(request) ? std::optional<Answer>(Answer::slow(2s))
                                                    : std::nullopt;
        });
        s.atResult(true);
        WriterHold hold(s.rig.database.pool());
        QVERIFY(s.show());
        QVERIFY(s.model->isStarted());
        QCOMPARE(s.model->linkState(), LinkState::Creating);
        s.scene.click(QLatin1String(Names::printButton));
        QCOMPARE(s.store.path().last(), SessionStep::extraPrint);
    }
};

// A full GUI application main, since the scene needs a window.
QTEST_MAIN(TestResultView)
#include "tst_ResultView.moc"
