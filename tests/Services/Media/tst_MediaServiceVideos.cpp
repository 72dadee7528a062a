/*
 * Checks the video side of MediaService: the size rule in videoSize, and renderVideos, which makes
 * slideshow.mp4 from the stills and live-photo.mp4 with the slot clips playing over the frame.
 * Helpers put stills and synthetic 24 fps clips into a layout, mostly four 100 × 200 slots on a
 * 400 × 200 frame. probeMedia then reads stream facts and decodeVideo the pixels. Video cases call
 * renderPhotos first, as the result screen does, so their expected row lists begin with the photo
 * render's rows. Further cases cover clip timing, mirroring, unreadable clips, cancellation and a
 * one-thread pool.
 */
#include "Services/Media/MediaService.h"
#include "support/MediaProbe.h"
#include "support/MediaSession.h"
#include "support/RecordStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThreadPool>

#include <optional>

using Kind = SessionFileRecord::Kind;

namespace {

// One colour per slot, so slideshow frame f can be checked against stillColours[f % 4].
const QList<QColor> stillColours{QColor(220, 40, 40), QColor(40, 180, 60), QColor(40, 70, 220),
                                 QColor(240, 210, 40)};
const QColor white(255, 255, 255);
// The clip colours differ from the still colours, so a probe can tell a playing clip from the
// still under it.
const QColor clipRed(230, 30, 30);
const QColor clipBlue(30, 30, 230);

// Four slots side by side on a 400 × 200 frame.
std::vector<FrameSlotLayout> fourSlots() {
    return {slotAt(0, 0, 0.25, 1), slotAt(0.25, 0, 0.25, 1), slotAt(0.5, 0, 0.25, 1),
            slotAt(0.75, 0, 0.25, 1)};
}

// Centre of slot `i` of fourSlots() on a picture of `size`.
QPoint centreOfSlot(int i, QSize size) {
    // Slot i's centre x is width × (2i + 1) / 8; multiplying before dividing keeps integers exact.
    // For i = 2 on 400 wide this gives 250.
    return QPoint(size.width() * (2 * i + 1) / 8, size.height() / 2);
}

void addStill(MediaSession &session, SessionRenderJob &job, int slot, const QImage &image) {
    // Files are numbered from 1 while slots count from 0: slot 2 writes raw-photo-3.jpg.
    job.photos[slot] =
        writePicture(session.pathOf(QStringLiteral("raw-photo-%1.jpg").arg(slot + 1)), image);
}

QString addClip(MediaSession &session, SessionRenderJob &job, int slot, int frames,
                const std::function<QImage(int)> &paint, QSize size = QSize(160, 120)) {
    const QString path = session.pathOf(QStringLiteral("live-photo-%1.mp4").arg(slot + 1));
    // The clip is encoded at 24 fps, so 72 frames last 3 s.
    job.clips[slot] = writeClip(path, size, frames, 24, paint);
    return path;
}

std::function<QImage(int)> plain(QColor colour) {
    // Every frame is the same 160 × 120 picture, matching addClip's default size.
    return [colour](int) { return solid(QSize(160, 120), colour); };
}

// Renders the photos first, as the result screen does.
void renderPhotosFirst(MediaSession &session, const SessionRenderJob &job) {
    // qFatal aborts the whole test binary, not just the current case.
    const auto photos = await(session.media.renderPhotos(job));
    if (!photos)
        qFatal("renderPhotos failed");
}

// Both renders of a session, one after the other as the result screen runs them: whether
// both succeeded.
QCoro::Task<bool> renderBoth(MediaSession &session, SessionRenderJob job) {
    auto photos = session.media.renderPhotos(job);
    const auto photosRendered = co_await std::move(photos);
    // A failed photo render returns false without ever starting the video render.
    if (!photosRendered)
        co_return false;
    auto videos = session.media.renderVideos(job);
    const auto videosRendered = co_await std::move(videos);
    co_return videosRendered.has_value();
}

} // namespace

