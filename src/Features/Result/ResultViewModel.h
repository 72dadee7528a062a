#pragma once

#include "Database/Records/SessionFileRecord.h"
#include "Repositories/FrameDetail.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

class DriveUploadService;
class FileStore;
class FrameRepository;
class MediaService;
class PhotoEmailService;
class ResultSession;
class SessionFlowStore;
class SessionRepository;
struct SessionState;

// The result step: the session's frame with the filtered photos, the rendered files (the
// composite and photos, then the slideshow and the live-photo video, each batch queued for
// upload), and the link to the session's Drive folder as a QR code, e-mailed once.
// "Bagikan" opens a panel over the screen with a QR code of the shown file's Drive link for
// the customer's phone; no program other than the booth ever starts from here.
//
// start() begins three jobs once: the preview, the render and the link. They are not tied to
// the screen: the customer may go on to the extra prints and the rating, and the booth may
// already serve the next customer while they still run. So each job holds the services it
// needs and the session it started for, reaches the model only through a weak pointer, and
// writes to the session store only while the store still holds that session; every file is
// written, recorded and queued all the same. The preview runs on a thread of its own, so it
// never waits behind the render's work on the global pool.
class ResultViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The customer flow builds it with the container's members")

    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY frameChanged)
    // The frame's size in pixels and its slots as FramePreview takes them.
    Q_PROPERTY(QSizeF frameSize READ frameSize NOTIFY frameChanged)
    Q_PROPERTY(QVariantList frameSlots READ frameSlots NOTIFY frameChanged)
    Q_PROPERTY(QImage overlay READ overlay NOTIFY overlayChanged)
    // The filtered previews by slot index as text, as FramePreview's photos.
    Q_PROPERTY(QVariantMap photos READ photoImages NOTIFY photosChanged)
    Q_PROPERTY(LinkState linkState READ linkState NOTIFY linkChanged)
    // The folder's web address while the link is ready, else empty.
    Q_PROPERTY(QUrl link READ linkUrl NOTIFY linkChanged)
    Q_PROPERTY(QImage qrImage READ qrImage NOTIFY qrImageChanged)
    Q_PROPERTY(bool hasQrImage READ hasQrImage NOTIFY qrImageChanged)
    // Local file URLs, empty until there is a file.
    Q_PROPERTY(QUrl compositeUrl READ compositeUrl NOTIFY compositeChanged)
    Q_PROPERTY(QUrl liveUrl READ liveUrl NOTIFY liveChanged)
    // The file "Bagikan" shares: the live video in Live mode, the composite in Photo mode.
    Q_PROPERTY(QUrl shareUrl READ shareUrl NOTIFY shareUrlChanged)
    Q_PROPERTY(ShareButton shareButton READ shareButton NOTIFY shareButtonChanged)
    // The share panel: shown after "Bagikan", with the link it was opened with and its code.
    Q_PROPERTY(bool sharePanelShown READ sharePanelShown NOTIFY sharePanelChanged)
    Q_PROPERTY(QUrl shareLink READ shareLink NOTIFY sharePanelChanged)
    Q_PROPERTY(QImage shareQrImage READ shareQrImage NOTIFY sharePanelChanged)
    Q_PROPERTY(bool isRenderingVideos READ isRenderingVideos NOTIFY isRenderingVideosChanged)
    Q_PROPERTY(bool renderFailed READ renderFailed NOTIFY renderFailedChanged)
    Q_PROPERTY(bool hasLiveClips READ hasLiveClips NOTIFY sessionChanged)
    Q_PROPERTY(bool isMirrored READ isMirrored NOTIFY sessionChanged)
    // What the frame panel shows now.
    Q_PROPERTY(Panel panel READ panel NOTIFY panelChanged)
    Q_PROPERTY(QString stepTitle READ stepTitle CONSTANT)
    Q_PROPERTY(QString qrCaption READ qrCaption CONSTANT)
    Q_PROPERTY(QString qrAccessibleLabel READ qrAccessibleLabel CONSTANT)
    Q_PROPERTY(QString linkLoadingText READ linkLoadingText CONSTANT)
    Q_PROPERTY(QString notConnectedText READ notConnectedText CONSTANT)
    Q_PROPERTY(QString linkFailedText READ linkFailedText CONSTANT)
    Q_PROPERTY(QString retryTitle READ retryTitle CONSTANT)
    Q_PROPERTY(QString shareTitle READ shareTitle CONSTANT)
    Q_PROPERTY(QString printTitle READ printTitle CONSTANT)
    Q_PROPERTY(QString liveTitle READ liveTitle CONSTANT)
    Q_PROPERTY(QString photoTitle READ photoTitle CONSTANT)
    Q_PROPERTY(QString liveLoadingText READ liveLoadingText CONSTANT)
    Q_PROPERTY(QString liveMissingText READ liveMissingText CONSTANT)
    Q_PROPERTY(QString shareHint READ shareHint CONSTANT)
    Q_PROPERTY(QString shareQrAccessibleLabel READ shareQrAccessibleLabel CONSTANT)
    Q_PROPERTY(QString closeShareTitle READ closeShareTitle CONSTANT)

