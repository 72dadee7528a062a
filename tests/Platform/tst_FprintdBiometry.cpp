/*
 * Tests the fingerprint biometry against a fake fingerprint daemon, served on a session-bus
 * connection of its own under a unique service name. FakeFprintd answers every call on its manager
 * and device paths and records each member called. After VerifyStart it emits the configured
 * VerifyStatus signals from timers, so they arrive after the reply. Each test sets the fake's
 * fields, then calls availableKind or evaluate and checks both the result and the order of the
 * calls.
 */
#include "Platform/FprintdBiometry.h"
#include "support/TestDatabase.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QTest>
#include <QTimer>
#include <QUuid>

namespace {

const QString managerPath = QStringLiteral("/net/reactivated/Fprint/Manager");
const QString devicePath = QStringLiteral("/net/reactivated/Fprint/Device/0");
const QString deviceInterface = QStringLiteral("net.reactivated.Fprint.Device");

using Status = QPair<QString, bool>;

// fprintd as the booth sees it on the bus, on a connection of its own: a manager with one
// reader (or none), the reader's enrolled fingers and the statuses a verification reports.
class FakeFprintd final : public QDBusVirtualObject {
public:
    // A separate connection lets this object own a bus name and serve calls that the test's own
    // session connection makes to it. Fresh UUIDs in the connection and service names keep
    // repeated or parallel runs apart.
    FakeFprintd()
        : m_connection(QDBusConnection::connectToBus(
              QDBusConnection::SessionBus,
              QStringLiteral("fake-fprintd-") + QUuid::createUuid().toString(QUuid::Id128))),
          m_service(QStringLiteral("net.reactivated.Fprint.T") +
                    QUuid::createUuid().toString(QUuid::Id128)) {
        // SingleNode serves only these exact paths. Manager and device calls therefore both reach
        // handleMessage and are told apart by member name alone.
        m_connection.registerVirtualObject(managerPath, this, QDBusConnection::SingleNode);
        m_connection.registerVirtualObject(devicePath, this, QDBusConnection::SingleNode);
        // Kept so tests can check that the name was taken before relying on the fake.
        m_registered = m_connection.registerService(m_service);
    }
    ~FakeFprintd() override {
        m_connection.unregisterService(m_service);
        m_connection.unregisterObject(managerPath);
        m_connection.unregisterObject(devicePath);
        QDBusConnection::disconnectFromBus(m_connection.name());
    }

    bool registered() const { return m_registered; }
    const QString &service() const { return m_service; }

    bool hasDevice = true;
    QStringList fingers{QStringLiteral("right-index-finger")};
    bool claimRefused = false;
    QList<Status> statuses;
    QStringList calls;

    QString introspect(const QString &) const override { return {}; }

    // Returns true, meaning handled, for every member. Any member not matched below gets an empty
    // success reply, so VerifyStop, Release and an unrefused Claim simply succeed.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override {
        const QString member = message.member();
        calls << member;
        QDBusMessage reply;
        if (member == QStringLiteral("GetDefaultDevice")) {
            // With hasDevice false, the caller gets the daemon's NoSuchDevice error instead of a
            // device path.
            reply = hasDevice
                        ? message.createReply(QVariant::fromValue(QDBusObjectPath(devicePath)))
                        : message.createErrorReply(
                              QStringLiteral("net.reactivated.Fprint.Error.NoSuchDevice"),
                              QStringLiteral("No devices available"));
        } else if (member == QStringLiteral("ListEnrolledFingers")) {
            reply = fingers.isEmpty()
                        ? message.createErrorReply(
                              QStringLiteral("net.reactivated.Fprint.Error.NoEnrolledPrints"),
                              QStringLiteral("No fingerprints enrolled"))
                        : message.createReply(QVariant(fingers));
        } else if (member == QStringLiteral("Claim") && claimRefused) {
            reply = message.createErrorReply(
                QStringLiteral("net.reactivated.Fprint.Error.AlreadyInUse"),
                QStringLiteral("Device was already claimed"));
        } else {
            reply = message.createReply();
        }
        // The reply is sent before any status is queued, and each status waits 10 ms, so the
        // caller sees VerifyStart succeed before the first status arrives.
        connection.send(reply);
        if (member == QStringLiteral("VerifyStart")) {
            // Each status gets a 10 ms single shot of its own. An empty list emits nothing, so a
            // verification stays waiting, which the cancel test relies on.
            for (const Status &status : std::as_const(statuses)) {
                QTimer::singleShot(10, [this, status] {
                    QDBusMessage signal = QDBusMessage::createSignal(
                        devicePath, deviceInterface, QStringLiteral("VerifyStatus"));
                    // Each signal carries the result name and a done flag. verify-retry-scan with
                    // false means keep waiting; the other rows send true, which ends the
                    // verification.
                    signal << status.first << status.second;
                    m_connection.send(signal);
                });
            }
        }
        return true;
    }

private:
    QDBusConnection m_connection;
    QString m_service;
    bool m_registered = false;
};

} // namespace

