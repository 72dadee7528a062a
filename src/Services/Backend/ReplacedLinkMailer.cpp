#include "Services/Backend/ReplacedLinkMailer.h"

#include "Repositories/SessionRepository.h"
#include "Services/Backend/PhotoEmailService.h"
#include "Services/GoogleDrive/DriveFolderLink.h"
#include "Services/GoogleDrive/DriveUploadService.h"

#include <QPointer>

ReplacedLinkMailer::ReplacedLinkMailer(DriveUploadService &drive, const SessionRepository &sessions,
                                       PhotoEmailService &email, QObject *parent)
    : QObject(parent), m_sessions(sessions), m_email(email) {
    connect(
        &drive, &DriveUploadService::folderReplaced, this,
        [this](const QString &sessionId, const QString &folderId) { send(sessionId, folderId); });
}

QCoro::Task<void> ReplacedLinkMailer::send(QString sessionId, QString folderId) {
    QPointer<ReplacedLinkMailer> self(this);
    const auto row = co_await m_sessions.find(sessionId);
    if (!self || !row || !row->has_value())
        co_return;
    const SessionRecord session = **row;
    const std::optional<QUrl> link = driveFolderLink(folderId);
    if (session.email.trimmed().isEmpty() || !link)
        co_return;
    // The customer's details as the row holds them now, extra prints paid included.
    auto sending =
        m_email.send(session.email, session.name, session.sessionConfigLabel.value_or(QString()),
                     session.totalPaid(), *link);
    co_await std::move(sending);
}
