/*
 * Drives ClipRecorder, which turns timestamped frames into an H.264 MP4 clip, and checks its
 * output with VideoFileReader and probeMedia. start(path) arms the recorder, appendFrame feeds it,
 * and finish closes it, returning the path only when a file was produced. discard, or a second
 * start, throws the current clip away. Frames offered while the recorder is not armed are ignored,
 * and times are counted from the first accepted frame, so that frame sits at zero. The tests also
 * pin down outputSize's scaling rule, dropping of frames while the encoder is busy, and skipping
 * of frames that arrive out of order.
 */
#include "Services/Camera/ClipRecorder.h"
#include "Services/Media/VideoFileReader.h"
#include "support/MediaProbe.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace std::chrono;

namespace {

QImage filledFrame(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Seeded random words fill every pixel, so a frame has no flat areas and the same seed always
// gives the same picture; an RGB32 scan line holds exactly width 32-bit words.
QImage noiseFrame(QSize size, quint32 seed) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y)
        random.fillRange(reinterpret_cast<quint32 *>(image.scanLine(y)), size.width());
    return image;
}

// Feeds frames as a camera would: 30 per second, starting at an arbitrary clock reading.
void feed(ClipRecorder &clips, QSize size, QColor colour, int count, microseconds start) {
    // Timestamps step by 33333 µs, about 1/30 s, from start. The 15 ms pause between calls gives
    // the encoder time between frames, unlike framesAreDroppedWhileTheEncoderIsBusy, which offers
    // its frames back to back.
    for (int i = 0; i < count; ++i) {
        clips.appendFrame(filledFrame(size, colour), start + microseconds(33333) * i);
        std::this_thread::sleep_for(milliseconds(15));
    }
}

QString joined(const QList<double> &values) {
    QStringList texts;
    for (double v : values)
        texts << QString::number(v);
    return texts.join(QLatin1Char(' '));
}

// Leaves a file that is no video at path, so a test can see whether it survives or gets removed.
void writeJunk(const QString &path) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("old clip");
}

} // namespace

