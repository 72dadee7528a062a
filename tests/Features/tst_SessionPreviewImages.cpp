/*
 * Tests how session previews are loaded and filtered. SessionPreviewImages::load is awaited with
 * an optional overlay path and a map of slot numbers to photo files. It returns shrunken photos
 * keyed by slot, plus an optional overlay. filteredByFilter then turns those photos into one map
 * of slots per filter id. Each test writes its pictures into a QTemporaryDir, so nothing outlives
 * the test.
 */
#include "Features/SessionFlow/SessionPreviewImages.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Left half red, right half blue: shows both colour changes and mirroring.
QImage twoColours(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // The right fill starts at the integer half and spans the remainder, so odd widths are fully
    // covered; at width 1 the left fill is empty and the single column is blue.
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), Qt::blue);
    return image;
}

QString writeImage(const QTemporaryDir &dir, const QString &name, QSize size) {
    const QString path = dir.filePath(name);
    // QImage::save picks the format from the suffix, so ".jpg" and ".png" names yield real files
    // of that kind; qFatal stops the whole run instead of letting later checks fail on a missing
    // file.
    if (!twoColours(size).save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestSessionPreviewImages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void photosAreReducedButNeverEnlarged_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("expected");
        // The longest side is fitted to 360 keeping the aspect ratio: 720x960 scales by 360/960 to
        // 270x360, and 1000x333 becomes 360x119.88, rounded to 120.
        QTest::newRow("720x960 jpeg") << "raw-photo-1.jpg" << QSize(720, 960) << QSize(270, 360);
        QTest::newRow("300x200 jpeg") << "raw-photo-1.jpg" << QSize(300, 200) << QSize(300, 200);
        QTest::newRow("1000x333 png") << "raw-photo-1.png" << QSize(1000, 333) << QSize(360, 120);
        QTest::newRow("360x360 exactly") << "raw-photo-1.jpg" << QSize(360, 360) << QSize(360, 360);
        // Sizes already within 360 on both sides, down to 1x1, come back unchanged rather than
        // scaled up.
        QTest::newRow("1x1") << "raw-photo-1.png" << QSize(1, 1) << QSize(1, 1);
    }

    void photosAreReducedButNeverEnlarged() {
        QFETCH(QString, name);
        QFETCH(QSize, stored);
        QFETCH(QSize, expected);
        QTemporaryDir dir;
        const QString path = writeImage(dir, name, stored);
        const auto preview = await(SessionPreviewImages::load(std::nullopt, {{0, path}}));
        QCOMPARE(preview.photos.size(), 1);
        QCOMPARE(preview.photos.value(0).size(), expected);
    }

    void aMissingOrUnreadablePhotoIsLeftOut() {
        QTemporaryDir dir;
        const QString first = writeImage(dir, QStringLiteral("raw-photo-1.jpg"), QSize(720, 960));
        const QString third = writeImage(dir, QStringLiteral("raw-photo-3.jpg"), QSize(300, 200));
        QFile broken(dir.filePath(QStringLiteral("raw-photo-4.jpg")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        const auto preview = await(SessionPreviewImages::load(
            std::nullopt, {{0, first},
                           {1, dir.filePath(QStringLiteral("raw-photo-2.jpg"))},
                           {2, third},
                           {3, broken.fileName()}}));
        // The surviving photos keep their original slot numbers; the gaps are not closed up.
        QCOMPARE(preview.photos.keys(), (QList<int>{0, 2}));
        QCOMPARE(preview.photos.value(2).size(), QSize(300, 200));
    }

    void theOverlayIsReducedToEightHundred() {
        QTemporaryDir dir;
        const QString overlay = writeImage(dir, QStringLiteral("frame.png"), QSize(1200, 1800));
        const auto preview = await(SessionPreviewImages::load(overlay, {}));
        QVERIFY(preview.overlay.has_value());
        // The overlay is fitted to 800 instead of 360: 1200x1800 scales by 800/1800 to 533.3x800,
        // truncated to 533.
        QCOMPARE(preview.overlay->size(), QSize(533, 800));
        QVERIFY(preview.photos.isEmpty());
    }

    void noOverlayWithoutAReadableFile_data() {
        QTest::addColumn<bool>("given");
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("no overlay path") << false << QByteArray();
        // Contents are empty, so nothing is written and the path points to no file.
        QTest::newRow("missing file") << true << QByteArray();
        QTest::newRow("not a picture") << true << QByteArray("<svg");
    }

    void noOverlayWithoutAReadableFile() {
        QFETCH(bool, given);
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("frame.png"));
        // Writing is skipped for empty contents, which is how the "missing file" row leaves
        // frame.png absent.
        if (!contents.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        const auto preview =
            await(SessionPreviewImages::load(given ? std::optional(path) : std::nullopt, {}));
        QCOMPARE(preview.overlay, std::nullopt);
    }

    void everyFilterGivesEverySlot() {
        QTemporaryDir dir;
        const auto preview = await(SessionPreviewImages::load(
            std::nullopt, {{0, writeImage(dir, QStringLiteral("a.png"), QSize(720, 960))},
                           {1, writeImage(dir, QStringLiteral("b.png"), QSize(300, 200))}}));
        const auto filtered = await(preview.filteredByFilter(PhotoFilter::all()));
        QStringList ids;
        for (const PhotoFilter &filter : PhotoFilter::all())
            ids << filter.id;
        ids.sort();
        // The expected ids are sorted because the result's keys come back in sorted order.
        QCOMPARE(filtered.keys(), ids);
        for (auto it = filtered.cbegin(); it != filtered.cend(); ++it) {
            QCOMPARE(it.value().keys(), (QList<int>{0, 1}));
            // Every filter works on the already-reduced previews, so slot 0 stays 270x360 and is
            // not rescaled from the stored file.
            QCOMPARE(it.value().value(0).size(), QSize(270, 360));
        }

        // "none" leaves the photos as they are; no filter mirrors them.
        QCOMPARE(filtered.value(QStringLiteral("none")), preview.photos);
        const QImage inverted = filtered.value(QStringLiteral("invert")).value(0);
        // Column 10 lies in the red left half and column 260 in the blue right half of the
        // 270-wide preview; the loose thresholds allow for JPEG-free but scaled edges.
        const QColor left = inverted.pixelColor(10, 180);
        const QColor right = inverted.pixelColor(260, 180);
        QVERIFY2(left.red() < 40 && left.green() > 215 && left.blue() > 215,
                 qPrintable(left.name())); // red became cyan, still on the left
        QVERIFY2(right.red() > 215 && right.green() > 215 && right.blue() < 40,
                 qPrintable(right.name())); // blue became yellow, still on the right
    }

    void emptyInputsGiveEmptyAnswers() {
        const SessionPreviewImages empty;
        const auto noPhotos = await(empty.filteredByFilter(PhotoFilter::all()));
        // With no photos there is still one entry per requested filter, each holding an empty slot
        // map.
        QCOMPARE(noPhotos.size(), qsizetype(PhotoFilter::all().size()));
        for (const auto &slots : noPhotos)
            QVERIFY(slots.isEmpty());
        const auto noFilters = await(empty.filteredByFilter({}));
        QVERIFY(noFilters.isEmpty());
    }

    void aFilterListedTwiceGivesOneEntry() {
        SessionPreviewImages preview;
        preview.photos.insert(0, twoColours(QSize(40, 30)));
        const PhotoFilter sepia = PhotoFilter::with(QStringLiteral("sepia"));
        const auto filtered = await(preview.filteredByFilter({sepia, sepia}));
        // A filter requested twice yields a single key, and its image equals applying that filter
        // directly to the photo with false.
        QCOMPARE(filtered.keys(), QStringList{QStringLiteral("sepia")});
        QCOMPARE(filtered.value(QStringLiteral("sepia")).value(0),
                 sepia.apply(preview.photos.value(0), false));
    }

    // The filtered previews are made from copies: the record may go before they are done.
    void filteringOutlivesThePreview() {
        auto preview = std::make_unique<SessionPreviewImages>();
        preview->photos.insert(0, twoColours(QSize(360, 270)));
        auto filtering = preview->filteredByFilter(PhotoFilter::all());
        // The preview is destroyed before the pending result is awaited, so the work must not rely
        // on the object staying alive.
        preview.reset();
        const auto filtered = await(std::move(filtering));
        QCOMPARE(filtered.value(QStringLiteral("grayscale")).value(0).size(), QSize(360, 270));
    }
};

QTEST_GUILESS_MAIN(TestSessionPreviewImages)
#include "tst_SessionPreviewImages.moc"
