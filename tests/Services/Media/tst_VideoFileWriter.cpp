/*
 * Drives VideoFileWriter through its life and checks the files it produces. A writer is opened at
 * a path and size, takes drawn frames at rising MediaTime stamps, and then either finishes with an
 * end time or is cancelled. Each result is checked by reading it back with VideoFileReader and by
 * probing the file. The tests pin the codec, frame count, stamps, duration and box order. They
 * also pin the errors for bad paths, bad sizes and out-of-order steps, and what happens to the
 * file on cancel or when the writer is dropped. Two tests load the encoder with large random
 * pictures so that appends must wait, and one of them stops such a wait through a stop token.
 */
#include "Services/Media/VideoFileReader.h"
#include "Services/Media/VideoFileWriter.h"
#include "support/MediaProbe.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using Error = VideoFileWriter::Error;
using Status = VideoFileWriter::Status;

Q_DECLARE_METATYPE(Error)

namespace {

// Returns a draw step that covers the painter's whole device in one colour. Source mode replaces
// whatever pixels the device held instead of blending over them.
VideoFileWriter::Draw fill(QColor colour) {
    return [colour](QPainter &painter) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 0, painter.device()->width(), painter.device()->height()),
                         colour);
    };
}

// Fills each row with seeded random 32-bit pixels, so the same seed always yields the same
// picture. Random pictures compress badly, which gives the encoder the heavy load the busy tests
// rely on.
QImage noise(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y)
        random.fillRange(reinterpret_cast<quint32 *>(image.scanLine(y)), width);
    return image;
}

// Collects what decode reads: each frame's time in seconds and the colour of its centre pixel, in
// decoding order, plus the stream's size, duration and codec name. It stays default when the file
// cannot be opened, so a failed read shows up as an empty list of times.
struct Decoded {
    QList<double> times;
    QList<QColor> centres;
    QSize size;
    double duration = 0;
    QString codec;
};

// Reads the file back with libavformat / libavcodec.
Decoded decode(const QString &path) {
    Decoded result;
    auto reader = VideoFileReader::open(path);
    if (!reader)
        return result;
    result.size = (*reader)->size();
    result.duration = (*reader)->durationSeconds();
    result.codec = (*reader)->codecName();
    while (auto frame = (*reader)->nextFrame()) {
        result.times << frame->seconds;
        result.centres << frame->image.pixelColor(frame->image.width() / 2,
                                                  frame->image.height() / 2);
    }
    return result;
}

} // namespace

class TestVideoFileWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Frames at 0, 1 and 2 s are followed by a finish at 3 s. The finish gives the last frame its
    // one second of play without adding a frame, so the probe counts 3 and both reads see a 3 s
    // duration.
    void threeFramesOfOneSecondEach() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("three.mp4"));
        auto writer = VideoFileWriter::open(path, 320, 240);
        QVERIFY(writer.has_value());
        const QList<QColor> colours{QColor(220, 30, 30), QColor(30, 200, 40), QColor(30, 40, 220)};
        for (int i = 0; i < 3; ++i)
            QVERIFY((*writer)->append(MediaTime{i, 1}, fill(colours[i])).has_value());
        QVERIFY((*writer)->finish(MediaTime{3, 1}).has_value());
        QCOMPARE((*writer)->status(), Status::completed);

        const Decoded decoded = decode(path);
        QCOMPARE(decoded.codec, QStringLiteral("h264"));
        QCOMPARE(decoded.size, QSize(320, 240));
        QCOMPARE(decoded.times, (QList<double>{0, 1, 2}));
        QVERIFY2(qAbs(decoded.duration - 3.0) < 0.01, QByteArray::number(decoded.duration));
        // Centre colours are compared within a tolerance, since the stored colours need not come
        // back exactly.
        for (int i = 0; i < 3; ++i)
            QVERIFY2(closeColour(decoded.centres[i], colours[i], 10),
                     qPrintable(decoded.centres[i].name()));

        const MediaProbe probe = probeMedia(path);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QCOMPARE(probe.codec, QStringLiteral("h264"));
        QCOMPARE(probe.frames, 3);
        QVERIFY2(qAbs(probe.duration - 3.0) < 0.01, QByteArray::number(probe.duration));
        QCOMPARE(probe.audioStreams, 0);
    }

    // Stamps k/24 for k = 0..71 make an even rate, so the probe reports an average of 24/1 and a
    // duration of 72/24 = 3 s. The hue steps by 5, so each frame differs from the one before.
    void seventyTwoFramesAtTwentyFourPerSecond() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("clip.mp4"));
        auto writer = VideoFileWriter::open(path, 640, 480);
        QVERIFY(writer.has_value());
        for (int k = 0; k < 72; ++k)
            QVERIFY((*writer)
                        ->append(MediaTime{k, 24}, fill(QColor::fromHsv(k * 5, 200, 220)))
                        .has_value());
        QVERIFY((*writer)->finish(MediaTime{72, 24}).has_value());

        const MediaProbe probe = probeMedia(path);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QCOMPARE(probe.codec, QStringLiteral("h264"));
        QCOMPARE(probe.frames, 72);
        QCOMPARE(probe.averageFrameRate, QStringLiteral("24/1"));
        QVERIFY2(qAbs(probe.duration - 3.0) < 0.01, QByteArray::number(probe.duration));
        QCOMPARE(QSize(probe.width, probe.height), QSize(640, 480));

        const Decoded decoded = decode(path);
        QCOMPARE(decoded.times.size(), 72);
        for (int k = 0; k < 72; ++k)
            QVERIFY(qAbs(decoded.times[k] - k / 24.0) < 1e-4);
    }

    void irregularTimesAreKept() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("irregular.mp4"));
        auto writer = VideoFileWriter::open(path, 160, 120);
        QVERIFY(writer.has_value());
        // The gaps between frames are 100, 400, 33 and 667 ms, so the writer must keep each stamp
        // rather than spread the frames at a steady rate.
        const QList<MediaTime> times{
            {0, 1000}, {100, 1000}, {500, 1000}, {533, 1000}, {1200, 1000}};
        for (const MediaTime &time : times)
            QVERIFY((*writer)->append(time, fill(Qt::darkCyan)).has_value());
        // Ending at 3/2 s gives the last frame, stamped 1.2 s, 0.3 s of play, so the file lasts
        // 1.5 s.
        QVERIFY((*writer)->finish(MediaTime{3, 2}).has_value());

        const Decoded decoded = decode(path);
        QCOMPARE(decoded.times.size(), times.size());
        for (int i = 0; i < times.size(); ++i)
            QVERIFY2(qAbs(decoded.times[i] - times[i].seconds()) < 1e-4,
                     QByteArray::number(decoded.times[i]));
        QVERIFY2(qAbs(decoded.duration - 1.5) < 0.001, QByteArray::number(decoded.duration));
        const MediaProbe probe = probeMedia(path);
        QCOMPARE(probe.frames, times.size());
        QVERIFY2(qAbs(probe.duration - 1.5) < 0.001, QByteArray::number(probe.duration));
    }

    void playersStartAtOnce() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fast.mp4"));
        auto writer = VideoFileWriter::open(path, 64, 48);
        QVERIFY(writer.has_value());
        QVERIFY((*writer)->append(MediaTime{0, 1}, fill(Qt::red)).has_value());
        QVERIFY((*writer)->finish(MediaTime{1, 1}).has_value());
        // The file's top-level boxes must include moov, and moov must come before mdat, so that a
        // player can start before reading the whole file.
        const QStringList boxes = topLevelBoxes(path);
        QVERIFY2(boxes.indexOf(QStringLiteral("moov")) >= 0 &&
                     boxes.indexOf(QStringLiteral("moov")) < boxes.indexOf(QStringLiteral("mdat")),
                 qPrintable(boxes.join(QLatin1Char(' '))));
    }

    void replacesAnExistingFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.mp4"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Fills the path with 100000 bytes of junk first. A result smaller than that, holding one
        // readable frame, shows the old contents were replaced rather than appended to.
        old.write(QByteArray(100000, 'x'));
        old.close();
        auto writer = VideoFileWriter::open(path, 64, 48);
        QVERIFY(writer.has_value());
        QVERIFY((*writer)->append(MediaTime{0, 1}, fill(Qt::blue)).has_value());
        QVERIFY((*writer)->finish(MediaTime{1, 1}).has_value());
        QCOMPARE(decode(path).times.size(), 1);
        QVERIFY(QFileInfo(path).size() < 100000);
    }

    void createsTheFolder() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sessions/abc/deeper/clip.mp4"));
        auto writer = VideoFileWriter::open(path, 64, 48);
        QVERIFY(writer.has_value());
        // open itself makes the missing folders on the path before any frame is appended.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("sessions/abc/deeper"))).isDir());
        QVERIFY((*writer)->append(MediaTime{0, 1}, fill(Qt::green)).has_value());
        QVERIFY((*writer)->finish(MediaTime{1, 1}).has_value());
        QVERIFY(probeMedia(path).ok);
    }

    void openFailures_data() {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Error>("error");
        // A regular file named file sits where this path needs a folder, so the folder cannot be
        // created.
        QTest::newRow("folder below a file")
            << "file/clip.mp4" << QSize(64, 48) << Error::folderFailed;
        // Width 63 and width 0 are refused with openFailed, and so is a path that names an
        // existing folder.
        QTest::newRow("odd width") << "odd.mp4" << QSize(63, 48) << Error::openFailed;
        QTest::newRow("no pixels") << "empty.mp4" << QSize(0, 48) << Error::openFailed;
        QTest::newRow("path is a folder") << "folder" << QSize(64, 48) << Error::openFailed;
    }

    void openFailures() {
        QFETCH(QString, relativePath);
        QFETCH(QSize, size);
        QFETCH(Error, error);
        QTemporaryDir dir;
        // Each row gets a fresh directory holding a file named file and a folder named folder,
        // which the first and last rows aim at.
        QFile file(dir.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        auto writer =
            VideoFileWriter::open(dir.filePath(relativePath), size.width(), size.height());
        QVERIFY(!writer.has_value());
        QCOMPARE(writer.error(), error);
        // A failed open must leave no file behind. The folder row is skipped because its path
        // exists before the call.
        if (error == Error::openFailed && relativePath != QLatin1String("folder"))
            QVERIFY(!QFile::exists(dir.filePath(relativePath)));
    }

    void busyEncoderMakesAppendsWaitAndLosesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("busy.mp4"));
        // Noise frames of 1280 x 720 are meant to outpace the encoder, so isReadyForMoreMediaData
        // turns false at some point.
        auto writer = VideoFileWriter::open(path, 1280, 720);
        QVERIFY(writer.has_value());
        const QImage picture = noise(1280, 720, 1);
        bool sawBusy = false;
        const int count = 40;
        for (int k = 0; k < count; ++k) {
            sawBusy = sawBusy || !(*writer)->isReadyForMoreMediaData();
            QVERIFY((*writer)
                        ->append(MediaTime{k, 30}, [&](QPainter &p) { p.drawImage(0, 0, picture); })
                        .has_value());
        }
        // All 40 frames must reach the file: when the encoder is busy, append waits rather than
        // dropping the frame.
        QVERIFY((*writer)->finish(MediaTime{count, 30}).has_value());
        QVERIFY2(sawBusy, "the encoder never fell behind; the test proves nothing");
        QCOMPARE(probeMedia(path).frames, count);
    }

    void cancellingAWaitingAppend() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cancel.mp4"));
        auto writer = VideoFileWriter::open(path, 1920, 1080);
        QVERIFY(writer.has_value());
        const QImage picture = noise(1920, 1080, 2);
        const auto draw = [&](QPainter &p) { p.drawImage(0, 0, picture); };
        int frames = 0;
        bool cancelled = false;
        // The stop comes while the append waits for the busy encoder. Should the encoder
        // free a place before the wait begins, the append goes through; try again.
        for (int attempt = 0; attempt < 200 && !cancelled; ++attempt) {
            // Appends until the writer reports that it is busy, so the next append has to wait.
            while ((*writer)->isReadyForMoreMediaData())
                QVERIFY((*writer)->append(MediaTime{frames++, 30}, draw).has_value());
            std::stop_source stop;
            // The jthread is declared after stop, so it is joined at the end of each pass before
            // stop is destroyed. Its 2 ms sleep lets the append below begin waiting before the
            // stop arrives.
            std::jthread canceller([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                stop.request_stop();
            });
            const auto appended = (*writer)->append(MediaTime{frames, 30}, draw, stop.get_token());
            // The encoder freed a place in time, so the frame counts and the next pass tries
            // again.
            if (appended) {
                ++frames;
                continue;
            }
            QCOMPARE(appended.error(), Error::cancelled);
            cancelled = true;
        }
        QVERIFY(cancelled);
        // A cancelled append ends only that append; the writer stays open for more frames.
        QCOMPARE((*writer)->status(), Status::writing);
        // A stop already requested: no frame is taken.
        std::stop_source stopped;
        stopped.request_stop();
        QCOMPARE((*writer)->append(MediaTime{frames, 30}, draw, stopped.get_token()).error(),
                 Error::cancelled);
        // Finishing at frames/30 places the end one frame after the last stamp taken. The probe
        // then counts only the frames that were taken, so neither cancelled append left a frame.
        QVERIFY((*writer)->finish(MediaTime{frames, 30}).has_value());
        QCOMPARE(probeMedia(path).frames, frames);
    }

    void refusedSteps() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("refused.mp4"));
        auto writer = VideoFileWriter::open(path, 64, 48);
        QVERIFY(writer.has_value());
        VideoFileWriter &w = **writer;
        // Finishing before any frame has been appended is refused.
        QCOMPARE(w.finish(MediaTime{1, 1}).error(), Error::writerFailed); // no frame yet
        QVERIFY(w.append(MediaTime{1, 2}, fill(Qt::red)).has_value());
        // A repeated stamp and an earlier stamp are both refused, so stamps must rise strictly. A
        // finish at the last frame's own stamp is refused too, because the end must come after it.
        QCOMPARE(w.append(MediaTime{1, 2}, fill(Qt::red)).error(), Error::writerFailed);
        QCOMPARE(w.append(MediaTime{1, 4}, fill(Qt::red)).error(), Error::writerFailed);
        QCOMPARE(w.finish(MediaTime{1, 2}).error(), Error::writerFailed);
        // None of these refusals fails the writer: it is still writing, and it takes the next
        // frame at 1 s.
        QCOMPARE(w.status(), Status::writing);
        QVERIFY(w.append(MediaTime{1, 1}, fill(Qt::red)).has_value());
        QVERIFY(w.finish(MediaTime{2, 1}).has_value());
        // After finish, no frame is taken; the file holds the two frames at 1/2 s and 1 s.
        QCOMPARE(w.append(MediaTime{3, 1}, fill(Qt::red)).error(), Error::writerFailed);
        QCOMPARE(probeMedia(path).frames, 2);
    }

    void cancelRemovesTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gone.mp4"));
        auto writer = VideoFileWriter::open(path, 64, 48);
        QVERIFY(writer.has_value());
        QVERIFY((*writer)->append(MediaTime{0, 1}, fill(Qt::red)).has_value());
        // The file exists while the writer is writing, so the later check shows that cancel
        // removed it.
        QVERIFY(QFile::exists(path));
        (*writer)->cancel();
        QCOMPARE((*writer)->status(), Status::cancelled);
        QVERIFY(!QFile::exists(path));
        // A cancelled writer refuses both append and finish.
        QCOMPARE((*writer)->append(MediaTime{1, 1}, fill(Qt::red)).error(), Error::writerFailed);
        QCOMPARE((*writer)->finish(MediaTime{2, 1}).error(), Error::writerFailed);
    }

    void droppingAnUnfinishedWriterRemovesItsFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dropped.mp4"));
        {
            auto writer = VideoFileWriter::open(path, 64, 48);
            QVERIFY(writer.has_value());
            QVERIFY((*writer)->append(MediaTime{0, 1}, fill(Qt::red)).has_value());
        }
        // Leaving the scope destroys the writer without a finish, which removes the partial file.
        QVERIFY(!QFile::exists(path));
    }

    void aFinishedFileSurvivesCancel() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.mp4"));
        auto writer = VideoFileWriter::open(path, 64, 48);
        QVERIFY(writer.has_value());
        QVERIFY((*writer)->append(MediaTime{0, 1}, fill(Qt::red)).has_value());
        QVERIFY((*writer)->finish(MediaTime{1, 1}).has_value());
        (*writer)->cancel();
        writer->reset();
        QCOMPARE(probeMedia(path).frames, 1);
    }

    void readerRefusesWhatIsNoVideo() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("text.mp4"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a video");
        file.close();
        // A file of plain text and a path that does not exist both come back as unreadable.
        QCOMPARE(VideoFileReader::open(path).error(), MediaError::unreadable);
        QCOMPARE(VideoFileReader::open(dir.filePath(QStringLiteral("missing.mp4"))).error(),
                 MediaError::unreadable);
    }
};

QTEST_GUILESS_MAIN(TestVideoFileWriter)
#include "tst_VideoFileWriter.moc"
