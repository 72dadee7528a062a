#pragma once

#include "Platform/ShareSheet.h"

#include <functional>

// The desktop's default application for the file, through QDesktopServices::openUrl.
class DesktopShareSheet final : public ShareSheet {
public:
    using Launcher = std::function<bool(const QUrl &)>;

    // `launcher` opens the file (QDesktopServices::openUrl when empty).
    explicit DesktopShareSheet(Launcher launcher = {});

    bool share(const QUrl &file) override;

private:
    Launcher m_launcher;
};
