#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

class DriveUploadService;
class PhotoEmailService;
class SessionRepository;

// Tells a customer the new link when the upload queue replaced the Drive folder whose link
// they were given (another Google account connected, or the folder gone from Drive or in its
// trash): the old link never gets the files that go up afterwards. It is the same photo e-mail
// the result screen sends, with the new folder's link, and only to a session with an e-mail
// address. The session's row keeps that the link is owed until the e-mail has gone out once:
// a send that fails, or one a stop cut off, is made again when the upload queue next says the
// link is owed (at its next sweep at the latest). Only the backend refusing the e-mail itself
// (400 or 422: asked again, it would refuse again) ends the debt unsent, with a warning naming
// the session and the status. Any other answer leaves it owed, and so do no answer and no
// backend credentials: 401 and 403 are the booth's own key refused (rotated, revoked) and 404 a
// route or proxy fault, which staff mend; the customer then still gets the new link.
//
// Lives on the GUI thread; the services must outlive it (the container owns all of them).
class ReplacedLinkMailer : public QObject {
    Q_OBJECT

public:
    ReplacedLinkMailer(DriveUploadService &drive, const SessionRepository &sessions,
                       PhotoEmailService &email, QObject *parent = nullptr);

private:
    QCoro::Task<void> send(QString sessionId, QString folderId);
    QCoro::Task<void> sendOwed(QString sessionId, QString folderId);

    const SessionRepository &m_sessions;
    PhotoEmailService &m_email;
    // Sessions whose e-mail is on its way: a second word of the same debt waits for its end.
    QSet<QString> m_sending;
};
