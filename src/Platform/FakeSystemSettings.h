#pragma once

#include "Platform/SystemSettings.h"

// Settings for tests: present or not as told, counting the times it was opened.
class FakeSystemSettings final : public SystemSettings {
public:
    explicit FakeSystemSettings(bool available = true) : m_available(available) {}

    [[nodiscard]] bool canOpenCameraSettings() const override { return m_available; }
    void openCameraSettings() override;

    [[nodiscard]] int opened() const { return m_opened; }

private:
    bool m_available;
    int m_opened = 0;
};