class TestFprintdBiometry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Both the fake and the biometry talk over the session bus, so without one the whole case
        // fails rather than skipping.
        if (!QDBusConnection::sessionBus().isConnected())
            QFAIL("No session bus: run the tests through scripts/test.");
    }

    void kindFollowsReaderAndEnrolment_data() {
        QTest::addColumn<bool>("hasDevice");
        QTest::addColumn<QStringList>("fingers");
        QTest::addColumn<Biometry::Kind>("expected");
        QTest::newRow("enrolled finger")
            << true << QStringList{QStringLiteral("left-thumb")} << Biometry::Kind::touchID;
        QTest::newRow("reader, nothing enrolled") << true << QStringList{} << Biometry::Kind::none;
        QTest::newRow("no reader")
            << false << QStringList{QStringLiteral("left-thumb")} << Biometry::Kind::none;
    }

    void kindFollowsReaderAndEnrolment() {
        QFETCH(bool, hasDevice);
        QFETCH(QStringList, fingers);
        QFETCH(Biometry::Kind, expected);
        FakeFprintd fprintd;
        QVERIFY(fprintd.registered());
        fprintd.hasDevice = hasDevice;
        fprintd.fingers = fingers;
        FprintdBiometry biometry(QDBusConnection::sessionBus(), fprintd.service());
        // The first answer follows the configured reader and enrolment. The fake is then switched
        // to a reader with one finger, and touchID must follow, which shows each availableKind
        // call asks the bus again.
        QCOMPARE(await(biometry.availableKind()), expected);
        // Asked afresh: an enrolment made later shows on the next call.
        fprintd.hasDevice = true;
        fprintd.fingers = {QStringLiteral("right-index-finger")};
        QCOMPARE(await(biometry.availableKind()), Biometry::Kind::touchID);
    }

    void noFprintdOffersNone() {
        // No process owns this name, so every call fails. availableKind must turn that into none,
        // and evaluate must turn it into false.
        FprintdBiometry biometry(QDBusConnection::sessionBus(),
                                 QStringLiteral("net.reactivated.Fprint.Nobody"));
        QCOMPARE(await(biometry.availableKind()), Biometry::Kind::none);
        QCOMPARE(await(biometry.evaluate(QStringLiteral("Unlock Kilapo admin"))), false);
    }

    void evaluationFollowsTheFinalStatus_data() {
        QTest::addColumn<QList<Status>>("statuses");
        QTest::addColumn<bool>("expected");
        QTest::newRow("match") << QList<Status>{{QStringLiteral("verify-match"), true}} << true;
        // The retry status comes with done false and is passed over; the later match, with done
        // true, decides the result.
        QTest::newRow("retry, then match")
            << QList<Status>{{QStringLiteral("verify-retry-scan"), false},
                             {QStringLiteral("verify-match"), true}}
            << true;
        QTest::newRow("no match") << QList<Status>{{QStringLiteral("verify-no-match"), true}}
                                  << false;
        QTest::newRow("reader unplugged")
            << QList<Status>{{QStringLiteral("verify-disconnected"), true}} << false;
    }

    void evaluationFollowsTheFinalStatus() {
        QFETCH(QList<Status>, statuses);
        QFETCH(bool, expected);
        FakeFprintd fprintd;
        fprintd.statuses = statuses;
        FprintdBiometry biometry(QDBusConnection::sessionBus(), fprintd.service());
        // The same call list holds for every row, match or not, so VerifyStop and Release have
        // both been called by the time evaluate's result is seen.
        QCOMPARE(await(biometry.evaluate(QStringLiteral("Unlock Kilapo admin"))), expected);
        // The reader is always handed back.
        QCOMPARE(fprintd.calls,
                 (QStringList{QStringLiteral("GetDefaultDevice"), QStringLiteral("Claim"),
                              QStringLiteral("VerifyStart"), QStringLiteral("VerifyStop"),
                              QStringLiteral("Release")}));
    }

    void cancelEndsAWaitingEvaluation() {
        FakeFprintd fprintd; // reports no status: the finger never comes
        FprintdBiometry biometry(QDBusConnection::sessionBus(), fprintd.service());
        std::optional<bool> outcome;
        auto task = biometry.evaluate(QStringLiteral("Unlock Kilapo admin"));
        QTRY_VERIFY(fprintd.calls.contains(QStringLiteral("VerifyStart")));
        QTest::qWait(50);
        QVERIFY(!task.isReady());
        biometry.cancel();
        // cancel makes the waiting evaluation end with false. Release is then polled for with
        // QTRY, because it may reach the fake only after the task has finished.
        outcome = await(std::move(task));
        QCOMPARE(outcome, std::optional<bool>(false));
        QTRY_VERIFY(fprintd.calls.contains(QStringLiteral("Release")));
        QVERIFY(fprintd.calls.contains(QStringLiteral("VerifyStop")));
    }

    void claimedReaderGivesFalse() {
        FakeFprintd fprintd;
        // A refused Claim ends the evaluation with false before VerifyStart is sent, even though a
        // match status is ready to be reported.
        fprintd.claimRefused = true;
        fprintd.statuses = {{QStringLiteral("verify-match"), true}};
        FprintdBiometry biometry(QDBusConnection::sessionBus(), fprintd.service());
        QCOMPARE(await(biometry.evaluate(QStringLiteral("Unlock Kilapo admin"))), false);
        QVERIFY(!fprintd.calls.contains(QStringLiteral("VerifyStart")));
    }
};

QTEST_GUILESS_MAIN(TestFprintdBiometry)
#include "tst_FprintdBiometry.moc"
