/*
 * Backs the Drive admin page: the upload queue, one page of uploaded files, and the Google
 * account's connection. load() reads the queue and then the current page of files. A ticket taken
 * at its start makes an older load's answers go unused once a newer load begins. signIn() keeps
 * its own ticket the same way, so a cancel or the model's destruction leaves the waiting sign-in
 * with nothing to change. Retrying a session and moving the pager both end by running load()
 * again. The void entry points start a coroutine and keep no handle on it; results arrive through
 * setters that emit only on a real change.
 */
#include "Features/AdminDrive/AdminDriveViewModel.h"

#include "Features/AdminSessions/SessionTexts.h"
#include "Platform/ExternalLinkOpener.h"
#include "Platform/WebAuthenticationSession.h"
#include "Repositories/SessionRepository.h"
#include "Services/GoogleDrive/DriveUploadService.h"
#include "Services/GoogleDrive/GoogleDriveAuthService.h"
#include "Shared/QRCode.h"

#include <algorithm>

namespace {

QString readFailedText() {
    return QStringLiteral("Couldn't read the upload queue.");
}

QString retryFailedText(const QString &name) {
    return QStringLiteral("Couldn't queue ") + name + QStringLiteral("'s files again.");
}

} // namespace

AdminDriveViewModel::AdminDriveViewModel(SessionRepository *sessions, DriveUploadService *uploads,
                                         GoogleDriveAuthService *auth,
                                         WebAuthenticationSession *webSession,
                                         ExternalLinkOpener *links, QObject *parent)
    : QObject(parent), m_sessions(sessions), m_uploads(uploads), m_auth(auth),
      m_webSession(webSession), m_links(links), m_queue(new UploadQueueListModel(this)),
      m_uploaded(new UploadedFileListModel(this)) {
    // An account change alters the connection texts and also uploadFailure, which shows only while
    // connected.
    if (m_auth) {
        connect(m_auth, &GoogleDriveAuthService::accountChanged, this,
                &AdminDriveViewModel::connectionChanged);
        connect(m_auth, &GoogleDriveAuthService::accountChanged, this,
                &AdminDriveViewModel::uploadFailureChanged);
    }
    // The upload service's failure text reaches the page through uploadFailure.
    if (m_uploads)
        connect(m_uploads, &DriveUploadService::failureChanged, this,
                &AdminDriveViewModel::uploadFailureChanged);
}

AdminDriveViewModel::~AdminDriveViewModel() {
    if (!m_isConnecting)
        return;
    // The waiting sign-in resumes inside cancel(): a new ticket keeps it off this model.
    ++m_signInTicket;
    if (m_webSession)
        m_webSession->cancel();
}

// --- Derived texts ---

qint64 AdminDriveViewModel::pageCount() const {
    return SessionTexts::pageCount(m_uploadedTotal, pageSize);
}

QString AdminDriveViewModel::pageText() const {
    // m_page counts from 0 and is shown from 1: page 0 of 3 reads "Page 1 of 3".
    return QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(pageCount());
}

QString AdminDriveViewModel::totalText() const {
    return QString::number(m_uploadedTotal) + QStringLiteral(" total");
}

bool AdminDriveViewModel::showsPager() const {
    // Hidden when the current page has no rows or when there is only one page.
    return !uploaded().empty() && pageCount() >= 2;
}

QString AdminDriveViewModel::queueEmptyText() const {
    return m_isLoaded ? QStringLiteral("Nothing waiting to upload.")
                      : QStringLiteral("Loading\u2026");
}

QString AdminDriveViewModel::uploadedEmptyText() const {
    return m_isLoaded ? QStringLiteral("No files uploaded yet.") : QStringLiteral("Loading\u2026");
}

bool AdminDriveViewModel::isConnected() const {
    return m_auth && m_auth->isConnected();
}

QString AdminDriveViewModel::email() const {
    return m_auth ? m_auth->email() : QString();
}

QString AdminDriveViewModel::badgeTitle() const {
    return isConnected() ? QStringLiteral("Connected") : QStringLiteral("Not connected");
}

KilapoTone AdminDriveViewModel::badgeTone() const {
    return isConnected() ? KilapoTone::Success : KilapoTone::Neutral;
}

QString AdminDriveViewModel::uploadFailure() const {
    // Empty while disconnected or while the service reports no failure.
    if (!isConnected() || !m_uploads || m_uploads->failure().isEmpty())
        return {};
    return QStringLiteral("Uploads are failing: ") + m_uploads->failure();
}

bool AdminDriveViewModel::canConnect() const {
    // Connecting needs the auth service, a web session and a configured client.
    return m_auth && m_webSession && m_auth->isConfigured();
}

QString AdminDriveViewModel::connectUnavailableReason() const {
    if (m_auth && m_auth->isConfigured())
        return {};
    return QStringLiteral("This build has no Google client, so Drive can't be connected. See "
                          "\u201cGoogle Drive setup\u201d in the README.");
}

