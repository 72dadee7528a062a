#include "Services/Backend/ReplacedLinkMailer.h"

#include "Repositories/SessionRepository.h"
#include "Services/Backend/PhotoEmailService.h"
#include "Services/GoogleDrive/DriveFolderLink.h"
#include "Services/GoogleDrive/DriveUploadService.h"

#include <QPointer>
#include <QtGlobal>

namespace {

// The backend refused the e-mail itself (400, 422): the same e-mail would be refused again.
// Everything else may go better later: a refused key (401, 403) or a missing route (404) once
// staff mend it, a time-out, too many requests or a server error on its own, no answer, no
// credentials. Nothing is logged for those: the sweep would repeat it at every pass.
bool refusedForGood(const PaymentError &error) {
    if (error.kind != PaymentError::Kind::api || !error.apiError)
        return false;
    const KilapoAPIError &api = *error.apiError;
    return api.kind == KilapoAPIError::Kind::rejected &&
           (api.statusCode == 400 || api.statusCode == 422);
}

// Neither the address nor the link, nor the server's text, which may repeat them.
void warnRefused(const QString &sessionId, int status) {
    qWarning("The backend refused the new Drive link's e-mail of session %s (HTTP %d); it is "
             "not asked for again.",
             qPrintable(sessionId), status);
}

} // namespace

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
    if (!self)
        co_return;
    if (!sent) {
        // Owed still: the next sweep asks again. A refusal for good would be repeated at every
        // sweep for ever: it settles the debt instead.
        if (!refusedForGood(sent.error()))
            co_return;
        warnRefused(sessionId, sent.error().apiError->statusCode);
    }
    // A failed write leaves it owed: the customer may then get the e-mail twice, never none.
    co_await m_sessions.markDriveLinkSent(sessionId, folderId);
}
