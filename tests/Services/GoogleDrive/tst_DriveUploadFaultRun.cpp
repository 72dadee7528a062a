/*
 * Builds a whole rendered session of eleven media files on disk (JPEG photos and composite, MP4
 * slideshow and clips), records each in the session repository, then starts the upload service
 * against a fake Drive told by cutEvery(3) to cut connections. The test polls until every row
 * reads uploaded, stops the service and waits for it to go idle before reading Drive's state. It
 * then checks that cuts really happened and retries were needed, that Drive holds one root folder
 * with the session's folder under it shared for reading with anyone, and that the folder holds
 * each local file once with matching bytes and MIME type. The uploaded media must also decode or
 * probe as H.264, and each row must carry a link, an upload time and no error.
 */
#include "Services/GoogleDrive/DriveUploadService.h"
#include "Services/Media/VideoFileWriter.h"
#include "support/DriveUploadRig.h"
#include "support/MediaProbe.h"
#include "support/SecretServicePrecondition.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTest>

using Kind = SessionFileRecord::Kind;
using Status = SessionFileRecord::UploadStatus;
using namespace std::chrono_literals;

namespace {

// Only the ".mp4" suffix of the name, not the kind, decides whether the test writes a video or a
// JPEG for it.
struct MediaFile {
    QString name;
    Kind kind;
};

// A rendered session's files, in the order the renderer records them.
QList<MediaFile> sessionFiles() {
    // One composite, four photos, a slideshow, a live composite and four live clips make eleven,
    // the count checked locally and on Drive.
    QList<MediaFile> files{{QStringLiteral("frame-composite.jpg"), Kind::composite}};
    for (int n = 1; n <= 4; ++n)
        files.append({QStringLiteral("photo-%1.jpg").arg(n), Kind::photo});
    files.append({QStringLiteral("slideshow.mp4"), Kind::slideshow});
    files.append({QStringLiteral("live-photo.mp4"), Kind::liveComposite});
    for (int n = 1; n <= 4; ++n)
        files.append({QStringLiteral("live-photo-%1.mp4").arg(n), Kind::liveClip});
    return files;
}

// The seed shifts both gradient hues by 40 degrees per step and moves the white square by (20,
// 30), so every file's bytes differ. For example, seed 3 gives hues 120 and 240 and a square at
// (60, 90).
QByteArray jpeg(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor::fromHsv((seed * 40) % 360, 180, 230));
    gradient.setColorAt(1, QColor::fromHsv((seed * 40 + 120) % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(seed * 20, seed * 30, 60, 60, Qt::white);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    if (!writer.write(image))
        qFatal("cannot encode a JPEG");
    return bytes;
}

// Frame k is stamped at k/24 s, its hue is (seed*30 + k*12) % 360, and its white square moves 8 px
// per frame. The bytes are read back from the written file, so the later comparison uses exactly
// what the service uploads.
QByteArray mp4(const QString &path, int frames, int seed) {
    auto writer = VideoFileWriter::open(path, 320, 240);
    if (!writer)
        qFatal("cannot open the video writer");
    for (int k = 0; k < frames; ++k) {
        const QColor colour = QColor::fromHsv((seed * 30 + k * 12) % 360, 200, 220);
        const auto appended = (*writer)->append(MediaTime{k, 24}, [colour, k](QPainter &painter) {
            painter.fillRect(0, 0, 320, 240, colour);
            painter.fillRect(10 + k * 8, 100, 40, 40, Qt::white);
        });
        if (!appended)
            qFatal("cannot append a frame");
    }
    if (!(*writer)->finish(MediaTime{frames, 24}))
        qFatal("cannot finish the video");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the video back");
    return file.readAll();
}

} // namespace

// A whole session's files go up while Drive keeps cutting connections.
class TestDriveUploadFaultRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    void everyFileArrivesDespiteCutConnections() {
        DriveUploadRig rig(200ms);
        rig.connect();
        const QString session = rig.addSession(QStringLiteral("Ayu Lestari"));
        const QString folder = rig.fileStore.sessionFolder(session);
        QVERIFY(QDir().mkpath(folder));

