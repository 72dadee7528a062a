/*
 * Imitates Google Drive's REST and resumable-upload API for tests, using two loopback ports.
 * Requests on the REST port come to answer. The upload port is a raw QTcpServer whose bytes this
 * file parses itself, so it can pace them, cut them or hold back part of a body. Items live in
 * m_items with m_order keeping creation order, and upload sessions live in m_sessions with
 * m_sessionOrder. Every request first goes through scriptedAnswer, where a test's script or
 * m_cutEvery may replace Drive's answer; modes drive, lost and late let Drive act and change only
 * how its answer goes out.
 */
#include "support/FakeDriveServer.h"

#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// apiBase and uploadBase are the prefixes endpoints() hands the client; filesPath and
// uploadFilesPath are the exact paths that requests are routed on.
const QString apiBase = QStringLiteral("/drive/v3");
const QString uploadBase = QStringLiteral("/upload/drive/v3");
const QString filesPath = QStringLiteral("/drive/v3/files");
const QString uploadFilesPath = QStringLiteral("/upload/drive/v3/files");

// A quoted text of a search from `from`, just past its opening quote, with its backslash escapes
// undone; `from` ends past its closing quote. None when the quote never closes.
std::optional<QString> quoted(const QString &q, qsizetype &from) {
    QString text;
    for (; from < q.size(); ++from) {
        const QChar c = q.at(from);
        // A backslash takes the next character as it is, e.g. O\'Neil' reads as O'Neil.
        if (c == QLatin1Char('\\') && from + 1 < q.size()) {
            text += q.at(++from);
            continue;
        }
        if (c == QLatin1Char('\'')) {
            ++from;
            return text;
        }
        text += c;
    }
    return std::nullopt;
}

// What a search asks for: every clause of its text, all of which an item has to meet. A clause
// the text leaves out asks nothing (a search without "trashed = false" finds trashed items too).
struct Search {
    // Set by the last name clause, so a second name clause replaces the first rather than both
    // having to hold; the same goes for mimeType and trashed.
    std::optional<QString> name;
    std::optional<QString> mimeType;
    // Every listed parent has to be among the item's parents.
    QStringList parents;
    std::optional<bool> trashed;
    // Each key must be present on the item with exactly this value.
    QList<QPair<QString, QString>> appProperties;
};

// Reads a search text from its start, a word or a quoted text at a time; spaces between them
// are skipped.
class SearchReader {
public:
    explicit SearchReader(const QString &q) : m_q(q) {}

    [[nodiscard]] bool atEnd() {
        skipSpaces();
        return m_at == m_q.size();
    }
    // Matches a prefix only, with no word boundary: take("name") also consumes the start of
    // "names".
    bool take(QLatin1String word) {
        skipSpaces();
        if (!QStringView(m_q).mid(m_at).startsWith(word))
            return false;
        m_at += word.size();
        return true;
    }
    std::optional<QString> text() {
        // With no quote at the current place nothing is consumed; an unclosed quote leaves m_at at
        // the end and gives none.
        skipSpaces();
        if (m_at >= m_q.size() || m_q.at(m_at) != QLatin1Char('\''))
            return std::nullopt;
        ++m_at;
        return quoted(m_q, m_at);
    }

private:
    void skipSpaces() {
        while (m_at < m_q.size() && m_q.at(m_at).isSpace())
            ++m_at;
    }

    // A reference, so the reader must not outlive the string it was given.
    const QString &m_q;
    // The index of the next unread character; it only moves forward.
    qsizetype m_at = 0;
};

// One clause: name = '…', mimeType = '…', '…' in parents, trashed = true|false, or
// appProperties has { key='…' and value='…' }.
bool readClause(SearchReader &reader, Search &search) {
    // Keywords are tried first, so any other clause falls through to the "'…' in parents" form at
    // the end.
    if (reader.take(QLatin1String("name"))) {
        // A name not followed by = and a quoted text clears name and fails the clause.
        search.name = reader.take(QLatin1String("=")) ? reader.text() : std::nullopt;
        return search.name.has_value();
    }
    if (reader.take(QLatin1String("mimeType"))) {
        search.mimeType = reader.take(QLatin1String("=")) ? reader.text() : std::nullopt;
        return search.mimeType.has_value();
    }
    if (reader.take(QLatin1String("trashed"))) {
        if (!reader.take(QLatin1String("=")))
            return false;
        // Only the words false and true are accepted after =.
        if (reader.take(QLatin1String("false")))
            search.trashed = false;
        else if (reader.take(QLatin1String("true")))
            search.trashed = true;
        return search.trashed.has_value();
    }
    if (reader.take(QLatin1String("appProperties"))) {
        // Exactly one key/value pair per clause, in this fixed order; several such clauses add
        // several pairs.
        if (!reader.take(QLatin1String("has")) || !reader.take(QLatin1String("{")) ||
            !reader.take(QLatin1String("key")) || !reader.take(QLatin1String("=")))
            return false;
        const std::optional<QString> key = reader.text();
        if (!key || !reader.take(QLatin1String("and")) || !reader.take(QLatin1String("value")) ||
            !reader.take(QLatin1String("=")))
            return false;
        const std::optional<QString> value = reader.text();
        if (!value || !reader.take(QLatin1String("}")))
            return false;
        search.appProperties.append({*key, *value});
        return true;
    }
    // Anything else must read '…' in parents, or the whole search fails.
    const std::optional<QString> parent = reader.text();
    if (!parent || !reader.take(QLatin1String("in")) || !reader.take(QLatin1String("parents")))
        return false;
    search.parents.append(*parent);
    return true;
}

// The clauses of a search text, joined by "and"; none when the text holds anything else.
std::optional<Search> searched(const QString &q) {
    // E.g. "name = 'a' and 'root' in parents and trashed = false" reads three clauses and sets
    // name, parents and trashed; an "or" or "not" fails or leaves text unread.
    SearchReader reader(q);
    Search search;
    do {
        if (!readClause(reader, search))
            return std::nullopt;
    } while (reader.take(QLatin1String("and")));
    // Refuses any text left after the last clause.
    if (!reader.atEnd())
        return std::nullopt;
    return search;
}

