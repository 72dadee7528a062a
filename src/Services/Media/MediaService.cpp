/*
 * Turns a session render job into stored, registered files in two awaited stages. renderPhotos
 * runs decoding, filtering, composite drawing and JPEG encoding on the global pool, then stores
 * each JPEG and records it through SessionRepository in turn, stopping at the first failure.
 * renderVideos reads the stored edited photos back, writes a slideshow, registers the clips found
 * on disk and writes the live composite. It checks the stop token between stages, and the video
 * writers check it per frame. Each background stage trims the allocator afterwards, and failures
 * travel as RenderFailure values.
 */
#include "Services/Media/MediaService.h"

#include "Repositories/SessionRepository.h"
#include "Services/Media/ClipFrames.h"
#include "Services/Media/JpegFile.h"
#include "Services/Media/VideoFileWriter.h"
#include "Services/Storage/FileStore.h"
#include "Shared/FrameGeometry.h"
#include "Shared/LargeImage.h"

#include <QColorSpace>
#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <memory>

#include <malloc.h>

namespace {

using Images = MediaService::Images;
using Kind = SessionFileRecord::Kind;

template <typename T> using Rendered = tl::expected<T, RenderFailure>;

tl::unexpected<RenderFailure> failed(RenderFailure failure) {
    return tl::unexpected<RenderFailure>(std::move(failure));
}

// Runs `wait`, which blocks a task of the global pool until more work on that pool is done:
// the task's thread gives its place in the pool up meanwhile, or on a single core (a pool
// of one thread) the work it waits for would never start.
template <typename Wait> auto waitingOnPool(Wait wait) {
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->releaseThread();
    // The guard reserves the thread back on every exit from wait, including a throw, so the pool's
    // count of active threads is restored.
    const auto takeBack = qScopeGuard([pool] { pool->reserveThread(); });
    return wait();
}

// ---------- Photos ----------

// One raw photo after the filter: its file's bytes and the copy the composite draws.
struct FilteredPhoto {
    int slot = 0;
    QImage forComposite;
    QByteArray jpeg; // empty when encoding failed
};

struct PhotoFiles {
    QByteArray composite;
    std::vector<FilteredPhoto> photos; // ascending slot index
};

// Pixels are converted only when the image carries another valid profile; an image with no profile
// is tagged sRGB without conversion, so its pixels are taken as already sRGB.
QImage inSRgb(QImage image) {
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb)
        image.convertToColorSpace(QColorSpace::SRgb);
    if (!image.isNull())
        image.setColorSpace(QColorSpace::SRgb);
    return image;
}

// Each frame side is rounded to whole pixels and capped at SlotGeometry::pixelLimit; NaN, infinite
// or negative sides become 0, which renderPhotoFiles rejects as an empty size. E.g. 1800.4 x
// 1200.6 gives 1800 x 1201.
QSize compositeSize(const QSizeF &frameSize) {
    const auto side = [](double value) {
        if (!std::isfinite(value) || value < 0)
            return 0;
        return int(std::lround(std::min(value, double(SlotGeometry::pixelLimit))));
    };
    return QSize(side(frameSize.width()), side(frameSize.height()));
}

// Returns nullopt only when the raw photo cannot be decoded; a failed encode still yields a photo
// with empty bytes, which storeJpeg later turns into encodeFailed. The composite copy is reduced
// to what its slot needs at the composite's pixel size.
std::optional<FilteredPhoto> filterPhoto(const SessionRenderJob &job, const QSize &pixelSize,
                                         int slot, const QString &path) {
    QImage image = MediaService::loadImage(path);
    if (image.isNull())
        return std::nullopt;
    // Several photos run side by side, one thread each.
    image = job.filter.apply(inSRgb(std::move(image)), job.mirrored, PhotoFilter::Threads::one);
    FilteredPhoto photo;
    photo.slot = slot;
    photo.jpeg = JpegFile::encode(image, MediaService::jpegQuality);
    photo.forComposite = FrameGeometry::reducedTo(
        image,
        FrameGeometry::neededPhotoSize(image.size(), slot, job.slots, job.frameSize, pixelSize));
    return photo;
}

