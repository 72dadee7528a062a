#pragma once

#include "Platform/SystemSettings.h"

#include <QString>

// GNOME's settings application on its camera page, found on the PATH when the settings are
// asked for. Other desktops have no camera page: there is nothing to open. The program is
// started with a fixed argument list, never through a shell.
class DesktopSystemSettings final : public SystemSettings {
public:
    [[nodiscard]] bool canOpenCameraSettings() const override;
    void openCameraSettings() override;

    [[nodiscard]] static QString programName();

private:
    [[nodiscard]] static QString program();
};