// trashed is passed in rather than read from the item, so the caller can pass isTrashed and count
// an item inside a trashed folder as trashed.
bool meets(const FakeDriveServer::Item &item, bool trashed, const Search &search) {
    if ((search.name && item.name != *search.name) ||
        (search.mimeType && item.mimeType != *search.mimeType) ||
        (search.trashed && trashed != *search.trashed))
        return false;
    for (const QString &parent : search.parents) {
        if (!item.parents.contains(parent))
            return false;
    }
    for (const auto &[key, value] : search.appProperties) {
        const auto property = item.appProperties.constFind(key);
        if (property == item.appProperties.constEnd() || *property != value)
            return false;
    }
    return true;
}

// Entries that are not strings become empty strings; a value that is not an array gives an empty
// list.
QStringList stringList(const QJsonValue &value) {
    QStringList list;
    for (const QJsonValue &entry : value.toArray())
        list.append(entry.toString());
    return list;
}

} // namespace

// Item and Request

bool FakeDriveServer::Item::isFolder() const {
    // resource uses this to choose between the folder form and the file form of webViewLink.
    return mimeType == QLatin1String(folderMimeType);
}

// Answer

FakeDriveServer::Answer FakeDriveServer::Answer::json(int status, const QJsonObject &object) {
    return text(status, QJsonDocument(object).toJson(QJsonDocument::Compact),
                "application/json; charset=UTF-8");
}

FakeDriveServer::Answer FakeDriveServer::Answer::error(int status, const QString &message,
                                                       const QString &reason) {
    // Builds Drive's error shape: error.code, error.message and an errors array of one entry. A
    // non-empty reason adds domain "usageLimits" and that reason to the entry.
    QJsonObject error{{"message", message}};
    if (!reason.isEmpty()) {
        error.insert(QStringLiteral("domain"), QStringLiteral("usageLimits"));
        error.insert(QStringLiteral("reason"), reason);
    }
    const QJsonObject detail{{"code", status}, {"message", message}, {"errors", QJsonArray{error}}};
    return json(status, QJsonObject{{"error", detail}});
}

FakeDriveServer::Answer FakeDriveServer::Answer::text(int status, QByteArray body,
                                                      QByteArray contentType) {
    Answer answer;
    answer.status = status;
    answer.headers.append({"Content-Type", std::move(contentType)});
    answer.body = std::move(body);
    return answer;
}

FakeDriveServer::Answer FakeDriveServer::Answer::html(int status, QByteArray body) {
    return text(status, std::move(body), "text/html; charset=UTF-8");
}

FakeDriveServer::Answer FakeDriveServer::Answer::cut() {
    // On the upload port the body is cut after the share that cutAt sets, which is 0 here, so the
    // cut comes before the first body byte. On the REST port toResponse turns it into the base
    // server's cut.
    Answer answer;
    answer.mode = Mode::cut;
    return answer;
}

FakeDriveServer::Answer FakeDriveServer::Answer::cutAt(double share) {
    // share is the part of the body let through before the cut, e.g. 0.5 of a 1000-byte body cuts
    // after 500 bytes.
    Q_ASSERT(share >= 0.0 && share < 1.0);
    Answer answer = cut();
    answer.share = share;
    return answer;
}

FakeDriveServer::Answer FakeDriveServer::Answer::lost() {
    // Drive still acts on the request, but the connection closes without an answer, so the client
    // cannot tell whether the request took effect.
    Answer answer;
    answer.mode = Mode::lost;
    return answer;
}

FakeDriveServer::Answer FakeDriveServer::Answer::late(double share) {
    // On the upload port only `share` of a session body counts at once. The rest waits in the
    // session's late store for arriveLate or dropLate, and the connection closes without an
    // answer.
    Q_ASSERT(share >= 0.0 && share < 1.0);
    Answer answer;
    answer.mode = Mode::late;
    answer.share = share;
    return answer;
}

FakeDriveServer::Answer FakeDriveServer::Answer::slow(std::chrono::milliseconds delay) {
    Answer answer;
    // Drive answers as usual, only after the delay.
    answer.mode = Mode::drive;
    answer.delay = delay;
    return answer;
}

FakeDriveServer::Answer FakeDriveServer::Answer::endless(QByteArray piece,
                                                         std::chrono::milliseconds interval) {
    Answer answer;
    // Handed on to the base server's endless response with this piece and interval; toResponse
    // gives it no delay.
    answer.mode = Mode::endless;
    answer.body = std::move(piece);
    answer.interval = interval;
    return answer;
}

FakeDriveServer::Answer FakeDriveServer::Answer::withHeader(QByteArray name,
                                                            QByteArray value) const {
    Answer answer = *this;
    answer.headers.append({std::move(name), std::move(value)});
    return answer;
}

// The servers

FakeDriveServer::FakeDriveServer(QObject *parent) : FakeHttpServer(parent) {
    // The upload port is a plain TCP server separate from the REST port, so this class reads its
    // raw bytes itself.
    if (!m_uploadServer.listen(QHostAddress::LocalHost, 0))
        qFatal("FakeDriveServer: cannot listen on 127.0.0.1");
    connect(&m_uploadServer, &QTcpServer::newConnection, this,
            &FakeDriveServer::acceptUploadConnections);
}

FakeDriveServer::~FakeDriveServer() {
    // Closing the listener first stops new connections. Each open socket is unhooked from this
    // server before abort, so the disconnected handler from acceptUploadConnections no longer
    // reaches this object, and the socket is then freed later.
    m_uploadServer.close();
    for (QTcpSocket *socket : m_connections.keys()) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

GoogleDriveClient::Endpoints FakeDriveServer::endpoints() const {
    // Both URLs point at the REST port; only the Location that startUpload returns leads to the
    // upload port.
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port());
    return {QUrl(base + apiBase), QUrl(base + uploadBase)};
}

