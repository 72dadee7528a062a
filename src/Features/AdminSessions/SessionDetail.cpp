/*
 * Holds the state of one opened session's sheet: texts derived once from the row it was opened
 * with, the files the owner reads, and flags for loaded, read failure, retry and the link popup.
 * The sheet's actions (load, primary, openDriveFolder) go to the owning view model only while it
 * still exists, since m_owner is a QPointer. The owner reports back through showFiles,
 * showReadFailure, setRetrying and setLinkFallback, each of which emits a change signal so QML
 * re-reads the derived texts.
 */
#include "Features/AdminSessions/SessionDetail.h"

#include "Features/AdminSessions/AdminSessionsViewModel.h"
#include "Features/AdminSessions/SessionTexts.h"
#include "Shared/QRCode.h"

#include <QVariantMap>

#include <algorithm>

// The folder address is worked out once; when driveFolderUrl gives nothing the URL stays an empty
// QUrl, which is invalid, so hasDriveFolder is false and the link and QR code stay hidden.
SessionDetail::SessionDetail(SessionListItem item, AdminSessionsViewModel *owner, QObject *parent)
    : QObject(parent), m_item(std::move(item)),
      m_driveFolderUrl(SessionTexts::driveFolderUrl(m_item.record.driveFolderId).value_or(QUrl())),
      m_owner(owner), m_files(new SessionFileListModel(this)) {}

QVariantList SessionDetail::infoLineList() const {
    QVariantList lines;
    for (const SessionTexts::InfoLine &line : SessionTexts::infoLines(m_item.record))
        lines.append(QVariantMap{{QStringLiteral("label"), line.label},
                                 {QStringLiteral("value"), line.value}});
    return lines;
}

QString SessionDetail::headerLabel() const {
    return SessionTexts::uploadStateLabel(m_item.uploadState);
}

KilapoTone SessionDetail::headerTone() const {
    return SessionTexts::uploadStateTone(m_item.uploadState);
}

// Counts only the rows read so far, so before showFiles it is 0 and primary treats the sheet as
// having nothing to retry.
qint64 SessionDetail::failedCount() const {
    return std::count_if(files().begin(), files().end(), [](const SessionFileRecord &file) {
        return file.uploadStatus == SessionFileRecord::UploadStatus::failed;
    });
}

// Example: no files and no read finished gives "Loading…"; no files after a successful read gives
// the no-files text; any file shown or a failed read gives empty, so the list or the error line
// speaks instead.
QString SessionDetail::filesLine() const {
    if (!files().empty() || m_readFailed)
        return {};
    return m_isLoaded ? QStringLiteral("No files saved for this session.")
                      : QStringLiteral("Loading\u2026");
}

QString SessionDetail::errorMessage() const {
    return m_readFailed ? QStringLiteral("Couldn't read this session's files. Try again.")
                        : QString();
}

QString SessionDetail::primaryTitle() const {
    return SessionTexts::primaryTitle(failedCount());
}

void SessionDetail::load() {
    if (m_owner)
        m_owner->loadDetail(this);
}

// While a retry runs, or once the owner is gone, the button does nothing; with zero failed files
// it acts as Done and closes the sheet.
void SessionDetail::primary() {
    if (!m_owner || m_isRetrying)
        return;
    if (failedCount() < 1) {
        m_owner->closeDetails();
        return;
    }
    m_owner->retryDetail(this);
}

void SessionDetail::openDriveFolder() {
    if (m_owner && hasDriveFolder())
        m_owner->openDriveFolder(this);
}

QImage SessionDetail::linkQrImage() const {
    if (!hasDriveFolder())
        return {};
    // A failed encoding gives a null image, the same as having no folder.
    return makeQRCode(linkText(), QStringLiteral("M")).value_or(QImage());
}

void SessionDetail::setLinkFallback(bool shows) {
    if (shows == m_showsLinkFallback)
        return;
    m_showsLinkFallback = shows;
    Q_EMIT linkFallbackChanged();
}

void SessionDetail::setLoaded() {
    m_isLoaded = true;
}

void SessionDetail::showFiles(std::vector<SessionFileRecord> files) {
    // Replaces the earlier rows and clears an earlier failure, so a successful reread hides the
    // error line.
    m_files->replaceAll(std::move(files));
    m_readFailed = false;
    setLoaded();
    Q_EMIT stateChanged();
}

void SessionDetail::showReadFailure() {
    // The rows already shown stay in place; only the flag and the loaded mark change.
    m_readFailed = true;
    setLoaded();
    Q_EMIT stateChanged();
}

void SessionDetail::setRetrying(bool retrying) {
    if (retrying == m_isRetrying)
        return;
    m_isRetrying = retrying;
    Q_EMIT stateChanged();
}
