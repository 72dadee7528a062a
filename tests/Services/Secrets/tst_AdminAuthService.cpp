/*
 * Exercises AdminAuthService, which checks the admin password against a salted, derived key kept
 * in the secret store. It counts wrong answers up to a lock and gates biometric unlock behind a
 * stored switch. Each test builds a Fixture holding a real test database, a secret store under a
 * unique service name and a fake biometry that the test steers, and it waits on the service's
 * coroutine tasks with await. Records are written either through the store's JSON calls or, for
 * damaged ones, as raw bytes, and load refreshes what the service knows of them. The tests pin the
 * lock after three wrong passwords, the record format that setPassword writes, the refusal of
 * damaged records, that checks started together run in turn, and that key derivation leaves the
 * event loop turning.
 */
#include "Platform/FakeBiometry.h"
#include "Services/Secrets/AdminAuthService.h"
#include "support/RawSecrets.h"
#include "support/SecretServicePrecondition.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUuid>

namespace {

using Result = AdminAuthService::VerifyResult;
using Key = KeychainStore::Key;

const QString rightPassword = QStringLiteral("Kilapo-Admin-2024!");
// Differs from the right password only in the case of its first letter, so only an exact
// comparison refuses it.
const QString wrongPassword = QStringLiteral("kilapo-admin-2024!");

// Builds a record in the shape setPassword stores: salt and derived key in Base64 and the round
// count as a number, so that tests can choose both rounds and salt.
QJsonObject recordFor(const QString &password, int rounds, const QByteArray &salt) {
    const QByteArray key = AdminAuthService::deriveKey(password.toUtf8(), salt, rounds).value();
    return {{QStringLiteral("salt"), QString::fromLatin1(salt.toBase64())},
            {QStringLiteral("iterations"), rounds},
            {QStringLiteral("hash"), QString::fromLatin1(key.toBase64())}};
}

// One service over a real database, a real secret store (its own service name) and a fake
// biometry.
struct Fixture {
    TestDatabase db;
    // A fresh UUID in the service name keeps each fixture's entries apart from every other
    // fixture's.
    std::shared_ptr<KeychainStore> keychain =
        std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test-") +
                                        QUuid::createUuid().toString(QUuid::WithoutBraces));
    std::shared_ptr<FakeBiometry> biometry =
        std::make_shared<FakeBiometry>(Biometry::Kind::touchID);
    // auth is declared after db, keychain and biometry, so those are built before it and destroyed
    // after it. The service shares the keychain and biometry pointers with the test.
    AdminAuthService auth{keychain, SettingsRepository(db.pool()), biometry};

    // Removes the password entry so that no record outlives the test.
    ~Fixture() { await(keychain->remove(Key::adminPassword)); }

    // A record with few rounds, so that wrong-password sequences stay quick.
    void storeQuickRecord(const QString &password = rightPassword) {
        const auto written = await(keychain->writeJson(
            recordFor(password, 1000, QByteArray("0123456789abcdef")), Key::adminPassword));
        QVERIFY(written.has_value());
    }

    // An absent entry reads as an empty object.
    QJsonObject storedRecord() {
        return await(keychain->readJson(Key::adminPassword)).value().value_or(QJsonObject());
    }
};

} // namespace

