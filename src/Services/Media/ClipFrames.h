#pragma once

#include "Services/Media/MediaError.h"
#include "Services/Media/MediaTime.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <tl/expected.hpp>

#include <functional>
#include <memory>
#include <optional>

// The frames of one live clip along the live-photo video's timeline: the video starts
// `window` before the clip's end (or at its start, for a shorter clip), and each time on
// the timeline shows the newest clip frame due by then. The clip is decoded once, front to
// back, never sought, on a thread of its own that stays a few frames ahead of the caller.
class ClipFrames {
public:
    // Turns a decoded frame into what the caller draws (filtered, flipped). Runs on the
    // reading thread.
    using Prepare = std::function<QImage(QImage)>;

    ~ClipFrames();
    ClipFrames(const ClipFrames &) = delete;
    ClipFrames &operator=(const ClipFrames &) = delete;

    // unreadable when the file cannot be read or has no video track.
    [[nodiscard]] static tl::expected<std::unique_ptr<ClipFrames>, MediaError>
    open(const QString &filePath, qint64 windowSeconds);

    // The clip's picture size.
    [[nodiscard]] QSize size() const;

    // Starts reading. Frames come decoded at `outputSize` (the clip's own size when empty)
    // and passed through `prepare`.
    void start(const QSize &outputSize, Prepare prepare);

    // The frame to show at `t`, for non-decreasing times: the newest frame whose time since
    // the clip's first frame is at most t + skip. None until the first frame is due.
    [[nodiscard]] std::optional<QImage> frame(MediaTime t);

    // How far into the clip the timeline starts: max(0, duration - window).
    [[nodiscard]] MediaTime skip() const;

private:
    struct State;
    explicit ClipFrames(std::unique_ptr<State> state);
    std::unique_ptr<State> d;
};
