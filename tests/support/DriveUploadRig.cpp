/*
 * Builds and tears down a test rig around DriveUploadService. The constructor wires a session
 * repository over a temporary database, a file store, a keychain item unique to the rig and Google
 * auth against fakes, then makes the service from options whose sleeper logs each retry pause and
 * sleeps either on a virtual clock or for a real millisecond. Helpers seed sessions and file rows
 * and end the test with qFatal on any failed write. m_options is kept so that useTimeouts,
 * useClock and useDriveOf can change one field and rebuild the service through restartService.
 */
#include "support/DriveUploadRig.h"

#include "support/SessionRows.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QUuid>

const QString DriveUploadRig::accessToken = QStringLiteral("ya29.drive-access");
const QString DriveUploadRig::clientId = QStringLiteral("123456-abcdef.apps.googleusercontent.com");

namespace {

// Taking the context as a QPointer means no sleep starts once the rig, which owns that object, is
// gone.
QCoro::Task<void> sleepOn(std::shared_ptr<VirtualClock> clock, QPointer<QObject> context,
                          std::chrono::milliseconds duration) {
    if (!context)
        co_return;
    // The sleep is tied to the context object, so it ends with the rig.
    auto sleep = clock->sleepUntil(clock->now() + duration, context.data());
    co_await std::move(sleep);
}

DriveUploadService::Options optionsFor(const FakeDriveServer &drive,
                                       std::chrono::milliseconds sweepInterval,
                                       std::shared_ptr<std::vector<std::chrono::milliseconds>> log,
                                       std::shared_ptr<VirtualClock> clock, QObject *context) {
    DriveUploadService::Options options;
    options.sweepInterval = sweepInterval;
    options.endpoints = drive.endpoints();
    options.timeouts = {std::chrono::seconds(5), std::chrono::seconds(20)};
    // A constant jitter factor keeps every recorded pause deterministic.
    options.jitter = [] { return 1.0; };
    // The log is shared with the rig, which reads it through pauses(); each call records the
    // requested pause before sleeping.
    options.sleeper = [log, clock,
                       context = QPointer<QObject>(context)](std::chrono::milliseconds pause) {
        log->push_back(pause);
        if (clock)
            return sleepOn(clock, context, pause);
        // Without a clock the pause is recorded but only a real millisecond passes, whatever its
        // length.
        return QCoro::sleepFor(std::chrono::milliseconds(1));
    };
    return options;
}

} // namespace

// m_pauses is initialised before m_options, which captures it; each rig gets a keychain item of
// its own, so rigs never share a stored account.
DriveUploadRig::DriveUploadRig(std::chrono::milliseconds sweepInterval,
                               std::shared_ptr<VirtualClock> clock)
    : sessions(database.pool()), fileStore(storage.filePath(QStringLiteral("Kilapo"))),
      keychain(std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test-") +
                                               QUuid::createUuid().toString(QUuid::WithoutBraces))),
      auth(keychain, FakeGoogleOAuth::client(), google.endpoints()),
      package(SessionRows::addPackage(database, QStringLiteral("Hemat"))),
      m_pauses(std::make_shared<std::vector<std::chrono::milliseconds>>()),
      m_options(optionsFor(drive, sweepInterval, m_pauses, std::move(clock), &m_sleepContext)) {
    // The fake Drive accepts the same token that connect stores.
    drive.setAccessToken(accessToken);
    service = std::make_unique<DriveUploadService>(auth, sessions, fileStore, m_options);
}

DriveUploadRig::~DriveUploadRig() {
    // Stops new work and gives running tasks up to ten seconds before the service goes, then
    // removes the rig's keychain item.
    service->stop();
    waitUntilIdle(std::chrono::seconds(10));
    service.reset();
    await(keychain->remove(KeychainStore::Key::googleDrive));
}

void DriveUploadRig::connect(std::optional<QString> rootFolderId, std::chrono::seconds lifetime) {
    const GoogleDriveAccount account{
        QStringLiteral("booth@example.com"), accessToken, QStringLiteral("refresh-1"),
        QDateTime::currentDateTimeUtc().addSecs(lifetime.count()), std::move(rootFolderId)};
    // Writing the account and then loading it reproduces a sign-in left by an earlier run.
    if (!await(keychain->write(account, KeychainStore::Key::googleDrive)))
        qFatal("cannot store the Drive account");
    await(auth.load());
    if (!auth.isConnected())
        qFatal("the Drive account did not load");
}

