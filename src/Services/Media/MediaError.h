#pragma once

// Failures of the media layer, without text: callers choose their own messages.
enum class MediaError {
    unreadable,   // a video file has no video track or cannot be read
    encodeFailed, // a bitmap, an image or a JPEG file could not be produced
    writerFailed, // the video writer refused a step
};