QString FakeDriveServer::newId(const QString &prefix) {
    // One counter serves every prefix, e.g. folder-1, file-2, upload-3, so each id is unique
    // within the server.
    return prefix + QLatin1Char('-') + QString::number(++m_ids);
}

QString FakeDriveServer::addFolder(const QString &name, const QString &parent, bool trashed) {
    // Test setup that skips token and parent checks; the folder belongs to the current account.
    const QString id = newId(QStringLiteral("folder"));
    m_items.insert(
        id, Item{id, name, QLatin1String(folderMimeType), {parent}, trashed, {}, {}, m_account});
    m_order.append(id);
    return id;
}

void FakeDriveServer::setTrashed(const QString &id, bool trashed) {
    const auto found = m_items.find(id);
    // An unknown id is ignored.
    if (found != m_items.end())
        found->trashed = trashed;
}

bool FakeDriveServer::isTrashed(const QString &id) const {
    // Walks up through parents, with `seen` stopping cycles. An item counts as trashed if it or
    // any ancestor is, and a parent id with no item, such as root, ends that branch.
    QStringList toSee{id};
    QStringList seen;
    while (!toSee.isEmpty()) {
        const QString next = toSee.takeLast();
        if (seen.contains(next))
            continue;
        seen.append(next);
        const auto found = m_items.constFind(next);
        if (found == m_items.constEnd())
            continue;
        if (found->trashed)
            return true;
        toSee.append(found->parents);
    }
    return false;
}

QJsonObject FakeDriveServer::resource(const Item &item, const QString &fields) const {
    // Without fields, Drive's default four keys come back. With fields, only the comma-separated
    // names known here are given, e.g. "id, parents" gives id and the parents array, and unknown
    // names are dropped.
    if (fields.isEmpty())
        return {{"kind", "drive#file"},
                {"id", item.id},
                {"name", item.name},
                {"mimeType", item.mimeType}};
    QJsonObject answer;
    for (const QString &field : fields.split(QLatin1Char(','))) {
        const QString name = field.trimmed();
        if (name == QLatin1String("id"))
            answer.insert(name, item.id);
        else if (name == QLatin1String("name"))
            answer.insert(name, item.name);
        else if (name == QLatin1String("mimeType"))
            answer.insert(name, item.mimeType);
        else if (name == QLatin1String("parents"))
            answer.insert(name, QJsonArray::fromStringList(item.parents));
        else if (name == QLatin1String("trashed"))
            answer.insert(name, isTrashed(item.id));
        else if (name == QLatin1String("webViewLink"))
            answer.insert(
                name, item.isFolder()
                          ? QStringLiteral("https://drive.google.com/drive/folders/%1").arg(item.id)
                          : QStringLiteral("https://drive.google.com/file/d/%1/view?usp=drivesdk")
                                .arg(item.id));
    }
    return answer;
}

std::optional<FakeDriveServer::Item> FakeDriveServer::item(const QString &id) const {
    const auto found = m_items.constFind(id);
    if (found == m_items.constEnd())
        return std::nullopt;
    return *found;
}

QList<FakeDriveServer::Item> FakeDriveServer::items() const {
    // Creation order from m_order, not the hash's order.
    QList<Item> list;
    for (const QString &id : m_order)
        list.append(m_items.value(id));
    return list;
}

QStringList FakeDriveServer::childNames(const QString &parentId) const {
    QStringList names;
    for (const Item &item : childrenOf(parentId))
        names.append(item.name);
    // Sorted, so tests can compare without depending on creation order.
    names.sort();
    return names;
}

QList<FakeDriveServer::Item> FakeDriveServer::childrenOf(const QString &parentId) const {
    // Direct children only, of any owner, trashed ones included.
    QList<Item> list;
    for (const Item &entry : items()) {
        if (entry.parents.contains(parentId))
            list.append(entry);
    }
    return list;
}

QList<FakeDriveServer::Item> FakeDriveServer::itemsNamed(const QString &name) const {
    QList<Item> list;
    for (const Item &entry : items()) {
        if (entry.name == name)
            list.append(entry);
    }
    return list;
}

QList<FakeDriveServer::Request> FakeDriveServer::requests(const QByteArray &method,
                                                          const QString &pathPrefix) const {
    QList<Request> matching;
    for (const Request &request : requests()) {
        // The method compares exactly and case-sensitively; the path compares by prefix.
        if (request.method == method && request.path.startsWith(pathPrefix))
            matching.append(request);
    }
    return matching;
}

std::optional<FakeDriveServer::Answer>
FakeDriveServer::scriptedAnswer(const Request &request) const {
    // m_cutEvery cuts every n-th request by its number, e.g. with 3 the requests numbered 3, 6 and
    // 9, and it is checked before the script; with neither, nullopt lets Drive answer.
    if (m_cutEvery > 0 && request.number % m_cutEvery == 0)
        return Answer::cut();
    if (m_script)
        return m_script(request);
    return std::nullopt;
}

FakeHttpServer::Response FakeDriveServer::toResponse(const Answer &answer) {
    Response response;
    // endless returns at once and keeps no delay. lost and late both become a closed connection,
    // while reply and drive keep their status, headers and body.
    switch (answer.mode) {
    case Answer::Mode::endless:
        return Response::endless(answer.body, answer.interval);
    case Answer::Mode::cut:
        response = Response::cut();
        break;
    case Answer::Mode::lost:
    case Answer::Mode::late:
        response = Response::closeConnection();
        break;
    case Answer::Mode::reply:
    case Answer::Mode::drive:
        response.status = answer.status;
        response.headers = answer.headers;
        response.body = answer.body;
        break;
    }
    response.delay = answer.delay;
    return response;
}

// The REST port