// An absent path gives a null image, which drawFrame skips.
QImage loadOverlay(const std::optional<QString> &path, const QSize &pixelSize) {
    if (!path)
        return {};
    QImage overlay = FrameGeometry::reducedTo(MediaService::loadImage(*path), pixelSize);
    overlay.convertTo(QImage::Format_ARGB32_Premultiplied); // in place where it can
    return overlay;
}

// Decodes and filters every photo (side by side), draws the composite and encodes it all.
Rendered<PhotoFiles> renderPhotoFiles(const SessionRenderJob &job) {
    // The frame must round to at least one pixel each way, or nothing can be drawn.
    const QSize pixelSize = compositeSize(job.frameSize);
    if (pixelSize.isEmpty())
        return failed(MediaError::encodeFailed);

    // Copied into a vector so the mapped results line up index for index with these entries.
    const std::vector<std::pair<int, QString>> entries(job.photos.begin(), job.photos.end());
    // The overlay loads alongside the photo filtering and is awaited only after it.
    QFuture<QImage> overlayLoad = QtConcurrent::run(loadOverlay, job.overlayPath, pixelSize);
    std::function<std::optional<FilteredPhoto>(const std::pair<int, QString> &)> filterOne =
        [&job, pixelSize](const std::pair<int, QString> &entry) {
            return filterPhoto(job, pixelSize, entry.first, entry.second);
        };
    // Blocks this pool task until every photo is filtered; waitingOnPool frees its pool slot so
    // the filtering can use it.
    const auto filtered = waitingOnPool([&] {
        return QtConcurrent::blockingMapped<std::vector<std::optional<FilteredPhoto>>>(entries,
                                                                                       filterOne);
    });
    const QImage overlay = overlayLoad.result();

    PhotoFiles files;
    Images images;
    // Photos that failed to decode are skipped, leaving their slots empty in the composite and
    // absent from the stored files.
    for (const std::optional<FilteredPhoto> &photo : filtered) {
        if (!photo)
            continue;
        images[photo->slot] = photo->forComposite;
        // files keeps only the JPEG bytes; the drawable copy stays in images, which ends with this
        // function.
        files.photos.push_back({photo->slot, {}, photo->jpeg});
    }

    // A null result, when the image cannot be created at this size, is reported as encodeFailed.
    QImage composite = LargeImage::create(pixelSize, QImage::Format_RGB32);
    if (composite.isNull())
        return failed(MediaError::encodeFailed);
    // Tagged sRGB so the encoded JPEG carries that profile, matching the sRGB photos drawn into
    // it.
    composite.setColorSpace(QColorSpace::SRgb);
    {
        // The painter must end before the composite is encoded, so it lives in its own scope.
        QPainter painter(&composite);
        MediaService::drawFrame(painter, pixelSize, job.frameSize, job.slots, images, overlay);
    }
    files.composite = JpegFile::encode(composite, MediaService::jpegQuality);
    if (files.composite.isEmpty())
        return failed(MediaError::encodeFailed);
    return files;
}

// The decoded photos are gone once a stage ends, but the allocator keeps most of their
// pages for later use, in every worker thread's arena; give them back, so a booth that has
// rendered a session does not keep hundreds of megabytes it no longer needs.
void releaseFreedMemory() {
    // A pad of 0 asks the allocator to keep no spare memory at the top of the heap.
    malloc_trim(0);
}

// Trims whether rendering succeeded or failed, since the decoded photos are freed either way.
Rendered<PhotoFiles> renderPhotoFilesAndRelease(const SessionRenderJob &job) {
    Rendered<PhotoFiles> files = renderPhotoFiles(job);
    releaseFreedMemory();
    return files;
}

// Empty bytes, which mean the encode failed, and any write failure other than the folder become
// encodeFailed; a folder failure carries the folder's absolute path.
Rendered<void> storeJpeg(const QByteArray &jpeg, const QString &path) {
    if (jpeg.isEmpty())
        return failed(MediaError::encodeFailed);
    const auto written = JpegFile::write(jpeg, path);
    if (written)
        return {};
    if (written.error() == JpegFile::WriteFailure::folderFailed)
        return failed(FolderFailure{QFileInfo(path).absolutePath()});
    return failed(MediaError::encodeFailed);
}