public:
    // The face of the result: the looping live photo or the still frame.
    enum class Mode { Live, Photo };
    Q_ENUM(Mode)

    // Where the Drive link stands. Ready carries the link.
    enum class LinkState { Ready, NotConnected, Creating, Failed };
    Q_ENUM(LinkState)

    // The frame panel: a blank fill until the frame is read, the still frame with the photos,
    // the looping live video, its loader while the videos may still come, or the note that
    // there is none.
    enum class Panel { Blank, Still, Video, LiveLoading, LiveMissing };
    Q_ENUM(Panel)

    // "Bagikan": shares the file of the mode shown once it exists and the session has its
    // Drive link; it waits for the render and the link, and stays off without a link (Drive
    // not connected, or the link failed) or once the render failed without a file.
    enum class ShareButton { Ready, Loading, Disabled };
    Q_ENUM(ShareButton)

    // Every collaborator must outlive the jobs (the container's members do); the store is
    // held weakly. The session state gives the mode and any files rendered before.
    ResultViewModel(SessionFlowStore *flow, const FrameRepository *frames, const FileStore *files,
                    const MediaService *media, DriveUploadService *drive, PhotoEmailService *email,
                    const SessionRepository *sessions, QObject *parent = nullptr);
    ~ResultViewModel() override;

    [[nodiscard]] Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    [[nodiscard]] const std::optional<FrameDetail> &frame() const { return m_frame; }
    [[nodiscard]] bool hasFrame() const { return m_frame.has_value(); }
    [[nodiscard]] QSizeF frameSize() const;
    [[nodiscard]] QVariantList frameSlots() const;
    [[nodiscard]] const QImage &overlay() const { return m_overlay; }
    [[nodiscard]] const QMap<int, QImage> &photos() const { return m_photos; }
    [[nodiscard]] QVariantMap photoImages() const;
    [[nodiscard]] LinkState linkState() const { return m_linkState; }
    [[nodiscard]] const std::optional<QUrl> &link() const { return m_link; }
    [[nodiscard]] QUrl linkUrl() const { return m_link.value_or(QUrl()); }
    [[nodiscard]] const QImage &qrImage() const { return m_qrImage; }
    [[nodiscard]] bool hasQrImage() const { return !m_qrImage.isNull(); }
    [[nodiscard]] const std::optional<QString> &compositePath() const { return m_compositePath; }
    [[nodiscard]] const std::optional<QString> &livePath() const { return m_livePath; }
    [[nodiscard]] QUrl compositeUrl() const;
    [[nodiscard]] QUrl liveUrl() const;
    [[nodiscard]] std::optional<QString> sharePath() const;
    [[nodiscard]] QUrl shareUrl() const;
    [[nodiscard]] ShareButton shareButton() const;
    [[nodiscard]] bool sharePanelShown() const { return m_sharePanelShown; }
    [[nodiscard]] QUrl shareLink() const { return m_shareLink; }
    [[nodiscard]] const QImage &shareQrImage() const { return m_shareQrImage; }
    [[nodiscard]] bool isRenderingVideos() const { return m_isRenderingVideos; }
    [[nodiscard]] bool renderFailed() const { return m_renderFailed; }
    // The session's live clips and mirroring: this model's session once started, else the
    // store's; mirrored without a session.
    [[nodiscard]] bool hasLiveClips() const;
    [[nodiscard]] bool isMirrored() const;
    [[nodiscard]] Panel panel() const;
    [[nodiscard]] static QString stepTitle();
    [[nodiscard]] static QString qrCaption();
    [[nodiscard]] static QString qrAccessibleLabel();
    [[nodiscard]] static QString linkLoadingText();
    [[nodiscard]] static QString notConnectedText();
    [[nodiscard]] static QString linkFailedText();
    [[nodiscard]] static QString retryTitle();
    [[nodiscard]] static QString shareTitle();
    [[nodiscard]] static QString printTitle();
    [[nodiscard]] static QString liveTitle();
    [[nodiscard]] static QString photoTitle();
    [[nodiscard]] static QString liveLoadingText();
    [[nodiscard]] static QString liveMissingText();
    [[nodiscard]] static QString shareHint();
    [[nodiscard]] static QString shareQrAccessibleLabel();
    [[nodiscard]] static QString closeShareTitle();
    // The Drive link of the session's uploaded file of `kind` among `files`, when Drive gave
    // one on its web host; none while that file is not uploaded.
    [[nodiscard]] static std::optional<QUrl>
    uploadedFileLink(const std::vector<SessionFileRecord> &files, SessionFileRecord::Kind kind);
    [[nodiscard]] bool isStarted() const { return m_session != nullptr; }
    // The session the jobs run for, shared by them: it expires once the model and every job
    // have ended. Empty before start.
    [[nodiscard]] std::weak_ptr<const ResultSession> jobSession() const { return m_session; }
    // Whether a link job is running.
    [[nodiscard]] bool isPreparingLink() const { return m_linkRunning; }

    // Starts the three jobs, once, for the store's session; nothing without one (a later
    // call may then start). The screen calls it each time it is shown.
    Q_INVOKABLE void start();
    // Runs the link job again, only while the link has failed and no link job runs.
    Q_INVOKABLE void retryLink();
    // "Cetak foto": on to the extra prints, whatever the jobs are doing.
    Q_INVOKABLE void continueToPrint();
    // "Bagikan": opens the share panel with the Drive link of the shown file once uploaded,
    // else the session folder's (the file joins it when uploaded); nothing while the button
    // is not ready.
    Q_INVOKABLE void share();
    // The panel's close button, or a tap beside the panel.
    Q_INVOKABLE void closeSharePanel();

