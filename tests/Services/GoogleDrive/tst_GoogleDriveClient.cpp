/*
 * Tests GoogleDriveClient against an in-process Drive server that logs every request it gets and
 * can be scripted per request. Each test checks two things: what the client puts on the wire
 * (paths, query items in order, headers, JSON bodies, escaping), and how it maps each answer to a
 * result or a DriveError. A test builds a Fixture, which ties a client to that server's endpoints
 * and one shared access token. It then scripts answers with onRequest or a lambda, awaits the
 * client's future, and reads back the server's request log and stored items. Data-driven tests
 * pair a _data function that adds rows with a test that fetches them. Tests on time-outs use short
 * Timeouts and awaitWithin, so a hang fails the test instead of blocking it; one HTTP/2 case uses
 * its own Http2TestServer.
 */
#include "Services/GoogleDrive/GoogleDriveClient.h"
#include "Services/Http/HttpPolicy.h"
#include "support/AwaitWithin.h"
#include "support/FakeBackendServer.h"
#include "support/FakeDriveServer.h"
#include "support/Http2TestServer.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using Answer = FakeDriveServer::Answer;
using Code = DriveError::Code;
using namespace std::chrono_literals;

char *toString(const DriveError &error) {
    return QTest::toString(
        QStringLiteral("DriveError(%1, %2, %3%4)")
            .arg(int(error.code))
            .arg(error.statusCode)
            .arg(error.serverMessage.value_or(QStringLiteral("<none>")),
                 error.rateLimited ? QStringLiteral(", rate limit") : QString()));
}

namespace {

// One access token for every test. The server is told to accept it, and header checks compare
// Authorization against "Bearer " followed by its UTF-8 bytes.
const QString token = QStringLiteral("ya29.token-1");
// The folder MIME type as the server defines it, used to build the JSON body a folder creation is
// expected to send.
const QString folderMime = QString::fromLatin1(FakeDriveServer::folderMimeType);

// Member order matters: drive is declared before client, so it is built first and its endpoints
// exist when the client is constructed from them. Members are destroyed in reverse order, so the
// client goes before the server it talks to.
struct Fixture {
    FakeDriveServer drive;
    GoogleDriveClient client;
    QTemporaryDir dir;

    // Default Timeouts are the client's own; tests that measure bounds pass short ones. The server
    // accepts the shared token from the start.
    explicit Fixture(GoogleDriveClient::Timeouts timeouts = {})
        : client(drive.endpoints(), timeouts) {
        drive.setAccessToken(token);
    }

    // Writes the bytes into the fixture's temporary directory and returns the full path. A failed
    // open or a short write aborts the run with qFatal, so an upload test never goes on with a
    // missing or truncated file. The QFile closes when it leaves scope, before the client reads
    // the file.
    QString writeFile(const QString &name, const QByteArray &bytes) const {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
};

// Random content makes byte-for-byte checks of the stored file catch dropped or reordered pieces
// that a repeated pattern could hide. Uninitialized skips zero-filling because every byte is
// overwritten; a size of 0 gives an empty array.
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A scripted answer for the requests of that method, Drive's own for the rest. The method
// tells the ports apart: only an upload session's PUT goes to the upload port.
FakeDriveServer::Script onRequest(const QByteArray &method, std::optional<Answer> answer) {
    // The lambda captures method and answer by value, so the script stays valid after onRequest
    // returns. An empty optional hands the request to the server's normal Drive behaviour; for
    // example, onRequest("PUT", x) leaves an upload's opening POST to the server and scripts only
    // the PUT.
    return [method, answer](const FakeDriveServer::Request &request) {
        if (request.method == method)
            return answer;
        return std::optional<Answer>();
    };
}

// Selects which client call anAnswerPastTheCapIsCutOff makes. It is declared a metatype below so
// it can be a QTest data column.
enum class Call { findRootFolder, createFolder, upload };

} // namespace

// QTest::addColumn and QFETCH need these types registered as metatypes to store and copy them per
// row.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(std::optional<GoogleDriveClient::Held>)

class TestGoogleDriveClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs an error with the exact user-facing text from message(). With a server
    // message, the text ends in a colon and that message; without one, it ends in a full stop
    // after the status.
    void errorTexts_data() {
        QTest::addColumn<DriveError>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("rejected with Drive's message")
            << DriveError::rejected(403, QStringLiteral("Insufficient permissions"))
            << QStringLiteral("Drive refused the request (HTTP 403): Insufficient permissions");
        QTest::newRow("rejected without a message")
            << DriveError::rejected(403, std::nullopt)
            << QStringLiteral("Drive refused the request (HTTP 403).");
        QTest::newRow("not connected") << DriveError::of(Code::notConnected)
                                       << QStringLiteral("Google Drive isn't connected.");
        QTest::newRow("offline") << DriveError::of(Code::offline)
                                 << QStringLiteral("Can't reach Google Drive.");
        QTest::newRow("invalid response")
            << DriveError::of(Code::invalidResponse)
            << QStringLiteral("Drive sent a response the app doesn't understand.");
        QTest::newRow("missing file") << DriveError::of(Code::missingFile)
                                      << QStringLiteral("The file is missing on this device.");
    }

    // The strings are compared exactly, so any change of wording in DriveError::message must be
    // made here too.
    void errorTexts() {
        QFETCH(DriveError, error);
        QFETCH(QString, text);
        QCOMPARE(error.message(), text);
    }

