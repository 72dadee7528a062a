/*
 * Drives the admin unlock overlay on screen over a real AdminGuardViewModel and auth fixture, and
 * checks both what a user sees and what the host hears. Card builds the fixture first. Its open()
 * then creates the model over that fixture and loads a small host scene whose counters record the
 * overlay's unlocked and cancelled signals. Each test sets up the fixture (stored password,
 * biometrics, held reader, failed attempts) before open(), clicks and types into the scene, and
 * reads back the counters, model state or item properties. A QmlWarningGuard made in init and
 * finished in cleanup spans every test.
 */
#include "Features/AdminGuard/AdminGuardViewModel.h"
#include "support/AdminAuthFixture.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/SecretServicePrecondition.h"

#include <QQuickItem>
#include <QTest>

namespace {

namespace Names = ObjectNames::AdminGuard;

// The wrong password differs from the right one only in the case of its first letter, so a pass
// with it would mean the check ignores case.
const QString rightPassword = QStringLiteral("Kilapo-Admin-2024!");
const QString wrongPassword = QStringLiteral("kilapo-admin-2024!");

// A host like the root view: something beneath, the overlay on top, counting what it hears.
const QByteArray hostQml = R"QML(
import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.AdminGuard
Rectangle {
    id: host
    required property AdminGuardViewModel model
    property int unlocks: 0
    property int cancels: 0
    color: KilapoColor.surface
    AdminGuardOverlay {
        anchors.fill: parent
        model: host.model
        onUnlocked: host.unlocks++
        onCancelled: host.cancels++
    }
}
)QML";

// Members are destroyed in reverse order. The scene, whose host holds a pointer to the model, goes
// first, then the model, then the auth fixture the model points into.
struct Card {
    AdminAuthFixture auth;
    std::unique_ptr<AdminGuardViewModel> model;
    QuickScene scene;
    QQuickItem *host = nullptr;

    explicit Card(Biometry::Kind kind = Biometry::Kind::none) : auth(kind) {}

    // Builds the model only now, so it reads whatever state the test gave the fixture beforehand.
    // Returns false when the host scene fails to load, and the other helpers dereference host
    // without checking it.
    bool open() {
        model = std::make_unique<AdminGuardViewModel>(&auth.auth);
        host = scene.load(hostQml, {{"model", QVariant::fromValue(model.get())}});
        return host != nullptr;
    }
    [[nodiscard]] int unlocks() const { return host->property("unlocks").toInt(); }
    [[nodiscard]] int cancels() const { return host->property("cancels").toInt(); }
    // The password field item exposes its inner text input through an input property, and focus,
    // text and input hints are read from that inner item, not from the field.
    QQuickItem *input() const {
        return qobject_cast<QQuickItem *>(scene.find(QLatin1String(Names::guardPasswordField))
                                              ->property("input")
                                              .value<QObject *>());
    }
    // Maps an item-local point to scene coordinates and clicks the window there, so the event goes
    // to whatever is topmost at that spot.
    void clickAt(QQuickItem *item, QPointF point) {
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, item->mapToScene(point).toPoint());
    }
};

} // namespace

