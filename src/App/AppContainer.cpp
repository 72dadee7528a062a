/*
 * Builds the whole service graph from an opened database and an AppEnvironment. Each outside
 * dependency the environment leaves null is replaced by the platform default. Repositories share
 * the database pool. Services are constructed after everything they take a reference to, following
 * the member declaration order. The upload service gets its sleeping and timing through options
 * that route every pause through the container's clock, with the container itself as the context.
 */
#include "App/AppContainer.h"

#include "BuildConfig.h"
#include "Platform/DesktopLinkOpener.h"
#include "Platform/FprintdBiometry.h"
#include "Platform/SteadyClock.h"
#include "Platform/SystemBrowserWebAuthenticationSession.h"
#include "Services/Backend/KilapoAPIClient.h"
#include "Services/Camera/FrontCamera.h"

namespace {

// A coroutine of its own, not a capturing lambda: the sleeping frame must own what it uses.
QCoro::Task<void> sleepOn(std::shared_ptr<MonotonicClock> clock, QPointer<QObject> context,
                          std::chrono::milliseconds duration) {
    // If the context was destroyed before the coroutine got to run, it returns at once without
    // sleeping.
    if (!context)
        co_return;
    // The deadline is the clock's current time plus the duration, e.g. now at 10 s and 500 ms
    // gives 10.5 s, and the sleep is tied to the context object.
    auto sleep = clock->sleepUntil(clock->now() + duration, context.data());
    co_await std::move(sleep);
}

// The upload queue's pauses and time on the container's clock, pauses ended when the container
// goes.
DriveUploadService::Options uploadOptions(const AppEnvironment &environment,
                                          std::shared_ptr<MonotonicClock> clock, QObject *context) {
    DriveUploadService::Options options;
    options.sweepInterval = environment.uploadSweepInterval;
    options.endpoints = environment.drive;
    options.clock = clock;
    // The lambda keeps a copy of the clock and a QPointer to the context. Each call starts a fresh
    // sleepOn frame with its own copies of both.
    options.sleeper = [clock = std::move(clock),
                       context = QPointer<QObject>(context)](std::chrono::milliseconds duration) {
        return sleepOn(clock, context, duration);
    };
    return options;
}

} // namespace

// Keychain and clock are taken from the environment when given, otherwise a KeychainStore under
// the bundle identifier and a SteadyClock. The API client and credentials store are built in the
// initializer list because the services in the body take references to them.
AppContainer::AppContainer(AppDatabase database, AppEnvironment environment, QObject *parent)
    : QObject(parent), m_database(std::move(database)),
      m_keychain(environment.keychain ? std::move(environment.keychain)
                                      : std::make_shared<KeychainStore>(
                                            QString::fromUtf8(BuildConfig::bundleIdentifier))),
      m_clock(environment.clock ? std::move(environment.clock) : std::make_shared<SteadyClock>()),
      m_api(std::make_unique<KilapoAPIClient>(environment.backendBaseUrl)),
      m_credentials(std::make_unique<BackendCredentialsStore>()) {
    // Every repository is handed the same pool from the database this container owns.
    const auto &pool = m_database.pool();
    m_settings = std::make_unique<SettingsRepository>(pool);
    m_sessions = std::make_unique<SessionRepository>(pool);
    m_sessionConfigs = std::make_unique<SessionConfigRepository>(pool);
    m_categories = std::make_unique<CategoryRepository>(pool);
    m_frames = std::make_unique<FrameRepository>(pool);
    m_files = std::make_unique<FileStore>();
    // A local copy of the shared clock, so the lambda below owns a reference to it rather than to
    // the member.
    const std::shared_ptr<MonotonicClock> clock = m_clock;
    // The service is told the backend host only, and reads time as the clock's duration since its
    // epoch.
    m_serverStatus = std::make_unique<ServerStatusService>(
        *m_api, *m_credentials, environment.backendBaseUrl.host(),
        [clock] { return clock->now().time_since_epoch(); });
    m_googleDrive = std::make_unique<GoogleDriveAuthService>(
        m_keychain,
        GoogleDriveAuthService::OAuthClient{environment.googleClientId,
                                            environment.googleClientSecret},
        environment.googleOAuth);
    // The default fingerprint backend is only created when the environment supplies none.
    auto biometry = environment.biometry ? std::move(environment.biometry)
                                         : std::make_shared<FprintdBiometry>();
    // Needs m_settings, so it must stay after the repositories.
    m_adminAuth = std::make_unique<AdminAuthService>(m_keychain, *m_settings, std::move(biometry));
    m_payments = std::make_unique<PaymentService>(*m_api, *m_credentials);
    m_media = std::make_unique<MediaService>(*m_files, *m_sessions);
    // `this` becomes the context of every upload pause.
    m_driveUploads = std::make_unique<DriveUploadService>(
        *m_googleDrive, *m_sessions, *m_files, uploadOptions(environment, m_clock, this));
    m_photoEmail = std::make_unique<PhotoEmailService>(*m_api, *m_credentials);
    // Built after the upload, session and e-mail services it takes references to. The container
    // has no accessor for it.
    m_replacedLinks =
        std::make_unique<ReplacedLinkMailer>(*m_driveUploads, *m_sessions, *m_photoEmail);
    // Gets the session repository by pointer and shares ownership of the clock.
    m_sessionFlow = std::make_unique<SessionFlowStore>(m_sessions.get(), m_clock);
    m_camera = environment.camera ? std::move(environment.camera) : std::make_unique<FrontCamera>();
    if (environment.webAuthentication)
        m_webAuthentication = std::move(environment.webAuthentication);
    else
        m_webAuthentication = std::make_unique<SystemBrowserWebAuthenticationSession>();
    if (environment.linkOpener)
        m_linkOpener = std::move(environment.linkOpener);
    else
        m_linkOpener = std::make_unique<DesktopLinkOpener>();
}

// Runs before any member is destroyed, so the keychain and the services holding it are still alive
// while it waits.
AppContainer::~AppContainer() {
    // A start-up read nobody awaited anymore still holds the store; its call must end here.
    if (m_keychain)
        m_keychain->waitForDone();
}