std::optional<FakeHttpServer::Response> FakeDriveServer::answer(Request &request, QTcpSocket *) {
    // Modes other than drive and lost replace Drive's answer outright. With drive or lost,
    // driveAnswer still runs and changes state; the script adds its delay, and lost throws the
    // answer away by closing.
    const std::optional<Answer> scripted = scriptedAnswer(request);
    if (scripted && scripted->mode != Answer::Mode::drive && scripted->mode != Answer::Mode::lost)
        return toResponse(*scripted);
    Answer own = driveAnswer(request);
    own.delay = scripted ? scripted->delay : std::chrono::milliseconds(0);
    if (scripted && scripted->mode == Answer::Mode::lost)
        own.mode = Answer::Mode::lost;
    return toResponse(own);
}

// The upload port

void FakeDriveServer::setUplink(qint64 bytesPerSecond) {
    // A negative rate counts as 0, which turns pacing off.
    m_uplinkRate = std::max<qint64>(0, bytesPerSecond);
    m_uplinkTimer.stop();
    if (m_uplinkRate == 0)
        return;
    // Starting with no tokens and a fresh clock means the first tick grants only the time since
    // this call.
    m_uplinkTokens = 0;
    m_uplinkClock.start();
    m_uplinkTick = 0;
    m_uplinkTimer.setTimerType(Qt::PreciseTimer);
    // Dropping earlier connections keeps repeated calls from running paceUplink several times per
    // tick.
    m_uplinkTimer.disconnect(this);
    connect(&m_uplinkTimer, &QTimer::timeout, this, &FakeDriveServer::paceUplink);
    // Ticks every 5 ms: at 100000 bytes per second each tick adds about 500 tokens.
    m_uplinkTimer.start(std::chrono::milliseconds(5));
}

void FakeDriveServer::paceUplink() {
    // Time the event loop lost comes back as tokens, up to a tenth of a second's worth, so a
    // busy machine slows the link little and an idle one never bursts.
    const qint64 now = m_uplinkClock.elapsed();
    // The cap is a tenth of a second's worth but at least 4096 tokens, e.g. 10000 B/s gives
    // max(1000, 4096) = 4096.
    const double rate = double(m_uplinkRate);
    m_uplinkTokens = std::min(m_uplinkTokens + double(now - m_uplinkTick) * rate / 1000.0,
                              std::max(rate / 10.0, 4096.0));
    m_uplinkTick = now;
    // In turn: a connection read goes to the back of the line, so each tick starts with those
    // that waited longest.
    constexpr qint64 piece = 2048;
    // Repeats while some read moved bytes and tokens remain, so spare tokens go round the line
    // again.
    bool moved = true;
    while (moved && m_uplinkTokens >= 1.0) {
        moved = false;
        // A copy, because each read moves a socket to the back of m_uplinkLine, and a disconnect
        // removes it from there.
        const QList<QTcpSocket *> line = m_uplinkLine;
        for (QTcpSocket *socket : line) {
            if (m_uplinkTokens < 1.0)
                break;
            // Reading may have ended another connection.
            if (!m_connections.contains(socket))
                continue;
            // At most one 2048-byte piece per socket per turn, and never more than the whole
            // tokens left.
            const qint64 wanted =
                std::min({socket->bytesAvailable(), piece, qint64(m_uplinkTokens)});
            if (wanted <= 0)
                continue;
            const QByteArray bytes = socket->read(wanted);
            m_uplinkTokens -= double(bytes.size());
            m_uplinkBytes += bytes.size();
            moved = moved || !bytes.isEmpty();
            m_uplinkLine.removeOne(socket);
            m_uplinkLine.append(socket);
            readUpload(socket, bytes);
        }
    }
}

void FakeDriveServer::acceptUploadConnections() {
    // Takes every pending connection, since one newConnection signal may stand for several.
    while (QTcpSocket *socket = m_uploadServer.nextPendingConnection()) {
        m_connections.insert(socket, Connection{});
        m_uplinkLine.append(socket);
        if (m_uplinkRate > 0) {
            // Little is taken off the wire ahead of the link: the rest waits with the sender.
            socket->setReadBufferSize(8 * 1024);
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 8 * 1024);
        } else {
            // Without pacing, bytes are read as soon as they arrive; with pacing only paceUplink
            // reads, so no readyRead handler is connected.
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                const QByteArray bytes = socket->readAll();
                m_uplinkBytes += bytes.size();
                readUpload(socket, bytes);
            });
        }
        // On disconnect, a request still in progress is recorded as cut and the connection is
        // forgotten. Sessions stop treating the socket as their writer.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            abandon(socket);
            m_connections.remove(socket);
            m_uplinkLine.removeOne(socket);
            for (Session &session : m_sessions) {
                if (session.writer == socket)
                    session.writer = nullptr;
            }
            socket->deleteLater();
        });
    }
}

bool FakeDriveServer::parseHead(const QByteArray &head, Request &request, qint64 &length) {
    // Lines split on LF and are trimmed, so CRLF endings work. E.g. "PUT
    // /upload/drive/v3/files?upload_id=upload-3 HTTP/1.1" gives method PUT, that path and the
    // upload_id query.
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    // A start line that is not three parts ending in an HTTP/1.x version fails.
    if (start.size() != 3 || !start.at(2).startsWith("HTTP/1."))
        return false;
    const QUrl target(QString::fromLatin1(start.at(1)));
    request.method = start.at(0);
    request.path = target.path();
    request.rawPath = target.path(QUrl::FullyEncoded);
    request.query = QUrlQuery(target);
    // Content-Length sets length, which stays 0 without one; header lines without a colon are
    // skipped.
    length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    return true;
}

