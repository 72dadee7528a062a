// KILAPO_TEST_NEEDS_DISPLAY: video frames are drawn only by a real OpenGL scene graph.
#include "support/MediaSession.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMediaPlayer>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// The bare view at a fixed size; each test passes its source as an initial property to scene.load.
const QByteArray viewQml = R"QML(
import QtQuick
import Kilapo.Features.Result
LoopingVideoView { width: 320; height: 484 }
)QML";

// The view inside a loader, so that a test can take it away as a screen would.
const QByteArray removableQml = R"QML(
import QtQuick
import Kilapo.Features.Result
Item {
    property url source
    property alias active: loader.active
    readonly property Item view: loader.item
    Loader {
        id: loader
        sourceComponent: LoopingVideoView { width: 320; height: 484; source: parent.parent.source }
    }
}
)QML";

// A clip whose frames run through the colours, so each frame differs from the last.
QString clip(const QString &path, int frames) {
    // At a rate of 20, 10 frames make the 0.5 s clip and 80 frames the 4 s clips; the hue steps by
    // 37 degrees modulo 360, so neighbouring frames differ in colour.
    return writeClip(path, QSize(320, 240), frames, 20, [](int i) {
        return solid(QSize(320, 240), QColor::fromHsv((i * 37) % 360, 200, 220));
    });
}

QMediaPlayer *playerOf(QQuickItem *view) {
    // The view exposes its player through the player property; qobject_cast gives null when the
    // value is not a QMediaPlayer.
    return qobject_cast<QMediaPlayer *>(view->property("player").value<QObject *>());
}

// lowest defaults to -1 for callers that track no lowest position.
QString describe(const QMediaPlayer *player, qint64 lowest = -1) {
    return QStringLiteral("position %1 (lowest %2) state %3 status %4 %5")
        .arg(player->position())
        .arg(lowest)
        .arg(player->playbackState())
        .arg(player->mediaStatus())
        .arg(player->errorString());
}

// Waits, generously (the machine may be busy), until the player has played past `position`.
bool waitUntilPlayingPast(const QMediaPlayer *player, qint64 position) {
    // qWaitFor keeps processing events while it polls, so the media backend can advance; it gives
    // up after 20000 ms.
    const bool past = QTest::qWaitFor(
        [&] {
            return player->playbackState() == QMediaPlayer::PlayingState &&
                   player->position() >= position;
        },
        20000);
    if (!past)
        qWarning("not playing past %lld: %s", position, qPrintable(describe(player)));
    return past;
}

// What a test does to a playing view before it looks again.
enum class Change { sameSource, otherSource, stopThenSame, stopThenPlaySame };

} // namespace