void DriveUploadRig::connectAs(const QString &email, const QString &token) {
    const GoogleDriveAccount account{email, token, QStringLiteral("refresh-") + email,
                                     QDateTime::currentDateTimeUtc().addSecs(3600), std::nullopt};
    if (!await(keychain->write(account, KeychainStore::Key::googleDrive)))
        qFatal("cannot store the Drive account");
    await(auth.load());
    // The loaded email tells whether this account, and not an earlier one, was taken.
    if (auth.email() != email)
        qFatal("the Drive account did not load");
}

QString DriveUploadRig::addSession(const QString &name, const QDateTime &createdAt) {
    return SessionRows::addSession(sessions, package, createdAt, name);
}

void DriveUploadRig::setDriveFolder(const QString &sessionId, const QString &folderId) {
    if (!await(sessions.setDriveFolder(sessionId, folderId)))
        qFatal("cannot set the Drive folder");
}

qint64 DriveUploadRig::addFile(const QString &sessionId, const QString &fileName,
                               const QByteArray &bytes, SessionFileRecord::Kind kind) {
    // The row keeps the path relative to the storage root, while the bytes go to the absolute
    // path.
    const QString relative = QStringLiteral("sessions/%1/%2").arg(sessionId, fileName);
    const QString path = fileStore.root() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    // A short write counts as a failure too.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    out.close();
    const auto recorded = await(sessions.recordFile(sessionId, fileName, kind, relative,
                                                    bytes.size(), QDateTime::currentDateTimeUtc()));
    if (!recorded)
        qFatal("cannot record %s", qPrintable(fileName));
    // The id is found by scanning the session's rows for the first one with this name.
    for (const SessionFileRecord &row : files(sessionId)) {
        if (row.fileName == fileName)
            return *row.id;
    }
    qFatal("recorded file is missing");
}

qint64 DriveUploadRig::recordFile(const QString &sessionId, const QString &fileName,
                                  const QString &localPath) {
    const auto recorded =
        await(sessions.recordFile(sessionId, fileName, SessionFileRecord::Kind::photo, localPath,
                                  std::nullopt, QDateTime::currentDateTimeUtc()));
    if (!recorded)
        qFatal("cannot record %s", qPrintable(fileName));
    for (const SessionFileRecord &row : files(sessionId)) {
        if (row.fileName == fileName)
            return *row.id;
    }
    qFatal("recorded file is missing");
}

SessionFileRecord DriveUploadRig::file(qint64 fileId) const {
    // The owning session is looked up first, since rows are read per session.
    const QString sessionId = database.text(
        QStringLiteral("SELECT session_id FROM session_files WHERE id = %1").arg(fileId));
    for (const SessionFileRecord &row : files(sessionId)) {
        if (row.id == fileId)
            return row;
    }
    qFatal("no file row %lld", fileId);
}

std::vector<SessionFileRecord> DriveUploadRig::files(const QString &sessionId) const {
    return SessionRows::must(sessions.files(sessionId));
}

std::optional<QString> DriveUploadRig::driveFolderOf(const QString &sessionId) const {
    const auto row = SessionRows::must(sessions.find(sessionId));
    // A missing session gives no folder.
    return row ? row->driveFolderId : std::nullopt;
}

void DriveUploadRig::restartService() {
    service->stop();
    // Unlike the destructor, a queue that does not drain here aborts the test.
    if (!waitUntilIdle(std::chrono::seconds(10)))
        qFatal("the upload queue did not come to rest");
    service.reset();
    service = std::make_unique<DriveUploadService>(auth, sessions, fileStore, m_options);
}

void DriveUploadRig::killService() {
    // No stop and no wait: the old service is destroyed mid-task.
    service.reset();
    service = std::make_unique<DriveUploadService>(auth, sessions, fileStore, m_options);
}

void DriveUploadRig::useTimeouts(GoogleDriveClient::Timeouts timeouts) {
    // Changes to m_options persist, so later restarts and kills keep them.
    m_options.timeouts = timeouts;
    restartService();
}

void DriveUploadRig::useClock(std::shared_ptr<MonotonicClock> clock) {
    m_options.clock = std::move(clock);
    restartService();
}

void DriveUploadRig::useDriveOf(const DriveUploadRig &other) {
    m_options.endpoints = other.drive.endpoints();
    restartService();
}

bool DriveUploadRig::waitUntilIdle(std::chrono::milliseconds timeout) {
    // Polled by qWaitFor, which keeps the event loop turning between checks.
    return QTest::qWaitFor([this] { return service->activeSessions().isEmpty(); },
                           static_cast<int>(timeout.count()));
}