namespace {

// Whether Drive itself handles a request the script answers so (its bytes count then).
bool driveHandles(const std::optional<FakeDriveServer::Answer> &scripted) {
    using Mode = FakeDriveServer::Answer::Mode;
    return !scripted || scripted->mode == Mode::drive || scripted->mode == Mode::cut ||
           scripted->mode == Mode::lost || scripted->mode == Mode::late;
}

// The body bytes after which the rest is still on its way; -1 when none is.
qint64 latePoint(const std::optional<FakeDriveServer::Answer> &scripted, qint64 length) {
    if (!scripted || scripted->mode != FakeDriveServer::Answer::Mode::late)
        return -1;
    // E.g. share 0.25 of a 1000-byte body gives 250: bytes 0–249 count now and the rest is late.
    return std::clamp<qint64>(qint64(double(length) * scripted->share), 0, length);
}

// The body bytes after which the script cuts the request; -1 when it does not. A body is
// always cut before its end, so a cut never completes a file.
qint64 cutPoint(const std::optional<FakeDriveServer::Answer> &scripted, qint64 length) {
    if (!scripted || scripted->mode != FakeDriveServer::Answer::Mode::cut)
        return -1;
    // An empty body is cut before any byte.
    if (length <= 0)
        return 0;
    // E.g. share 0.5 of 1000 bytes cuts after 500; share 0.99 of 10 bytes gives 9, and the clamp
    // to length − 1 keeps the last byte from ever arriving.
    return std::clamp<qint64>(qint64(double(length) * scripted->share), 0, length - 1);
}

} // namespace

void FakeDriveServer::beginRequest(Connection &connection, QTcpSocket *socket) {
    // Resets the per-request state, since one connection may carry several requests one after
    // another.
    const Request &request = connection.request;
    connection.body.clear();
    connection.session.clear();
    connection.verdict.reset();
    // Asked once, when the head arrives, so the cut and late points are known before any body
    // byte.
    connection.scripted = scriptedAnswer(request);
    connection.cutAt = cutPoint(connection.scripted, connection.length);
    connection.lateAt = latePoint(connection.scripted, connection.length);
    // Only a PUT to the upload path that Drive handles opens a session; every other request is
    // answered from its whole body later.
    if (!driveHandles(connection.scripted) || request.method != "PUT" ||
        request.path != uploadFilesPath)
        return;
    // openPut returns an answer when the PUT is refused or needs no bytes, such as a status query
    // or a finished session. nullopt sends the body into the session named by upload_id.
    connection.verdict = openPut(request, socket);
    if (!connection.verdict)
        connection.session = request.queryValue(QStringLiteral("upload_id"));
}

void FakeDriveServer::readUpload(QTcpSocket *socket, const QByteArray &bytes) {
    // Bytes may come in any pieces. The buffer collects them until a head is complete, then the
    // body is taken up to Content-Length or the cut point, and the loop goes on with any next
    // request in the buffer.
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    Connection &connection = *found;
    connection.buffer += bytes;
    while (true) {
        if (!connection.haveHead) {
            const qsizetype end = connection.buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request request;
            request.localPort = uploadPort();
            // An unreadable head aborts the connection.
            if (!parseHead(connection.buffer.left(end), request, connection.length)) {
                socket->abort();
                return;
            }
            // The +4 also drops the CRLFCRLF that ends the head.
            connection.buffer.remove(0, end + 4);
            // This number is what m_cutEvery tests in scriptedAnswer.
            request.number = nextNumber();
            connection.request = request;
            connection.haveHead = true;
            beginRequest(connection, socket);
        }
        // The body is taken as it arrives, up to the script's cut.
        const qint64 upTo = connection.cutAt >= 0 ? connection.cutAt : connection.length;
        const qint64 wanted =
            std::min<qint64>(connection.buffer.size(), upTo - connection.body.size());
        if (wanted > 0) {
            const QByteArray piece = connection.buffer.left(wanted);
            connection.buffer.remove(0, wanted);
            const qint64 at = connection.body.size();
            connection.body += piece;
            if (!connection.session.isEmpty()) {
                // Splits a piece at the late point. E.g. lateAt 250 with a 100-byte piece starting
                // at 200 gives now = 50, so 50 bytes count and 50 go late; a piece wholly past the
                // point gives 0.
                const qint64 now =
                    connection.lateAt < 0
                        ? piece.size()
                        : std::clamp<qint64>(connection.lateAt - at, 0, piece.size());
                keepBytes(connection.session, socket, piece.left(now), false);
                keepBytes(connection.session, socket, piece.mid(now), true);
            }
        }
        // The request is complete once the cut point or Content-Length is reached; until then it
        // waits for more bytes.
        const bool cutting = connection.cutAt >= 0 && connection.body.size() >= connection.cutAt;
        if (!cutting && connection.body.size() < connection.length)
            return;
        Request request = connection.request;
        // exchange leaves the body empty for the next request on this connection.
        request.body = std::exchange(connection.body, {});
        connection.haveHead = false;
        if (cutting) {
            request.cut = true;
            record(request);
            // Cutting ends the connection, and with it `connection`.
            deliver(socket, Response::cut());
            return;
        }
        const Answer answer = answerWholeBody(connection, request, socket);
        // A lost answer is recorded as cut, because the client never gets it.
        request.cut = answer.mode == Answer::Mode::lost;
        record(request);
        deliver(socket, toResponse(answer));
        // Closing ends the connection too.
        if (answer.mode == Answer::Mode::lost)
            return;
    }
}

FakeDriveServer::Answer FakeDriveServer::answerWholeBody(const Connection &connection,
                                                         const Request &request,
                                                         QTcpSocket *socket) {
    // A script that replaces Drive is returned as it is. Otherwise openPut's verdict wins, then a
    // session PUT is finished, and then any other request goes to driveAnswer. The script's delay
    // is kept, and lost or late turns the answer into a closed connection after Drive has acted.
    const std::optional<Answer> &scripted = connection.scripted;
    if (!driveHandles(scripted))
        return *scripted;
    Answer own = connection.verdict              ? *connection.verdict
                 : !connection.session.isEmpty() ? finishPut(connection.session, socket)
                                                 : driveAnswer(request);
    own.delay = scripted ? scripted->delay : std::chrono::milliseconds(0);
    if (scripted && (scripted->mode == Answer::Mode::lost || scripted->mode == Answer::Mode::late))
        own.mode = Answer::Mode::lost;
    return own;
}

