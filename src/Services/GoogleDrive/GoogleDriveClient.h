#pragma once

#include "Services/GoogleDrive/DriveError.h"

#include "Shared/TaskGate.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <tl/expected.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class OnceBody;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The five Google Drive v3 requests the booth makes: find a folder by its name, check that a
// folder still exists, create a folder, share it with anyone who has the link, and upload a
// file with Drive's resumable protocol, whose session a later try can ask what Drive holds and
// go on with. Callers pass a valid access token to each; every failure is a DriveError.
// Nothing is retried here, and a request that creates something (a folder) goes on the wire
// once: a connection closed before its answer fails it, and the caller looks before it asks
// again. An answer longer than the HTTP policy's cap (the upload's final one
// too) is cut off there and is `invalidResponse`.
//
// Holds two HTTP sessions of its own under the booth's HTTP policy (HttpPolicy): they keep
// nothing and follow redirects only to the same scheme, host and port, so a token never goes
// elsewhere. Uploads have one of their own, over HTTP/1.1 on connections of their own: folder,
// share and token requests never wait behind a file's bytes in one HTTP/2 connection, and a
// body's bytes still in the booth's buffers after Qt's last one are waited for by the answer's
// bound, not cut by a stall clock. Lives on the GUI thread; several requests may run at once.
class GoogleDriveClient {
public:
    // Drive's REST and upload bases ("…/drive/v3", "…/upload/drive/v3"); tests point them at
    // a local server.
    struct Endpoints {
        QUrl drive;
        QUrl upload;

        // The build's configured endpoints.
        [[nodiscard]] static Endpoints configured();
        friend bool operator==(const Endpoints &, const Endpoints &) = default;
    };

