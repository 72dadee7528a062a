// A session's Drive folder carries the session's id from its creation, and a folder Drive may
// have made with its answer lost is looked for by that id, never by its name: two customers of
// one name in one minute, on one booth or on two booths of one Drive account, each keep a folder
// holding their own files only, and a restart in between makes no second folder.
#include "Services/GoogleDrive/DriveUploadService.h"
#include "support/DriveUploadRequests.h"
#include "support/DriveUploadRig.h"
#include "support/SecretServicePrecondition.h"

#include <QTest>

using Answer = FakeDriveServer::Answer;
using Item = FakeDriveServer::Item;
using Request = FakeDriveServer::Request;
using Status = SessionFileRecord::UploadStatus;
using namespace std::chrono_literals;
using namespace DriveUploadRequests;

namespace {

const QString customer = QStringLiteral("Ayu");
const QString markKey = QStringLiteral("kilapoSession");

// A request to make a session's folder (any folder but the root).
bool isSessionFolderPost(const Request &request) {
    return request.method == "POST" && request.path == QLatin1String("/drive/v3/files") &&
           request.json().value(QLatin1String("name")).toString().startsWith(customer + " - ");
}

int sessionFolderPosts(const FakeDriveServer &drive) {
    const auto posts = drive.requests("POST", QStringLiteral("/drive/v3/files"));
    return int(std::count_if(posts.begin(), posts.end(), isSessionFolderPost));
}

// Searches for a folder by the session it was made for.
int markSearches(const FakeDriveServer &drive) {
    const auto gets = drive.requests("GET", QStringLiteral("/drive/v3/files"));
    return int(std::count_if(gets.begin(), gets.end(), [](const Request &request) {
        return request.queryValue(QStringLiteral("q")).contains(QLatin1String("appProperties"));
    }));
}

// Drive makes the `nth` session folder asked for (from 0), but its answer never leaves; `lost`
// tells when that happened.
FakeDriveServer::Script losingTheAnswerOf(int nth, std::shared_ptr<bool> lost) {
    auto seen = std::make_shared<int>(0);
    return [nth, seen, lost](const Request &request) -> std::optional<Answer> {
        if (!isSessionFolderPost(request) || (*seen)++ != nth)
            return std::nullopt;
        *lost = true;
        return Answer::lost();
    };
}

// A customer's session on a booth, with one photo of its own bytes.
struct Customer {
    QString session;
    qint64 file = 0;
    QByteArray bytes;

    Customer(DriveUploadRig &booth, const QDateTime &createdAt, quint32 seed)
        : session(booth.addSession(customer, createdAt)), bytes(seededBytes(5000, seed)) {
        file = booth.addFile(session, QStringLiteral("photo-1.jpg"), bytes);
    }
};

// What is wrong with the session's folder in Drive, which should be its own: marked with its
// id, inside the root, holding its photo and nothing else, and its file row saying it went up.
// Empty when nothing is.
QString wrongWithFolder(const DriveUploadRig &booth, const FakeDriveServer &drive,
                        const Customer &who, const QString &root) {
    const std::optional<QString> folder = booth.driveFolderOf(who.session);
    if (!folder)
        return QStringLiteral("the session has no folder");
    const std::optional<Item> item = drive.item(*folder);
    if (!item)
        return QStringLiteral("no folder %1 in Drive").arg(*folder);
    if (item->parents != QStringList(root))
        return QStringLiteral("%1 is not in the root").arg(*folder);
    if (item->appProperties.value(markKey) != who.session)
        return QStringLiteral("%1 was made for session %2, not %3")
            .arg(*folder, item->appProperties.value(markKey), who.session);
    const QList<Item> held = drive.childrenOf(*folder);
    if (held.size() != 1 || held.first().content != who.bytes)
        return QStringLiteral("%1 holds %2 items, not the session's photo alone")
            .arg(*folder)
            .arg(held.size());
    if (booth.file(who.file).uploadStatus != Status::uploaded)
        return QStringLiteral("the photo's row is not uploaded");
    return {};
}

// The folders directly in the root.
QList<Item> foldersIn(const FakeDriveServer &drive, const QString &root) {
    QList<Item> folders;
    for (const Item &item : drive.childrenOf(root)) {
        if (item.isFolder())
            folders.append(item);
    }
    return folders;
}

} // namespace

