/*
 * Writes a clip of 72 frames at 24 frames per second in several sizes, then reads it back through
 * VideoFileReader. The test checks that each frame it reads has its exact rational time, the
 * requested output size and the grey level that marks it. The reader is opened first,
 * setOutputSize is set next, and nextFrame is then pulled until it yields nothing. An empty output
 * size keeps the clip's own size.
 */
#include "Services/Media/VideoFileReader.h"
#include "support/MediaSession.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Frame i is grey level 3·i on its left half and white on its right.
QImage numbered(QSize size, int i) {
    // With 72 frames the levels run from 0 to 3·71 = 213, so each level fits in 0–255 and is 3
    // away from its neighbours.
    return bands(size, {QColor(3 * i, 3 * i, 3 * i), Qt::white});
}

// Each channel may be up to 3 from the level. Frame 10, at level 30, passes for any value from 27
// to 33.
bool grey(QColor colour, int level) {
    return std::abs(colour.red() - level) <= 3 && std::abs(colour.green() - level) <= 3 &&
           std::abs(colour.blue() - level) <= 3;
}

} // namespace

class TestVideoFileReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Widths that are no multiple of the converter's vector blocks once made its rows run
    // past the end of the image.
    void framesOfAnySizeDecodeWithExactTimes_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("output");
        QTest::newRow("200 x 200") << QSize(200, 200) << QSize();
        QTest::newRow("810 x 1080") << QSize(810, 1080) << QSize();
        QTest::newRow("reduced to 302 x 259") << QSize(640, 480) << QSize(302, 259);
        QTest::newRow("reduced to 3 x 2") << QSize(160, 120) << QSize(3, 2);
    }

    void framesOfAnySizeDecodeWithExactTimes() {
        QFETCH(QSize, size);
        QFETCH(QSize, output);
        QTemporaryDir dir;
        const QString path = writeClip(dir.filePath(QStringLiteral("clip.mp4")), size, 72, 24,
                                       [size](int i) { return numbered(size, i); });
        auto reader = VideoFileReader::open(path);
        QVERIFY(reader.has_value());
        // 72 frames at 24 per second last 72/24, which must equal 3/1.
        QCOMPARE((*reader)->duration(), (MediaTime{3, 1}));
        (*reader)->setOutputSize(output);
        const QSize expected = output.isEmpty() ? size : output;
        int count = 0;
        while (auto frame = (*reader)->nextFrame()) {
            QCOMPARE(frame->time, (MediaTime{count, 24}));
            QCOMPARE(frame->image.size(), expected);
            // The sample sits a quarter of the way across, inside the grey left half. Outputs
            // narrower than 8 pixels, like 3 x 2, are checked only for size and time.
            if (expected.width() >= 8)
                QVERIFY(grey(frame->image.pixelColor(expected.width() / 4, expected.height() / 2),
                             3 * count));
            ++count;
        }
        // A count of exactly 72 shows that no frame was dropped or repeated at this size.
        QCOMPARE(count, 72);
    }
};

QTEST_MAIN(TestVideoFileReader)
#include "tst_VideoFileReader.moc"
