#pragma once

#include "Services/GoogleDrive/GoogleDriveClient.h"
#include "support/FakeHttpServer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <optional>

class QTcpSocket;

// Google Drive played by two real servers on 127.0.0.1 (ports the system chooses): a
// FakeHttpServer for the REST calls and the start of resumable uploads, and a plain TCP server for
// the upload sessions' PUTs, so a connection can be cut in the middle of a file's body (the
// Qt HTTP server only sees a request once its whole body has arrived).
//
// It keeps folders, files with their bytes, and permissions in memory, answers the requests
// the booth makes the way Drive does (a file's members as its "fields" ask, an item inside a
// trashed folder trashed too, a search finding the items that meet every clause of its text:
// name, mimeType, parents, trashed and appProperties), and records every request. A script can
// replace any answer: an error status, an HTML page, a cut connection, a slow answer. Requests on
// both servers share one log and one numbering.
//
// An upload session follows Drive's resumable protocol. It keeps every byte of a body that
// arrived, also from a PUT cut midway (by a script, or by the client going away), and those
// of a PUT that arrive after a status query; only its latest PUT taken adds to it. A PUT with
// "Content-Range: bytes */SIZE" and no body asks what it holds: 308 with "Range: bytes=0-N",
// 308 without Range when it holds nothing, 200 with the file once complete, 404 once it
// expired. A PUT with "Content-Range: bytes A-B/SIZE" carries the bytes from A on, taken only
// where the session's bytes end (else 400, with Drive's text); a PUT without Content-Range is
// the whole file from byte 0 (what the session held is dropped). Once it holds every byte the
// file is stored, once, and any later PUT is answered with that file.
class FakeDriveServer : public FakeHttpServer {
    Q_OBJECT

public:
    static constexpr const char *folderMimeType = "application/vnd.google-apps.folder";

    struct Permission {
        QString role;
        QString type;
        friend bool operator==(const Permission &, const Permission &) = default;
    };

    struct Item {
        QString id;
        QString name;
        QString mimeType;
        QStringList parents; // "root" is My Drive's root
        bool trashed = false;
        QByteArray content; // files only: the bytes uploaded
        QList<Permission> permissions;
        QString owner; // the account whose Drive holds it (see setAccessToken)
        // Private key-value pairs of the app that made it, given at its creation; searches
        // find items by them ("appProperties has { key='…' and value='…' }").
        QMap<QString, QString> appProperties;

        [[nodiscard]] bool isFolder() const;
    };

    struct Answer {
        enum class Mode {
            reply,   // this status, headers and body
            cut,     // the request is dropped and its answer cut off after its first bytes (for
                     // a PUT on the upload port: once `share` of its body has arrived, which its
                     // upload session keeps; the file is not stored)
            drive,   // Drive's own answer, after `delay`
            endless, // a 200 answer whose body is `body` again and again, never ending
            lost,    // Drive handles the request (a PUT's whole body is read, the file stored
                     // when it completes its session), then the connection closes unanswered
            late,    // a PUT on the upload port: its whole body is read, but only `share` of it
                     // reaches its session now; the rest is still on its way (held until
                     // arriveLate()), and the connection closes unanswered
        };

        Mode mode = Mode::reply;
        int status = 200;
        Headers headers;
        QByteArray body;
        std::chrono::milliseconds delay{0};
        // endless: the pause between two pieces; 0 sends as fast as they are read.
        std::chrono::milliseconds interval{0};
        // cut: the part of a PUT's body that arrives before the cut, from 0 to below 1.
        double share = 0.5;

        [[nodiscard]] static Answer json(int status, const QJsonObject &object);
        // Drive's error body: {"error": {"code": status, "message": message, "errors": [{"message":
        // message, "reason": reason}]}}, the reason only when one is given.
        [[nodiscard]] static Answer error(int status, const QString &message,
                                          const QString &reason = QString());
        [[nodiscard]] static Answer text(int status, QByteArray body,
                                         QByteArray contentType = "text/plain; charset=utf-8");
        [[nodiscard]] static Answer html(int status, QByteArray body);
        // Cut halfway through a PUT's body.
        [[nodiscard]] static Answer cut();
        // Cut once that share of a PUT's body has arrived (0: right after its head).
        [[nodiscard]] static Answer cutAt(double share);
        // Drive's own answer after `delay`; a PUT's file is stored as soon as its body is in.
        [[nodiscard]] static Answer slow(std::chrono::milliseconds delay);
        // Drive handles the request, but its answer never leaves.
        [[nodiscard]] static Answer lost();
        // The booth's bytes of a cut try still on their way: `share` of the body in at once.
        [[nodiscard]] static Answer late(double share);
        [[nodiscard]] static Answer endless(QByteArray piece,
                                            std::chrono::milliseconds interval = {});

