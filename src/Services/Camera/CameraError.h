#pragma once

// Why the camera could not do what was asked. No text: screens choose their own messages.
enum class CameraError {
    denied,        // access to the camera is refused
    unavailable,   // no usable camera, or it is not running
    captureFailed, // a still could not be produced
};
