/*
 * Builds the result screen's state from jobs that start() launches: loadPreview reads the frame
 * and filters the photos on a one-thread pool, render writes the composite and then the videos and
 * queues each for Drive upload, and prepareLink finds the Drive folder, makes its QR code and
 * hands over to sendEmail. The jobs are static and reach the model only through a QPointer,
 * checked after each co_await. They share a ResultSession that can outlive the model. Each setter
 * drops changes that alter nothing and calls refreshDerived, which compares the derived values
 * with the m_reported* snapshot so their signals fire only on real changes.
 */
#include "Features/Result/ResultViewModel.h"

#include "BuildConfig.h"
#include "Features/Common/FramePreview.h"
#include "Features/Result/ResultSession.h"
#include "Features/SessionFlow/SessionFlowStore.h"
#include "Features/SessionFlow/SessionPreviewImages.h"
#include "Repositories/FrameRepository.h"
#include "Repositories/SessionRepository.h"
#include "Services/Backend/PhotoEmailService.h"
#include "Services/GoogleDrive/DriveFolderLink.h"
#include "Services/GoogleDrive/DriveUploadService.h"
#include "Services/Media/MediaService.h"
#include "Services/Storage/FileStore.h"
#include "Shared/PhotoFilter.h"
#include "Shared/QRCode.h"

#include <QThreadPool>

namespace {

// Images count as the same when they share their data.
bool sameImages(const QMap<int, QImage> &a, const QMap<int, QImage> &b) {
    // The key lists are compared first, so a slot present in only one map fails before any image
    // is looked at.
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (it.value().cacheKey() != b.value(it.key()).cacheKey())
            return false;
    }
    return true;
}

bool sameImage(const QImage &a, const QImage &b) {
    // Two null images also count as the same, so clearing an image that is already empty emits
    // nothing.
    return a.cacheKey() == b.cacheKey() || (a.isNull() && b.isNull());
}

QUrl fileUrl(const std::optional<QString> &path) {
    // An absent path gives an empty QUrl, which the properties report as no file yet.
    return path ? QUrl::fromLocalFile(*path) : QUrl();
}

// The frame's overlay file under the storage root, when it has one.
std::optional<QString> overlayFile(const FileStore &files,
                                   const std::optional<FrameDetail> &frame) {
    // No frame (a read error is passed in as none) or a frame without an image path gives no
    // overlay; otherwise root "/data" and path "frames/a.png" give "/data/frames/a.png".
    if (!frame || !frame->record.frameImagePath)
        return std::nullopt;
    return files.root() + QLatin1Char('/') + *frame->record.frameImagePath;
}

// A pool of one thread for the preview: the render fills the global pool for seconds, and
// the photos on screen must not wait for it.
std::shared_ptr<QThreadPool> previewPool() {
    auto pool = std::make_shared<QThreadPool>();
    pool->setMaxThreadCount(1);
    return pool;
}

std::vector<PhotoFilter> onlyFilter(const PhotoFilter &filter) {
    return {filter};
}

SessionRenderJob renderJob(const SessionState &state, const FrameDetail &frame,
                           const FileStore &files) {
    // Copies every input out of the session snapshot, so the render works from fixed values even
    // if the session changes while it runs; the QMaps become std::maps.
    SessionRenderJob job;
    job.sessionId = state.id;
    job.frameSize = QSizeF(frame.record.pixelSize());
    job.slots = frame.slots;
    job.overlayPath = overlayFile(files, frame);
    job.photos = std::map<int, QString>(state.photos.toStdMap());
    job.clips = std::map<int, QString>(state.liveClips.toStdMap());
    job.filter = PhotoFilter::with(state.filterId);
    job.mirrored = state.mirrored;
    return job;
}

std::optional<QImage> qrCodeOf(const QUrl &link) {
    // Encodes the fully encoded form of the link; when no code can be made, callers turn the empty
    // result into a null image.
    return makeQRCode(link.toString(QUrl::FullyEncoded), QStringLiteral("M"));
}

