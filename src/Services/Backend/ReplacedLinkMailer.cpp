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
        &drive, &DriveUploadService::newLinkOwed, this,
        [this](const QString &sessionId, const QString &folderId) { send(sessionId, folderId); });
}

QCoro::Task<void> ReplacedLinkMailer::send(QString sessionId, QString folderId) {
    // The sweep may say it again while the e-mail is on its way; the row then still owes it.
    if (m_sending.contains(sessionId))
        co_return;
    m_sending.insert(sessionId);
    QPointer<ReplacedLinkMailer> self(this);
    co_await sendOwed(sessionId, folderId);
    if (self)
        m_sending.remove(sessionId);
}

QCoro::Task<void> ReplacedLinkMailer::sendOwed(QString sessionId, QString folderId) {
    QPointer<ReplacedLinkMailer> self(this);
    // Read afresh: an e-mail that went out since, or a folder replaced once more, settles it.
    const auto placed = co_await m_sessions.driveFolder(sessionId);
    if (!self || !placed || !placed->has_value())
        co_return;
    const SessionDriveFolder folder = **placed;
    if (!folder.linkOwed || folder.sharePending || folder.folderId != folderId)
        co_return;
    const auto row = co_await m_sessions.find(sessionId);
    if (!self || !row || !row->has_value())
        co_return;
    const SessionRecord session = **row;
    const std::optional<QUrl> link = driveFolderLink(folderId);
    // Nowhere to send it: nothing is owed any more.
    if (session.email.trimmed().isEmpty() || !link) {
        co_await m_sessions.markDriveLinkSent(sessionId, folderId);
        co_return;
    }
    // The customer's details as the row holds them now, extra prints paid included.
    auto sending =
        m_email.send(session.email, session.name, session.sessionConfigLabel.value_or(QString()),
                     session.totalPaid(), *link);
    const auto sent = co_await std::move(sending);
    if (!self || !sent)
        co_return;
    // A failed write leaves it owed: the customer may then get the e-mail twice, never none.
    co_await m_sessions.markDriveLinkSent(sessionId, folderId);
}