    // Drive's "Retry-After": seconds, or an HTTP date in any of its three forms (which end in
    // "GMT", or carry no zone at all), taken against the time given.
    void retryAfterValues_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<std::chrono::seconds>>("wait");
        using Wait = std::optional<std::chrono::seconds>;
        QTest::newRow("seconds") << QByteArray("120") << Wait(120s);
        QTest::newRow("seconds with spaces") << QByteArray(" 3 ") << Wait(3s);
        // A seconds value far larger than a day comes back as 86400 seconds, not as the huge
        // number sent.
        QTest::newRow("more seconds than a day says") << QByteArray("99999999999") << Wait(86400s);
        // Date rows are read against the fixed now set in retryAfterValues, 07:27 UTC. A date at
        // 07:28 is one minute on, so the wait is 60 s.
        QTest::newRow("HTTP date, a minute on")
            << QByteArray("Wed, 21 Oct 2026 07:28:00 GMT") << Wait(60s);
        QTest::newRow("HTTP date, a day on")
            << QByteArray("Thu, 22 Oct 2026 07:27:00 GMT") << Wait(86400s);
        // A date already past gives a wait of zero, not a negative wait and not "no value".
        QTest::newRow("HTTP date, past") << QByteArray("Wed, 21 Oct 2026 07:00:00 GMT") << Wait(0s);
        QTest::newRow("RFC 850 date")
            << QByteArray("Wednesday, 21-Oct-26 07:28:00 GMT") << Wait(60s);
        // The asctime form carries no zone and is read as UTC: 07:28:30 against 07:27 gives 90 s.
        QTest::newRow("asctime date") << QByteArray("Wed Oct 21 07:28:30 2026") << Wait(90s);
        QTest::newRow("asctime date, one-digit day")
            << QByteArray("Sun Nov  1 07:27:00 2026") << Wait(11 * 86400s);
        // The numeric zone is applied: 08:28 at +0100 is 07:28 UTC, one minute after now, so 60 s.
        QTest::newRow("numeric zone") << QByteArray("Wed, 21 Oct 2026 08:28:00 +0100") << Wait(60s);
        // Empty, negative, non-date, impossible-day and unknown-month values give no wait at all,
        // which is distinct from a wait of zero.
        QTest::newRow("empty") << QByteArray() << Wait();
        QTest::newRow("negative") << QByteArray("-5") << Wait();
        QTest::newRow("not a date") << QByteArray("soon") << Wait();
        QTest::newRow("no such day") << QByteArray("Wed, 32 Oct 2026 07:28:00 GMT") << Wait();
        QTest::newRow("no such month") << QByteArray("Wed, 21 Okt 2026 07:28:00 GMT") << Wait();
    }

    void retryAfterValues() {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<std::chrono::seconds>, wait);
        // A fixed UTC instant keeps every date row independent of the clock and time zone the test
        // runs under.
        const QDateTime now(QDate(2026, 10, 21), QTime(7, 27), Qt::UTC);
        QCOMPARE(DriveError::parseRetryAfter(value, now), wait);
    }

    // Root folder search

    void searchSendsTheExactQuery_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("q");
        // Everything after the quoted name is the same for every row, so each row checks only how
        // the name is escaped.
        const QString rest = QStringLiteral(
            "' and mimeType = 'application/vnd.google-apps.folder' and 'root' in parents and "
            "trashed = false");
        QTest::newRow("plain") << QStringLiteral("Kilapo")
                               << QStringLiteral("name = 'Kilapo") + rest;
        // Each apostrophe gets a backslash, so it can't close the quoted name early.
        QTest::newRow("apostrophes") << QStringLiteral("Ayu's 'Booth'")
                                     << QStringLiteral("name = 'Ayu\\'s \\'Booth\\'") + rest;
        // Characters that matter in a URL query (&, =, +, #) stand unescaped in the expected q.
        // They must reach the server inside the q value, without splitting it into other query
        // items or starting a fragment.
        QTest::newRow("query delimiters")
            << QStringLiteral("a&b=c+d #1") << QStringLiteral("name = 'a&b=c+d #1") + rest;
        // Unescaped, the last one would take the closing quote with it.
        QTest::newRow("backslashes")
            << QStringLiteral("C:\\Ayu\\") << QStringLiteral("name = 'C:\\\\Ayu\\\\") + rest;
    }

    void searchSendsTheExactQuery() {
        QFETCH(QString, name);
        QFETCH(QString, q);
        Fixture f;
        // Three folders share the name: one trashed in root, one under another parent, and one
        // added with default arguments. The test expects the last to be found, so only it meets
        // all of the query's conditions.
        f.drive.addFolder(name, QStringLiteral("root"), true);
        f.drive.addFolder(name, QStringLiteral("elsewhere"));
        const QString wanted = f.drive.addFolder(name);

        const auto found = await(f.client.findRootFolder(name, token));
        QVERIFY(found.has_value());
        QCOMPARE(*found, std::optional<QString>(wanted));

        // Exactly one request is expected: with pageSize 1 and a match on the first page, no
        // further page is asked for.
        QCOMPARE(f.drive.requestCount(), 1);
        const auto request = f.drive.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QStringLiteral("/drive/v3/files"));
        // queryNames is compared as a list, so the order q, fields, pageSize is part of the check.
        QCOMPARE(request.queryNames(), QStringList({QStringLiteral("q"), QStringLiteral("fields"),
                                                    QStringLiteral("pageSize")}));
        QCOMPARE(request.queryValue(QStringLiteral("q")), q);
        QCOMPARE(request.queryValue(QStringLiteral("fields")),
                 QStringLiteral("nextPageToken,files(id)"));
        QCOMPARE(request.queryValue(QStringLiteral("pageSize")), QStringLiteral("1"));
        // The token goes in the Authorization header, not the query, and a GET carries no body.
        QCOMPARE(request.header("Authorization"), "Bearer " + token.toUtf8());
        QVERIFY(request.body.isEmpty());
    }

    // A session's folder is looked for inside its parent, as the root is in My Drive's.
    void aFolderIsFoundInsideItsParent() {
        Fixture f;
        const QString root = f.drive.addFolder(QStringLiteral("Kilapo"));
        const QString name = QStringLiteral("Ayu's - 09:05 07-03-2026");
        // Decoys with the same name sit in My Drive's root, in an unrelated folder, and trashed
        // inside the parent. Only the live folder inside the parent may come back.
        f.drive.addFolder(name);
        f.drive.addFolder(name, f.drive.addFolder(QStringLiteral("Other")));
        f.drive.addFolder(name, root, true);
        const QString wanted = f.drive.addFolder(name, root);

        const auto found = await(f.client.findFolder(name, root, token));

        QCOMPARE(found, GoogleDriveClient::Result<std::optional<QString>>(wanted));
        // Here the parent's id, not the literal root, fills the "in parents" clause, quoted the
        // same way.
        QCOMPARE(f.drive.requests().first().queryValue(QStringLiteral("q")),
                 QStringLiteral("name = 'Ayu\\'s - 09:05 07-03-2026' and mimeType = "
                                "'application/vnd.google-apps.folder' and '") +
                     root + QStringLiteral("' in parents and trashed = false"));
        // A name with no match is a success that carries no id, not an error.
        QCOMPARE(await(f.client.findFolder(QStringLiteral("Budi"), root, token)),
                 GoogleDriveClient::Result<std::optional<QString>>(std::nullopt));
    }

    // A session's folder is looked for by the session's id it carries, never by its name,
    // which another session's folder may have too.
    void aSessionFolderIsFoundByItsSessionsMark_data() {
        QTest::addColumn<QString>("sessionId");
        QTest::addColumn<QString>("quotedId"); // as it stands in the search text
        // A plain id needs no escaping, so it appears unchanged in the query.
        QTest::newRow("an id") << QStringLiteral("6f1c2a9e-0b3d-4c57-9e21-7d8a5b4c3f10")
                               << QStringLiteral("6f1c2a9e-0b3d-4c57-9e21-7d8a5b4c3f10");
        // Unescaped, they would end the quoted value early.
        QTest::newRow("apostrophes and backslashes")
            << QStringLiteral("a'b\\c'") << QStringLiteral("a\\'b\\\\c\\'");
    }

    void aSessionFolderIsFoundByItsSessionsMark() {
        QFETCH(QString, sessionId);
        QFETCH(QString, quotedId);
        Fixture f;
        const QString root = f.drive.addFolder(QStringLiteral("Kilapo"));
        const QString name = QStringLiteral("Ayu - 09:05 07-03-2026");
        // Made first, of the same name: a search by name finds this one.
        const auto another = await(f.client.createFolder(name, root, token, QStringLiteral("b")));
        QVERIFY(another.has_value());
        const QString elsewhere = f.drive.addFolder(QStringLiteral("Other"));
        // Same session id but under a different parent: the parent clause must keep this folder
        // out of the result.
        QVERIFY(await(f.client.createFolder(name, elsewhere, token, sessionId)).has_value());
        // The folder the search must return: right session id, right parent, made last. This shows
        // the match does not rest on creation order.
        const auto wanted = await(f.client.createFolder(name, root, token, sessionId));
        QVERIFY(wanted.has_value());
        // Dropping the creation POSTs from the log means the request checks below see only the
        // search.
        f.drive.clearRequests();

        const auto found = await(f.client.findSessionFolder(sessionId, root, token));

        QCOMPARE(found, GoogleDriveClient::Result<std::optional<QString>>(wanted->id));
        QCOMPARE(f.drive.requestCount(), 1);
        const auto request = f.drive.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QStringLiteral("/drive/v3/files"));
        QCOMPARE(request.queryNames(), QStringList({QStringLiteral("q"), QStringLiteral("fields"),
                                                    QStringLiteral("pageSize")}));
        // The appProperties key matched here is the same one createFolder writes (see
        // createFolder's expected body), so the two must change together.
        QCOMPARE(request.queryValue(QStringLiteral("q")),
                 QStringLiteral("appProperties has { key='kilapoSession' and value='") + quotedId +
                     QStringLiteral("' } and mimeType = 'application/vnd.google-apps.folder' "
                                    "and '") +
                     root + QStringLiteral("' in parents and trashed = false"));
        QCOMPARE(request.queryValue(QStringLiteral("fields")),
                 QStringLiteral("nextPageToken,files(id)"));
        QCOMPARE(request.queryValue(QStringLiteral("pageSize")), QStringLiteral("1"));
        // Once in the trash, it is no longer found.
        f.drive.setTrashed(wanted->id, true);
        QCOMPARE(await(f.client.findSessionFolder(sessionId, root, token)),
                 GoogleDriveClient::Result<std::optional<QString>>(std::nullopt));
        // An id that no folder carries finds nothing, even though other session folders exist
        // under the same parent.
        QCOMPARE(await(f.client.findSessionFolder(QStringLiteral("c"), root, token)),
                 GoogleDriveClient::Result<std::optional<QString>>(std::nullopt));
    }

    // The GET answers with each body exactly as given. Any shape the client can't rely on must end
    // in invalidResponse rather than a guess.
    void searchAnswers_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("id"); // empty: none found
        QTest::newRow("empty list") << QByteArray("{\"files\": []}") << true << QString();
        // With two items the first id is taken, and extra top-level keys such as kind are ignored.
        QTest::newRow("first of two")
            << QByteArray(
                   "{\"files\": [{\"id\": \"a\"}, {\"id\": \"b\"}], \"kind\": \"drive#fileList\"}")
            << true << QStringLiteral("a");
        // A missing files array is malformed, unlike an empty one, which means nothing was found.
        QTest::newRow("no files key")
            << QByteArray("{\"kind\": \"drive#fileList\"}") << false << QString();
        QTest::newRow("item without id")
            << QByteArray("{\"files\": [{\"name\": \"Kilapo\"}]}") << false << QString();
        QTest::newRow("not JSON") << QByteArray("<html>ok</html>") << false << QString();
        // A nextPageToken that is present but not a string is malformed, even though files is a
        // valid empty list.
        QTest::newRow("page token not a text")
            << QByteArray("{\"files\": [], \"nextPageToken\": 7}") << false << QString();
        // The same empty page again and again: never taken for the end of the list.
        QTest::newRow("a next page that never changes")
            << QByteArray("{\"files\": [], \"nextPageToken\": \"p2\"}") << false << QString();
    }

    // Drive may answer empty pages before the end of the list; the search reads on.
    void searchReadsPastEmptyPages() {
        Fixture f;
        // The server answers three empty pages, each with a next-page token, before the page that
        // holds the folder. That makes four GETs in all.
        f.drive.setEmptyFirstPages(3);
        const QString wanted = f.drive.addFolder(QStringLiteral("Kilapo"));
        const auto found = await(f.client.findRootFolder(QStringLiteral("Kilapo"), token));
        QCOMPARE(found, (GoogleDriveClient::Result<std::optional<QString>>(wanted)));
        const auto requests = f.drive.requests();
        QCOMPARE(requests.size(), 4);
        // The first request has no pageToken. Each later one carries the previous page's token,
        // page-1 to page-3, and repeats the same q.
        QVERIFY(!requests.first().query.hasQueryItem(QStringLiteral("pageToken")));
        for (int i = 1; i < 4; ++i) {
            QCOMPARE(requests.at(i).queryValue(QStringLiteral("pageToken")),
                     QStringLiteral("page-%1").arg(i));
            QCOMPARE(requests.at(i).queryValue(QStringLiteral("q")),
                     requests.first().queryValue(QStringLiteral("q")));
        }
    }

    void searchAnswers() {
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeds);
        QFETCH(QString, id);
        Fixture f;
        f.drive.setScript(
            onRequest("GET", Answer::text(200, body, "application/json; charset=UTF-8")));
        const auto found = await(f.client.findRootFolder(QStringLiteral("Kilapo"), token));
        if (!succeeds) {
            // A failing row must equal DriveError::of(invalidResponse) exactly, so no status or
            // message may be attached.
            QCOMPARE(found, tl::unexpected(DriveError::of(Code::invalidResponse)));
            return;
        }
        QVERIFY(found.has_value());
        QCOMPARE(*found, id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    }

    // The access token goes with every request: one sent on to another server takes it
    // nowhere.
    void redirectToAnotherServerSendsItNothing() {
        Fixture f;
        // A second server on its own port plays the other host. Its request log shows whether
        // anything, with a token or without, reached it.
        FakeDriveServer elsewhere;
        const QUrl target(elsewhere.endpoints().drive.toString() + QStringLiteral("/files"));
        // A 307 keeps the method and headers. If the client followed it, the Authorization header
        // would go to the other host.
        f.drive.setScript(
            onRequest("GET", Answer::text(307, {}).withHeader("Location", target.toEncoded())));
        const auto found = await(f.client.findRootFolder(QStringLiteral("Kilapo"), token));
        // The redirect is not followed, and the test expects it to be reported as offline.
        QCOMPARE(found, tl::unexpected(DriveError::of(Code::offline)));
        QCOMPARE(f.drive.requestCount(), 1);
        // The wait gives a followed redirect time to reach the other server before its log is
        // read. Without it, a late request could slip past the check.
        QTest::qWait(100);
        QCOMPARE(elsewhere.requestCount(), 0);
    }

    // Liveness

    void isLive_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<bool>("live");
        QTest::addColumn<DriveError>("error");
        // A default DriveError fills the error column in rows that succeed; it is not compared
        // there.
        const DriveError none;
        QTest::newRow("existing folder") << "existing" << true << true << none;
        QTest::newRow("trashed folder") << "trashed" << true << false << none;
        // An id the server doesn't hold gets a 404, which isLive reports as "not live", not as an
        // error.
        QTest::newRow("404") << "unknown" << true << false << none;
        // With no trashed key in the answer, the folder counts as live.
        QTest::newRow("trashed absent") << "noTrashedKey" << true << true << none;
        QTest::newRow("trashed false") << "trashedFalse" << true << true << none;
        // A 403 is not folded into false, because the folder may still exist. The refusal is
        // passed on with Drive's message.
        QTest::newRow("403 is thrown")
            << "forbidden" << false << false
            << DriveError::rejected(403, QStringLiteral("The user does not have access."));
        QTest::newRow("undecodable")
            << "notJson" << false << false << DriveError::of(Code::invalidResponse);
    }

    void isLive() {
        QFETCH(QString, setup);
        QFETCH(bool, succeeds);
        QFETCH(bool, live);
        QFETCH(DriveError, error);
        Fixture f;
        // folder-404 is an id the server holds no item for. The unknown row uses it, and so do the
        // scripted rows, whose answers don't depend on it.
        QString id = QStringLiteral("folder-404");
        if (setup == QLatin1String("existing"))
            id = f.drive.addFolder(QStringLiteral("Kilapo"));
        else if (setup == QLatin1String("trashed"))
            id = f.drive.addFolder(QStringLiteral("Kilapo"), QStringLiteral("root"), true);
        else if (setup == QLatin1String("noTrashedKey"))
            f.drive.setScript(onRequest("GET", Answer::json(200, {{"id", id}})));
        else if (setup == QLatin1String("trashedFalse"))
            f.drive.setScript(
                onRequest("GET", Answer::json(200, {{"id", id}, {"trashed", false}})));
        else if (setup == QLatin1String("forbidden"))
            f.drive.setScript(onRequest(
                "GET", Answer::error(403, QStringLiteral("The user does not have access."))));
        else if (setup == QLatin1String("notJson"))
            f.drive.setScript(onRequest("GET", Answer::text(200, "id=1")));

        const auto result = await(f.client.isLive(id, token));
        if (succeeds) {
            QVERIFY(result.has_value());
            QCOMPARE(*result, live);
        } else {
            QCOMPARE(result, tl::unexpected(error));
        }
        // Every row, failing ones included, sent its GET to files/<id> with fields set to id and
        // trashed and nothing else.
        const auto request = f.drive.requests().first();
        QCOMPARE(request.path, QStringLiteral("/drive/v3/files/") + id);
        QCOMPARE(request.queryNames(), QStringList(QStringLiteral("fields")));
        QCOMPARE(request.queryValue(QStringLiteral("fields")), QStringLiteral("id,trashed"));
    }

    void idsAreOneEncodedPathSegment() {
        // An id containing a slash, a dot segment and a question mark must be percent-encoded as
        // one path segment. Otherwise the path would resolve to another file or the query would be
        // cut off. rawPath shows the encoded form, and the unknown id then gets a 404, which reads
        // as not live.
        Fixture f;
        const auto result = await(f.client.isLive(QStringLiteral("a/../b?c"), token));
        QVERIFY(result.has_value());
        QVERIFY(!*result);
        const auto request = f.drive.requests().first();
        QCOMPARE(request.rawPath, QStringLiteral("/drive/v3/files/a%2F..%2Fb%3Fc"));
        QCOMPARE(request.queryNames(), QStringList(QStringLiteral("fields")));
    }

    // Folders and sharing

    void createFolder_data() {
        QTest::addColumn<bool>("withParent");
        QTest::addColumn<QString>("sessionId"); // the folder is made for; empty: none
        QTest::newRow("inside a parent") << true << QString();
        QTest::newRow("in My Drive's root") << false << QString();
        // A session id with an apostrophe and a backslash must reach the JSON body as it is. The
        // query-style escaping used in searches does not apply here.
        QTest::newRow("for a session") << true << QStringLiteral("a'b\\c");
    }

    void createFolder() {
        QFETCH(bool, withParent);
        QFETCH(QString, sessionId);
        Fixture f;
        const QString parent = f.drive.addFolder(QStringLiteral("Kilapo"));
        const QString name = QStringLiteral("Ayu - 09:05 07-03-2026");
        // An empty sessionId in the row means the call passes no session at all.
        const std::optional<QString> session =
            sessionId.isEmpty() ? std::nullopt : std::optional<QString>(sessionId);
        const auto created = await(f.client.createFolder(
            name, withParent ? std::optional<QString>(parent) : std::nullopt, token, session));
        QVERIFY(created.has_value());

        const auto request = f.drive.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QStringLiteral("/drive/v3/files"));
        // fields asks for id and trashed so the result can say whether the new folder sits inside
        // a trashed folder.
        QCOMPARE(request.queryNames(), QStringList(QStringLiteral("fields")));
        QCOMPARE(request.queryValue(QStringLiteral("fields")), QStringLiteral("id,trashed"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
        QCOMPARE(request.header("Authorization"), "Bearer " + token.toUtf8());
        // request.json() compares parsed objects, so key order doesn't matter. parents and
        // appProperties must appear only when given.
        QJsonObject expected{{"name", name}, {"mimeType", folderMime}};
        if (withParent)
            expected.insert("parents", QJsonArray{parent});
        // The session's id, as it is: Drive keeps it with the folder, for the app alone.
        if (session)
            expected.insert("appProperties", QJsonObject{{"kilapoSession", *session}});
        QCOMPARE(request.json(), expected);
        // The body must be compact JSON, with no line breaks.
        QVERIFY(!request.body.contains('\n'));

        // The server's stored item confirms the folder was made as asked. Without a parent it
        // lands in root, and the session id is stored under the same key the search uses.
        const auto item = f.drive.item(created->id);
        QVERIFY(item.has_value());
        QCOMPARE(item->name, name);
        QCOMPARE(item->appProperties.value(QStringLiteral("kilapoSession")), sessionId);
        QVERIFY(item->isFolder());
        QCOMPARE(item->parents, QStringList(withParent ? parent : QStringLiteral("root")));
        QVERIFY(!created->trashed);
    }

    // Drive takes folders and files inside a folder in its trash (staff removed it on Drive's
    // web page), and says they are in the trash too, however high up the trashed folder is.
    void whatGoesIntoTheTrashIsSaidToBeThere_data() {
        QTest::addColumn<int>("trashedLevel"); // 0: none; 1: the parent; 2: its parent
        QTest::addColumn<bool>("trashed");
        QTest::newRow("nothing in the trash") << 0 << false;
        QTest::newRow("the parent in the trash") << 1 << true;
        QTest::newRow("the parent's parent in the trash") << 2 << true;
    }

    void whatGoesIntoTheTrashIsSaidToBeThere() {
        QFETCH(int, trashedLevel);
        QFETCH(bool, trashed);
        Fixture f;
        const QString root = f.drive.addFolder(QStringLiteral("Kilapo"));
        const QString parent = f.drive.addFolder(QStringLiteral("Ayu"), root);
        // Level 1 trashes the direct parent and level 2 only the grandparent. Either way the new
        // folder is placed in the parent and must report trashed.
        if (trashedLevel > 0)
            f.drive.setTrashed(trashedLevel == 1 ? parent : root, true);

        const auto created = await(f.client.createFolder(QStringLiteral("Budi"), parent, token));
        QVERIFY(created.has_value());
        QCOMPARE(f.drive.item(created->id)->parents, QStringList(parent));
        QCOMPARE(created->trashed, trashed);

        // An upload into the same parent must report the same trashed state, reached through the
        // same chain of parents.
        const QString path = f.writeFile(QStringLiteral("photo-1.jpg"), "jpeg bytes");
        const auto uploaded = await(f.client.upload(path, QStringLiteral("photo-1.jpg"),
                                                    QStringLiteral("image/jpeg"), parent, token));
        QVERIFY(uploaded.has_value());
        QCOMPARE(f.drive.childNames(parent),
                 QStringList({QStringLiteral("Budi"), QStringLiteral("photo-1.jpg")}));
        QVERIFY(uploaded->webViewLink.has_value());
        QCOMPARE(uploaded->trashed, trashed);
        // The same answer when asked for the folder itself.
        QCOMPARE(await(f.client.isLive(parent, token)), GoogleDriveClient::Result<bool>(!trashed));
    }

    // Drive made the folder, but the connection closed before its answer: the POST is not put
    // on the wire again behind the caller's back (a second folder), the caller hears
    // "offline" and looks before it asks again.
    void aFolderCreationWithoutAnswerGoesOnce() {
        Fixture f;
        // The server makes the folder and then drops the connection, so the item exists even
        // though no answer arrived.
        f.drive.setScript(onRequest("POST", Answer::lost()));

        const auto created =
            await(f.client.createFolder(QStringLiteral("Ayu"), std::nullopt, token));

        QCOMPARE(created, tl::unexpected(DriveError::of(Code::offline)));
        // The wait leaves time for a resent POST to arrive before the log and the stored items are
        // counted.
        QTest::qWait(200);
        QCOMPARE(f.drive.requests("POST", QStringLiteral("/drive/v3/files")).size(), 1);
        QCOMPARE(f.drive.itemsNamed(QStringLiteral("Ayu")).size(), 1);
    }

    // A redirect to the folder's POST is its answer: one that keeps the POST (307, 308) would
    // send it again, elsewhere; one that turns it into a GET (301, 302, 303) would take the
    // answer to another request for the folder's. Nothing goes out again, to its target or to
    // the same path.
    static void addRedirectRows() {
        // Shared by both redirect tests, so they cover the same five statuses.
        QTest::addColumn<int>("redirect");
        for (const int redirect : {301, 302, 303, 307, 308})
            QTest::addRow("%d", redirect) << redirect;
    }

    void aRedirectOfAFolderCreationIsTheAnswer_data() { addRedirectRows(); }

    void aRedirectOfAFolderCreationIsTheAnswer() {
        QFETCH(int, redirect);
        Fixture f;
        const QString path = QStringLiteral("/drive/v3/files");
        const QString movedPath = QStringLiteral("/drive/v3/moved/files");
        // The script captures f and redirect by reference. It runs only during the await below,
        // while both are alive.
        f.drive.setScript([&](const FakeDriveServer::Request &request) {
            // Any request to the moved path gets a valid folder, so a client that followed the
            // redirect would succeed. The test expects a rejection carrying the redirect status
            // instead.
            if (request.path == movedPath)
                return std::optional(Answer::json(200, {{"id", "folder-1"}}));
            if (request.method != "POST")
                return std::optional<Answer>();
            return std::optional(Answer::text(redirect, {})
                                     .withHeader("Location", f.drive.url(movedPath).toEncoded()));
        });

        const auto created =
            await(f.client.createFolder(QStringLiteral("Ayu"), std::nullopt, token));

        QCOMPARE(created, tl::unexpected(DriveError::rejected(redirect, std::nullopt)));
        QTest::qWait(100);
        // One request on the original path and none on the moved one: the redirect was neither
        // followed nor retried.
        QCOMPARE(f.drive.requests(path).size(), 1);
        QCOMPARE(f.drive.requests(movedPath).size(), 0);
    }

    // The same over HTTP/2 (TLS with ALPN h2, which Qt takes for https by default), where Qt
    // 6.4 follows a 307 or 308 with the headers alone and waits for a body that never comes: the
    // answer has to come at once, long before the request's own bound.
    void overHttp2ARedirectOfAFolderCreationIsTheAnswer_data() { addRedirectRows(); }

    void overHttp2ARedirectOfAFolderCreationIsTheAnswer() {
        QFETCH(int, redirect);
        // A separate HTTP/2 server is used here instead of the fixture, because the behaviour
        // under test belongs to that protocol.
        Http2TestServer server;
        QVERIFY(server.isListening());
        server.trustInThisProcess();
        const QString path = QStringLiteral("/drive/v3/files");
        const QString movedPath = QStringLiteral("/drive/v3/moved/files");
        const auto folder = Http2TestServer::Response::json(200, {{"id", "folder-1"}});
        // The moved path answers both GET and POST with a folder. Following either kind of
        // redirect would give a success the test rejects.
        server.respond("GET", movedPath, folder);
        server.respond("POST", movedPath, folder);
        server.respond("POST", path,
                       Http2TestServer::Response::empty(redirect).withHeader(
                           "location", server.url(movedPath).toEncoded()));
        // With 60 s time-outs, only an immediate answer fits inside the 5 s awaitWithin. A client
        // stuck on the redirected stream fails here, not at its own bound.
        GoogleDriveClient client({server.url(QStringLiteral("/drive/v3")),
                                  server.url(QStringLiteral("/upload/drive/v3"))},
                                 {60s, 60s});

        const auto created =
            awaitWithin(client.createFolder(QStringLiteral("Ayu"), std::nullopt, token), 5s);

        QVERIFY2(created.has_value(), "no answer long before the request's bound");
        QCOMPARE(*created, tl::unexpected(DriveError::rejected(redirect, std::nullopt)));
        // besidesOneRequest returns text describing any traffic beyond the one expected request,
        // or an empty string when there was none. That text becomes the failure message.
        const QString besides = server.besidesOneRequest(path, movedPath);
        QVERIFY2(besides.isEmpty(), qPrintable(besides));
    }

    void createFolderNeedsAnId() {
        Fixture f;
        // A 200 answer without an id gives no folder the caller could use, so it maps to
        // invalidResponse.
        f.drive.setScript(onRequest("POST", Answer::json(200, {{"name", "x"}})));
        const auto created = await(f.client.createFolder(QStringLiteral("x"), std::nullopt, token));
        QCOMPARE(created, tl::unexpected(DriveError::of(Code::invalidResponse)));
    }

    void shareWithAnyone() {
        Fixture f;
        const QString folder = f.drive.addFolder(QStringLiteral("Ayu"));
        const auto shared = await(f.client.shareWithAnyone(folder, token));
        QVERIFY(shared.has_value());
        const auto request = f.drive.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QStringLiteral("/drive/v3/files/%1/permissions").arg(folder));
        // Creating a permission sends no query items at all.
        QVERIFY(request.query.isEmpty());
        QCOMPARE(request.json(), QJsonObject({{"role", "reader"}, {"type", "anyone"}}));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
        // The server's record holds exactly one permission: reader for anyone.
        QCOMPARE(f.drive.item(folder)->permissions,
                 QList<FakeDriveServer::Permission>(
                     {{QStringLiteral("reader"), QStringLiteral("anyone")}}));

        // An unknown folder id gets Drive's 404 with its message, passed through as a refusal.
        const auto missing = await(f.client.shareWithAnyone(QStringLiteral("folder-99"), token));
        QCOMPARE(missing, tl::unexpected(DriveError::rejected(
                              404, QStringLiteral("File not found: folder-99."))));
    }

    // Failures common to every request

    void failures_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<DriveError>("error");
        // An HTML error page yields no server message; only a JSON error object with a message
        // field gives one.
        QTest::newRow("502 HTML page") << Answer::html(502, "<html><body>Bad Gateway</body></html>")
                                       << DriveError::rejected(502, std::nullopt);
        QTest::newRow("403 with Drive's message")
            << Answer::error(403, QStringLiteral("Rate limit exceeded"))
            << DriveError::rejected(403, QStringLiteral("Rate limit exceeded"));
        QTest::newRow("500 error body without message")
            << Answer::json(500, {{"error", QJsonObject{{"code", 500}}}})
            << DriveError::rejected(500, std::nullopt);
        // An error field that is a plain string rather than an object also yields no message.
        QTest::newRow("OAuth-style error text") << Answer::json(401, {{"error", "invalid_token"}})
                                                << DriveError::rejected(401, std::nullopt);
        QTest::newRow("connection cut") << Answer::cut() << DriveError::of(Code::offline);
        // A 3 s delay against the 300 ms time-out set in failures trips the time-out, and that
        // counts as offline.
        QTest::newRow("too slow") << Answer::slow(3s) << DriveError::of(Code::offline);
    }

    void failures() {
        QFETCH(Answer, answer);
        QFETCH(DriveError, error);
        // The 300 ms session time-out makes the slow row fail within a fraction of its 3 s; the 60
        // s request bound is never reached.
        Fixture f(GoogleDriveClient::Timeouts{300ms, 60s});
        // Every request, whatever its method, gets the row's answer.
        f.drive.setScript([answer](const FakeDriveServer::Request &) { return answer; });
        const auto result = await(f.client.findRootFolder(QStringLiteral("Kilapo"), token));
        QCOMPARE(result, tl::unexpected(error));
    }

    void nobodyListening() {
        // Both endpoints point at a port with nothing listening. A refused connection maps to
        // offline, the same as a cut one.
        GoogleDriveClient client(
            {FakeBackendServer::closedPortUrl(), FakeBackendServer::closedPortUrl()}, {});
        const auto result = await(client.createFolder(QStringLiteral("x"), std::nullopt, token));
        QCOMPARE(result, tl::unexpected(DriveError::of(Code::offline)));
    }

    // Uploads

    void upload_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("photo") << "photo-1.jpg"
                               << "image/jpeg" << qsizetype(70'000);
        QTest::newRow("video") << "slideshow.mp4"
                               << "video/mp4" << qsizetype(3'000'000);
        // A zero-byte file must still go through both steps and be stored empty, with
        // X-Upload-Content-Length 0.
        QTest::newRow("empty file") << "photo-2.jpg"
                                    << "image/jpeg" << qsizetype(0);
    }

    void upload() {
        QFETCH(QString, fileName);
        QFETCH(QString, mimeType);
        QFETCH(qsizetype, size);
        Fixture f;
        const QString folder = f.drive.addFolder(QStringLiteral("Ayu"));
        const QByteArray bytes = randomBytes(size);
        // The local file name differs from the name given for Drive, so the stored name must come
        // from the argument, not the path.
        const QString path = f.writeFile(QStringLiteral("local-") + fileName, bytes);

        const auto uploaded = await(f.client.upload(path, fileName, mimeType, folder, token));
        QVERIFY2(uploaded.has_value(),
                 qPrintable(uploaded ? QString() : uploaded.error().message()));

        const auto children = f.drive.childrenOf(folder);
        QCOMPARE(children.size(), 1);
        QCOMPARE(children.first().name, fileName);
        QCOMPARE(children.first().mimeType, mimeType);
        // QVERIFY on == instead of QCOMPARE keeps a failure from printing megabytes of random
        // bytes.
        QVERIFY(children.first().content == bytes);
        // The link is the one the server builds from the new file's id, passed back through the
        // final answer.
        QCOMPARE(uploaded->webViewLink,
                 std::optional<QString>(
                     QStringLiteral("https://drive.google.com/file/d/%1/view?usp=drivesdk")
                         .arg(children.first().id)));
        QVERIFY(!uploaded->trashed);

        // Two requests: the POST that opens a resumable session and one PUT of the whole file,
        // with no status query or further pieces in between.
        QCOMPARE(f.drive.requestCount(), 2);
        const auto start = f.drive.requests().at(0);
        QCOMPARE(start.method, QByteArray("POST"));
        QCOMPARE(start.path, QStringLiteral("/upload/drive/v3/files"));
        QCOMPARE(start.queryNames(),
                 QStringList({QStringLiteral("uploadType"), QStringLiteral("fields")}));
        QCOMPARE(start.queryValue(QStringLiteral("uploadType")), QStringLiteral("resumable"));
        QCOMPARE(start.queryValue(QStringLiteral("fields")),
                 QStringLiteral("id,webViewLink,trashed"));
        QCOMPARE(start.header("Authorization"), "Bearer " + token.toUtf8());
        QCOMPARE(start.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
        QCOMPARE(start.header("X-Upload-Content-Type"), mimeType.toUtf8());
        // The length is the byte count as decimal text, for example 70000 for the photo row.
        QCOMPARE(start.header("X-Upload-Content-Length"), QByteArray::number(size));
        // The session's JSON names the file and its parent. The MIME type goes in
        // X-Upload-Content-Type, not the body.
        QCOMPARE(start.json(), QJsonObject({{"name", fileName}, {"parents", QJsonArray{folder}}}));
        // The four headers go out in this order, whatever Qt adds around them.
        QList<QByteArray> ours;
        // Header names are matched without regard to case, since they may arrive in either case,
        // and recorded in the order they arrived.
        for (const QByteArray &name : start.headerNames()) {
            for (const char *wanted : {"Authorization", "Content-Type", "X-Upload-Content-Type",
                                       "X-Upload-Content-Length"}) {
                if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                    ours.append(QByteArray(wanted));
            }
        }
        QCOMPARE(ours, QList<QByteArray>({"Authorization", "Content-Type", "X-Upload-Content-Type",
                                          "X-Upload-Content-Length"}));

        const auto put = f.drive.requests().at(1);
        // The PUT goes to the session address from the POST's answer, on the upload port.
        QVERIFY(f.drive.isUploadRequest(put));
        QCOMPARE(put.method, QByteArray("PUT"));
        // A token was given to upload, yet the PUT carries none: only the opening POST sends it.
        QVERIFY(!put.hasHeader("Authorization"));
        QCOMPARE(put.header("Content-Type"), mimeType.toUtf8());
        QVERIFY(put.body == bytes);
    }

    // Drive's answer to the PUT that carries a file has the API request's bound, counted from
    // the body's last byte (here at once: nothing slows the link), and no stall clock runs
    // over that wait: an answer later than the stall but within the bound is taken; one that
    // trickles without end, each piece well inside the stall, is cut at the bound as Drive
    // unreachable, whatever the file's size. The time-outs keep their real order.
    void anUploadsAnswerIsBounded_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("uploaded");
        // A space every 50 ms stays inside the 200 ms session time-out, so only the 800 ms request
        // bound can end it.
        QTest::newRow("a small file's answer trickles")
            << qsizetype(10'000) << Answer::endless(" ", 50ms) << false;
        QTest::newRow("a large file's answer trickles")
            << qsizetype(300'000) << Answer::endless(" ", 50ms) << false;
        // 1500 ms is past the 800 ms bound, so the upload must fail as offline.
        QTest::newRow("an answer later than the bound")
            << qsizetype(300'000) << Answer::slow(1500ms) << false;
        // 450 ms is past the 200 ms session time-out but within 800 ms, so the answer must be
        // taken.
        QTest::newRow("an answer later than a stall, within the bound")
            << qsizetype(300'000) << Answer::slow(450ms) << true;
        QTest::newRow("an answer at once") << qsizetype(300'000) << Answer::slow(0ms) << true;
    }

    void anUploadsAnswerIsBounded() {
        QFETCH(qsizetype, size);
        QFETCH(Answer, answer);
        QFETCH(bool, uploaded);
        // The session time-out is shorter than the request bound, as in real use. The rows lean on
        // that order to tell the two apart.
        const GoogleDriveClient::Timeouts timeouts{.session = 200ms, .request = 800ms};
        Fixture f(timeouts);
        const QString folder = f.drive.addFolder(QStringLiteral("Ayu"));
        const QString path = f.writeFile(QStringLiteral("clip.mp4"), randomBytes(size));
        f.drive.setScript(onRequest("PUT", answer));

        QElapsedTimer elapsed;
        elapsed.start();
        // awaitWithin returns an empty optional once 20 s pass, so a client with no bound fails
        // the test instead of hanging it.
        const auto result = awaitWithin(f.client.upload(path, QStringLiteral("live-photo-1.mp4"),
                                                        QStringLiteral("video/mp4"), folder, token),
                                        20s);
        QVERIFY2(result.has_value(), "the upload never ended");
        QVERIFY2(result->has_value() == uploaded,
                 qPrintable(result->has_value() ? QStringLiteral("uploaded")
                                                : result->error().message()));
        if (uploaded) {
            QCOMPARE(f.drive.childrenOf(folder).size(), 1);
            return;
        }
        QCOMPARE(result->error(), DriveError::of(Code::offline));
        // The failure must come near the bound: at least 720 ms (nine tenths of 800) and under
        // 3800 ms, which allows for scheduling and the file's transfer.
        const qint64 bound = timeouts.request.count();
        QVERIFY2(
            elapsed.elapsed() >= bound * 9 / 10 && elapsed.elapsed() < bound + 3000,
            qPrintable(QStringLiteral("%1 ms, bound %2 ms").arg(elapsed.elapsed()).arg(bound)));
    }

    // What Drive holds of an upload session, as its status query (an empty PUT asking
    // "bytes */SIZE") answers it.
    void theStatusQueryTellsWhatDriveHolds_data() {
        using Held = GoogleDriveClient::Held;
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<std::optional<Held>>("held");
        QTest::addColumn<DriveError>("error");
        const QJsonObject file{{"id", "file-9"},
                               {"webViewLink", "https://drive.google.com/file/d/file-9/view"}};
        // A 308 with no Range header means nothing is stored yet: partial, 0 bytes.
        const Answer incomplete = Answer::text(308, {});
        QTest::newRow("nothing yet")
            << incomplete << std::optional(Held{Held::State::partial, 0, {}}) << DriveError();
        // Range ends are inclusive, so bytes=0-99 means 100 bytes held.
        QTest::newRow("a part") << incomplete.withHeader("Range", "bytes=0-99")
                                << std::optional(Held{Held::State::partial, 100, {}})
                                << DriveError();
        // bytes=0-4998 is 4999 of the 5000 bytes, so the session is still partial.
        QTest::newRow("all but the last byte")
            << incomplete.withHeader("Range", "bytes=0-4998")
            << std::optional(Held{Held::State::partial, 4999, {}}) << DriveError();
        const GoogleDriveClient::Uploaded uploaded{
            QStringLiteral("https://drive.google.com/file/d/file-9/view"), false};
        // Both 200 and 201 complete the session. The result carries the file's link and a trashed
        // flag that is false, since the answer has none.
        QTest::newRow("the whole file")
            << Answer::json(200, file) << std::optional(Held{Held::State::complete, 5000, uploaded})
            << DriveError();
        QTest::newRow("the whole file, created")
            << Answer::json(201, file) << std::optional(Held{Held::State::complete, 5000, uploaded})
            << DriveError();
        // 404 and 410 are not errors here. They mean the session is gone, reported as the expired
        // state with 0 bytes.
        QTest::newRow("a session gone")
            << Answer::error(404, QStringLiteral("Not Found"))
            << std::optional(Held{Held::State::expired, 0, {}}) << DriveError();
        QTest::newRow("a session expired")
            << Answer::error(410, QStringLiteral("Gone"))
            << std::optional(Held{Held::State::expired, 0, {}}) << DriveError();
        // Every byte in, no file yet: Drive may still be making it.
        QTest::newRow("the whole file, still waiting")
            << incomplete.withHeader("Range", "bytes=0-4999")
            << std::optional(Held{Held::State::whole, 5000, {}}) << DriveError();
        // Ranges no session of this file can hold: it can never complete it.
        const std::optional<Held> unusable = Held{Held::State::unusable, 0, {}};
        // An end at byte 5000 lies past the last byte of a 5000-byte file, so the session is
        // unusable.
        QTest::newRow("a Range past the file")
            << incomplete.withHeader("Range", "bytes=0-5000") << unusable << DriveError();
        QTest::newRow("a Range not from the start")
            << incomplete.withHeader("Range", "bytes=10-99") << unusable << DriveError();
        QTest::newRow("a Range that is no number")
            << incomplete.withHeader("Range", "bytes=0-lots") << unusable << DriveError();
        QTest::newRow("a negative Range")
            << incomplete.withHeader("Range", "bytes=0--5") << unusable << DriveError();
        // Done, says Drive, but it names no file: nothing proves it, the session stays.
        QTest::newRow("done without a file id")
            << Answer::json(200, QJsonObject{{"webViewLink", "https://drive.google.com/x"}})
            << std::optional<Held>() << DriveError::of(Code::invalidResponse);
        QTest::newRow("done with a page")
            << Answer::html(200, "<html>OK</html>") << std::optional<Held>()
            << DriveError::of(Code::invalidResponse);
        QTest::newRow("done, empty") << Answer::text(201, {}) << std::optional<Held>()
                                     << DriveError::of(Code::invalidResponse);
        // The Location is not followed; the 307 itself comes back as a refusal.
        QTest::newRow("a redirect, not followed")
            << Answer::text(307, {}).withHeader("Location", "http://127.0.0.1:9/moved")
            << std::optional<Held>() << DriveError::rejected(307, std::nullopt);
        QTest::newRow("the session refused")
            << Answer::error(403, QStringLiteral("Forbidden")) << std::optional<Held>()
            << DriveError::rejected(403, QStringLiteral("Forbidden"));
        // Drive's 403 that asks to wait, named by its reason.
        for (const char *reason : {"rateLimitExceeded", "userRateLimitExceeded"}) {
            // Only these two reasons set the rate-limit flag (the fourth argument, true). The next
            // row's 403 with another reason does not.
            QTest::addRow("403 %s", reason)
                << Answer::error(403, QStringLiteral("Rate Limit Exceeded"),
                                 QString::fromLatin1(reason))
                << std::optional<Held>()
                << DriveError::rejected(403, QStringLiteral("Rate Limit Exceeded"), std::nullopt,
                                        true);
        }
        QTest::newRow("403 for another reason")
            << Answer::error(403, QStringLiteral("Insufficient Permission"),
                             QStringLiteral("insufficientPermissions"))
            << std::optional<Held>()
            << DriveError::rejected(403, QStringLiteral("Insufficient Permission"));
        QTest::newRow("Drive failing")
            << Answer::error(503, QStringLiteral("Backend Error")) << std::optional<Held>()
            << DriveError::rejected(503, QStringLiteral("Backend Error"));
        QTest::newRow("no answer")
            << Answer::cut() << std::optional<Held>() << DriveError::of(Code::offline);
    }

    void theStatusQueryTellsWhatDriveHolds() {
        using Held = GoogleDriveClient::Held;
        QFETCH(Answer, answer);
        QFETCH(std::optional<Held>, held);
        QFETCH(DriveError, error);
        Fixture f;
        const QString folder = f.drive.addFolder(QStringLiteral("Ayu"));
        // The session is opened with the server's own behaviour before the script is set, so only
        // the status PUT gets the row's answer.
        const auto session = await(f.client.startUpload(
            QStringLiteral("photo-1.jpg"), QStringLiteral("image/jpeg"), folder, 5000, token));
        QVERIFY(session.has_value());
        f.drive.setScript(onRequest("PUT", answer));

        const auto status = awaitWithin(f.client.uploadStatus(*session, 5000), 20s);
        QVERIFY2(status.has_value(), "the status query never ended");
        if (held)
            QCOMPARE(*status, GoogleDriveClient::Result<Held>(*held));
        else
            QCOMPARE(*status, GoogleDriveClient::Result<Held>(tl::unexpected(error)));
        // The last request is the status query: an empty PUT on the upload port, with a
        // Content-Range naming only the total and no Authorization header.
        const auto query = f.drive.requests().last();
        QVERIFY(f.drive.isUploadRequest(query));
        QCOMPARE(query.method, QByteArray("PUT"));
        QCOMPARE(query.header("Content-Range"), QByteArray("bytes */5000"));
        QVERIFY(query.body.isEmpty());
        QVERIFY(!query.hasHeader("Authorization"));
    }

    // A session that refused its address alone is asked again with the booth's token, which
    // then goes with the file's bytes too.
    void theBoothsTokenGoesAlongWhenGiven() {
        using Held = GoogleDriveClient::Held;
        Fixture f;
        const QString folder = f.drive.addFolder(QStringLiteral("Ayu"));
        const QByteArray bytes = randomBytes(5000);
        const QString path = f.writeFile(QStringLiteral("photo-1.jpg"), bytes);
        const auto session = await(f.client.startUpload(
            QStringLiteral("photo-1.jpg"), QStringLiteral("image/jpeg"), folder, 5000, token));
        QVERIFY(session.has_value());

        // Passing the token as the third argument makes the status query carry Authorization.
        QCOMPARE(await(f.client.uploadStatus(*session, 5000, token)),
                 GoogleDriveClient::Result<Held>(Held{Held::State::partial, 0, {}}));
        // Sending starts at 0, the count the status query just reported, so the stored content
        // must equal the whole file.
        QVERIFY(await(f.client.sendFile(*session, path, QStringLiteral("image/jpeg"), 0, token))
                    .has_value());

        const auto puts = f.drive.requests("PUT", QStringLiteral("/upload"));
        QCOMPARE(puts.size(), 2);
        for (const auto &put : puts)
            QCOMPARE(put.header("Authorization"), "Bearer " + token.toUtf8());
        QVERIFY(f.drive.childrenOf(folder).first().content == bytes);
    }

    // Which refusals of a request on an upload session are for good: a rate limit asks to wait.
    void aSessionRefusalIsForGoodUnlessDriveAsksToWait_data() {
        QTest::addColumn<DriveError>("error");
        QTest::addColumn<bool>("refused");
        QTest::newRow("400") << DriveError::rejected(400, std::nullopt) << true;
        QTest::newRow("403") << DriveError::rejected(403, std::nullopt) << true;
        QTest::newRow("404") << DriveError::rejected(404, std::nullopt) << true;
        // A redirect on a session request is also a refusal for good.
        QTest::newRow("302") << DriveError::rejected(302, std::nullopt) << true;
        QTest::newRow("403, a rate limit")
            << DriveError::rejected(403, std::nullopt, std::nullopt, true) << false;
        // 408, 429, 503 and no answer at all are passing failures, so the session is still worth
        // asking again.
        QTest::newRow("408") << DriveError::rejected(408, std::nullopt) << false;
        QTest::newRow("429") << DriveError::rejected(429, std::nullopt) << false;
        QTest::newRow("503") << DriveError::rejected(503, std::nullopt) << false;
        QTest::newRow("no answer") << DriveError::of(Code::offline) << false;
    }

    void aSessionRefusalIsForGoodUnlessDriveAsksToWait() {
        QFETCH(DriveError, error);
        QFETCH(bool, refused);
        QCOMPARE(GoogleDriveClient::isSessionRefused(error), refused);
    }

    // The booth's token goes only to Drive's upload host, whatever address a session was kept
    // under: nothing is sent with it elsewhere.
    void theBoothsTokenGoesOnlyToDrivesUploadHost() {
        Fixture f;
        const QString path = f.writeFile(QStringLiteral("photo-1.jpg"), randomBytes(5000));
        QUrl elsewhere = f.drive.endpoints().upload;
        // localhost reaches the same server on the same port, so any request sent to this address
        // would show up in its log.
        elsewhere.setHost(QStringLiteral("localhost"));
        elsewhere.setQuery(QStringLiteral("uploadType=resumable&upload_id=upload-1"));
        // The two checks are separate: this address passes as a session address but may not
        // receive the token.
        QVERIFY(!f.client.takesToken(elsewhere));
        QVERIFY(f.client.isSessionAddress(elsewhere));

        // Both calls must fail with invalidResponse before sending anything, rather than going out
        // without the token.
        QCOMPARE(await(f.client.uploadStatus(elsewhere, 5000, token)),
                 GoogleDriveClient::Result<GoogleDriveClient::Held>(
                     tl::unexpected(DriveError::of(Code::invalidResponse))));
        QCOMPARE(await(f.client.sendFile(elsewhere, path, QStringLiteral("image/jpeg"), 0, token)),
                 GoogleDriveClient::Result<GoogleDriveClient::Uploaded>(
                     tl::unexpected(DriveError::of(Code::invalidResponse))));
        // The wait lets any request already sent reach the server before the empty log is checked.
        QTest::qWait(50);
        QCOMPARE(f.drive.requestCount(), 0);
    }

    void uploadOfAMissingFileSendsNothing_data() {
        QTest::addColumn<bool>("directory");
        QTest::newRow("no such file") << false;
        QTest::newRow("a folder") << true;
    }

    void uploadOfAMissingFileSendsNothing() {
        QFETCH(bool, directory);
        Fixture f;
        // A directory exists but can't be read as a file. Both cases must fail with missingFile
        // before any request, the session POST included.
        const QString path = directory ? f.dir.path() : f.dir.filePath(QStringLiteral("gone.jpg"));
        const auto link =
            await(f.client.upload(path, QStringLiteral("gone.jpg"), QStringLiteral("image/jpeg"),
                                  f.drive.addFolder(QStringLiteral("Ayu")), token));
        QCOMPARE(link, tl::unexpected(DriveError::of(Code::missingFile)));
        QTest::qWait(50);
        QCOMPARE(f.drive.requestCount(), 0);
    }

    void unusableUploadAddressSendsNoPut_data() {
        QTest::addColumn<QByteArray>("location"); // empty: no Location header
        QTest::newRow("no Location") << QByteArray();
        QTest::newRow("not a URL") << QByteArray("http://[::1");
        QTest::newRow("relative") << QByteArray("/upload/drive/v3/files?upload_id=1");
        QTest::newRow("a local file") << QByteArray("file:///tmp/kilapo-overwritten");
    }

    void unusableUploadAddressSendsNoPut() {
        QFETCH(QByteArray, location);
        Fixture f;
        // If the client took a file: URL as the session address, its PUT could write the photo's
        // bytes to this path. The file is removed first, so its absence afterwards shows nothing
        // was written there.
        const QString target = QStringLiteral("/tmp/kilapo-overwritten");
        QFile::remove(target);
        // A 200 answer to the POST whose Location is missing, malformed, relative or local gives
        // no address the PUT could use.
        Answer started = Answer::text(200, {});
        if (!location.isEmpty())
            started = started.withHeader("Location", location);
        f.drive.setScript(onRequest("POST", started));
        const QString path = f.writeFile(QStringLiteral("photo-1.jpg"), "jpeg bytes");
        const auto link =
            await(f.client.upload(path, QStringLiteral("photo-1.jpg"), QStringLiteral("image/jpeg"),
                                  f.drive.addFolder(QStringLiteral("Ayu")), token));
        QCOMPARE(link, tl::unexpected(DriveError::of(Code::invalidResponse)));
        QTest::qWait(100);
        // Only the opening POST was sent; no PUT followed.
        QCOMPARE(f.drive.requestCount(), 1);
        QVERIFY(!QFile::exists(target));
    }

    void finalAnswer_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("link"); // empty: none
        QTest::addColumn<DriveError>("error");
        const DriveError none;
        // A 200 that isn't JSON still counts as uploaded, just without a link. The status query,
        // by contrast, rejects such an answer as invalidResponse.
        QTest::newRow("not JSON") << Answer::text(200, "Uploaded.") << true << QString() << none;
        QTest::newRow("no webViewLink")
            << Answer::json(200, {{"id", "file-1"}}) << true << QString() << none;
        QTest::newRow("with webViewLink")
            << Answer::json(201, {{"id", "file-1"}, {"webViewLink", "https://drive/x"}}) << true
            << QStringLiteral("https://drive/x") << none;
        QTest::newRow("500") << Answer::error(500, QStringLiteral("Backend Error")) << false
                             << QString()
                             << DriveError::rejected(500, QStringLiteral("Backend Error"));
        QTest::newRow("cut mid-body")
            << Answer::cut() << false << QString() << DriveError::of(Code::offline);
    }

    void finalAnswer() {
        QFETCH(Answer, answer);
        QFETCH(bool, succeeds);
        QFETCH(QString, link);
        QFETCH(DriveError, error);
        Fixture f;
        f.drive.setScript(onRequest("PUT", answer));
        const QString folder = f.drive.addFolder(QStringLiteral("Ayu"));
        const QString path = f.writeFile(QStringLiteral("clip.mp4"), randomBytes(600'000));
        const auto result = await(f.client.upload(path, QStringLiteral("live-photo-1.mp4"),
                                                  QStringLiteral("video/mp4"), folder, token));
        if (!succeeds) {
            QCOMPARE(result, tl::unexpected(error));
            // A failed final answer must leave no file in the folder.
            QVERIFY(f.drive.childrenOf(folder).isEmpty());
            return;
        }
        QVERIFY(result.has_value());
        QCOMPARE(result->webViewLink, link.isEmpty() ? std::nullopt : std::optional<QString>(link));
    }

    // An answer longer than any Drive gives, or one that never ends, is cut off at the HTTP
    // policy's cap: little more than that is read, none of it is kept, and the request fails
    // as an answer the booth cannot use, at once. The same for a folder request, the root
    // search and an upload's final answer.
    void anAnswerPastTheCapIsCutOff_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<Answer>("answer");
        // Each piece is 64 KiB of spaces, and the endless answer repeats it with no end.
        const QByteArray piece(64 * 1024, ' ');
        // The id alone is maximumAnswerBytes long, so the whole body is over the cap by the few
        // bytes of JSON around it.
        const QByteArray tooLong =
            "{\"id\":\"" + QByteArray(HttpPolicy::maximumAnswerBytes, 'x') + "\"}";
        const Answer endless = Answer::endless(piece);
        const Answer longAnswer = Answer::text(200, tooLong, "application/json; charset=UTF-8");
        QTest::newRow("folder request, endless") << Call::createFolder << endless;
        QTest::newRow("folder request, one byte past the cap") << Call::createFolder << longAnswer;
        // Even an error status is invalidResponse once its body passes the cap; no refusal is
        // built from it.
        QTest::newRow("folder request, an error answer past the cap")
            << Call::createFolder << Answer::text(500, tooLong, "application/json; charset=UTF-8");
        QTest::newRow("root search, endless") << Call::findRootFolder << endless;
        QTest::newRow("upload's final answer, endless") << Call::upload << endless;
        QTest::newRow("upload's final answer past the cap") << Call::upload << longAnswer;
    }

    void anAnswerPastTheCapIsCutOff() {
        QFETCH(Call, call);
        QFETCH(Answer, answer);
        Fixture f;
        const QString folder = f.drive.addFolder(QStringLiteral("Ayu"));
        const QString path = f.writeFile(QStringLiteral("clip.mp4"), randomBytes(100'000));
        // The scripted method matches the request whose answer is long: the folder's POST, the
        // search's GET, or the upload's PUT. The upload's opening POST is left to the server.
        const QByteArray method = call == Call::createFolder ? "POST"
                                  : call == Call::upload     ? "PUT"
                                                             : "GET";
        f.drive.setScript(onRequest(method, answer));

        QElapsedTimer elapsed;
        elapsed.start();
        std::optional<DriveError> error;
        if (call == Call::createFolder) {
            const auto made =
                awaitWithin(f.client.createFolder(QStringLiteral("Budi"), folder, token), 20s);
            QVERIFY2(made.has_value(), "the folder request never ended");
            QVERIFY(!made->has_value());
            error = made->error();
        } else if (call == Call::findRootFolder) {
            const auto found =
                awaitWithin(f.client.findRootFolder(QStringLiteral("Kilapo"), token), 20s);
            QVERIFY2(found.has_value(), "the search never ended");
            QVERIFY(!found->has_value());
            error = found->error();
        } else {
            const auto uploaded =
                awaitWithin(f.client.upload(path, QStringLiteral("live-photo-1.mp4"),
                                            QStringLiteral("video/mp4"), folder, token),
                            20s);
            QVERIFY2(uploaded.has_value(), "the upload never ended");
            QVERIFY(!uploaded->has_value());
            error = uploaded->error();
        }
        QCOMPARE(error, std::optional(DriveError::of(Code::invalidResponse)));
        // Finishing under 10 s shows the read stopped at the cap, not at a time-out.
        QVERIFY2(elapsed.elapsed() < 10'000, qPrintable(QString::number(elapsed.elapsed())));
        // What the server put on the wire bounds what was read: the cap and the system's
        // socket buffers, nowhere near the gigabytes an endless answer gives in that time.
        QVERIFY2(f.drive.streamedBytes() < 16LL * 1024 * 1024,
                 qPrintable(QString::number(f.drive.streamedBytes())));
    }

    // Just under the cap an answer still decodes.
    void anAnswerUnderTheCapDecodes() {
        Fixture f;
        // The pad is 1024 bytes under the cap, which leaves room for the rest of the JSON, so the
        // whole body stays below it. The extra pad key is ignored.
        const QByteArray padded = "{\"id\":\"folder-7\",\"pad\":\"" +
                                  QByteArray(HttpPolicy::maximumAnswerBytes - 1024, 'x') + "\"}";
        f.drive.setScript(onRequest("POST", Answer::text(200, padded, "application/json")));
        const auto made = await(f.client.createFolder(QStringLiteral("Budi"), std::nullopt, token));
        // A Folder compares id and trashed; trashed is false because the body has no such key.
        QCOMPARE(made, (GoogleDriveClient::Result<GoogleDriveClient::Folder>(
                           GoogleDriveClient::Folder{QStringLiteral("folder-7"), false})));
    }
};

// QTEST_GUILESS_MAIN provides a QCoreApplication, whose event loop the network calls and awaits
// need, with no GUI.
QTEST_GUILESS_MAIN(TestGoogleDriveClient)
#include "tst_GoogleDriveClient.moc"
