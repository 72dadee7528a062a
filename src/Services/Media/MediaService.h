#pragma once

#include "Database/Records/SessionFileRecord.h"
#include "Services/Media/RenderFailure.h"
#include "Services/Media/SessionRenderJob.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QSize>
#include <QString>

#include <tl/expected.hpp>

#include <map>
#include <optional>
#include <stop_token>
#include <vector>

class FileStore;
class QPainter;
class SessionRepository;

// Renders what a customer takes home from a finished session: the frame composite, one
// edited photo per slot, the slideshow and the live-photo video, each registered in
// `session_files` as pending upload (with the live clips capture left behind). Keeps no
// state between calls. Operations are awaited from the GUI thread; decoding, filtering,
// drawing and encoding run on worker threads. The composite is always drawn with QPainter
// into an image of the frame's own pixel size, never grabbed from the screen, so its size
// does not depend on the display or the GPU.
class MediaService {
public:
    // Decoded pictures by 0-based slot index.
    using Images = std::map<int, QImage>;

    // Quality of every JPEG the service writes, on Qt's 0 to 100 scale.
    static constexpr int jpegQuality = 92;
    // The longest side of either video.
    static constexpr int videoSideLimit = 1080;
    // The live-photo video: this many seconds at this many frames a second.
    static constexpr qint64 liveSeconds = 3;
    static constexpr qint64 liveFrameRate = 24;

    MediaService(const FileStore &files, const SessionRepository &sessions);

    // Writes and registers the composite, then each slot's edited photo in ascending slot
    // order, at the paths FileStore names. Answers the composite's path. A raw photo
    // or overlay that cannot be read is left out without an error.
    [[nodiscard]] QCoro::Task<tl::expected<QString, RenderFailure>>
    renderPhotos(SessionRenderJob job) const;

    // After renderPhotos for the same job: writes and registers the slideshow (when a
    // photo exists), registers the live clips found on disk, then writes and registers the
    // live-photo video. Answers its path, or none when no clip is on disk. `stop` ends the
    // render at the next video frame with RenderCancelled.
    [[nodiscard]] QCoro::Task<tl::expected<std::optional<QString>, RenderFailure>>
    renderVideos(SessionRenderJob job, std::stop_token stop = {}) const;

    // Draws the frame at `pixelSize`: white, then each slot's image aspect-filled into the
    // slot and each of its clones (slot 0 first), then the overlay stretched over it all.
    // Images larger than their placements are reduced first with area averaging.
    static void drawFrame(QPainter &painter, const QSize &pixelSize, const QSizeF &frameSize,
                          const std::vector<FrameSlotLayout> &slots, const Images &images,
                          const QImage &overlay);

    // The image as a JPEG at `filePath`, replacing any file there. FolderFailure when the
    // folder cannot be created, encodeFailed when no JPEG can be made or stored.
    [[nodiscard]] static tl::expected<void, RenderFailure> writeJPEG(const QImage &image,
                                                                     const QString &filePath);

    // The first picture of a file, fully decoded; a null image when it cannot be read.
    [[nodiscard]] static QImage loadImage(const QString &filePath);

    // A video's picture size for a source of `source` pixels: never enlarged, the longer
    // side at most 1080, both sides even and at least 2.
    [[nodiscard]] static QSize videoSize(const QSizeF &source);

private:
    // Registers one written file of the session as pending upload.
    [[nodiscard]] QCoro::Task<DbResult<void>> record(QString filePath, SessionFileRecord::Kind kind,
                                                     QString sessionId) const;

    const FileStore &m_files;
    const SessionRepository &m_sessions;
};
