#pragma once

#include "DesignSystem/Components/PixelAlertLook.h"
#include "Features/AdminSessions/SessionFileListModel.h"
#include "Repositories/SessionListItem.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

class AdminSessionsViewModel;

// The detail sheet of one session while it is open: the row it was opened from (never
// refreshed), the session's files as last read and the sheet's own state. Its load and retry
// run in the page's model, so a retry outlives the sheet.
class SessionDetail : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sessions page's model opens it")

    Q_PROPERTY(QString sessionId READ sessionId CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    // The info card's lines, each {label, value}; the Drive folder is the link below them.
    Q_PROPERTY(QVariantList infoLines READ infoLineList CONSTANT)
    Q_PROPERTY(bool hasDriveFolder READ hasDriveFolder CONSTANT)
    Q_PROPERTY(QUrl driveFolderUrl READ driveFolderUrl CONSTANT)
    // The header badge: the state of the row that opened the sheet.
    Q_PROPERTY(QString headerLabel READ headerLabel CONSTANT)
    Q_PROPERTY(KilapoTones::Tone headerTone READ headerTone CONSTANT)
    Q_PROPERTY(SessionFileListModel *files READ fileList CONSTANT)
    // "Loading…" or "No files saved for this session." while there are no files to show and
    // the read did not fail; empty otherwise.
    Q_PROPERTY(QString filesLine READ filesLine NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool hasErrorMessage READ hasErrorMessage NOTIFY stateChanged)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY stateChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY stateChanged)
    Q_PROPERTY(bool isRetrying READ isRetrying NOTIFY stateChanged)
    // The Drive link could not go to a browser: a popup shows its QR code and address.
    Q_PROPERTY(bool showsLinkFallback READ showsLinkFallback NOTIFY linkFallbackChanged)
    Q_PROPERTY(QString linkText READ linkText CONSTANT)
    // The address as a QR code for a phone to scan; null without a Drive folder.
    Q_PROPERTY(QImage linkQrImage READ linkQrImage CONSTANT)

public:
    SessionDetail(SessionListItem item, AdminSessionsViewModel *owner, QObject *parent = nullptr);

    [[nodiscard]] const SessionListItem &item() const { return m_item; }
    [[nodiscard]] QString sessionId() const { return m_item.record.id; }
    [[nodiscard]] QString title() const { return m_item.record.name; }
    [[nodiscard]] QString subtitle() const { return m_item.record.email; }
    [[nodiscard]] QVariantList infoLineList() const;
    [[nodiscard]] bool hasDriveFolder() const { return m_driveFolderUrl.isValid(); }
    [[nodiscard]] QUrl driveFolderUrl() const { return m_driveFolderUrl; }
    [[nodiscard]] QString headerLabel() const;
    [[nodiscard]] KilapoTone headerTone() const;
    [[nodiscard]] SessionFileListModel *fileList() const { return m_files; }
    [[nodiscard]] const std::vector<SessionFileRecord> &files() const { return m_files->rows(); }
    // Failed files among those read, not the row's count: 0 until they are read.
    [[nodiscard]] qint64 failedCount() const;
    [[nodiscard]] QString filesLine() const;
    [[nodiscard]] QString errorMessage() const;
    [[nodiscard]] bool hasErrorMessage() const { return m_readFailed; }
    [[nodiscard]] QString primaryTitle() const;
    [[nodiscard]] bool isLoaded() const { return m_isLoaded; }
    [[nodiscard]] bool isRetrying() const { return m_isRetrying; }
    [[nodiscard]] bool showsLinkFallback() const { return m_showsLinkFallback; }
    [[nodiscard]] QString linkText() const { return m_driveFolderUrl.toString(QUrl::FullyEncoded); }
    [[nodiscard]] QImage linkQrImage() const;

    // The sheet came on screen: reads the session's files.
    Q_INVOKABLE void load();
    // "Done" closes the sheet; "Retry n failed" queues the failed files again.
    Q_INVOKABLE void primary();
    // "Open in Drive": the folder's page in the browser, or the popup when there is none.
    Q_INVOKABLE void openDriveFolder();
    Q_INVOKABLE void closeLinkFallback() { setLinkFallback(false); }

    // The outcome of a read: the files, or a failure that keeps the files shown.
    void showFiles(std::vector<SessionFileRecord> files);
    void showReadFailure();
    void setRetrying(bool retrying);
    void setLinkFallback(bool shows);

Q_SIGNALS:
    void stateChanged();
    void linkFallbackChanged();

private:
    void setLoaded();

    const SessionListItem m_item;
    const QUrl m_driveFolderUrl;
    QPointer<AdminSessionsViewModel> m_owner;
    SessionFileListModel *m_files;
    bool m_isLoaded = false;
    bool m_readFailed = false;
    bool m_isRetrying = false;
    bool m_showsLinkFallback = false;
};
