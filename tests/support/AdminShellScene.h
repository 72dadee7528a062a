#pragma once

#include "App/AppContainer.h"
#include "Features/AdminShell/AdminSection.h"
#include "support/ObjectNames.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

// What a screen test needs to open the whole admin shell over a real container.
namespace AdminShellScene {

inline const QByteArray qml = R"QML(
import QtQuick
import Kilapo.App
AdminShellView {}
)QML";

// No backend answers on the discard port; the keyring entries are the tests' own.
inline AppEnvironment environment() {
    AppEnvironment environment;
    environment.backendBaseUrl = QUrl(QStringLiteral("http://127.0.0.1:9"));
    environment.keychain =
        std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test"));
    return environment;
}

// The objectName of a section's sidebar row.
inline QString rowName(AdminSection section) {
    return QLatin1String(ObjectNames::AdminShell::sidebarRowPrefix) + rawValue(section);
}

} // namespace AdminShellScene