Q_SIGNALS:
    void modeChanged();
    void frameChanged();
    void overlayChanged();
    void photosChanged();
    void linkChanged();
    void qrImageChanged();
    void compositeChanged();
    void liveChanged();
    void shareUrlChanged();
    void shareButtonChanged();
    void isRenderingVideosChanged();
    void renderFailedChanged();
    void sessionChanged();
    void panelChanged();
    void sharePanelChanged();

private:
    // What the jobs hold instead of the model: the container's members.
    struct Services {
        const FrameRepository *frames = nullptr;
        const FileStore *files = nullptr;
        const MediaService *media = nullptr;
        QPointer<DriveUploadService> drive;
        PhotoEmailService *email = nullptr;
        const SessionRepository *sessions = nullptr;
    };

    static QCoro::Task<> loadPreview(QPointer<ResultViewModel> model, Services services,
                                     std::shared_ptr<ResultSession> session);
    static QCoro::Task<> render(QPointer<ResultViewModel> model, Services services,
                                std::shared_ptr<ResultSession> session, bool hasComposite);
    static QCoro::Task<> prepareLink(QPointer<ResultViewModel> model, Services services,
                                     std::shared_ptr<ResultSession> session);
    static QCoro::Task<> sendEmail(Services services, std::shared_ptr<ResultSession> session,
                                   QUrl link);
    static QCoro::Task<> openSharePanel(QPointer<ResultViewModel> model, Services services,
                                        QString sessionId, SessionFileRecord::Kind kind,
                                        QUrl folderLink);

    void runLinkJob();
    void endLinkJob(LinkState state, std::optional<QUrl> link = std::nullopt);
    void setFrame(std::optional<FrameDetail> frame);
    void setOverlay(QImage overlay);
    void setPhotos(QMap<int, QImage> photos);
    void setLinkState(LinkState state, std::optional<QUrl> link = std::nullopt);
    void setQrImage(QImage image);
    void setCompositePath(std::optional<QString> path);
    void setLivePath(std::optional<QString> path);
    void setRenderingVideos(bool rendering);
    void setRenderFailed();
    void showSharePanel(const QUrl &link);
    // Reports the share URL, the session's flags and the panel when they changed.
    void refreshDerived();

    QPointer<SessionFlowStore> m_flow;
    Services m_services;

    Mode m_mode = Mode::Photo;
    std::optional<FrameDetail> m_frame;
    QImage m_overlay;
    QMap<int, QImage> m_photos;
    LinkState m_linkState = LinkState::Creating;
    std::optional<QUrl> m_link;
    QImage m_qrImage;
    std::optional<QString> m_compositePath;
    std::optional<QString> m_livePath;
    bool m_isRenderingVideos = false;
    bool m_renderFailed = false;
    bool m_linkRunning = false;
    bool m_openingShare = false;
    bool m_sharePanelShown = false;
    QUrl m_shareLink;
    QImage m_shareQrImage;
    std::shared_ptr<ResultSession> m_session; // set by the first start() that finds one
    std::optional<QString> m_reportedShare;
    bool m_reportedLiveClips = false;
    bool m_reportedMirrored = true;
    Panel m_reportedPanel = Panel::Blank;
    ShareButton m_reportedShareButton = ShareButton::Loading;
};