        [[nodiscard]] Answer withHeader(QByteArray name, QByteArray value) const;
    };

    // Called for each request before Drive handles it; an answer replaces Drive's. On the
    // upload port it is called once the request's headers are in, before its body.
    using Script = std::function<std::optional<Answer>(const Request &)>;

    explicit FakeDriveServer(QObject *parent = nullptr);
    ~FakeDriveServer() override;

    // The REST and upload bases to give GoogleDriveClient.
    [[nodiscard]] GoogleDriveClient::Endpoints endpoints() const;
    [[nodiscard]] quint16 uploadPort() const { return m_uploadServer.serverPort(); }
    // Whether the request came on the upload sessions' port.
    [[nodiscard]] bool isUploadRequest(const Request &request) const {
        return request.localPort == uploadPort();
    }

    // Requests on the REST port must carry "Bearer <token>", else 401. Empty: any token.
    // The token belongs to `account`: what it creates is that account's, and it sees nothing
    // of another account's (Drive then answers 404, as it does for files an app with per-file
    // access did not create in the signed-in account).
    void setAccessToken(const QString &token, const QString &account = QString()) {
        m_token = token;
        m_account = account;
    }
    // Another token Drive takes besides that one, of `account`: a sign-in still valid after
    // the booth connected another account (Google does not end it).
    void addAccessToken(const QString &token, const QString &account) {
        m_otherTokens.insert(token, account);
    }
    void setScript(Script script) { m_script = std::move(script); }
    // Every upload connection's bytes (the PUTs' bodies) share one uplink of that many bytes a
    // second: each connection is read a piece at a time in turn, so they share it evenly, and
    // what is not yet read stays with the sender. 0 reads them as fast as they come. Set it
    // before the first upload connection.
    void setUplink(qint64 bytesPerSecond);
    // Bytes read from upload connections so far (requests' heads too), whether or not they
    // made a file.
    [[nodiscard]] qint64 uplinkBytes() const { return m_uplinkBytes; }

    // An upload session as Drive holds it.
    struct UploadSession {
        QString id; // the upload_id of its address
        QString name;
        qint64 length = 0;   // the file's size, as the session's start declared it
        qint64 held = 0;     // bytes from byte 0 it holds
        qint64 received = 0; // body bytes it took over all its PUTs: a byte sent twice counts twice
        QString fileId;      // the file it made once complete; empty before
        bool expired = false;
        qint64 late = 0; // bytes of a PUT answered `late` still on their way
    };
    // Query items Drive adds to the address of every session started from now on, sent as they
    // are given (percent-encoded), e.g. "&note=a%20b".
    void setSessionAddressSuffix(QByteArray suffix) { m_sessionAddressSuffix = std::move(suffix); }
    // Every upload session started, in the order they were started.
    [[nodiscard]] QList<UploadSession> uploadSessions() const;
    // Every session started so far answers 404 from now on, as Drive's do after a week.
    void expireUploadSessions();
    // The next `count` bytes (all: -1) still on their way to the session arrive. They count only
    // while no later PUT was taken into it; the file is stored once they complete it.
    void arriveLate(const QString &session, qint64 count = -1);
    // What is still on its way to the session never arrives.
    void dropLate(const QString &session);
    // Every n-th request (over both servers) is cut; 0 stops it.
    void cutEvery(int n) { m_cutEvery = n; }
    // Searches answer this many empty pages, each with a `nextPageToken`, before the matches
    // (Drive may do so before the end of a list). The token is only sent when the request's
    // "fields" asks for it, as Drive does.
    void setEmptyFirstPages(int pages) { m_emptyFirstPages = pages; }

    // A folder as Drive would hold it; answers its id.
    QString addFolder(const QString &name, const QString &parent = QStringLiteral("root"),
                      bool trashed = false);
    // Moves the item to the trash (or back), as staff removing it on Drive's web page: what
    // it holds is then in the trash too.
    void setTrashed(const QString &id, bool trashed);
    // Whether Drive reports the item trashed: itself, or through a trashed parent.
    [[nodiscard]] bool isTrashed(const QString &id) const;
    // Deletes the item for good, a folder with everything in it, as staff deleting it in Drive.
    void deleteItem(const QString &id);

