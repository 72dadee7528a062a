#pragma once

#include "Database/DatabaseError.h"
#include "DesignSystem/Components/PixelAlertLook.h"
#include "Features/AdminDrive/UploadQueueListModel.h"
#include "Features/AdminDrive/UploadedFileListModel.h"
#include "Repositories/UploadQueueEntry.h"
#include "Repositories/UploadedFilesPage.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

class DriveUploadService;
class ExternalLinkOpener;
class GoogleDriveAuthService;
class SessionRepository;
class WebAuthenticationSession;

// The staff Google Drive page: the connection card (the account, the sign-in in the system
// browser and the disconnect), the upload queue with its per-session retry, and the uploaded
// files, 20 to a page, each with its Drive link.
//
// Loads may overlap (the page coming on screen, Refresh, paging, a retry); only the newest one
// started applies what it read. A page beyond the end (files gone meanwhile) moves to the last
// page and reads once more. One model per visit of the page.
class AdminDriveViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The admin shell builds it with the container's members")

    Q_PROPERTY(UploadQueueListModel *queue READ queueList CONSTANT)
    Q_PROPERTY(UploadedFileListModel *uploaded READ uploadedList CONSTANT)
    Q_PROPERTY(qint64 uploadedTotal READ uploadedTotal NOTIFY pagingChanged)
    Q_PROPERTY(qint64 page READ page NOTIFY pagingChanged)
    Q_PROPERTY(qint64 pageCount READ pageCount NOTIFY pagingChanged)
    Q_PROPERTY(QString pageText READ pageText NOTIFY pagingChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY pagingChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY pagingChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY pagingChanged)
    Q_PROPERTY(bool showsPager READ showsPager NOTIFY pagingChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    // What an empty table says: "Loading…" before the first load ends, then its empty text.
    Q_PROPERTY(QString queueEmptyText READ queueEmptyText NOTIFY isLoadedChanged)
    Q_PROPERTY(QString uploadedEmptyText READ uploadedEmptyText NOTIFY isLoadedChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)

    // The connection card.
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY connectionChanged)
    Q_PROPERTY(QString email READ email NOTIFY connectionChanged)
    Q_PROPERTY(QString badgeTitle READ badgeTitle NOTIFY connectionChanged)
    Q_PROPERTY(KilapoTones::Tone badgeTone READ badgeTone NOTIFY connectionChanged)
    Q_PROPERTY(bool canConnect READ canConnect CONSTANT)
    // Why "Connect" is disabled, or empty while it is not.
    Q_PROPERTY(QString connectUnavailableReason READ connectUnavailableReason CONSTANT)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY connectingChanged)
    Q_PROPERTY(QString connectionError READ connectionError NOTIFY connectionErrorChanged)
    Q_PROPERTY(bool hasConnectionError READ hasConnectionError NOTIFY connectionErrorChanged)
    Q_PROPERTY(bool confirmsDisconnect READ confirmsDisconnect NOTIFY confirmsDisconnectChanged)
    // While connected and the queue cannot move: why, for staff. Empty otherwise.
    Q_PROPERTY(QString uploadFailure READ uploadFailure NOTIFY uploadFailureChanged)
    Q_PROPERTY(bool hasUploadFailure READ hasUploadFailure NOTIFY uploadFailureChanged)

    // A Drive link no browser took: a popup shows its QR code and address.
    Q_PROPERTY(bool showsLinkFallback READ showsLinkFallback NOTIFY linkFallbackChanged)
    Q_PROPERTY(QString linkText READ linkText NOTIFY linkFallbackChanged)
    Q_PROPERTY(QImage linkQrImage READ linkQrImage NOTIFY linkFallbackChanged)

