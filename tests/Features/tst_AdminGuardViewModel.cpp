/*
 * Exercises AdminGuardViewModel directly, with no scene, over the auth fixture's admin service,
 * secret store and fake reader. submit() sets the password, calls unlock and polls until the
 * asynchronous check ends. holdFingerprint switches biometrics on and holds the reader's answer,
 * so a test can deliver it at a chosen moment. The tests cover the message after each wrong
 * attempt, the lock after three, guards against a double unlock, ending a fingerprint wait through
 * close() or destruction, and whether the biometric button shows for the machine's reader.
 */
#include "Features/AdminGuard/AdminGuardViewModel.h"
#include "support/AdminAuthFixture.h"
#include "support/SecretServicePrecondition.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QString rightPassword = QStringLiteral("Kilapo-Admin-2024!");
const QString wrongPassword = QStringLiteral("kilapo-admin-2024!");

// Types a password and waits for the check to end.
void submit(AdminGuardViewModel &model, const QString &password) {
    model.setPassword(password);
    model.unlock();
    // The check runs asynchronously, so this polls instead of reading the state straight after
    // unlock.
    QTRY_VERIFY(!model.isWorking());
}

// Turns fingerprint unlock on with a reader that keeps its answer until the test gives it.
bool holdFingerprint(AdminAuthFixture &f) {
    // Returns false without holding the reader when biometrics cannot be switched on, and callers
    // wrap the call in QVERIFY.
    if (!f.enableBiometrics())
        return false;
    f.biometry->setHeld(true);
    return true;
}

} // namespace

