#include "App/AppContainer.h"

#include "BuildConfig.h"
#include "Platform/FprintdBiometry.h"
#include "Services/Backend/KilapoAPIClient.h"
#include "Services/Camera/FrontCamera.h"

AppContainer::AppContainer(AppDatabase database, std::shared_ptr<KeychainStore> keychain,
                           std::unique_ptr<KilapoAPI> api, std::unique_ptr<PhotoCamera> camera,
                           std::shared_ptr<Biometry> biometry, QObject *parent)
    : QObject(parent), m_database(std::move(database)), m_keychain(std::move(keychain)),
      m_api(std::move(api)), m_credentials(std::make_unique<BackendCredentialsStore>()) {
    const auto &pool = m_database.pool();
    m_settings = std::make_unique<SettingsRepository>(pool);
    m_sessions = std::make_unique<SessionRepository>(pool);
    m_sessionConfigs = std::make_unique<SessionConfigRepository>(pool);
    m_categories = std::make_unique<CategoryRepository>(pool);
    m_frames = std::make_unique<FrameRepository>(pool);
    m_files = std::make_unique<FileStore>();
    m_serverStatus = std::make_unique<ServerStatusService>(*m_api, *m_credentials);
    m_googleDrive = std::make_unique<GoogleDriveAuthService>(m_keychain);
    if (!biometry)
        biometry = std::make_shared<FprintdBiometry>();
    m_adminAuth = std::make_unique<AdminAuthService>(m_keychain, *m_settings, std::move(biometry));
    m_payments = std::make_unique<PaymentService>(*m_api, *m_credentials);
    m_media = std::make_unique<MediaService>(*m_files, *m_sessions);
    m_driveUploads = std::make_unique<DriveUploadService>(*m_googleDrive, *m_sessions, *m_files);
    m_photoEmail = std::make_unique<PhotoEmailService>(*m_api, *m_credentials);
    m_sessionFlow = std::make_unique<SessionFlowStore>(m_sessions.get());
    m_camera = camera ? std::move(camera) : std::make_unique<FrontCamera>();
    m_callbackReceiver = std::make_unique<CallbackUrlReceiver>();
    m_webAuthentication =
        std::make_unique<SystemBrowserWebAuthenticationSession>(m_callbackReceiver.get());
}

AppContainer::~AppContainer() = default;

std::unique_ptr<KilapoAPI> AppContainer::makeAPI() {
    return std::make_unique<KilapoAPIClient>(QUrl(QString::fromUtf8(BuildConfig::backendBaseUrl)));
}