class TestClipRecorder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each expected size keeps the aspect, caps the longer side at 1280 and rounds each side up to
    // an even number. For example, 1920 × 1080 scales by 2/3 to 1280 × 720; 2560 × 1 becomes 1280
    // × 0.5, which rounds up to 1280 × 2; and 641 × 481 is not scaled but becomes 642 × 482.
    void clipSize_data() {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("clip");
        QTest::newRow("landscape 1080p") << QSize(1920, 1080) << QSize(1280, 720);
        QTest::newRow("portrait 1080p") << QSize(1080, 1920) << QSize(720, 1280);
        QTest::newRow("4:3") << QSize(1920, 1440) << QSize(1280, 960);
        QTest::newRow("small stays") << QSize(640, 480) << QSize(640, 480);
        QTest::newRow("odd rounds up") << QSize(641, 481) << QSize(642, 482);
        QTest::newRow("exactly 1280") << QSize(1280, 720) << QSize(1280, 720);
        QTest::newRow("one pixel") << QSize(1, 1) << QSize(2, 2);
        QTest::newRow("thin strip") << QSize(2560, 1) << QSize(1280, 2);
    }

    void clipSize() {
        QFETCH(QSize, frame);
        QFETCH(QSize, clip);
        QCOMPARE(ClipRecorder::outputSize(frame), clip);
    }

    void recordsFromTheFirstFrame() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sessions/s1/live-photo-1.mp4"));
        ClipRecorder clips;
        // This frame comes before start, so it must not become the clip's first frame.
        clips.appendFrame(filledFrame(QSize(1920, 1080), Qt::red), seconds(1)); // not armed
        clips.start(path);
        QVERIFY(clips.isArmed());
        // start must create the missing sessions/s1 folder at once, before any frame arrives.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("sessions/s1"))).isDir());
        feed(clips, QSize(1920, 1080), QColor(40, 160, 220), 20, seconds(5));
        const std::optional<QString> done = clips.finish();
        QCOMPARE(done, std::optional<QString>(path));
        QVERIFY(!clips.isArmed());

        auto reader = VideoFileReader::open(path);
        QVERIFY(reader.has_value());
        QCOMPARE((*reader)->size(), QSize(1280, 720));
        QList<double> times;
        while (auto frame = (*reader)->nextFrame()) {
            times << frame->seconds;
            QVERIFY(closeColour(frame->image.pixelColor(640, 360), QColor(40, 160, 220), 10));
        }
        QVERIFY(!times.isEmpty());
        // The first frame is offered at 5 s but must be stored at 0. Later frames follow at
        // multiples of 1/30 s, so t × 30 has to lie within 0.01 of a whole number, which still
        // holds when frames were dropped.
        QCOMPARE(times.first(), 0.0);
        // Frames at their camera times, from the first one on.
        for (double t : times)
            QVERIFY(qAbs(t * 30 - std::round(t * 30)) < 0.01);
        const MediaProbe probe = probeMedia(path);
        QCOMPARE(probe.codec, QStringLiteral("h264"));
        QCOMPARE(probe.frames, times.size());
        // The last frame lasts as long as the gap before it (longer when a frame was dropped).
        const double lastGap = times.size() > 1 ? times.last() - times[times.size() - 2] : 1 / 30.0;
        QVERIFY2(qAbs(probe.duration - (times.last() + lastGap)) < 0.002,
                 qPrintable(QStringLiteral("duration %1, frames at %2")
                                .arg(probe.duration)
                                .arg(joined(times))));
        QCOMPARE(probe.audioStreams, 0);
    }

    // finish on a recorder that was never started returns nothing and must leave unrelated files
    // in the folder alone.
    void finishWithoutStartIsNothing() {
        QTemporaryDir dir;
        const QString bystander = dir.filePath(QStringLiteral("other.mp4"));
        writeJunk(bystander);
        ClipRecorder clips;
        QCOMPARE(clips.finish(), std::nullopt);
        QVERIFY(QFile::exists(bystander));
    }

    // A recorder that is armed but never fed must report nothing and leave no file at path.
    void finishBeforeAnyFrameLeavesNoFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("live-photo-1.mp4"));
        ClipRecorder clips;
        clips.start(path);
        QCOMPARE(clips.finish(), std::nullopt);
        QVERIFY(!QFile::exists(path));
    }

    void anOldFileGoesAtStart() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("live-photo-1.mp4"));
        // start must remove a file already at the target path at once, before any frame is
        // written.
        writeJunk(path);
        ClipRecorder clips;
        clips.start(path);
        QVERIFY(!QFile::exists(path));
    }

    void aSecondStartCancelsTheFirst() {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("live-photo-1.mp4"));
        const QString second = dir.filePath(QStringLiteral("live-photo-2.mp4"));
        ClipRecorder clips;
        clips.start(first);
        feed(clips, QSize(640, 480), Qt::red, 5, seconds(1));
        // The first clip's file exists after five frames, so the clip is written to disk while
        // recording, before finish.
        QVERIFY(QFile::exists(first));
        clips.start(second);
        // The second start deletes the first clip's file. The second clip then begins with its own
        // first frame, at time 0 and in blue.
        QVERIFY(!QFile::exists(first));
        feed(clips, QSize(640, 480), Qt::blue, 5, seconds(2));
        QCOMPARE(clips.finish(), std::optional<QString>(second));
        QVERIFY(!QFile::exists(first));
        auto reader = VideoFileReader::open(second);
        QVERIFY(reader.has_value());
        const auto frame = (*reader)->nextFrame();
        QVERIFY(frame.has_value());
        QCOMPARE(frame->seconds, 0.0);
        QVERIFY(closeColour(frame->image.pixelColor(320, 240), Qt::blue, 10));
    }

    void discardThenFinishGivesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("live-photo-1.mp4"));
        ClipRecorder clips;
        clips.start(path);
        feed(clips, QSize(640, 480), Qt::green, 5, seconds(1));
        clips.discard();
        QVERIFY(!QFile::exists(path));
        QVERIFY(!clips.isArmed());
        // After discard the recorder is disarmed, so this frame is ignored and finish has no clip
        // to return.
        clips.appendFrame(filledFrame(QSize(640, 480), Qt::green), seconds(9));
        QCOMPARE(clips.finish(), std::nullopt);
        QVERIFY(!QFile::exists(path));
    }

    void framesAreDroppedWhileTheEncoderIsBusy() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("busy.mp4"));
        ClipRecorder clips;
        clips.start(path);
        const QImage frame = noiseFrame(QSize(1280, 720), 3);
        // 150 noise frames of 1280 × 720 are offered with no pause between them; the probe must
        // show that some, but not all, of them were encoded.
        const int offered = 150;
        for (int i = 0; i < offered; ++i)
            clips.appendFrame(frame, microseconds(33333) * i);
        QVERIFY(clips.finish().has_value());
        const MediaProbe probe = probeMedia(path);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QVERIFY2(probe.frames > 0 && probe.frames < offered, QByteArray::number(probe.frames));
    }

    void framesOutOfOrderAreSkipped() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("order.mp4"));
        ClipRecorder clips;
        clips.start(path);
        const QImage frame = filledFrame(QSize(64, 48), Qt::yellow);
        clips.appendFrame(frame, milliseconds(1000));
        // The 20 ms pauses let each kept frame be taken before the next one arrives, so the frames
        // at 1050 and 900 ms are skipped for their times and not because the encoder is busy.
        std::this_thread::sleep_for(milliseconds(20));
        clips.appendFrame(frame, milliseconds(1100));
        std::this_thread::sleep_for(milliseconds(20));
        clips.appendFrame(frame, milliseconds(1050)); // late and behind: skipped
        clips.appendFrame(frame, milliseconds(900));  // before the clip began: skipped
        QVERIFY(clips.finish().has_value());
        const MediaProbe probe = probeMedia(path);
        QCOMPARE(probe.frames, 2);
        // Only the frames at 1000 and 1100 ms remain, so the duration is the last time, 0.1 s,
        // plus its 0.1 s gap, which gives 0.2 s.
        QVERIFY2(qAbs(probe.duration - 0.2) < 0.002, QByteArray::number(probe.duration));
    }
};

QTEST_GUILESS_MAIN(TestClipRecorder)
#include "tst_ClipRecorder.moc"