class TestMediaServiceVideos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void videoSizeFollowsTheSizeRule_data() {
        QTest::addColumn<QSizeF>("source");
        QTest::addColumn<QSize>("expected");
        // As the rows show, the longer side is capped at 1080 keeping the ratio, smaller sizes are
        // not enlarged, and odd sides round up to even. For example, 1200 × 1800 is scaled by 0.6
        // to 720 × 1080, and 301 × 99 becomes 302 × 100.
        QTest::newRow("1200 x 1800 frame") << QSizeF(1200, 1800) << QSize(720, 1080);
        QTest::newRow("1080 x 1440 still") << QSizeF(1080, 1440) << QSize(810, 1080);
        QTest::newRow("600 x 400 frame stays") << QSizeF(600, 400) << QSize(600, 400);
        QTest::newRow("1 x 1 frame") << QSizeF(1, 1) << QSize(2, 2);
        QTest::newRow("odd sides become even") << QSizeF(301, 99) << QSize(302, 100);
        QTest::newRow("wide") << QSizeF(3000, 1000) << QSize(1080, 360);
    }

    void videoSizeFollowsTheSizeRule() {
        QFETCH(QSizeF, source);
        QFETCH(QSize, expected);
        QCOMPARE(MediaService::videoSize(source), expected);
    }

    // With four stills and four clips, both videos are made and registered after the photo
    // render's rows.
    void fourPhotosAndFourClipsMakeBothVideos() {
        MediaSession session;
        SessionRenderJob job = session.job(QSizeF(400, 200), fourSlots());
        for (int slot = 0; slot < 4; ++slot) {
            addStill(session, job, slot, solid(QSize(100, 200), stillColours[slot]));
            addClip(session, job, slot, 72, plain(slot % 2 ? clipBlue : clipRed));
        }
        renderPhotosFirst(session, job);

        const auto rendered = await(session.media.renderVideos(job));
        QVERIFY(rendered.has_value());
        QCOMPARE(*rendered, std::optional(session.pathOf(QStringLiteral("live-photo.mp4"))));

        const MediaProbe slideshow = probeMedia(session.pathOf(QStringLiteral("slideshow.mp4")));
        QVERIFY2(slideshow.ok, qPrintable(slideshow.error));
        QCOMPARE(slideshow.codec, QStringLiteral("h264"));
        // 12 frames over 12.0 s is one still per second: the four stills cycle three times. The
        // size, 100 × 200, is that of the first still.
        QCOMPARE(slideshow.frames, 12);
        QCOMPARE(slideshow.duration, 12.0);
        QCOMPARE(QSize(slideshow.width, slideshow.height), QSize(100, 200));
        const DecodedVideo stills = decodeVideo(session.pathOf(QStringLiteral("slideshow.mp4")));
        QCOMPARE(stills.frames.size(), size_t(12));
        for (int f = 0; f < 12; ++f) {
            QCOMPARE(stills.seconds[f], double(f));
            // A tolerance of 16 allows for H.264 colour loss.
            QVERIFY(pixelIs(stills.frames[f], QPoint(50, 100), stillColours[f % 4], 16));
        }

        const MediaProbe live = probeMedia(session.pathOf(QStringLiteral("live-photo.mp4")));
        QVERIFY2(live.ok, qPrintable(live.error));
        // 72 frames over 3.0 s: the live video runs at 24 fps and keeps the 400 × 200 frame size
        // from videoSize.
        QCOMPARE(live.frames, 72);
        QCOMPARE(live.duration, 3.0);
        QCOMPARE(QSize(live.width, live.height), QSize(400, 200));
        const DecodedVideo frames = decodeVideo(session.pathOf(QStringLiteral("live-photo.mp4")));
        for (int slot = 0; slot < 4; ++slot)
            QVERIFY(pixelIs(frames.frames.front(), centreOfSlot(slot, QSize(400, 200)),
                            slot % 2 ? clipBlue : clipRed, 20));

        // The video rows come after the photo rows: slideshow, then each clip in slot order as a
        // liveClip, then the live composite.
        QCOMPARE(
            session.rowNames(),
            (QStringList{"frame-composite.jpg", "photo-1.jpg", "photo-2.jpg", "photo-3.jpg",
                         "photo-4.jpg", "slideshow.mp4", "live-photo-1.mp4", "live-photo-2.mp4",
                         "live-photo-3.mp4", "live-photo-4.mp4", "live-photo.mp4"}));
        const std::vector<SessionFileRecord> rows = session.rows();
        QCOMPARE(rows[5].kind, Kind::slideshow);
        QCOMPARE(rows[6].kind, Kind::liveClip);
        QCOMPARE(rows[6].localPath,
                 QStringLiteral("sessions/%1/live-photo-1.mp4").arg(session.sessionId));
        QCOMPARE(rows[10].kind, Kind::liveComposite);
        QCOMPARE(rows[10].fileSizeBytes,
                 std::optional<qint64>(QFileInfo(*rendered.value()).size()));
    }

    void withoutAClipOnDiskOnlyTheSlideshowIsMade() {
        MediaSession session;
        SessionRenderJob job = session.job(QSizeF(400, 200), fourSlots());
        addStill(session, job, 0, solid(QSize(100, 200), stillColours[0]));
        job.clips[0] = session.pathOf(QStringLiteral("live-photo-1.mp4")); // never recorded
        renderPhotosFirst(session, job);

        const auto rendered = await(session.media.renderVideos(job));
        QVERIFY(rendered.has_value());
        // A missing clip is not an error. The result holds an empty optional, and no live video or
        // liveClip row is made.
        QCOMPARE(*rendered, std::optional<QString>());
        QVERIFY(!QFile::exists(session.pathOf(QStringLiteral("live-photo.mp4"))));
        QCOMPARE(session.rowNames(),
                 (QStringList{"frame-composite.jpg", "photo-1.jpg", "slideshow.mp4"}));
        // One still still gives three slideshow frames, one per cycle.
        QCOMPARE(probeMedia(session.pathOf(QStringLiteral("slideshow.mp4"))).frames, 3);
    }

    void withoutAnyPhotoThereIsNoSlideshow() {
        MediaSession session;
        SessionRenderJob job = session.job(QSizeF(400, 200), fourSlots());
        addClip(session, job, 2, 24, plain(clipRed));
        renderPhotosFirst(session, job);

        const auto rendered = await(session.media.renderVideos(job));
        QVERIFY(rendered.has_value());
        // With no stills there is no slideshow and no slideshow row, yet the live video is made.
        QVERIFY(!QFile::exists(session.pathOf(QStringLiteral("slideshow.mp4"))));
        QCOMPARE(session.rowNames(),
                 (QStringList{"frame-composite.jpg", "live-photo-3.mp4", "live-photo.mp4"}));
        const DecodedVideo frames = decodeVideo(**rendered);
        QVERIFY(pixelIs(frames.frames.front(), centreOfSlot(2, QSize(400, 200)), clipRed, 20));
        // Slot 0 has neither still nor clip, so the frame stays white.
        QVERIFY(pixelIs(frames.frames.front(), centreOfSlot(0, QSize(400, 200)), white, 8));
    }

    void clipsPlayOverStillsAndClonesRepeatThem() {
        MediaSession session;
        std::vector<FrameSlotLayout> slots = fourSlots();
        // The clone covers x 300–400, y 0–100. It repeats slot 1's clip, while the lower half of
        // slot 3 below it has nothing.
        slots[1].clones.push_back({QUuid::createUuid(), {0.75, 0, 0.25, 0.5, 0}});
        SessionRenderJob job = session.job(QSizeF(400, 200), slots);
        addStill(session, job, 0, solid(QSize(100, 200), stillColours[0]));
        addStill(session, job, 2, solid(QSize(100, 200), stillColours[2]));
        addClip(session, job, 1, 72, plain(clipBlue));
        renderPhotosFirst(session, job);

        const auto rendered = await(session.media.renderVideos(job));
        QVERIFY(rendered.has_value());
        const DecodedVideo slideshow = decodeVideo(session.pathOf(QStringLiteral("slideshow.mp4")));
        // Two stills give six slideshow frames, in slot order: slot 0's still first, then slot
        // 2's.
        QCOMPARE(slideshow.frames.size(), size_t(6));
        QVERIFY(pixelIs(slideshow.frames[0], QPoint(50, 100), stillColours[0], 16));
        QVERIFY(pixelIs(slideshow.frames[1], QPoint(50, 100), stillColours[2], 16));

        const DecodedVideo live = decodeVideo(**rendered);
        QCOMPARE(live.frames.size(), size_t(72));
        // The first, a middle and the last frame show that the stills stay in place under the clip
        // for the whole 3 s.
        for (const size_t k : {size_t(0), size_t(40), size_t(71)}) {
            const QImage &frame = live.frames[k];
            QVERIFY(pixelIs(frame, centreOfSlot(0, frame.size()), stillColours[0], 20));
            QVERIFY(pixelIs(frame, centreOfSlot(1, frame.size()), clipBlue, 20));
            QVERIFY(pixelIs(frame, centreOfSlot(2, frame.size()), stillColours[2], 20));
            QVERIFY(pixelIs(frame, QPoint(350, 50), clipBlue, 20)); // the clone, live too
            QVERIFY(pixelIs(frame, QPoint(350, 150), white, 8));    // slot 3 has nothing
        }
    }

    // Clip frame i is drawn in colour `marks[i]` when given there, else grey.
    void clipsShowTheirLastThreeSeconds_data() {
        QTest::addColumn<int>("clipFrames");
        QTest::addColumn<QList<int>>("outputFrames");
        QTest::addColumn<QList<int>>("expectedClipFrames");
        // 5 s: the video starts at the clip's 2 s mark (frame 48) and ends near its end.
        QTest::newRow("5 s clip") << 120 << QList<int>{0, 1, 36, 71} << QList<int>{48, 49, 84, 119};
        // 2 s: plays from its start, then holds its last frame.
        QTest::newRow("2 s clip") << 48 << QList<int>{0, 30, 47, 48, 71}
                                  << QList<int>{0, 30, 47, 47, 47};
        // Exactly 3 s: every frame once.
        QTest::newRow("3 s clip") << 72 << QList<int>{0, 35, 71} << QList<int>{0, 35, 71};
    }

    void clipsShowTheirLastThreeSeconds() {
        QFETCH(int, clipFrames);
        QFETCH(QList<int>, outputFrames);
        QFETCH(QList<int>, expectedClipFrames);
        // Each clip frame carries its number in two grey levels, its left half counting
        // frames within a group of 30 and its right half the group: greys come through
        // the video round trips within a level or two.
        const auto levels = [](int i) { return std::pair(8 * (i % 30) + 8, 40 * (i / 30) + 40); };
        const auto numbered = [levels](int i) {
            const auto [left, right] = levels(i);
            return bands(QSize(160, 120), {QColor(left, left, left), QColor(right, right, right)});
        };
        MediaSession session;
        SessionRenderJob job = session.job(QSizeF(200, 200), {slotAt(0, 0, 1, 1)});
        addClip(session, job, 0, clipFrames, numbered);
        renderPhotosFirst(session, job);

        const auto rendered = await(session.media.renderVideos(job));
        QVERIFY(rendered.has_value());
        const DecodedVideo live = decodeVideo(**rendered);
        QCOMPARE(live.frames.size(), size_t(72));
        for (int n = 0; n < outputFrames.size(); ++n) {
            const QImage &frame = live.frames[size_t(outputFrames[n])];
            const auto [left, right] = levels(expectedClipFrames[n]);
            const QString which = QStringLiteral("output frame %1").arg(outputFrames[n]);
            // On the 200 × 200 live video, x 60 and x 140 fall in the clip's left and right
            // halves. A tolerance of 3 keeps neighbouring levels, 8 apart, from being confused.
            QVERIFY2(pixelIs(frame, QPoint(60, 100), QColor(left, left, left), 3),
                     qPrintable(which));
            QVERIFY2(pixelIs(frame, QPoint(140, 100), QColor(right, right, right), 3),
                     qPrintable(which));
        }
    }

    void aClipWithoutAVideoTrackIsUnreadableAfterTheEarlierRows_data() {
        QTest::addColumn<bool>("audioOnly");
        QTest::newRow("audio only") << true;
        QTest::newRow("not a media file") << false;
    }

    void aClipWithoutAVideoTrackIsUnreadableAfterTheEarlierRows() {
        QFETCH(bool, audioOnly);
        MediaSession session;
        SessionRenderJob job = session.job(QSizeF(400, 200), fourSlots());
        addStill(session, job, 0, solid(QSize(100, 200), stillColours[0]));
        addClip(session, job, 0, 24, plain(clipRed));
        const QString bad = session.pathOf(QStringLiteral("live-photo-2.mp4"));
        if (audioOnly) {
            QProcess ffmpeg;
            // Makes a 1 s AAC sine tone with ffmpeg's lavfi source. The probe below checks that it
            // has no video stream.
            ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                    "sine=duration=1", "-c:a", "aac", bad});
            QVERIFY(ffmpeg.waitForFinished(30000));
            QCOMPARE(ffmpeg.exitCode(), 0);
            QCOMPARE(probeMedia(bad).videoStreams, 0);
        } else {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 4096 bytes of 'x' form no media container at all.
            file.write(QByteArray(4096, 'x'));
        }
        job.clips[1] = bad;
        renderPhotosFirst(session, job);

        const auto rendered = await(session.media.renderVideos(job));
        QVERIFY(!rendered);
        // Either kind of clip gives unreadable. The slideshow and both clip rows, including the
        // bad one, were registered before the failure, and no live video is written.
        QCOMPARE(rendered.error(), RenderFailure(MediaError::unreadable));
        QVERIFY(!QFile::exists(session.pathOf(QStringLiteral("live-photo.mp4"))));
        QCOMPARE(session.rowNames(),
                 (QStringList{"frame-composite.jpg", "photo-1.jpg", "slideshow.mp4",
                              "live-photo-1.mp4", "live-photo-2.mp4"}));
    }

    void theSlideshowTakesItsSizeFromTheFirstStill() {
        MediaSession session;
        SessionRenderJob job = session.job(QSizeF(400, 200), fourSlots());
        addStill(session, job, 0, solid(QSize(1080, 1440), stillColours[0]));
        // A landscape still with bands at its sides that the portrait video cuts away.
        addStill(session, job, 1,
                 bands(QSize(1440, 1080), {stillColours[3], stillColours[1], stillColours[1],
                                           stillColours[1], stillColours[3]}));
        renderPhotosFirst(session, job);

        QVERIFY(await(session.media.renderVideos(job)).has_value());
        const DecodedVideo slideshow = decodeVideo(session.pathOf(QStringLiteral("slideshow.mp4")));
        // The slideshow takes its size from the first still: videoSize turns 1080 × 1440 into 810
        // × 1080.
        QCOMPARE(slideshow.size, QSize(810, 1080));
        const QImage &second = slideshow.frames.at(1);
        // The 1440 × 1080 still already matches 1080 in height, so only its width is cropped to
        // 810, cutting 315 columns per side. That removes both 288-wide outer bands, so even the
        // edges show stillColours[1].
        QVERIFY(pixelIs(second, QPoint(4, 540), stillColours[1], 16));
        QVERIFY(pixelIs(second, QPoint(805, 540), stillColours[1], 16));
        QVERIFY(pixelIs(second, QPoint(405, 4), stillColours[1], 16));
        QVERIFY(pixelIs(second, QPoint(405, 1075), stillColours[1], 16));
    }

    void mirroringFlipsClipFramesLikeTheStills() {
        MediaSession session;
        SessionRenderJob job =
            session.job(QSizeF(400, 200), {slotAt(0, 0, 0.5, 1), slotAt(0.5, 0, 0.5, 1)});
        job.mirrored = true;
        addStill(session, job, 0, bands(QSize(200, 200), {stillColours[0], stillColours[2]}));
        addClip(
            session, job, 1, 72,
            [](int) {
                return bands(QSize(160, 160), {clipRed, clipBlue});
            },
            QSize(160, 160));
        renderPhotosFirst(session, job);

        const auto rendered = await(session.media.renderVideos(job));
        QVERIFY(rendered.has_value());
        const QImage frame = decodeVideo(**rendered).frames.front();
        // Mirroring swaps the still's two halves in slot 0 (x 0–200) and the clip's halves in slot
        // 1 (x 200–400), matching what renderPhotos does to the stills.
        QVERIFY(pixelIs(frame, QPoint(50, 100), stillColours[2], 20));
        QVERIFY(pixelIs(frame, QPoint(150, 100), stillColours[0], 20));
        QVERIFY(pixelIs(frame, QPoint(250, 100), clipBlue, 20));
        QVERIFY(pixelIs(frame, QPoint(350, 100), clipRed, 20));
    }

    void aOnePixelFrameGivesATwoPixelVideo() {
        MediaSession session;
        SessionRenderJob job = session.job(QSizeF(1, 1), {slotAt(0, 0, 1, 1)});
        addClip(session, job, 0, 24, plain(clipRed));
        renderPhotosFirst(session, job);
        const auto rendered = await(session.media.renderVideos(job));
        QVERIFY(rendered.has_value());
        const MediaProbe live = probeMedia(**rendered);
        // The 1 × 1 frame is raised to the 2 × 2 minimum, and the output still lasts 72 frames.
        QCOMPARE(QSize(live.width, live.height), QSize(2, 2));
        QCOMPARE(live.frames, 72);
    }

    // On a single core the global pool has one thread, and each render's task holds it while
    // it waits for its photos to be decoded side by side on that pool: both renders still end.
    void bothRendersEndOnASingleCore() {
        MediaSession session;
        SessionRenderJob job = session.job(QSizeF(400, 200), fourSlots());
        addStill(session, job, 0, solid(QSize(100, 200), stillColours[0]));
        addStill(session, job, 1, solid(QSize(100, 200), stillColours[1]));
        QThreadPool *pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        // The old thread count is kept so that it can be restored below.
        pool->setMaxThreadCount(1);

        std::optional<bool> rendered;
        // The continuation stores whether both renders succeeded, so the wait can poll for it.
        auto rendering = renderBoth(session, job).then([&rendered](bool ok) { rendered = ok; });
        const bool ended = QTest::qWaitFor([&rendered] { return rendered.has_value(); }, 60000);
        // A render that waits for ever goes on with the usual threads, and ends before its
        // session goes.
        pool->setMaxThreadCount(threads);
        // Waits again so that a render that stalled finishes before the session fixture is
        // destroyed; only then is the first wait's outcome checked.
        QVERIFY(QTest::qWaitFor([&rendered] { return rendered.has_value(); }, 60000));
        QVERIFY(ended);
        QCOMPARE(rendered, std::optional(true));
        QCOMPARE(session.rowNames(), (QStringList{"frame-composite.jpg", "photo-1.jpg",
                                                  "photo-2.jpg", "slideshow.mp4"}));
        // Two stills and no clips give a six-frame slideshow and no live video.
        QCOMPARE(probeMedia(session.pathOf(QStringLiteral("slideshow.mp4"))).frames, 6);
    }

    void aStopRequestEndsTheRender() {
        MediaSession session;
        SessionRenderJob job = session.job(QSizeF(400, 200), fourSlots());
        addStill(session, job, 0, solid(QSize(100, 200), stillColours[0]));
        addClip(session, job, 0, 24, plain(clipRed));
        renderPhotosFirst(session, job);
        std::stop_source stop;
        // The stop is requested before the call, so renderVideos ends with RenderCancelled and
        // writes no live video.
        stop.request_stop();
        const auto rendered = await(session.media.renderVideos(job, stop.get_token()));
        QVERIFY(!rendered);
        QCOMPARE(rendered.error(), RenderFailure(RenderCancelled{}));
        QVERIFY(!QFile::exists(session.pathOf(QStringLiteral("live-photo.mp4"))));
    }
};

QTEST_MAIN(TestMediaServiceVideos)
#include "tst_MediaServiceVideos.moc"