QString packageName(const SessionState &state) {
    // A session without a config gives an empty package name.
    return state.sessionConfig ? state.sessionConfig->label : QString();
}

// The session's file of the mode on Drive: the live-photo video or the frame composite.
SessionFileRecord::Kind sharedKind(ResultViewModel::Mode mode) {
    return mode == ResultViewModel::Mode::Live ? SessionFileRecord::Kind::liveComposite
                                               : SessionFileRecord::Kind::composite;
}

} // namespace

ResultViewModel::ResultViewModel(SessionFlowStore *flow, const FrameRepository *frames,
                                 const FileStore *files, const MediaService *media,
                                 DriveUploadService *drive, PhotoEmailService *email,
                                 const SessionRepository *sessions, QObject *parent)
    : QObject(parent), m_flow(flow), m_services{frames, files, media, drive, email, sessions} {
    // Mode starts as Live only when the session has live clips. Files already rendered for the
    // session are taken over, and start() tells render() whether a composite exists.
    if (m_flow && m_flow->state()) {
        const SessionState &state = *m_flow->state();
        m_mode = state.liveClips.isEmpty() ? Mode::Photo : Mode::Live;
        m_compositePath = state.compositePath;
        m_livePath = state.liveVideoPath;
    }
    // Snapshot of the derived values, so refreshDerived emits only on later differences.
    m_reportedShare = sharePath();
    m_reportedLiveClips = hasLiveClips();
    m_reportedMirrored = isMirrored();
    m_reportedPanel = panel();
    m_reportedShareButton = shareButton();
    // Before start() the session flags are read from the store, so its changes must refresh them.
    if (m_flow)
        connect(m_flow, &SessionFlowStore::stateChanged, this, &ResultViewModel::refreshDerived);
}

ResultViewModel::~ResultViewModel() = default;

void ResultViewModel::setMode(Mode mode) {
    // The mode decides sharePath and panel, so the derived values are refreshed after modeChanged.
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
    refreshDerived();
}

QSizeF ResultViewModel::frameSize() const {
    return m_frame ? QSizeF(m_frame->record.pixelSize()) : QSizeF();
}

QVariantList ResultViewModel::frameSlots() const {
    return m_frame ? FramePreview::slotList(m_frame->slots) : QVariantList();
}

QVariantMap ResultViewModel::photoImages() const {
    QVariantMap map;
    // Slot keys become decimal text (slot 2 gives "2") because QVariantMap keys are strings.
    for (auto it = m_photos.cbegin(); it != m_photos.cend(); ++it)
        map.insert(QString::number(it.key()), it.value());
    return map;
}

QUrl ResultViewModel::compositeUrl() const {
    return fileUrl(m_compositePath);
}

QUrl ResultViewModel::liveUrl() const {
    return fileUrl(m_livePath);
}

std::optional<QString> ResultViewModel::sharePath() const {
    return m_mode == Mode::Live ? m_livePath : m_compositePath;
}

QUrl ResultViewModel::shareUrl() const {
    return fileUrl(sharePath());
}

ResultViewModel::ShareButton ResultViewModel::shareButton() const {
    // Without a link there is nothing to take away from the booth.
    if (m_linkState == LinkState::NotConnected || m_linkState == LinkState::Failed)
        return ShareButton::Disabled;
    if (!sharePath())
        return m_renderFailed ? ShareButton::Disabled : ShareButton::Loading;
    return m_linkState == LinkState::Ready ? ShareButton::Ready : ShareButton::Loading;
}

bool ResultViewModel::hasLiveClips() const {
    // Once started, the jobs' copy is read, since the store may already hold the next customer.
    if (m_session)
        return !m_session->state().liveClips.isEmpty();
    return m_flow && m_flow->state() && !m_flow->state()->liveClips.isEmpty();
}

bool ResultViewModel::isMirrored() const {
    if (m_session)
        return m_session->state().mirrored;
    // No store or no state counts as mirrored, matching m_reportedMirrored's initial true.
    return !m_flow || !m_flow->state() || m_flow->state()->mirrored;
}

