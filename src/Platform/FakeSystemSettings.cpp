/*
 * Counts openings only while the fake reports the settings as available.
 */
#include "Platform/FakeSystemSettings.h"

void FakeSystemSettings::openCameraSettings() {
    if (m_available)
        ++m_opened;
}
