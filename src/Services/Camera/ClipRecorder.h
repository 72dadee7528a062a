#pragma once

#include "Services/Media/VideoFileWriter.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

// Records the live clip around a shot: one H.264 MP4 of the camera's frames from the first
// frame after start() to the last one before finish(), at most 1280 on the longer side,
// neither rotated nor mirrored. Idle until start(); armed until the first usable frame;
// then writing. Frames that arrive while the encoder is busy are dropped, so the camera's
// frame thread never waits for the writer.
//
// start(), discard() and isArmed() are called from the GUI thread, appendFrame() from the
// camera's frame thread, finish() from a worker (it waits for the file to be completed).
// One lock guards the state and is never held while a file is being completed.
class ClipRecorder {
public:
    ClipRecorder() = default;
    ~ClipRecorder();
    ClipRecorder(const ClipRecorder &) = delete;
    ClipRecorder &operator=(const ClipRecorder &) = delete;

    // The clip's size for frames of `frameSize`: scaled down (never up) to fit 1280 on the
    // longer side, each side rounded to an even number, at least 2.
    [[nodiscard]] static QSize outputSize(QSize frameSize);

    // Drops any clip in progress, deletes any file at the path, creates its folder and
    // arms the recorder. The writer is made by the next frame.
    void start(const QString &filePath);

    // Cancels the clip in progress and deletes its file.
    void discard();

    // Whether a clip is in progress: frames are wanted. Never waits for the lock, so the
    // camera's frame thread can ask before converting a frame.
    [[nodiscard]] bool isArmed() const { return m_armed.load(std::memory_order_acquire); }

    // One camera frame with its capture time (any monotonic clock). The first frame of a
    // clip sets its time zero.
    void appendFrame(const QImage &frame, std::chrono::microseconds timestamp);

    // Ends the clip: the file's path when a clip with at least one frame was completed;
    // none when nothing was started, no frame arrived (the file is deleted) or the file
    // could not be completed (it is left in place).
    [[nodiscard]] std::optional<QString> finish();

private:
    void discardLocked();

    mutable std::mutex m_lock;
    QString m_path;                   // empty when idle
    std::atomic<bool> m_armed{false}; // m_path is set; written under the lock
    std::unique_ptr<VideoFileWriter> m_writer;
    std::chrono::microseconds m_firstTimestamp{0};
    std::optional<std::chrono::microseconds> m_lastTime; // of the last frame appended, from zero
    std::chrono::microseconds m_lastInterval{0};
};