class TestAdminAuthService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    void deriveKeyMatchesKnownVectors_data() {
        QTest::addColumn<int>("rounds");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("1 round")
            << 1 << QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
        QTest::newRow("4096 rounds")
            << 4096
            << QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    }

    void deriveKeyMatchesKnownVectors() {
        QFETCH(int, rounds);
        QFETCH(QByteArray, expected);
        QCOMPARE(AdminAuthService::deriveKey("password", "salt", rounds).value().toHex(), expected);
    }

    void constantTimeEqual_data() {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << QByteArray("abcdef") << QByteArray("abcdef") << true;
        QTest::newRow("last byte") << QByteArray("abcdef") << QByteArray("abcdeg") << false;
        QTest::newRow("first byte") << QByteArray("abcdef") << QByteArray("bbcdef") << false;
        QTest::newRow("prefix") << QByteArray("abcdef") << QByteArray("abcde") << false;
        // Two empty inputs compare equal, while a prefix compares unequal, so length counts as
        // well as content.
        QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
    }

    void constantTimeEqual() {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, equal);
        QCOMPARE(AdminAuthService::constantTimeEqual(a, b), equal);
    }

    void biometryDisplayNames_data() {
        QTest::addColumn<Biometry::Kind>("kind");
        QTest::addColumn<QString>("name");
        // With no biometry, the generic name is shown.
        QTest::newRow("none") << Biometry::Kind::none << QStringLiteral("Biometrics");
        QTest::newRow("fingerprint") << Biometry::Kind::touchID << QStringLiteral("Fingerprint");
        QTest::newRow("face") << Biometry::Kind::faceID << QStringLiteral("Face ID");
        QTest::newRow("optic") << Biometry::Kind::opticID << QStringLiteral("Optic ID");
    }

    void biometryDisplayNames() {
        QFETCH(Biometry::Kind, kind);
        QFETCH(QString, name);
        QCOMPARE(Biometry::displayName(kind), name);
    }

    // With no record, each of the four tries answers with all three attempts left and nothing is
    // counted, so an unset password can never lock the service.
    void noRecordLeavesThreeAttemptsAndCountsNothing() {
        Fixture f;
        await(f.auth.load());
        QVERIFY(!f.auth.hasPassword());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(await(f.auth.verify(rightPassword)), Result::wrongPassword(3));
        QCOMPARE(f.auth.failedAttempts(), 0);
    }

    void threeWrongPasswordsLock() {
        Fixture f;
        f.storeQuickRecord();
        // Each wrong try lowers the attempts left by one, from 3 to 2 to 1. The third wrong try
        // answers locked rather than zero left.
        QCOMPARE(await(f.auth.verify(wrongPassword)), Result::wrongPassword(2));
        QCOMPARE(await(f.auth.verify(wrongPassword)), Result::wrongPassword(1));
        QCOMPARE(await(f.auth.verify(wrongPassword)), Result::locked());
        QCOMPARE(f.auth.failedAttempts(), 3);
        // While locked the record is not even read: with it gone the answer is still the
        // lock, not the "no record" answer.
        await(f.keychain->remove(Key::adminPassword));
        QCOMPARE(await(f.auth.verify(wrongPassword)), Result::locked());
        // Storing the record again does not lift the lock: even the right password is refused, and
        // the count stays at 3.
        f.storeQuickRecord();
        QCOMPARE(await(f.auth.verify(rightPassword)), Result::locked());
        QCOMPARE(f.auth.failedAttempts(), 3);
    }

    void rightPasswordResetsTheCount() {
        Fixture f;
        f.storeQuickRecord();
        QCOMPARE(await(f.auth.verify(wrongPassword)), Result::wrongPassword(2));
        QCOMPARE(await(f.auth.verify(wrongPassword)), Result::wrongPassword(1));
        // The right password after two wrong tries succeeds and sets the count back to 0, so the
        // next wrong try again leaves 2.
        QCOMPARE(await(f.auth.verify(rightPassword)), Result::success());
        QCOMPARE(f.auth.failedAttempts(), 0);
        QCOMPARE(await(f.auth.verify(wrongPassword)), Result::wrongPassword(2));
    }

    void passwordIsTakenAsItStands_data() {
        QTest::addColumn<QString>("attempt");
        // Spaces are neither trimmed nor ignored, and an empty attempt is an ordinary wrong one;
        // each of these counts and leaves 2.
        QTest::newRow("trailing space") << rightPassword + QLatin1Char(' ');
        QTest::newRow("leading space") << QLatin1Char(' ') + rightPassword;
        QTest::newRow("empty") << QString();
    }

    void passwordIsTakenAsItStands() {
        QFETCH(QString, attempt);
        Fixture f;
        f.storeQuickRecord();
        QCOMPARE(await(f.auth.verify(attempt)), Result::wrongPassword(2));
    }

    // Rounds and salt are read from the record, so a record made with 1234 rounds and a different
    // salt still verifies.
    void recordWithAnotherRoundCountVerifies() {
        Fixture f;
        const auto written = await(f.keychain->writeJson(
            recordFor(rightPassword, 1234, QByteArray("another salt")), Key::adminPassword));
        QVERIFY(written.has_value());
        QCOMPARE(await(f.auth.verify(rightPassword)), Result::success());
    }

    void setPasswordStoresARecordAndEndsTheLock() {
        Fixture f;
        f.storeQuickRecord();
        for (int i = 0; i < 3; ++i)
            await(f.auth.verify(wrongPassword));
        // Three wrong tries lock the service first, so the test shows that setPassword lifts the
        // lock.
        QVERIFY(f.auth.isLocked());

        const QString newPassword = QStringLiteral("Ganti-Sandi 99 ✓");
        QVERIFY(await(f.auth.setPassword(newPassword)).has_value());
        QVERIFY(f.auth.hasPassword());
        QCOMPARE(f.auth.failedAttempts(), 0);

        const QJsonObject record = f.storedRecord();
        // A new record uses 600000 rounds and a 16-byte salt. Base64 of 16 bytes is ceil(16/3)·4 =
        // 24 characters, and the hash's 44 characters hold 32 bytes.
        QCOMPARE(record.value(QStringLiteral("iterations")).toInteger(), 600000);
        QCOMPARE(record.value(QStringLiteral("salt")).toString().size(), 24);
        QCOMPARE(record.value(QStringLiteral("hash")).toString().size(), 44);
        QCOMPARE(QByteArray::fromBase64(record.value(QStringLiteral("salt")).toString().toLatin1())
                     .size(),
                 16);

        QCOMPARE(await(f.auth.verify(newPassword)), Result::success());
        // The old password no longer matches and counts as a wrong try, leaving 2.
        QCOMPARE(await(f.auth.verify(rightPassword)), Result::wrongPassword(2));
    }

    void eachPasswordGetsAFreshSalt() {
        Fixture f;
        QVERIFY(await(f.auth.setPassword(rightPassword)).has_value());
        const QJsonObject first = f.storedRecord();
        QVERIFY(await(f.auth.setPassword(rightPassword)).has_value());
        const QJsonObject second = f.storedRecord();
        // Setting the same password twice gives a new salt and therefore a new hash.
        QVERIFY(first.value(QStringLiteral("salt")) != second.value(QStringLiteral("salt")));
        QVERIFY(first.value(QStringLiteral("hash")) != second.value(QStringLiteral("hash")));
    }

    void damagedRecordNeverMatchesAndIsNotCounted_data() {
        QTest::addColumn<QByteArray>("data");
        const QJsonObject good = recordFor(rightPassword, 1000, QByteArray("0123456789abcdef"));
        // Copies the good record and either replaces one key with value or, when value is
        // Undefined, removes the key. It then returns the compact JSON bytes that the raw store
        // takes.
        const auto with = [&](const QString &key, const QJsonValue &value) {
            QJsonObject record = good;
            if (value.isUndefined())
                record.remove(key);
            else
                record.insert(key, value);
            return QJsonDocument(record).toJson(QJsonDocument::Compact);
        };
        const QByteArray hash =
            QByteArray::fromBase64(good.value(QStringLiteral("hash")).toString().toLatin1());
        // Rounds must be a positive whole number within a limit: 1000 and 600000 pass, while zero,
        // negatives, fractions, text and 10000001 do not.
        QTest::newRow("zero rounds") << with(QStringLiteral("iterations"), 0);
        QTest::newRow("negative rounds") << with(QStringLiteral("iterations"), -1000);
        QTest::newRow("rounds beyond the limit") << with(QStringLiteral("iterations"), 10000001);
        // Derived, these would hold the unlock for hours.
        QTest::newRow("rounds far beyond the limit")
            << with(QStringLiteral("iterations"), 2147483647);
        QTest::newRow("fractional rounds") << with(QStringLiteral("iterations"), 1000.5);
        QTest::newRow("rounds as text")
            << with(QStringLiteral("iterations"), QStringLiteral("1000"));
        // The stored key must be exactly 32 bytes, so one byte short or one byte over is refused.
        QTest::newRow("hash of 31 bytes")
            << with(QStringLiteral("hash"), QString::fromLatin1(hash.left(31).toBase64()));
        QTest::newRow("hash of 33 bytes")
            << with(QStringLiteral("hash"), QString::fromLatin1((hash + '\0').toBase64()));
        QTest::newRow("hash not Base64")
            << with(QStringLiteral("hash"), QStringLiteral("not base64!"));
        QTest::newRow("no salt") << with(QStringLiteral("salt"), QJsonValue(QJsonValue::Undefined));
        // Bytes that are not JSON at all; only the raw store can hold them.
        QTest::newRow("not JSON") << QByteArray("admin password");
    }

    void damagedRecordNeverMatchesAndIsNotCounted() {
        QFETCH(QByteArray, data);
        Fixture f;
        // Writes the entry raw under admin_password in the fixture's service, bypassing writeJson
        // so that any bytes can be stored.
        QVERIFY(RawSecrets::store(f.keychain->service(), QStringLiteral("admin_password"), data));
        await(f.auth.load());
        QVERIFY(!f.auth.hasPassword());
        // A damaged record still guards the password step of the setup.
        QVERIFY(f.auth.mayHavePassword());
        // Neither password matches and nothing is counted, so both answers leave all three
        // attempts.
        QCOMPARE(await(f.auth.verify(rightPassword)), Result::wrongPassword(3));
        QCOMPARE(await(f.auth.verify(wrongPassword)), Result::wrongPassword(3));
        QCOMPARE(f.auth.failedAttempts(), 0);
    }

    void mayHavePasswordFollowsTheStore() {
        Fixture f;
        await(f.auth.load());
        // With an empty store there may be no password. Once a good record is stored and loaded
        // again, both hasPassword and mayHavePassword hold.
        QVERIFY(!f.auth.mayHavePassword());
        f.storeQuickRecord();
        await(f.auth.load());
        QVERIFY(f.auth.hasPassword());
        QVERIFY(f.auth.mayHavePassword());
    }

    // Ten checks started together, nine wrong and then the right one: they run one after
    // another, so the lock holds after the third and the right password is refused.
    void burstOfChecksCannotOutrunTheLock() {
        Fixture f;
        f.storeQuickRecord();
        std::vector<QCoro::Task<Result>> checks;
        // All ten tasks are made before any is awaited. Awaiting them in order gives 2 left, then
        // 1 left, then locked for the other eight, the right password included. The count stops at
        // 3 because locked checks add nothing.
        for (int i = 0; i < 9; ++i)
            checks.push_back(f.auth.verify(wrongPassword));
        checks.push_back(f.auth.verify(rightPassword));
        QList<Result> results;
        for (auto &check : checks)
            results.append(await(std::move(check)));
        QList<Result> expected{Result::wrongPassword(2), Result::wrongPassword(1)};
        for (int i = 2; i < 10; ++i)
            expected.append(Result::locked());
        QCOMPARE(results, expected);
        QCOMPARE(f.auth.failedAttempts(), 3);
    }

    void burstOfRightPasswordsAllSucceed() {
        Fixture f;
        f.storeQuickRecord();
        await(f.auth.verify(wrongPassword));
        std::vector<QCoro::Task<Result>> checks;
        // After one wrong try, four right checks all succeed, and the count ends at 0.
        for (int i = 0; i < 4; ++i)
            checks.push_back(f.auth.verify(rightPassword));
        for (auto &check : checks)
            QCOMPARE(await(std::move(check)), Result::success());
        QCOMPARE(f.auth.failedAttempts(), 0);
    }

    // The reader waits for a finger; meanwhile three wrong passwords bring the lock on.
    void biometricAnswerAfterTheLockIsRefused() {
        Fixture f;
        f.storeQuickRecord();
        QVERIFY(await(f.auth.setBiometricEnabled(true)).has_value());
        // setHeld makes the fake keep its answer until answer is called, so the evaluation stays
        // waiting.
        f.biometry->setHeld(true);
        auto evaluation = f.auth.authenticateWithBiometrics(QStringLiteral("Unlock Kilapo admin"));
        QVERIFY(f.biometry->isWaiting());
        for (int i = 0; i < 3; ++i)
            await(f.auth.verify(wrongPassword));
        QVERIFY(f.auth.isLocked());
        // The fake answers yes only after the lock has come on, and the service still reports
        // failure.
        f.biometry->answer(true);
        QCOMPARE(await(std::move(evaluation)), false);
    }

    void cancelEndsAWaitingBiometricCheck() {
        Fixture f;
        QVERIFY(await(f.auth.setBiometricEnabled(true)).has_value());
        f.biometry->setHeld(true);
        auto evaluation = f.auth.authenticateWithBiometrics(QStringLiteral("Unlock Kilapo admin"));
        QVERIFY(f.biometry->isWaiting());
        // cancelBiometrics makes the waiting evaluation return false and cancels the fake's prompt
        // exactly once.
        f.auth.cancelBiometrics();
        QCOMPARE(await(std::move(evaluation)), false);
        QCOMPARE(f.biometry->cancels(), 1);
    }

    void biometricsRefusedWhenOffOrLocked() {
        Fixture f;
        // The fake would succeed, so each false below comes from the service itself.
        f.biometry->setOutcome(true);
        // Switched off: no prompt.
        QCOMPARE(await(f.auth.authenticateWithBiometrics(QStringLiteral("Unlock Kilapo admin"))),
                 false);
        QCOMPARE(f.biometry->prompts(), 0);

        QVERIFY(await(f.auth.setBiometricEnabled(true)).has_value());
        f.storeQuickRecord();
        await(f.auth.verify(wrongPassword));
        await(f.auth.verify(wrongPassword));
        // Two wrong tries leave the service unlocked, so biometrics pass and the reason given
        // reaches the prompt.
        QCOMPARE(await(f.auth.authenticateWithBiometrics(QStringLiteral("Unlock Kilapo admin"))),
                 true);
        QCOMPARE(f.biometry->lastReason(), QStringLiteral("Unlock Kilapo admin"));
        // Passing biometrics does not reset the count.
        QCOMPARE(f.auth.failedAttempts(), 2);

        f.biometry->setOutcome(false);
        // A failed scan answers false.
        QCOMPARE(await(f.auth.authenticateWithBiometrics(QStringLiteral("Unlock Kilapo admin"))),
                 false);

        await(f.auth.verify(wrongPassword));
        QVERIFY(f.auth.isLocked());
        f.biometry->setOutcome(true);
        // While locked, the service refuses without prompting, so the prompt count does not move.
        const int promptsBefore = f.biometry->prompts();
        QCOMPARE(await(f.auth.authenticateWithBiometrics(QStringLiteral("Unlock Kilapo admin"))),
                 false);
        QCOMPARE(f.biometry->prompts(), promptsBefore);
    }

    void biometricSwitchIsStoredAndLoaded() {
        Fixture f;
        QSignalSpy changed(&f.auth, &AdminAuthService::biometricEnabledChanged);
        QVERIFY(await(f.auth.setBiometricEnabled(true)).has_value());
        QVERIFY(f.auth.biometricEnabled());
        // The switch is stored in the settings table as the text 1 under biometric_enabled.
        QCOMPARE(
            f.db.text(QStringLiteral("SELECT value FROM settings WHERE key = 'biometric_enabled'")),
            QStringLiteral("1"));
        QVERIFY(await(f.auth.setBiometricEnabled(true)).has_value());
        // Setting the same value again succeeds but emits no second change signal.
        QCOMPARE(changed.count(), 1);

        // A second service over the same store and database reads the switch back on load and
        // takes its kind from the biometry.
        AdminAuthService reloaded(f.keychain, SettingsRepository(f.db.pool()), f.biometry);
        await(reloaded.load());
        QVERIFY(reloaded.biometricEnabled());
        QCOMPARE(reloaded.biometry(), Biometry::Kind::touchID);
    }

    void failedSwitchWriteKeepsTheValue() {
        Fixture f;
        // Without the settings table the write fails, and the switch also stays off in memory.
        f.db.exec(QStringLiteral("DROP TABLE settings"));
        QVERIFY(!await(f.auth.setBiometricEnabled(true)).has_value());
        QVERIFY(!f.auth.biometricEnabled());
        // A read error at load counts as off.
        await(f.auth.load());
        QVERIFY(!f.auth.biometricEnabled());
    }

    void biometryFollowsTheMachine() {
        Fixture f;
        f.biometry->setKind(Biometry::Kind::none);
        // refreshBiometry returns the kind the machine now reports and keeps it; the change from
        // none to touchID signals once.
        QCOMPARE(await(f.auth.refreshBiometry()), Biometry::Kind::none);
        QCOMPARE(f.auth.biometry(), Biometry::Kind::none);
        f.biometry->setKind(Biometry::Kind::touchID);
        QSignalSpy changed(&f.auth, &AdminAuthService::biometryChanged);
        QCOMPARE(await(f.auth.refreshBiometry()), Biometry::Kind::touchID);
        QCOMPARE(changed.count(), 1);
    }

    // The 600000 rounds run off the GUI thread: its event loop keeps turning meanwhile.
    void eventLoopTurnsDuringVerify() {
        Fixture f;
        const auto written = await(f.keychain->writeJson(
            recordFor(rightPassword, 600000, QByteArray("0123456789abcdef")), Key::adminPassword));
        QVERIFY(written.has_value());

        // The loop turns all through the verify: no gap between two turns comes near the
        // length of the derivation, which is most of the verify's time.
        QElapsedTimer clock;
        qint64 lastTurn = 0;
        qint64 longestGap = 0;
        bool done = false;
        QTimer ticker;
        // A zero-interval timer fires on each turn of the event loop, so the gaps between its
        // ticks show how long the loop was held.
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, [&] {
            // Ticks that arrive after the verify has returned are ignored.
            if (done)
                return;
            // Measures the time since the previous turn; the first tick measures from the start of
            // the clock.
            longestGap = std::max(longestGap, clock.elapsed() - lastTurn);
            lastTurn = clock.elapsed();
        });
        clock.start();
        ticker.start();
        const Result result = await(f.auth.verify(rightPassword));
        done = true;
        ticker.stop();
        const qint64 total = clock.elapsed();
        // The stretch from the last tick to the end counts as a gap too.
        longestGap = std::max(longestGap, total - lastTurn);
        QCOMPARE(result, Result::success());
        // The longest gap must stay under a quarter of the whole; for an 800 ms verify, every gap
        // must be under 200 ms.
        QVERIFY2(
            longestGap * 4 < total,
            qPrintable(QStringLiteral("longest gap %1 ms of %2 ms").arg(longestGap).arg(total)));
    }
};

QTEST_GUILESS_MAIN(TestAdminAuthService)
#include "tst_AdminAuthService.moc"