void FakeDriveServer::abandon(QTcpSocket *socket) {
    const auto found = m_connections.find(socket);
    // Only a connection in the middle of a request, with its head read, is recorded, with the body
    // so far and cut set; an idle connection leaves no record.
    if (found == m_connections.end() || !found->haveHead)
        return;
    // Cleared first, so the same request is not recorded twice.
    found->haveHead = false;
    Request request = found->request;
    request.body = found->body;
    request.cut = true;
    record(request);
}

// Drive's own answers

FakeDriveServer::Answer FakeDriveServer::driveAnswer(const Request &request) {
    // A request that isUploadRequest accepts gets Drive's 404 before any token check.
    if (isUploadRequest(request))
        return Answer::error(404, QStringLiteral("Not Found"));
    QString account = m_account;
    const QByteArray authorization = request.header("Authorization");
    // With a token set, the request must carry exactly "Bearer <token>" for the main account, or a
    // bearer found in m_otherTokens, whose account it then works in. An empty m_token lets every
    // request work as m_account.
    if (!m_token.isEmpty() && authorization != QByteArrayLiteral("Bearer ") + m_token.toUtf8()) {
        // mid(7) skips "Bearer ".
        const QString bearer = QString::fromUtf8(authorization.mid(7));
        const auto other = m_otherTokens.constFind(bearer);
        if (!authorization.startsWith("Bearer ") || other == m_otherTokens.constEnd())
            return Answer::error(401,
                                 QStringLiteral("Request had invalid authentication credentials."));
        account = *other;
    }
    // The request works in its token's account.
    const QScopedValueRollback<QString> as(m_account, account);

    if (request.path == uploadFilesPath && request.method == "POST")
        return startUpload(request);
    if (request.path == filesPath) {
        if (request.method == "GET")
            return search(request);
        if (request.method == "POST")
            return create(request);
    }
    // Paths below files/ split on '/': files/ID takes GET and files/ID/permissions takes POST;
    // anything else gets 404.
    const QString prefix = filesPath + QLatin1Char('/');
    if (request.path.startsWith(prefix)) {
        const QStringList rest = request.path.mid(prefix.size()).split(QLatin1Char('/'));
        if (rest.size() == 1 && request.method == "GET")
            return fileInfo(rest.at(0), request.queryValue(QStringLiteral("fields")));
        if (rest.size() == 2 && rest.at(1) == QLatin1String("permissions") &&
            request.method == "POST")
            return share(rest.at(0), request);
    }
    return Answer::error(404, QStringLiteral("Not Found"));
}

void FakeDriveServer::deleteItem(const QString &id) {
    // Children are removed before the item, so a whole subtree goes, whatever its owners.
    const QList<Item> children = childrenOf(id);
    for (const Item &child : children)
        deleteItem(child.id);
    m_items.remove(id);
    m_order.removeAll(id);
}

bool FakeDriveServer::sees(const QString &id) const {
    const auto found = m_items.constFind(id);
    // Only items the current account owns are visible; while driveAnswer runs, m_account is the
    // request's account.
    return found != m_items.constEnd() && found->owner == m_account;
}

FakeDriveServer::Answer FakeDriveServer::search(const Request &request) const {
    // A q that searched cannot read gives 400, and that includes an empty or missing q.
    const std::optional<Search> asked = searched(request.queryValue(QStringLiteral("q")));
    if (!asked)
        return Answer::error(400, QStringLiteral("Invalid Value"));
    // pageSize becomes 1 when it is absent, zero or not a number.
    const int pageSize = qMax(1, request.queryValue(QStringLiteral("pageSize")).toInt());
    QStringList matches;
    for (const Item &entry : items()) {
        // Only the account's own items match, with trashed taken from isTrashed, so items inside a
        // trashed folder count as trashed.
        if (entry.owner == m_account && meets(entry, isTrashed(entry.id), *asked))
            matches.append(entry.id);
    }
    // Pages are numbered from 0: first the empty ones, then the matches pageSize at a time.
    const QString token = request.queryValue(QStringLiteral("pageToken"));
    bool numbered = true;
    // A token must read "page-N"; no token means page 0, and any other token gives 400.
    const int page = token.isNull() ? 0 : token.mid(5).toInt(&numbered);
    if (!token.isNull() && (!token.startsWith(QLatin1String("page-")) || !numbered))
        return Answer::error(400, QStringLiteral("Invalid Value"));
    // There is at least one match page even with no matches, so an empty result still ends.
    const int matchPages = qMax(1, (int(matches.size()) + pageSize - 1) / pageSize);
    QJsonArray files;
    // E.g. m_emptyFirstPages 2, pageSize 10 and 25 matches: pages 0 and 1 are empty, page 2 holds
    // matches 0–9, page 4 holds 20–24, and pages 0–3 carry a next token.
    if (page >= m_emptyFirstPages) {
        const qsizetype from = qsizetype(page - m_emptyFirstPages) * pageSize;
        for (qsizetype i = from; i < matches.size() && i < from + pageSize; ++i)
            files.append(matches.at(i));
    }
    QJsonObject body{{"files", QJsonArray()}};
    QJsonArray ids;
    // Each file is listed by id only, whatever fields asks for.
    for (const QJsonValue &id : files)
        ids.append(QJsonObject{{"id", id.toString()}});
    body.insert(QStringLiteral("files"), ids);
    const bool more = page + 1 < m_emptyFirstPages + matchPages;
    // The token is sent only when fields names nextPageToken.
    if (more &&
        request.queryValue(QStringLiteral("fields")).contains(QLatin1String("nextPageToken")))
        body.insert(QStringLiteral("nextPageToken"), QStringLiteral("page-%1").arg(page + 1));
    return Answer::json(200, body);
}

FakeDriveServer::Answer FakeDriveServer::fileInfo(const QString &id, const QString &fields) const {
    const std::optional<Item> found = item(id);
    // Another account's item answers 404, just like a missing one.
    if (!found || !sees(id))
        return Answer::error(404, QStringLiteral("File not found: %1.").arg(id));
    return Answer::json(200, resource(*found, fields));
}

