#pragma once

#include "Repositories/SessionRepository.h"
#include "Services/Media/MediaService.h"
#include "Services/Storage/FileStore.h"
#include "support/TestDatabase.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <vector>

// A paid session in a temporary database and storage root, with the real MediaService
// over them, for rendering tests.
class MediaSession {
public:
    MediaSession();

    [[nodiscard]] QString folder() const { return files.sessionFolder(sessionId); }
    [[nodiscard]] QString pathOf(const QString &fileName) const {
        return folder() + QLatin1Char('/') + fileName;
    }

    // A job over this session with `frameSize` and `slots`, nothing else set.
    [[nodiscard]] SessionRenderJob job(QSizeF frameSize, std::vector<FrameSlotLayout> slots) const;

    // The session's file rows in recording order.
    [[nodiscard]] std::vector<SessionFileRecord> rows() const;
    [[nodiscard]] QStringList rowNames() const;

    TestDatabase db;
    QTemporaryDir root;
    FileStore files;
    SessionRepository sessions;
    MediaService media;
    QString sessionId;
};

// A slot (or, with clones, a slot and its clones) from fractions of the frame.
[[nodiscard]] FrameSlotLayout slotAt(double x, double y, double width, double height,
                                     double rotation = 0, std::vector<SlotGeometry> clones = {});

// A picture split into vertical bands of the given colours, equally wide.
[[nodiscard]] QImage bands(QSize size, const QList<QColor> &colours);
// A picture of one colour.
[[nodiscard]] QImage solid(QSize size, QColor colour);

// Writes the picture as a JPEG (quality 95) or, for a ".png" name, a PNG; answers the path.
QString writePicture(const QString &path, const QImage &image);

// Writes an H.264 MP4 of `frames` frames at `fps` through the booth's writer, frame i filled
// by `paint(i)`; answers the path.
QString writeClip(const QString &path, QSize size, int frames, int fps,
                  const std::function<QImage(int)> &paint);

// Whether a picture's pixel is within `tolerance` of `expected` in each of red, green, blue.
[[nodiscard]] bool pixelIs(const QImage &image, QPoint at, QColor expected, int tolerance = 12);

// The frames of a video, decoded back with libavcodec.
struct DecodedVideo {
    QSize size;
    std::vector<QImage> frames;
    std::vector<double> seconds;
};
[[nodiscard]] DecodedVideo decodeVideo(const QString &path);