ResultViewModel::Panel ResultViewModel::panel() const {
    // The checks run in order: no frame wins over every mode, and Photo mode always shows the
    // still. Example: Live mode, no video, composite written and videos no longer rendering gives
    // LiveMissing; the same before the composite exists gives LiveLoading.
    if (!m_frame)
        return Panel::Blank;
    if (m_mode == Mode::Photo)
        return Panel::Still;
    if (m_livePath)
        return Panel::Video;
    if (m_isRenderingVideos || !m_compositePath)
        return Panel::LiveLoading;
    return Panel::LiveMissing;
}

QString ResultViewModel::stepTitle() {
    return title(SessionStep::result);
}

QString ResultViewModel::qrCaption() {
    return QStringLiteral("Scan untuk salinan digital");
}

QString ResultViewModel::qrAccessibleLabel() {
    return QStringLiteral("Kode QR salinan digital");
}

QString ResultViewModel::linkLoadingText() {
    return QStringLiteral("Menyiapkan link foto...");
}

QString ResultViewModel::notConnectedText() {
    return QStringLiteral("Foto tersimpan. Admin belum menghubungkan Google Drive.");
}

QString ResultViewModel::linkFailedText() {
    return QStringLiteral("Link foto belum bisa dibuat. Cek koneksi internet.");
}

QString ResultViewModel::retryTitle() {
    return QStringLiteral("Coba lagi");
}

QString ResultViewModel::shareTitle() {
    return QStringLiteral("Bagikan");
}

QString ResultViewModel::printTitle() {
    return QStringLiteral("Cetak foto");
}

QString ResultViewModel::liveTitle() {
    return QStringLiteral("Live");
}

QString ResultViewModel::photoTitle() {
    return QStringLiteral("Foto");
}

QString ResultViewModel::liveLoadingText() {
    return QStringLiteral("Menyiapkan live photo...");
}

QString ResultViewModel::liveMissingText() {
    return QStringLiteral("Live photo belum tersedia.");
}

QString ResultViewModel::shareHint() {
    return QStringLiteral("Pindai untuk menyimpan ke ponselmu");
}

QString ResultViewModel::shareQrAccessibleLabel() {
    return QStringLiteral("Kode QR fotomu");
}

QString ResultViewModel::closeShareTitle() {
    return QStringLiteral("Tutup");
}

std::optional<QUrl> ResultViewModel::uploadedFileLink(const std::vector<SessionFileRecord> &files,
                                                      SessionFileRecord::Kind kind) {
    // Takes the first matching record. Records of another kind, not uploaded, or without a Drive
    // URL are passed over. A URL that fails the host, scheme, port or user-info test is skipped
    // too, so a later record may still match.
    for (const SessionFileRecord &file : files) {
        if (file.kind != kind || file.uploadStatus != SessionFileRecord::UploadStatus::uploaded ||
            !file.driveUrl)
            continue;
        const QUrl link(*file.driveUrl, QUrl::StrictMode);
        // A customer's code leads to Drive's own pages and nowhere else.
        if (link.isValid() && link.scheme() == QLatin1String("https") &&
            link.host() == QLatin1String(BuildConfig::googleDriveWebHost) && link.port() == -1 &&
            link.userInfo().isEmpty())
            return link;
    }
    return std::nullopt;
}

void ResultViewModel::start() {
    // Once m_session exists, later calls do nothing. Without a store state nothing is set, so a
    // later call can still start.
    if (m_session || !m_flow || !m_flow->state())
        return;
    // Copied so the jobs keep this customer's state after the store moves on.
    const SessionState state = *m_flow->state();
    m_session = std::make_shared<ResultSession>(m_flow.data(), state);
    connect(m_session.get(), &ResultSession::changed, this, &ResultViewModel::refreshDerived);
    const QPointer<ResultViewModel> self(this);
    // None of the three tasks is awaited here; each keeps what it needs through its own arguments.
    loadPreview(self, m_services, m_session);
    runLinkJob();
    render(self, m_services, m_session, m_compositePath.has_value());
}