FakeDriveServer::Answer FakeDriveServer::create(const Request &request) {
    const QJsonObject body = request.json();
    const QString name = body.value(QLatin1String("name")).toString();
    const QString mimeType = body.value(QLatin1String("mimeType")).toString();
    QStringList parents = stringList(body.value(QLatin1String("parents")));
    // No parents means the item goes into root.
    if (parents.isEmpty())
        parents.append(QStringLiteral("root"));
    for (const QString &parent : parents) {
        // root always passes; every other parent must be visible to this account.
        if (parent != QLatin1String("root") && !sees(parent))
            return Answer::error(404, QStringLiteral("File not found: %1.").arg(parent));
    }
    const QString id = newId(mimeType == QLatin1String(folderMimeType) ? QStringLiteral("folder")
                                                                       : QStringLiteral("file"));
    QMap<QString, QString> properties;
    const QJsonObject given = body.value(QLatin1String("appProperties")).toObject();
    for (auto property = given.begin(); property != given.end(); ++property)
        properties.insert(property.key(), property.value().toString());
    // Drive takes a new item inside a trashed folder: it is in the trash from the start.
    m_items.insert(id, Item{id, name, mimeType, parents, false, {}, {}, m_account, properties});
    m_order.append(id);
    // The answer follows the request's fields parameter, and the default four keys without one.
    return Answer::json(200,
                        resource(m_items.value(id), request.queryValue(QStringLiteral("fields"))));
}

FakeDriveServer::Answer FakeDriveServer::share(const QString &id, const Request &request) {
    const auto found = m_items.find(id);
    if (found == m_items.end() || !sees(id))
        return Answer::error(404, QStringLiteral("File not found: %1.").arg(id));
    const QJsonObject body = request.json();
    // role and type are stored as given; the answer always has the id anyoneWithLink.
    const Permission permission{body.value(QLatin1String("role")).toString(),
                                body.value(QLatin1String("type")).toString()};
    found->permissions.append(permission);
    return Answer::json(200, QJsonObject{{"kind", "drive#permission"},
                                         {"id", "anyoneWithLink"},
                                         {"type", permission.type},
                                         {"role", permission.role},
                                         {"allowFileDiscovery", false}});
}

FakeDriveServer::Answer FakeDriveServer::startUpload(const Request &request) {
    // Only resumable uploads are accepted.
    if (request.queryValue(QStringLiteral("uploadType")) != QLatin1String("resumable"))
        return Answer::error(400, QStringLiteral("Invalid upload type"));
    const QJsonObject body = request.json();
    const QStringList parents = stringList(body.value(QLatin1String("parents")));
    for (const QString &parent : parents) {
        if (parent != QLatin1String("root") && !sees(parent))
            return Answer::error(404, QStringLiteral("File not found: %1.").arg(parent));
    }
    const QString session = newId(QStringLiteral("upload"));
    // The session keeps the name and parents, the content type and length from the X-Upload
    // headers, the account, and fields for the final answer; a missing length header gives 0.
    m_sessions.insert(session, Session{body.value(QLatin1String("name")).toString(), parents,
                                       QString::fromUtf8(request.header("X-Upload-Content-Type")),
                                       request.header("X-Upload-Content-Length").toLongLong(),
                                       m_account, request.queryValue(QStringLiteral("fields"))});
    m_sessionOrder.append(session);
    // Points at the upload port with this session's upload_id, e.g.
    // …/upload/drive/v3/files?uploadType=resumable&upload_id=upload-3; m_sessionAddressSuffix is
    // added after it as it is.
    const QString location =
        QStringLiteral("http://127.0.0.1:%1%2?uploadType=resumable&upload_id=%3")
            .arg(uploadPort())
            .arg(uploadFilesPath, session);
    Answer answer = Answer::text(200, {}, "text/plain; charset=utf-8");
    return answer.withHeader("Location", location.toUtf8() + m_sessionAddressSuffix);
}

// Upload sessions

namespace {

// "bytes A-B/SIZE" or, for a query, "bytes */SIZE" (first = -1).
struct ContentRange {
    qint64 first = -1;
    qint64 last = -1;
    qint64 size = -1;
};

std::optional<ContentRange> contentRange(const QByteArray &value) {
    const QByteArray text = value.trimmed();
    if (!text.startsWith("bytes "))
        return std::nullopt;
    const QList<QByteArray> parts = text.mid(6).trimmed().split('/');
    if (parts.size() != 2)
        return std::nullopt;
    ContentRange range;
    bool ok = false;
    range.size = parts.at(1).toLongLong(&ok);
    if (!ok || range.size < 0)
        return std::nullopt;
    if (parts.at(0) == "*")
        return range;
    const QList<QByteArray> ends = parts.at(0).split('-');
    bool firstOk = false;
    bool lastOk = false;
    if (ends.size() == 2) {
        range.first = ends.at(0).toLongLong(&firstOk);
        range.last = ends.at(1).toLongLong(&lastOk);
    }
    if (!firstOk || !lastOk || range.first < 0 || range.last < range.first)
        return std::nullopt;
    return range;
}

} // namespace

QList<FakeDriveServer::UploadSession> FakeDriveServer::uploadSessions() const {
    // Sessions are listed in start order with bytes held, bytes received, the file made, expiry
    // and the late bytes waiting.
    QList<UploadSession> list;
    for (const QString &id : m_sessionOrder) {
        const Session &session = m_sessions[id];
        list.append({id, session.name, session.length, qint64(session.bytes.size()),
                     session.received, session.fileId, session.expired,
                     qint64(session.late.size())});
    }
    return list;
}

void FakeDriveServer::expireUploadSessions() {
    // Expired sessions refuse further PUTs with 404 and keep no more bytes; clearing writer also
    // stops a PUT in flight from adding to them.
    for (Session &session : m_sessions) {
        session.expired = true;
        session.writer = nullptr;
    }
}

