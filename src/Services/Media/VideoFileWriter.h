#pragma once

#include "Services/Media/MediaTime.h"

#include <QImage>
#include <QString>

#include <tl/expected.hpp>

#include <functional>
#include <memory>
#include <stop_token>

class QPainter;

// Writes one MP4 file with a single H.264 video track (libx264, yuv420p, no audio) from
// frames the caller draws, each with its own presentation time. The file ends at the time
// given to finish(), which sets its duration: the last frame lasts until then. The moov box
// goes to the front ("faststart") so players start at once.
//
// A writer is used by one thread, one call at a time, and its calls block: run it off the
// GUI thread. Encoding runs on the writer's own thread behind a short queue, so drawing the
// next frame overlaps encoding the last. Order of calls: open, appends with increasing
// times, one finish. A writer is not reused after finish or a failure.
class VideoFileWriter {
public:
    enum class Error {
        folderFailed, // the folder that will hold the file could not be created
        openFailed,   // the file, the container or the encoder could not be set up
        writerFailed, // the writer refused a step
        cancelled,    // the caller's stop token was triggered
    };

    enum class Status { writing, completed, failed, cancelled };

    using Draw = std::function<void(QPainter &)>;

    ~VideoFileWriter();
    VideoFileWriter(const VideoFileWriter &) = delete;
    VideoFileWriter &operator=(const VideoFileWriter &) = delete;

    // Creates the containing folder, replaces any file at the path and starts writing at
    // media time zero. Width and height must be even (4:2:0 chroma).
    [[nodiscard]] static tl::expected<std::unique_ptr<VideoFileWriter>, Error>
    open(const QString &filePath, int width, int height);

    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    [[nodiscard]] QString filePath() const;
    [[nodiscard]] Status status() const;

    // Whether an append would go through without waiting for the encoder.
    [[nodiscard]] bool isReadyForMoreMediaData() const;

    // Waits, in 5 ms steps, until the encoder can take a frame, then calls `draw` once with
    // a painter over a width × height frame (premultiplied BGRA, row 0 on top) and queues it
    // at time `at`. The frame comes from a reused pool and is not cleared: `draw` paints all
    // of it. Fails with writerFailed when the writer is no longer writing or `at` is not
    // after the previous frame, and with cancelled when `stop` is triggered before the
    // frame is queued; the writer then stays writing, for the caller to cancel.
    [[nodiscard]] tl::expected<void, Error> append(MediaTime at, const Draw &draw,
                                                   std::stop_token stop = {});

    // Encodes what is queued, ends the file at `at` (after the last frame) and waits until
    // it is complete. writerFailed when no frame was appended, `at` is not after the last
    // frame, or the file could not be completed.
    [[nodiscard]] tl::expected<void, Error> finish(MediaTime at);

    // Stops writing and removes the unfinished file. Nothing happens to a completed file.
    void cancel();

private:
    struct State;
    explicit VideoFileWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> d;
};