void ResultViewModel::retryLink() {
    // Only a Failed link with no link job running is retried, so repeated taps start at most one
    // job.
    if (!m_session || m_linkState != LinkState::Failed || m_linkRunning)
        return;
    runLinkJob();
}

void ResultViewModel::continueToPrint() {
    if (m_flow)
        m_flow->advance(SessionStep::result);
}

void ResultViewModel::share() {
    // m_openingShare stops a second tap from starting another lookup while the file records are
    // read; a shown panel is never reopened over itself.
    if (m_sharePanelShown || m_openingShare || !m_session || !m_link ||
        shareButton() != ShareButton::Ready)
        return;
    m_openingShare = true;
    // The kind and the folder link are taken now, so a mode switch during the read does not change
    // which file is looked up.
    openSharePanel(QPointer<ResultViewModel>(this), m_services, m_session->id(), sharedKind(m_mode),
                   *m_link);
}

void ResultViewModel::closeSharePanel() {
    if (!m_sharePanelShown)
        return;
    m_sharePanelShown = false;
    m_shareLink.clear();
    m_shareQrImage = QImage();
    Q_EMIT sharePanelChanged();
}

QCoro::Task<> ResultViewModel::openSharePanel(QPointer<ResultViewModel> model, Services services,
                                              QString sessionId, SessionFileRecord::Kind kind,
                                              QUrl folderLink) {
    std::optional<QUrl> fileLink;
    if (services.sessions) {
        auto reading = services.sessions->files(sessionId);
        const auto files = co_await std::move(reading);
        // A read error leaves the folder's link, which holds the file once it is uploaded.
        if (files)
            fileLink = uploadedFileLink(*files, kind);
    }
    // If the model is gone there is no flag to clear and no panel to show.
    if (!model)
        co_return;
    model->m_openingShare = false;
    model->showSharePanel(fileLink.value_or(folderLink));
}

void ResultViewModel::showSharePanel(const QUrl &link) {
    m_shareLink = link;
    // A failed encode leaves a null code image while the panel still opens with its link.
    m_shareQrImage = qrCodeOf(link).value_or(QImage());
    m_sharePanelShown = true;
    Q_EMIT sharePanelChanged();
}

void ResultViewModel::runLinkJob() {
    // Marked running before the job starts, so retryLink refuses a second job.
    m_linkRunning = true;
    prepareLink(QPointer<ResultViewModel>(this), m_services, m_session);
}

void ResultViewModel::endLinkJob(LinkState state, std::optional<QUrl> link) {
    // Cleared first: a retry asked for from the state's change must find no job running.
    m_linkRunning = false;
    setLinkState(state, std::move(link));
}

QCoro::Task<> ResultViewModel::loadPreview(QPointer<ResultViewModel> model, Services services,
                                           std::shared_ptr<ResultSession> session) {
    // The session as it was at the start.
    const SessionState state = session->state();
    if (!state.frameId)
        co_return;
    auto finding = services.frames->findWithSlots(*state.frameId);
    const auto found = co_await std::move(finding);
    if (!model)
        co_return;
    // A read error counts as no frame; the photos are still shown.
    std::optional<FrameDetail> frame = found ? *found : std::nullopt;
    const std::optional<QString> overlay = overlayFile(*services.files, frame);
    model->setFrame(std::move(frame));

    // The pool stays alive in this frame until both of its tasks have been awaited.
    const std::shared_ptr<QThreadPool> pool = previewPool();
    // Both awaits run on the one-thread pool, not the global pool the render keeps busy.
    auto loading = SessionPreviewImages::load(overlay, state.photos, pool.get());
    const SessionPreviewImages previews = co_await std::move(loading);
    if (!model)
        co_return;
    model->setOverlay(previews.overlay.value_or(QImage()));

    // Only the session's own filter is computed, and its result is picked out again by the
    // filter's id.
    const PhotoFilter filter = PhotoFilter::with(state.filterId);
    auto filtering = previews.filteredByFilter(onlyFilter(filter), pool.get());
    SessionPreviewImages::FilteredPreviews filtered = co_await std::move(filtering);
    if (!model)
        co_return;
    model->setPhotos(filtered.value(filter.id));
}