void FakeDriveServer::arriveLate(const QString &id, qint64 count) {
    const auto found = m_sessions.find(id);
    if (found == m_sessions.end())
        return;
    Session &session = *found;
    // A negative count delivers every late byte; otherwise at most what is waiting.
    const qint64 size =
        count < 0 ? session.late.size() : std::min<qint64>(count, session.late.size());
    const QByteArray bytes = session.late.left(size);
    session.late.remove(0, size);
    // The bytes leave the late store even when they no longer count: for an expired or finished
    // session, or once a later PUT has begun.
    if (session.expired || !session.fileId.isEmpty() || session.latePut != session.puts)
        return;
    session.bytes += bytes;
    session.received += bytes.size();
    completeIfWhole(session);
}

void FakeDriveServer::dropLate(const QString &id) {
    const auto found = m_sessions.find(id);
    if (found != m_sessions.end())
        found->late.clear();
}

FakeDriveServer::Answer FakeDriveServer::sessionState(const Session &session) const {
    // A finished session answers with its file, or with 404 if that file was deleted.
    if (!session.fileId.isEmpty()) {
        const auto file = m_items.constFind(session.fileId);
        if (file == m_items.constEnd())
            return Answer::error(404, QStringLiteral("File not found: %1.").arg(session.fileId));
        return Answer::json(200, resource(*file, session.fields));
    }
    // Drive's 308 "Resume Incomplete": no body, the bytes held in Range when there are any.
    Answer answer;
    answer.status = 308;
    if (session.bytes.isEmpty())
        return answer;
    // E.g. 500 bytes held gives Range: bytes=0-499; with none held there is no Range header at
    // all.
    return answer.withHeader("Range", "bytes=0-" + QByteArray::number(session.bytes.size() - 1));
}

std::optional<FakeDriveServer::Answer> FakeDriveServer::openPut(const Request &request,
                                                                QTcpSocket *socket) {
    // A refused or finished PUT returns an answer at once; nullopt makes this socket the session's
    // writer, whose body bytes keepBytes then stores.
    const auto found = m_sessions.find(request.queryValue(QStringLiteral("upload_id")));
    if (found == m_sessions.end() || found->expired)
        return Answer::error(404, QStringLiteral("Upload session not found."));
    Session &session = *found;
    if (!session.fileId.isEmpty())
        return sessionState(session);
    const qint64 bodyLength = request.header("Content-Length").toLongLong();
    if (!request.hasHeader("Content-Range")) {
        // Without Content-Range the PUT must carry the whole file, e.g. all 1000 bytes of a
        // 1000-byte session.
        if (bodyLength != session.length)
            return Answer::error(400, QStringLiteral("Content length does not match."));
        // The whole file again: it starts over.
        session.bytes.clear();
        session.writer = socket;
        // puts counts accepted PUTs; late bytes held under an older count are cleared by keepBytes
        // or ignored by arriveLate.
        ++session.puts;
        return std::nullopt;
    }
    const std::optional<ContentRange> range = contentRange(request.header("Content-Range"));
    if (!range || range->size != session.length)
        return Answer::error(400, QStringLiteral("Invalid Content-Range."));
    if (range->first < 0) {
        if (bodyLength != 0)
            return Answer::error(400, QStringLiteral("A status query carries no body."));
        // What an earlier PUT still sends goes on counting, as Drive's does.
        return sessionState(session);
    }
    // The range must start exactly where the held bytes end, e.g. after 500 held the next PUT must
    // say bytes 500-…/SIZE.
    if (range->first != session.bytes.size())
        return Answer::error(400, QStringLiteral("Invalid request. According to the "
                                                 "Content-Range header, the upload offset is %1 "
                                                 "byte(s), which exceeds already uploaded size of "
                                                 "%2 byte(s).")
                                      .arg(range->first)
                                      .arg(session.bytes.size()));
    // The body length must match the range: bytes 500-999/1000 needs Content-Length 500.
    if (range->last >= session.length || bodyLength != range->last - range->first + 1)
        return Answer::error(400, QStringLiteral("Invalid Content-Range."));
    session.writer = socket;
    ++session.puts;
    return std::nullopt;
}

void FakeDriveServer::keepBytes(const QString &id, QTcpSocket *socket, const QByteArray &bytes,
                                bool late) {
    const auto found = m_sessions.find(id);
    // Bytes count only for a live, unfinished session, and only from its current writer, so an
    // expired PUT or one a later PUT replaced adds nothing.
    if (bytes.isEmpty() || found == m_sessions.end() || found->expired ||
        !found->fileId.isEmpty() || found->writer != socket)
        return;
    if (late) {
        // Late bytes from an older PUT are replaced, not added to.
        if (found->latePut != found->puts)
            found->late.clear();
        found->late += bytes;
        found->latePut = found->puts;
        return;
    }
    found->bytes += bytes;
    found->received += bytes.size();
}

void FakeDriveServer::completeIfWhole(Session &session) {
    // The file is made once, when the held bytes reach the session length. It takes those bytes as
    // its content and belongs to the session's owner, even when arriveLate completes it outside
    // any request.
    if (!session.fileId.isEmpty() || session.bytes.size() < session.length)
        return;
    session.fileId = newId(QStringLiteral("file"));
    m_items.insert(session.fileId, Item{session.fileId,
                                        session.name,
                                        session.mimeType,
                                        session.parents,
                                        false,
                                        session.bytes,
                                        {},
                                        session.owner});
    m_order.append(session.fileId);
}

FakeDriveServer::Answer FakeDriveServer::finishPut(const QString &id, QTcpSocket *socket) {
    const auto found = m_sessions.find(id);
    if (found == m_sessions.end() || found->expired)
        return Answer::error(404, QStringLiteral("Upload session not found."));
    Session &session = *found;
    // This PUT stops being the writer, so later bytes from it do not count; a short PUT answers
    // 308 with the held range.
    if (session.writer == socket)
        session.writer = nullptr;
    completeIfWhole(session);
    return sessionState(session);
}
