/*
 * Exercises FakeCamera's stills, clips and preview, and the state they share: a fill colour that
 * moves to the next colour on each successful capture. Stills are expected as 1200 × 900 JPEGs in
 * the current fill, with a white square. A clip is expected as 640 × 480 H.264 at 24 fps for three
 * seconds, in the colour the next still would use, and the preview sink shows that same colour.
 * Results of the asynchronous calls are collected with await. Further cases check when startClip,
 * cancelClip, stop and finishClip leave a file or nothing.
 */
#include "Services/Camera/FakeCamera.h"
#include "Services/Media/VideoFileReader.h"
#include "support/MediaProbe.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QVideoSink>

class TestFakeCamera : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stillsAreJpegsInTurn() {
        FakeCamera camera;
        // The five fills repeat, so the sixth capture is teal again; the point (900, 700) lies
        // outside the white square, in the fill colour.
        const QList<QColor> expected{QColor(0x30, 0xb0, 0xc7), QColor(0xff, 0x2d, 0x55),
                                     QColor(0xff, 0x95, 0x00), QColor(0x58, 0x56, 0xd6),
                                     QColor(0x34, 0xc7, 0x59), QColor(0x30, 0xb0, 0xc7)};
        for (const QColor &fill : expected) {
            const auto jpeg = await(camera.capturePhoto());
            QVERIFY(jpeg.has_value());
            QVERIFY(jpeg->startsWith("\xff\xd8\xff"));
            const QImage image = QImage::fromData(*jpeg, "JPEG");
            QCOMPARE(image.size(), QSize(1200, 900));
            QVERIFY2(closeColour(image.pixelColor(900, 700), fill, 6),
                     qPrintable(image.pixelColor(900, 700).name()));
            // The white square covers (120, 120) to (360, 360).
            QVERIFY(closeColour(image.pixelColor(240, 240), Qt::white, 6));
            // Points within about ten pixels of the square's edges get a wider tolerance of 12,
            // because JPEG smears colour across sharp edges.
            QVERIFY(closeColour(image.pixelColor(125, 355), Qt::white, 12));
            QVERIFY(closeColour(image.pixelColor(370, 240), fill, 12));
            QVERIFY(closeColour(image.pixelColor(110, 240), fill, 12));
        }
    }

    void oneStillAtATime() {
        // Every pool thread held, so the first still waits for its encoding.
        QThreadPool *pool = QThreadPool::globalInstance();
        // Each pool task blocks on the semaphore until it is released. With every thread taken,
        // the first capture cannot finish encoding and is still pending when the second one is
        // asked for.
        QSemaphore release;
        for (int i = 0; i < pool->maxThreadCount(); ++i)
            pool->start([&release] { release.acquire(); });
        FakeCamera camera;
        auto first = camera.capturePhoto();
        const auto second = await(camera.capturePhoto());
        // A capture asked for while another is pending fails at once with captureFailed instead of
        // waiting.
        QVERIFY(!second.has_value());
        QCOMPARE(second.error(), CameraError::captureFailed);
        // Freeing every pool thread lets the first capture complete, and after it a new capture
        // works again.
        release.release(pool->maxThreadCount());
        QVERIFY(await(std::move(first)).has_value());
        QVERIFY(await(camera.capturePhoto()).has_value());
    }

    void clipIsThreeSecondsAtTwentyFour() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sessions/s/live-photo-1.mp4"));
        FakeCamera camera;
        QVERIFY(await(camera.start()).has_value());
        QVERIFY(await(camera.capturePhoto()).has_value()); // teal taken; pink comes next
        camera.startClip(path);
        QCOMPARE(await(camera.finishClip()), std::optional<QString>(path));

        const MediaProbe probe = probeMedia(path);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QCOMPARE(probe.codec, QStringLiteral("h264"));
        QCOMPARE(QSize(probe.width, probe.height), QSize(640, 480));
        // 72 frames is 3 s × 24 fps, and the average rate must read exactly 24/1.
        QCOMPARE(probe.frames, 72);
        QCOMPARE(probe.averageFrameRate, QStringLiteral("24/1"));
        QVERIFY2(qAbs(probe.duration - 3.0) < 0.01, QByteArray::number(probe.duration));

        auto reader = VideoFileReader::open(path);
        QVERIFY(reader.has_value());
        const auto frame = (*reader)->nextFrame();
        QVERIFY(frame.has_value());
        // The clip's first frame is in fillColour(1), the colour after the still just taken.
        QVERIFY(closeColour(frame->image.pixelColor(600, 440), FakeCamera::fillColour(1), 10));
    }

    void finishWithoutStartGivesNothing() {
        FakeCamera camera;
        QCOMPARE(await(camera.finishClip()), std::nullopt);
    }

    void cancelledClipLeavesNoFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("live-photo-1.mp4"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        FakeCamera camera;
        camera.startClip(path);
        // startClip deletes the empty file already at path immediately; cancelClip, and later
        // stop, each end the clip, so finishClip yields nothing.
        QVERIFY(!QFile::exists(path));
        camera.cancelClip();
        QCOMPARE(await(camera.finishClip()), std::nullopt);
        QVERIFY(!QFile::exists(path));
        camera.startClip(path);
        camera.stop();
        QCOMPARE(await(camera.finishClip()), std::nullopt);
    }

    void previewShowsTheNextColour() {
        FakeCamera camera;
        QVideoSink sink;
        QSignalSpy frames(&sink, &QVideoSink::videoFrameChanged);
        QSignalSpy session(&camera, &PhotoCamera::hasCaptureSessionChanged);
        camera.setPreviewSink(&sink);
        QVERIFY(!camera.hasCaptureSession());
        QVERIFY(await(camera.start()).has_value());
        QVERIFY(camera.hasCaptureSession());
        // hasCaptureSession becomes true only through start, with exactly one change signal, and
        // turns false again after stop.
        QCOMPARE(session.count(), 1);
        QTRY_VERIFY(frames.count() >= 1);
        QImage shown = sink.videoFrame().toImage();
        QVERIFY(closeColour(shown.pixelColor(600, 440), FakeCamera::fillColour(0), 6));

        QVERIFY(await(camera.capturePhoto()).has_value());
        QTRY_VERIFY(closeColour(sink.videoFrame().toImage().pixelColor(600, 440),
                                FakeCamera::fillColour(1), 6));
        camera.stop();
        QVERIFY(!camera.hasCaptureSession());
    }
};

QTEST_MAIN(TestFakeCamera)
#include "tst_FakeCamera.moc"
