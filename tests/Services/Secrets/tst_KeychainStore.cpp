/*
 * Tests KeychainStore against a live Secret Service. Each test gets a store under a fresh random
 * service name, then writes, reads and removes values of a small JSON-backed Sample type, and
 * checks the raw items through RawSecrets helpers by service and account name. After each test,
 * the cleanup slot removes every key from every store that newStore made, so items do not pile up
 * between runs. One test re-runs this same executable with a probe variable set and an unreachable
 * session bus. main then calls runProbe instead of the test runner, and the parent checks the
 * answers the child prints.
 */
#include "Services/Secrets/KeychainStore.h"
#include "support/RawSecrets.h"
#include "support/SecretServicePrecondition.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cmath>
#include <limits>

namespace {

using Key = KeychainStore::Key;

// Value type for the typed read and write. fromJson returns nullopt unless name is a string and
// both numbers are JSON numbers; the decode-error rows below are built to break exactly these
// checks.
struct Sample {
    QString name;
    qint64 count = 0;
    double ratio = 0;

    static std::optional<Sample> fromJson(const QJsonObject &json) {
        const QJsonValue name = json.value(QStringLiteral("name"));
        const QJsonValue count = json.value(QStringLiteral("count"));
        const QJsonValue ratio = json.value(QStringLiteral("ratio"));
        // JSON keeps every number as a double, so count is checked with isDouble and then
        // converted. A missing key gives an undefined value and fails here, and so does
        // "count":"1".
        if (!name.isString() || !count.isDouble() || !ratio.isDouble())
            return std::nullopt;
        return Sample{name.toString(), count.toInteger(), ratio.toDouble()};
    }
    QJsonObject toJson() const {
        return {{QStringLiteral("name"), name},
                {QStringLiteral("count"), count},
                {QStringLiteral("ratio"), ratio}};
    }
    // Defaulted equality lets QCOMPARE check a whole read-back value against what was written.
    friend bool operator==(const Sample &, const Sample &) = default;
};

// A random UUID suffix keeps each store's items apart from other tests and earlier runs, which
// twoServicesDoNotSeeEachOthersItems relies on.
QString uniqueService() {
    return QStringLiteral("id.sorvalind.kilapo.test-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces);
}

constexpr const char *probeVariable = "KILAPO_KEYCHAIN_PROBE";

// Runs in a child process whose session bus cannot be reached: writes, reads and deletes,
// and prints what each answered.
int runProbe() {
    auto store = std::make_shared<KeychainStore>(uniqueService());
    auto written = await(store->write(Sample{QStringLiteral("x"), 1, 0.5}, Key::adminPassword));
    auto read = await(store->read<Sample>(Key::adminPassword));
    // The remove result is not printed; only write and read are reported to the parent.
    await(store->remove(Key::adminPassword));
    // Maps an error variant to "failure" only for KeychainStore::Failure, so a DecodeError or
    // EncodeError prints as "other" and fails the parent's check.
    const auto describe = [](const auto &error) {
        return std::holds_alternative<KeychainStore::Failure>(error) ? "failure" : "other";
    };
    printf("write:%s\n", written ? "ok" : describe(written.error()));
    printf("read:%s\n", read ? "ok" : describe(read.error()));
    return 0;
}

} // namespace

class TestKeychainStore : public QObject {
    Q_OBJECT

private:
    // Every store handed out by newStore, kept so cleanup can remove its items.
    std::vector<std::shared_ptr<KeychainStore>> m_stores;

    // A store under a service name of its own, emptied again after the test.
    std::shared_ptr<KeychainStore> newStore() {
        m_stores.push_back(std::make_shared<KeychainStore>(uniqueService()));
        return m_stores.back();
    }

private Q_SLOTS:
    // Runs once, before any test function.
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    // Removes all three keys from each store, even after a test failed partway, then forgets the
    // stores. Removing a key that was never written reports no error, as
    // removeIsQuietAndForgetsTheItem shows.
    void cleanup() {
        for (const auto &store : m_stores) {
            for (Key key : {Key::adminPassword, Key::googleDrive, Key::backendCredentials})
                await(store->remove(key));
        }
        m_stores.clear();
    }