// The unlock card's model over the real admin service, a temporary database, a secret store
// of the test's own and a fake fingerprint reader.
class TestAdminGuardViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    // Wrong passwords in a row, against a stored password and without one.
    void wrongPasswordLines_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QStringList>("lines");
        const QString locked =
            QStringLiteral("Too many wrong attempts. Restart the app to try again.");
        // With a stored password the count runs 2 then 1, and the third wrong attempt locks.
        QTest::newRow("stored password")
            << true
            << QStringList{QStringLiteral("Wrong password. 2 attempts left."),
                           QStringLiteral("Wrong password. 1 attempt left."), locked};
        // With nothing stored the count stays at 3 and the card never locks. Four rows go one past
        // the lock limit to show this.
        QTest::newRow("no password stored")
            << false
            << QStringList{QStringLiteral("Wrong password. 3 attempts left."),
                           QStringLiteral("Wrong password. 3 attempts left."),
                           QStringLiteral("Wrong password. 3 attempts left."),
                           QStringLiteral("Wrong password. 3 attempts left.")};
    }

    void wrongPasswordLines() {
        QFETCH(bool, stored);
        QFETCH(QStringList, lines);
        AdminAuthFixture f(Biometry::Kind::touchID);
        if (stored)
            QVERIFY(f.storeQuickRecord(rightPassword));
        QVERIFY(f.enableBiometrics());
        AdminGuardViewModel model(&f.auth);
        // Biometrics are on, so the button shows before any attempt.
        QVERIFY(model.showsBiometric());
        for (const QString &line : lines) {
            // submit leaves the field empty, so every round starts with an empty field, which this
            // check allows.
            QVERIFY(model.canSubmit() || model.password().isEmpty());
            submit(model, wrongPassword);
            QCOMPARE(model.message(), line);
            // The field is cleared whatever the outcome.
            QCOMPARE(model.password(), QString());
        }
        // Locked: the field and Unlock are disabled and the fingerprint is gone.
        QCOMPARE(model.isLocked(), stored);
        QCOMPARE(model.showsBiometric(), !stored);
        model.setPassword(rightPassword);
        // Once locked, typing the right password does not re-enable submit. Without a stored
        // password the field stays submittable.
        QCOMPARE(model.canSubmit(), !stored);
    }

    void emptyFieldCannotSubmit() {
        AdminAuthFixture f;
        QVERIFY(f.storeQuickRecord(rightPassword));
        AdminGuardViewModel model(&f.auth);
        QVERIFY(!model.canSubmit());
        // unlock on an empty field starts no check and counts no failed attempt.
        model.unlock();
        QVERIFY(!model.isWorking());
        QCOMPARE(f.auth.failedAttempts(), 0);
    }

    void cardOpenedWhileLockedSaysSoAtOnce() {
        AdminAuthFixture f;
        QVERIFY(f.storeQuickRecord(rightPassword));
        // The lock is reached on the service before the model exists, and the model reads it at
        // construction without any submit.
        for (int i = 0; i < 3; ++i)
            await(f.auth.verify(wrongPassword));
        AdminGuardViewModel model(&f.auth);
        QCOMPARE(model.message(),
                 QStringLiteral("Too many wrong attempts. Restart the app to try again."));
        QVERIFY(model.isLocked());
        model.setPassword(rightPassword);
        QVERIFY(!model.canSubmit());
    }

    void rightPasswordClearsTheLineBeforeUnlocking() {
        AdminAuthFixture f;
        QVERIFY(f.storeQuickRecord(rightPassword));
        AdminGuardViewModel model(&f.auth);
        submit(model, wrongPassword);
        QVERIFY(model.hasMessage());
        // A sentinel tells "no emission" apart from an emission with an empty message.
        QString lineAtUnlock = QStringLiteral("not called");
        connect(&model, &AdminGuardViewModel::unlocked, this,
                [&] { lineAtUnlock = model.message(); });
        submit(model, rightPassword);
        QCOMPARE(lineAtUnlock, QString());
    }

    // A password check and a fingerprint that both pass unlock once.
    void oneUnlockPerCard() {
        AdminAuthFixture f(Biometry::Kind::touchID);
        QVERIFY(f.storeQuickRecord(rightPassword));
        QVERIFY(holdFingerprint(f));
        AdminGuardViewModel model(&f.auth);
        QSignalSpy unlocked(&model, &AdminGuardViewModel::unlocked);
        model.useBiometric();
        QVERIFY(model.isWaitingForBiometric());
        model.setPassword(rightPassword);
        model.unlock();
        // The password check is still running when unlock returns, so the finger answer below
        // lands in the middle of it.
        QVERIFY(model.isWorking());
        // The finger arrives while the password is being checked.
        f.biometry->answer(true);
        QTRY_VERIFY(!model.isWorking());
        // A short wait gives any second unlocked emission time to arrive before the count is read.
        QTest::qWait(20);
        QCOMPARE(unlocked.count(), 1);
        // Nothing later unlocks again.
        model.useBiometric();
        f.biometry->answer(true);
        model.setPassword(rightPassword);
        model.unlock();
        QTest::qWait(50);
        QCOMPARE(unlocked.count(), 1);
    }

    void unlockHandlerMayDeleteTheModel() {
        AdminAuthFixture f;
        QVERIFY(f.storeQuickRecord(rightPassword));
        // The model is allocated on the heap so the handler can delete it. The QPointer turns null
        // once that handler has run, which is what the poll waits for.
        auto *model = new AdminGuardViewModel(&f.auth);
        QPointer<AdminGuardViewModel> watch(model);
        connect(model, &AdminGuardViewModel::unlocked, this, [model] { delete model; });
        model->setPassword(rightPassword);
        model->unlock();
        QTRY_VERIFY(!watch);
    }

    void closingDuringAFingerprintWaitUnlocksNothing() {
        AdminAuthFixture f(Biometry::Kind::touchID);
        QVERIFY(holdFingerprint(f));
        AdminGuardViewModel model(&f.auth);
        QSignalSpy unlocked(&model, &AdminGuardViewModel::unlocked);
        model.useBiometric();
        QVERIFY(f.biometry->isWaiting());
        // close() cancels the pending reader request at once: exactly one cancel, and the reader
        // no longer waits.
        model.close();
        QCOMPARE(f.biometry->cancels(), 1);
        QVERIFY(!f.biometry->isWaiting());
        QTRY_VERIFY(!model.isWaitingForBiometric());
        f.biometry->answer(true); // too late: nothing waits any more
        QTest::qWait(20);
        QCOMPARE(unlocked.count(), 0);
    }

    void destroyingTheCardEndsTheFingerprintWait() {
        AdminAuthFixture f(Biometry::Kind::touchID);
        QVERIFY(holdFingerprint(f));
        {
            AdminGuardViewModel model(&f.auth);
            model.useBiometric();
            QVERIFY(f.biometry->isWaiting());
        }
        QCOMPARE(f.biometry->cancels(), 1);
        QVERIFY(!f.biometry->isWaiting());
    }

    void lockDuringAFingerprintWaitRefusesTheFinger() {
        AdminAuthFixture f(Biometry::Kind::touchID);
        QVERIFY(f.storeQuickRecord(rightPassword));
        QVERIFY(holdFingerprint(f));
        AdminGuardViewModel model(&f.auth);
        QSignalSpy unlocked(&model, &AdminGuardViewModel::unlocked);
        model.useBiometric();
        // Three wrong passwords during the fingerprint wait lock the service while the reader
        // still holds its answer.
        for (int i = 0; i < 3; ++i)
            submit(model, wrongPassword);
        QVERIFY(model.isLocked());
        // The finger then passes, but a locked card ends the wait without unlocking.
        f.biometry->answer(true);
        QTRY_VERIFY(!model.isWaitingForBiometric());
        QCOMPARE(unlocked.count(), 0);
    }

    void fingerprintRefusalIsSilent() {
        AdminAuthFixture f(Biometry::Kind::touchID);
        QVERIFY(f.storeQuickRecord(rightPassword));
        QVERIFY(f.enableBiometrics());
        // The reader answers no at once.
        f.biometry->setOutcome(false);
        AdminGuardViewModel model(&f.auth);
        QSignalSpy unlocked(&model, &AdminGuardViewModel::unlocked);
        model.useBiometric();
        QTRY_VERIFY(!model.isWaitingForBiometric());
        QCOMPARE(unlocked.count(), 0);
        // A refused finger shows no message and counts no failed attempt, unlike a wrong password.
        QVERIFY(!model.hasMessage());
        QCOMPARE(f.auth.failedAttempts(), 0);
        // The reason passed to the reader is the same text the view shows on the biometric button
        // while waiting.
        QCOMPARE(f.biometry->lastReason(), QStringLiteral("Unlock Kilapo admin"));
    }

    void biometricButtonFollowsTheMachine_data() {
        QTest::addColumn<Biometry::Kind>("kind");
        QTest::addColumn<bool>("switchedOn");
        QTest::addColumn<bool>("shows");
        QTest::newRow("fingerprint, on") << Biometry::Kind::touchID << true << true;
        QTest::newRow("fingerprint, off") << Biometry::Kind::touchID << false << false;
        // Biometrics were switched on for a reader the machine no longer reports.
        QTest::newRow("no longer enrolled") << Biometry::Kind::none << true << false;
    }

    void biometricButtonFollowsTheMachine() {
        QFETCH(Biometry::Kind, kind);
        QFETCH(bool, switchedOn);
        QFETCH(bool, shows);
        // The fixture always starts with a fingerprint reader so that enableBiometrics can
        // succeed. Only afterwards is the reader's kind changed to the row's.
        AdminAuthFixture f(Biometry::Kind::touchID);
        if (switchedOn)
            QVERIFY(f.enableBiometrics());
        f.biometry->setKind(kind);
        AdminGuardViewModel model(&f.auth);
        // start() looks at the reader again and its answer arrives asynchronously, hence the poll.
        model.start();
        QTRY_COMPARE(model.showsBiometric(), shows);
        // The title follows the current kind's display name even when the button is hidden.
        QCOMPARE(model.biometricTitle(), QStringLiteral("Use ") + Biometry::displayName(kind));
    }
};

QTEST_MAIN(TestAdminGuardViewModel)
#include "tst_AdminGuardViewModel.moc"