QCoro::Task<> ResultViewModel::render(QPointer<ResultViewModel> model, Services services,
                                      std::shared_ptr<ResultSession> session, bool hasComposite) {
    // Until the files are written and queued for upload.
    const std::unique_ptr<SessionFlowStore::Hold> delivering = session->holdDelivery();
    // Read after the hold is taken; the render job is built from this snapshot.
    const SessionState state = session->state();
    if (!state.frameId) {
        if (model)
            model->setRenderFailed();
        co_return;
    }
    auto finding = services.frames->findWithSlots(*state.frameId);
    const auto found = co_await std::move(finding);
    if (!found || !*found) {
        if (model)
            model->setRenderFailed();
        co_return;
    }
    const SessionRenderJob job = renderJob(state, **found, *services.files);

    // A composite rendered earlier is kept, and only the videos are rendered.
    if (!hasComposite) {
        auto rendering = services.media->renderPhotos(job);
        const auto composite = co_await std::move(rendering);
        if (!composite) {
            if (model)
                model->setRenderFailed();
            co_return;
        }
        if (model)
            model->setCompositePath(*composite);
        // Recorded in the session, and in the store while it holds it, before the upload is
        // queued. Both happen whether or not the model still lives.
        session->setRenderedFiles(*composite, std::nullopt);
        if (services.drive)
            services.drive->upload(job.sessionId);
    }

    // While this flag is set, Live mode shows LiveLoading even after the composite exists.
    if (model)
        model->setRenderingVideos(true);
    auto rendering = services.media->renderVideos(job);
    const auto live = co_await std::move(rendering);
    // A failed video render only clears the flag and leaves renderFailed false. Once a composite
    // exists, the panel then shows LiveMissing.
    if (!live) {
        if (model)
            model->setRenderingVideos(false);
        co_return;
    }
    if (model)
        model->setLivePath(*live);
    session->setRenderedFiles(std::nullopt, *live);
    if (services.drive)
        services.drive->upload(job.sessionId);
    if (model)
        model->setRenderingVideos(false);
}

QCoro::Task<> ResultViewModel::prepareLink(QPointer<ResultViewModel> model, Services services,
                                           std::shared_ptr<ResultSession> session) {
    // Until the link is made and the e-mail has gone or failed.
    const std::unique_ptr<SessionFlowStore::Hold> delivering = session->holdDelivery();
    // If the model is already gone, the job ends with nothing reported and no e-mail.
    if (!model)
        co_return;
    // Drive absent or not connected, or the store already on another session: NotConnected, with
    // no folder lookup and no e-mail.
    if (!services.drive || !services.drive->isConnected() || !session->isHeld()) {
        model->endLinkJob(LinkState::NotConnected);
        co_return;
    }
    model->setLinkState(LinkState::Creating);
    auto looking = services.drive->folder(session->id());
    const auto folder = co_await std::move(looking);
    // A failed folder lookup and a folder that yields no link both end as Failed, which lets
    // retryLink run.
    const std::optional<QUrl> link = folder ? driveFolderLink(*folder) : std::nullopt;
    if (!link) {
        if (model)
            model->endLinkJob(LinkState::Failed);
        co_return;
    }
    // The folder id is stored even when the model is gone, before the e-mail is sent.
    session->setDriveFolder(*folder);
    if (model) {
        // The code is there before the state says ready.
        model->setQrImage(qrCodeOf(*link).value_or(QImage()));
        model->endLinkJob(LinkState::Ready, *link);
    }
    auto sending = sendEmail(services, session, *link);
    co_await std::move(sending);
}