class TestAdminGuardView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    // A screen that warns has a broken binding or a misspelt value: each test fails on one.
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

    void backdropAndCloseCancelButTheCardDoesNot() {
        Card c;
        QVERIFY2(c.open(), qPrintable(c.scene.errorString()));
        QQuickItem *card = c.scene.find(QLatin1String(Names::adminGuardCard));
        QVERIFY(card);
        // The card's own padding, below its buttons.
        c.clickAt(card, QPointF(8, card->height() - 8));
        QCOMPARE(c.cancels(), 0);
        // The test takes this host point to lie outside the card, on the backdrop, so the click
        // cancels once.
        c.clickAt(c.host, QPointF(20, 20));
        QCOMPARE(c.cancels(), 1);
        c.scene.click(QLatin1String(Names::closeGuardButton));
        QCOMPARE(c.cancels(), 2);
        QCOMPARE(c.unlocks(), 0);
    }

    void cardTexts() {
        Card c(Biometry::Kind::touchID);
        QVERIFY(c.auth.storeQuickRecord(rightPassword));
        QVERIFY(c.auth.enableBiometrics());
        QVERIFY(c.open());
        // Focus lands in the field only after the scene is shown, so the check polls.
        QTRY_VERIFY(c.input()->hasActiveFocus());
        QVERIFY(c.scene.isShown(QLatin1String(Names::biometricButton)));
        QCOMPARE(c.scene.find(QLatin1String(Names::biometricButton))->property("text").toString(),
                 QStringLiteral("Use Fingerprint"));
        // An empty field keeps Unlock disabled.
        QVERIFY(!c.scene.find(QLatin1String(Names::unlockButton))->isEnabled());
        QVERIFY(!c.scene.isShown(QLatin1String(Names::guardError)));
        c.scene.grab(QStringLiteral("guard-idle.png"));

        c.scene.type(wrongPassword);
        QCOMPARE(c.model->password(), wrongPassword);
        QVERIFY(c.scene.find(QLatin1String(Names::unlockButton))->isEnabled());
        // Return in the field submits just as Unlock does. The error appears and the field empties
        // once the asynchronous check ends.
        QTest::keyClick(c.scene.window(), Qt::Key_Return);
        QTRY_VERIFY(c.scene.isShown(QLatin1String(Names::guardError)));
        QTRY_VERIFY(!c.model->isWorking());
        QCOMPARE(c.input()->property("text").toString(), QString());
        c.scene.grab(QStringLiteral("guard-wrong.png"));

        // A held reader keeps its answer until answer() is called, so the waiting state stays
        // visible while the button text is read and grabbed.
        c.auth.biometry->setHeld(true);
        c.scene.click(QLatin1String(Names::biometricButton));
        QTRY_COMPARE(
            c.scene.find(QLatin1String(Names::biometricButton))->property("text").toString(),
            QStringLiteral("Unlock Kilapo admin"));
        c.scene.grab(QStringLiteral("guard-fingerprint-waiting.png"));
        c.auth.biometry->answer(true);
        QTRY_COMPARE(c.unlocks(), 1);
    }

    void lockedCard() {
        Card c(Biometry::Kind::touchID);
        QVERIFY(c.auth.storeQuickRecord(rightPassword));
        QVERIFY(c.auth.enableBiometrics());
        // Three wrong checks against the stored password, made before the model exists, leave the
        // service locked, so the card must open already locked.
        for (int i = 0; i < 3; ++i)
            await(c.auth.auth.verify(wrongPassword));
        QVERIFY(c.open());
        QTRY_VERIFY(c.scene.isShown(QLatin1String(Names::guardError)));
        QVERIFY(!c.scene.find(QLatin1String(Names::guardPasswordField))->isEnabled());
        QVERIFY(!c.input()->hasActiveFocus());
        QVERIFY(!c.scene.find(QLatin1String(Names::unlockButton))->isEnabled());
        QVERIFY(!c.scene.isShown(QLatin1String(Names::biometricButton)));
        c.scene.grab(QStringLiteral("guard-locked.png"));
    }

    // The password field keeps its privacy hints when its text is shown.
    void revealedPasswordKeepsSensitiveHints() {
        Card c;
        QVERIFY(c.open());
        QQuickItem *field = c.scene.find(QLatin1String(Names::guardPasswordField));
        const auto wanted = Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
        // Checks the hints in both states, hidden first and then revealed.
        for (bool revealed : {false, true}) {
            field->setProperty("isRevealed", revealed);
            const auto hints =
                Qt::InputMethodHints(c.input()->property("inputMethodHints").toInt());
            QVERIFY2((hints & wanted) == wanted, revealed ? "revealed" : "hidden");
        }
    }

    void focusChainRunsFromTheFieldToTheButtons() {
        Card c(Biometry::Kind::touchID);
        QVERIFY(c.auth.enableBiometrics());
        QVERIFY(c.open());
        QTRY_VERIFY(c.input()->hasActiveFocus());
        // One character enables Unlock, which an empty field keeps disabled, so Unlock can take
        // focus in the chain.
        c.scene.type(QStringLiteral("x"));
        QTest::keyClick(c.scene.window(), Qt::Key_Tab);
        QTRY_VERIFY(c.scene.find(QLatin1String(Names::unlockButton))->hasActiveFocus());
        QTest::keyClick(c.scene.window(), Qt::Key_Tab);
        QTRY_VERIFY(c.scene.find(QLatin1String(Names::biometricButton))->hasActiveFocus());
        QTest::keyClick(c.scene.window(), Qt::Key_Tab);
        // A third Tab wraps from the biometric button back to the field.
        QTRY_VERIFY(c.input()->hasActiveFocus());
    }

private:
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

QTEST_MAIN(TestAdminGuardView)
#include "tst_AdminGuardView.moc"
