// A file's kept upload session that Drive says can never complete it (refusing it for good,
// holding what cannot be this file's, an address that does not read) is let go within the same
// try, and the file goes up in a new session from byte 0, once. A session whose state is
// unknown (no answer, Drive failing, busy or rate-limited) is kept and resumed once Drive
// answers; so is one whose answers the booth's own bytes of a cut try, still arriving, could
// have caused, until nothing of the booth's can still arrive.
#include "Services/GoogleDrive/DriveUploadService.h"
#include "support/DriveUploadRequests.h"
#include "support/DriveUploadRig.h"
#include "support/SecretServicePrecondition.h"

#include <QFile>
#include <QTest>

using Answer = FakeDriveServer::Answer;
using Request = FakeDriveServer::Request;
using Status = SessionFileRecord::UploadStatus;
using namespace std::chrono_literals;
using namespace DriveUploadRequests;

namespace {

constexpr qint64 fileSize = 256 * 1024;

QString sessionOf(const Request &request) {
    return request.queryValue(QStringLiteral("upload_id"));
}

// The requests on one upload session, in order.
QList<Request> requestsOn(const FakeDriveServer &drive, const QString &session) {
    QList<Request> list;
    for (const Request &request : drive.requests("PUT", QStringLiteral("/upload"))) {
        if (sessionOf(request) == session)
            list.append(request);
    }
    return list;
}

QByteArray rangeHeld(qint64 first, qint64 last) {
    return "bytes=" + QByteArray::number(first) + '-' + QByteArray::number(last);
}

Answer resumeIncomplete(const QByteArray &range) {
    return Answer::text(308, {}).withHeader("Range", range);
}

// The n-th access token the fake Google gives.
QString renewedToken(int n) {
    return QStringLiteral("ya29.fake-access-%1").arg(n);
}

// The first file body gets `firstBody` (cut halfway unless told), so its session is kept.
// Then the status queries and the resumed PUTs on that session get these answers in turn;
// Drive's own once they run out, unless `lasting`: the last one stands for good.
FakeDriveServer::Script onTheKeptSession(QList<Answer> toQueries, QList<Answer> toPuts,
                                         bool lasting, Answer firstBody = Answer::cutAt(0.5)) {
    auto first = std::make_shared<QString>();
    auto queries = std::make_shared<QList<Answer>>(std::move(toQueries));
    auto puts = std::make_shared<QList<Answer>>(std::move(toPuts));
    return [first, queries, puts, lasting,
            firstBody](const Request &request) -> std::optional<Answer> {
        if (request.method != "PUT")
            return std::nullopt;
        if (first->isEmpty()) {
            *first = sessionOf(request);
            return firstBody;
        }
        if (sessionOf(request) != *first)
            return std::nullopt;
        QList<Answer> &answers = isStatusQuery(request) ? *queries : *puts;
        if (answers.isEmpty())
            return std::nullopt;
        if (lasting && answers.size() == 1)
            return answers.first();
        return answers.takeFirst();
    };
}

struct Booth {
    DriveUploadRig rig;
    QString session;
    QString folder;
    QByteArray bytes = seededBytes(fileSize, 64);
    qint64 file = 0;

    Booth() {
        rig.connect();
        session = rig.addSession();
        folder = rig.drive.addFolder(QStringLiteral("Ayu"));
        rig.setDriveFolder(session, folder);
    }

    void addFile() { file = rig.addFile(session, QStringLiteral("live-photo-1.mp4"), bytes); }

    // Drive takes the tokens Google's sign-in gives when the booth renews its own.
    void acceptRenewedTokens() {
        for (int n = 1; n <= 3; ++n)
            rig.drive.addAccessToken(renewedToken(n), QString());
    }

    // The file went up whole, once, into the session's folder.
    [[nodiscard]] bool isOnceInItsFolder() const {
        const auto items = rig.drive.childrenOf(folder);
        return items.size() == 1 && items.first().content == bytes &&
               rig.file(file).uploadStatus == Status::uploaded;
    }

    // What a failed check of that shows: the files in the folder and the file's row.
    [[nodiscard]] QString outcome() const {
        const SessionFileRecord row = rig.file(file);
        return QStringLiteral("%1 file(s) in the folder, the row %2, its last error: %3")
            .arg(rig.drive.childrenOf(folder).size())
            .arg(SessionFileRecord::storedText(row.uploadStatus),
                 row.lastError.value_or(QStringLiteral("-")));
    }
};

} // namespace

