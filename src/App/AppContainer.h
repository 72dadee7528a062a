#pragma once

#include "App/AppEnvironment.h"
#include "Database/AppDatabase.h"
#include "Features/SessionFlow/SessionFlowStore.h"
#include "Platform/WebAuthenticationSession.h"
#include "Repositories/CategoryRepository.h"
#include "Repositories/FrameRepository.h"
#include "Repositories/SessionConfigRepository.h"
#include "Repositories/SessionRepository.h"
#include "Repositories/SettingsRepository.h"
#include "Services/Backend/BackendCredentialsStore.h"
#include "Services/Backend/KilapoAPI.h"
#include "Services/Backend/PaymentService.h"
#include "Services/Backend/PhotoEmailService.h"
#include "Services/Backend/ReplacedLinkMailer.h"
#include "Services/Backend/ServerStatusService.h"
#include "Services/Camera/PhotoCamera.h"
#include "Services/GoogleDrive/DriveUploadService.h"
#include "Services/GoogleDrive/GoogleDriveAuthService.h"
#include "Services/Media/MediaService.h"
#include "Services/Secrets/AdminAuthService.h"
#include "Services/Secrets/KeychainStore.h"
#include "Services/Storage/FileStore.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The one owner of every repository and service, built once at start-up in a fixed order
// and kept for the life of the process. Views get it, or the members they need, from their
// parent. Constructors only store what they are given: nothing here touches the database,
// the network or the camera.
class AppContainer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built once at start-up")
    Q_PROPERTY(ServerStatusService *serverStatus READ serverStatus CONSTANT)
    Q_PROPERTY(BackendCredentialsStore *credentials READ credentials CONSTANT)
    Q_PROPERTY(GoogleDriveAuthService *googleDrive READ googleDrive CONSTANT)
    Q_PROPERTY(AdminAuthService *adminAuth READ adminAuth CONSTANT)
    Q_PROPERTY(DriveUploadService *driveUploads READ driveUploads CONSTANT)
    Q_PROPERTY(SessionFlowStore *sessionFlow READ sessionFlow CONSTANT)
    Q_PROPERTY(PhotoCamera *camera READ camera CONSTANT)
    Q_PROPERTY(WebAuthenticationSession *webAuthentication READ webAuthentication CONSTANT)

public:
    // Everything outside the process comes from `environment`; the default is the booth's.
    explicit AppContainer(AppDatabase database, AppEnvironment environment = {},
                          QObject *parent = nullptr);
    ~AppContainer() override;

    [[nodiscard]] const AppDatabase &database() const { return m_database; }
    [[nodiscard]] const std::shared_ptr<KeychainStore> &keychain() const { return m_keychain; }
    [[nodiscard]] const std::shared_ptr<MonotonicClock> &clock() const { return m_clock; }
    [[nodiscard]] SettingsRepository &settings() const { return *m_settings; }
    [[nodiscard]] SessionRepository &sessions() const { return *m_sessions; }
    [[nodiscard]] SessionConfigRepository &sessionConfigs() const { return *m_sessionConfigs; }
    [[nodiscard]] CategoryRepository &categories() const { return *m_categories; }
    [[nodiscard]] FrameRepository &frames() const { return *m_frames; }
    [[nodiscard]] FileStore &files() const { return *m_files; }
    [[nodiscard]] ServerStatusService *serverStatus() const { return m_serverStatus.get(); }
    [[nodiscard]] GoogleDriveAuthService *googleDrive() const { return m_googleDrive.get(); }
    [[nodiscard]] AdminAuthService *adminAuth() const { return m_adminAuth.get(); }
    [[nodiscard]] PaymentService &payments() const { return *m_payments; }
    [[nodiscard]] MediaService &media() const { return *m_media; }
    [[nodiscard]] DriveUploadService *driveUploads() const { return m_driveUploads.get(); }
    [[nodiscard]] PhotoEmailService &photoEmail() const { return *m_photoEmail; }
    [[nodiscard]] BackendCredentialsStore *credentials() const { return m_credentials.get(); }
    [[nodiscard]] KilapoAPI &api() const { return *m_api; }
    [[nodiscard]] SessionFlowStore *sessionFlow() const { return m_sessionFlow.get(); }
    [[nodiscard]] PhotoCamera *camera() const { return m_camera.get(); }
    // The Google sign-in's browser hand-off.
    [[nodiscard]] WebAuthenticationSession *webAuthentication() const {
        return m_webAuthentication.get();
    }
    // Staff links to web pages, or a QR code where no browser takes them. Staff pages only:
    // no program may start from a customer screen.
    [[nodiscard]] ExternalLinkOpener *linkOpener() const { return m_linkOpener.get(); }

private:
    // Declared in construction order; destroyed in reverse, so services go before what
    // they hold references to.
    AppDatabase m_database;
    std::shared_ptr<KeychainStore> m_keychain;
    std::shared_ptr<MonotonicClock> m_clock;
    std::unique_ptr<KilapoAPI> m_api;
    std::unique_ptr<BackendCredentialsStore> m_credentials;
    std::unique_ptr<SettingsRepository> m_settings;
    std::unique_ptr<SessionRepository> m_sessions;
    std::unique_ptr<SessionConfigRepository> m_sessionConfigs;
    std::unique_ptr<CategoryRepository> m_categories;
    std::unique_ptr<FrameRepository> m_frames;
    std::unique_ptr<FileStore> m_files;
    std::unique_ptr<ServerStatusService> m_serverStatus;
    std::unique_ptr<GoogleDriveAuthService> m_googleDrive;
    std::unique_ptr<AdminAuthService> m_adminAuth;
    std::unique_ptr<PaymentService> m_payments;
    std::unique_ptr<MediaService> m_media;
    std::unique_ptr<DriveUploadService> m_driveUploads;
    std::unique_ptr<PhotoEmailService> m_photoEmail;
    std::unique_ptr<ReplacedLinkMailer> m_replacedLinks;
    std::unique_ptr<SessionFlowStore> m_sessionFlow;
    std::unique_ptr<PhotoCamera> m_camera;
    std::unique_ptr<WebAuthenticationSession> m_webAuthentication;
    std::unique_ptr<ExternalLinkOpener> m_linkOpener;
};
