#pragma once

#include "Platform/Biometry.h"
#include "Platform/ExternalLinkOpener.h"
#include "Platform/MonotonicClock.h"
#include "Platform/WebAuthenticationSession.h"
#include "Services/Camera/PhotoCamera.h"
#include "Services/GoogleDrive/DriveUploadService.h"
#include "Services/GoogleDrive/GoogleDriveAuthService.h"
#include "Services/GoogleDrive/GoogleDriveClient.h"
#include "Services/Secrets/KeychainStore.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

// Everything the container reaches outside the process, in one value: the build's choices by
// default, so the booth passes `{}` and a test replaces what it fakes (local servers, a
// virtual clock, a scripted camera) and runs the real container on them.
struct AppEnvironment {
    // The operator's backend.
    QUrl backendBaseUrl = buildBackendBaseUrl();
    // The secret store; null: the Secret Service under the bundle identifier.
    std::shared_ptr<KeychainStore> keychain;
    // Timers and deadlines; null: the system's monotonic clock.
    std::shared_ptr<MonotonicClock> clock;
    // Google sign-in: the "Desktop app" OAuth client and its endpoints, and Drive's endpoints.
    std::optional<QString> googleClientId = GoogleDriveAuthService::configuredClientId();
    QString googleClientSecret = GoogleDriveAuthService::OAuthClient::configured().secret;
    GoogleDriveAuthService::Endpoints googleOAuth = GoogleDriveAuthService::Endpoints::configured();
    GoogleDriveClient::Endpoints drive = GoogleDriveClient::Endpoints::configured();
    // The sign-in's browser hand-off; null: the system browser coming back to a loopback
    // listener.
    std::unique_ptr<WebAuthenticationSession> webAuthentication;
    // Web pages staff open (a session's Drive folder); null: the desktop's browser. The
    // customer screens never reach it: "Bagikan" shows a QR code inside the booth.
    std::unique_ptr<ExternalLinkOpener> linkOpener;
    // Null: the front camera.
    std::unique_ptr<PhotoCamera> camera;
    // Null: the machine's fingerprint reader (through fprintd).
    std::shared_ptr<Biometry> biometry;
    // How often the upload sweep looks for files still to carry to Drive.
    std::chrono::milliseconds uploadSweepInterval = DriveUploadService::defaultSweepInterval;

    [[nodiscard]] static QUrl buildBackendBaseUrl();
};