    // A missing item is a successful read that holds an empty optional, not an error.
    void unwrittenItemGivesNone() {
        auto store = newStore();
        auto read = await(store->read<Sample>(Key::googleDrive));
        QVERIFY(read.has_value());
        QVERIFY(!read->has_value());
    }

    void writeThenReadGivesAnEqualValue() {
        auto store = newStore();
        // Non-ASCII text and quotes exercise the JSON escaping. 0.125 is exact in binary, so the
        // double read back compares equal.
        const Sample value{QStringLiteral("Ünïcode ✓ \"quoted\""), 600000, 0.125};
        QVERIFY(await(store->write(value, Key::adminPassword)).has_value());
        auto read = await(store->read<Sample>(Key::adminPassword));
        QVERIFY(read.has_value());
        QCOMPARE(read->value(), value);
        // Exactly one raw item exists under the account name used for adminPassword.
        QCOMPARE(RawSecrets::itemCount(store->service(), QStringLiteral("admin_password")), 1);
    }

    void secondWriteReplacesTheSameItem() {
        auto store = newStore();
        QVERIFY(await(store->write(Sample{QStringLiteral("first"), 1, 1}, Key::googleDrive)));
        QVERIFY(await(store->write(Sample{QStringLiteral("second"), 2, 2}, Key::googleDrive)));
        // A second write must replace the item rather than add one: the count stays at 1 and the
        // later value wins.
        QCOMPARE(RawSecrets::itemCount(store->service(), QStringLiteral("google_drive")), 1);
        QCOMPARE(await(store->read<Sample>(Key::googleDrive)).value()->name,
                 QStringLiteral("second"));
    }

    void removeIsQuietAndForgetsTheItem() {
        auto store = newStore();
        await(store->remove(Key::googleDrive)); // nothing stored: no error to report
        QVERIFY(await(store->write(Sample{QStringLiteral("a"), 1, 1}, Key::googleDrive)));
        QVERIFY(await(store->write(Sample{QStringLiteral("b"), 1, 1}, Key::adminPassword)));
        await(store->remove(Key::googleDrive));
        QVERIFY(!await(store->read<Sample>(Key::googleDrive)).value().has_value());
        // The raw item is deleted, not left behind with empty data.
        QCOMPARE(RawSecrets::itemCount(store->service(), QStringLiteral("google_drive")), 0);
        // The other key's item stays.
        QCOMPARE(await(store->read<Sample>(Key::adminPassword)).value()->name, QStringLiteral("b"));
    }

    void undecodableDataIsADecodeError_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("not JSON") << QByteArray("plain text secret");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("number") << QByteArray("42");
        QTest::newRow("missing field") << QByteArray(R"({"name":"a","count":1})");
        // "count":"1" is a string, so isDouble fails even though the text is numeric.
        QTest::newRow("wrong type") << QByteArray(R"({"name":"a","count":"1","ratio":1})");
        QTest::newRow("truncated") << QByteArray(R"({"name":"a","count":1,"ratio")");
    }

    void undecodableDataIsADecodeError() {
        QFETCH(QByteArray, data);
        auto store = newStore();
        QVERIFY(RawSecrets::store(store->service(), QStringLiteral("admin_password"), data));
        auto read = await(store->read<Sample>(Key::adminPassword));
        QVERIFY(!read.has_value());
        // Stored data that does not decode gives DecodeError, which is kept apart from Failure.
        QVERIFY(std::holds_alternative<KeychainStore::DecodeError>(read.error()));
    }