// The bytes and path are taken by value so the background task owns them after the calling
// coroutine moves on.
QFuture<Rendered<void>> storeJpegInBackground(QByteArray jpeg, QString path) {
    return QtConcurrent::run(storeJpeg, std::move(jpeg), std::move(path));
}

// ---------- Videos ----------

RenderFailure writerFailure(VideoFileWriter::Error error, const QString &path) {
    // Open and write errors both collapse into MediaError::writerFailed; only a folder failure and
    // a cancel keep their own kind.
    switch (error) {
    case VideoFileWriter::Error::folderFailed:
        return FolderFailure{QFileInfo(path).absolutePath()};
    case VideoFileWriter::Error::cancelled:
        return RenderCancelled{};
    case VideoFileWriter::Error::openFailed:
    case VideoFileWriter::Error::writerFailed:
        break;
    }
    // Reached for the two errors the switch breaks on, and for any value outside the listed ones.
    return MediaError::writerFailed;
}

// An append or the finish failed: stop writing when the writer is still at it, and pass the
// error on.
Rendered<void> abandon(VideoFileWriter &writer, VideoFileWriter::Error error) {
    // Only a writer still writing is cancelled; one that has already stopped is left as it is.
    if (writer.status() == VideoFileWriter::Status::writing)
        writer.cancel();
    return failed(writerFailure(error, writer.filePath()));
}