        QMap<QString, QByteArray> local;
        int seed = 0;
        // The seed is bumped before use, so it runs 1 to 11. At seed 11, the square's corner (220,
        // 330) still lies inside a 400x600 photo.
        for (const MediaFile &file : sessionFiles()) {
            ++seed;
            const QString path = folder + QLatin1Char('/') + file.name;
            QByteArray bytes;
            if (file.name.endsWith(QLatin1String(".mp4"))) {
                // Live clips get 12 frames (half a second at 24 per second); the slideshow and the
                // live composite get 24.
                bytes = mp4(path, file.kind == Kind::liveClip ? 12 : 24, seed);
            } else {
                bytes = file.kind == Kind::composite ? jpeg(600, 900, seed) : jpeg(400, 600, seed);
                QFile out(path);
                QVERIFY(out.open(QIODevice::WriteOnly));
                QCOMPARE(out.write(bytes), bytes.size());
            }
            local.insert(file.name, bytes);
            // The recorded size is the byte count written, and the path is stored relative to the
            // file store's root.
            const auto recorded = await(rig.sessions.recordFile(
                session, file.name, file.kind, rig.fileStore.relativePath(path), bytes.size(),
                QDateTime::currentDateTimeUtc()));
            QVERIFY(recorded.has_value());
        }
        QCOMPARE(local.size(), 11);

        // Cutting starts only once every file is recorded, so the setup writes are never
        // disturbed.
        rig.drive.cutEvery(3);
        rig.service->start();
        const auto allUploaded = [&] {
            for (const SessionFileRecord &row : rig.files(session)) {
                if (row.uploadStatus != Status::uploaded)
                    return false;
            }
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allUploaded(), 30'000);
        rig.service->stop();
        // Waiting for idle after stop keeps a late request from changing Drive's log while the
        // checks read it.
        QVERIFY(rig.waitUntilIdle());

        // Drive really was failing: connections were cut, files needed more than one try.
        qsizetype cut = 0;
        for (const auto &request : rig.drive.requests())
            cut += request.cut ? 1 : 0;
        QVERIFY(cut > 0);
        qint64 attempts = 0;
        for (const SessionFileRecord &row : rig.files(session))
            attempts += row.uploadAttempts;
        // Each of the eleven files needs at least one attempt, so a total above 11 proves some
        // file was retried.
        QVERIFY(attempts > 11);

        // One root folder; the session's folder holds each file once, byte for byte.
        QCOMPARE(rig.drive.itemsNamed(QStringLiteral("Kilapo")).size(), 1);
        const std::optional<QString> folderId = rig.driveFolderOf(session);
        QVERIFY(folderId.has_value());
        const auto driveFolder = rig.drive.item(*folderId);
        QVERIFY(driveFolder.has_value());
        QCOMPARE(driveFolder->parents,
                 QStringList(rig.drive.itemsNamed(QStringLiteral("Kilapo")).first().id));
        QCOMPARE(driveFolder->permissions,
                 QList<FakeDriveServer::Permission>(
                     {{QStringLiteral("reader"), QStringLiteral("anyone")}}));
        const auto uploaded = rig.drive.childrenOf(*folderId);
        QCOMPARE(uploaded.size(), 11);
        for (const FakeDriveServer::Item &item : uploaded) {
            QVERIFY2(local.contains(item.name), qPrintable(item.name));
            QVERIFY2(item.content == local.value(item.name), qPrintable(item.name));
            QCOMPARE(item.mimeType, item.name.endsWith(QLatin1String(".mp4"))
                                        ? QStringLiteral("video/mp4")
                                        : QStringLiteral("image/jpeg"));
            // Each matched name is removed, so a duplicate upload fails the contains check. An
            // empty map afterwards shows no file is missing.
            local.remove(item.name);
        }
        QVERIFY(local.isEmpty());

        // What arrived is real media: the photos decode, the videos probe as H.264.
        for (const FakeDriveServer::Item &item : uploaded) {
            if (item.mimeType == QLatin1String("image/jpeg")) {
                QVERIFY2(!QImage::fromData(item.content, "JPEG").isNull(), qPrintable(item.name));
                continue;
            }
            // probeMedia reads a path, so the downloaded bytes are first written to a copy in the
            // rig's storage.
            const QString copy = rig.storage.filePath(QStringLiteral("from-drive-") + item.name);
            QFile out(copy);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(item.content);
            out.close();
            const MediaProbe probe = probeMedia(copy);
            QVERIFY2(probe.ok, qPrintable(probe.error));
            QCOMPARE(probe.codec, QStringLiteral("h264"));
        }

        // Every row holds its file's link.
        for (const SessionFileRecord &row : rig.files(session)) {
            QVERIFY(row.driveUrl.has_value());
            QVERIFY(row.uploadedAt.has_value());
            QCOMPARE(row.lastError, std::nullopt);
        }
    }
};

QTEST_GUILESS_MAIN(TestDriveUploadFaultRun)
#include "tst_DriveUploadFaultRun.moc"
