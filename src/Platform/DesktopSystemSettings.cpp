/*
 * Looks up the settings program on the PATH at each call, so the answer follows the machine as it
 * is now, and starts it detached on its camera page.
 */
#include "Platform/DesktopSystemSettings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

QString DesktopSystemSettings::programName() {
    return QStringLiteral("gnome-control-center");
}

QString DesktopSystemSettings::program() {
    return QStandardPaths::findExecutable(programName());
}

bool DesktopSystemSettings::canOpenCameraSettings() const {
    return !program().isEmpty();
}

void DesktopSystemSettings::openCameraSettings() {
    const QString path = program();
    if (path.isEmpty())
        return;
    QProcess::startDetached(path, {QStringLiteral("camera")});
}
