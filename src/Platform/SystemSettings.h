#pragma once

// The desktop's settings application, where the capture screen sends the customer when the
// camera is refused. A machine may have none: screens then hide the way there.
class SystemSettings {
public:
    virtual ~SystemSettings() = default;

    // Whether this machine has a camera settings page to open.
    [[nodiscard]] virtual bool canOpenCameraSettings() const = 0;
    // Opens that page without waiting for it; does nothing where there is none.
    virtual void openCameraSettings() = 0;
};
