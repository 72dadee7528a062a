/*
 * Hands a file that passes isShareable() to the launcher, and falls back to the desktop's default
 * application when no launcher is given.
 */
#include "Platform/DesktopShareSheet.h"

#include <QDesktopServices>

DesktopShareSheet::DesktopShareSheet(Launcher launcher) : m_launcher(std::move(launcher)) {
    if (!m_launcher)
        m_launcher = [](const QUrl &file) { return QDesktopServices::openUrl(file); };
}

bool DesktopShareSheet::share(const QUrl &file) {
    if (!isShareable(file))
        return false;
    return m_launcher(file);
}