public:
    // Rows of uploaded files a page; the reads, the clamp and the pager all use it.
    static constexpr qint64 pageSize = 20;

    // How the model reads; tests put slower readers in their place.
    using QueueCall = std::function<QCoro::Task<DbResult<std::vector<UploadQueueEntry>>>()>;
    using UploadedCall =
        std::function<QCoro::Task<DbResult<UploadedFilesPage>>(qint64 page, qint64 pageSize)>;

    // Every pointer must outlive the model. Without `auth` or `webSession` nothing connects;
    // without `links` every Drive link shows as a QR code.
    AdminDriveViewModel(SessionRepository *sessions, DriveUploadService *uploads,
                        GoogleDriveAuthService *auth, WebAuthenticationSession *webSession,
                        ExternalLinkOpener *links = nullptr, QObject *parent = nullptr);
    // A sign-in still waiting ends with the page: its listener closes, so a redirect that
    // comes later connects nothing.
    ~AdminDriveViewModel() override;

    void setQueueCall(QueueCall call) { m_queueCall = std::move(call); }
    void setUploadedCall(UploadedCall call) { m_uploadedCall = std::move(call); }

    [[nodiscard]] UploadQueueListModel *queueList() const { return m_queue; }
    [[nodiscard]] UploadedFileListModel *uploadedList() const { return m_uploaded; }
    [[nodiscard]] const std::vector<UploadQueueEntry> &queue() const { return m_queue->rows(); }
    [[nodiscard]] const std::vector<UploadedFile> &uploaded() const { return m_uploaded->rows(); }
    [[nodiscard]] qint64 uploadedTotal() const { return m_uploadedTotal; }
    [[nodiscard]] qint64 page() const { return m_page; }
    // Pages the total fills, never below 1.
    [[nodiscard]] qint64 pageCount() const;
    // "Page 2 of 3".
    [[nodiscard]] QString pageText() const;
    // "42 total".
    [[nodiscard]] QString totalText() const;
    [[nodiscard]] bool canGoBack() const { return m_page > 0; }
    [[nodiscard]] bool canGoForward() const { return m_page + 1 < pageCount(); }
    // Only under a table of files, and only with two pages or more.
    [[nodiscard]] bool showsPager() const;
    [[nodiscard]] bool isLoaded() const { return m_isLoaded; }
    [[nodiscard]] QString queueEmptyText() const;
    [[nodiscard]] QString uploadedEmptyText() const;
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] bool hasError() const { return !m_errorMessage.isEmpty(); }

    [[nodiscard]] bool isConnected() const;
    [[nodiscard]] QString email() const;
    [[nodiscard]] QString badgeTitle() const;
    [[nodiscard]] KilapoTone badgeTone() const;
    // A build without a Google client cannot sign in: "Connect" stays disabled.
    [[nodiscard]] bool canConnect() const;
    [[nodiscard]] QString connectUnavailableReason() const;
    [[nodiscard]] bool isConnecting() const { return m_isConnecting; }
    [[nodiscard]] QString connectionError() const { return m_connectionError; }
    [[nodiscard]] bool hasConnectionError() const { return !m_connectionError.isEmpty(); }
    [[nodiscard]] bool confirmsDisconnect() const { return m_confirmsDisconnect; }
    [[nodiscard]] QString uploadFailure() const;
    [[nodiscard]] bool hasUploadFailure() const { return !uploadFailure().isEmpty(); }

    [[nodiscard]] bool showsLinkFallback() const { return m_linkFallback.isValid(); }
    [[nodiscard]] QString linkText() const { return m_linkFallback.toString(QUrl::FullyEncoded); }
    [[nodiscard]] QImage linkQrImage() const;

    // Reads the queue, then the page of uploaded files; a failure sets the error line.
    QCoro::Task<> load();
    // Moves to `page`, kept within the pages the current total fills, and loads, also when
    // the page stays the same.
    QCoro::Task<> show(qint64 page);
    // Puts the session's failed files back in the queue, asks for their upload and reloads;
    // a failure sets the error line and queues nothing.
    QCoro::Task<> retry(UploadQueueEntry entry);
    // The sign-in in the browser; a cancelled one shows nothing.
    QCoro::Task<> signIn();
    // Hands the file's Drive link to the browser, or shows it as a QR code when none opens.
    QCoro::Task<> open(UploadedFile file);

    // The page came on screen, or Refresh.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void showPreviousPage();
    Q_INVOKABLE void showNextPage();
    // A queue row's "Retry".
    Q_INVOKABLE void retrySession(const QString &sessionId);
    // An uploaded file's "Open".
    Q_INVOKABLE void openFile(const QString &fileKey);
    Q_INVOKABLE void closeLinkFallback();
    // "Connect": ignored while a sign-in runs or when none can.
    Q_INVOKABLE void connectAccount();
    // "Cancel" beside the waiting "Connect": the browser cannot say it was closed, so staff
    // end the wait here. No error line.
    Q_INVOKABLE void cancelSignIn();
    // "Disconnect" in the card asks first; the dialog's buttons answer.
    Q_INVOKABLE void askToDisconnect();
    Q_INVOKABLE void dismissDisconnect();
    Q_INVOKABLE void confirmDisconnect();

Q_SIGNALS:
    void pagingChanged();
    void isLoadedChanged();
    void errorMessageChanged();
    void connectionChanged();
    void connectingChanged();
    void connectionErrorChanged();
    void confirmsDisconnectChanged();
    void uploadFailureChanged();
    void linkFallbackChanged();

private:
    QCoro::Task<DbResult<std::vector<UploadQueueEntry>>> readQueue();
    QCoro::Task<DbResult<UploadedFilesPage>> readUploaded(qint64 page);
    void startLoad();
    void setPage(qint64 page);
    void applyUploaded(UploadedFilesPage page);
    void setErrorMessage(const QString &message);
    void setLoaded();
    void setConnecting(bool connecting);
    void setConnectionError(const QString &message);
    void setConfirmsDisconnect(bool confirms);
    void setLinkFallback(const QUrl &url);

    SessionRepository *m_sessions;
    QPointer<DriveUploadService> m_uploads;
    QPointer<GoogleDriveAuthService> m_auth;
    QPointer<WebAuthenticationSession> m_webSession;
    ExternalLinkOpener *m_links;
    QueueCall m_queueCall;
    UploadedCall m_uploadedCall;

    UploadQueueListModel *m_queue;
    UploadedFileListModel *m_uploaded;
    qint64 m_uploadedTotal = 0;
    qint64 m_page = 0;
    bool m_isLoaded = false;
    QString m_errorMessage;
    // Counts loads started; a load applies what it read only while it is the newest.
    quint64 m_loadTicket = 0;

    bool m_isConnecting = false;
    // Counts sign-ins started; a cancelled one ends without a word.
    quint64 m_signInTicket = 0;
    QString m_connectionError;
    bool m_confirmsDisconnect = false;
    QUrl m_linkFallback;
};