QImage AdminDriveViewModel::linkQrImage() const {
    if (!showsLinkFallback())
        return {};
    // The code exists only while the link fallback is shown; a failed encode gives an empty image.
    return makeQRCode(linkText(), QStringLiteral("M")).value_or(QImage());
}

// --- State ---

void AdminDriveViewModel::setPage(qint64 page) {
    if (page == m_page)
        return;
    m_page = page;
    Q_EMIT pagingChanged();
}

void AdminDriveViewModel::applyUploaded(UploadedFilesPage page) {
    // Pager visibility is read before and after the swap, since the rows alone can change it while
    // the total stays the same.
    const bool pagerShown = showsPager();
    const bool totalChanged = page.total != m_uploadedTotal;
    m_uploaded->replaceAll(std::move(page.files));
    m_uploadedTotal = page.total;
    if (totalChanged || pagerShown != showsPager())
        Q_EMIT pagingChanged();
}

void AdminDriveViewModel::setErrorMessage(const QString &message) {
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void AdminDriveViewModel::setLoaded() {
    if (m_isLoaded)
        return;
    m_isLoaded = true;
    Q_EMIT isLoadedChanged();
}

void AdminDriveViewModel::setConnecting(bool connecting) {
    if (connecting == m_isConnecting)
        return;
    m_isConnecting = connecting;
    Q_EMIT connectingChanged();
}

void AdminDriveViewModel::setConnectionError(const QString &message) {
    if (message == m_connectionError)
        return;
    m_connectionError = message;
    Q_EMIT connectionErrorChanged();
}

void AdminDriveViewModel::setConfirmsDisconnect(bool confirms) {
    if (confirms == m_confirmsDisconnect)
        return;
    m_confirmsDisconnect = confirms;
    Q_EMIT confirmsDisconnectChanged();
}

void AdminDriveViewModel::setLinkFallback(const QUrl &url) {
    if (url == m_linkFallback)
        return;
    m_linkFallback = url;
    Q_EMIT linkFallbackChanged();
}

// --- Loading ---

QCoro::Task<DbResult<std::vector<UploadQueueEntry>>> AdminDriveViewModel::readQueue() {
    if (m_queueCall)
        return m_queueCall();
    return m_sessions->uploadQueue();
}

QCoro::Task<DbResult<UploadedFilesPage>> AdminDriveViewModel::readUploaded(qint64 page) {
    if (m_uploadedCall)
        return m_uploadedCall(page, pageSize);
    return m_sessions->uploadedFiles(page, pageSize);
}

QCoro::Task<> AdminDriveViewModel::load() {
    QPointer<AdminDriveViewModel> self(this);
    // Each load takes a new ticket; an older load sees its ticket is stale after its next await
    // and stops.
    const quint64 ticket = ++m_loadTicket;
    auto queueReading = readQueue();
    DbResult<std::vector<UploadQueueEntry>> queue = co_await std::move(queueReading);
    // Every await is followed by this check: a destroyed model or a newer load ends this one.
    if (!self || ticket != self->m_loadTicket)
        co_return;
    // A failed queue read leaves the uploaded list as it was.
    if (!queue) {
        self->setErrorMessage(readFailedText());
        self->setLoaded();
        co_return;
    }
    self->m_queue->replaceAll(std::move(*queue));

    // Taken before the read, so the reread below happens only if nobody moved the page in the
    // meantime.
    qint64 page = self->m_page;
    auto uploadedReading = self->readUploaded(page);
    DbResult<UploadedFilesPage> uploaded = co_await std::move(uploadedReading);
    if (!self || ticket != self->m_loadTicket)
        co_return;
    // Files went away under a later page: move to the last page there is and read it. The
    // pager moves only with the rows of that page, so the two always come from one answer.
    if (uploaded && page == self->m_page &&
        SessionTexts::isPastTheLastPage(page, static_cast<qint64>(uploaded->files.size()),
                                        uploaded->total)) {
        // Reads the last page that the new total allows, and that page is the one applied below.
        page = SessionTexts::pageCount(uploaded->total, pageSize) - 1;
        auto rereading = self->readUploaded(page);
        uploaded = co_await std::move(rereading);
        if (!self || ticket != self->m_loadTicket)
            co_return;
    }
    if (!uploaded) {
        self->setErrorMessage(readFailedText());
        self->setLoaded();
        co_return;
    }
    // The page number and its rows are applied together, from the same answer.
    self->setPage(page);
    self->applyUploaded(std::move(*uploaded));
    // A full success clears any earlier error, including a failed retry's.
    self->setErrorMessage(QString());
    self->setLoaded();
}

void AdminDriveViewModel::startLoad() {
    // The task is dropped; the coroutine runs on by itself.
    auto loading = load();
    Q_UNUSED(loading)
}

void AdminDriveViewModel::reload() {
    startLoad();
}

QCoro::Task<> AdminDriveViewModel::show(qint64 page) {
    const qint64 last = pageCount() - 1;
    // Keeps the page within the pages known from the last total, then reads it.
    setPage(std::min(std::max<qint64>(page, 0), last));
    auto loading = load();
    co_await std::move(loading);
}

void AdminDriveViewModel::showPreviousPage() {
    auto moving = show(m_page - 1);
    Q_UNUSED(moving)
}

void AdminDriveViewModel::showNextPage() {
    auto moving = show(m_page + 1);
    Q_UNUSED(moving)
}

// --- Retry ---

QCoro::Task<> AdminDriveViewModel::retry(UploadQueueEntry entry) {
    QPointer<AdminDriveViewModel> self(this);
    const QString sessionId = entry.sessionId;
    const QString failedText = retryFailedText(entry.sessionName);
    auto resetting = m_sessions->retryUploads(sessionId);
    DbResult<void> reset = co_await std::move(resetting);
    if (!self)
        co_return;
    // A failed reset shows the error and does not reload.
    if (!reset) {
        self->setErrorMessage(failedText);
        co_return;
    }
    // Only queues the session; without a Drive connection it does nothing.
    if (self->m_uploads)
        self->m_uploads->upload(sessionId);
    // Reloads so the queue and the files show the reset state.
    auto loading = self->load();
    co_await std::move(loading);
}

void AdminDriveViewModel::retrySession(const QString &sessionId) {
    const auto at = m_queue->indexOf(sessionId);
    // An id no longer in the queue does nothing.
    if (!at)
        return;
    // The entry is copied into retry, so a later queue refresh can't change it during the awaits.
    auto retrying = retry(queue()[static_cast<std::size_t>(*at)]);
    Q_UNUSED(retrying)
}

// --- Links ---

QCoro::Task<> AdminDriveViewModel::open(UploadedFile file) {
    QPointer<AdminDriveViewModel> self(this);
    const std::optional<QUrl> link = UploadedFileListModel::openableLink(file);
    // A file without an openable link does nothing.
    if (!link)
        co_return;
    bool opened = false;
    // Without an opener, opened stays false and the fallback is shown.
    if (m_links) {
        auto opening = m_links->open(*link);
        opened = co_await std::move(opening);
    }
    // The fallback is set only if the model still exists after the await.
    if (self && !opened)
        self->setLinkFallback(*link);
}

void AdminDriveViewModel::openFile(const QString &fileKey) {
    bool isNumber = false;
    // File keys are numbers as text; a key that isn't a number or isn't listed does nothing.
    const qint64 id = fileKey.toLongLong(&isNumber);
    const auto at = isNumber ? m_uploaded->indexOf(id) : std::nullopt;
    if (!at)
        return;
    auto opening = open(uploaded()[static_cast<std::size_t>(*at)]);
    Q_UNUSED(opening)
}

void AdminDriveViewModel::closeLinkFallback() {
    setLinkFallback(QUrl());
}

// --- Connection ---

QCoro::Task<> AdminDriveViewModel::signIn() {
    QPointer<AdminDriveViewModel> self(this);
    // Repeated presses during a sign-in return at once.
    if (!canConnect() || m_isConnecting)
        co_return;
    const quint64 ticket = ++m_signInTicket;
    setConnecting(true);
    // An earlier sign-in error is cleared as the new attempt starts.
    setConnectionError(QString());
    auto connecting = m_auth->connectAccount(m_webSession);
    const tl::expected<bool, GoogleDriveAuthService::SignInError> outcome =
        co_await std::move(connecting);
    // Cancelled by staff meanwhile: the cancel already ended the wait.
    if (!self || ticket != self->m_signInTicket)
        co_return;
    // A cancelled sign-in (false) shows nothing; a success shows through the account.
    if (!outcome)
        self->setConnectionError(GoogleDriveAuthService::signInMessage(outcome.error()));
    // Reached only by the current sign-in; cancelSignIn has already cleared the flag for a
    // cancelled one.
    self->setConnecting(false);
}

void AdminDriveViewModel::connectAccount() {
    auto signingIn = signIn();
    Q_UNUSED(signingIn)
}

void AdminDriveViewModel::cancelSignIn() {
    if (!m_isConnecting)
        return;
    // The ticket moves before cancel(), so the sign-in that resumes there fails its ticket check
    // and returns.
    ++m_signInTicket;
    setConnecting(false);
    if (m_webSession)
        m_webSession->cancel();
}

void AdminDriveViewModel::askToDisconnect() {
    // Asking does nothing while disconnected.
    if (isConnected())
        setConfirmsDisconnect(true);
}

void AdminDriveViewModel::dismissDisconnect() {
    setConfirmsDisconnect(false);
}

void AdminDriveViewModel::confirmDisconnect() {
    // The confirmation closes even when there is no auth service to disconnect.
    setConfirmsDisconnect(false);
    if (!m_auth)
        return;
    // Not tied to the page: the account is forgotten even when the page goes away.
    auto disconnecting = m_auth->disconnectAccount();
    Q_UNUSED(disconnecting)
}