// The silent looping player of the result screen, on real MP4 files.
class TestLoopingVideoView : public QObject {
    Q_OBJECT

private:
    // Created anew in init and finished in cleanup, so each test is checked for QML warnings on
    // its own.
    std::unique_ptr<QmlWarningGuard> m_guard;
    // Holds the generated clips for the whole run; initTestCase runs once, before the first test.
    QTemporaryDir m_dir;
    QUrl m_short;
    QUrl m_long;
    QUrl m_other;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // 0.5 s to loop often; 4 s so a restart shows against time that ran on.
        m_short = QUrl::fromLocalFile(clip(m_dir.filePath(QStringLiteral("short.mp4")), 10));
        m_long = QUrl::fromLocalFile(clip(m_dir.filePath(QStringLiteral("long.mp4")), 80));
        m_other = QUrl::fromLocalFile(clip(m_dir.filePath(QStringLiteral("other.mp4")), 80));
    }
    void init() { m_guard = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_guard); }

    void loopsSilentlyPastTwiceItsLength() {
        QuickScene scene;
        QQuickItem *view = scene.load(viewQml, {{QStringLiteral("source"), m_short}});
        QVERIFY2(view, qPrintable(scene.errorString()));
        QMediaPlayer *player = playerOf(view);
        QVERIFY(player);
        // No audio output is attached, so the view plays silently.
        QCOMPARE(player->audioOutput(), nullptr);
        QCOMPARE(player->loops(), int(QMediaPlayer::Infinite));
        QCOMPARE(view->findChild<QObject *>(QStringLiteral("loopingVideoOutput"))
                     ->property("fillMode")
                     .toInt(),
                 1 /* VideoOutput.PreserveAspectFit */);
        // The duration is known only once the media has loaded.
        QTRY_VERIFY_WITH_TIMEOUT(player->duration() > 0, 20000);
        const qint64 length = player->duration();
        // Each pass ends with the position falling back to the start.
        int wraps = 0;
        qint64 last = player->position();
        QObject::connect(player, &QMediaPlayer::positionChanged, player, [&](qint64 position) {
            // A jump back of more than 100 ms counts as a wrap, so small backward jitter in
            // reported positions does not.
            if (position + 100 < last)
                ++wraps;
            last = position;
        });
        QElapsedTimer elapsed;
        elapsed.start();
        // Two wraps and more than twice the length must pass; with the 0.5 s clip that is more
        // than 1000 ms.
        QTRY_VERIFY2_WITH_TIMEOUT(wraps >= 2 && elapsed.elapsed() > 2 * length,
                                  qPrintable(describe(player)), 20000);
        QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
        QCOMPARE(player->error(), QMediaPlayer::NoError);
        scene.grab(QStringLiteral("looping-video.png"));
    }

    void keepsOrRestarts_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("otherFile");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("the same file again keeps the loop running")
            << Change::sameSource << false << false;
        QTest::newRow("another file plays from its start") << Change::otherSource << true << true;
        QTest::newRow("stopped, then the same file set again: stays stopped")
            << Change::stopThenSame << false << false;
        QTest::newRow("stopped, then played: starts again")
            << Change::stopThenPlaySame << false << true;
    }

    void keepsOrRestarts() {
        QFETCH(Change, change);
        QFETCH(bool, otherFile);
        QFETCH(bool, restarted);
        QuickScene scene;
        QQuickItem *view = scene.load(viewQml, {{QStringLiteral("source"), m_long}});
        QVERIFY2(view, qPrintable(scene.errorString()));
        QMediaPlayer *player = playerOf(view);
        // Waiting until 1 s into the 4 s clip means a restart shows as a position falling below
        // 900 ms.
        QVERIFY(waitUntilPlayingPast(player, 1000));
        const qint64 before = player->position();
        int stops = 0;
        // lowest tracks the smallest position reported after the change, to tell a restart from a
        // running loop.
        qint64 lowest = before;
        QObject::connect(player, &QMediaPlayer::playbackStateChanged, player,
                         [&](QMediaPlayer::PlaybackState state) {
                             if (state == QMediaPlayer::StoppedState)
                                 ++stops;
                         });
        QObject::connect(player, &QMediaPlayer::positionChanged, player,
                         [&](qint64 position) { lowest = std::min(lowest, position); });
        switch (change) {
        case Change::sameSource:
            view->setProperty("source", m_long);
            // Setting the same source and asking to play the same file must both leave the current
            // pass running.
            QVERIFY(QMetaObject::invokeMethod(view, "play", Q_ARG(QVariant, m_long)));
            break;
        case Change::otherSource:
            view->setProperty("source", m_other);
            break;
        case Change::stopThenSame:
            QVERIFY(QMetaObject::invokeMethod(view, "stop"));
            view->setProperty("source", m_long);
            break;
        case Change::stopThenPlaySame:
            QVERIFY(QMetaObject::invokeMethod(view, "stop"));
            QVERIFY(QMetaObject::invokeMethod(view, "play", Q_ARG(QVariant, m_long)));
            break;
        }
        if (change == Change::stopThenSame) {
            // Setting the property to the file it already names is no request to play.
            QCOMPARE(player->source(), QUrl());
            QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
            QCOMPARE(view->property("current").toString(), QString());
            return;
        }
        // otherFile names which clip the player must hold after the change.
        QCOMPARE(player->source(), otherFile ? m_other : m_long);
        if (restarted) {
            // Playing again from near the start of the file.
            QTRY_VERIFY2_WITH_TIMEOUT(player->playbackState() == QMediaPlayer::PlayingState &&
                                          lowest < 900 && player->position() > lowest,
                                      qPrintable(describe(player, lowest)), 20000);
            // A restart goes through StoppedState at least once.
            QVERIFY(stops > 0);
        } else {
            // The same pass runs on: no stop, and time goes on past where it was.
            QTRY_VERIFY2_WITH_TIMEOUT(player->position() >= before + 500,
                                      qPrintable(describe(player, lowest)), 20000);
            QCOMPARE(stops, 0);
            QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
        }
    }

    void givesUpOnAFileThatCannotPlay() {
        const QString path = m_dir.filePath(QStringLiteral("broken.mp4"));
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' form no media container, so every load attempt fails.
        broken.write(QByteArray(4096, 'x'));
        broken.close();
        QuickScene scene;
        QQuickItem *view =
            scene.load(viewQml, {{QStringLiteral("source"), QUrl::fromLocalFile(path)}});
        QVERIFY2(view, qPrintable(scene.errorString()));
        QMediaPlayer *player = playerOf(view);
        const int maxReloads = view->property("maxReloads").toInt();
        QVERIFY(maxReloads > 0);
        // The view retries until reloads reaches maxReloads and the player reports an error.
        QTRY_VERIFY2_WITH_TIMEOUT(view->property("reloads").toInt() == maxReloads &&
                                      player->error() != QMediaPlayer::NoError,
                                  qPrintable(describe(player)), 20000);
        // No further attempt: the view rests on its empty output.
        QTest::qWait(1000);
        QCOMPARE(view->property("reloads").toInt(), maxReloads);
        QVERIFY(player->playbackState() != QMediaPlayer::PlayingState);
        // Another file still plays.
        view->setProperty("source", m_short);
        QVERIFY(waitUntilPlayingPast(player, 100));
    }

    void stopsWhenRemoved() {
        QuickScene scene;
        QQuickItem *host = scene.load(removableQml, {{QStringLiteral("source"), m_long}});
        QVERIFY2(host, qPrintable(scene.errorString()));
        auto *view = host->property("view").value<QQuickItem *>();
        QVERIFY(view);
        // The QPointer becomes null once the player is destroyed along with the view.
        QPointer<QMediaPlayer> player = playerOf(view);
        // Frames on screen before the view goes, as a customer would have seen them.
        QVERIFY(waitUntilPlayingPast(player, 300));
        QList<QMediaPlayer::PlaybackState> states;
        // host is the context object, so the connection ends when host goes.
        QObject::connect(player, &QMediaPlayer::playbackStateChanged, host,
                         [&](QMediaPlayer::PlaybackState state) { states.append(state); });
        // Deactivating the loader destroys the view, as a screen change would.
        host->setProperty("active", false);
        QTRY_VERIFY(!player);
        // Exactly one state change, to StoppedState, comes before the player is gone.
        QCOMPARE(states, QList<QMediaPlayer::PlaybackState>{QMediaPlayer::StoppedState});
    }
};

QTEST_MAIN(TestLoopingVideoView)
#include "tst_LoopingVideoView.moc"