    struct Timeouts {
        // The session's: a request with no data moving for this long fails. While a file's
        // body goes up, this is all that ends it: however slow a shared uplink makes it, a
        // body still moving is never cut.
        std::chrono::milliseconds session{30'000};
        // Each API request's bound on its whole run; for an upload, on the wait once Qt has
        // taken the file's last byte: for the bytes still in the booth's buffers and Drive's
        // answer, so an answer that trickles is cut, and a cut there costs one status query.
        std::chrono::milliseconds request{60'000};
    };

    // Requests handed to Qt at once, in each session. Qt opens at most six connections to a
    // host (HTTP/1.1) and queues the rest with their time-outs already running, so a request
    // could fail without a byte sent; the client keeps the others waiting itself, where no
    // clock runs.
    static constexpr int maxConnections = 6;

    template <typename T> using Result = tl::expected<T, DriveError>;

    // A folder Drive made. Drive makes folders inside a folder in its trash too: such a one is
    // in the trash from the start.
    struct Folder {
        QString id;
        bool trashed = false;
        friend bool operator==(const Folder &, const Folder &) = default;
    };

    // A file uploaded: its web link (none when Drive's final answer has none), and whether it
    // landed in the trash (its folder is there, itself or through a parent).
    struct Uploaded {
        std::optional<QString> webViewLink;
        bool trashed = false;
        friend bool operator==(const Uploaded &, const Uploaded &) = default;
    };

    // What Drive holds of an upload session.
    struct Held {
        enum class State {
            partial,  // `bytes` from the start of the file, maybe none
            complete, // the file is in Drive: `uploaded`
            expired,  // Drive knows the session no more: a new one has to start from 0
            // Every byte of the file, the session still waiting: Drive may be making the file
            // (it then answers with it soon), or the session cannot finish it.
            whole,
            // Drive's Range cannot be this file's (past its end, not from its start): the
            // session can never complete the file.
            unusable,
        };
        State state = State::partial;
        qint64 bytes = 0;
        Uploaded uploaded;
        friend bool operator==(const Held &, const Held &) = default;
    };

    // Most pages one root-folder search reads.
    static constexpr int maxSearchPages = 100;
    // The key of the app property a session's folder carries from its creation: the session's
    // id. Names repeat (one customer name, one minute); the id is the session's alone.
    static constexpr const char *sessionPropertyKey = "kilapoSession";

    // The build's endpoints and the default time-outs.
    GoogleDriveClient();
    GoogleDriveClient(Endpoints endpoints, Timeouts timeouts);
    ~GoogleDriveClient();
    GoogleDriveClient(const GoogleDriveClient &) = delete;
    GoogleDriveClient &operator=(const GoogleDriveClient &) = delete;

    [[nodiscard]] const Endpoints &endpoints() const { return m_endpoints; }

    // The search text for a folder of exactly that name directly in the parent ("root": My
    // Drive's root), not trashed.
    [[nodiscard]] static QString folderQuery(const QString &name, const QString &parent);
    [[nodiscard]] static QString rootFolderQuery(const QString &name);
    // The search text for a folder made for that session directly in the parent, not trashed.
    [[nodiscard]] static QString sessionFolderQuery(const QString &sessionId,
                                                    const QString &parent);

    // The id of the first matching folder, or none once the list has ended: by its name, or
    // by the session it was made for.
    QCoro::Task<Result<std::optional<QString>>> findFolder(QString name, QString parent,
                                                           QString token);
    QCoro::Task<Result<std::optional<QString>>> findRootFolder(QString name, QString token);
    QCoro::Task<Result<std::optional<QString>>> findSessionFolder(QString sessionId, QString parent,
                                                                  QString token);
    // Whether the item exists and is not in the trash; a 404 is false.
    QCoro::Task<Result<bool>> isLive(QString id, QString token);
    // The new folder; without a parent it lands in My Drive's root. Sent once: with no answer,
    // Drive may have made it all the same. Made for a session, it carries the session's id,
    // by which findSessionFolder() finds it.
    QCoro::Task<Result<Folder>> createFolder(QString name, std::optional<QString> parent,
                                             QString token,
                                             std::optional<QString> sessionId = std::nullopt);
    // Anyone with the link may read the item.
    QCoro::Task<Result<void>> shareWithAnyone(QString id, QString token);
    // Uploads the local file into the parent folder under `name`: a new upload session, then
    // the whole file. The bytes are streamed from the file.
    QCoro::Task<Result<Uploaded>> upload(QString filePath, QString name, QString mimeType,
                                         QString parent, QString token);
    // Opens a resumable upload of `size` bytes into the parent folder under `name`; answers
    // the session's address, which is its own credential: keep it, never log it.
    QCoro::Task<Result<QUrl>> startUpload(QString name, QString mimeType, QString parent,
                                          qint64 size, QString token);
    // Asks Drive what it holds of the session of a file of `size` bytes. The session's address
    // is its credential; `token`, when given, goes along as well, for a session that refused
    // the address alone, and only to Drive's upload host (else nothing is sent:
    // `invalidResponse`). A 200 or 201 is the whole file only with the file's id.
    QCoro::Task<Result<Held>> uploadStatus(QUrl session, qint64 size,
                                           std::optional<QString> token = std::nullopt);
    // Sends the local file from byte `offset` to its end into the session, `token` as above.
    // Drive's answer that it still lacks bytes, or holds them all without the file yet, is
    // `offline`: the next try asks what it holds. A refusal is `rejected`.
    QCoro::Task<Result<Uploaded>> sendFile(QUrl session, QString filePath, QString mimeType,
                                           qint64 offset,
                                           std::optional<QString> token = std::nullopt);
    // Whether Drive refused a request on an upload session for good: any 4xx but 408, 429 and
    // a rate limit (404 and 410: it knows the session no more), or a redirect elsewhere.
    [[nodiscard]] static bool isSessionRefused(const DriveError &error);
    // Whether the address may be an upload session's: absolute, of the upload endpoint's own
    // scheme (never a file: URL, nor plain http for an https endpoint).
    [[nodiscard]] bool isSessionAddress(const QUrl &session) const;
    // Whether the booth's token may go to the address: a session address on Drive's upload host.
    [[nodiscard]] bool takesToken(const QUrl &session) const;

private:
    using Query = std::vector<std::pair<QString, QString>>;

    struct Answer {
        QByteArray body;
        QByteArray location;
    };
    // Any whole HTTP answer, whatever its status.
    struct Response {
        int status = 0;
        QByteArray body;
        QByteArray location;
        QByteArray range;
        QByteArray retryAfter;
    };

    [[nodiscard]] QUrl filesUrl(const QStringList &segments, const Query &query) const;
    [[nodiscard]] QUrl uploadUrl() const;
    [[nodiscard]] QNetworkRequest apiRequest(const QUrl &url, const QString &token) const;

    QNetworkReply *startGet(const QUrl &url, const QString &token);
    QNetworkReply *startPost(const QUrl &url, const QString &token, const QJsonObject &body);
    // The same, never put on the wire twice.
    QNetworkReply *startPostOnce(const QUrl &url, const QString &token, const QJsonObject &body);
    QNetworkReply *startUploadSession(const QString &token, const QString &name,
                                      const QString &parent, const QString &mimeType, qint64 size);
    [[nodiscard]] QNetworkRequest uploadRequest(const QUrl &url) const;
    QNetworkReply *startPut(const QUrl &url, const QString &mimeType, OnceBody *body, qint64 offset,
                            qint64 size, const std::optional<QString> &token);
    QNetworkReply *startStatusQuery(const QUrl &url, qint64 size,
                                    const std::optional<QString> &token);
    // The first folder the search text finds, reading on past empty pages.
    QCoro::Task<Result<std::optional<QString>>> firstFolder(QString q, QString token);

    // Waits for the reply and turns it into the answer of a 2xx response, or a DriveError.
    // Without `boundWholeRun` the caller has bounded the reply's run itself.
    QCoro::Task<Result<Answer>> exchange(QNetworkReply *reply, bool boundWholeRun);
    // Waits for the reply, bounded by its caller, and takes any whole HTTP answer.
    QCoro::Task<Result<Response>> receive(QNetworkReply *reply);

    Endpoints m_endpoints;
    Timeouts m_timeouts;
    std::unique_ptr<QNetworkAccessManager> m_network;
    // Uploads' own: HTTP/1.1 connections of their own, and no transfer timeout of Qt's, whose
    // clock would also run over the wait after a body's last byte.
    std::unique_ptr<QNetworkAccessManager> m_uploads;
    // A slot for each request in Qt's hands, in each session.
    TaskGate m_connections{maxConnections};
    TaskGate m_uploadConnections{maxConnections};
};