// White, then the image aspect-filled over the whole picture, centred, its overflow cut
// off at the edges.
void drawCover(QPainter &painter, const QImage &image, const QSize &pixelSize) {
    painter.fillRect(QRect(QPoint(0, 0), pixelSize), Qt::white);
    if (image.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The larger ratio makes the image cover both sides. E.g. 4000x3000 into 1080x1080: scale =
    // max(0.27, 0.36) = 0.36, drawn 1440x1080 at x = -180, so 180 pixels are cut on each side.
    const double scale = std::max(double(pixelSize.width()) / image.width(),
                                  double(pixelSize.height()) / image.height());
    const QSizeF drawn(scale * image.width(), scale * image.height());
    const QRectF target((pixelSize.width() - drawn.width()) / 2,
                        (pixelSize.height() - drawn.height()) / 2, drawn.width(), drawn.height());
    // The image is reduced to at most the drawn size before drawing, so smooth scaling starts from
    // a smaller source; it is never enlarged here.
    const QSize needed(std::min(image.width(), int(std::ceil(drawn.width()))),
                       std::min(image.height(), int(std::ceil(drawn.height()))));
    painter.drawImage(target, FrameGeometry::reducedTo(image, needed));
    painter.restore();
}

struct Stills {
    std::vector<QImage> slideshow; // finished frames, in ascending slot order
    Images live;                   // reduced for the live-photo video
    std::map<int, QString> clips;  // the job's clips that exist on disk
};

// An edited photo read back for the videos: its file and its full pixel size.
struct StillSource {
    int slot = 0;
    QString path;
    QSize size;
};

// The size an image of `size` is drawn at when it covers `box`, never larger than itself.
QSize coverSize(const QSize &size, const QSize &box) {
    // E.g. 4000x3000 covering 1080x1080: scale = min(1, max(0.27, 0.36)) = 0.36, giving 1440x1080.
    // A box larger than the image keeps scale 1, and the clamp keeps each side between 1 and the
    // original.
    const double scale = std::min(
        1.0, std::max(double(box.width()) / size.width(), double(box.height()) / size.height()));
    return QSize(std::clamp(int(std::ceil(size.width() * scale)), 1, size.width()),
                 std::clamp(int(std::ceil(size.height() * scale)), 1, size.height()));
}

// Decodes a still once, at the larger of the sizes the two videos draw it at: the decoder
// reduces while it decodes, so no full-size copy is ever made.
QImage decodeStill(const StillSource &still, const QSize &slideshowSize,
                   const SessionRenderJob &job) {
    // The size the still needs in its slot of the live-photo video, which is drawn at the frame's
    // video size.
    const QSize live = FrameGeometry::neededPhotoSize(
        still.size, still.slot, job.slots, job.frameSize, MediaService::videoSize(job.frameSize));
    // expandedTo takes the larger width and the larger height separately, so each video gets at
    // least what it needs.
    const QSize needed = coverSize(still.size, slideshowSize).expandedTo(live);
    QImageReader reader(still.path);
    // Orientation metadata is not applied, as in loadImage, so the pixels match how the photo was
    // stored.
    reader.setAutoTransform(false);
    // The scaled size is set only when smaller than the file; a still needed at full size is
    // decoded as is.
    if (needed.width() < still.size.width() || needed.height() < still.size.height())
        reader.setScaledSize(needed);
    return LargeImage::read(reader);
}

// Reads back the edited photos (side by side) and prepares what both videos draw of them.
Stills prepareStills(const SessionRenderJob &job, const FileStore &files) {
    std::vector<StillSource> sources;
    for (const auto &[slot, path] : job.photos) {
        Q_UNUSED(path)
        StillSource source{slot, files.photoPath(job.sessionId, slot), {}};
        source.size = QImageReader(source.path).size();
        if (source.size.isValid() && !source.size.isEmpty())
            sources.push_back(std::move(source));
    }

    // The slideshow takes its size from the first still that decodes; should the first one
    // fail, the rest are decoded again for the next one's size.
    QSize slideshowSize;
    std::vector<std::pair<int, QImage>> decoded;
    while (!sources.empty()) {
        // E.g. a 4000x3000 first still gives a 1080x810 slideshow.
        slideshowSize = MediaService::videoSize(QSizeF(sources.front().size));
        std::function<QImage(const StillSource &)> decode =
            [&job, slideshowSize](const StillSource &still) {
                return decodeStill(still, slideshowSize, job);
            };
        const auto images = waitingOnPool(
            [&] { return QtConcurrent::blockingMapped<std::vector<QImage>>(sources, decode); });
        // Only the first image decides the size; a failure later in the list just drops that
        // still.
        if (images.front().isNull()) {
            sources.erase(sources.begin());
            continue;
        }
        for (size_t i = 0; i < sources.size(); ++i) {
            if (!images[i].isNull())
                decoded.emplace_back(sources[i].slot, images[i]);
        }
        break;
    }

    Stills stills;
    if (!decoded.empty()) {
        const QSize liveSize = MediaService::videoSize(job.frameSize);
        struct Prepared {
            QImage slideshow;
            QImage live;
        };
        std::function<Prepared(const std::pair<int, QImage> &)> prepare =
            [&](const std::pair<int, QImage> &still) {
                Prepared prepared;
                // An image that cannot be allocated stays null and is not drawn on.
                prepared.slideshow = QImage(slideshowSize, QImage::Format_RGB32);
                if (!prepared.slideshow.isNull()) {
                    QPainter painter(&prepared.slideshow);
                    drawCover(painter, still.second, slideshowSize);
                }
                // The live copy is reduced to what its slot needs at the live video's size.
                prepared.live = FrameGeometry::reducedTo(
                    still.second,
                    FrameGeometry::neededPhotoSize(still.second.size(), still.first, job.slots,
                                                   job.frameSize, liveSize));
                return prepared;
            };
        const auto prepared = waitingOnPool(
            [&] { return QtConcurrent::blockingMapped<std::vector<Prepared>>(decoded, prepare); });
        // prepared is in the same order as decoded, so index i pairs each result with its slot.
        for (size_t i = 0; i < decoded.size(); ++i) {
            stills.slideshow.push_back(prepared[i].slideshow);
            stills.live[decoded[i].first] = prepared[i].live;
        }
    }
    // A clip whose file is missing drops out of both the registration and the live video.
    for (const auto &[slot, path] : job.clips) {
        if (QFileInfo::exists(path))
            stills.clips[slot] = path;
    }
    return stills;
}

// The stills one a second, three times over.
Rendered<void> writeSlideshow(const std::vector<QImage> &frames, const QString &path,
                              std::stop_token stop) {
    // No stills writes nothing and succeeds.
    if (frames.empty())
        return {};
    // Every frame shares the first one's size, since prepareStills draws each at slideshowSize.
    const QSize size = frames.front().size();
    if (frames.front().isNull())
        return failed(MediaError::encodeFailed);
    auto opened = VideoFileWriter::open(path, size.width(), size.height());
    if (!opened)
        return failed(writerFailure(opened.error(), path));
    VideoFileWriter &writer = **opened;
    const qint64 count = qint64(frames.size());
    // Frame f sits at f seconds; with 4 stills that is 12 frames cycling 0,1,2,3,0,..., and
    // finishing at 12 seconds gives the last one a full second.
    for (qint64 f = 0; f < 3 * count; ++f) {
        const QImage &frame = frames[size_t(f % count)];
        const auto appended = writer.append(
            MediaTime{f, 1},
            [&frame](QPainter &painter) {
                // Source mode copies the pixels outright instead of blending them over what the
                // canvas held.
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(0, 0, frame);
            },
            stop);
        if (!appended)
            return abandon(writer, appended.error());
    }
    if (const auto finished = writer.finish(MediaTime{3 * count, 1}); !finished)
        return abandon(writer, finished.error());
    return {};
}

// Three seconds of the frame with each clip playing in its slot over the stills.
Rendered<void> writeLiveComposite(const SessionRenderJob &job, const std::map<int, QString> &clips,
                                  const Images &stills, const QString &path, std::stop_token stop) {
    const QSize size = MediaService::videoSize(job.frameSize);
    const QImage overlay = loadOverlay(job.overlayPath, size);

    std::map<int, std::unique_ptr<ClipFrames>> playing;
    // Every clip is opened before the writer, so an unreadable clip fails the video before any
    // file is created.
    for (const auto &[slot, clipPath] : clips) {
        auto opened = ClipFrames::open(clipPath, MediaService::liveSeconds);
        if (!opened)
            return failed(opened.error());
        playing[slot] = std::move(*opened);
    }
    // Filter and mirror are copied so the prepare callback, run on each clip's reading thread,
    // holds no reference into job.
    const PhotoFilter filter = job.filter;
    const bool mirrored = job.mirrored;
    for (auto &[slot, clip] : playing) {
        // Decoded straight at the size the video shows it, then filtered like the stills.
        const QSize shown =
            FrameGeometry::neededPhotoSize(clip->size(), slot, job.slots, job.frameSize, size);
        clip->start(shown, [filter, mirrored](QImage image) {
            return filter.apply(std::move(image), mirrored, PhotoFilter::Threads::one);
        });
    }

    auto opened = VideoFileWriter::open(path, size.width(), size.height());
    if (!opened)
        return failed(writerFailure(opened.error(), path));
    VideoFileWriter &writer = **opened;
    // 3 seconds x 24 = 72 frames, at times k/24.
    const qint64 frameCount = MediaService::liveSeconds * MediaService::liveFrameRate;
    for (qint64 k = 0; k < frameCount; ++k) {
        const MediaTime t{k, qint32(MediaService::liveFrameRate)};
        // Each frame starts from a copy of the stills, so a slot whose clip has no frame due yet
        // shows its still.
        Images images = stills;
        for (auto &[slot, clip] : playing) {
            if (std::optional<QImage> frame = clip->frame(t))
                images[slot] = std::move(*frame);
        }
        const auto appended = writer.append(
            t,
            [&](QPainter &painter) {
                MediaService::drawFrame(painter, size, job.frameSize, job.slots, images, overlay);
            },
            stop);
        if (!appended)
            return abandon(writer, appended.error());
    }
    // The end time 72/24 gives the last frame its full 1/24 second.
    const MediaTime end{frameCount, qint32(MediaService::liveFrameRate)};
    if (const auto finished = writer.finish(end); !finished)
        return abandon(writer, finished.error());
    return {};
}

// The job and FileStore are copied into the task, so it needs nothing from the calling coroutine's
// frame.
QFuture<Stills> prepareStillsInBackground(SessionRenderJob job, FileStore files) {
    return QtConcurrent::run([job = std::move(job), files = std::move(files)] {
        Stills stills = prepareStills(job, files);
        releaseFreedMemory();
        return stills;
    });
}

QFuture<Rendered<void>> writeSlideshowInBackground(std::vector<QImage> frames, QString path,
                                                   std::stop_token stop) {
    return QtConcurrent::run([frames = std::move(frames), path = std::move(path), stop]() mutable {
        Rendered<void> written = writeSlideshow(frames, path, stop);
        // The frames are freed before the trim so their pages can be given back.
        frames.clear();
        releaseFreedMemory();
        return written;
    });
}

QFuture<Rendered<void>> writeLiveCompositeInBackground(SessionRenderJob job,
                                                       std::map<int, QString> clips, Images stills,
                                                       QString path, std::stop_token stop) {
    return QtConcurrent::run([job = std::move(job), clips = std::move(clips),
                              stills = std::move(stills), path = std::move(path), stop] {
        Rendered<void> written = writeLiveComposite(job, clips, stills, path, stop);
        releaseFreedMemory();
        return written;
    });
}

} // namespace

