#pragma once

#include "Services/Media/MediaError.h"
#include "Services/Media/MediaTime.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <tl/expected.hpp>

#include <memory>
#include <optional>

// Decodes the first video track of a media file frame by frame, in presentation order, as
// RGB32 images with their presentation times. Blocking: use it off the GUI thread.
// A reader belongs to one thread at a time.
class VideoFileReader {
public:
    struct Frame {
        QImage image;
        double seconds = 0; // presentation time from the start of the track
        MediaTime time;     // the same, exactly, in the track's own timescale
    };

    ~VideoFileReader();
    VideoFileReader(const VideoFileReader &) = delete;
    VideoFileReader &operator=(const VideoFileReader &) = delete;

    // unreadable when the file cannot be opened, has no video track or no decoder for it.
    [[nodiscard]] static tl::expected<std::unique_ptr<VideoFileReader>, MediaError>
    open(const QString &filePath);

    [[nodiscard]] QSize size() const;
    // The track's duration in seconds, or the container's when the track gives none.
    [[nodiscard]] double durationSeconds() const;
    // The same duration, exactly, in the track's (or the container's) timescale.
    [[nodiscard]] MediaTime duration() const;
    [[nodiscard]] QString codecName() const;

    // Frames from now on come scaled to this size (area averaging when reduced), in the same
    // pass as the colour conversion; an empty size gives the track's own size.
    void setOutputSize(const QSize &size);

    // The next frame; none at the end of the track or when decoding fails.
    [[nodiscard]] std::optional<Frame> nextFrame();

private:
    struct State;
    explicit VideoFileReader(std::unique_ptr<State> state);
    std::unique_ptr<State> d;
};
