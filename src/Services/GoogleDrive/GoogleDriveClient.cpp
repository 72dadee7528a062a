/*
 * Wraps Google Drive's REST and resumable-upload endpoints in coroutines that each return a value
 * or a DriveError. Every public call first awaits a slot from one of two gates: one for the API
 * manager and one for the upload manager. A start helper then builds the URL, the Authorization
 * header and the body, and receive() turns the finished reply into a Response or a DriveError;
 * exchange() narrows that to 2xx answers. Folder lookups page through searches until they find an
 * id. Uploads open a session whose Location becomes its address, and heldFrom() reads the
 * session's 308, 200/201, 404 and 410 answers into a Held state.
 */
#include "Services/GoogleDrive/GoogleDriveClient.h"

#include "Services/Http/HttpPolicy.h"
#include "Services/Http/OnceBody.h"

#include "BuildConfig.h"
#include "Services/Http/JsonDecoding.h"

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

// Texts, lists and JSON objects are built in the plain functions here rather than inside the
// coroutines: GCC 12 miscompiles some literals and braced lists in coroutine bodies.
namespace {

// Drive's folder type: it filters every folder search text and is set on every folder this client
// creates.
const QString folderMimeType = QStringLiteral("application/vnd.google-apps.folder");
// Content type of every JSON body sent, both the API's folder and permission bodies and the upload
// session's metadata.
const QByteArray jsonContentType = QByteArrayLiteral("application/json; charset=UTF-8");

// Deleter for the unique_ptr in receive(): deleteLater() defers the reply's deletion to the event
// loop rather than deleting it at once.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Text inside a search's single quotes: a quote or a backslash escaped with a backslash.
QString quotedText(QString text) {
    // Backslashes are doubled first: the backslash added before each quote must not be doubled
    // again. For example, a'b\c becomes a\'b\\c.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return text;
}

// Removes every trailing slash, so a base of "…/drive/v3/" and one of "…/drive/v3" both lead to
// exactly one slash before "files".
QString withoutTrailingSlashes(QString path) {
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Every character but the unreserved ones is percent-encoded, in names and values alike.
QString encodedQuery(const std::vector<std::pair<QString, QString>> &items) {
    // Pairs are joined with '&' in the order given. For example, the pair q and "name = 'a'"
    // becomes q=name%20%3D%20%27a%27. The result is pure ASCII, so Latin-1 reads it back
    // unchanged.
    QByteArray query;
    for (const auto &[name, value] : items) {
        if (!query.isEmpty())
            query += '&';
        query += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return QString::fromLatin1(query);
}

// The message of Drive's error body ({"error": {"message": "…"}}), when it has one.
std::optional<QString> errorBodyMessage(const QByteArray &body) {
    // A body that is not JSON, or whose error or message has another shape, gives no message
    // rather than a failure, so a rejection always keeps its status.
    const auto json = JsonDecoding::object(body);
    if (!json)
        return std::nullopt;
    const QJsonValue error = json->value(QLatin1String("error"));
    if (!error.isObject())
        return std::nullopt;
    const auto message = JsonDecoding::optionalString(error.toObject(), QStringLiteral("message"));
    if (!message)
        return std::nullopt;
    return *message;
}

// Whether one of the reasons in Drive's error body ({"error": {"errors": [{"reason": "…"}]}})
// is a rate limit, which Drive answers with 403 as well as with 429.
bool namesRateLimit(const QByteArray &body) {
    const auto json = JsonDecoding::object(body);
    if (!json)
        return false;
    // A missing error or errors key yields an empty array through toObject()/toArray(), so such
    // bodies simply name no rate limit.
    const QJsonArray errors =
        json->value(QLatin1String("error")).toObject().value(QLatin1String("errors")).toArray();
    for (const QJsonValue &error : errors) {
        const QString reason = error.toObject().value(QLatin1String("reason")).toString();
        if (reason == QLatin1String("rateLimitExceeded") ||
            reason == QLatin1String("userRateLimitExceeded"))
            return true;
    }
    return false;
}

// Builds the rejected DriveError from one answer: its status, Drive's message if any, Retry-After
// read against the current UTC time, and whether the body names a rate limit.
DriveError rejection(int statusCode, const QByteArray &body, const QByteArray &retryAfter) {
    return DriveError::rejected(
        statusCode, errorBodyMessage(body),
        DriveError::parseRetryAfter(retryAfter, QDateTime::currentDateTimeUtc()),
        namesRateLimit(body));
}

// One page of a search: its first id, or none for an empty page, and the token of the next
// page when Drive says there is one.
struct SearchPage {
    // Only the first id is kept; each search asks for pages of one item.
    std::optional<QString> first;
    std::optional<QString> nextPageToken;
};

// {"nextPageToken": "…", "files": [{"id": "…"}, …]}; nothing at all when the answer is not
// such a page.
std::optional<SearchPage> searchPage(const QByteArray &body) {
    // Any element of files that is not an object with a string id discards the whole page, even
    // after a good id. A nextPageToken that JsonDecoding refuses does the same.
    const auto json = JsonDecoding::object(body);
    if (!json)
        return std::nullopt;
    const QJsonValue files = json->value(QLatin1String("files"));
    if (!files.isArray())
        return std::nullopt;
    const auto next = JsonDecoding::optionalString(*json, QStringLiteral("nextPageToken"));
    if (!next)
        return std::nullopt;
    // Stays empty for "files": [], which firstFolder() then treats as an empty page, not as the
    // end.
    std::optional<QString> first;
    for (const QJsonValue &item : files.toArray()) {
        if (!item.isObject())
            return std::nullopt;
        const auto id = JsonDecoding::requiredString(item.toObject(), QStringLiteral("id"));
        if (!id)
            return std::nullopt;
        if (!first)
            first = *id;
    }
    return SearchPage{first, *next};
}

// The three fields this client ever asks Drive for on a file.
struct FileInfo {
    QString id;
    bool trashed = false;
    std::optional<QString> webViewLink;
};

// Needs a string id. webViewLink and trashed may be absent, but either one present with another
// type makes the answer unusable.
std::optional<FileInfo> fileInfo(const QByteArray &body) {
    const auto json = JsonDecoding::object(body);
    if (!json)
        return std::nullopt;
    const auto id = JsonDecoding::requiredString(*json, QStringLiteral("id"));
    const auto link = JsonDecoding::optionalString(*json, QStringLiteral("webViewLink"));
    const QJsonValue trashed = json->value(QLatin1String("trashed"));
    // An absent or null trashed counts as not trashed, through toBool(false) below.
    const bool trashedAbsent = trashed.isUndefined() || trashed.isNull();
    if (!id || !link || (!trashedAbsent && !trashed.isBool()))
        return std::nullopt;
    return FileInfo{*id, trashed.toBool(false), *link};
}

// For example, name "Ana", parent P and session S give {"name":"Ana","mimeType":<folder
// type>,"parents":["P"],"appProperties":{<key>:"S"}}. Without a parent, no parents key is sent at
// all.
QJsonObject folderBody(const QString &name, const std::optional<QString> &parent,
                       const std::optional<QString> &sessionId) {
    QJsonObject body{{QStringLiteral("name"), name}, {QStringLiteral("mimeType"), folderMimeType}};
    if (parent)
        body.insert(QStringLiteral("parents"), QJsonArray{*parent});
    if (sessionId)
        body.insert(
            QStringLiteral("appProperties"),
            QJsonObject{{QLatin1String(GoogleDriveClient::sessionPropertyKey), *sessionId}});
    return body;
}

// Permission body: role reader for type anyone, so anyone with the link may read the item.
QJsonObject readerForAnyone() {
    return {{QStringLiteral("role"), QStringLiteral("reader")},
            {QStringLiteral("type"), QStringLiteral("anyone")}};
}

QJsonObject uploadBody(const QString &name, const QString &parent) {
    return {{QStringLiteral("name"), name}, {QStringLiteral("parents"), QJsonArray{parent}}};
}

// One item a page is enough, as only the first match is used. The first request carries no
// pageToken, since an empty token means "start of the list".
std::vector<std::pair<QString, QString>> searchQuery(const QString &q, const QString &pageToken) {
    std::vector<std::pair<QString, QString>> query{
        {QStringLiteral("q"), q},
        {QStringLiteral("fields"), QStringLiteral("nextPageToken,files(id)")},
        {QStringLiteral("pageSize"), QStringLiteral("1")}};
    if (!pageToken.isEmpty())
        query.emplace_back(QStringLiteral("pageToken"), pageToken);
    return query;
}

// Only id and trashed are requested; fileInfo() accepts the missing webViewLink as absent.
std::vector<std::pair<QString, QString>> liveQuery() {
    return {{QStringLiteral("fields"), QStringLiteral("id,trashed")}};
}

// Drive answers whether the new folder is in its trash only when asked.
std::vector<std::pair<QString, QString>> newFolderQuery() {
    return {{QStringLiteral("fields"), QStringLiteral("id,trashed")}};
}

// Segments that filesUrl() encodes one by one, giving …/files/<id>/permissions.
QStringList permissionsPath(const QString &id) {
    return {id, QStringLiteral("permissions")};
}

// Drive's "Range: bytes=0-N" of a session still waiting for bytes: the N + 1 bytes it holds, at
// most the file's; none for anything else.
std::optional<qint64> heldBytes(const QByteArray &range, qint64 size) {
    // For example, with size 1000: "bytes=0-499" gives 500. "bytes=0-999" gives 1000.
    // "bytes=0-1000", "bytes=5-9" or a non-number gives none. With size 0, every range gives none.
    const QByteArray prefix = QByteArrayLiteral("bytes=0-");
    if (!range.startsWith(prefix))
        return std::nullopt;
    bool ok = false;
    const qint64 last = range.mid(prefix.size()).toLongLong(&ok);
    if (!ok || last < 0 || last >= size)
        return std::nullopt;
    return last + 1;
}

// Whether a 200 or 201 has to name the file to count as complete: a status query's does, as
// nothing in it went up; a PUT's final answer that names none still ends a body Drive took.
enum class FileNamed { required, optional };

// What an answer to a status query or to a file's bytes says Drive holds: 308 the bytes of its
// Range (none without one), 200 or 201 the whole file, 404 or 410 a session gone.
tl::expected<GoogleDriveClient::Held, DriveError> heldFrom(int status, const QByteArray &range,
                                                           const QByteArray &body,
                                                           const QByteArray &retryAfter,
                                                           qint64 size, FileNamed named) {
    using Held = GoogleDriveClient::Held;
    // A 308 with no Range header means Drive holds nothing yet: partial with 0 bytes. With size
    // 1000, a Range of "bytes=0-999" is whole, and "bytes=0-499" is partial with 500.
    if (status == 308) {
        if (range.isEmpty())
            return Held{Held::State::partial, 0, {}};
        const auto bytes = heldBytes(range, size);
        if (!bytes)
            return Held{Held::State::unusable, 0, {}};
        if (*bytes == size)
            return Held{Held::State::whole, size, {}};
        return Held{Held::State::partial, *bytes, {}};
    }
    if (status == 200 || status == 201) {
        const auto uploaded = fileInfo(body);
        // For a status query, an answer that is not a file is invalidResponse. For a PUT, the body
        // already went up, so it still counts as complete, with no link and not trashed.
        if (!uploaded && named == FileNamed::required)
            return tl::unexpected(DriveError::of(DriveError::Code::invalidResponse));
        if (!uploaded)
            return Held{Held::State::complete, size, {}};
        // bytes is set to the full size on completion, so callers see every byte as held.
        return Held{Held::State::complete, size, {uploaded->webViewLink, uploaded->trashed}};
    }
    // Both statuses mean Drive no longer knows the session; sendFile() turns this back into a
    // rejection so isSessionRefused() sees it as final.
    if (status == 404 || status == 410)
        return Held{Held::State::expired, 0, {}};
    // Any other status, 2xx other than 200/201 included, is a rejection with Drive's message,
    // Retry-After and rate-limit flag.
    return tl::unexpected(rejection(status, body, retryAfter));
}

} // namespace

// The two base URLs come from BuildConfig as UTF-8 text.
GoogleDriveClient::Endpoints GoogleDriveClient::Endpoints::configured() {
    return {QUrl(QString::fromUtf8(BuildConfig::googleDriveUrl)),
            QUrl(QString::fromUtf8(BuildConfig::googleUploadUrl))};
}

// Delegates to the full constructor with the build's endpoints and Timeouts' defaults of 30 s and
// 60 s.
GoogleDriveClient::GoogleDriveClient() : GoogleDriveClient(Endpoints::configured(), Timeouts{}) {}

// m_network is built from m_timeouts.session, which works only because m_timeouts is declared, and
// so initialised, before m_network. The upload manager gets 0 ms, leaving its bounds to
// HttpPolicy's bound calls in the upload coroutines.
GoogleDriveClient::GoogleDriveClient(Endpoints endpoints, Timeouts timeouts)
    : m_endpoints(std::move(endpoints)), m_timeouts(timeouts),
      m_network(HttpPolicy::makeManager(m_timeouts.session)),
      m_uploads(HttpPolicy::makeManager(std::chrono::milliseconds(0))) {}

GoogleDriveClient::~GoogleDriveClient() = default;

// For example, name Ana's and parent root give: name = 'Ana\'s' and mimeType = '<folder type>' and
// 'root' in parents and trashed = false.
QString GoogleDriveClient::folderQuery(const QString &name, const QString &parent) {
    return QStringLiteral("name = '") + quotedText(name) + QStringLiteral("' and mimeType = '") +
           folderMimeType + QStringLiteral("' and '") + quotedText(parent) +
           QStringLiteral("' in parents and trashed = false");
}

QString GoogleDriveClient::rootFolderQuery(const QString &name) {
    return folderQuery(name, QStringLiteral("root"));
}

// Matches on the app property set by folderBody(), so two folders with the same name but different
// session ids are told apart.
QString GoogleDriveClient::sessionFolderQuery(const QString &sessionId, const QString &parent) {
    return QStringLiteral("appProperties has { key='") +
           quotedText(QLatin1String(sessionPropertyKey)) + QStringLiteral("' and value='") +
           quotedText(sessionId) + QStringLiteral("' } and mimeType = '") + folderMimeType +
           QStringLiteral("' and '") + quotedText(parent) +
           QStringLiteral("' in parents and trashed = false");
}

// The base path keeps its encoding. Each segment is percent-encoded whole, so an id containing '/'
// stays one segment. For example, "…/drive/v3/" with segments {X, permissions} gives
// "…/drive/v3/files/X/permissions".
QUrl GoogleDriveClient::filesUrl(const QStringList &segments, const Query &query) const {
    QUrl url = m_endpoints.drive;
    QString path = withoutTrailingSlashes(url.path(QUrl::FullyEncoded)) + QStringLiteral("/files");
    for (const QString &segment : segments)
        path += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    url.setPath(path, QUrl::TolerantMode);
    // An empty query clears any query the configured endpoint carried, so none leaks into API
    // calls.
    if (query.empty())
        url.setQuery(QString());
    else
        url.setQuery(encodedQuery(query), QUrl::TolerantMode);
    return url;
}

// Always asks for a resumable upload and for id, webViewLink and trashed, the fields fileInfo()
// reads from the final answer.
QUrl GoogleDriveClient::uploadUrl() const {
    QUrl url = m_endpoints.upload;
    url.setPath(withoutTrailingSlashes(url.path(QUrl::FullyEncoded)) + QStringLiteral("/files"),
                QUrl::TolerantMode);
    url.setQuery(
        encodedQuery({{QStringLiteral("uploadType"), QStringLiteral("resumable")},
                      {QStringLiteral("fields"), QStringLiteral("id,webViewLink,trashed")}}),
        QUrl::TolerantMode);
    return url;
}

// Starts from HttpPolicy's request for the URL and adds the bearer token; every API call goes
// through it.
QNetworkRequest GoogleDriveClient::apiRequest(const QUrl &url, const QString &token) const {
    QNetworkRequest request = HttpPolicy::request(url);
    request.setRawHeader(QByteArrayLiteral("Authorization"),
                         QByteArrayLiteral("Bearer ") + token.toUtf8());
    return request;
}

QNetworkReply *GoogleDriveClient::startGet(const QUrl &url, const QString &token) {
    return m_network->get(apiRequest(url, token));
}

// Goes through m_network's plain post(), so Qt itself may send it again. Only shareWithAnyone()
// uses it.
QNetworkReply *GoogleDriveClient::startPost(const QUrl &url, const QString &token,
                                            const QJsonObject &body) {
    QNetworkRequest request = apiRequest(url, token);
    request.setRawHeader(QByteArrayLiteral("Content-Type"), jsonContentType);
    return m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// Same headers as startPost(), but sent through OnceBody::post, which the header describes as
// never putting the request on the wire twice; createFolder() relies on this.
QNetworkReply *GoogleDriveClient::startPostOnce(const QUrl &url, const QString &token,
                                                const QJsonObject &body) {
    QNetworkRequest request = apiRequest(url, token);
    request.setRawHeader(QByteArrayLiteral("Content-Type"), jsonContentType);
    return OnceBody::post(*m_network, request, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// Every upload-session request (session start, status query, PUT) is built here, all on m_uploads.
QNetworkRequest GoogleDriveClient::uploadRequest(const QUrl &url) const {
    QNetworkRequest request = HttpPolicy::request(url);
    // One file's bytes a connection: over HTTP/2 every upload and request to the host would
    // share one connection and wait behind each other's bytes.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return request;
}

// The X-Upload headers announce the file's type and total length before any byte is sent. The JSON
// body carries only the name and parent folder.
QNetworkReply *GoogleDriveClient::startUploadSession(const QString &token, const QString &name,
                                                     const QString &parent, const QString &mimeType,
                                                     qint64 size) {
    QNetworkRequest request = uploadRequest(uploadUrl());
    request.setRawHeader(QByteArrayLiteral("Authorization"),
                         QByteArrayLiteral("Bearer ") + token.toUtf8());
    request.setRawHeader(QByteArrayLiteral("Content-Type"), jsonContentType);
    request.setRawHeader(QByteArrayLiteral("X-Upload-Content-Type"), mimeType.toUtf8());
    request.setRawHeader(QByteArrayLiteral("X-Upload-Content-Length"), QByteArray::number(size));
    return m_uploads->post(request,
                           QJsonDocument(uploadBody(name, parent)).toJson(QJsonDocument::Compact));
}

namespace {

// Adds the bearer header only when a token is given. Callers check takesToken() first, so a token
// goes only to Drive's upload host.
void authorize(QNetworkRequest &request, const std::optional<QString> &token) {
    if (token)
        request.setRawHeader(QByteArrayLiteral("Authorization"),
                             QByteArrayLiteral("Bearer ") + token->toUtf8());
}

} // namespace

QNetworkReply *GoogleDriveClient::startPut(const QUrl &url, const QString &mimeType, OnceBody *body,
                                           qint64 offset, qint64 size,
                                           const std::optional<QString> &token) {
    // The upload session's address is its own credential: no Authorization header unless
    // asked for. Drive's "308 Resume Incomplete" is no redirect.
    QNetworkRequest request = uploadRequest(url);
    authorize(request, token);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader(QByteArrayLiteral("Content-Type"), mimeType.toUtf8());
    // The body sets up the request's headers for its bytes before put() takes it.
    body->prepare(request);
    // Only a resumed send names its range. For example, offset 500 of 1000 bytes sends "bytes
    // 500-999/1000" with a body of 500 bytes. From byte 0, the whole body needs no Content-Range.
    if (offset > 0)
        request.setRawHeader(QByteArrayLiteral("Content-Range"),
                             "bytes " + QByteArray::number(offset) + '-' +
                                 QByteArray::number(size - 1) + '/' + QByteArray::number(size));
    // The body is handed to the upload manager, so the PUT runs on its HTTP/1.1 connections
    // without Qt's transfer timeout.
    QNetworkReply *reply = m_uploads->put(request, body);
    // The reply reads the file as it sends and takes it along when it goes.
    body->follow(reply);
    return reply;
}

// Redirects are handled manually, as in startPut(), so a 308 comes back as an answer.
QNetworkReply *GoogleDriveClient::startStatusQuery(const QUrl &url, qint64 size,
                                                   const std::optional<QString> &token) {
    QNetworkRequest request = uploadRequest(url);
    authorize(request, token);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader(QByteArrayLiteral("Content-Range"), "bytes */" + QByteArray::number(size));
    return m_uploads->put(request, QByteArray());
}

// Rejects relative, host-less or otherwise invalid addresses, and any scheme other than the upload
// endpoint's. For example, http against an https endpoint, or file:, fails.
bool GoogleDriveClient::isSessionAddress(const QUrl &session) const {
    return session.isValid() && !session.isRelative() &&
           session.scheme() == m_endpoints.upload.scheme() && !session.host().isEmpty();
}

// Besides the scheme, the host must match the upload endpoint's exactly; the port is not compared
// here.
bool GoogleDriveClient::takesToken(const QUrl &session) const {
    return isSessionAddress(session) && session.host() == m_endpoints.upload.host();
}

// For example, 307 is refused (a redirect elsewhere) but 308 is not. 404, 403 and 410 are refused.
// 408, 429, or a 403 naming a rate limit, are not, so those can be tried again. 5xx and
// non-rejected codes are never refused.
bool GoogleDriveClient::isSessionRefused(const DriveError &error) {
    if (error.code != DriveError::Code::rejected)
        return false;
    const int status = error.statusCode;
    // A redirect sends the session's address nowhere: it is followed by no request of the
    // booth's, so the session is not served at its address.
    if (status >= 300 && status <= 399)
        return status != 308;
    return status >= 400 && status <= 499 && status != 408 && status != 429 && !error.rateLimited;
}

// boundRun limits the reply's whole run to the request time-out. Callers that bounded the reply
// themselves pass false.
QCoro::Task<GoogleDriveClient::Result<GoogleDriveClient::Answer>>
GoogleDriveClient::exchange(QNetworkReply *reply, bool boundWholeRun) {
    if (boundWholeRun)
        HttpPolicy::boundRun(reply, m_timeouts.request);
    const auto answer = co_await receive(reply);
    // Errors from receive() pass through unchanged, and any status outside 200–299 becomes a
    // rejection, so a Result value always holds a 2xx body and its Location header.
    if (!answer)
        co_return tl::unexpected(answer.error());
    if (answer->status < 200 || answer->status > 299)
        co_return tl::unexpected(rejection(answer->status, answer->body, answer->retryAfter));
    co_return Answer{answer->body, answer->location};
}

QCoro::Task<GoogleDriveClient::Result<GoogleDriveClient::Response>>
GoogleDriveClient::receive(QNetworkReply *started) {
    // The reply is owned from here on, so it is deleted later on every co_return, early ones
    // included.
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(started);
    // The cap is installed before awaiting, so an oversized answer is cut while still arriving.
    HttpPolicy::capAnswer(reply.get());
    co_await reply.get();

    // What arrived of an answer past the cap is dropped with the reply.
    if (HttpPolicy::wasAnswerTooLarge(*reply))
        co_return tl::unexpected(DriveError::of(DriveError::Code::invalidResponse));
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Qt's protocol failure is treated as a malformed answer rather than a lost connection.
    if (error == QNetworkReply::ProtocolFailure)
        co_return tl::unexpected(DriveError::of(DriveError::Code::invalidResponse));
    // A body sent once whose connection closed unanswered: no answer. Over HTTP/1.1 a 307 or
    // 308 to it ends so too, as Qt cannot rewind the body: that redirect is the answer.
    const bool keptRedirect = status.toInt() == 307 || status.toInt() == 308;
    // A missing status, or an error HttpPolicy does not count as an HTTP status error, means no
    // answer came: offline. The one exception is a kept 307/308 on a once-only body.
    if ((error == QNetworkReply::ContentReSendError && !keptRedirect) || !status.isValid() ||
        !HttpPolicy::isStatusError(error))
        co_return tl::unexpected(DriveError::of(DriveError::Code::offline));
    // Qt passes on any number from the status line; HTTP statuses run from 100 to 599.
    const int statusCode = status.toInt();
    if (statusCode < 100 || statusCode > 599)
        co_return tl::unexpected(DriveError::of(DriveError::Code::invalidResponse));
    // Any status from 100 to 599 reaches here, with the body, Location, Range and Retry-After
    // passed on raw for the caller to read.
    co_return Response{statusCode, HttpPolicy::answerBody(*reply),
                       reply->rawHeader(QByteArrayLiteral("Location")),
                       reply->rawHeader(QByteArrayLiteral("Range")),
                       reply->rawHeader(QByteArrayLiteral("Retry-After"))};
}

// The parent "root" stands for the root of My Drive in the search text.
QCoro::Task<GoogleDriveClient::Result<std::optional<QString>>>
GoogleDriveClient::findRootFolder(QString name, QString token) {
    auto found = findFolder(std::move(name), QStringLiteral("root"), std::move(token));
    co_return co_await found;
}

QCoro::Task<GoogleDriveClient::Result<std::optional<QString>>>
GoogleDriveClient::findFolder(QString name, QString parent, QString token) {
    auto found = firstFolder(folderQuery(name, parent), std::move(token));
    co_return co_await found;
}

QCoro::Task<GoogleDriveClient::Result<std::optional<QString>>>
GoogleDriveClient::findSessionFolder(QString sessionId, QString parent, QString token) {
    auto found = firstFolder(sessionFolderQuery(sessionId, parent), std::move(token));
    co_return co_await found;
}

// Each page is its own request with its own slot and whole-run bound. A page with an id ends the
// search at once, while an empty page with a non-empty next token reads on. For example, pages [],
// [] and then [X] answer X.
QCoro::Task<GoogleDriveClient::Result<std::optional<QString>>>
GoogleDriveClient::firstFolder(QString q, QString token) {
    // Drive may answer an empty page before the end of the list: only a page without a next
    // one ends the search. A token that comes round again, or pages without end, are no
    // answer (taking them as "none" would make a second root folder).
    QStringList seenTokens;
    QString pageToken;
    // At most maxSearchPages requests. Using them all up, like a repeated token, ends in
    // invalidResponse rather than "none".
    for (int pages = 0; pages < maxSearchPages; ++pages) {
        const QUrl url = filesUrl(QStringList(), searchQuery(q, pageToken));
        auto turn = m_connections.turn();
        const TaskGate::Slot connection = co_await turn;
        if (!connection)
            co_return tl::unexpected(DriveError::of(DriveError::Code::offline));
        QNetworkReply *reply = startGet(url, token);
        const auto answer = co_await exchange(reply, true);
        if (!answer)
            co_return tl::unexpected(answer.error());
        const auto page = searchPage(answer->body);
        if (!page)
            co_return tl::unexpected(DriveError::of(DriveError::Code::invalidResponse));
        if (page->first)
            co_return page->first;
        // A missing or empty next token is the end of the list: the folder does not exist.
        if (!page->nextPageToken || page->nextPageToken->isEmpty())
            co_return std::optional<QString>();
        if (seenTokens.contains(*page->nextPageToken))
            break;
        seenTokens.append(*page->nextPageToken);
        pageToken = *page->nextPageToken;
    }
    co_return tl::unexpected(DriveError::of(DriveError::Code::invalidResponse));
}

// Asks only for id and trashed. Being in the trash counts as not live, the same as a 404.
QCoro::Task<GoogleDriveClient::Result<bool>> GoogleDriveClient::isLive(QString id, QString token) {
    const QUrl url = filesUrl(QStringList(id), liveQuery());
    auto turn = m_connections.turn();
    const TaskGate::Slot connection = co_await turn;
    if (!connection)
        co_return tl::unexpected(DriveError::of(DriveError::Code::offline));
    const auto answer = co_await exchange(startGet(url, token), true);
    if (!answer) {
        const DriveError &error = answer.error();
        // Only a 404 becomes false; any other rejection, 410 included, stays an error.
        if (error.code == DriveError::Code::rejected && error.statusCode == 404)
            co_return false;
        co_return tl::unexpected(error);
    }
    const auto info = fileInfo(answer->body);
    if (!info)
        co_return tl::unexpected(DriveError::of(DriveError::Code::invalidResponse));
    co_return !info->trashed;
}

// A lost answer is an error, and the folder may still have been made. Callers are meant to search,
// for example with findSessionFolder(), before creating again.
QCoro::Task<GoogleDriveClient::Result<GoogleDriveClient::Folder>>
GoogleDriveClient::createFolder(QString name, std::optional<QString> parent, QString token,
                                std::optional<QString> sessionId) {
    const QUrl url = filesUrl(QStringList(), newFolderQuery());
    auto turn = m_connections.turn();
    const TaskGate::Slot connection = co_await turn;
    if (!connection)
        co_return tl::unexpected(DriveError::of(DriveError::Code::offline));
    // Never put on the wire again by Qt itself: a second POST is a second folder.
    const auto answer =
        co_await exchange(startPostOnce(url, token, folderBody(name, parent, sessionId)), true);
    if (!answer)
        co_return tl::unexpected(answer.error());
    const auto info = fileInfo(answer->body);
    if (!info)
        co_return tl::unexpected(DriveError::of(DriveError::Code::invalidResponse));
    // trashed is passed on as is, since Drive creates folders inside a trashed parent too.
    co_return Folder{info->id, info->trashed};
}

// Any 2xx counts as success; the answer's body is not read.
QCoro::Task<GoogleDriveClient::Result<void>> GoogleDriveClient::shareWithAnyone(QString id,
                                                                                QString token) {
    const QUrl url = filesUrl(permissionsPath(id), Query());
    auto turn = m_connections.turn();
    const TaskGate::Slot connection = co_await turn;
    if (!connection)
        co_return tl::unexpected(DriveError::of(DriveError::Code::offline));
    const auto answer = co_await exchange(startPost(url, token, readerForAnyone()), true);
    if (!answer)
        co_return tl::unexpected(answer.error());
    co_return Result<void>();
}

// The size comes from QFileInfo before the session opens; sendFile() reopens the file and starts
// at byte 0.
QCoro::Task<GoogleDriveClient::Result<GoogleDriveClient::Uploaded>>
GoogleDriveClient::upload(QString filePath, QString name, QString mimeType, QString parent,
                          QString token) {
    const QFileInfo info(filePath);
    if (!info.exists() || !info.isFile())
        co_return tl::unexpected(DriveError::of(DriveError::Code::missingFile));
    // On failure no session address remains, so a later try has to start a new upload.
    const auto session = co_await startUpload(name, mimeType, parent, info.size(), token);
    if (!session)
        co_return tl::unexpected(session.error());
    co_return co_await sendFile(*session, filePath, mimeType, 0);
}

// Opening the session uses an upload slot, a stall bound from the session time-out, and the
// whole-run bound that exchange() adds.
QCoro::Task<GoogleDriveClient::Result<QUrl>>
GoogleDriveClient::startUpload(QString name, QString mimeType, QString parent, qint64 size,
                               QString token) {
    auto turn = m_uploadConnections.turn();
    const TaskGate::Slot connection = co_await turn;
    if (!connection)
        co_return tl::unexpected(DriveError::of(DriveError::Code::offline));
    QNetworkReply *reply = startUploadSession(token, name, parent, mimeType, size);
    HttpPolicy::boundStall(reply, m_timeouts.session);
    const auto started = co_await exchange(reply, true);
    if (!started)
        co_return tl::unexpected(started.error());
    // The Location header is parsed strictly and must pass isSessionAddress(). An empty header
    // would otherwise become an empty URL.
    const QUrl session(QString::fromUtf8(started->location), QUrl::StrictMode);
    if (started->location.isEmpty() || !isSessionAddress(session))
        co_return tl::unexpected(DriveError::of(DriveError::Code::invalidResponse));
    co_return session;
}

// Uses receive(), not exchange(), because 308 is the expected answer here. The reply is bounded
// both by stall and by whole run.
QCoro::Task<GoogleDriveClient::Result<GoogleDriveClient::Held>>
GoogleDriveClient::uploadStatus(QUrl session, qint64 size, std::optional<QString> token) {
    // Checked before any slot or request, so a bad address, or a token bound for another host, is
    // never sent anywhere.
    if (!isSessionAddress(session) || (token && !takesToken(session)))
        co_return tl::unexpected(DriveError::of(DriveError::Code::invalidResponse));
    auto turn = m_uploadConnections.turn();
    const TaskGate::Slot connection = co_await turn;
    if (!connection)
        co_return tl::unexpected(DriveError::of(DriveError::Code::offline));
    QNetworkReply *reply = startStatusQuery(session, size, token);
    HttpPolicy::boundStall(reply, m_timeouts.session);
    HttpPolicy::boundRun(reply, m_timeouts.request);
    const auto answer = co_await receive(reply);
    if (!answer)
        co_return tl::unexpected(answer.error());
    co_return heldFrom(answer->status, answer->range, answer->body, answer->retryAfter, size,
                       FileNamed::required);
}

QCoro::Task<GoogleDriveClient::Result<GoogleDriveClient::Uploaded>>
GoogleDriveClient::sendFile(QUrl session, QString filePath, QString mimeType, qint64 offset,
                            std::optional<QString> token) {
    if (!isSessionAddress(session) || (token && !takesToken(session)))
        co_return tl::unexpected(DriveError::of(DriveError::Code::invalidResponse));
    auto file = std::make_unique<QFile>(filePath);
    if (!file->open(QIODevice::ReadOnly))
        co_return tl::unexpected(DriveError::of(DriveError::Code::missingFile));
    const qint64 size = file->size();
    // Offset 0 is accepted even for an empty file, but a positive offset must fall inside it. For
    // example, with 1000 bytes, 999 is accepted and 1000 is not.
    if (offset < 0 || (offset > 0 && offset >= size) || !file->seek(offset))
        co_return tl::unexpected(DriveError::of(DriveError::Code::invalidResponse));

    auto turn = m_uploadConnections.turn();
    const TaskGate::Slot connection = co_await turn;
    if (!connection)
        co_return tl::unexpected(DriveError::of(DriveError::Code::offline));
    // Never put on the wire again by Qt itself, from byte 0, when the connection closes before
    // Drive's answer: the next try asks Drive what it holds instead.
    auto *body = new OnceBody(std::move(file), size - offset);
    QNetworkReply *put = startPut(session, mimeType, body, offset, size, token);
    // Bounds the PUT by the session time-out while bytes move and by the request time-out after
    // the last of size − offset bytes is handed to Qt.
    HttpPolicy::boundUpload(put, m_timeouts.session, m_timeouts.request, size - offset);
    const auto answer = co_await receive(put);
    if (!answer)
        co_return tl::unexpected(answer.error());
    const auto held = heldFrom(answer->status, answer->range, answer->body, answer->retryAfter,
                               size, FileNamed::optional);
    if (!held)
        co_return tl::unexpected(held.error());
    // The answer is read with FileNamed::optional, so a 200/201 without a file id still ends as
    // complete.
    switch (held->state) {
    case Held::State::complete:
        co_return held->uploaded;
    case Held::State::expired:
        // An expired session is reported as a rejection with its 404 or 410, which
        // isSessionRefused() treats as final.
        co_return tl::unexpected(rejection(answer->status, answer->body, answer->retryAfter));
    case Held::State::unusable:
        co_return tl::unexpected(DriveError::of(DriveError::Code::invalidResponse));
    case Held::State::partial:
    case Held::State::whole:
        break;
    }
    // Drive still lacks bytes, or is still making the file of them: the next try asks.
    co_return tl::unexpected(DriveError::of(DriveError::Code::offline));
}
