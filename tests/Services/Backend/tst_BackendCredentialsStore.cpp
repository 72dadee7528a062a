/*
 * Checks how BackendCredentialsStore loads device credentials from a KeychainStore item holding a
 * JSON object, using the external secret-tool to write items the way an operator would. init gives
 * every test a KeychainStore with a fresh random service name and cleanup removes the item, so no
 * test loads another's secret. Tests cover a successful load, an absent item, malformed values
 * that must leave earlier credentials untouched, and tolerance of extra keys. They also check that
 * currentChanged fires only on real changes and that the access key stays out of every property.
 */
#include "Services/Backend/BackendCredentialsStore.h"
#include "support/SecretServicePrecondition.h"
#include "support/TestDatabase.h"

#include <QMetaProperty>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

namespace {

// The credentials each well-formed item written in these tests should decode to.
const BackendCredentials stored{QStringLiteral("booth-7"), QStringLiteral("ak_live_5f2c9e")};

// Stores an item the way an operator does, through secret-tool reading the value on stdin.
bool storeWithSecretTool(const QString &service, const QByteArray &value) {
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("store"), QStringLiteral("--label=Kilapo backend"),
                QStringLiteral("service"), service, QStringLiteral("account"),
                QStringLiteral("backend_credentials")});
    if (!tool.waitForStarted())
        return false;
    // The value goes on stdin followed by a newline, and closing the write channel lets the tool
    // see end of input and finish. Success is reported only for a normal exit with code 0.
    tool.write(value + "\n");
    tool.closeWriteChannel();
    return tool.waitForFinished() && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

} // namespace

class TestBackendCredentialsStore : public QObject {
    Q_OBJECT

    std::shared_ptr<KeychainStore> m_keychain;

private Q_SLOTS:
    // Runs once before all tests and applies the Secret Service precondition from the support
    // header, which every keychain test here depends on.
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    void init() {
        // A random suffix gives each test its own service, so an item left by one test cannot be
        // loaded by the next.
        m_keychain =
            std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test-") +
                                            QUuid::createUuid().toString(QUuid::WithoutBraces));
    }

    void cleanup() {
        // Removing the key keeps test items from piling up in the keyring across runs.
        await(m_keychain->remove(KeychainStore::Key::backendCredentials));
        m_keychain.reset();
    }

    void startsWithNothing() {
        BackendCredentialsStore store;
        QVERIFY(!store.current().has_value());
        QVERIFY(!store.property("hasCredentials").toBool());
        QVERIFY(store.property("deviceId").toString().isEmpty());
    }

    void loadsTheItemAnOperatorStored() {
        QVERIFY(storeWithSecretTool(m_keychain->service(),
                                    R"({"deviceId": "booth-7", "accessKey": "ak_live_5f2c9e"})"));
        BackendCredentialsStore store;
        // The spy starts before load, so the single emission caused by loading is counted.
        QSignalSpy changed(&store, &BackendCredentialsStore::currentChanged);

        const auto loaded = await(store.load(m_keychain));

        QVERIFY(loaded.has_value());
        QCOMPARE(store.current(), std::optional(stored));
        QCOMPARE(changed.size(), 1);
        QVERIFY(store.property("hasCredentials").toBool());
        QCOMPARE(store.property("deviceId").toString(), QStringLiteral("booth-7"));
    }

    void noItemMeansNoCredentials() {
        BackendCredentialsStore store;
        QSignalSpy changed(&store, &BackendCredentialsStore::currentChanged);

        // An absent item is a successful load that leaves no credentials and emits no signal.
        const auto loaded = await(store.load(m_keychain));

        QVERIFY(loaded.has_value());
        QVERIFY(!store.current().has_value());
        QCOMPARE(changed.size(), 0);
    }

    void malformedItemIsAnErrorAndChangesNothing_data() {
        // Rows cover text that is not JSON, an array instead of an object, a missing field, a
        // field of the wrong type and a null field.
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("not json") << QByteArray("booth-7:ak_live_5f2c9e");
        QTest::newRow("array") << QByteArray(R"(["booth-7", "ak_live_5f2c9e"])");
        QTest::newRow("no access key") << QByteArray(R"({"deviceId": "booth-7"})");
        QTest::newRow("no device id") << QByteArray(R"({"accessKey": "ak_live_5f2c9e"})");
        QTest::newRow("access key as number") << QByteArray(R"({"deviceId": "b", "accessKey": 7})");
        QTest::newRow("null device id") << QByteArray(R"({"deviceId": null, "accessKey": "k"})");
    }

    void malformedItemIsAnErrorAndChangesNothing() {
        QFETCH(QByteArray, value);
        QVERIFY(storeWithSecretTool(m_keychain->service(), value));
        BackendCredentialsStore store;
        const BackendCredentials earlier{QStringLiteral("booth-1"), QStringLiteral("ak_old")};
        // Earlier credentials are set before the spy exists, so only changes made by the failed
        // load would be counted.
        store.setCurrent(earlier);
        QSignalSpy changed(&store, &BackendCredentialsStore::currentChanged);

        const auto loaded = await(store.load(m_keychain));

        QVERIFY(!loaded.has_value());
        // The error is a variant, and a decode failure must surface as DecodeError rather than as
        // another keychain error.
        QVERIFY(std::holds_alternative<KeychainStore::DecodeError>(loaded.error()));
        QCOMPARE(store.current(), std::optional(earlier));
        QCOMPARE(changed.size(), 0);
    }

    void extraKeysAreIgnored() {
        QVERIFY(storeWithSecretTool(
            m_keychain->service(),
            R"({"deviceId": "booth-7", "accessKey": "ak_live_5f2c9e", "note": "lobby"})"));
        BackendCredentialsStore store;

        QVERIFY(await(store.load(m_keychain)).has_value());
        QCOMPARE(store.current(), std::optional(stored));
    }

    void notifiesOnlyRealChanges() {
        BackendCredentialsStore store;
        // Expected counts: a repeated identical set adds nothing, and a changed access key alone
        // counts as a change. Clearing counts once, while clearing again does not.
        QSignalSpy changed(&store, &BackendCredentialsStore::currentChanged);
        store.setCurrent(stored);
        store.setCurrent(stored);
        QCOMPARE(changed.size(), 1);
        store.setCurrent(BackendCredentials{stored.deviceId, QStringLiteral("ak_rotated")});
        QCOMPARE(changed.size(), 2);
        store.setCurrent(std::nullopt);
        store.setCurrent(std::nullopt);
        QCOMPARE(changed.size(), 3);
    }

    // Screens bind to properties; none of them may carry the secret.
    void noPropertyShowsTheAccessKey() {
        BackendCredentialsStore store;
        store.setCurrent(stored);
        const QMetaObject *meta = store.metaObject();
        // propertyCount includes inherited QObject properties, so every readable property is
        // checked, and QVERIFY2 names the one that leaked.
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QVariant value = meta->property(i).read(&store);
            QVERIFY2(!value.toString().contains(stored.accessKey), meta->property(i).name());
        }
    }
};

QTEST_GUILESS_MAIN(TestBackendCredentialsStore)
#include "tst_BackendCredentialsStore.moc"