    [[nodiscard]] std::optional<Item> item(const QString &id) const;
    [[nodiscard]] QList<Item> items() const;
    [[nodiscard]] QList<Item> childrenOf(const QString &parentId) const;
    // The names of those children, sorted.
    [[nodiscard]] QStringList childNames(const QString &parentId) const;
    [[nodiscard]] QList<Item> itemsNamed(const QString &name) const;

    using FakeHttpServer::requests;
    // The requests with that method whose path starts with the prefix.
    [[nodiscard]] QList<Request> requests(const QByteArray &method,
                                          const QString &pathPrefix) const;

protected:
    std::optional<Response> answer(Request &request, QTcpSocket *socket) override;

private:
    struct Session {
        QString name;
        QStringList parents;
        QString mimeType;
        qint64 length = 0;
        QString owner;
        QString fields; // those of the final answer
        QByteArray bytes;
        qint64 received = 0;
        QString fileId;
        bool expired = false;
        // The connection whose body it takes: the one of its latest PUT taken.
        QTcpSocket *writer = nullptr;
        int puts = 0; // PUTs taken into it
        QByteArray late;
        int latePut = 0; // the PUT the late bytes belong to
    };
    struct Connection {
        QByteArray buffer;
        bool haveHead = false;
        Request request;
        qint64 length = 0;
        std::optional<Answer> scripted;
        QByteArray body;    // what arrived of the current request's body
        qint64 cutAt = -1;  // body bytes after which the script cuts; -1: no cut
        qint64 lateAt = -1; // body bytes after which the rest is on its way; -1: none
        QString session;    // the upload session the body goes to; empty: none
        // Drive's answer when it does not hang on the body (a query, a refusal).
        std::optional<Answer> verdict;
    };

    void acceptUploadConnections();
    void readUpload(QTcpSocket *socket, const QByteArray &bytes);
    void paceUplink();
    // Parses the request line and headers; false when they are not HTTP.
    static bool parseHead(const QByteArray &head, Request &request, qint64 &length);
    // Sets the connection up for a request whose head just came in.
    void beginRequest(Connection &connection, QTcpSocket *socket);
    // The answer to a request whose body has come in whole.
    Answer answerWholeBody(const Connection &connection, const Request &request,
                           QTcpSocket *socket);
    // A client that went away midway through a body: what arrived is logged as cut.
    void abandon(QTcpSocket *socket);

    std::optional<Answer> scriptedAnswer(const Request &request) const;
    [[nodiscard]] static Response toResponse(const Answer &answer);

    // Drive's own answers.
    Answer driveAnswer(const Request &request);
    Answer search(const Request &request) const;
    Answer fileInfo(const QString &id, const QString &fields) const;
    // The item's members that "fields" asks for; Drive's few default ones without it.
    [[nodiscard]] QJsonObject resource(const Item &item, const QString &fields) const;
    Answer create(const Request &request);
    Answer share(const QString &id, const Request &request);
    Answer startUpload(const Request &request);
    // A PUT to an upload session, its head in: Drive's answer when the body cannot change it,
    // else none, and the body is the session's from then on.
    std::optional<Answer> openPut(const Request &request, QTcpSocket *socket);
    void keepBytes(const QString &session, QTcpSocket *socket, const QByteArray &bytes, bool late);
    // Stores the session's file once it holds every byte.
    void completeIfWhole(Session &session);
    // The session's answer once a PUT's body is in: 200 with the file once complete (stored
    // now if the body completed it), else 308 with what it holds.
    Answer finishPut(const QString &session, QTcpSocket *socket);
    [[nodiscard]] Answer sessionState(const Session &session) const;
    QString newId(const QString &prefix);
    // Whether the current token's account sees the item.
    [[nodiscard]] bool sees(const QString &id) const;

    QTcpServer m_uploadServer;
    QString m_token;
    QString m_account;
    QHash<QString, QString> m_otherTokens; // token -> account
    Script m_script;
    int m_cutEvery = 0;
    int m_emptyFirstPages = 0;
    QByteArray m_sessionAddressSuffix;
    int m_ids = 0;
    QList<QString> m_order; // item ids in creation order
    QMap<QString, Item> m_items;
    QHash<QString, Session> m_sessions;
    QStringList m_sessionOrder;
    QHash<QTcpSocket *, Connection> m_connections;
    // Upload connections, the one read longest ago first.
    QList<QTcpSocket *> m_uplinkLine;
    qint64 m_uplinkRate = 0;
    qint64 m_uplinkBytes = 0;
    double m_uplinkTokens = 0;
    qint64 m_uplinkTick = 0;
    QElapsedTimer m_uplinkClock;
    QTimer m_uplinkTimer;
};