class TestDriveUploadLetGo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    void aSessionThatCanNoLongerServeIsLetGo_data() {
        QTest::addColumn<QList<Answer>>("toQueries");
        QTest::addColumn<QList<Answer>>("toPuts");
        QTest::addColumn<bool>("lasting");
        QTest::addColumn<bool>("letGo");
        // Tries the file took in all: the first one cut halfway, then one per answer that
        // leaves the session kept.
        QTest::addColumn<int>("attempts");
        // Whether the session was asked again with the booth's token (access refused).
        QTest::addColumn<bool>("withToken");
        using Answers = QList<Answer>;
        const Answers none;
        const Answer unauthorized = Answer::error(401, QStringLiteral("Invalid Credentials"));
        const Answer forbidden = Answer::error(403, QStringLiteral("Forbidden"));

        // Ranges no session of this file can hold.
        QTest::newRow("a Range past the end") << Answers{resumeIncomplete(rangeHeld(0, fileSize))}
                                              << none << true << true << 2 << false;
        QTest::newRow("a Range not from byte 0")
            << Answers{resumeIncomplete(rangeHeld(7, 99))} << none << true << true << 2 << false;
        // Refused for good, with the booth's current token and a renewed one too where access
        // was refused.
        QTest::newRow("400 to the query")
            << Answers{Answer::error(400, QStringLiteral("Invalid Content-Range."))} << none << true
            << true << 2 << false;
        QTest::newRow("404 to the query")
            << Answers{Answer::error(404, QStringLiteral("Not Found"))} << none << true << true << 2
            << false;
        QTest::newRow("401, with the token, with a renewed token")
            << Answers{unauthorized} << none << true << true << 2 << true;
        QTest::newRow("403, with the token, with a renewed token")
            << Answers{forbidden} << none << true << true << 2 << true;
        // An answer Drive never gives: the session is served somewhere else, where the booth
        // sends nothing.
        QTest::newRow("a redirect to the query")
            << Answers{Answer::text(302, {}).withHeader("Location", "http://127.0.0.1:9/moved")}
            << none << true << true << 2 << false;

