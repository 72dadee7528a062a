/*
 * Builds fixtures for rendering tests: MediaSession wires a temporary database and storage root to
 * a repository and the real MediaService and adds one session, while free helpers build slots,
 * paint pictures and clips, write them to disk, check pixels and decode videos back.
 */
#include "support/MediaSession.h"

#include "Database/Sql.h"
#include "Services/Media/VideoFileReader.h"
#include "Services/Media/VideoFileWriter.h"
#include "support/SessionRows.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

// Members initialise in the header's order, so root exists before files takes its path, and files
// and sessions exist before media takes them.
MediaSession::MediaSession() : files(root.path()), sessions(db.pool()), media(files, sessions) {
    const SessionConfigSnapshot package = SessionRows::addPackage(db, QStringLiteral("Paket"));
    // The session is added under the package just made, at the current UTC time, and its id is
    // what every later helper uses.
    sessionId = SessionRows::addSession(sessions, package, QDateTime::currentDateTimeUtc());
}

SessionRenderJob MediaSession::job(QSizeF frameSize, std::vector<FrameSlotLayout> slots) const {
    SessionRenderJob job;
    job.sessionId = sessionId;
    job.frameSize = frameSize;
    job.slots = std::move(slots);
    job.filter = PhotoFilter::with(std::nullopt);
    return job;
}

std::vector<SessionFileRecord> MediaSession::rows() const {
    return SessionRows::must(sessions.files(sessionId));
}

QStringList MediaSession::rowNames() const {
    QStringList names;
    for (const SessionFileRecord &row : rows())
        names << row.fileName;
    return names;
}

FrameSlotLayout slotAt(double x, double y, double width, double height, double rotation,
                       std::vector<SlotGeometry> clones) {
    // Each slot and each clone gets a fresh QUuid, so two calls with the same numbers still give
    // distinct ids.
    FrameSlotLayout slot{QUuid::createUuid(), {x, y, width, height, rotation}, {}};
    for (const SlotGeometry &clone : clones)
        slot.clones.push_back({QUuid::createUuid(), clone});
    return slot;
}

QImage bands(QSize size, const QList<QColor> &colours) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int count = int(colours.size());
    for (int i = 0; i < count; ++i) {
        // Edges come from integer division, spreading the remainder: width 10 with 3 colours gives
        // edges 0, 3, 6, 10, so bands 3, 3 and 4 wide with no gap or overlap; with no colours
        // nothing is painted.
        const int left = size.width() * i / count;
        const int right = size.width() * (i + 1) / count;
        painter.fillRect(QRect(left, 0, right - left, size.height()), colours[i]);
    }
    return image;
}

QImage solid(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QString writePicture(const QString &path, const QImage &image) {
    // Missing parent folders are created first; any name not ending in ".png" is written as JPEG.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, path.endsWith(QLatin1String(".png")) ? "png" : "jpeg");
    writer.setQuality(95);
    if (!writer.write(image))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString writeClip(const QString &path, QSize size, int frames, int fps,
                  const std::function<QImage(int)> &paint) {
    auto writer = VideoFileWriter::open(path, size.width(), size.height());
    if (!writer)
        qFatal("cannot open a clip writer");
    for (int i = 0; i < frames; ++i) {
        const QImage picture = paint(i);
        // Frame i is stamped at i/fps, e.g. frame 3 at 30 fps at 0.1 s, and the picture is scaled
        // to fill the clip's full size.
        const auto appended = (*writer)->append(MediaTime{i, fps}, [&](QPainter &painter) {
            painter.drawImage(QRect(QPoint(0, 0), size), picture);
        });
        if (!appended)
            qFatal("cannot append a clip frame");
    }
    // The end time is frames/fps, so 30 frames at 30 fps finish at 1 s.
    if (!(*writer)->finish(MediaTime{frames, fps}))
        qFatal("cannot finish a clip");
    return path;
}

bool pixelIs(const QImage &image, QPoint at, QColor expected, int tolerance) {
    // A point outside the image fails without a warning; a mismatch inside it logs both colours as
    // hex names.
    if (!image.rect().contains(at))
        return false;
    const QColor actual = image.pixelColor(at);
    const bool close = std::abs(actual.red() - expected.red()) <= tolerance &&
                       std::abs(actual.green() - expected.green()) <= tolerance &&
                       std::abs(actual.blue() - expected.blue()) <= tolerance;
    if (!close)
        qWarning("pixel (%d, %d) is %s, expected %s", at.x(), at.y(), qPrintable(actual.name()),
                 qPrintable(expected.name()));
    return close;
}

DecodedVideo decodeVideo(const QString &path) {
    DecodedVideo video;
    auto reader = VideoFileReader::open(path);
    // A file the reader cannot open gives an empty size and no frames.
    if (!reader)
        return video;
    video.size = (*reader)->size();
    // Frames and their times are pushed together, so both vectors stay index-aligned until
    // nextFrame returns nothing.
    while (auto frame = (*reader)->nextFrame()) {
        video.frames.push_back(frame->image);
        video.seconds.push_back(frame->seconds);
    }
    return video;
}