class TestDriveSessionFolders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    // Two customers of one name in one minute on one booth; the answer to the making of the
    // first one's folder is lost. Whether the other's folder was made before, or the retry
    // and the other's first pass run at once, each takes a folder of its own.
    void oneBoothKeepsTwoCustomersOfOneNameApart_data() {
        QTest::addColumn<bool>("otherFirst");
        QTest::newRow("the other's folder made before") << true;
        QTest::newRow("the retry beside the other's first pass") << false;
    }

    void oneBoothKeepsTwoCustomersOfOneNameApart() {
        QFETCH(bool, otherFirst);
        DriveUploadRig booth;
        const QString root = booth.drive.addFolder(QStringLiteral("Kilapo"));
        booth.connect(root);
        const QDateTime minute = QDateTime::currentDateTimeUtc();
        const Customer ayu(booth, minute, 1);
        const Customer other(booth, minute, 2);
        auto lost = std::make_shared<bool>(false);
        booth.drive.setScript(losingTheAnswerOf(otherFirst ? 1 : 0, lost));

        if (otherFirst) {
            booth.service->upload(other.session);
            QVERIFY(booth.waitUntilIdle());
        }
        booth.service->upload(ayu.session);
        QVERIFY(booth.waitUntilIdle());
        QVERIFY(*lost);
        QCOMPARE(booth.file(ayu.file).uploadStatus, Status::failed);
        booth.service->upload(ayu.session);
        if (!otherFirst)
            booth.service->upload(other.session);
        QVERIFY(booth.waitUntilIdle());

        QVERIFY(booth.driveFolderOf(ayu.session) != booth.driveFolderOf(other.session));
        const QString ayuWrong = wrongWithFolder(booth, booth.drive, ayu, root);
        QVERIFY2(ayuWrong.isEmpty(), qPrintable(ayuWrong));
        const QString otherWrong = wrongWithFolder(booth, booth.drive, other, root);
        QVERIFY2(otherWrong.isEmpty(), qPrintable(otherWrong));
        QCOMPARE(foldersIn(booth.drive, root).size(), 2);
        // The lost one was found, not made again.
        QCOMPARE(sessionFolderPosts(booth.drive), 2);
    }

    // Two booths on one Drive account, a customer of one name in one minute at each: the booth
    // whose answer was lost finds its own customer's folder, not the other booth's.
    void twoBoothsOfOneAccountKeepTheirCustomersApart() {
        DriveUploadRig first;
        const QString root = first.drive.addFolder(QStringLiteral("Kilapo"));
        first.connect(root);
        DriveUploadRig second;
        second.useDriveOf(first);
        second.connect(root);
        const QDateTime minute = QDateTime::currentDateTimeUtc();
        const Customer atFirst(first, minute, 1);
        const Customer atSecond(second, minute, 2);
        auto lost = std::make_shared<bool>(false);
        first.drive.setScript(losingTheAnswerOf(1, lost));

        first.service->upload(atFirst.session);
        QVERIFY(first.waitUntilIdle());
        second.service->upload(atSecond.session);
        QVERIFY(second.waitUntilIdle());
        QVERIFY(*lost);
        QCOMPARE(second.file(atSecond.file).uploadStatus, Status::failed);
        second.service->upload(atSecond.session);
        QVERIFY(second.waitUntilIdle());

        const QString firstWrong = wrongWithFolder(first, first.drive, atFirst, root);
        QVERIFY2(firstWrong.isEmpty(), qPrintable(firstWrong));
        const QString secondWrong = wrongWithFolder(second, first.drive, atSecond, root);
        QVERIFY2(secondWrong.isEmpty(), qPrintable(secondWrong));
        QVERIFY(first.driveFolderOf(atFirst.session) != second.driveFolderOf(atSecond.session));
        QCOMPARE(foldersIn(first.drive, root).size(), 2);
        QCOMPARE(sessionFolderPosts(first.drive), 2);
        QVERIFY(second.drive.requests().isEmpty());
    }

    // The booth restarts between the request that Drive carried out and the next try: the
    // folder is found all the same, and Drive holds one for the session.
    void aRestartMakesNoSecondFolder_data() {
        QTest::addColumn<bool>("killed");
        QTest::newRow("the answer lost, then a restart") << false;
        QTest::newRow("the booth killed while the request is out") << true;
    }

    void aRestartMakesNoSecondFolder() {
        QFETCH(bool, killed);
        DriveUploadRig booth;
        const QString root = booth.drive.addFolder(QStringLiteral("Kilapo"));
        booth.connect(root);
        const Customer ayu(booth, QDateTime::currentDateTimeUtc(), 1);
        auto lost = std::make_shared<bool>(false);
        if (killed) {
            // Drive makes the folder at once and answers long after the booth is gone.
            booth.drive.setScript([](const Request &request) -> std::optional<Answer> {
                if (!isSessionFolderPost(request))
                    return std::nullopt;
                return Answer::slow(30s);
            });
        } else {
            booth.drive.setScript(losingTheAnswerOf(0, lost));
        }

        booth.service->upload(ayu.session);
        if (killed) {
            QTRY_COMPARE(sessionFolderPosts(booth.drive), 1);
            QCOMPARE(foldersIn(booth.drive, root).size(), 1);
            booth.killService();
            booth.drive.setScript({});
        } else {
            QVERIFY(booth.waitUntilIdle());
            QVERIFY(*lost);
            booth.restartService();
        }
        booth.service->upload(ayu.session);
        QVERIFY(booth.waitUntilIdle());

        const QString wrong = wrongWithFolder(booth, booth.drive, ayu, root);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(foldersIn(booth.drive, root).size(), 1);
        QCOMPARE(sessionFolderPosts(booth.drive), 1);
    }

    // Not knowing whether Drive made the folder, the booth makes none: the try fails when the
    // note of an unanswered request cannot be read, or the search for its folder fails; and a
    // request that could not be noted is not sent.
    void noFolderIsMadeWithoutKnowing_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("the note cannot be read") << QStringLiteral("read");
        QTest::newRow("the note cannot be written") << QStringLiteral("write");
        QTest::newRow("the search fails") << QStringLiteral("search");
    }

    void noFolderIsMadeWithoutKnowing() {
        QFETCH(QString, fault);
        DriveUploadRig booth;
        const QString root = booth.drive.addFolder(QStringLiteral("Kilapo"));
        booth.connect(root);
        const Customer ayu(booth, QDateTime::currentDateTimeUtc(), 1);
        int postsBefore = 0;
        if (fault == QLatin1String("search")) {
            auto lost = std::make_shared<bool>(false);
            booth.drive.setScript(losingTheAnswerOf(0, lost));
            booth.service->upload(ayu.session);
            QVERIFY(booth.waitUntilIdle());
            QVERIFY(*lost);
            postsBefore = 1;
            booth.drive.setScript([](const Request &request) -> std::optional<Answer> {
                if (request.method == "GET" && request.queryValue(QStringLiteral("q"))
                                                   .contains(QLatin1String("appProperties")))
                    return Answer::error(503, QStringLiteral("Backend Error"));
                return std::nullopt;
            });
        } else if (fault == QLatin1String("read")) {
            booth.database.exec(QStringLiteral("ALTER TABLE sessions RENAME COLUMN "
                                               "drive_folder_asked_parent TO unreadable"));
        } else {
            booth.database.exec(QStringLiteral(
                "CREATE TRIGGER noting_fails BEFORE UPDATE OF drive_folder_asked_account ON "
                "sessions WHEN NEW.drive_folder_asked_account IS NOT NULL BEGIN "
                "SELECT RAISE(ABORT, 'disk full'); END"));
        }

        booth.service->upload(ayu.session);
        QVERIFY(booth.waitUntilIdle());

        QCOMPARE(booth.file(ayu.file).uploadStatus, Status::failed);
        QVERIFY(!booth.file(ayu.file).lastError.value_or(QString()).isEmpty());
        QCOMPARE(booth.driveFolderOf(ayu.session), std::optional<QString>());
        QCOMPARE(sessionFolderPosts(booth.drive), postsBefore);
        if (fault == QLatin1String("search")) {
            // Once Drive answers, the folder it made is the session's.
            QCOMPARE(markSearches(booth.drive), 1);
            booth.drive.setScript({});
            booth.service->upload(ayu.session);
            QVERIFY(booth.waitUntilIdle());
            const QString wrong = wrongWithFolder(booth, booth.drive, ayu, root);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            QCOMPARE(foldersIn(booth.drive, root).size(), 1);
            QCOMPARE(sessionFolderPosts(booth.drive), 1);
        }
    }

    // Drive refusing the request made nothing: the next try asks again without looking first.
    void aRefusedRequestIsNotLookedFor() {
        DriveUploadRig booth;
        const QString root = booth.drive.addFolder(QStringLiteral("Kilapo"));
        booth.connect(root);
        const Customer ayu(booth, QDateTime::currentDateTimeUtc(), 1);
        auto refused = std::make_shared<bool>(false);
        booth.drive.setScript([refused](const Request &request) -> std::optional<Answer> {
            if (*refused || !isSessionFolderPost(request))
                return std::nullopt;
            *refused = true;
            return Answer::error(403, QStringLiteral("The user has exceeded their Drive quota"));
        });

        booth.service->upload(ayu.session);
        QVERIFY(booth.waitUntilIdle());
        QVERIFY(*refused);
        QCOMPARE(booth.file(ayu.file).uploadStatus, Status::failed);
        QCOMPARE(booth.database.scalar(QStringLiteral(
                     "SELECT count(*) FROM sessions WHERE drive_folder_asked_account IS NOT NULL "
                     "OR drive_folder_asked_parent IS NOT NULL")),
                 0);
        booth.service->upload(ayu.session);
        QVERIFY(booth.waitUntilIdle());

        const QString wrong = wrongWithFolder(booth, booth.drive, ayu, root);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(sessionFolderPosts(booth.drive), 2);
        QCOMPARE(markSearches(booth.drive), 0);
    }
};

QTEST_GUILESS_MAIN(TestDriveSessionFolders)
#include "tst_DriveSessionFolders.moc"
