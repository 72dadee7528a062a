#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

class DriveUploadService;
class PhotoEmailService;
class SessionRepository;

// Tells a customer the new link when the upload queue replaced the Drive folder whose link
// they were given (another Google account connected, or the folder gone from Drive): the old
// link never gets the files that go up afterwards. It is the same photo e-mail the result
// screen sends, with the new folder's link, once per replacement, and only to a session with
// an e-mail address. A failure is dropped, as the result screen drops its own.
//
// Lives on the GUI thread; the services must outlive it (the container owns all of them).
class ReplacedLinkMailer : public QObject {
    Q_OBJECT

public:
    ReplacedLinkMailer(DriveUploadService &drive, const SessionRepository &sessions,
                       PhotoEmailService &email, QObject *parent = nullptr);

private:
    QCoro::Task<void> send(QString sessionId, QString folderId);

    const SessionRepository &m_sessions;
    PhotoEmailService &m_email;
};