    void valueThatCannotBeEncodedTouchesNothing_data() {
        QTest::addColumn<double>("ratio");
        // NaN and infinity have no JSON form, so writing them must fail before the stored item is
        // touched.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    }

    void valueThatCannotBeEncodedTouchesNothing() {
        QFETCH(double, ratio);
        auto store = newStore();
        const Sample kept{QStringLiteral("kept"), 7, 0.5};
        QVERIFY(await(store->write(kept, Key::adminPassword)));
        auto written =
            await(store->write(Sample{QStringLiteral("new"), 8, ratio}, Key::adminPassword));
        QVERIFY(!written.has_value());
        QVERIFY(std::holds_alternative<KeychainStore::EncodeError>(written.error()));
        // The earlier value survives the failed write unchanged.
        QCOMPARE(await(store->read<Sample>(Key::adminPassword)).value().value(), kept);
    }

    void twoServicesDoNotSeeEachOthersItems() {
        auto first = newStore();
        auto second = newStore();
        QVERIFY(await(first->write(Sample{QStringLiteral("first"), 1, 1}, Key::googleDrive)));
        QVERIFY(!await(second->read<Sample>(Key::googleDrive)).value().has_value());
        QVERIFY(await(second->write(Sample{QStringLiteral("second"), 2, 2}, Key::googleDrive)));
        // Removing from the second service must not touch the first service's item.
        await(second->remove(Key::googleDrive));
        QCOMPARE(await(first->read<Sample>(Key::googleDrive)).value()->name,
                 QStringLiteral("first"));
    }

    // The operator stores the backend credentials with secret-tool, which keeps the newline
    // that ends the typed or piped line.
    void itemStoredWithSecretToolIsRead() {
        auto store = newStore();
        QProcess tool;
        tool.start(QStringLiteral("secret-tool"),
                   {QStringLiteral("store"), QStringLiteral("--label=Kilapo backend"),
                    QStringLiteral("service"), store->service(), QStringLiteral("account"),
                    QStringLiteral("backend_credentials")});
        QVERIFY(tool.waitForStarted());
        // The trailing newline is the one secret-tool keeps; readJson must still parse the object.
        tool.write(R"({"deviceId": "booth-7", "accessKey": "s3cret"})"
                   "\n");
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 0);
        // readJson gives the object without a typed conversion, nested like read: an outer success
        // holding an inner optional.
        auto read = await(store->readJson(Key::backendCredentials));
        QVERIFY(read.has_value());
        QVERIFY(read->has_value());
        QCOMPARE((*read)->value(QStringLiteral("deviceId")).toString(), QStringLiteral("booth-7"));
        QCOMPARE((*read)->value(QStringLiteral("accessKey")).toString(), QStringLiteral("s3cret"));
    }

    // Without a reachable Secret Service every call is a Failure, even where libsecret
    // would otherwise keep secrets in a file of its own.
    void noSecretServiceIsAFailureAndNoFile() {
        // An empty home folder, so any file a secret backend writes shows up in the walk at the
        // end.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(probeVariable), QStringLiteral("1"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
        // Requests a file backend through SECRET_BACKEND; the final check requires that no file
        // appear anyway.
        environment.insert(QStringLiteral("SECRET_BACKEND"), QStringLiteral("file"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home.filePath(QStringLiteral("config")));
        child.setProcessEnvironment(environment);
        // Starts this same executable again; with the probe variable set, main runs runProbe.
        child.start(QCoreApplication::applicationFilePath(), {});
        // Waits at most 30000 ms for the child to finish.
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(output.contains(QStringLiteral("write:failure")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("read:failure")), qPrintable(output));
        // Walks the temporary home recursively, hidden files included; any file found fails the
        // test and is named in the message.
        QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QVERIFY2(!files.hasNext(), qPrintable(files.hasNext() ? files.next() : QString()));
    }
};

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // Child-process mode skips the test runner entirely.
    if (qEnvironmentVariableIsSet(probeVariable))
        return runProbe();
    TestKeychainStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KeychainStore.moc"