// Only references are kept: both objects must outlive the service.
MediaService::MediaService(const FileStore &files, const SessionRepository &sessions)
    : m_files(files), m_sessions(sessions) {}

QCoro::Task<tl::expected<QString, RenderFailure>>
MediaService::renderPhotos(SessionRenderJob job) const {
    // A session with no folder fails before any work, with the session id as the failure's detail.
    if (m_files.sessionFolder(job.sessionId).isEmpty())
        co_return failed(FolderFailure{job.sessionId});

    // Awaited from the calling thread while the heavy work runs on the global pool.
    auto rendering = QtConcurrent::run(renderPhotoFilesAndRelease, job);
    Rendered<PhotoFiles> rendered = co_await rendering;
    if (!rendered)
        co_return failed(rendered.error());

    // The composite is stored and recorded before any photo; the first failure ends the render,
    // leaving what was already written stored and registered.
    const QString compositePath = m_files.compositePath(job.sessionId);
    auto storingComposite = storeJpegInBackground(rendered->composite, compositePath);
    if (const auto stored = co_await storingComposite; !stored)
        co_return failed(stored.error());
    if (const auto recorded = co_await record(compositePath, Kind::composite, job.sessionId);
        !recorded)
        co_return failed(recorded.error());

    // Photos are in ascending slot order, so they are stored and recorded in that order.
    for (const FilteredPhoto &photo : rendered->photos) {
        const QString path = m_files.photoPath(job.sessionId, photo.slot);
        auto storing = storeJpegInBackground(photo.jpeg, path);
        if (const auto stored = co_await storing; !stored)
            co_return failed(stored.error());
        if (const auto recorded = co_await record(path, Kind::photo, job.sessionId); !recorded)
            co_return failed(recorded.error());
    }
    co_return compositePath;
}