QCoro::Task<> ResultViewModel::sendEmail(Services services, std::shared_ptr<ResultSession> session,
                                         QUrl link) {
    // Claimed before it goes: a second send finds it taken until this one fails.
    if (!session->claimEmail())
        co_return;
    // This customer's details as they stand now (extra prints paid meanwhile included), also
    // when the booth has already moved on to the next customer.
    const SessionState &state = session->state();
    auto sending =
        services.email->send(state.email, state.name, packageName(state), state.totalPaid, link);
    const auto sent = co_await std::move(sending);
    // A failure is neither shown nor retried; the mark goes back.
    if (!sent)
        session->releaseEmail();
}

void ResultViewModel::setFrame(std::optional<FrameDetail> frame) {
    // Equal frames, including both absent, emit nothing. A new frame moves panel() off Blank,
    // hence the refresh.
    if (frame == m_frame)
        return;
    m_frame = std::move(frame);
    Q_EMIT frameChanged();
    refreshDerived();
}

void ResultViewModel::setOverlay(QImage overlay) {
    if (sameImage(overlay, m_overlay))
        return;
    m_overlay = std::move(overlay);
    Q_EMIT overlayChanged();
}

void ResultViewModel::setPhotos(QMap<int, QImage> photos) {
    if (sameImages(photos, m_photos))
        return;
    m_photos = std::move(photos);
    Q_EMIT photosChanged();
}

void ResultViewModel::setLinkState(LinkState state, std::optional<QUrl> link) {
    // Only Ready keeps a link, so linkUrl is empty in every other state even if a URL is passed.
    if (state != LinkState::Ready)
        link.reset();
    if (state == m_linkState && link == m_link)
        return;
    m_linkState = state;
    m_link = std::move(link);
    Q_EMIT linkChanged();
    refreshDerived();
}

void ResultViewModel::setQrImage(QImage image) {
    if (sameImage(image, m_qrImage))
        return;
    m_qrImage = std::move(image);
    Q_EMIT qrImageChanged();
}

void ResultViewModel::setCompositePath(std::optional<QString> path) {
    if (path == m_compositePath)
        return;
    m_compositePath = std::move(path);
    Q_EMIT compositeChanged();
    refreshDerived();
}

void ResultViewModel::setLivePath(std::optional<QString> path) {
    if (path == m_livePath)
        return;
    m_livePath = std::move(path);
    Q_EMIT liveChanged();
    refreshDerived();
}

void ResultViewModel::setRenderingVideos(bool rendering) {
    if (rendering == m_isRenderingVideos)
        return;
    m_isRenderingVideos = rendering;
    Q_EMIT isRenderingVideosChanged();
    refreshDerived();
}

void ResultViewModel::setRenderFailed() {
    // Never cleared, so for this model's lifetime a share with no file of the mode stays Disabled
    // once it is set.
    if (m_renderFailed)
        return;
    m_renderFailed = true;
    Q_EMIT renderFailedChanged();
    refreshDerived();
}

void ResultViewModel::refreshDerived() {
    // Each derived value is compared with its last reported value. hasLiveClips and isMirrored
    // share sessionChanged, so a change in either emits it once.
    const std::optional<QString> share = sharePath();
    if (share != m_reportedShare) {
        m_reportedShare = share;
        Q_EMIT shareUrlChanged();
    }
    const bool liveClips = hasLiveClips();
    const bool mirrored = isMirrored();
    if (liveClips != m_reportedLiveClips || mirrored != m_reportedMirrored) {
        m_reportedLiveClips = liveClips;
        m_reportedMirrored = mirrored;
        Q_EMIT sessionChanged();
    }
    const Panel shown = panel();
    if (shown != m_reportedPanel) {
        m_reportedPanel = shown;
        Q_EMIT panelChanged();
    }
    const ShareButton button = shareButton();
    if (button != m_reportedShareButton) {
        m_reportedShareButton = button;
        Q_EMIT shareButtonChanged();
    }
}