        // Kept: the next try asks again and goes on once Drive answers.
        QTest::newRow("503 to the query")
            << Answers{Answer::error(503, QStringLiteral("Backend Error"))} << none << false
            << false << 3 << false;
        QTest::newRow("429 to the query")
            << Answers{Answer::error(429, QStringLiteral("Rate Limit Exceeded"))} << none << false
            << false << 3 << false;
        // Drive's rate limits come as 403 too, named in the error's reason: no refusal.
        QTest::newRow("403 rateLimitExceeded to the query")
            << Answers{Answer::error(403, QStringLiteral("Rate Limit Exceeded"),
                                     QStringLiteral("rateLimitExceeded"))}
            << none << false << false << 3 << false;
        QTest::newRow("408 to the query")
            << Answers{Answer::error(408, QStringLiteral("Request Timeout"))} << none << false
            << false << 3 << false;
        QTest::newRow("no answer to the query")
            << Answers{Answer::cut()} << none << false << false << 3 << false;
        QTest::newRow("500 to the resumed PUT")
            << none << Answers{Answer::error(500, QStringLiteral("Backend Error"))} << false
            << false << 3 << false;
        // An answer Drive never gives: done, but naming no file. Nothing proves it.
        QTest::newRow("done without a file id")
            << Answers{Answer::json(200, QJsonObject{{"kind", "drive#file"}})} << none << false
            << false << 3 << false;
        // The address alone refused once: asked again with the booth's token, it serves.
        QTest::newRow("401 once, then 308")
            << Answers{unauthorized} << none << false << false << 2 << true;
    }

    void aSessionThatCanNoLongerServeIsLetGo() {
        QFETCH(QList<Answer>, toQueries);
        QFETCH(QList<Answer>, toPuts);
        QFETCH(bool, lasting);
        QFETCH(bool, letGo);
        QFETCH(int, attempts);
        QFETCH(bool, withToken);
        Booth booth;
        DriveUploadRig &rig = booth.rig;
        rig.drive.setScript(onTheKeptSession(toQueries, toPuts, lasting));
        booth.acceptRenewedTokens();
        booth.addFile();

        rig.service->upload(booth.session);
        QVERIFY(rig.waitUntilIdle());

        // Within one pass.
        QVERIFY2(booth.isOnceInItsFolder(), qPrintable(booth.outcome()));
        QCOMPARE(rig.file(booth.file).uploadAttempts, attempts);
        QCOMPARE(sessionsStarted(rig.drive), letGo ? 2 : 1);
        const auto sessions = rig.drive.uploadSessions();
        if (letGo) {
            // The refused session never completed; the new one took the whole file from 0.
            QVERIFY(sessions.first().fileId.isEmpty());
            QCOMPARE(sessions.last().received, fileSize);
            const QList<Request> fresh = requestsOn(rig.drive, sessions.last().id);
            QCOMPARE(fresh.size(), 1);
            QVERIFY(!fresh.first().hasHeader("Content-Range"));
        } else {
            // No byte went into the session twice.
            QCOMPARE(sessions.first().received, fileSize);
        }
        // The address alone first; the booth's token only once that was refused.
        const QList<Request> onKept = requestsOn(rig.drive, sessions.first().id);
        QVERIFY(onKept.size() >= 2);
        QVERIFY(isStatusQuery(onKept.at(1)));
        QVERIFY(!onKept.at(1).hasHeader("Authorization"));
        const QByteArray bearer = "Bearer " + DriveUploadRig::accessToken.toUtf8();
        const bool tokenSent = std::any_of(onKept.begin(), onKept.end(), [&](const Request &r) {
            return r.header("Authorization") == bearer;
        });
        QCOMPARE(tokenSent, withToken);
    }

    // A try cut off leaves bytes of its body on their way (a slow uplink's queue, the booth's
    // buffers): they reach Drive after a later try's status query, so the resumed PUT starts
    // behind what Drive holds and is refused, while they go on to complete the session. The
    // session is kept and asked again, and the file they made is the only one: a first refusal
    // proves nothing, even past the answer bound with Drive's count unchanged.
    void ownBytesArrivingLateCompleteTheKeptSession_data() {
        // Before Drive reads each later PUT (a status query too), this much more of the first
        // body comes in (-1: the rest); nothing once the list runs out.
        QTest::addColumn<QList<qint64>>("arrivals");
        // Drive's answers to the resumed PUTs on the kept session in turn; its own after.
        QTest::addColumn<QList<Answer>>("toPuts");
        // 0: one pass of the queue; else a second one that many seconds later.
        QTest::addColumn<int>("secondsBetween");
        QTest::addColumn<int>("attempts");
        // Where the resumed PUT Drive refused started, and the requests on the kept session
        // (its first body's too), the last a status query that found the file.
        QTest::addColumn<qint64>("refusedFrom");
        QTest::addColumn<int>("requests");
        using Arrivals = QList<qint64>;
        // A part the status query sees, a part ahead of the resumed PUT, then the rest.
        QTest::newRow("within the answer bound")
            << Arrivals{fileSize / 4, fileSize / 16, -1} << QList<Answer>{} << 0 << 3
            << fileSize * 3 / 4 << 4;
        // Drive failing the resumed PUTs of the first pass, the count stays the same past the
        // answer bound; then a part arrives ahead of the next resumed PUT, the first refused.
        const Answer failing = Answer::error(503, QStringLiteral("Backend Error"));
        QTest::newRow("first refused once the count settled")
            << Arrivals{0, 0, 0, 0, 0, fileSize / 4, -1} << QList<Answer>{failing, failing} << 20
            << 5 << fileSize / 2 << 8;
    }

    void ownBytesArrivingLateCompleteTheKeptSession() {
        QFETCH(QList<qint64>, arrivals);
        QFETCH(QList<Answer>, toPuts);
        QFETCH(int, secondsBetween);
        QFETCH(int, attempts);
        QFETCH(qint64, refusedFrom);
        QFETCH(int, requests);
        Booth booth;
        DriveUploadRig &rig = booth.rig;
        const auto clock = std::make_shared<VirtualClock>();
        rig.useClock(clock);
        FakeDriveServer *drive = &rig.drive;
        auto first = std::make_shared<QString>();
        auto arriving = std::make_shared<QList<qint64>>(arrivals);
        auto puts = std::make_shared<QList<Answer>>(toPuts);
        drive->setScript([=](const Request &request) -> std::optional<Answer> {
            if (request.method != "PUT")
                return std::nullopt;
            if (first->isEmpty()) {
                *first = sessionOf(request);
                return Answer::late(0.5);
            }
            if (!arriving->isEmpty())
                drive->arriveLate(*first, arriving->takeFirst());
            if (sessionOf(request) != *first || isStatusQuery(request) || puts->isEmpty())
                return std::nullopt;
            return puts->takeFirst();
        });
        booth.addFile();

        rig.service->upload(booth.session);
        QVERIFY(rig.waitUntilIdle());
        if (secondsBetween > 0) {
            QCOMPARE(rig.file(booth.file).uploadStatus, Status::failed);
            // What Drive held when the first pass ended, the count the second one starts from.
            QCOMPARE(rig.drive.uploadSessions().first().held, refusedFrom);
            clock->advance(std::chrono::seconds(secondsBetween));
            rig.service->upload(booth.session);
            QVERIFY(rig.waitUntilIdle());
        }

        QVERIFY2(booth.isOnceInItsFolder(), qPrintable(booth.outcome()));
        QCOMPARE(sessionsStarted(rig.drive), 1);
        QCOMPARE(rig.file(booth.file).uploadAttempts, attempts);
        const QList<Request> onKept = requestsOn(rig.drive, *first);
        QCOMPARE(onKept.size(), requests);
        QVERIFY(isStatusQuery(onKept.at(1)));
        QCOMPARE(onKept.at(requests - 2).header("Content-Range"),
                 "bytes " + QByteArray::number(refusedFrom) + '-' +
                     QByteArray::number(fileSize - 1) + '/' + QByteArray::number(fileSize));
        QVERIFY(isStatusQuery(onKept.last()));
        QCOMPARE(rig.drive.uploadSessions().first().received, fileSize);
    }

    // The same cut try, but the rest of its body never arrives and Drive refuses every resumed
    // PUT: the session is let go only once nothing of the booth's can still reach it (the
    // answer bound past its last body, Drive's count unchanged) and Drive refuses a PUT from
    // that count again. The file then goes up once, in a new session.
    void aRefusedResumeLetsGoOnlyOnceNothingOfOursCanArrive_data() {
        QTest::addColumn<Answer>("refusal");
        QTest::newRow("400") << Answer::error(400, QStringLiteral("Invalid request."));
        // Asked again with the booth's token and a renewed one each time.
        QTest::newRow("403") << Answer::error(403, QStringLiteral("Forbidden"));
    }

    void aRefusedResumeLetsGoOnlyOnceNothingOfOursCanArrive() {
        QFETCH(Answer, refusal);
        Booth booth;
        DriveUploadRig &rig = booth.rig;
        const auto clock = std::make_shared<VirtualClock>();
        rig.useClock(clock);
        booth.acceptRenewedTokens();
        FakeDriveServer *drive = &rig.drive;
        auto first = std::make_shared<QString>();
        drive->setScript([=](const Request &request) -> std::optional<Answer> {
            if (request.method != "PUT")
                return std::nullopt;
            if (first->isEmpty()) {
                *first = sessionOf(request);
                return Answer::late(0.5);
            }
            if (sessionOf(request) != *first)
                return std::nullopt;
            if (!isStatusQuery(request))
                return refusal;
            // Some of the tail comes in; the rest is lost on the way.
            drive->arriveLate(*first, fileSize / 4);
            drive->dropLate(*first);
            return std::nullopt;
        });
        booth.addFile();

        rig.service->upload(booth.session);
        QVERIFY(rig.waitUntilIdle());
        // Within the answer bound of the cut body: kept, whatever Drive says of the PUTs.
        QCOMPARE(rig.file(booth.file).uploadStatus, Status::failed);
        QCOMPARE(sessionsStarted(rig.drive), 1);
        QVERIFY(rig.drive.childrenOf(booth.folder).isEmpty());

        // The rig's answer bound.
        clock->advance(20s);
        rig.service->upload(booth.session);
        QVERIFY(rig.waitUntilIdle());

        QVERIFY2(booth.isOnceInItsFolder(), qPrintable(booth.outcome()));
        QCOMPARE(rig.file(booth.file).uploadAttempts, 4);
        QCOMPARE(sessionsStarted(rig.drive), 2);
        const auto sessions = rig.drive.uploadSessions();
        QVERIFY(sessions.first().fileId.isEmpty());
        QCOMPARE(sessions.last().received, fileSize);
    }

    // A 308 holding every byte can be Drive making the file of a body whose answer was lost:
    // the session is kept while that may be so. One Drive never finishes is let go once
    // nothing of the booth's can still arrive and Drive still says the same.
    void aSessionHoldingEveryByteIsKeptWhileDriveMayMakeTheFile_data() {
        QTest::addColumn<Answer>("firstBody");
        // The answers to the status queries and resumed PUTs on the kept session, as
        // onTheKeptSession() gives them.
        QTest::addColumn<QList<Answer>>("toQueries");
        QTest::addColumn<QList<Answer>>("toPuts");
        QTest::addColumn<bool>("lasting");
        // Passes of the queue, each that many seconds after the one before.
        QTest::addColumn<int>("passes");
        QTest::addColumn<int>("secondsBetween");
        QTest::addColumn<int>("sessions");
        using Answers = QList<Answer>;
        const Answers none;
        const Answer whole = resumeIncomplete(rangeHeld(0, fileSize - 1));
        const Answer unanswered = Answer::cut();
        // Drive's own answer, from what the session holds.
        const Answer own = Answer::slow(0ms);
        QTest::newRow("the file made soon")
            << Answer::lost() << Answers{whole, whole, whole} << none << false << 2 << 10 << 1;
        QTest::newRow("never finished")
            << Answer::cutAt(0.9) << Answers{whole} << none << true << 2 << 20 << 2;
        // The first count heard comes after the answer bound: Drive has not said it twice.
        QTest::newRow("first said after the answer bound")
            << Answer::lost() << Answers{unanswered, unanswered, whole} << none << false << 2 << 20
            << 1;
        // The bound runs from the booth's latest body, a resumed one cut off too, not from
        // the first.
        QTest::newRow("said after a resumed body got no answer")
            << Answer::cutAt(0.5) << Answers{unanswered, unanswered, own, whole, whole}
            << Answers{Answer::lost()} << false << 3 << 20 << 1;
    }

    void aSessionHoldingEveryByteIsKeptWhileDriveMayMakeTheFile() {
        QFETCH(Answer, firstBody);
        QFETCH(QList<Answer>, toQueries);
        QFETCH(QList<Answer>, toPuts);
        QFETCH(bool, lasting);
        QFETCH(int, passes);
        QFETCH(int, secondsBetween);
        QFETCH(int, sessions);
        Booth booth;
        DriveUploadRig &rig = booth.rig;
        const auto clock = std::make_shared<VirtualClock>();
        rig.useClock(clock);
        rig.drive.setScript(onTheKeptSession(toQueries, toPuts, lasting, firstBody));
        booth.addFile();

        for (int pass = 1; pass < passes; ++pass) {
            rig.service->upload(booth.session);
            QVERIFY(rig.waitUntilIdle());
            // Kept, and no file sent again.
            QCOMPARE(sessionsStarted(rig.drive), 1);
            QCOMPARE(rig.file(booth.file).uploadStatus, Status::failed);
            clock->advance(std::chrono::seconds(secondsBetween));
        }
        rig.service->upload(booth.session);
        QVERIFY(rig.waitUntilIdle());

        QVERIFY2(booth.isOnceInItsFolder(), qPrintable(booth.outcome()));
        QCOMPARE(sessionsStarted(rig.drive), sessions);
    }

    // Drive made the file and its answer was lost; then Drive asks the booth to slow down, with
    // a 403 whose reason is a rate limit. That is no refusal: the session is kept, asked again
    // later without the token, and the file Drive made is the only one.
    void aRateLimitKeepsTheSession_data() {
        QTest::addColumn<QString>("reason");
        QTest::newRow("rateLimitExceeded") << QStringLiteral("rateLimitExceeded");
        QTest::newRow("userRateLimitExceeded") << QStringLiteral("userRateLimitExceeded");
    }

    void aRateLimitKeepsTheSession() {
        QFETCH(QString, reason);
        Booth booth;
        DriveUploadRig &rig = booth.rig;
        auto first = std::make_shared<QString>();
        auto limited = std::make_shared<int>(2);
        rig.drive.setScript([=](const Request &request) -> std::optional<Answer> {
            if (request.method != "PUT")
                return std::nullopt;
            if (first->isEmpty()) {
                *first = sessionOf(request);
                return Answer::lost();
            }
            if (sessionOf(request) != *first || *limited == 0)
                return std::nullopt;
            --*limited;
            return Answer::error(403, QStringLiteral("User Rate Limit Exceeded"), reason);
        });
        booth.addFile();

        rig.service->upload(booth.session);
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(rig.file(booth.file).uploadStatus, Status::failed);
        rig.service->upload(booth.session);
        QVERIFY(rig.waitUntilIdle());

        QVERIFY(booth.isOnceInItsFolder());
        QCOMPARE(sessionsStarted(rig.drive), 1);
        for (const Request &request : requestsOn(rig.drive, *first))
            QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(rig.google.requestsTo(QLatin1String(FakeGoogleOAuth::tokenPath)).isEmpty());
    }

    // The session refuses its address alone and the booth's cached token (Google ended it
    // early): the token is renewed and the session asked once more, and it serves.
    void aRenewedTokenIsAskedBeforeLettingGo() {
        Booth booth;
        DriveUploadRig &rig = booth.rig;
        booth.acceptRenewedTokens();
        auto first = std::make_shared<QString>();
        const QByteArray renewed = "Bearer " + renewedToken(1).toUtf8();
        rig.drive.setScript([=](const Request &request) -> std::optional<Answer> {
            if (request.method != "PUT")
                return std::nullopt;
            if (first->isEmpty()) {
                *first = sessionOf(request);
                return Answer::cutAt(0.5);
            }
            if (sessionOf(request) != *first || request.header("Authorization") == renewed)
                return std::nullopt;
            return Answer::error(401, QStringLiteral("Invalid Credentials"));
        });
        booth.addFile();

        rig.service->upload(booth.session);
        QVERIFY(rig.waitUntilIdle());

        QVERIFY(booth.isOnceInItsFolder());
        QCOMPARE(rig.file(booth.file).uploadAttempts, 2);
        QCOMPARE(sessionsStarted(rig.drive), 1);
        QCOMPARE(rig.drive.uploadSessions().first().received, fileSize);
        // The address alone, the cached token, the renewed one.
        const QList<Request> onKept = requestsOn(rig.drive, *first);
        QCOMPARE(onKept.size(), 5);
        QVERIFY(!onKept.at(1).hasHeader("Authorization"));
        QCOMPARE(onKept.at(2).header("Authorization"),
                 "Bearer " + DriveUploadRig::accessToken.toUtf8());
        QCOMPARE(onKept.at(3).header("Authorization"), renewed);
        QCOMPARE(onKept.at(4).header("Authorization"), renewed);
        QCOMPARE(rig.google.requestsTo(QLatin1String(FakeGoogleOAuth::tokenPath)).size(), 1);
    }

    // Staff retry a failed file whose kept session Drive now refuses for good (the grant that
    // opened it revoked): the retry lets it go and puts the file up once.
    void aStaffRetryOfARefusedSessionPutsTheFileUpOnce() {
        Booth booth;
        DriveUploadRig &rig = booth.rig;
        auto first = std::make_shared<QString>();
        auto revoked = std::make_shared<bool>(false);
        rig.drive.setScript([first, revoked](const Request &request) -> std::optional<Answer> {
            if (request.method != "PUT")
                return std::nullopt;
            if (first->isEmpty())
                *first = sessionOf(request);
            if (sessionOf(request) != *first)
                return std::nullopt;
            if (*revoked)
                return Answer::error(403, QStringLiteral("The caller does not have permission"));
            // Every body into it is cut: the row fails with the session kept.
            if (isStatusQuery(request))
                return std::nullopt;
            return Answer::cutAt(0.3);
        });
        booth.addFile();
        rig.service->upload(booth.session);
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(rig.file(booth.file).uploadStatus, Status::failed);
        QCOMPARE(rig.file(booth.file).uploadAttempts, 3);
        QCOMPARE(sessionsStarted(rig.drive), 1);

        *revoked = true;
        booth.acceptRenewedTokens();
        QVERIFY(await(rig.sessions.retryUploads(booth.session)).has_value());
        rig.service->upload(booth.session);
        QVERIFY(rig.waitUntilIdle());

        QVERIFY(booth.isOnceInItsFolder());
        QCOMPARE(rig.file(booth.file).uploadAttempts, 1);
        QCOMPARE(sessionsStarted(rig.drive), 2);
        QVERIFY(rig.drive.uploadSessions().first().fileId.isEmpty());
    }

    // An earlier version stored the address decoded: its "%20" came back as a space, which no
    // longer reads as an address; nor is one of another scheme a session the client would ask.
    // Nothing is asked of it; the file goes up in a new session.
    void aKeptAddressThatDoesNotReadIsLetGo_data() {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("query");
        QTest::newRow("a space") << QStringLiteral("http")
                                 << QStringLiteral("upload_id=upload-0&note=two words");
        QTest::newRow("another scheme")
            << QStringLiteral("https") << QStringLiteral("upload_id=upload-0");
    }

    void aKeptAddressThatDoesNotReadIsLetGo() {
        QFETCH(QString, scheme);
        QFETCH(QString, query);
        Booth booth;
        DriveUploadRig &rig = booth.rig;
        booth.addFile();
        QUrl upload = rig.drive.endpoints().upload;
        upload.setScheme(scheme);
        const QString address =
            upload.toString() + QStringLiteral("/files?uploadType=resumable&") + query;
        rig.database.exec(QStringLiteral("UPDATE session_files SET drive_upload_session = '%1', "
                                         "drive_upload_folder = '%2' WHERE id = %3")
                              .arg(address, booth.folder)
                              .arg(booth.file));

        rig.service->upload(booth.session);
        QVERIFY(rig.waitUntilIdle());

        QVERIFY(booth.isOnceInItsFolder());
        QCOMPARE(rig.file(booth.file).uploadAttempts, 1);
        QCOMPARE(sessionsStarted(rig.drive), 1);
        QCOMPARE(rig.drive.requests("PUT", QStringLiteral("/upload")).size(), 1);
    }

    // The address is kept as Drive sent it, encoded: a try cut off goes on with that very
    // session, whatever its address holds.
    void aKeptAddressReadsBackAsDriveSentIt() {
        Booth booth;
        DriveUploadRig &rig = booth.rig;
        rig.drive.setSessionAddressSuffix("&note=two%20words%2Fand%25more");
        rig.drive.setScript(onTheKeptSession({}, {}, false));
        booth.addFile();

        rig.service->upload(booth.session);
        QVERIFY(rig.waitUntilIdle());

        QVERIFY(booth.isOnceInItsFolder());
        QCOMPARE(rig.file(booth.file).uploadAttempts, 2);
        QCOMPARE(sessionsStarted(rig.drive), 1);
        QCOMPARE(rig.drive.uploadSessions().first().received, fileSize);
    }

    // Without the kept session read, a new one could make a second file: the try fails
    // instead, and nothing goes to Drive.
    void aKeptSessionThatCannotBeReadFailsTheTry() {
        Booth booth;
        DriveUploadRig &rig = booth.rig;
        booth.addFile();
        rig.database.exec(QStringLiteral(
            "ALTER TABLE session_files RENAME COLUMN drive_upload_size TO unreadable"));

        rig.service->upload(booth.session);
        QVERIFY(rig.waitUntilIdle());

        QCOMPARE(rig.file(booth.file).uploadStatus, Status::failed);
        QCOMPARE(rig.file(booth.file).uploadAttempts, 3);
        QCOMPARE(sessionsStarted(rig.drive), 0);
        QVERIFY(rig.drive.childrenOf(booth.folder).isEmpty());
    }

    // A session that could not be kept gets no byte: a try cut off could not go on with it.
    void aSessionThatCannotBeKeptGetsNoByte() {
        Booth booth;
        DriveUploadRig &rig = booth.rig;
        booth.addFile();
        rig.database.exec(QStringLiteral(
            "CREATE TRIGGER keeping_fails BEFORE UPDATE OF drive_upload_session ON session_files "
            "WHEN NEW.drive_upload_session IS NOT NULL BEGIN SELECT RAISE(ABORT, 'disk full'); "
            "END"));

        rig.service->upload(booth.session);
        QVERIFY(rig.waitUntilIdle());

        QCOMPARE(rig.file(booth.file).uploadStatus, Status::failed);
        QCOMPARE(rig.file(booth.file).uploadAttempts, 3);
        QVERIFY(rig.drive.requests("PUT", QStringLiteral("/upload")).isEmpty());
        QVERIFY(rig.drive.childrenOf(booth.folder).isEmpty());
    }

    // The file is recorded anew while its session is being opened: that session is for the old
    // bytes and stays off the row, and the new bytes go up in a session of their own.
    void aFileRecordedAnewWhileItsSessionOpensKeepsNoneOfIt() {
        Booth booth;
        DriveUploadRig &rig = booth.rig;
        booth.addFile();
        const QByteArray newer = seededBytes(fileSize / 2, 65);
        const QString relative = rig.file(booth.file).localPath;
        const QString path = rig.fileStore.root() + QLatin1Char('/') + relative;
        auto recorded = std::make_shared<bool>(false);
        SessionRepository *sessions = &rig.sessions;
        const QString session = booth.session;
        rig.drive.setScript([=](const Request &request) -> std::optional<Answer> {
            if (*recorded || request.method != "POST" ||
                request.path != QLatin1String("/upload/drive/v3/files"))
                return std::nullopt;
            *recorded = true;
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(newer) != newer.size())
                qFatal("cannot write %s", qPrintable(path));
            // On the writer before the service's next write, as the rendering would.
            sessions->recordFile(session, QStringLiteral("live-photo-1.mp4"),
                                 SessionFileRecord::Kind::photo, relative, newer.size(),
                                 QDateTime::currentDateTimeUtc());
            return std::nullopt;
        });

        rig.service->upload(booth.session);
        QVERIFY(rig.waitUntilIdle());

        booth.bytes = newer;
        QVERIFY(booth.isOnceInItsFolder());
        QCOMPARE(sessionsStarted(rig.drive), 2);
        const auto sessionsOnDrive = rig.drive.uploadSessions();
        QVERIFY(requestsOn(rig.drive, sessionsOnDrive.first().id).isEmpty());
        QCOMPARE(sessionsOnDrive.last().length, newer.size());
    }

    // Drive made the folder, but its answer was lost: the POST went once, and the next pass
    // finds that folder in its parent instead of making a second one.
    void aFolderWhoseAnswerWasLostIsFoundNotMadeAgain_data() {
        QTest::addColumn<bool>("root");
        QTest::newRow("the session's folder") << false;
        QTest::newRow("the root folder") << true;
    }

    void aFolderWhoseAnswerWasLostIsFoundNotMadeAgain() {
        QFETCH(bool, root);
        DriveUploadRig rig;
        std::optional<QString> kilapo;
        if (!root)
            kilapo = rig.drive.addFolder(QStringLiteral("Kilapo"));
        rig.connect(kilapo);
        const QString session = rig.addSession(QStringLiteral("Ayu"));
        // The folder the script loses the answer of.
        const auto isLost = [root](const QString &name) {
            return root ? name == QLatin1String("Kilapo")
                        : name.startsWith(QLatin1String("Ayu - "));
        };
        auto lost = std::make_shared<bool>(false);
        rig.drive.setScript([isLost, lost](const Request &request) -> std::optional<Answer> {
            if (*lost || request.method != "POST" ||
                request.path != QLatin1String("/drive/v3/files") ||
                !isLost(request.json().value(QLatin1String("name")).toString()))
                return std::nullopt;
            *lost = true;
            return Answer::lost();
        });
        const qint64 file =
            rig.addFile(session, QStringLiteral("photo-1.jpg"), seededBytes(5000, 66));

        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(rig.file(file).uploadStatus, Status::failed);
        QVERIFY(*lost);
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());

        QCOMPARE(rig.file(file).uploadStatus, Status::uploaded);
        QList<FakeDriveServer::Item> folders;
        for (const FakeDriveServer::Item &item : rig.drive.items()) {
            if (item.isFolder() && isLost(item.name))
                folders.append(item);
        }
        QCOMPARE(folders.size(), 1);
        int posts = 0;
        for (const Request &request : rig.drive.requests("POST", QStringLiteral("/drive/v3/files")))
            posts += isLost(request.json().value(QLatin1String("name")).toString()) ? 1 : 0;
        QCOMPARE(posts, 1);
        const QString folder = *rig.driveFolderOf(session);
        QCOMPARE(rig.drive.childNames(folder), QStringList(QStringLiteral("photo-1.jpg")));
        if (!root)
            QCOMPARE(folder, folders.first().id);
        else
            QCOMPARE(rig.drive.item(folder)->parents, QStringList(folders.first().id));
    }
};

QTEST_GUILESS_MAIN(TestDriveUploadLetGo)
#include "tst_DriveUploadLetGo.moc"