QCoro::Task<tl::expected<std::optional<QString>, RenderFailure>>
MediaService::renderVideos(SessionRenderJob job, std::stop_token stop) const {
    if (m_files.sessionFolder(job.sessionId).isEmpty())
        co_return failed(FolderFailure{job.sessionId});

    auto preparing = prepareStillsInBackground(job, m_files);
    Stills stills = co_await preparing;
    // Stop is checked between stages; during the videos the writers check it at every frame.
    if (stop.stop_requested())
        co_return failed(RenderCancelled{});

    // With no still decoded there is no slideshow, but the live video can still be made from the
    // clips alone.
    if (!stills.slideshow.empty()) {
        const QString slideshowPath = m_files.slideshowPath(job.sessionId);
        auto writing = writeSlideshowInBackground(std::move(stills.slideshow), slideshowPath, stop);
        if (const auto written = co_await writing; !written)
            co_return failed(written.error());
        if (const auto recorded = co_await record(slideshowPath, Kind::slideshow, job.sessionId);
            !recorded)
            co_return failed(recorded.error());
    }

    // Without a clip on disk the result is success with no path; a slideshow already written stays
    // registered.
    if (stills.clips.empty())
        co_return std::nullopt;
    // The clips are registered before the live video is written, so they stay registered even when
    // writing it fails.
    for (const auto &[slot, clipPath] : stills.clips) {
        Q_UNUSED(slot)
        if (const auto recorded = co_await record(clipPath, Kind::liveClip, job.sessionId);
            !recorded)
            co_return failed(recorded.error());
    }
    if (stop.stop_requested())
        co_return failed(RenderCancelled{});

    const QString livePath = m_files.liveCompositePath(job.sessionId);
    // The live stills are moved into the task, since nothing here uses them afterwards.
    auto writing =
        writeLiveCompositeInBackground(job, stills.clips, std::move(stills.live), livePath, stop);
    if (const auto written = co_await writing; !written)
        co_return failed(written.error());
    if (const auto recorded = co_await record(livePath, Kind::liveComposite, job.sessionId);
        !recorded)
        co_return failed(recorded.error());
    co_return livePath;
}

