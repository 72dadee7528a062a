/*
 * Checks the photo side of MediaService. Each case builds a SessionRenderJob through a
 * MediaSession fixture from a frame size and slot rectangles given as fractions of the frame. It
 * writes raw pictures into the session folder, awaits renderPhotos, and then reads back the
 * composite's pixels, the per-slot photo-N.jpg files and the session_files rows. Together the
 * cases pin down the layout rules (fill, crop, rotation, clones, mirroring, filter), the JPEG
 * format, how rows are kept across renders, and which error variant each failure gives. writeJPEG
 * is also exercised directly in a temporary folder.
 */
#include "Services/Media/MediaService.h"
#include "support/MediaSession.h"
#include "support/RecordStrings.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using Kind = SessionFileRecord::Kind;
using Status = SessionFileRecord::UploadStatus;

namespace {

// Saturated, clearly distinct colours, so a pixel probe can tell slot content, overlay and the
// white background apart after JPEG compression.
const QColor red(220, 40, 40);
const QColor green(40, 180, 60);
const QColor blue(40, 70, 220);
const QColor yellow(240, 210, 40);
const QColor white(255, 255, 255);

QImage readImage(const QString &path) {
    // QImageReader::read gives a null image when the file is missing or undecodable, so a later
    // size or pixel check fails instead of crashing.
    QImageReader reader(path);
    return reader.read();
}

// The composite's path, failing the test when the render failed.
QString renderPhotos(MediaSession &session, const SessionRenderJob &job) {
    // await runs the render task to its result. On failure only the index of the error variant is
    // logged and an empty path is returned, so the caller's comparisons fail rather than this
    // helper aborting.
    auto rendered = await(session.media.renderPhotos(job));
    if (!rendered) {
        qWarning("renderPhotos failed (variant index %d)", int(rendered.error().index()));
        return {};
    }
    return *rendered;
}

// A transparent overlay of `size` with an opaque yellow band over its top tenth.
QImage bandOverlay(QSize size) {
    // ARGB32 keeps an alpha channel, so the transparent area survives into the picture file and
    // lets the frame show through.
    QImage overlay(size, QImage::Format_ARGB32);
    overlay.fill(Qt::transparent);
    // The band height uses integer division: a 300-high overlay gets 300 / 10 = 30 yellow rows.
    for (int y = 0; y < size.height() / 10; ++y)
        for (int x = 0; x < size.width(); ++x)
            overlay.setPixelColor(x, y, yellow);
    return overlay;
}

// Runs ImageMagick's identify with a -format string such as "%m %Q" (format and JPEG quality) and
// returns its trimmed standard output. It waits up to 30 s; if the tool is absent or too slow, the
// output is empty and the comparison fails.
QString identify(const QString &format, const QString &path) {
    QProcess process;
    process.start(QStringLiteral("identify"), {QStringLiteral("-format"), format, path});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

class TestMediaServicePhotos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noPhotosGivesAWhiteFrameWithTheOverlay() {
        MediaSession session;
        // On a 400 × 600 frame this slot spans 320 × 300 pixels from (40, 120), so both probes
        // below y 120 and inside it are expected white.
        SessionRenderJob job = session.job(QSizeF(400, 600), {slotAt(0.1, 0.2, 0.8, 0.5)});
        // The overlay's own size differs from the frame's: it is stretched over all of it.
        job.overlayPath = writePicture(session.root.filePath(QStringLiteral("frames/o.png")),
                                       bandOverlay(QSize(100, 300)));

        const QString composite = renderPhotos(session, job);
        // The composite is always named frame-composite.jpg inside the session folder, and
        // renderPhotos returns that path.
        QCOMPARE(composite, session.pathOf(QStringLiteral("frame-composite.jpg")));

        const QImage image = readImage(composite);
        QCOMPARE(image.size(), QSize(400, 600));
        // The 100 × 300 overlay is scaled by 4 across and 2 down, so its 30 yellow rows become
        // rows 0 to 59: y 20 and y 55 fall inside the band.
        QVERIFY(pixelIs(image, QPoint(200, 20), yellow)); // overlay band, stretched
        QVERIFY(pixelIs(image, QPoint(395, 55), yellow)); // to the frame's full width
        QVERIFY(pixelIs(image, QPoint(200, 300), white)); // the empty slot stays white
        QVERIFY(pixelIs(image, QPoint(200, 580), white));

        const std::vector<SessionFileRecord> rows = session.rows();
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].fileName, QStringLiteral("frame-composite.jpg"));
        QCOMPARE(rows[0].kind, Kind::composite);
        QCOMPARE(rows[0].localPath,
                 QStringLiteral("sessions/%1/frame-composite.jpg").arg(session.sessionId));
        QCOMPARE(rows[0].fileSizeBytes, std::optional<qint64>(QFileInfo(composite).size()));
        // A freshly registered row starts pending with zero upload attempts.
        QCOMPARE(rows[0].uploadStatus, Status::pending);
        QCOMPARE(rows[0].uploadAttempts, qint64(0));
        // No photo-N.jpg is written for an empty slot, and the overlay lives under frames/, so the
        // session folder holds only the composite.
        QCOMPARE(QDir(session.folder()).entryList(QDir::Files),
                 QStringList{QStringLiteral("frame-composite.jpg")});
    }

    void compositeHasTheFrameSizeWhateverThePhotos_data() {
        QTest::addColumn<QSizeF>("frameSize");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("portrait frame") << QSizeF(1200, 1800) << QSize(1200, 1800);
        // The frame size is fractional and the composite's pixel size rounds each side: 600.5
        // gives 601 and 333.4 gives 333.
        QTest::newRow("halves round away from zero") << QSizeF(600.5, 333.4) << QSize(601, 333);
    }

    void compositeHasTheFrameSizeWhateverThePhotos() {
        QFETCH(QSizeF, frameSize);
        QFETCH(QSize, expected);
        MediaSession session;
        SessionRenderJob job =
            session.job(frameSize, {slotAt(0.05, 0.05, 0.4, 0.4), slotAt(0.5, 0.5, 0.45, 0.45)});
        // A 64 × 48 and a 3000 × 2000 photo are scaled into their slots, and neither changes the
        // composite's size.
        job.photos[0] = writePicture(session.pathOf(QStringLiteral("raw-photo-1.jpg")),
                                     solid(QSize(64, 48), red));
        job.photos[1] = writePicture(session.pathOf(QStringLiteral("raw-photo-2.jpg")),
                                     solid(QSize(3000, 2000), blue));

        const QString composite = renderPhotos(session, job);
        QCOMPARE(readImage(composite).size(), expected);
        // A per-slot photo keeps the raw photo's own size.
        QCOMPARE(readImage(session.pathOf(QStringLiteral("photo-1.jpg"))).size(), QSize(64, 48));
        QCOMPARE(readImage(session.pathOf(QStringLiteral("photo-2.jpg"))).size(),
                 QSize(3000, 2000));
    }

    void filesAreSRgbJpegsAtQuality92() {
        MediaSession session;
        SessionRenderJob job = session.job(QSizeF(300, 300), {slotAt(0, 0, 1, 1)});
        job.photos[0] = writePicture(session.pathOf(QStringLiteral("raw-photo-1.jpg")),
                                     bands(QSize(200, 200), {red, blue}));
        const QString composite = renderPhotos(session, job);
        // Both the composite and the per-slot copy must come out as JPEG at quality 92, as
        // ImageMagick reports it.
        for (const QString &path : {composite, session.pathOf(QStringLiteral("photo-1.jpg"))}) {
            QCOMPARE(identify(QStringLiteral("%m %Q"), path), QStringLiteral("JPEG 92"));
            // The comparison only holds if the written file carries sRGB colour information that
            // QImageReader picks up.
            QCOMPARE(readImage(path).colorSpace(), QColorSpace(QColorSpace::SRgb));
        }
    }

    // The slot is 300 × 300 from (100, 100). The 400 × 300 photo already matches the slot's
    // height, so filling keeps scale 1 and crops 100 columns, 50 per side. That removes both
    // 45-wide side bands, leaving the slot green from edge to edge.
    void aLandscapePhotoFillsASquareSlotCutEquallyLeftAndRight() {
        MediaSession session;
        // A 300 × 300 slot at the centre of a 500 × 500 frame.
        SessionRenderJob job = session.job(QSizeF(500, 500), {slotAt(0.2, 0.2, 0.6, 0.6)});
        // 4:3 with narrow red and blue bands at the sides: a centred fill cuts both away.
        const QImage photo = [] {
            QImage image = solid(QSize(400, 300), green);
            for (int y = 0; y < 300; ++y) {
                for (int x = 0; x < 45; ++x) {
                    image.setPixelColor(x, y, red);
                    image.setPixelColor(399 - x, y, blue);
                }
            }
            return image;
        }();
        job.photos[0] = writePicture(session.pathOf(QStringLiteral("raw-photo-1.jpg")), photo);

        const QImage image = readImage(renderPhotos(session, job));
        for (const QPoint at : {QPoint(104, 104), QPoint(395, 104), QPoint(104, 395),
                                QPoint(395, 395), QPoint(250, 250), QPoint(250, 103)})
            QVERIFY(pixelIs(image, at, green));
        // (96, 250) and (250, 404) lie just outside the slot edges at 100 and 400, so they show
        // the white frame.
        QVERIFY(pixelIs(image, QPoint(96, 250), white));
        QVERIFY(pixelIs(image, QPoint(250, 404), white));
    }

    void aQuarterTurnedSlotTurnsItsPhotoClockwise() {
        MediaSession session;
        // A 200 × 100 slot centred in a 400 × 400 frame, turned by 90 degrees: on the
        // composite it stands 100 wide and 200 high.
        SessionRenderJob job = session.job(QSizeF(400, 400), {slotAt(0.25, 0.375, 0.5, 0.25, 90)});
        // The photo has the slot's own proportions, so the fill keeps all of it.
        job.photos[0] = writePicture(session.pathOf(QStringLiteral("raw-photo-1.jpg")),
                                     bands(QSize(200, 100), {red, blue}));

        const QImage image = readImage(renderPhotos(session, job));
        // A clockwise quarter turn moves the photo's left (red) half to the upper half of the
        // turned slot, y 100 to 200.
        QVERIFY(pixelIs(image, QPoint(200, 130), red));  // the photo's left now on top
        QVERIFY(pixelIs(image, QPoint(200, 270), blue)); // its right at the bottom
        QVERIFY(pixelIs(image, QPoint(160, 150), red));  // across the whole turned width
        QVERIFY(pixelIs(image, QPoint(240, 250), blue));
        QVERIFY(pixelIs(image, QPoint(120, 200), white)); // the unturned box is left white
        QVERIFY(pixelIs(image, QPoint(280, 200), white));
        QVERIFY(pixelIs(image, QPoint(200, 95), white)); // and nothing above the turned one
    }

    // On 600 × 600 the slot is 180 × 120 at (30, 30). The first clone is 240 × 180 at (300, 30),
    // so a clone takes its own rectangle, not the slot's size. The second clone is 180 × 180 at
    // (60, 360), turned by 45°.
    void clonesRepeatTheirSlotsPhoto() {
        MediaSession session;
        SessionRenderJob job = session.job(
            QSizeF(600, 600),
            {slotAt(0.05, 0.05, 0.3, 0.2, 0, {{0.5, 0.05, 0.4, 0.3, 0}, {0.1, 0.6, 0.3, 0.3, 45}}),
             slotAt(0.6, 0.6, 0.3, 0.3, 0, {{0.6, 0.4, 0.3, 0.1, 0}})});
        job.photos[0] = writePicture(session.pathOf(QStringLiteral("raw-photo-1.jpg")),
                                     solid(QSize(120, 90), red));

        const QImage image = readImage(renderPhotos(session, job));
        QVERIFY(pixelIs(image, QPoint(120, 90), red));  // the slot
        QVERIFY(pixelIs(image, QPoint(420, 120), red)); // first clone, its own size
        // The turned square's half-diagonal is about 127 pixels, so its top tip reaches y ≈ 323,
        // above the unturned top at 360. That is why (150, 352) is red while the corner point (64,
        // 364) stays white.
        QVERIFY(pixelIs(image, QPoint(150, 450), red)); // second clone, turned by 45°
        // The turned clone's corners fall outside it; its tips reach past the unturned box.
        QVERIFY(pixelIs(image, QPoint(64, 364), white));
        QVERIFY(pixelIs(image, QPoint(150, 352), red));
        // A clone of a slot without a photo stays white, as does that slot.
        QVERIFY(pixelIs(image, QPoint(450, 270), white));
        QVERIFY(pixelIs(image, QPoint(450, 450), white));
    }

    void mirroringFlipsPhotosButNeverTheOverlay() {
        MediaSession session;
        SessionRenderJob job = session.job(QSizeF(400, 300), {slotAt(0, 0, 1, 1)});
        job.photos[0] = writePicture(session.pathOf(QStringLiteral("raw-photo-1.jpg")),
                                     bands(QSize(400, 300), {red, blue}));
        // A 60 × 40 yellow mark in the overlay's top-left corner shows whether the overlay gets
        // flipped.
        QImage overlay(400, 300, QImage::Format_ARGB32);
        overlay.fill(Qt::transparent);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                overlay.setPixelColor(x, y, yellow);
        job.overlayPath = writePicture(session.pathOf(QStringLiteral("overlay.png")), overlay);
        job.mirrored = true;

        const QImage image = readImage(renderPhotos(session, job));
        QVERIFY(pixelIs(image, QPoint(30, 20), yellow)); // overlay mark stays at the left
        // The raw photo is red on the left and blue on the right. Mirrored, the composite shows
        // blue left and red right while the overlay mark stays at the left.
        QVERIFY(pixelIs(image, QPoint(100, 150), blue));
        QVERIFY(pixelIs(image, QPoint(300, 150), red));
        // The per-slot photo-1.jpg is stored mirrored as well, not just its copy in the composite.
        const QImage photo = readImage(session.pathOf(QStringLiteral("photo-1.jpg")));
        QVERIFY(pixelIs(photo, QPoint(100, 150), blue));
        QVERIFY(pixelIs(photo, QPoint(300, 150), red));
    }

    void theFilterReachesTheCompositeAndThePhoto() {
        MediaSession session;
        SessionRenderJob job = session.job(QSizeF(200, 200), {slotAt(0, 0, 1, 1)});
        job.photos[0] = writePicture(session.pathOf(QStringLiteral("raw-photo-1.jpg")),
                                     solid(QSize(200, 200), QColor(200, 60, 20)));
        job.filter = PhotoFilter::with(QStringLiteral("invert"));

        const QImage image = readImage(renderPhotos(session, job));
        // Inverting replaces each channel c by 255 − c: (200, 60, 20) becomes (55, 195, 235).
        const QColor inverted(55, 195, 235);
        QVERIFY(pixelIs(image, QPoint(100, 100), inverted));
        QVERIFY(pixelIs(readImage(session.pathOf(QStringLiteral("photo-1.jpg"))), QPoint(100, 100),
                        inverted));
    }

    void photosAreWrittenAndRegisteredInSlotOrder() {
        MediaSession session;
        // Each slot is 90 wide: x 0–90, 105–195 and 210–300.
        SessionRenderJob job =
            session.job(QSizeF(300, 100),
                        {slotAt(0, 0, 0.3, 1), slotAt(0.35, 0, 0.3, 1), slotAt(0.7, 0, 0.3, 1)});
        // Given out of order; a photo whose index is no slot still gets its file.
        job.photos[4] = writePicture(session.pathOf(QStringLiteral("raw-photo-5.jpg")),
                                     solid(QSize(80, 80), yellow));
        // job.photos is keyed by slot index, and files are named by index + 1, so index 4 becomes
        // photo-5.jpg even though only slots 0 to 2 exist.
        job.photos[2] = writePicture(session.pathOf(QStringLiteral("raw-photo-3.jpg")),
                                     solid(QSize(80, 80), blue));
        job.photos[0] = writePicture(session.pathOf(QStringLiteral("raw-photo-1.jpg")),
                                     solid(QSize(80, 80), red));

        const QImage image = readImage(renderPhotos(session, job));
        // Rows come in registration order: the composite first, then the photos in ascending
        // index, whatever order the map was filled in.
        QCOMPARE(session.rowNames(),
                 (QStringList{QStringLiteral("frame-composite.jpg"), QStringLiteral("photo-1.jpg"),
                              QStringLiteral("photo-3.jpg"), QStringLiteral("photo-5.jpg")}));
        QVERIFY(!QFile::exists(session.pathOf(QStringLiteral("photo-2.jpg"))));
        QVERIFY(pixelIs(image, QPoint(45, 50), red));
        // Slot 1 has no photo and stays white. Index 4 gets a file and a row but is drawn nowhere.
        QVERIFY(pixelIs(image, QPoint(150, 50), white));
        QVERIFY(pixelIs(image, QPoint(255, 50), blue));
        for (const SessionFileRecord &row : session.rows()) {
            QCOMPARE(row.kind, row.fileName.startsWith(QLatin1String("photo-")) ? Kind::photo
                                                                                : Kind::composite);
            QCOMPARE(row.fileSizeBytes,
                     std::optional<qint64>(QFileInfo(session.pathOf(row.fileName)).size()));
        }
    }

    void renderingTwiceKeepsOneRowPerFileFromItsFirstRecording() {
        MediaSession session;
        SessionRenderJob job = session.job(QSizeF(200, 200), {slotAt(0, 0, 1, 1)});
        job.photos[0] = writePicture(session.pathOf(QStringLiteral("raw-photo-1.jpg")),
                                     solid(QSize(100, 100), red));
        QVERIFY(!renderPhotos(session, job).isEmpty());
        // Marks every existing row as uploaded and changes its creation time, so the second render
        // shows which fields a re-registration resets and which it keeps.
        session.db.exec(QStringLiteral(
            "UPDATE session_files SET upload_status = 'uploaded', upload_attempts = 3, "
            "drive_url = 'https://drive.example/x', created_at = '2024-01-02 03:04:05.678'"));

        QVERIFY(!renderPhotos(session, job).isEmpty());
        const std::vector<SessionFileRecord> rows = session.rows();
        // Re-rendering the same job writes the same two file names and keeps one row each instead
        // of adding duplicates.
        QCOMPARE(rows.size(), size_t(2));
        for (const SessionFileRecord &row : rows) {
            QCOMPARE(row.uploadStatus, Status::pending);
            QCOMPARE(row.uploadAttempts, qint64(0));
            QCOMPARE(row.driveUrl, std::optional<QString>());
            // The upload fields go back to pending, 0 attempts and no URL, while created_at keeps
            // the value from the first recording.
            QCOMPARE(StoredDate::format(row.createdAt), QStringLiteral("2024-01-02 03:04:05.678"));
        }
    }

    void aDeletedRawPhotoIsSkipped() {
        MediaSession session;
        SessionRenderJob job =
            session.job(QSizeF(200, 100), {slotAt(0, 0, 0.5, 1), slotAt(0.5, 0, 0.5, 1)});
        job.photos[0] = writePicture(session.pathOf(QStringLiteral("raw-photo-1.jpg")),
                                     solid(QSize(100, 100), red));
        // A path to a file that does not exist is skipped: the slot stays white and no photo-2.jpg
        // row is registered.
        job.photos[1] = session.pathOf(QStringLiteral("raw-photo-2.jpg")); // never written
        // And an overlay that is not a picture is left out.
        job.overlayPath = session.pathOf(QStringLiteral("broken.png"));
        // Bytes that are not a PNG make the overlay undecodable; the render still succeeds, just
        // without an overlay.
        QFile broken(*job.overlayPath);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a png");
        broken.close();

        const QImage image = readImage(renderPhotos(session, job));
        QVERIFY(pixelIs(image, QPoint(50, 50), red));
        QVERIFY(pixelIs(image, QPoint(150, 50), white));
        QCOMPARE(session.rowNames(), (QStringList{QStringLiteral("frame-composite.jpg"),
                                                  QStringLiteral("photo-1.jpg")}));
    }

    void aFrameWithoutAreaFailsBeforeWritingAnything() {
        MediaSession session;
        // A zero-width frame fails with encodeFailed before anything is written: no rows and no
        // composite, and only the raw photo stays in the folder.
        SessionRenderJob job = session.job(QSizeF(0, 600), {slotAt(0, 0, 1, 1)});
        job.photos[0] = writePicture(session.pathOf(QStringLiteral("raw-photo-1.jpg")),
                                     solid(QSize(100, 100), red));
        const auto rendered = await(session.media.renderPhotos(job));
        QVERIFY(!rendered);
        QCOMPARE(rendered.error(), RenderFailure(MediaError::encodeFailed));
        QVERIFY(session.rows().empty());
        QCOMPARE(QDir(session.folder()).entryList(QDir::Files),
                 QStringList{QStringLiteral("raw-photo-1.jpg")});
    }

    void aSessionIdThatNamesNoFolderWritesNothing() {
        MediaSession session;
        SessionRenderJob job = session.job(QSizeF(100, 100), {});
        // A session id that climbs out of the sessions folder is refused as a FolderFailure. The
        // fixture root stays empty because nothing at all is created.
        job.sessionId = QStringLiteral("../../outside");
        const auto rendered = await(session.media.renderPhotos(job));
        QVERIFY(!rendered);
        QVERIFY(std::holds_alternative<FolderFailure>(rendered.error()));
        QCOMPARE(QDir(session.root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{});
    }

    void aFailedRegistrationEndsTheRenderAndKeepsTheFile() {
        MediaSession session;
        SessionRenderJob job = session.job(QSizeF(100, 100), {slotAt(0, 0, 1, 1)});
        job.photos[0] = writePicture(session.pathOf(QStringLiteral("raw-photo-1.jpg")),
                                     solid(QSize(100, 100), red));
        // With no sessions row left, inserting into session_files breaks a constraint.
        session.db.exec(QStringLiteral("DELETE FROM sessions"));

        const auto rendered = await(session.media.renderPhotos(job));
        QVERIFY(!rendered);
        QVERIFY(std::holds_alternative<DatabaseError>(rendered.error()));
        QVERIFY(std::get<DatabaseError>(rendered.error()).isConstraint());
        // The composite is written before its registration fails, and the failure ends the render
        // before photo-1.jpg is written.
        QVERIFY(QFile::exists(session.pathOf(QStringLiteral("frame-composite.jpg"))));
        QVERIFY(!QFile::exists(session.pathOf(QStringLiteral("photo-1.jpg"))));
    }

    void writeJpegCreatesItsFolderAndReplacesAFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a/b/picture.jpg"));
        // writeJPEG creates the missing a/b folders itself.
        QVERIFY(MediaService::writeJPEG(solid(QSize(80, 60), red), path).has_value());
        // A second write to the same path replaces the file, as the 40 × 30 size and blue pixel
        // read back show.
        QVERIFY(MediaService::writeJPEG(solid(QSize(40, 30), blue), path).has_value());
        const QImage image = readImage(path);
        QCOMPARE(image.size(), QSize(40, 30));
        QVERIFY(pixelIs(image, QPoint(20, 15), blue));
        QCOMPARE(identify(QStringLiteral("%Q"), path), QStringLiteral("92"));

        // A regular file named "file" makes the folder file/ impossible, which gives a
        // FolderFailure.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto blocked = MediaService::writeJPEG(solid(QSize(8, 8), red),
                                                     dir.filePath(QStringLiteral("file/x.jpg")));
        QVERIFY(!blocked);
        QVERIFY(std::holds_alternative<FolderFailure>(blocked.error()));
        QCOMPARE(
            MediaService::writeJPEG(QImage(), dir.filePath(QStringLiteral("empty.jpg"))).error(),
            RenderFailure(MediaError::encodeFailed));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("empty.jpg"))));
    }

    void aSessionFolderThatCannotBeCreatedIsAFolderFailure() {
        MediaSession session;
        // sessions/ must exist so that the blocker can be created where the session folder would
        // go.
        QDir().mkpath(session.root.filePath(QStringLiteral("sessions")));
        QFile blocker(session.folder()); // a file where the session folder would go
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto rendered = await(session.media.renderPhotos(session.job(QSizeF(100, 100), {})));
        QVERIFY(!rendered);
        QVERIFY(std::holds_alternative<FolderFailure>(rendered.error()));
        QVERIFY(session.rows().empty());
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMediaServicePhotos)
#include "tst_MediaServicePhotos.moc"