void MediaService::drawFrame(QPainter &painter, const QSize &pixelSize, const QSizeF &frameSize,
                             const std::vector<FrameSlotLayout> &slots, const Images &images,
                             const QImage &overlay) {
    const QRect whole(QPoint(0, 0), pixelSize);
    // !(x > 0) also catches NaN, which a plain x <= 0 test would let through.
    if (!(frameSize.width() > 0) || !(frameSize.height() > 0)) {
        painter.fillRect(whole, Qt::white);
        return;
    }
    painter.save();
    painter.fillRect(whole, Qt::white);
    // One unit is one frame pixel from here on.
    painter.scale(pixelSize.width() / frameSize.width(), pixelSize.height() / frameSize.height());

    // Each image is reduced to its slot's need before drawing; images keyed by a slot index
    // outside slots are dropped.
    Images reduced;
    for (const auto &[slot, image] : images) {
        if (slot >= 0 && size_t(slot) < slots.size())
            reduced[slot] = FrameGeometry::reducedTo(
                image,
                FrameGeometry::neededPhotoSize(image.size(), slot, slots, frameSize, pixelSize));
    }
    for (const FrameGeometry::Placement &placement : FrameGeometry::placements(slots)) {
        const auto found = reduced.find(placement.slotIndex);
        if (found != reduced.end())
            FrameGeometry::drawPhoto(painter, placement.geometry, frameSize, found->second, false);
    }
    if (!overlay.isNull())
        FrameGeometry::drawOverlay(painter, frameSize,
                                   FrameGeometry::reducedTo(overlay, pixelSize));
    painter.restore();
}

tl::expected<void, RenderFailure> MediaService::writeJPEG(const QImage &image,
                                                          const QString &filePath) {
    return storeJpeg(JpegFile::encode(image, jpegQuality), filePath);
}

QImage MediaService::loadImage(const QString &filePath) {
    QImageReader reader(filePath);
    reader.setAutoTransform(false);
    return LargeImage::read(reader);
}

QSize MediaService::videoSize(const QSizeF &source) {
    const auto finite = [](double value) { return std::isfinite(value) && value > 0 ? value : 0; };
    const double width = finite(source.width());
    const double height = finite(source.height());
    const double longer = std::max(width, height);
    // E.g. 6000x4000: scale = 1080/6000 = 0.18, giving 1080x720. Zero or invalid sides leave scale
    // 1 and come out as 2.
    const double scale = longer <= 1 ? 1.0 : std::min(videoSideLimit / longer, 1.0);
    const auto side = [scale](double value) {
        return std::max(2, 2 * int(std::lround(value * scale / 2)));
    };
    return QSize(side(width), side(height));
}

QCoro::Task<DbResult<void>> MediaService::record(QString filePath, SessionFileRecord::Kind kind,
                                                 QString sessionId) const {
    const QFileInfo file(filePath);
    std::optional<qint64> size;
    // The size is recorded only for an existing regular file; otherwise it is left empty.
    if (file.isFile())
        size = file.size();
    // The path is stored relative to the FileStore, stamped with the current UTC time.
    co_return co_await m_sessions.recordFile(sessionId, file.fileName(), kind,
                                             m_files.relativePath(filePath), size,
                                             QDateTime::currentDateTimeUtc());
}
